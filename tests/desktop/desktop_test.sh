#!/usr/bin/env bash
# The real program on a real Linux desktop: an X server (Xvfb, 1600x1000)
# with a window manager (openbox, or the one PELKAR_DESKTOP_WM names), a
# fresh home, the program's questions answered from a script, and its
# windows looked at from outside with the X tools, as a transcriber's
# desktop shows them.
#
#   desktop_test.sh PROGRAM FIXTURES CASE
#
# CASE is one of:
#   first-start       every window shown after a first start lies wholly on
#                     the screen, title bar included; the settings file and
#                     the work file are the user's alone (mode 0600)
#   minimise-restore  the main window minimised, then activated through the
#                     window manager, is on view again and takes typing
#   help-key          F1 on a header field and in a surname cell opens that
#                     field's page with the desktop's opener (xdg-open)
#   no-browser        with no opener at all, F1 names the page in a message
#   header-place      the header form closed and opened again stands where
#                     it stood
#   lost-display      the X server gone under a batch with a row not saved:
#                     the program ends without crashing, its work file stays,
#                     and the next start offers the row back
#   scan-keyboard     Show Scan Image, its file typed into the real file
#                     dialog, on a busy machine: the main window has the
#                     keyboard once the viewer is on view, and letters typed
#                     reach the cell (three times over)
#   tall-header       at scale 2 the header form, taller than the screen,
#                     opens wholly on it (the form scrolls inside it); a
#                     header typed into it box after box with Tab reaches
#                     OK with OK and the notice on view, and Return on OK
#                     starts the batch
#   start-places      twenty starts with saved sizes larger than the screen:
#                     each shows the main window, Copy/Paste and the pick
#                     list at the saved places and sizes fitted to the
#                     screen, the grid from its first row, and leaves the
#                     saved places and sizes as they were
#   picklist-maximise the main window maximised, restored and moved under
#                     the pick list: after each, in the forenames and the
#                     district column, the pick list stands clear of the
#                     entry box's column and of Copy/Paste, back where it
#                     stood once restored, and its saved place is kept;
#                     beside a main window 800 pixels wide it stands clear
#                     of Copy/Paste, and where the transcriber puts it, it
#                     stays
# Exits 77 (skipped) only when no X server can start here.
set -euo pipefail

program=$1
fixtures=$2
case=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/pelkar-desktop.XXXXXX")
home=$work/home
data=$home/Documents/Pelkar_Files
mkdir -p "$home" "$work/runtime" "$work/bin"
chmod 700 "$work/runtime"
pids=()
busy=()
program_pid=
# Every wait below waits for its event and goes on as soon as it comes;
# only a hang lasts this many seconds, however loaded the machine.
hang_limit=120

finish() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# On standard error: a failure inside $(...) must still be seen.
fail() {
    {
        echo "FAIL ($case): $*"
        [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" | tail -20
        [ -f "$work/script.log" ] && sed 's/^/  asked: /' "$work/script.log" | tail -10
        [ -s "$work/wm.log" ] && sed 's/^/  window manager: /' "$work/wm.log" | tail -10
        [ -s "$work/xvfb.log" ] && sed 's/^/  X server: /' "$work/xvfb.log" | tail -5
    } >&2
    exit 1
}

start_desktop() {
    if ! command -v Xvfb >/dev/null; then
        echo "SKIP: no X server can start here (Xvfb is not installed)"
        exit 77
    fi
    local tool
    for tool in xdotool wmctrl xwininfo xprop; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
    done
    # Xvfb chooses a free display itself and writes its number: tests run
    # side by side never meet on one display.
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    local deadline=$((SECONDS + hang_limit))
    while [ ! -s "$work/display" ] && [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$work/display" ]; then
        echo "SKIP: no X server can start here: $(tail -1 "$work/xvfb.log")"
        exit 77
    fi
    export DISPLAY=:$(head -1 "$work/display")
    start_wm
}

# The window manager: openbox, as continuous integration runs it, or the
# one named in PELKAR_DESKTOP_WM (xfwm4, mutter, kwin_x11) to try the cases
# under another by hand. The others keep their settings on a session bus of
# their own and end without one.
wm=${PELKAR_DESKTOP_WM:-openbox}

start_session_bus() {
    local deadline=$((SECONDS + hang_limit))
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/runtime/bus" \
        >>"$work/wm.log" 2>&1 &
    pids+=("$!")
    while [ ! -S "$work/runtime/bus" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the session bus did not start"
        sleep 0.05
    done
    bus=unix:path=$work/runtime/bus
}

start_wm() {
    local attempt pid deadline command bus=
    case $wm in
    openbox) command=(openbox --sm-disable) ;;
    xfwm4) command=(xfwm4 --replace --compositor=off --sm-client-disable) ;;
    mutter) command=(mutter --x11 --replace --sm-disable) ;;
    # A Qt program itself: on the X server whatever the tests' platform.
    kwin_x11) command=(env QT_QPA_PLATFORM=xcb KWIN_COMPOSE=N kwin_x11 --replace) ;;
    *) fail "PELKAR_DESKTOP_WM names no window manager this test knows: $wm" ;;
    esac
    # Each is named as its program.
    command -v "$wm" >/dev/null || fail "$wm is missing (scripts/setup.sh installs openbox)"
    [ "$wm" = openbox ] || start_session_bus
    # A window manager that ended before it answered is started once more.
    for attempt in 1 2; do
        env HOME="$home" XDG_RUNTIME_DIR="$work/runtime" ${bus:+DBUS_SESSION_BUS_ADDRESS=$bus} \
            "${command[@]}" >>"$work/wm.log" 2>&1 &
        pid=$!
        pids+=("$pid")
        deadline=$((SECONDS + hang_limit))
        while [ "$SECONDS" -lt "$deadline" ]; do
            wmctrl -m >/dev/null 2>&1 && { wm_pid=$pid; return; }
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    fail "the window manager ($wm) did not start"
}

# stop_wm: the window manager ends, the program's windows left unframed.
stop_wm() {
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    local deadline=$((SECONDS + hang_limit))
    while wmctrl -m >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the window manager did not end"
        sleep 0.05
    done
}

# run_program ANSWER... [-- ARGUMENT...]: starts the program in the home,
# its messages answered in turn, at 96 dots an inch (the places checked are
# in pixels, and a bare X server's own figure varies). With dialogs=1 its
# file dialogs are the real ones, typed into; with commands=1 it also takes
# commands (see send_command) on its standard input.
run_program() {
    local answers=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do answers+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    printf '%s\n' "${answers[@]}" >"$work/script"
    rm -f "$work/script.log" "$work/commands"
    local input=/dev/null
    if [ "${commands:-0}" = 1 ]; then
        input=$work/commands
        mkfifo "$input"
        # Kept open, so that the program reads on after each command.
        sleep 86400 >"$input" &
        pids+=("$!")
    fi
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime" \
        QT_QPA_PLATFORM=${platform:-xcb} QT_FONT_DPI=96 PELKAR_SCRIPT="$work/script" \
        PATH="${program_path:-$PATH}" ${desktop_shell:+PELKAR_DESKTOP_SHELL=1} \
        ${dialogs:+PELKAR_DESKTOP_DIALOGS=1} ${commands:+PELKAR_READ_COMMANDS=1} \
        ${scale:+QT_SCALE_FACTOR=$scale} \
        "$program" "$@" >"$work/program.log" 2>&1 <"$input" &
    program_pid=$!
    pids+=("$program_pid")
}

# send_command LINE: a command to the program (PELKAR_READ_COMMANDS).
send_command() {
    printf '%s\n' "$*" >"$work/commands"
}

# answer_of WORD: the last line the program printed beginning with WORD,
# once it has printed one after the command just sent.
answer_of() {
    local before=$1 line
    deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        line=$(tail -n +"$before" "$work/program.log" | grep -a "^$2 " | tail -1)
        [ -n "$line" ] && { echo "${line#"$2 "}"; return; }
        sleep 0.05
    done
    fail "the program did not answer '$2'"
}

# ask WORD [ARGUMENT...]: sends the command and prints the program's answer.
ask() {
    local before
    before=$(($(wc -l <"$work/program.log") + 1))
    send_command "$@"
    answer_of "$before" "$1"
}

wait_end() {
    deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do kill -0 "$program_pid" 2>/dev/null || return 0; sleep 0.05; done
    fail "the program did not end"
}

# busy_machine: every processor kept busy, and more, for the rest of the
# case, as a transcriber's machine is while something else runs: what
# races with the window manager shows.
busy_machine() {
    local i
    for i in $(seq $(($(nproc) + 2))); do
        bash -c 'while :; do :; done' &
        busy+=("$!")
    done
}

# wait_focus ID: the window with the keyboard is ID (wmctrl's hexadecimal
# or xdotool's decimal).
wait_focus() {
    local focus
    deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        focus=$(xdotool getwindowfocus 2>/dev/null || echo 0)
        [ "$((focus))" = "$(($1))" ] && return 0
        sleep 0.05
    done
    return 1
}

focus_title() {
    xdotool getwindowfocus getwindowname 2>/dev/null || echo "(none)"
}

setting() {
    sed -n "s/^$1=//p" "$data/Pelkarini.txt" | tr -d '\r'
}

# set_settings KEY=VALUE...: written into the settings file.
set_settings() {
    local kv
    for kv in "$@"; do
        grep -q "^${kv%%=*}=" "$data/Pelkarini.txt" || fail "no ${kv%%=*} in the settings"
        sed -i "s/^${kv%%=*}=.*/${kv}\r/" "$data/Pelkarini.txt"
    done
}

# places KEY...: the saved settings named, a "KEY=value" line each.
places() {
    local key
    for key in "$@"; do echo "$key=$(setting "$key")"; done
}

# places_kept SAVED WHEN KEY...: the settings named still hold SAVED (as
# places printed them); else the failure names WHEN and what changed.
places_kept() {
    local saved=$1 when=$2 now
    shift 2
    now=$(places "$@")
    [ "$now" = "$saved" ] \
        || fail "$when changed the saved places:" $(diff <(echo "$saved") <(echo "$now") | grep '^[<>]')
}

# wait_frame ID "LEFT TOP WIDTH HEIGHT": the window's frame comes to stand
# there.
wait_frame() {
    local now
    deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        now=$(frame_of "$1")
        [ "$now" = "$2" ] && return 0
        sleep 0.05
    done
    echo "$now"
    return 1
}

# The ids of the program's windows the window manager shows.
shown_windows() {
    local id pid rest
    wmctrl -lp | while read -r id _ pid rest; do
        [ "$pid" = "$program_pid" ] && [ "$(map_state "$id")" = IsViewable ] && echo "$id"
    done
    return 0
}

# wait_window TITLE: the id of the program's shown window whose title
# matches, once there.
wait_window() {
    local id deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        # A window not matching (or gone meanwhile) is no failure: the
        # wanted one may not be shown yet.
        id=$(for w in $(shown_windows); do
                 if xdotool getwindowname "$w" 2>/dev/null | grep -q -- "$1"; then echo "$w"; fi
             done | head -1)
        [ -n "$id" ] && { echo "$id"; return; }
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing '$1'"
        sleep 0.05
    done
    fail "no window '$1' was shown"
}

# frame_of ID: "left top width height" of the window's frame, title bar
# and borders included, as the window manager drew it.
frame_of() {
    local x y w h l r t b
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4}
        /Absolute upper-left Y/{y=$4} /^  Width:/{w=$2} /^  Height:/{h=$2}
        END{print x, y, w, h}')
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

# await WANTED WORD [ARGUMENT...]: asks until the program answers WANTED
# (it answers once it has handled the keys typed before).
await() {
    local wanted=$1 deadline=$((SECONDS + hang_limit)) got
    shift
    while :; do
        got=$(ask "$@")
        [ "$got" = "$wanted" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || { echo "$got"; return 1; }
        sleep 0.05
    done
}

# placed_frame ID FORM: the window's frame once the program says it has
# done placing the form (it puts a window right once the window manager
# has framed it); needs commands=1.
placed_frame() {
    local deadline=$((SECONDS + hang_limit))
    until [ "$(ask placed "$2")" = "$2 yes" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program never finished placing $2"
        sleep 0.05
    done
    frame_of "$1"
}

map_state() {
    xwininfo -id "$1" 2>/dev/null | awk '/Map State/{print $3}'
}

wait_map_state() {
    local deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(map_state "$1")" = "$2" ] && return 0
        sleep 0.05
    done
    return 1
}

wait_file_line() {
    local deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ -f "$1" ] && grep -q -- "$2" "$1" && return 0
        sleep 0.05
    done
    return 1
}

# wait_started: the program's start is over and its event loop runs (it
# says "started"), so that what is typed next meets the windows of a
# finished start.
wait_started() {
    wait_file_line "$work/program.log" '^started$' || fail "the program's start never ended"
}

# wait_keyboard ID: the window has the keyboard, as the X server sees it:
# keys typed from here on reach it, after its focus.
wait_keyboard() {
    local deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window had the keyboard"
        sleep 0.05
    done
    fail "the window $1 never had the keyboard; $(xdotool getwindowfocus getwindowname 2>/dev/null) has it"
}

# wait_on_screen ID: the window's frame, once it lies wholly on the
# 1600x1000 screen (the program puts a window right once the window
# manager has framed it); fails with the frame where it stayed off it.
wait_on_screen() {
    local x y w h deadline=$((SECONDS + hang_limit))
    while :; do
        read -r x y w h < <(frame_of "$1")
        if [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1600 ] && [ $((y + h)) -le 1000 ]; then
            echo "$x $y $w $h"
            return
        fi
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.05
    done
    fail "the window '$(xdotool getwindowname "$1")' is not wholly on the 1600x1000 screen: frame ${w}x${h} at $x,$y"
}

# wait_end: the program has ended.
wait_end() {
    local deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$program_pid" 2>/dev/null || return 0
        sleep 0.05
    done
    return 1
}

# overlaps L T W H L T W H: the two rectangles share a pixel.
overlaps() {
    [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] \
        && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]
}

# pick_beside WHAT BOX: once the program has laid the entry box out anew
# (it stands elsewhere than BOX, the answer to "where box" before the
# change) and done placing the pick list, the list comes to stand wholly
# on the screen, clear of the box's column (the box's left and width, the
# grid's top and height) and of Copy/Paste. Needs commands=1, $pick and
# $paste; prints the list's frame.
pick_beside() {
    local what=$1 box bx by bw bh gx gy gw gh px py pw ph cx cy cw ch why
    local deadline=$((SECONDS + hang_limit))
    while box=$(ask where box); [ "$box" = "$2" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what: the entry box stayed at $box"
        sleep 0.05
    done
    placed_frame "$pick" frmPickList >/dev/null
    while :; do
        read -r _ bx by bw bh <<<"$(ask where box)"
        read -r _ gx gy gw gh <<<"$(ask where fgInput)"
        read -r px py pw ph < <(frame_of "$pick")
        read -r cx cy cw ch < <(frame_of "$paste")
        why=
        overlaps "$px" "$py" "$pw" "$ph" "$bx" "$gy" "$bw" "$gh" \
            && why="over the entry box's column ($bx $gy $bw $gh)"
        overlaps "$px" "$py" "$pw" "$ph" "$cx" "$cy" "$cw" "$ch" \
            && why="$why over Copy/Paste ($cx $cy $cw $ch)"
        [ "$px" -ge 0 ] && [ "$py" -ge 0 ] && [ $((px + pw)) -le 1600 ] && [ $((py + ph)) -le 1000 ] \
            || why="$why not wholly on the screen"
        [ -z "$why" ] && break
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "$what: the pick list stands at $px $py $pw $ph, $why; the box at $bx $by $bw $bh"
        sleep 0.05
    done
    echo "$what: the pick list at $px $py $pw $ph, the box at $bx $by $bw $bh" >&2
    echo "$px $py $pw $ph"
}

batch=$work/1905B1A0012.ZEL
cp "$fixtures/batch-births-plain-fiche/input.ZEL" "$batch"
scan=$(cd "$fixtures/../../resources" && pwd)/webback.jpg
first_start=("Use Default" "Ok")

start_desktop
case $case in
first-start)
    run_program "${first_start[@]}" -- "$batch"
    main=$(wait_window "1905 Births")
    wait_started
    wait_keyboard "$main"
    # Into the forenames column: the pick list shows too.
    xdotool key Tab
    wait_window "Picklist" >/dev/null
    count=0
    for id in $(shown_windows); do
        frame=$(wait_on_screen "$id")
        read -r x y w h <<<"$frame"
        echo "window '$(xdotool getwindowname "$id")': frame ${w}x${h} at $x,$y"
        count=$((count + 1))
    done
    [ "$count" -ge 3 ] || fail "expected the main window, the paste texts and the pick list; saw $count windows"
    for file in Pelkarini.txt PelkarWork; do
        [ -f "$data/$file" ] || fail "no $file in the data folder"
        mode=$(stat -c %a "$data/$file")
        [ "$mode" = 600 ] || fail "$file has mode $mode, not 600"
    done
    ;;
minimise-restore)
    run_program "${first_start[@]}" -- "$batch"
    main=$(wait_window "1905 Births")
    wait_started
    wait_keyboard "$main"
    xdotool windowminimize "$main"
    wait_map_state "$main" IsUnMapped || fail "the main window did not minimise"
    wmctrl -i -a "$main"
    wait_map_state "$main" IsViewable || fail "the minimised main window did not come back when activated"
    wait_keyboard "$main"
    # The surname cell has the focus: what is typed reaches the work file
    # once the row is left.
    xdotool type --delay 20 QZX
    xdotool key Down
    wait_file_line "$data/PelkarWork" QZX || fail "typing after the restore did not reach the entry box"
    [ "$(map_state "$main")" = IsViewable ] || fail "the main window went back down after it was restored"
    ;;
help-key)
    printf '#!/bin/sh\necho "$1" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
    chmod +x "$work/bin/xdg-open"
    program_path=$work/bin:/usr/bin:/bin
    desktop_shell=1
    # A first start shows the header form, the event type in front.
    run_program "${first_start[@]}"
    header=$(wait_window "Batch Header")
    wait_started
    wait_keyboard "$header"
    xdotool key F1
    wait_file_line "$work/opened" "header-event.html" \
        || fail "F1 on the event type opened $(cat "$work/opened" 2>/dev/null || echo nothing)"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    rm -f "$work/opened" "$data/PelkarWork"
    # A batch opens in the main window, the surname cell in front.
    run_program Ok Ok -- "$batch"
    main=$(wait_window "1905 Births")
    wait_started
    wait_keyboard "$main"
    xdotool key F1
    wait_file_line "$work/opened" "surname.html" \
        || fail "F1 in the surname cell opened $(cat "$work/opened" 2>/dev/null || echo nothing)"
    ;;
no-browser)
    # No opener on the path at all.
    program_path=$work/bin
    desktop_shell=1
    run_program "${first_start[@]}" Ok
    header=$(wait_window "Batch Header")
    wait_started
    wait_keyboard "$header"
    xdotool key F1
    wait_file_line "$work/script.log" "header-event.html" || fail "F1 with no opener said nothing"
    grep -q "could not open its help" "$work/script.log" || fail "the message does not say the help could not be opened"
    page=$(grep -o '/[^"\\]*/header-event\.html' "$work/script.log" | head -1 || true)
    [ -n "$page" ] && [ -f "$page" ] \
        || fail "the message does not name the page's full path"
    ;;
header-place)
    commands=1 run_program "${first_start[@]}"
    header=$(wait_window "Batch Header")
    wait_started
    first=$(placed_frame "$header" frmHeader)
    echo "first opening: frame at $first"
    # Its close box ends the run, the form's place stored.
    wmctrl -i -c "$header"
    wait_end || fail "closing the header form did not end the run"
    run_program Ok Ok Ok
    header=$(wait_window "Batch Header")
    wait_started
    wait_frame "$header" "$first" \
        || fail "the header form moved between openings: $first, then $(frame_of "$header")"
    echo "second opening: frame at $(frame_of "$header")"
    ;;
lost-display)
    run_program "${first_start[@]}" -- "$batch"
    main=$(wait_window "1905 Births")
    wait_started
    wait_keyboard "$main"
    # A row typed and left: in the work file, in no batch file.
    xdotool type --delay 20 QZX
    xdotool key Down
    wait_file_line "$data/PelkarWork" QZX || fail "the typed row did not reach the work file"
    kill -KILL "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    wait_end || fail "the program went on without its display"
    status=0
    wait "$program_pid" || status=$?
    echo "the program ended with status $status once its display was gone"
    # Qt ends such a run with exit(1); a crash ends it with 128 + a signal.
    [ "$status" -lt 128 ] || fail "the program crashed as its display went (status $status)"
    if grep -q "AddressSanitizer\|runtime error" "$work/program.log"; then
        fail "the sanitizers found a fault as the display went"
    fi
    grep -q QZX "$data/PelkarWork" 2>/dev/null || fail "the work file did not survive the lost display"
    # The next start (no display needed) offers the row back and rebuilds it.
    # Settings are kept as they change: the welcome comes first again only
    # when the first run was gone before it had kept any.
    platform=offscreen
    if grep -q "^InitialHelp=Y" "$data/Pelkarini.txt" 2>/dev/null; then
        run_program Yes Ok
    else
        run_program Ok Yes Ok
    fi
    wait_file_line "$work/script.log" "did not closedown properly" \
        || fail "the next start did not offer the recovery"
    wait_file_line "$data/PelkarWork.bak" QZX || fail "the next start did not rebuild the row"
    grep -q QZX "$data/PelkarWork" || fail "the rebuilt work file lost the row"
    ;;
scan-keyboard)
    dialogs=1 commands=1 run_program "${first_start[@]}" -- "$batch"
    main=$(wait_window "1905 Births")
    wait_focus "$main" || fail "the main window did not get the keyboard; '$(focus_title)' has it"
    busy_machine
    # The surname cells of the first three entries, one for each opening.
    for round in A B C; do
        send_command menu mnuShowScanImage
        dialog=$(wait_window "Select Scan File")
        wait_focus "$dialog" || fail "the file dialog did not get the keyboard"
        xdotool type --delay 20 "$scan"
        xdotool key Return
        wait_window "Scan View" >/dev/null
        wait_focus "$main" \
            || fail "after Show Scan Image '$(focus_title)' has the keyboard, not the main window"
        xdotool type --delay 20 "QZ$round"
        xdotool key Down
        wait_file_line "$data/PelkarWork" "QZ$round" \
            || fail "letters typed once the viewer was on view did not reach the cell"
        # Closed again (Close Scan), for the next opening.
        send_command menu mnuShowScanImage
        deadline=$((SECONDS + hang_limit))
        while [ "$SECONDS" -lt "$deadline" ]; do
            [ -z "$(for w in $(shown_windows); do xdotool getwindowname "$w"; done | grep "Scan View")" ] && break
            sleep 0.05
        done
        wait_focus "$main" || fail "closing the viewer left the keyboard with '$(focus_title)'"
    done
    ;;
tall-header)
    # Answers: the first start's two; OK with no submitter ID goes on.
    scale=2 commands=1 run_program "${first_start[@]}" Ok
    header=$(wait_window "Batch Header")
    wait_started
    frame=$(placed_frame "$header" frmHeader)
    read -r x y w h <<<"$frame"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1600 ] && [ $((y + h)) -le 1000 ] \
        || fail "the header form stands at $frame, not wholly on the 1600x1000 screen"
    wait_keyboard "$header"
    got=$(await cboEvent focus) || fail "the header form opened with the keyboard in '$got'"
    # A new header typed box after box as a transcriber does, from the
    # event type on with Tab: births, 1905, March, scan, page 12, letter
    # A, the format the year gives, a reference, no comment or credit,
    # name and syndicate, no e-mail, ID or password; Tab on to OK.
    for typed in b 1905 m s 12 a - REF1 - - - - Ann Kent - - -; do
        [ "$typed" = - ] || xdotool type --delay 20 "$typed"
        xdotool key Tab
    done
    got=$(await cbOk focus) || fail "Tab after the password reached '$got', not OK"
    # OK and the notice above it scrolled on view, with the keyboard in OK.
    for control in cbOk lblNotice; do
        await "$control yes" seen "$control" >/dev/null \
            || fail "$control is not on view once OK has the keyboard: $(ask where "$control")"
    done
    xdotool key Return
    await "frmHeader no" shown frmHeader >/dev/null || fail "Return on OK did not press it"
    grep -q "You have not entered a submitterID" "$work/script.log" \
        || fail "OK did not ask about the missing submitter ID"
    wait_window "1905 Births" >/dev/null
    wait_file_line "$data/PelkarWork" REF1 || fail "the header typed did not reach the work file"
    ;;
start-places)
    # A first run makes the settings; sizes larger than the screen and
    # places of the transcriber's are then written in (in twips, 15 a
    # pixel).
    run_program "${first_start[@]}" -- "$batch"
    main=$(wait_window "1905 Births")
    wmctrl -i -c "$main"
    wait_end
    set_settings F1Left=1500 F1Top=750 F1Width=15000 F1Height=15000 \
        PasteX=18000 PasteY=1500 PasteW=4500 \
        PickLeft=18000 PickTop=6000 PickWidth=3000 PickHeight=4500
    keys="F1Left F1Top F1Width F1Height PasteX PasteY PasteW PickLeft PickTop PickWidth PickHeight"
    saved=$(places $keys)
    # The main window 1000 pixels wide and as high as the screen allows (a
    # window is never taller than the screen less 200 twips, 13 pixels),
    # pushed up to stand whole on it; the others where they were saved.
    want_main="100 13 1000 987"
    want_paste="1200 100 300"
    want_pick="1200 400 200 300"
    for start in $(seq 20); do
        rm -f "$data/PelkarWork"
        commands=1 run_program -- "$batch"
        main=$(wait_window "1905 Births")
        paste=$(wait_window "Copy/Paste")
        got=$(wait_frame "$main" "$want_main") \
            || fail "start $start: the main window stands at $got, not $want_main"
        deadline=$((SECONDS + hang_limit))
        while [ "$SECONDS" -lt "$deadline" ]; do
            read -r x y w _ < <(frame_of "$paste")
            [ "$x $y $w" = "$want_paste" ] && break
            sleep 0.05
        done
        [ "$x $y $w" = "$want_paste" ] \
            || fail "start $start: Copy/Paste stands at $x $y, $w wide, not $want_paste"
        [ "$(ask toprow)" = 1 ] || fail "start $start: the grid does not show its first row"
        wait_focus "$main" || fail "start $start: '$(focus_title)' has the keyboard, not the main window"
        # Into the forenames column: the pick list shows.
        xdotool key Tab
        pick=$(wait_window "Picklist")
        got=$(wait_frame "$pick" "$want_pick") \
            || fail "start $start: the pick list stands at $got, not $want_pick"
        wmctrl -i -c "$main"
        wait_end
        places_kept "$saved" "start $start" $keys
    done
    ;;
picklist-maximise)
    # At its first place, half the screen across at the top, the pick list
    # stands beside the small main window's grid.
    # The first entry's district is not in a first start's district file:
    # each time its cell is left, the offer to add it is declined.
    commands=1 run_program "${first_start[@]}" No No No -- "$batch"
    main=$(wait_window "1905 Births")
    paste=$(wait_window "Copy/Paste")
    wait_started
    wait_focus "$main" || fail "the main window did not get the keyboard; '$(focus_title)' has it"
    saved="$(setting PickLeft) $(setting PickTop)"
    box=$(ask where box)
    xdotool key Tab
    pick=$(wait_window "Picklist")
    first=$(pick_beside "at the start, forenames" "$box")
    # Each change of the main window, then the other list column.
    for change in maximise restore move; do
        box=$(ask where box)
        case $change in
        maximise) wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz ;;
        restore) wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz ;;
        # Its grid's list columns under the pick list's place.
        move) wmctrl -i -r "$main" -e 0,700,100,-1,-1 ;;
        esac
        now=$(pick_beside "$change, forenames" "$box")
        # Restored, it stands where it stood before the maximise.
        if [ "$change" = restore ] && [ "$now" != "$first" ]; then
            now=$(wait_frame "$pick" "$first") \
                || fail "restored, the pick list stands at $now, not back at $first"
        fi
        box=$(ask where box)
        xdotool key Tab
        pick_beside "$change, district" "$box" >/dev/null
        box=$(ask where box)
        xdotool key shift+Tab
        pick_beside "$change, forenames again" "$box" >/dev/null
    done
    # Where the list stood aside is the program's, never saved.
    wmctrl -i -c "$main"
    wait_end || fail "closing the main window did not end the run"
    [ "$(setting PickLeft) $(setting PickTop)" = "$saved" ] \
        || fail "the pick list's saved place became $(setting PickLeft) $(setting PickTop), not $saved"
    # A main window 800 pixels wide: Copy/Paste comes up beside it, at the
    # pick list's first place; the list stands clear of it.
    set_settings F1Left=0 F1Top=0 F1Width=12000 PasteX=-1 PasteY=-1 PickLeft=12000 PickTop=0
    commands=1 run_program No No No -- "$batch"
    main=$(wait_window "1905 Births")
    paste=$(wait_window "Copy/Paste")
    wait_started
    wait_focus "$main" || fail "the main window did not get the keyboard; '$(focus_title)' has it"
    box=$(ask where box)
    xdotool key Tab
    pick=$(wait_window "Picklist")
    pick_beside "beside Copy/Paste, forenames" "$box" >/dev/null
    # Put over the grid's columns by the transcriber, it stays there.
    read -r _ bx by _ <<<"$(ask where box)"
    before=$(frame_of "$pick")
    wmctrl -i -r "$pick" -e "0,$bx,$((by + 40)),-1,-1"
    deadline=$((SECONDS + hang_limit))
    while put=$(frame_of "$pick"); [ "$put" = "$before" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the window manager never moved the pick list"
        sleep 0.05
    done
    box=$(ask where box)
    xdotool key Tab
    deadline=$((SECONDS + hang_limit))
    while [ "$(ask where box)" = "$box" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "Tab did not move the entry box"
        sleep 0.05
    done
    now=$(placed_frame "$pick" frmPickList)
    [ "$now" = "$put" ] || fail "the pick list put at $put by hand was moved to $now"
    ;;
late-window-manager)
    # A session whose window manager comes up only after the program has
    # shown its windows (both started with the session): once it frames
    # them they stand where the settings put them, title bars on the
    # screen, and the close saves none of the places it passed through.
    run_program "${first_start[@]}" -- "$batch"
    main=$(wait_window "1905 Births")
    wmctrl -i -c "$main"
    wait_end
    set_settings F1Left=1500 F1Top=750 F1Width=15000 F1Height=15000 PasteX=18000 PasteY=1500 PasteW=4500
    keys="F1Left F1Top F1Width F1Height PasteX PasteY PasteW"
    saved=$(places $keys)
    stop_wm
    commands=1 run_program -- "$batch"
    wait_started
    for form in Form1 frmCopyPaste; do
        await "$form yes" placed "$form" >/dev/null || fail "$form was never placed with no window manager"
    done
    start_wm
    main=$(wait_window "1905 Births")
    paste=$(wait_window "Copy/Paste")
    got=$(wait_frame "$main" "100 13 1000 987") \
        || fail "framed late, the main window stands at $got, not 100 13 1000 987"
    got=$(wait_frame "$paste" "1200 100 300 $(frame_of "$paste" | cut -d' ' -f4)") \
        || fail "framed late, Copy/Paste stands at $got, not at 1200 100, 300 wide"
    wmctrl -i -c "$main"
    wait_end
    places_kept "$saved" "the close" $keys
    ;;
*)
    fail "no such case"
    ;;
esac
echo "PASS ($case)"
