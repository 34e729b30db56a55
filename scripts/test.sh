#!/usr/bin/env bash
# Builds Quernwick and runs every test. With --sanitize the tests are built with
# AddressSanitizer and UndefinedBehaviorSanitizer in a separate folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_dir="$QUERNWICK_ROOT/build"
options=()
if [ "${1:-}" = "--sanitize" ]; then
    build_dir="$QUERNWICK_ROOT/build-sanitize"
    # The sanitizers find nothing in Debian's validators of the package's files or in the
    # benchmark's timing: neither is built nor run here.
    options=(-DQUERNWICK_SANITIZE=ON -DQUERNWICK_BUILD_EXTRAS=OFF)
    export ASAN_OPTIONS=abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

quernwick_setup "${quernwick_test_packages[@]}" "${quernwick_retroarch_packages[@]}"
quernwick_configure "$build_dir" "${options[@]}"
quernwick_build "$build_dir"
cd "$build_dir"
ctest --output-on-failure --timeout 300 --parallel "$(nproc 2>/dev/null || echo 2)"
