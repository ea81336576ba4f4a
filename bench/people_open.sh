#!/usr/bin/env bash
# Times opening the People window over a large database, offscreen, with people_open_bench:
# from the window's construction to the window shown and painted on its first person
# (goal: under 1 s). Three runs; the best counts. The database is opened read-only.
#
#   bench/people_open.sh [DB] [WG] [BUILD_DIR]
#
# DB and WG default to the 300,000-person demo database /work/benchdb/big.vdb and its workgroup
# /work/benchdb/big.vwg; the user is "Boss" with the password in VELLOMAR_PASSWORD (empty by
# default). BUILD_DIR defaults to build/default.
set -euo pipefail
db=${1:-/work/benchdb/big.vdb}; wg=${2:-/work/benchdb/big.vwg}; build=${3:-build/default}
export VELLOMAR_PASSWORD="${VELLOMAR_PASSWORD:-}"
bench="$build/bench/people_open_bench"
if [[ ! -x "$bench" ]]; then
  echo "people_open_bench not found at $bench; build the target people_open_bench first." >&2
  exit 2
fi
best() { sort -n | head -1; }
field() { echo "$out" | sed -n "s/$1/\\1/p"; }
open=(); cpu=(); parts=(); mem=()
for i in 1 2 3; do
  out=$("$bench" --database "$db" --workgroup "$wg" --user Boss 2>/dev/null)
  open+=("$(field '^people window.*: \([0-9.]*\) ms (processor.*')")
  cpu+=("$(field '^people window.*(processor time \([0-9.]*\) ms)')")
  parts+=("$(echo "$out" | sed -n 's/^  window built/window built/p')")
  mem+=("$(field '^resident memory: \([0-9]*\) MB')")
  sizes=$(field '^people window open on its first person (\([^)]*\)).*')
done
op=$(printf '%s\n' "${open[@]}" | best)
for k in "${!open[@]}"; do [ "${open[$k]}" = "$op" ] && op_parts=${parts[$k]}; done
echo "people window open on its first person (${sizes}): ${op} ms" \
     "(processor $(printf '%s\n' "${cpu[@]}" | best) ms) (goal under 1000 ms)"
echo "  ${op_parts}"
echo "resident memory after opening: $(printf '%s\n' "${mem[@]}" | sort -n | tail -1) MB"
