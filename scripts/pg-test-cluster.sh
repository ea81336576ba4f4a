#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests.
#
#   scripts/pg-test-cluster.sh start [DIR]   creates a cluster in DIR (default: a new temporary
#                                           folder), starts it and prints its libpq connection
#                                           string on standard output
#   scripts/pg-test-cluster.sh stop DIR      stops it and removes DIR
#
# The server listens on a Unix socket inside DIR only (no TCP), runs as a user other than root
# ("postgres" when started by root) and lets only its own superuser in without a password, over
# that socket; every other role logs in with its password (SCRAM), as on a real server.
#
#   scripts/pg-test-cluster.sh start [DIR] --tcp
#                                           the same, and the server also listens on 127.0.0.1 on
#                                           a free port, the port of the printed string; roles
#                                           other than the superuser log in there with their
#                                           password (the superuser still comes through the socket)
set -euo pipefail

bin=${PG_BIN:-/usr/lib/postgresql/15/bin}
superuser=postgres

die() { echo "pg-test-cluster: $*" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

owner_of() {
  if [ "$(id -u)" -eq 0 ]; then
    id -u postgres >/dev/null 2>&1 || die "the system user 'postgres' is missing (install postgresql-15)"
    echo postgres
  else
    id -un
  fi
}

# A TCP port on the loopback interface that nothing listens on (a guess: the server's own start
# tells whether it was still free).
free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  die "found no free TCP port on 127.0.0.1"
}

start() {
  [ -x "$bin/initdb" ] || die "no PostgreSQL server programs in $bin (install postgresql-15)"
  owner=$(owner_of)
  local dir="" tcp=0 arg
  for arg in "$@"; do
    case "$arg" in
      --tcp) tcp=1 ;;
      *) [ -z "$dir" ] || die "start takes one folder"; dir=$arg ;;
    esac
  done
  if [ -z "$dir" ]; then
    dir=$(mktemp -d "${TMPDIR:-/tmp}/vellomar-pg.XXXXXX")
  else
    mkdir -p "$dir"
  fi
  dir=$(cd "$dir" && pwd)
  [ -e "$dir/data" ] && die "$dir already holds a cluster"
  # The socket folder is reachable by its owner (and root) only.
  chmod 700 "$dir"
  [ "$(id -u)" -eq 0 ] && chown "$owner" "$dir"

  as_owner "$bin/initdb" -D "$dir/data" -U "$superuser" --encoding=UTF8 --locale=C.UTF-8 \
    --auth-local=scram-sha-256 --auth-host=reject >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; die "initdb failed"; }
  # The superuser that sets the tests up needs no password; it can only come through the socket.
  { echo "local all $superuser trust"; echo "local all all scram-sha-256"; } >"$dir/data/pg_hba.conf"
  local listen="" port=5432
  if [ "$tcp" -eq 1 ]; then
    echo "host all all 127.0.0.1/32 scram-sha-256" >>"$dir/data/pg_hba.conf"
    listen=127.0.0.1
    port=$(free_port)
  fi
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = '$listen'
unix_socket_directories = '$dir'
port = $port
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 32MB
log_min_messages = warning
EOF
  local tries=1
  [ "$tcp" -eq 1 ] && tries=5
  until as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { cat "$dir/server.log" >&2; die "the server did not start"; }
    # Another program took the port meanwhile: the last "port" line wins.
    port=$(free_port)
    echo "port = $port" >>"$dir/data/postgresql.conf"
  done
  echo "host=$dir port=$port user=$superuser dbname=postgres"
}

stop() {
  local dir=${1:-}
  [ -n "$dir" ] || die "stop needs the cluster's folder"
  [ -d "$dir/data" ] || die "$dir holds no cluster"
  owner=$(stat -c %U "$dir/data")
  if ! as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 &&
     [ -f "$dir/data/postmaster.pid" ]; then
    # pg_ctl could not stop it: end the server by the process id it wrote, never by name.
    kill -9 "$(head -n 1 "$dir/data/postmaster.pid")" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) shift; start "$@" ;;
  stop) shift; stop "$@" ;;
  *) echo "usage: $0 start [DIR] [--tcp] | stop DIR" >&2; exit 2 ;;
esac
