#!/bin/bash
# Batch runs through the real windows (offscreen) against their run functions alone and against plain
# tools over the same files, timed with hyperfine in interleaved rounds (medians):
#   DNA2AA over GENE_FILES gene files of 50 records: the window, the run function, `cat` of the files;
#   GetORF (longest ORF), Sort (by name) and Merge (concatenation by the IDs of the first file) over the
#   same files: the window and the run function;
#   Align with MUSCLE over ALIGN_FILES small files: the window, the run function, a shell loop of muscle3;
#   Cmp2Seq aligning each pair first (DNA, MUSCLE) over ALIGN_FILES two-record files: the window and a
#   shell loop of muscle3 over the same files.
#
#   bench/compare_windows.sh [BUILD_DIR] [GENE_FILES] [ALIGN_FILES]   defaults: build, 5000, 500
#   ROUNDS=5 bench/compare_windows.sh ...                              rounds (default 3)
set -euo pipefail

build=${1:-build}
genes=${2:-5000}
aligned=${3:-500}
rounds=${ROUNDS:-3}
bench="$build/bench/window_bench"
[ -x "$bench" ] || cmake --build "$build" --target window_bench
command -v muscle3 >/dev/null || { echo "muscle3 is not installed (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-windows-XXXXXX")
trap 'rm -rf "$work"' EXIT
BENCH_WORK=$work
source "$(dirname "$0")/rounds.sh"

"$bench" genes "$work/genes" "$genes" 50
"$bench" small "$work/small" "$aligned"
"$bench" pairs "$work/pairs" "$aligned"
mkdir "$work/loop" "$work/pairloop"
cat "$work"/genes/*.fas "$work"/small/*.fas >/dev/null

bench_add "cat" "" "cat $work/genes/*.fas >/dev/null"
# Every run starts from the inputs alone: a drop would tick another window's outputs as inputs.
clean="rm -f $work/genes/*.*.fasta $work/genes_*.fasta $work/merged.fasta"
bench_add "DNA2AA run function" "$clean" "$bench dna2aa-run $work/genes"
bench_add "DNA2AA window" "$clean" "$bench dna2aa-window $work/genes 2>/dev/null"
bench_add "GetORF run function" "$clean" "$bench getorf-run $work/genes"
bench_add "GetORF window" "$clean" "$bench getorf-window $work/genes 2>/dev/null"
bench_add "Sort run function" "$clean" "$bench sort-run $work/genes"
bench_add "Sort window" "$clean" "$bench sort-window $work/genes 2>/dev/null"
bench_add "Merge run function" "$clean" "$bench merge-run $work/genes $work/merged.fasta"
bench_add "Merge window" "$clean" "$bench merge-window $work/genes 2>/dev/null"
bench_add "muscle3 shell loop" "rm -f $work/loop/*" \
    "for f in $work/small/*.fas; do muscle3 -in \"\$f\" -out \"$work/loop/\${f##*/}\" 2>/dev/null; done"
bench_add "Align run function (MUSCLE)" "rm -f $work/small/*.muscle.fasta" "$bench align-run $work/small"
bench_add "Align window (MUSCLE)" "rm -f $work/small/*.muscle.fasta" "$bench align-window $work/small 2>/dev/null"
bench_add "muscle3 loop over pairs" "rm -f $work/pairloop/* $work/pairs/*.2align.fas" \
    "for f in $work/pairs/*.fas; do muscle3 -in \"\$f\" -out \"$work/pairloop/\${f##*/}\" 2>/dev/null; done"
# The window writes each aligned pair beside its file as .2align.fas, which a later drop would tick.
bench_add "Cmp2Seq window (align first)" "rm -f $work/pairs/*.2align.fas" "$bench cmp2seq-window $work/pairs 2>/dev/null"

echo "DNA2AA over $genes gene files ($(du -sb "$work/genes" | cut -f1) bytes), Align over $aligned files; $rounds rounds"
bench_run "$rounds"

own_ms=$(awk -v w="${MEDIAN[Align window (MUSCLE)]}" -v l="${MEDIAN[muscle3 shell loop]}" -v n="$aligned" \
    'BEGIN { printf "%.2f", (w - l) * 1000 / n }')
echo "DNA2AA: window / run function = $(bench_ratio "DNA2AA window" "DNA2AA run function")  (goal <= 1.3)"
echo "DNA2AA: run function / cat    = $(bench_ratio "DNA2AA run function" "cat")  (goal <= 3)"
for tool in GetORF Sort Merge; do
    printf "%-7s window / run function = %s  (goal <= 1.3)\n" "$tool:" "$(bench_ratio "$tool window" "$tool run function")"
done
echo "Align:  window / muscle3 loop = $(bench_ratio "Align window (MUSCLE)" "muscle3 shell loop")  (goal <= 1.05)"
echo "Align:  run function / loop   = $(bench_ratio "Align run function (MUSCLE)" "muscle3 shell loop")"
echo "Align:  our own time per run  = $own_ms ms  (goal < 2)"
pair_ms=$(awk -v w="${MEDIAN[Cmp2Seq window (align first)]}" -v l="${MEDIAN[muscle3 loop over pairs]}" -v n="$aligned" \
    'BEGIN { printf "%.2f", (w - l) * 1000 / n }')
echo "Cmp2Seq: window / muscle3 loop = $(bench_ratio "Cmp2Seq window (align first)" "muscle3 loop over pairs")"
echo "Cmp2Seq: our own time per run  = $pair_ms ms  (goal < 2)"
