#!/usr/bin/env bash
# The program's own PDF writer against Qt's (QPdfWriter painted through QPainter, what a print
# dialog's "Print to File (PDF)" writes): the same report, laid out by the same streaming run,
# written by each in turn (three runs each, alternately; the best time counts), with the file's
# size, the peak resident memory, whether pdftotext reads the same words from both, and how many
# fonts each embeds.
#
#   bench/pdf_writers.sh DB WG [BUILD_DIR]
#
# DB and WG: a database made by `vellomar-admin demo-data` (user Boss, empty password).
# BENCH_NAME (default CallsActions), BENCH_FROM and BENCH_TO choose the report and its range
# (default: everything).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"

db="${1:?the database file}"
wg="${2:?the workgroup file}"
build="$(bench_build_dir "${3:-}")"
bench="$build/bench/pdf_writers_bench"
require_programs "$bench"
for tool in pdftotext pdffonts; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is needed (apt-get install poppler-utils)." >&2
        exit 2
    fi
done
name="${BENCH_NAME:-CallsActions}"
from="${BENCH_FROM:-1900-01-01 00:00:00}"
to="${BENCH_TO:-2100-12-31 23:59:59}"

work="$(mktemp -d "${TMPDIR:-/tmp}/vellomar-pdfw.XXXXXX")"
trap 'rm -rf -- "$work"' EXIT
export VELLOMAR_PASSWORD=""

best_own="" best_qt=""
for run in 1 2 3; do
    for writer in own qt; do
        line="$("$bench" --database "$db" --workgroup "$wg" --user Boss --name "$name" \
                --from "$from" --to "$to" --writer "$writer" --pdf "$work/$writer.pdf")"
        echo "run $run $line"
        seconds="$(sed -n 's/.* in \([0-9.]*\) s,.*/\1/p' <<<"$line")"
        if [[ "$writer" == own ]]; then
            best_own="$(awk -v a="$best_own" -v b="$seconds" 'BEGIN { print (a == "" || b < a) ? b : a }')"
        else
            best_qt="$(awk -v a="$best_qt" -v b="$seconds" 'BEGIN { print (a == "" || b < a) ? b : a }')"
        fi
    done
done
awk -v o="$best_own" -v q="$best_qt" 'BEGIN {
    printf "best: own %.2f s, Qt %.2f s (Qt takes %.1f times as long)\n", o, q, q / o }'
echo "files: own $(stat -c %s "$work/own.pdf") bytes, Qt $(stat -c %s "$work/qt.pdf") bytes"
# The run's date and time aside, both files should hold the same words (pdftotext lays out
# columns by the glyphs' places, which the two writers round differently).
words() { pdftotext "$1" - | grep -v "Produced By Vellomar" | tr -s '[:space:]' '\n' | sort; }
if cmp -s <(words "$work/own.pdf") <(words "$work/qt.pdf"); then
    echo "text: the same words in both (pdftotext)"
else
    echo "text: the words differ ($(diff <(words "$work/own.pdf") <(words "$work/qt.pdf") | grep -c '^[<>]') lines)"
fi
echo "fonts embedded: own $(pdffonts "$work/own.pdf" | tail -n +3 | wc -l), Qt $(pdffonts "$work/qt.pdf" | tail -n +3 | wc -l)"
