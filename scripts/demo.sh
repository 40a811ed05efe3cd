#!/usr/bin/env bash
# Sets up, builds and runs the main job on the embedded default: a demo host
# database is created and its master data (contractors, prices, articles of
# every warehouse of the first company) exported into an exchange file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
out=${OUT_DIR:-out}
mkdir -p "$out"
rm -f "$out/demo.db"
build/app/kronva db init "$out/demo.db" --demo --scale 1
build/app/kronva export --db "$out/demo.db" --file "$out/demo_export.txt" \
  --modules kontrahent,ceny,artykuly --all-warehouses --documents-dir "$out" --temp-dir "$out"
echo "demo database: $out/demo.db"
echo "exchange file: $out/demo_export.txt"
