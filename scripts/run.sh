#!/usr/bin/env bash
# Builds Quernwick and starts the editor on the given save state, or on a fresh copy
# of the demo save state when none is given.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_dir="$QUERNWICK_ROOT/build"
quernwick_setup
quernwick_configure "$build_dir"
# The command-line tools too, so that the README's build/cli/... paths are there after it.
quernwick_build "$build_dir" quernwick quernwick-make-demo quernwick-dump quernwick-edit

if [ $# -gt 0 ]; then
    exec "$build_dir/app/quernwick" "$@"
fi
demo="$build_dir/demo/Demo.ZST"
mkdir -p "$(dirname "$demo")"
"$build_dir/tools/quernwick-make-demo" "$demo"
echo "Opening the demo save state $demo" >&2
exec "$build_dir/app/quernwick" "$demo"
