#!/bin/bash
# Whole-file sets against seqkit on the same generated file, timed with hyperfine in interleaved rounds
# (medians), with the peak memory of the last round:
#   LoadFasta + SaveFasta            against `seqkit seq -w 0` (residues on one line, as we write them),
#                                    also with its output synced as ours is;
#   the Sort window's sort by name   against `seqkit sort -n -2` (two passes, low memory) and `seqkit sort -n`;
#   loading, translating and saving against `seqkit translate`, on about 100 Mbp.
#
#   bench/compare_seqkit.sh [BUILD_DIR] [FASTA_BYTES]     defaults: build, 1073741824 (1 GB)
#   ROUNDS=5 bench/compare_seqkit.sh ...                  rounds (default 3)
# A speed ratio is seqkit's time divided by ours: 1 or more means at least as fast as seqkit.
set -euo pipefail

build=${1:-build}
bytes=${2:-${CORVIDANE_BENCH_BYTES:-1073741824}}
translate_bytes=${TRANSLATE_BYTES:-103000000}  # about 100 Mbp once line ends are counted
rounds=${ROUNDS:-3}
bench="$build/bench/model_bench"

command -v seqkit >/dev/null || { echo "seqkit is not installed (scripts/setup.sh --bench)" >&2; exit 1; }
[ -x "$bench" ] || cmake --build "$build" --target model_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
BENCH_WORK=$work
source "$(dirname "$0")/rounds.sh"

"$bench" --generate "$work/input.fasta" "$bytes"
"$bench" --generate "$work/translate.fasta" "$translate_bytes"
cat "$work/input.fasta" "$work/translate.fasta" >/dev/null  # every program starts from the page cache
size=$(stat -c %s "$work/input.fasta")
out="$work/out.fasta"

bench_add "LoadFasta + SaveFasta" "rm -f $out" "$(bench_peak_wrapper ours_seq) $bench --load-save $work/input.fasta $out"
bench_add "seqkit seq -w 0" "rm -f $out" "$(bench_peak_wrapper seqkit_seq) seqkit seq -w 0 $work/input.fasta -o $out"
# Ours syncs its output before naming it (whole or nothing); seqkit leaves it to the page cache.
bench_add "seqkit seq -w 0, then sync" "rm -f $out" "seqkit seq -w 0 $work/input.fasta -o $out && sync $out"
bench_add "Sort window, by name" "rm -f $work/input.sort.1.fasta" \
    "$(bench_peak_wrapper ours_sort) $bench --sort-by-name $work/input.fasta"
# -2 keeps an index beside the input (.seqkit.fai) and reuses it: every round starts without one, as ours does.
bench_add "seqkit sort -n -2" "rm -f $out $work/input.fasta.seqkit.fai" "$(bench_peak_wrapper seqkit_sort2) seqkit sort -n -2 $work/input.fasta -o $out"
bench_add "seqkit sort -n" "rm -f $out" "$(bench_peak_wrapper seqkit_sort) seqkit sort -n $work/input.fasta -o $out"
bench_add "LoadFasta + translate + save" "rm -f $out" "$bench --translate $work/translate.fasta $out"
bench_add "seqkit translate" "rm -f $out" "seqkit translate $work/translate.fasta -o $out"

echo "$size bytes of FASTA (translation: $(stat -c %s "$work/translate.fasta") bytes); $rounds rounds"
bench_run "$rounds"

peak() {  # "N MB (x.xx x file)"
    awk -v kb="$(cat "$work/peak.$1")" -v size="$size" 'BEGIN { printf "%.0f MB (%.2f x file)", kb / 1024, kb * 1024 / size }'
}
echo "Load + save:  speed ratio $(bench_ratio "seqkit seq -w 0" "LoadFasta + SaveFasta")  (goal >= 1); peak: ours $(peak ours_seq), seqkit $(peak seqkit_seq)"
echo "              against seqkit with its output synced as ours is: $(bench_ratio "seqkit seq -w 0, then sync" "LoadFasta + SaveFasta")"
echo "Sort by name: speed ratio $(bench_ratio "seqkit sort -n -2" "Sort window, by name") against -2 (goal >= 1), $(bench_ratio "seqkit sort -n" "Sort window, by name") against one pass"
echo "              peak: ours $(peak ours_sort) (goal <= 0.3 x file), seqkit -2 $(peak seqkit_sort2), seqkit $(peak seqkit_sort)"
echo "Translate:    speed ratio $(bench_ratio "seqkit translate" "LoadFasta + translate + save")"
