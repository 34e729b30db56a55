#!/usr/bin/env bash
# Builds the save-state fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for the given number of seconds (60 by default),
# starting from a file of every kind of save state. An input that makes it fail is kept in
# build-fuzz/finds/; put it into tests/fuzz/fixtures/ so that the tests replay it from then on.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

seconds=${1:-60}
build_dir="$QUERNWICK_ROOT/build"
fuzz_dir="$QUERNWICK_ROOT/build-fuzz"

quernwick_setup clang libclang-rt-14-dev
quernwick_configure "$build_dir"
quernwick_build "$build_dir" quernwick-fuzz-seeds
rm -rf "$fuzz_dir/seeds"
"$build_dir/tests/fuzz/quernwick-fuzz-seeds" "$fuzz_dir/seeds"

quernwick_configure "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++ -DQUERNWICK_FUZZ=ON
quernwick_build "$fuzz_dir" quernwick-fuzz-state
mkdir -p "$fuzz_dir/corpus" "$fuzz_dir/finds"
"$fuzz_dir/tests/fuzz/quernwick-fuzz-state" -max_total_time="$seconds" -max_len=300000 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz_dir/finds/" \
    "$fuzz_dir/corpus" "$fuzz_dir/seeds"
