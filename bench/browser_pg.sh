#!/usr/bin/env bash
# Times the calls and actions browser's open over a PostgreSQL database (every call shown, up to
# its first painted screen), offscreen, against psql sending the very statements that open sends.
#
#   bench/browser_pg.sh CONNINFO [BUILD_DIR]
#
# CONNINFO is a libpq connection string naming the database (filled by vellomar-admin demo-data).
# The bench logs in as BENCH_USER (default Boss; the installation's role prefix in ROLE_PREFIX)
# with the password in VELLOMAR_PASSWORD (empty by default); psql connects with CONNINFO as that
# same role and password.
#
# The statements are taken from a first, untimed run of the bench that traces its connection
# (libpq's protocol trace: every statement as sent, PREPARE, EXECUTE and DEALLOCATE included).
# psql replays them in one session. Its time is the sum of psql's own \timing of each statement
# (the server's work and the transfer of the rows, not psql's start, login or printing); the wall
# time of the psql run, less that of a psql run with nothing to do, is shown beside it. Best of
# three runs each; the ratio is the open's wall time over psql's \timing sum.
set -euo pipefail
conninfo=$1; build=${2:-build/default}
user=${BENCH_USER:-Boss}; prefix=${ROLE_PREFIX:-}
export VELLOMAR_PASSWORD="${VELLOMAR_PASSWORD:-}"
bench="$build/bench/browser_bench"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
login=(--server "$conninfo" --user "$user")
[ -n "$prefix" ] && login+=(--role-prefix "$prefix")

# The open's statements. A trace line is "F <length> Query "<text>"": the text is the length less
# the four bytes of the length field and its ending nul, and may run over several lines.
"$bench" "${login[@]}" --open-only --trace "$work/trace" >/dev/null 2>"$work/bench.err" ||
  { cat "$work/bench.err" >&2; exit 1; }
perl -0777 -ne 'while (/^F\t(\d+)\tQuery\t "/mg) { print substr($_, pos($_), $1 - 5), ";\n"; }' \
  "$work/trace" >"$work/open.sql"
statements=$(grep -c '' "$work/open.sql" || true)
[ "$statements" -gt 0 ] || { echo "browser_pg: no statements traced" >&2; exit 1; }

# The role as the program names it on the server: the prefix, then the name in lower case; an
# empty password goes to the server as the program's stand-in for none (PostgresRoles).
server_password=${VELLOMAR_PASSWORD:-"vellomar: this user has no password"}
psql_as_user() {
  PGPASSWORD="$server_password" psql "$conninfo user=$prefix${user,,}" -X -q -v ON_ERROR_STOP=1 "$@"
}
wall_ms() {
  local s e
  s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N)
  echo $(( (e - s) / 1000000 ))
}
best() { sort -n | head -1; }
field() { echo "$out" | sed -n "s/$1/\\1/p"; }
timing=(); wall=(); idle=(); open=(); open_cpu=(); parts=(); mem=(); calls=""
for i in 1 2 3; do
  timing+=("$(psql_as_user -c '\timing on' -f "$work/open.sql" |
             awk '/^Time: / { t += $2 } END { printf "%.1f", t }')")
  wall+=("$(wall_ms psql_as_user -f "$work/open.sql")")
  idle+=("$(wall_ms psql_as_user -f /dev/null)")
  out=$("$bench" "${login[@]}" --open-only 2>/dev/null)
  open+=("$(field '^open.*: \([0-9.]*\) ms (processor.*')")
  open_cpu+=("$(field '^open.*(processor time \([0-9.]*\) ms)')")
  parts+=("$(echo "$out" | sed -n 's/^  window built/window built/p')")
  calls=$(field '^open with every call (\([0-9]*\) calls.*')
  mem+=("$(field '^resident memory: \([0-9]*\) MB')")
done
ps=$(printf '%s\n' "${timing[@]}" | best)
pw=$(printf '%s\n' "${wall[@]}" | best); pi=$(printf '%s\n' "${idle[@]}" | best)
op=$(printf '%s\n' "${open[@]}" | best); opc=$(printf '%s\n' "${open_cpu[@]}" | best)
for k in "${!open[@]}"; do [ "${open[$k]}" = "$op" ] && op_parts=${parts[$k]}; done
ratio() { echo "scale=2; $1 / $2" | bc; }
echo "psql, the open's $statements statements: ${ps} ms by \\timing;" \
     "wall $((pw - pi)) ms (${pw} ms less ${pi} ms for starting and logging in)"
echo "open with every call ($calls calls), first screen painted: ${op} ms (processor ${opc} ms);" \
     "ratio $(ratio "$op" "$ps") (goal at most 2)"
echo "  ${op_parts}"
echo "resident memory after opening: $(printf '%s\n' "${mem[@]}" | sort -n | tail -1) MB"
