#!/usr/bin/env bash
# Sets up, checks the formatting, builds with warnings as errors and runs
# every test. SANITIZE=1 builds and tests with ASan and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/format.sh --check
scripts/check_includes.py
if [ "${SANITIZE:-0}" = 1 ]; then
  BUILD_DIR=build-asan BUILD_TYPE=Debug scripts/build.sh -DTRAVEX_WERROR=ON -DTRAVEX_SANITIZE=ON -DTRAVEX_BENCH=OFF
  cd build-asan
else
  scripts/build.sh -DTRAVEX_WERROR=ON -DTRAVEX_SANITIZE=OFF
  cd build
fi
ctest --output-on-failure -j"$(nproc)" --timeout 600
