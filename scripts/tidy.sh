#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on every source of module/, host/, app/ and
# bench/ that build/compile_commands.json knows (scripts/build.sh writes it),
# $JOBS files at a time. A finding fails unless .clang-tidy still lists its
# check as not fatal; all are counted per check at the end. Arguments narrow
# the run to folders of the repository (scripts/tidy.sh host/sql);
# TIDY_BUILD_DIR picks another build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${TIDY_BUILD_DIR:-build}
if [ ! -f "$build_dir/compile_commands.json" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
dirs=("$@")
((${#dirs[@]})) || dirs=(module host app bench)
pattern="^$root/($(IFS='|'; echo "${dirs[*]%/}"))(/|$)"
mapfile -t files < <(grep -o '"file": "[^"]*"' "$build_dir/compile_commands.json" | cut -d'"' -f4 |
  grep -E "$pattern" | sort -u)
((${#files[@]})) || { echo "tidy: no sources match $pattern in $build_dir" >&2; exit 1; }

out=$(mktemp)
trap 'rm -f "$out" "$out.findings"' EXIT
# One file per clang-tidy, its output printed whole when it ends; the
# "N warnings generated" lines are about headers outside the filter.
export build_dir root
printf '%s\n' "${files[@]}" | xargs -P "${JOBS:-$(nproc)}" -I{} sh -c '
  result=$(clang-tidy -p "$build_dir" --quiet --header-filter="^$root/(module|host|app|bench)/" "$1" 2>&1)
  rc=$?
  [ -z "$result" ] || printf "%s\n" "$result" |
    grep -vE "^[0-9]+ (warning|error)s? (and [0-9]+ (warning|error)s? )?generated\.$" || true
  exit $rc' sh {} | tee "$out" || status=$?
# A finding in a header shows once per source that includes it. Errors fail;
# warnings are findings of the checks .clang-tidy does not make fatal yet.
grep -E '(warning|error): .*\[[a-z0-9.,-]+\]$' "$out" | sort -u >"$out.findings" || true
errors=$(grep -c ': error: ' "$out.findings" || true)
warnings=$(grep -c ': warning: ' "$out.findings" || true)
if [ -s "$out.findings" ]; then
  echo "tidy: $errors findings that fail and $warnings not yet fatal in ${#files[@]} files, by check:" >&2
  grep -oE '\[[a-z0-9.,-]+\]$' "$out.findings" | sed 's/,-warnings-as-errors//' | sort | uniq -c | sort -rn >&2
fi
if [ "${status:-0}" -ne 0 ] || [ "$errors" -ne 0 ]; then
  echo "tidy: FAILED" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files, no finding that fails"
