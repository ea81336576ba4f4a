#!/usr/bin/env bash
# The search of all calls on a large database: the first 50 calls for a rare word, a very common
# word, two words, a phrase and a prefix, as the program finds them (search_bench), against the
# engine's own shell running the same statement; the index's size; and what the index costs
# when calls are written: demo-data and saving one call, with the index and without it.
#
#   bench/search.sh DB WG [BUILD_DIR]
#
# DB and WG: a database file made by `vellomar-admin demo-data` (user Boss, empty password) and
# upgraded to the layout with the index, e.g. the 1,000,000-call file of
# `BENCH_KEEP=1 bench/demo_and_search.sh build/default /tmp/bench`.
# BENCH_SERVER: a libpq connection string naming a server database made by `vellomar-admin
# create --server` and filled by demo-data (its administrator Boss, password in
# BENCH_SERVER_PASSWORD, its installation's role prefix in BENCH_SERVER_PREFIX, such as
# "helpdesk_"): the same searches there, against psql (connecting as BENCH_SERVER says).
# BENCH_DEMO_CALLS (default 1000000; organisations and people scale with it) sizes the demo-data
# runs with and without the index; BENCH_DEMO_CALLS=0 leaves them out.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"

db="${1:?the database file}"
wg="${2:?the workgroup file}"
build="$(bench_build_dir "${3:-}")"
admin="$build/src/app/vellomar-admin"
bench="$build/bench/search_bench"
extension="$build/src/app/libvellomar_collation"
require_programs "$admin" "$bench"
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)." >&2; exit 2; }
demo_calls="${BENCH_DEMO_CALLS:-1000000}"

work="$(mktemp -d "${TMPDIR:-/tmp}/vellomar-search.XXXXXX")"
trap 'rm -rf -- "$work"' EXIT
export VELLOMAR_PASSWORD=""
file=(--database "$db" --workgroup "$wg" --user Boss)
shell() { sqlite3 -cmd ".load $extension" "$@"; }

# A word of the index in very few calls, as a reference is.
rare="$(shell "$db" "CREATE VIRTUAL TABLE temp.words USING fts5vocab(main, tblCallSearch, row);
    SELECT term FROM temp.words WHERE doc BETWEEN 1 AND 3 AND term GLOB '[a-z]*[0-9]' ORDER BY term LIMIT 1;")"
if [[ -z "$rare" ]]; then
    echo "no rare word found in the index of $db." >&2
    exit 2
fi
searches=("$rare" "the" "boiler pressure" "\"plant room\"" "print*")
kinds=("rare word" "very common word" "two words" "phrase" "prefix")

# The mean time of one run of a statement in the sqlite3 shell, in ms: a shell that runs it 101
# times against one that runs it once, so that starting the shell and the first run's reading
# of the file count for neither.
sqlite_mean() {
    local sql="$1" once many start
    start="$EPOCHREALTIME"
    echo "$sql" | shell "$db" >/dev/null
    once="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')"
    start="$EPOCHREALTIME"
    for _ in $(seq 101); do echo "$sql"; done | shell "$db" >/dev/null
    many="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')"
    awk -v o="$once" -v m="$many" 'BEGIN { printf "%.3f", (m - o) * 1000 / 100 }'
}

echo "on $db ($(shell "$db" "SELECT count(*) FROM tblCall") calls):"
for i in "${!searches[@]}"; do
    words="${searches[$i]}"
    read -r ms shown < <("$bench" "${file[@]}" --words "$words" --runs 100)
    sql="$("$bench" "${file[@]}" --words "$words" --sql)"
    own="$(sqlite_mean "$sql")"
    awk -v k="${kinds[$i]}" -v w="$words" -v ms="$ms" -v n="$shown" -v own="$own" 'BEGIN {
        printf "  %-16s %-18s first %2d shown in %7.3f ms; sqlite3 %7.3f ms; ratio %.2f\n", k, w, n, ms, own, ms / own }'
done
echo "  (goals: each under 100 ms, at most 1.5 times the shell's)"
index_bytes="$(shell "$db" "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'tblCallSearch%'" 2>/dev/null || echo "")"
file_bytes="$(stat -c %s "$db")"
awk -v i="$index_bytes" -v f="$file_bytes" 'BEGIN {
    if (i != "") printf "  index: %.0f MB of a %.0f MB file (%.0f%%)\n", i / 1048576, f / 1048576, 100 * i / f }'

if [[ -n "${BENCH_SERVER:-}" ]]; then
    command -v psql >/dev/null || { echo "psql is needed for BENCH_SERVER." >&2; exit 2; }
    server=(--server "$BENCH_SERVER" --role-prefix "${BENCH_SERVER_PREFIX:-}" --user Boss)
    echo "on the server ($BENCH_SERVER):"
    for i in "${!searches[@]}"; do
        words="${searches[$i]}"
        read -r ms shown < <(VELLOMAR_PASSWORD="${BENCH_SERVER_PASSWORD:-}" "$bench" "${server[@]}" --words "$words" --runs 20)
        sql="$(VELLOMAR_PASSWORD="${BENCH_SERVER_PASSWORD:-}" "$bench" "${server[@]}" --words "$words" --sql)"
        # psql's own timing of each run but the first, averaged.
        own="$({ echo '\timing on'; for _ in $(seq 21); do echo "$sql"; done; } |
                psql -X -q "$BENCH_SERVER" 2>&1 | awk '/^Time:/ { if (++n > 1) { sum += $2 } }
                                                      END { printf "%.3f", sum / (n - 1) }')"
        awk -v k="${kinds[$i]}" -v w="$words" -v ms="$ms" -v n="$shown" -v own="$own" 'BEGIN {
            printf "  %-16s %-18s first %2d shown in %7.3f ms; psql %7.3f ms; ratio %.2f\n", k, w, n, ms, own, ms / own }'
    done
    psql -X -q -t -A "$BENCH_SERVER" -c "SELECT 'index: ' || pg_size_pretty(pg_total_relation_size('tblcallsearch')) ||
        ' of a ' || pg_size_pretty(pg_database_size(current_database())) || ' database'" | sed 's/^/  /'
fi

if [[ "$demo_calls" -gt 0 ]]; then
    orgs=$((demo_calls / 10)) people=$((demo_calls * 3 / 10))
    echo "demo-data, $demo_calls calls with 3 actions each, and saving one call (median of 50):"
    for kind in without with; do
        d="$work/$kind.vdb" w="$work/$kind.vwg"
        "$admin" create --database "$d" --workgroup "$w" --admin Boss >/dev/null
        if [[ "$kind" == without ]]; then
            # The layout before the index: its view, table and triggers gone.
            { echo "DROP TABLE tblCallSearch; DROP VIEW vwCallSearch;"
              shell "$d" "SELECT 'DROP TRIGGER \"' || name || '\";' FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%Search%'"
              echo "PRAGMA user_version = 4;"; } | shell "$d"
        fi
        start="$EPOCHREALTIME"
        "$admin" demo-data --database "$d" --workgroup "$w" --user Boss --orgs "$orgs" --people "$people" \
            --calls "$demo_calls" --actions-per-call 3 --seed 1 >/dev/null 2>&1
        seconds="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')"
        save="$("$bench" --database "$d" --workgroup "$w" --user Boss --saves 50)"
        echo "  $kind the index: demo-data $seconds s, saving a call with an action $save ms, file $(($(stat -c %s "$d") / 1048576)) MB"
        rm -f -- "$d" "$d-wal" "$d-shm" "$w"
    done
fi
