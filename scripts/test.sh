#!/usr/bin/env bash
# The test command (CI runs it through .ci/run). Its stages, in this order,
# each failing the whole run:
#   setup       scripts/setup.sh installs what is missing
#   format      scripts/format.sh --check
#   includes    scripts/check_includes.py: every include against the arrow
#   sql-calls   scripts/check_sql_calls.sh: module SQL only through the typed runner
#   build       build/ with -Werror (RelWithDebInfo)
#   test        ctest in build/
#   asan-build  build-asan/ with ASan and UBSan, -Werror (Debug, with assertions)
#   asan-test   ctest in build-asan/
#   fuzz        scripts/fuzz.sh: the libFuzzer targets with clang in build-fuzz/,
#               a fixed number of runs each on a copy of fuzz/corpus/<target>/
#   tidy        scripts/tidy.sh: clang-tidy on module/ host/ app/ bench/ with
#               build/'s compile_commands.json
# Switches for local runs (CI=true ignores them and runs every stage):
#   TRAVEX_QUICK=1           setup, format, build and test only
#   TRAVEX_SKIP="fuzz tidy"  leaves out the named stages
#   SANITIZE=1               setup, format and the sanitizer stages only
#   JOBS=N                   parallel jobs (all cores by default)
set -euo pipefail
cd "$(dirname "$0")/.."
export JOBS=${JOBS:-$(nproc)}

skip=" ${TRAVEX_SKIP:-} "
if [ "${TRAVEX_QUICK:-0}" = 1 ]; then skip+=" asan-build asan-test fuzz tidy "; fi
if [ "${SANITIZE:-0}" = 1 ]; then skip+=" build test fuzz tidy "; fi
if [ "${CI:-}" = true ] && [ "$skip" != "  " ]; then
  echo "test: CI runs every stage; TRAVEX_QUICK, TRAVEX_SKIP and SANITIZE are ignored"
  skip="  "
fi

current=
summary=()
total_start=$SECONDS
trap 'rc=$?; if [ -n "$current" ]; then echo "=== $current FAILED after $((SECONDS - stage_start)) s" >&2; fi' EXIT

# Runs one stage unless it is skipped; a failing command ends the script
# (set -e) and the trap names the stage.
stage() {
  local name=$1
  shift
  if [[ "$skip" == *" $name "* ]]; then
    summary+=("$(printf '%-11s skipped' "$name")")
    return 0
  fi
  current=$name
  stage_start=$SECONDS
  echo "=== $name"
  "$@"
  echo "=== $name passed in $((SECONDS - stage_start)) s"
  summary+=("$(printf '%-11s %5d s' "$name" $((SECONDS - stage_start)))")
  current=
}

# The tests of the server backend run against a throwaway PostgreSQL server
# that ctest starts into <build>/pg (a fixture); here a missing server fails
# them instead of skipping them. The server is stopped however ctest ends.
export TRAVEX_REQUIRE_PG=1
run_ctest() {
  local rc=0
  ctest --test-dir "$1" --output-on-failure -j"$JOBS" --timeout 600 || rc=$?
  scripts/pg_server.sh stop "$1/pg" || true
  return "$rc"
}

stage setup scripts/setup.sh
stage format scripts/format.sh --check
stage includes scripts/check_includes.py
stage sql-calls scripts/check_sql_calls.sh
stage build scripts/build.sh -DTRAVEX_WERROR=ON -DTRAVEX_SANITIZE=OFF
stage test run_ctest build
stage asan-build env BUILD_DIR=build-asan BUILD_TYPE=Debug \
  scripts/build.sh -DTRAVEX_WERROR=ON -DTRAVEX_SANITIZE=ON -DTRAVEX_BENCH=OFF
stage asan-test run_ctest build-asan
stage fuzz scripts/fuzz.sh
stage tidy scripts/tidy.sh

echo "=== stages"
printf '  %s\n' "${summary[@]}"
echo "=== all stages passed in $((SECONDS - total_start)) s"
