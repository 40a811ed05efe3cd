#!/usr/bin/env bash
# Fails, naming file:line, when module code sends SQL past the typed runner
# (module/kernel/sql_runner.*): a direct call of the host runtime's execSql or
# funcSql, or of a gateway's query or execute. The host contract itself
# (host_runtime.*, passthrough.*, sql_gateway.hpp) declares and implements
# those calls and is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='(\.|->)[[:space:]]*(execSql|funcSql)[[:space:]]*\(|gateway(\(\))?[[:space:]]*(\.|->)[[:space:]]*(query|execute)[[:space:]]*\('
found=$(grep -rnE --include='*.cpp' --include='*.hpp' "$pattern" module \
  | grep -vE '^module/kernel/sql_runner\.(cpp|hpp):|^module/frame/(host_runtime|passthrough)\.(cpp|hpp):|^module/frame/sql_gateway\.hpp:' \
  | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)
if [ -n "$found" ]; then
  echo "SQL sent past the runner (use travex::sql:: from module/kernel/sql_runner.hpp):" >&2
  echo "$found" >&2
  exit 1
fi
