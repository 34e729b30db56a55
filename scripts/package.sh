#!/usr/bin/env bash
# Builds Quernwick in Release with Debian's hardening flags and makes its Debian package with
# CPack in build-package/; the .deb is left in build/ (quernwick_VERSION_ARCH.deb).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

package_dir="$QUERNWICK_ROOT/build-package"
# dpkg-shlibdeps (dpkg-dev) works out the package's dependencies; CPack finds the binaries with file.
quernwick_setup dpkg-dev file

# The package's binaries are stripped, so no debugging information is built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
# The programs carry the core and the window layer in them: the package ships no library.
quernwick_configure "$package_dir" -DCMAKE_BUILD_TYPE=Release -DQUERNWICK_BUILD_TESTS=OFF -DQUERNWICK_SHARED_LIBRARIES=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
quernwick_build "$package_dir" quernwick-package-contents
(cd "$package_dir" && cpack -G DEB >/dev/null)

mkdir -p "$QUERNWICK_ROOT/build"
rm -f "$QUERNWICK_ROOT"/build/quernwick_*.deb
cp "$package_dir"/quernwick_*.deb "$QUERNWICK_ROOT/build/"
ls "$QUERNWICK_ROOT"/build/quernwick_*.deb
