#!/usr/bin/env bash
# Sets up, builds and runs the main job on the embedded default: a demo host
# database is created and its data shown through the T-SQL gateway.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
out=${OUT_DIR:-out}
mkdir -p "$out"
rm -f "$out/demo.db"
build/app/kronva db init "$out/demo.db" --demo --scale 1
build/app/kronva sql --db "$out/demo.db" "SELECT TOP 5 NAZWA, NIP FROM dbo.KONTRAHENT with (nolock) ORDER BY NAZWA"
echo "demo database: $out/demo.db"
