#!/usr/bin/env bash
# Archiving about half of a large file's calls with vellomar-admin against the sqlite3 shell
# doing the same on another copy of the file (goal: at most 3x):
#   program:  vellomar-admin archive --resolved-before DAY --into NEW.vdb
#   sqlite3:  ATTACH an empty archive; in one transaction INSERT INTO archive.T SELECT ... FROM
#             main.T for the moved calls, their actions and the rows they need, then
#             PRAGMA integrity_check and foreign_key_check of the archive; then, in another, DELETE
#             the moved actions and calls from the live file
# DAY is the median day on which the closed calls were resolved. Each run works on a fresh copy
# of the file (the copying is not timed); the runs alternate, and the best time of each side
# counts. The file itself is only read.
#
#   bench/archive.sh [DATABASE.vdb WORKGROUP.vwg] [BUILD_DIR]
#
# Without files it takes the 1,000,000-call file that
#   BENCH_KEEP=1 bench/demo_and_search.sh build/default /tmp/bench
# leaves in /tmp/bench. The user is "Boss" (BENCH_USER) with the password in VELLOMAR_PASSWORD
# (empty unless set); BENCH_RUNS runs of each side (3). The copies need room for four times the
# file in TMPDIR.
set -euo pipefail
source "$(dirname "$0")/common.sh"
db=${1:-/tmp/bench/bench.vdb}
wg=${2:-/tmp/bench/bench.vwg}
build=$(bench_build_dir "${3:-}")
admin="$build/src/app/vellomar-admin"
ext="$build/src/app/libvellomar_collation"
require_programs "$admin" "$ext.so"
[[ -f "$db" && -f "$wg" ]] || { echo "$db or $wg not found (see the top of $0)." >&2; exit 2; }
user=${BENCH_USER:-Boss}
runs=${BENCH_RUNS:-3}
export VELLOMAR_PASSWORD="${VELLOMAR_PASSWORD-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/vellomar-archive.XXXXXX")
trap 'rm -rf "$work"' EXIT

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); echo "$e - $s" | bc; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
shell() { sqlite3 -bail -cmd ".load $ext" "$@"; }

closed="StatusID IN (SELECT v.ValueID FROM main.tblValuesList AS v INNER JOIN main.tblValueCategory AS c
    ON v.ValueCategoryID = c.ValueCategoryID WHERE c.ValueCategory = 'Status' AND v.Description = 'Closed')"
day=$(shell "$db" "SELECT substr(ResolvedDate, 1, 10) FROM tblCall WHERE $closed AND ResolvedDate IS NOT NULL
    ORDER BY ResolvedDate LIMIT 1 OFFSET (SELECT count(*) / 2 FROM tblCall WHERE $closed AND ResolvedDate IS NOT NULL)")
echo "Archiving the calls resolved before $day from $db"

moving="CallID IN (SELECT CallID FROM moving_call)"
people="PersonID IN (SELECT OwnerID FROM main.tblCall WHERE $moving UNION SELECT ContactID FROM main.tblCall
    WHERE $moving UNION SELECT OwnerID FROM main.tblAction WHERE $moving UNION SELECT ContactID FROM main.tblAction
    WHERE $moving)"
orgs="OrgID IN (SELECT OrgID FROM main.tblCall WHERE $moving UNION SELECT OrgID FROM main.tblAction WHERE $moving
    UNION SELECT OrgID FROM main.tblPerson WHERE $people)"
# Rows of a table the archive lacks, by key.
missing() { echo "INSERT INTO archive.$1 SELECT * FROM main.$1 AS s WHERE $3 AND NOT EXISTS
    (SELECT 1 FROM archive.$1 AS d WHERE d.$2 = s.$2);"; }
script="ATTACH '$work/s-archive.vdb' AS archive;
BEGIN;
CREATE TEMP TABLE moving_call (CallID integer PRIMARY KEY);
INSERT INTO moving_call SELECT CallID FROM main.tblCall WHERE ResolvedDate < '$day 00:00:00.000' AND $closed;
$(missing tblValueCategory ValueCategoryID '1 = 1')
$(missing tblValuesList ValueID '1 = 1')
$(missing tblOrganization OrgID "$orgs")
$(missing tblPerson PersonID "$people")
INSERT INTO archive.tblCall SELECT * FROM main.tblCall WHERE $moving;
INSERT INTO archive.tblAction SELECT * FROM main.tblAction WHERE $moving;
$(missing tblUrgency UrgencyID '1 = 1')
INSERT INTO archive.tblSysParms SELECT * FROM main.tblSysParms WHERE NOT EXISTS (SELECT 1 FROM archive.tblSysParms);
$(missing tblReport ReportID '1 = 1')
PRAGMA archive.integrity_check;
PRAGMA archive.foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
BEGIN IMMEDIATE;
DELETE FROM main.tblAction WHERE $moving;
DELETE FROM main.tblCall WHERE $moving;
COMMIT;"

# A fresh copy of the file for one run, and the empty archive the shell fills (made by the
# program, moving nothing).
fresh() {
    rm -f "$work/$1".vdb* "$work/$1"-archive.vdb*
    shell "$db" ".backup '$work/$1.vdb'"
    if [[ $1 == s ]]; then
        "$admin" archive --database "$work/s.vdb" --workgroup "$wg" --user "$user" \
            --resolved-before 1000-01-01 --into "$work/s-archive.vdb" >/dev/null
    fi
}
program_run() { "$admin" archive --database "$work/p.vdb" --workgroup "$wg" --user "$user" \
    --resolved-before "$day" --into "$work/p-archive.vdb"; }
shell_run() { shell "$work/s.vdb" "$script"; }

ours=(); theirs=()
for _ in $(seq "$runs"); do
    fresh p; ours+=("$(seconds program_run)")
    fresh s; theirs+=("$(seconds shell_run)")
done
moved=$(shell "$work/p-archive.vdb" "SELECT (SELECT count(*) FROM tblCall) || ' calls, ' ||
    (SELECT count(*) FROM tblAction) || ' actions'")
o=$(best "${ours[@]}"); t=$(best "${theirs[@]}")
printf 'archive  program %6.2f s   sqlite3 %6.2f s   ratio %.2f   (%s moved)\n' "$o" "$t" \
    "$(echo "$o / $t" | bc -l)" "$moved"
