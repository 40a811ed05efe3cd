#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail
# sqlite3 (the shell) is the export benchmark's yardstick and opens a host
# database with the collation extension in a test; qt6-base-dev brings
# the optional desktop toolkit and its tests, fonts-dejavu-core the font of
# their screenshots; clang with libclang-rt-dev (libFuzzer and the sanitizer
# runtimes) builds the fuzz targets; clang-format and clang-tidy check the
# sources; valgrind (callgrind) counts instructions for the benchmarks'
# --instructions mode; libxml2-dev is the host's XML parser, libxml2-utils
# (xmllint) checks the XML files the tests write; postgresql-15 gives the
# test run its throwaway server (scripts/pg_server.sh) and libpq-dev the
# client library of the server backend.
packages=(g++ cmake ninja-build libsqlite3-dev sqlite3 libgtest-dev libcli11-dev qt6-base-dev
          fonts-dejavu-core clang libclang-rt-dev clang-format clang-tidy valgrind libxml2-dev libxml2-utils
          postgresql-15 libpq-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
