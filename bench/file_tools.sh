#!/usr/bin/env bash
# The file administrator's commands against the sqlite3 shell doing the same on the same file:
#   backup:  vellomar-admin backup --to     against  sqlite3 ".backup"        (goal: at most 1.5x)
#   check:   vellomar-admin check           against  PRAGMA integrity_check; PRAGMA foreign_key_check
#                                                                               (goal: at most 1.5x)
# Each pair runs three times, alternately; the best time of each counts, and their ratio is
# printed. The file is only read.
#
#   bench/file_tools.sh DATABASE.vdb WORKGROUP.vwg [BUILD_DIR]
#
# The user is BENCH_USER ("Boss" unless set) with the password in VELLOMAR_PASSWORD (empty unless
# set), as a database made by demo_and_search.sh has them.
set -euo pipefail
source "$(dirname "$0")/common.sh"
db=${1:?database file}
wg=${2:?workgroup file}
build=$(bench_build_dir "${3:-}")
admin="$build/src/app/vellomar-admin"
ext="$build/src/app/libvellomar_collation"
require_programs "$admin" "$ext.so"
export VELLOMAR_PASSWORD="${VELLOMAR_PASSWORD-}"
user="${BENCH_USER:-Boss}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); echo "$e - $s" | bc; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

program_backup() { rm -f "$work/p.vdb"; "$admin" backup --database "$db" --workgroup "$wg" --user "$user" --to "$work/p.vdb"; }
shell_backup() { rm -f "$work/s.vdb"; sqlite3 -cmd ".load $ext" "$db" ".backup $work/s.vdb"; }
program_check() { "$admin" check --database "$db" --workgroup "$wg" --user "$user" || true; }
shell_check() { sqlite3 -cmd ".load $ext" "$db" "PRAGMA integrity_check; PRAGMA foreign_key_check;"; }

for what in backup check; do
    ours=(); theirs=()
    for _ in 1 2 3; do
        ours+=("$(seconds "program_$what")")
        theirs+=("$(seconds "shell_$what")")
    done
    o=$(best "${ours[@]}"); t=$(best "${theirs[@]}")
    printf '%-7s program %6.2f s   sqlite3 %6.2f s   ratio %.2f\n' "$what" "$o" "$t" "$(echo "$o / $t" | bc -l)"
done
