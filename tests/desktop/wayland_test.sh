#!/usr/bin/env bash
# The real program on a Wayland desktop, as GNOME and KDE now start one: a
# headless sway compositor with every window floating, the program a native
# Wayland client (no X server at all), keys typed through the compositor's
# virtual keyboard (wtype), its windows looked at through sway's own list.
#
#   wayland_test.sh PROGRAM FIXTURES CASE
#
# CASE is one of:
#   picklist      Tab into a forename cell and letters and a pick number
#                 typed: the pick list never takes the keyboard, it narrows
#                 to the letters, and the number picks from the narrowed list
#   copy-paste    after OK on the header form and after the forename
#                 editor's Exit, the main window is in front with the
#                 keyboard (Copy/Paste shown with it) and typing reaches the
#                 entry box; so too after Show Scan Image, and the pick
#                 list still serves once the viewer has had the keyboard
#   places        window places the compositor does not tell (it tells
#                 none) never overwrite the places kept in the settings
#   scan-dialog   the grid shows from its first row; Show Scan Image, its
#                 file typed into the real file dialog, on a busy machine
#                 (three times over): the program goes on, the main window
#                 has the keyboard once the viewer is on view, and letters
#                 typed reach the cell
#   first-start   three first starts with every message real on a busy
#                 machine: the header form typed in, OK, the "no
#                 submitterID" message's OK; the program goes on, the main
#                 window has the keyboard and letters typed reach the cell
# Exits 77 (skipped) only when sway is not installed. sway refuses to run as
# root: run as root, the compositor runs as the unprivileged user nobody.
set -euo pipefail

program=$1
fixtures=$2
case=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/pelkar-wayland.XXXXXX")
home=$work/home
data=$home/Documents/Pelkar_Files
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
pids=()
busy=()
program_pid=
compositor_dir=
# Every wait below waits for its event and goes on as soon as it comes;
# only a hang lasts this many seconds, however loaded the machine.
hang_limit=120

finish() {
    local p
    for p in "${pids[@]}" "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
    [ -n "$compositor_dir" ] && rm -rf "$compositor_dir"
    return 0
}
trap finish EXIT

# On standard error: a failure inside $(...) must still be seen.
fail() {
    {
        echo "FAIL ($case): $*"
        [ -S "${SWAYSOCK:-}" ] && { echo "  windows:"; windows | sed 's/^/    /'; }
        [ -f "$data/PelkarWork" ] && tr '\t' '|' <"$data/PelkarWork" \
            | grep -ao '[0-9][0-9]*|[^|]*|[^|]*|' | head -4 | sed 's/^/  work file row: /'
        [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" | tail -20
        [ -f "$work/script.log" ] && cut -c1-300 "$work/script.log" | sed 's/^/  asked: /' | tail -10
        [ -n "$compositor_dir" ] && [ -s "$compositor_dir/sway.log" ] \
            && sed 's/^/  compositor: /' "$compositor_dir/sway.log" | tail -10
    } >&2
    exit 1
}

start_compositor() {
    if ! command -v sway >/dev/null; then
        echo "SKIP: no Wayland compositor can start here (sway is not installed)"
        exit 77
    fi
    local tool
    for tool in swaymsg wtype jq; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
    done
    # The compositor's folder is its own: run as root, sway runs as nobody,
    # who must reach it (the work folder is root's alone).
    compositor_dir=$(mktemp -d "${TMPDIR:-/tmp}/pelkar-sway.XXXXXX")
    local as=()
    if [ "$(id -u)" -eq 0 ]; then
        chown 65534:65534 "$compositor_dir"
        as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    fi
    chmod 700 "$compositor_dir"
    printf '%s\n' 'xwayland disable' 'focus_follows_mouse no' 'default_floating_border normal' \
        'for_window [app_id=".*"] floating enable' >"$work/sway.config"
    chmod 644 "$work/sway.config"
    cp "$work/sway.config" "$compositor_dir/sway.config"
    [ ${#as[@]} -eq 0 ] || chown 65534:65534 "$compositor_dir/sway.config"
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$compositor_dir" XDG_RUNTIME_DIR="$compositor_dir" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${as[@]}" sway -c "$compositor_dir/sway.config" >"$compositor_dir/sway.log" 2>&1 </dev/null &
    local sway=$!
    pids+=("$sway")
    local sock="" deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$sway" 2>/dev/null || fail "sway ended at once"
        for s in "$compositor_dir"/sway-ipc.*.sock; do
            [ -S "$s" ] && swaymsg -s "$s" -t get_version >/dev/null 2>&1 && sock=$s
        done
        [ -n "$sock" ] && break
        sleep 0.05
    done
    [ -n "$sock" ] || fail "sway did not answer"
    export SWAYSOCK=$sock
    local display
    display=$(cd "$compositor_dir" && ls wayland-? 2>/dev/null | head -1)
    [ -n "$display" ] || fail "sway made no Wayland display"
    # A full path: the program and the keyboard need no runtime folder of
    # the compositor's user.
    export WAYLAND_DISPLAY=$compositor_dir/$display
    [ "$(swaymsg -t get_outputs | jq length)" -gt 0 ] || swaymsg create_output >/dev/null
    swaymsg output "$(swaymsg -t get_outputs | jq -r '.[0].name')" mode 1600x1000 pos 0 0 >/dev/null
    # A keyboard for as long as the desktop runs: where a seat has none, a
    # key sent by a keyboard that appears and goes at once reaches no one,
    # since the program takes up a keyboard only once the seat has one.
    wtype -s 86400000 -k Shift_L &
    pids+=("$!")
    deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(swaymsg -t get_seats | jq '.[0].capabilities')" -ge 2 ] && return
        sleep 0.05
    done
    fail "the compositor has no keyboard"
}

# run_program ANSWER... [-- ARGUMENT...]: starts the program in the home as
# a Wayland client, its messages answered in turn (real=1: no answers, the
# real message boxes). With commands=1 it also takes commands (see
# send_command) on its standard input.
run_program() {
    local answers=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do answers+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    printf '%s\n' "${answers[@]}" >"$work/script"
    rm -f "$work/script.log" "$work/commands"
    local input=/dev/null scripted=(PELKAR_SCRIPT="$work/script")
    # real=1: every message box is the real one, answered with keys.
    [ -n "${real:-}" ] && scripted=()
    if [ "${commands:-0}" = 1 ]; then
        input=$work/commands
        mkfifo "$input"
        # Kept open, so that the program reads on after each command.
        sleep 86400 >"$input" &
        pids+=("$!")
    fi
    env -u DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime" XDG_SESSION_TYPE=wayland \
        QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 QT_FONT_DPI=96 \
        ${commands:+PELKAR_READ_COMMANDS=1} ${dialogs:+PELKAR_DESKTOP_DIALOGS=1} \
        "${scripted[@]}" "$program" "$@" >"$work/program.log" 2>&1 <"$input" &
    program_pid=$!
    pids+=("$program_pid")
}

# send_command LINE: a menu item chosen or a button clicked inside the program,
# whichever window has the keyboard ("menu NAME", "click NAME").
send_command() {
    printf '%s\n' "$*" >"$work/commands"
}

# ask WORD [ARGUMENT...]: sends the command and prints what the program
# answers to it (its line beginning with WORD).
ask() {
    local before line
    before=$(($(wc -l <"$work/program.log") + 1))
    send_command "$@"
    deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        line=$(tail -n +"$before" "$work/program.log" | grep -a "^$1 " | tail -1)
        [ -n "$line" ] && { echo "${line#"$1 "}"; return; }
        sleep 0.05
    done
    fail "the program did not answer '$1'"
}

# wait_answer WORD PATTERN [ARGUMENT...]: asks until the program's answer
# matches the pattern (what it has not done yet it does once the events
# reach it).
wait_answer() {
    local word=$1 want=$2 got deadline=$((SECONDS + hang_limit))
    shift 2
    while [ "$SECONDS" -lt "$deadline" ]; do
        got=$(ask "$word" "$@")
        [[ "$got" == $want ]] && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
        sleep 0.05
    done
    fail "'$word $*' answered '$got', not '$want'"
}

# busy_machine: every processor kept busy, and more, for the rest of the
# case, as a transcriber's machine is while something else runs: what
# races with the compositor shows.
busy_machine() {
    local i
    for i in $(seq $(($(nproc) + 2))); do
        bash -c 'while :; do :; done' &
        busy+=("$!")
    done
}

# The program's windows, bottom to top: id, x, y, width, height, focused
# (true or false) and title, tab-separated. Popups (the pick list, the
# paste texts) are part of their parent window and not listed.
windows() {
    swaymsg -t get_tree | jq -r --argjson pid "${program_pid:-0}" '
        [.. | objects | select(.type == "workspace") | .floating_nodes[]]
        | .[] | select(.pid == $pid)
        | [.id, .rect.x, .rect.y, .rect.width, .rect.height, .focused, .name] | @tsv'
}

# wait_window_where AWK_CONDITION ARG ENDED NEVER: the id of the first of
# the program's windows (the fields of windows) meeting the condition,
# which reads ARG as a; ENDED and NEVER are the failures when the program
# ends first or no such window comes.
wait_window_where() {
    local id deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(windows | awk -F'\t' -v a="$2" "$1 {print \$1; exit}")
        [ -n "$id" ] && { echo "$id"; return; }
        kill -0 "$program_pid" 2>/dev/null || fail "$3"
        sleep 0.05
    done
    fail "$4"
}

# wait_window TITLE: the id of the program's window whose title matches.
wait_window() {
    wait_window_where 'index($7, a)' "$1" \
        "the program ended before showing '$1'" "no window '$1' was shown"
}

# wait_new_front OLD_ID: a window of the program other than OLD_ID (a sway
# id, or "none") has the keyboard; prints its id.
wait_new_front() {
    wait_window_where '$6 == "true" && $1 != a' "$1" \
        "the program ended" "no other window of the program took the keyboard"
}

focused_title() {
    windows | awk -F'\t' '$6 == "true" {print $7}'
}

# wait_front TITLE: the window with that title gets the keyboard, and no
# window of the program stands over any part of it.
wait_front() {
    local title=$1 over deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [[ "$(focused_title)" == *"$title"* ]] && break
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before '$title' had the keyboard"
        sleep 0.05
    done
    [[ "$(focused_title)" == *"$title"* ]] \
        || fail "'$title' does not have the keyboard; '$(focused_title)' has it"
    over=$(windows | awk -F'\t' -v t="$title" '
        index($7, t) {x = $2; y = $3; w = $4; h = $5; seen = 1; next}
        seen && $2 < x + w && x < $2 + $4 && $3 < y + h && y < $3 + $5 {print $7}')
    [ -z "$over" ] || fail "'$over' stands over '$title'"
}

# Keys through the compositor, to whichever window it gives them.
keys() {
    local k
    for k in "$@"; do
        case $k in
        *+*) wtype -M "${k%%+*}" -k "${k#*+}" -m "${k%%+*}" ;;
        *) wtype -k "$k" ;;
        esac
        sleep 0.15
    done
}

# type TEXT: letters and digits typed as the keyboard gives them.
type_text() {
    local i c
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        if [[ $c == [A-Z] ]]; then wtype -M shift "${c,,}" -m shift; else wtype "$c"; fi
        sleep 0.1
    done
}

# wait_row TEXT: a row of the work file holds a cell of TEXT, spaces after
# it aside (a name picked is followed by one, for the next); rows are
# written as they are left.
wait_row() {
    local deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ -f "$data/PelkarWork" ] && grep -qa -- $'\t'"$1 *"$'\t' "$data/PelkarWork" && return 0
        sleep 0.05
    done
    return 1
}

setting() {
    sed -n "s/^$1=//p" "$data/Pelkarini.txt" | tr -d '\r'
}

wait_end() {
    local deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$program_pid" 2>/dev/null || return 0
        sleep 0.05
    done
    fail "the program did not end"
}

batch=$work/1905B1A0012.ZEL
cp "$fixtures/batch-births-plain-fiche/input.ZEL" "$batch"
first_start=("Use Default" "Ok")
main_title="1905 Births"

start_compositor
case $case in
picklist)
    commands=1 run_program "${first_start[@]}" -- "$batch"
    wait_window "$main_title" >/dev/null
    wait_front "$main_title"
    # Into the forenames cell of the first row ("Ann"): the pick list
    # shows and the keyboard stays.
    keys Tab
    wait_answer shown "frmPickList yes" frmPickList
    wait_front "$main_title"
    keys BackSpace BackSpace BackSpace
    type_text Jos
    wait_answer text "[Jj]os"
    wait_front "$main_title"
    # Third of Joseph, Josephine, Joshua, Josiah; of the whole list's most
    # common names it would be another.
    type_text 3
    keys Down
    wait_row Joshua || fail "letters and pick number 3 did not give 'Joshua' in the forenames cell"
    ;;
copy-paste)
    # Answers: the first start's two; OK on the header form tells that the
    # data was kept; the scan chosen.
    commands=1 run_program "${first_start[@]}" Ok "$(cd "$fixtures/../../resources" && pwd)/webback.jpg" -- "$batch"
    wait_window "$main_title" >/dev/null
    wait_front "$main_title"
    # The header form, OK (the last control, from the first one back).
    keys alt+e h
    wait_window "Batch Header" >/dev/null
    wait_front "Batch Header"
    keys shift+Tab space
    wait_front "$main_title"
    type_text QZX
    keys Down
    wait_row ABBOTQZX || fail "typing after OK on the header form did not reach the entry box"
    # The forename editor, Exit.
    keys alt+e f
    wait_window "Forename Editor" >/dev/null
    wait_front "Forename Editor"
    keys alt+x
    wait_front "$main_title"
    type_text QZW
    keys Down
    wait_row ABBOTQZW || fail "typing after the forename editor's Exit did not reach the entry box"
    # Show Scan Image, its file chosen in the dialog.
    keys alt+s Return
    wait_window "Scan View" >/dev/null
    wait_front "$main_title"
    type_text QZV
    keys Down
    wait_row ADAMSQZV || fail "typing after Show Scan Image did not reach the entry box"
    # The viewer given the keyboard (a click on it) while the pick list
    # shows, and then the main window: the compositor takes the main
    # window's popups away as it leaves. Back in the main window, letters
    # and a pick number still go through the list; drawing into a popup
    # taken away would end the program's connection to the compositor.
    keys Tab BackSpace BackSpace BackSpace BackSpace
    wait_answer text ""
    wait_answer shown "frmPickList yes" frmPickList
    swaymsg "[title=\"Scan View\"] focus" >/dev/null
    deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [[ "$(focused_title)" == *"Scan View"* ]] && break
        sleep 0.05
    done
    [[ "$(focused_title)" == *"Scan View"* ]] || fail "the viewer did not get the keyboard"
    wait_answer active "*Scan View*"
    swaymsg "[title=\"$main_title\"] focus" >/dev/null
    wait_front "$main_title"
    type_text Jos
    wait_answer text "[Jj]os"
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended once the viewer had had the keyboard"
    type_text 3
    keys Down
    wait_row Joshua || fail "letters and pick number 3 after the viewer had the keyboard did not give 'Joshua'"
    ;;
places)
    # A first run makes the settings; the places a session that tells them
    # would keep are written in.
    run_program "${first_start[@]}"
    wait_window "Batch Header" >/dev/null
    swaymsg "[pid=$program_pid] kill" >/dev/null
    wait_end
    sed -i -e 's/^HeaderX=.*/HeaderX=1500\r/' -e 's/^HeaderY=.*/HeaderY=1200\r/' \
        -e 's/^F1Left=.*/F1Left=2400\r/' -e 's/^F1Top=.*/F1Top=1800\r/' \
        -e 's/^ScanLeft=.*/ScanLeft=3000\r/' -e 's/^ScanTop=.*/ScanTop=900\r/' "$data/Pelkarini.txt"
    # The main window, the viewer and the header form open and close (by
    # commands: what is checked here does not hang on the keyboard), and
    # the run ends by the main window's close box, the data not saved.
    commands=1 run_program "$(cd "$fixtures/../../resources" && pwd)/webback.jpg" Ok No -- "$batch"
    wait_window "$main_title" >/dev/null
    send_command menu mnuShowScanImage
    wait_window "Scan View" >/dev/null
    send_command menu mnuEditHeader
    wait_window "Batch Header" >/dev/null
    wait_answer active "*Batch Header*"
    send_command click cbOk
    deadline=$((SECONDS + hang_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        windows | grep -q "Batch Header" || break
        sleep 0.05
    done
    wait_window "$main_title" >/dev/null
    wait_answer active "*$main_title*"
    swaymsg "[title=\"$main_title\"] kill" >/dev/null
    wait_end
    for kept in HeaderX=1500 HeaderY=1200 F1Left=2400 F1Top=1800 ScanLeft=3000 ScanTop=900; do
        [ "$(setting "${kept%=*}")" = "${kept#*=}" ] \
            || fail "${kept%=*} was ${kept#*=}, the run wrote $(setting "${kept%=*}")"
    done
    ;;
scan-dialog)
    dialogs=1 commands=1 run_program "${first_start[@]}" -- "$batch"
    wait_window "$main_title" >/dev/null
    wait_front "$main_title"
    [ "$(ask toprow)" = 1 ] || fail "the grid does not show its first row after the load"
    busy_machine
    # The surname cells of the first three entries, one for each opening.
    for cell in ABBOTQZA ABBOTQZB ADAMSQZC; do
        send_command menu mnuShowScanImage
        wait_window "Select Scan File" >/dev/null
        wait_front "Select Scan File"
        wtype -- "$(cd "$fixtures/../../resources" && pwd)/webback.jpg"
        keys Return
        wait_window "Scan View" >/dev/null
        wait_front "$main_title"
        type_text "${cell: -3}"
        keys Down
        wait_row "$cell" || fail "letters typed once the viewer was on view did not reach the cell"
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
        # Closed again (Close Scan), for the next opening.
        send_command menu mnuShowScanImage
        deadline=$((SECONDS + hang_limit))
        while [ "$SECONDS" -lt "$deadline" ]; do
            windows | grep -q "Scan View" || break
            sleep 0.05
        done
        wait_front "$main_title"
    done
    ;;
first-start)
    # First starts with every message real, on a busy machine. The "no
    # submitterID" message and the header form close at once, one after
    # the other, as the compositor hands the keyboard back from the one to
    # the other: the main window must come up with the keyboard all the
    # same, and the program go on.
    busy_machine
    for start in 1 2 3; do
        rm -rf "$home"
        mkdir -p "$home"
        real=1 run_program
        # "Use Default", then the welcome.
        box=$(wait_new_front none)
        keys Return
        wait_new_front "$box" >/dev/null
        keys Return
        header=$(wait_window "Batch Header")
        wait_front "Batch Header"
        type_text B; keys Tab; type_text 1905; keys Tab; type_text M; keys Tab; type_text F; keys Tab
        type_text 12; keys Tab; type_text 1; keys Tab; type_text A; keys Tab; keys Tab
        type_text Fiche; keys space; type_text 12; keys Tab Tab Tab Tab Tab
        type_text Ann; keys space; type_text Smith; keys Tab; type_text Wessex
        # Along to OK, and the message that no submitterID was given.
        keys Tab Tab Tab Tab space
        wait_new_front "$header" >/dev/null
        keys Return
        wait_window "$main_title" >/dev/null
        wait_front "$main_title"
        # Letters typed reach the entry box over the first cell: a close-down
        # by signal keeps the row in the work file.
        type_text Qzx
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended after start $start"
        kill "$program_pid"
        wait_end
        grep -qai "qzx" "$data/PelkarWork" \
            || fail "letters typed once the main window was up did not reach the entry box (start $start)"
    done
    ;;
*)
    fail "no such case"
    ;;
esac
echo "PASS ($case)"
