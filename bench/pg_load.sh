#!/usr/bin/env bash
# Twenty workstations logging calls at once on a PostgreSQL server over loopback TCP: each logs
# 500 calls with two actions each through the program's own datasets, then the stored rows are
# checked (nothing lost, nothing twice, every row found again by its own workstation).
#
#   bench/pg_load.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/default (relative to the current folder, else to the source tree).
# Without PG_LOAD_SERVER a throw-away PostgreSQL 15 cluster is started for the run, listening on
# 127.0.0.1 on a free port, and removed afterwards. PG_LOAD_SERVER names a server instead: a
# libpq connection string with a role that may create databases and roles, and a database that
# does not exist yet (it is created, and left there); PG_LOAD_ROLE_PREFIX then keeps the bench's
# roles apart from others on that server. Sizes: BENCH_CLIENTS (20), BENCH_CALLS (500 per client),
# BENCH_ACTIONS (2 per call).
#
# Exit code: that of pg_load_bench, 0 only when nothing was lost, duplicated or mismatched.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
source "$here/common.sh"

build="$(bench_build_dir "${1:-}")"
admin="$build/src/app/vellomar-admin"
bench="$build/bench/pg_load_bench"
require_programs "$admin" "$bench"

clients="${BENCH_CLIENTS:-20}"
calls="${BENCH_CALLS:-500}"
actions="${BENCH_ACTIONS:-2}"
prefix="${PG_LOAD_ROLE_PREFIX:-}"
admin_name=loadadmin
user_name=loader
admin_password="$(head -c 12 /dev/urandom | base64 | tr -d '/+=')"
user_password="$(head -c 12 /dev/urandom | base64 | tr -d '/+=')"

cluster=""
runtime=""
cleanup() {
    [[ -z "$cluster" ]] || "$root/scripts/pg-test-cluster.sh" stop "$cluster"
    [[ -z "$runtime" ]] || rm -rf -- "$runtime"
}
trap cleanup EXIT
# The clients are Qt programs, offscreen; they want a runtime folder of their own.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    runtime="$(mktemp -d "${TMPDIR:-/tmp}/vellomar-runtime.XXXXXX")"
    export XDG_RUNTIME_DIR="$runtime"
fi

if [[ -n "${PG_LOAD_SERVER:-}" ]]; then
    create_conn="$PG_LOAD_SERVER"
    client_conn="$PG_LOAD_SERVER"
else
    cluster="$(mktemp -d "${TMPDIR:-/tmp}/vellomar-pg.XXXXXX")"
    socket_conn="$("$root/scripts/pg-test-cluster.sh" start "$cluster" --tcp)"
    port="$(sed -n 's/.*port=\([0-9]*\).*/\1/p' <<<"$socket_conn")"
    # The superuser sets the database up through the socket; the workstations come over TCP.
    create_conn="${socket_conn/dbname=postgres/dbname=vellomar_load}"
    client_conn="host=127.0.0.1 port=$port dbname=vellomar_load"
fi

role_option=()
[[ -n "$prefix" ]] && role_option=(--role-prefix "$prefix")

echo "creating the database ($client_conn)"
VELLOMAR_PASSWORD="$admin_password" "$admin" create --server "$create_conn" "${role_option[@]}" \
    --admin "$admin_name" >/dev/null
as_admin=(--server "$client_conn" "${role_option[@]}" --user "$admin_name")
export VELLOMAR_PASSWORD="$admin_password"
"$admin" user add "$user_name" "${as_admin[@]}"
VELLOMAR_NEW_PASSWORD="$user_password" "$admin" user passwd "$user_name" "${as_admin[@]}"
"$admin" group join "$user_name" CallUsers "${as_admin[@]}"

echo "$clients clients, $calls calls each, $actions actions per call, as '$user_name' (CallUsers)"
export VELLOMAR_PASSWORD="$user_password"
"$bench" run --server "$client_conn" "${role_option[@]}" --user "$user_name" \
    --clients "$clients" --calls "$calls" --actions "$actions"
