#!/usr/bin/env bash
# Times each search of the two find windows over a large database ("&Sub Select" of the
# organisations, people, call notes and action notes searches, and the name and phone searches
# of the person-or-phone window) against the sqlite3 shell running the same translated
# statement, with the program's collation and like() loaded into the shell.
#
#   bench/find_modes.sh DB WG [BUILD_DIR]   (user "Boss", password in VELLOMAR_PASSWORD, empty by default)
#
# Texts: FIND_ORG, FIND_PEOPLE, FIND_NOTES, FIND_NAME, FIND_PHONE (three letters or digits by
# default). The program's time runs up to the window's grid painted with the first rows; the
# shell's is its own timer's for the statement, up to the last row written (to /dev/null), so
# the shell's start and the loading of the extension are not counted. Best of three runs of the
# program and of ten of the shell; goal: a ratio of at most 1.3. The database is only read.
set -euo pipefail
db=$1; wg=$2; build=${3:-build/default}
export VELLOMAR_PASSWORD="${VELLOMAR_PASSWORD:-}"
bench="$build/bench/find_bench"
ext="$build/src/app/libvellomar_collation"
for f in "$bench" "$ext.so"; do
  [[ -e "$f" ]] || { echo "missing $f: build find_bench and vellomar_collation first." >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)." >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf -- "$dir"' EXIT

out=$("$bench" --database "$db" --workgroup "$wg" --user Boss --statements "$dir" --runs 10 \
  --org "${FIND_ORG:-ton}" --people "${FIND_PEOPLE:-son}" --notes "${FIND_NOTES:-the}" \
  --name "${FIND_NAME:-son}" --phone "${FIND_PHONE:-496}" 2>/dev/null)

# The shell's best of ten runs of the statement in one session, by its own ".timer" (without
# the shell's start): wall and processor time (user + system), in microseconds. The wall time
# comes in whole milliseconds, so below a few milliseconds only the processor time compares.
shell_us() {
  { echo ".output /dev/null"; grep '^\.' "$1" || true; echo ".timer on"
    for _ in 1 2 3 4 5 6 7 8 9 10; do grep -v '^\.' "$1"; done; } |
    sqlite3 -cmd ".load $ext" "$db" |
    sed -n 's/^Run Time: real \([0-9.]*\) user \([0-9.]*\) sys \([0-9.]*\)/\1 \2 \3/p' |
    awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 }
         END { printf "%d %d\n", w * 1000000, c * 1000000 }'
}

ms() { echo "scale=2; $1 / 1000" | bc | sed 's/^\./0./'; }
ratio() { echo "scale=2; $1 * 1000 / $2" | bc | sed 's/^\./0./'; }
printf '%-14s %6s | %9s %9s | %9s %9s %6s %6s | %9s %6s\n' search rows "shell" "(cpu)" \
  program "(cpu)" ratio "(cpu)" "open cpu" ratio
for name in organisations people call_notes action_notes find_by_name find_by_phone; do
  line=$(echo "$out" | grep "^$name:")
  prog=$(echo "$line" | sed -n 's/^[a-z_]*: \([0-9.]*\) ms.*/\1/p')
  prog_cpu=$(echo "$line" | sed -n 's/^[a-z_]*: [0-9.]* ms (processor \([0-9.]*\) ms).*/\1/p')
  rows=$(echo "$line" | sed -n 's/.*, \([0-9]*\) rows;.*/\1/p')
  open_cpu=$(echo "$line" | sed -n 's/.*; open [0-9.]* ms (processor \([0-9.]*\) ms)/\1/p')
  read -r sw sc < <(shell_us "$dir/$name.sql")
  [[ "$sc" -gt 0 ]] || sc=1
  wall_ratio=n/a
  if [[ "$sw" -ge 3000 ]]; then wall_ratio=$(ratio "$prog" "$sw"); fi
  printf '%-14s %6s | %6s ms %6s ms | %6s ms %6s ms %6s %6s | %6s ms %6s\n' "$name" "$rows" \
    "$(ms "$sw")" "$(ms "$sc")" "$prog" "$prog_cpu" "$wall_ratio" "$(ratio "$prog_cpu" "$sc")" \
    "$open_cpu" "$(ratio "$open_cpu" "$sc")"
done
echo "Goal: ratio at most 1.3. shell: the statement run to its last row (sqlite3 .timer, best of"
echo "ten); program: \"&Sub Select\" up to the grid painted (best of ten); open: the result query's"
echo "opening alone. cpu: user + system time of the shell, the thread's time of the program."
echo "n/a: the shell's wall clock counts whole milliseconds, too coarse below 3 ms."
