#!/bin/bash
# The program's own time per external run: each run function against a plain shell loop of the same
# program over the same inputs, timed with hyperfine in interleaved rounds (medians):
#   Cmp2Seq aligning each pair first (DNA, MUSCLE) over PAIRS two-record files, against muscle3;
#   the codeml batch (one-ratio model, one short run per alignment) over CODEML alignments, against codeml
#   started in a folder holding what the run gives it (control file, PAML copy, tree);
#   primer design over PRIMER templates, against primer3_core reading each template's input record.
# Own time per run = (run function - loop) / runs; the goal is under 2 ms.
#
#   bench/compare_external_runs.sh [BUILD_DIR] [PAIRS] [CODEML] [PRIMER]   defaults: build, 300, 100, 300
#   ROUNDS=5 bench/compare_external_runs.sh ...                             rounds (default 3)
set -euo pipefail

build=${1:-build}
pairs=${2:-300}
alignments=${3:-100}
templates=${4:-300}
rounds=${ROUNDS:-3}
bench="$build/bench/window_bench"
[ -x "$bench" ] || cmake --build "$build" --target window_bench
tools="$build/corvidane/tools"
for tool in muscle paml/bin/codeml primer3/bin/primer3_core; do
    [ -x "$tools/$tool" ] || { echo "$tools/$tool is missing (scripts/setup.sh, then build)" >&2; exit 1; }
done
tools=$(cd "$tools" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-external-XXXXXX")
trap 'rm -rf "$work"' EXIT
BENCH_WORK=$work
source "$(dirname "$0")/rounds.sh"

"$bench" pairs "$work/pairs" "$pairs"
"$bench" codeml-inputs "$work/codeml" "$alignments"
"$bench" primer-inputs "$work/primer" "$templates"
mkdir "$work/pairloop" "$work/primerloop"

bench_add "muscle3 loop over pairs" "rm -f $work/pairloop/* $work/pairs/*.2align.fas" \
    "for f in $work/pairs/*.fas; do $tools/muscle -in \"\$f\" -out \"$work/pairloop/\${f##*/}\" 2>/dev/null; done"
# The run writes each aligned pair beside its file as .2align.fas, which a later listing would take.
bench_add "Cmp2Seq run (align first)" "rm -f $work/pairs/*.2align.fas" "$bench cmp2seq-run $work/pairs"
bench_add "codeml loop" "rm -f $work/codeml.loop/*/result.mlc" \
    "for d in $work/codeml.loop/*/; do cd \"\$d\"; $tools/paml/bin/codeml codeml.ctl >/dev/null; done"
# Without its work folder the batch runs every alignment again (it skips runs done before).
bench_add "codeml batch run" "rm -rf $work/codemlwork" "$bench codeml-run $work/codeml $work/codemlwork"
bench_add "primer3_core loop" "rm -f $work/primerloop/*" \
    "for f in $work/primer/records/*.txt; do $tools/primer3/bin/primer3_core <\"\$f\" >\"$work/primerloop/\${f##*/}\"; done"
bench_add "Primer design run" "rm -rf $work/primerwork" "$bench primer-run $work/primer $work/primerwork"

echo "Cmp2Seq over $pairs pairs, codeml over $alignments alignments, Primer over $templates templates; $rounds rounds"
bench_run "$rounds"

own() { awk -v r="${MEDIAN[$1]}" -v l="${MEDIAN[$2]}" -v n="$3" 'BEGIN { printf "%.2f", (r - l) * 1000 / n }'; }
printf "%-8s run / loop = %s, own time per run = %s ms  (goal < 2)\n" \
    "Cmp2Seq:" "$(bench_ratio "Cmp2Seq run (align first)" "muscle3 loop over pairs")" \
    "$(own "Cmp2Seq run (align first)" "muscle3 loop over pairs" "$pairs")" \
    "codeml:" "$(bench_ratio "codeml batch run" "codeml loop")" "$(own "codeml batch run" "codeml loop" "$alignments")" \
    "Primer:" "$(bench_ratio "Primer design run" "primer3_core loop")" \
    "$(own "Primer design run" "primer3_core loop" "$templates")"
