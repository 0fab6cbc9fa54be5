#!/usr/bin/env bash
# Installs any missing Debian package the build needs, then configures and
# builds Pelkar in build/. Sourced by run.sh and test.sh.
set -euo pipefail

# xvfb, openbox, xdotool, wmctrl and x11-utils: the desktop tests run the
# program under a real X server and window manager; sway, qt6-wayland, wtype
# and jq: and under a Wayland compositor. locales: the tests run once more
# under a German locale (pelkar_install_test_locale). ccache: see
# pelkar_compiler_cache.
PELKAR_PACKAGES=(qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
                 cmake ninja-build g++ libbenchmark-dev poppler-utils desktop-file-utils
                 xvfb openbox xdotool wmctrl x11-utils sway qt6-wayland wtype jq locales
                 ccache)

# A locale whose system messages are not English: test.sh runs the tests
# that show the system's error texts under it, so that none compares them
# with English words.
PELKAR_TEST_LOCALE=de_DE.UTF-8

pelkar_missing_packages() {
    local p
    for p in "${PELKAR_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done
}

pelkar_install_packages() {
    local missing
    missing=$(pelkar_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing: $missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
}

# Generates the test locale when the machine does not have it yet (a fresh
# Debian machine has only C and POSIX).
pelkar_install_test_locale() {
    locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$' && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

# Both builds compile through ccache: on two cores each takes some twenty
# minutes from nothing, a few once the machine has built Pelkar before. Paths
# under the checkout are taken as relative, and the build folder's own path
# is left out of the objects' key, so that a fresh clone in any folder (as a
# CI run makes) finds what an earlier checkout compiled.
pelkar_compiler_cache() {
    PELKAR_LAUNCHER=()
    command -v ccache >/dev/null || return 0
    PELKAR_LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$1" CCACHE_NOHASHDIR=true
}

pelkar_build() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    pelkar_compiler_cache "$root"
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${PELKAR_LAUNCHER[@]}"
    cmake --build "$root/build" --parallel
}

# The same build with AddressSanitizer and UndefinedBehaviorSanitizer, in its
# own folder build-asan/ so the ordinary build is left as it is. The
# benchmarks are left out: nothing runs them there.
pelkar_build_sanitized() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    pelkar_compiler_cache "$root"
    cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPELKAR_SANITIZE=ON -DPELKAR_BUILD_BENCH=OFF "${PELKAR_LAUNCHER[@]}"
    cmake --build "$root/build-asan" --parallel
}
