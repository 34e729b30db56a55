#!/usr/bin/env bash
# Builds the save-state fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for the given number of seconds (60 by default),
# starting from a file of every kind of save state, the format tests' states and the inputs
# the tests replay. An input that makes it fail is kept in build-fuzz/finds/; put it into
# tests/fuzz/fixtures/ so that the tests replay it from then on. After a long run, a minimised
# corpus (-merge=1 into an empty folder) shows which small inputs are worth keeping there too.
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
cp "$QUERNWICK_ROOT"/tests/core/fixtures/*.state "$QUERNWICK_ROOT"/tests/core/fixtures/*.000 \
    "$QUERNWICK_ROOT"/tests/core/fixtures/ares-mednafen/*.{bs1,mc0,mca} "$fuzz_dir/seeds/"

quernwick_configure "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++ -DQUERNWICK_FUZZ=ON -DQUERNWICK_SHARED_LIBRARIES=OFF
quernwick_build "$fuzz_dir" quernwick-fuzz-state
mkdir -p "$fuzz_dir/corpus" "$fuzz_dir/finds"
# The longest input takes about a second; a machine busy with other work can stretch that
# many times over, which is no find.
"$fuzz_dir/tests/fuzz/quernwick-fuzz-state" -max_total_time="$seconds" -max_len=300000 -timeout=120 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz_dir/finds/" \
    "$fuzz_dir/corpus" "$fuzz_dir/seeds" "$QUERNWICK_ROOT/tests/fuzz/fixtures"
