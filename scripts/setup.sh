#!/usr/bin/env bash
# Installs what building, running and testing Quernwick need on Debian or Ubuntu,
# when it is missing. Sourced by run.sh and test.sh.
set -euo pipefail

# rsvg-convert (librsvg2-bin) renders the menu's PNG icons from the SVG at build time.
# ccache keeps compiled objects across build folders and fresh clones (CMakeLists.txt uses it).
quernwick_packages=(cmake ninja-build g++ ccache qt6-base-dev qt6-qpa-plugins zlib1g-dev fonts-dejavu-core
                    librsvg2-bin)
# What the tests check the package's files with: the validators of the desktop entry, the
# AppStream metainfo and the manual pages, and the desktop's tools that tell a file's type
# (update-mime-database, xdg-mime with File::MimeInfo, gio).
quernwick_test_packages=(desktop-file-utils appstream man-db shared-mime-info xdg-utils libfile-mimeinfo-perl
                         libglib2.0-bin)
# The tests of the link to a running game run Debian's RetroArch headless with its
# bsnes-mercury core (under a session bus of its own) on the ROM python3 makes.
quernwick_retroarch_packages=(retroarch libretro-core-info libretro-bsnes-mercury-performance dbus python3)

quernwick_setup() {
    local missing=()
    local pkg
    for pkg in "${quernwick_packages[@]}" "$@"; do
        dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Please install: ${missing[*]} (or your system's equivalents)" >&2
        return 1
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || { echo "Installing ${missing[*]} needs root or sudo." >&2; return 1; }
        sudo=(sudo)
    fi
    echo "Installing ${missing[*]} ..." >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Configures the project in the given folder with any extra CMake options.
quernwick_configure() {
    local build_dir=$1
    shift
    cmake -S "$QUERNWICK_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUERNWICK_WERROR=ON "$@" >/dev/null
}

# Builds the given targets of a configured folder (all of them when none are given).
quernwick_build() {
    local build_dir=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)" "${targets[@]}"
}

QUERNWICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
