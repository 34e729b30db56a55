#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh) and checks it: lintian finds no error, its
# dependencies were worked out from the binaries, and it holds exactly the files below at their
# Debian places. With --install it then installs the package with apt, checks what a user gets
# (the programs on the PATH, their manual pages, the menu entry, the save-state types opened with
# Quernwick) and removes it again, checking that all of it is gone. --install changes the
# machine's packages; CI runs it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install=false
[ "${1:-}" = "--install" ] && install=true

fail() {
    echo "check-package: $*" >&2
    exit 1
}

quernwick_setup lintian appstream
bash "$QUERNWICK_ROOT/scripts/package.sh"
deb=$(ls "$QUERNWICK_ROOT"/build/quernwick_*.deb)
version=$(dpkg-deb --field "$deb" Version)
[ "$(basename "$deb")" = "quernwick_${version}_$(dpkg --print-architecture).deb" ] || fail "named $(basename "$deb")"
# A new version needs its entry in the changelog.
changelog_version=$(dpkg-parsechangelog -l "$QUERNWICK_ROOT/package/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version, the package $version"

echo "== lintian $(basename "$deb")"
lintian --fail-on error --tag-display-limit 0 "$deb"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 zlib1g; do
    [[ "$depends" =~ (^|, )$library( |,|$) ]] || fail "Depends has no $library: $depends"
done

# Every program has its manual page (the tests hold to that), so the pages name the programs.
programs=()
for page in "$QUERNWICK_ROOT"/man/*.1; do
    programs+=("$(basename "$page" .1)")
done
expected=(
    usr/share/applications/quernwick.desktop
    usr/share/mime/packages/quernwick.xml
    usr/share/metainfo/invalid.quernwick.Quernwick.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/quernwick.svg
    usr/share/doc/quernwick/copyright
    usr/share/doc/quernwick/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/quernwick.png")
done
for program in "${programs[@]}"; do
    expected+=("usr/bin/$program" "usr/share/man/man1/$program.1.gz")
done
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
echo "== contents"
echo "$files"
[ "$files" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
    fail "the package does not hold exactly: $(printf '%s ' "${expected[@]}")"

# The metainfo with the desktop entry and icons it names, as they lie once installed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb --extract "$deb" "$scratch/root"
echo "== appstreamcli validate-tree"
appstreamcli validate-tree --no-net --strict --override=cid-maybe-not-rdns=pedantic "$scratch/root"

$install || exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
# gio tells a file's type and its applications; the other three are the packages whose triggers
# update the MIME database, the desktop database and the manual pages' index.
quernwick_setup libglib2.0-bin shared-mime-info desktop-file-utils man-db
samples="$scratch/samples"
mkdir "$samples"
printf 'ZSNES Save State File V143\032' > "$samples/Game.zst"
printf '#!s9xsnp:0012\n' > "$samples/Game.000"
printf 'RASTATE\001' > "$samples/Game.state"
printf 'MSS\001\001\002\000' > "$samples/Game_1.mss"
printf 'BST1\001125\000' > "$samples/Game.bs1"
printf 'MDFNSVST' > "$samples/Game.mc0"
declare -A types=([Game.zst]=application/x-zsnes-savestate [Game.000]=application/x-snes9x-savestate
                  [Game.state]=application/x-retroarch-savestate [Game_1.mss]=application/x-mesen-savestate
                  [Game.bs1]=application/x-ares-savestate [Game.mc0]=application/x-mednafen-savestate)
# Names a save state may have, on files that are none: no type of the package's.
printf 'Dec 14 09:30:00 host kernel: started\n' > "$samples/syslog.001"
printf 'notes\n' > "$samples/notes.state"
type_of() {
    gio info --attributes=standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}

echo "== apt install $deb"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install --reinstall --no-install-recommends -y -qq "$deb" >/dev/null
for program in "${programs[@]}"; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not on the PATH"
    [ "$("$program" --version)" = "$program $version" ] || fail "$program --version: $("$program" --version)"
    [ "$(man -w "$program")" = "/usr/share/man/man1/$program.1.gz" ] || fail "man $program finds no page"
done
grep -q "quernwick.desktop" /usr/share/applications/mimeinfo.cache || fail "the desktop database has no quernwick.desktop"
for sample in "${!types[@]}"; do
    type=$(type_of "$samples/$sample")
    [ "$type" = "${types[$sample]}" ] || fail "$sample is $type"
    applications=$(gio mime "$type")
    grep -qx "Default application for .*: quernwick.desktop" <<< "$applications" ||
        fail "$sample does not open with Quernwick: $applications"
    echo "$sample: $type, opened by quernwick.desktop"
done
for sample in syslog.001 notes.state; do
    type=$(type_of "$samples/$sample")
    [[ "$type" != application/x-*-savestate ]] || fail "$sample is $type"
    echo "$sample: $type"
done

echo "== apt remove quernwick"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq quernwick >/dev/null
for path in "${expected[@]}"; do
    [ ! -e "/$path" ] || fail "/$path is still there"
done
hash -r
for program in "${programs[@]}"; do
    ! command -v "$program" >/dev/null || fail "$program is still on the PATH"
    ! man -w "$program" >/dev/null 2>&1 || fail "man $program still finds a page"
done
! grep -q "quernwick.desktop" /usr/share/applications/mimeinfo.cache || fail "the desktop database still has quernwick.desktop"
for sample in "${!types[@]}"; do
    [ "$(type_of "$samples/$sample")" != "${types[$sample]}" ] || fail "the MIME database still knows ${types[$sample]}"
done
echo "check-package: the package installs and removes cleanly"
