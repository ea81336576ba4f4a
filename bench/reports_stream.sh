#!/usr/bin/env bash
# Reports of any size in the same memory: the "CallsActions" report over a whole database file,
# to CSV and to PDF, against reading the same rows to CSV with `vellomar-admin query`; and its
# preview: the time until the first page shows and the memory it gives back when closed.
#
#   bench/reports_stream.sh DB WG [BUILD_DIR]
#
# DB and WG: a database made by `vellomar-admin demo-data` (user Boss, empty password), e.g. the
# 1,000,000-call file of `BENCH_KEEP=1 bench/demo_and_search.sh build/default /tmp/bench`.
# BENCH_FROM and BENCH_TO bound the report's input dates (default: everything). BENCH_PREVIEW_DB
# and BENCH_PREVIEW_WG name a smaller file whose whole preview is laid out for the memory it
# gives back (default: DB and WG).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
source "$here/common.sh"

db="${1:?the database file}"
wg="${2:?the workgroup file}"
build="$(bench_build_dir "${3:-}")"
admin="$build/src/app/vellomar-admin"
preview="$build/bench/preview_bench"
require_programs "$admin" "$preview"
if [[ ! -x /usr/bin/time ]]; then
    echo "/usr/bin/time is needed for the peak memory (apt-get install time)." >&2
    exit 2
fi
from="${BENCH_FROM:-1900-01-01 00:00:00}"
to="${BENCH_TO:-2100-12-31 23:59:59}"
preview_db="${BENCH_PREVIEW_DB:-$db}"
preview_wg="${BENCH_PREVIEW_WG:-$wg}"

work="$(mktemp -d "${TMPDIR:-/tmp}/vellomar-stream.XXXXXX")"
trap 'rm -rf -- "$work"' EXIT
export VELLOMAR_PASSWORD=""
connection=(--database "$db" --workgroup "$wg" --user Boss)

# "YYYY-MM-DD HH:MM:SS" as the program's range clause writes it: " #MM-DD-YYYY HH:MM:SS# ".
literal() { echo " #${1:5:2}-${1:8:2}-${1:0:4} ${1:11:8}# "; }
design="$(sed -n '/kDesignSql = R"(/,/)";/p' "$root/src/reports/definitions/TQRCallsActions.cpp" |
          sed '1s/.*R"(//; $s/)";$//')"
if [[ "$design" != SELECT* ]]; then
    echo "the query of TQRCallsActions was not found in its source." >&2
    exit 2
fi
sql="$design
 WHERE tblCall.InputDate >= $(literal "$from") AND tblCall.InputDate <= $(literal "$to") ORDER BY tblOrganization.OrganizationName, tblCall.CallID, tblAction.InputDate, tblAction.ActionID"

# Runs a command under /usr/bin/time; prints "SECONDS PEAK_MB".
timed() {
    local out="$1"
    shift
    if ! /usr/bin/time -o "$work/time.txt" -f "%e %M" "$@" >"$out" 2>"$work/stderr.txt"; then
        echo "failed: $*" >&2
        cat "$work/stderr.txt" >&2
        exit 1
    fi
    awk '{ printf "%s %.0f\n", $1, $2 / 1024 }' "$work/time.txt"
}

read -r q_s q_mb < <(timed "$work/query.csv" "$admin" query "${connection[@]}" --timeout 0 "$sql")
echo "rows to CSV (vellomar-admin query): ${q_s} s, peak memory ${q_mb} MB"
read -r c_s c_mb < <(timed "$work/csv.txt" "$admin" report "${connection[@]}" --name CallsActions \
    --from "$from" --to "$to" --csv "$work/report.csv")
echo "report to CSV: ${c_s} s, peak memory ${c_mb} MB ($(cat "$work/csv.txt"))"
read -r p_s p_mb < <(timed "$work/pdf.txt" "$admin" report "${connection[@]}" --name CallsActions \
    --from "$from" --to "$to" --pdf "$work/report.pdf")
echo "report to PDF: ${p_s} s, peak memory ${p_mb} MB ($(cat "$work/pdf.txt"))"
awk -v c="$c_s" -v p="$p_s" -v q="$q_s" 'BEGIN {
    printf "ratio CSV / query: %.2f (goal: at most 1.5); PDF / query: %.2f (goal: at most 5)\n", c / q, p / q }'
echo "goal for both reports' peak memory: under 150 MB"

"$preview" --database "$db" --workgroup "$wg" --user Boss --name CallsActions --from "$from" \
    --to "$to" | sed -n 's/^first page shown/preview: first page shown/p'
echo "(goal: under 1000 ms)"
"$preview" --database "$preview_db" --workgroup "$preview_wg" --user Boss --name CallsActions \
    --from "$from" --to "$to" --complete | sed 's/^/whole preview: /'
echo "(goal: resident memory after the preview closed within 30 MB of before it opened)"
