#!/usr/bin/env bash
# Builds Vellomar and runs every test, headless. Installs missing Debian packages first.
# The PostgreSQL cases run against a throw-away server started here and stopped whatever happens.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-packages.sh
cmake --preset default
cmake --build --preset default
export QT_QPA_PLATFORM=offscreen
pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/vellomar-pg.XXXXXX")
cluster="$PWD/scripts/pg-test-cluster.sh"
trap '"$cluster" stop "$pg_dir" >/dev/null 2>&1 || rm -rf "$pg_dir"' EXIT
VELLOMAR_TEST_PG=$("$cluster" start "$pg_dir")
export VELLOMAR_TEST_PG
# Twice as many tests as cores: most of a test's time is spent waiting (timers, locks, the server),
# so the cores stay busy (on 2 cores: 118 s at -j4, 194 s at -j2, 140 s at -j6).
ctest --preset default -j "$(( $(nproc) * 2 ))"
