#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*.cpp) with clang into build-fuzz/ and
# runs each for a fixed number of inputs from a fixed seed on a copy of its
# seed corpus, fuzz/corpus/<target>/, so that a run is repeatable and leaves
# the repository as it was. FUZZ_RUNS (20000) and FUZZ_SEED (1) change the
# run; an input that fails a target is kept in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
runs=${FUZZ_RUNS:-20000}
seed=${FUZZ_SEED:-1}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTRAVEX_FUZZ=ON -DTRAVEX_WERROR=ON >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"

# Longest input per target: an exchange file needs room for a header and a
# few rows, a T-SQL batch less.
max_len() {
  case "$1" in
    exchange_reader_fuzz) echo 4096 ;;
    xml_import_fuzz) echo 8192 ;;
    *) echo 2048 ;;
  esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for src in fuzz/*_fuzz.cpp; do
  target=$(basename "$src" .cpp)
  if [ ! -d "fuzz/corpus/$target" ]; then
    echo "fuzz: $target has no seed corpus in fuzz/corpus/$target" >&2
    status=1
    continue
  fi
  mkdir -p "$work/$target" "$work/$target.artifacts"
  cp -r "fuzz/corpus/$target/." "$work/$target/"
  start=$SECONDS
  if "$build_dir/fuzz/$target" -runs="$runs" -seed="$seed" -max_len="$(max_len "$target")" \
    -artifact_prefix="$work/$target.artifacts/" "$work/$target" >"$work/$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -o 'Done [0-9]* runs.*' "$work/$target.log" || echo done) ($((SECONDS - start)) s)"
  else
    echo "fuzz: $target FAILED; its output ends:" >&2
    tail -n 60 "$work/$target.log" >&2
    mkdir -p "$build_dir/crashes"
    cp "$work/$target.artifacts/"* "$build_dir/crashes/" 2>/dev/null || true
    echo "fuzz: the failing input is in $build_dir/crashes/ (run $build_dir/fuzz/$target FILE)" >&2
    status=1
  fi
done
exit $status
