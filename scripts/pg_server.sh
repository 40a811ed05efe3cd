#!/usr/bin/env bash
# A throwaway PostgreSQL server for a test run, in a folder of its own.
#
#   scripts/pg_server.sh start DIR   initdb into DIR/data, start the server on
#                                    a free port of 127.0.0.1 (and a unix
#                                    socket in DIR), print its connection URI
#                                    and write it into DIR/uri
#   scripts/pg_server.sh stop DIR    stop the server and remove DIR
#
# The server trusts every local connection (unix socket in DIR, 127.0.0.1)
# and listens nowhere else; it runs without fsync, since nothing in it
# outlives the run. A stale DIR (a killed run, a server left behind) is
# stopped and removed before a start. Root cannot run a server: as root the
# server runs as the user TRAVEX_PG_OS_USER (default postgres, which the
# Debian package creates), otherwise as the caller. PG_BIN names the folder
# of initdb and pg_ctl when they are not the newest /usr/lib/postgresql/*/bin
# nor on PATH. Without those programs a start fails only when the run
# requires a server (TRAVEX_REQUIRE_PG); otherwise it starts nothing and the
# tests of the server backend skip.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2
[ -n "$dir" ] || usage
case "$dir" in
  /*) ;;
  *) dir="$PWD/$dir" ;;
esac

find_bin() {
  if [ -n "${PG_BIN:-}" ]; then
    echo "$PG_BIN"
    return
  fi
  local candidate found=
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && found=$candidate
  done
  if [ -z "$found" ] && command -v initdb >/dev/null; then found=$(dirname "$(command -v initdb)"); fi
  echo "$found"
}

bin=$(find_bin)
if [ -z "$bin" ]; then
  # Without the programs a run has no server: its tests skip, unless the
  # run requires one (TRAVEX_REQUIRE_PG, as the test command sets it).
  rm -rf "$dir"
  [ "$action" = start ] || exit 0
  echo "pg_server: no PostgreSQL server programs (initdb, pg_ctl) found; scripts/setup.sh installs them" >&2
  if [ -n "${TRAVEX_REQUIRE_PG:-}" ] && [ "${TRAVEX_REQUIRE_PG}" != 0 ]; then exit 1; fi
  exit 0
fi

# Runs a command as the server's user.
as_server_user=()
if [ "$(id -u)" -eq 0 ]; then
  server_user=${TRAVEX_PG_OS_USER:-postgres}
  if ! id "$server_user" >/dev/null 2>&1; then
    echo "pg_server: running as root, and there is no user '$server_user' to run the server as" >&2
    exit 1
  fi
  as_server_user=(setpriv --reuid="$server_user" --regid="$server_user" --init-groups --)
else
  server_user=$(id -un)
fi
run() { "${as_server_user[@]}" "$@"; }

# Stops whatever server runs from DIR/data and removes DIR.
stop_server() {
  local data=$dir/data
  if [ -f "$data/postmaster.pid" ]; then
    run "$bin/pg_ctl" -D "$data" -m fast -w -t 20 stop >/dev/null 2>&1 ||
      run "$bin/pg_ctl" -D "$data" -m immediate -w -t 10 stop >/dev/null 2>&1 || true
    # A server whose pg_ctl cannot reach it (a broken folder): end it by
    # the process id it left, when that process is a postgres server.
    if [ -f "$data/postmaster.pid" ]; then
      local pid
      pid=$(head -n 1 "$data/postmaster.pid" 2>/dev/null || true)
      if [[ "$pid" =~ ^[0-9]+$ ]] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = postgres ]; then
        kill -QUIT "$pid" 2>/dev/null || true
      fi
    fi
  fi
  rm -rf "$dir"
}

# A port nothing listens on now; the start retries on a race.
free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  echo "pg_server: no free port found" >&2
  exit 1
}

start_server() {
  stop_server
  mkdir -p "$dir"
  [ ${#as_server_user[@]} -eq 0 ] || chown "$server_user" "$dir"
  local data=$dir/data
  if ! run "$bin/initdb" -D "$data" -U "$server_user" -A trust -E UTF8 --locale=C.UTF-8 --no-sync \
    >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    echo "pg_server: initdb into $data failed" >&2
    exit 1
  fi
  # A unix socket path holds at most 107 bytes; a deeper DIR gets TCP only.
  local socket_dir=$dir
  [ $((${#dir} + 18)) -le 107 ] || socket_dir=
  local port attempt
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    cat >"$dir/server.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$socket_dir'
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
    run cp "$dir/server.conf" "$data/postgresql.auto.conf"
    if run "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 30 start >/dev/null 2>&1; then
      local uri="postgresql://$server_user@127.0.0.1:$port/postgres"
      echo "$uri" >"$dir/uri.tmp"
      mv "$dir/uri.tmp" "$dir/uri"
      echo "$uri"
      return
    fi
    # Another process took the port between the probe and the start.
    grep -q 'could not bind\|already in use' "$dir/server.log" 2>/dev/null || break
    echo "pg_server: port $port taken (attempt $attempt), trying another" >&2
  done
  cat "$dir/server.log" >&2 2>/dev/null || true
  echo "pg_server: the server in $data did not start" >&2
  exit 1
}

case "$action" in
  start) start_server ;;
  stop) stop_server ;;
  *) usage ;;
esac
