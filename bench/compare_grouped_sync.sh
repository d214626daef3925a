#!/bin/bash
# The runs that write one small output (or a few) per gene file, whose outputs are synced in groups
# (OrderedOutputs): through the real windows (offscreen) and as run functions alone, against two
# floors over the same files, timed with hyperfine in interleaved rounds (medians):
#   copy floor        reads each file and writes a copy beside it, without syncing;
#   synced copy floor the same, each copy synced before the next (what one sync per output costs);
#   durable copy floor the copy floor, then one `sync` of everything (the least a run pays for
#                     outputs that are on the disk when it ends).
# Each run function is also timed with its syncs switched off (bench_nosync_shim preloaded): what is
# left over the copy floor then is the run's own work (parsing, translating), not the disk's.
# Runs: DNA2AA, GetORF (longest ORF), Sort (by name), the Filter window's codon positions (all three)
# and the Sort window's renaming with a prefix. Goal: each within 2x the copy floor, and no worse per
# file at the larger size than at the smaller.
#
#   bench/compare_grouped_sync.sh [BUILD_DIR] [GENE_FILES]   defaults: build, 5000,20000
#   ROUNDS=5 bench/compare_grouped_sync.sh ...               rounds (default 3)
#   TOOLS="dna2aa sort" bench/compare_grouped_sync.sh ...    only these runs (default all:
#       dna2aa getorf sort codon rename)
# The gene files (50 records each) are written to a folder under TMPDIR (default /tmp): mind the
# disk (some 85 KB a file, and as much again for the outputs).
set -euo pipefail

build=${1:-build}
IFS=, read -r -a sizes <<<"${2:-5000,20000}"
rounds=${ROUNDS:-3}
tools=" ${TOOLS:-dna2aa getorf sort codon rename} "
bench="$build/bench/window_bench"
[ -x "$bench" ] || cmake --build "$build" --target window_bench
wants() { [[ "$tools" == *" $1 "* ]]; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-grouped-sync-XXXXXX")
trap 'rm -rf "$work"' EXIT
BENCH_WORK=$work
source "$(dirname "$0")/rounds.sh"
nosync=$(bench_nosync_shim)

# Each tool: its run function and its window over the same files.
declare -A run_mode=([dna2aa]="dna2aa-run" [getorf]="getorf-run" [sort]="sort-run" [codon]="filter-run codon"
    [rename]="rename-run")
declare -A window_mode=([dna2aa]="dna2aa-window" [getorf]="getorf-window" [sort]="sort-window"
    [codon]="filter-window codon" [rename]="rename-window")
declare -A label=([dna2aa]="DNA2AA" [getorf]="GetORF" [sort]="Sort by name" [codon]="Codon positions"
    [rename]="Renaming")
order=(dna2aa getorf sort codon rename)

for n in "${sizes[@]}"; do
    genes=$work/genes$n
    "$bench" genes "$genes" "$n" 50
    cat "$genes"/*.fas >/dev/null
    at=" @$n"
    # Every command starts from the inputs alone, with what earlier commands wrote on its way to the disk.
    # (find, not a glob: tens of thousands of names do not fit one command line)
    clean="find $genes -name '*.*.fasta' -delete -o -name '*.*.map' -delete && sync"
    bench_add "copy floor$at" "$clean" "$bench copy-floor $genes"
    bench_add "synced copy floor$at" "$clean" "$bench copy-sync-floor $genes"
    bench_add "durable copy floor$at" "$clean" "$bench copy-floor $genes && sync"
    for tool in "${order[@]}"; do
        wants "$tool" || continue
        bench_add "${label[$tool]} run function$at" "$clean" "$bench ${run_mode[$tool]} $genes"
        bench_add "${label[$tool]} run function, sync off$at" "$clean" \
            "LD_PRELOAD=$nosync $bench ${run_mode[$tool]} $genes"
        bench_add "${label[$tool]} window$at" "$clean" "$bench ${window_mode[$tool]} $genes 2>/dev/null"
    done
done

echo "Gene files: ${sizes[*]} (50 records each); runs:$tools; $rounds rounds"
bench_run "$rounds"

per_file_growth() {  # SECONDS_AT_M M SECONDS_AT_N N
    awk -v a="$1" -v m="$2" -v b="$3" -v n="$4" 'BEGIN { printf "%.2f", (a > 0 ? (b / n) / (a / m) : 0) }'
}
first=${sizes[0]}
for n in "${sizes[@]}"; do
    printf "%-34s synced copy floor / copy floor = %s, durable copy floor / copy floor = %s\n" "@$n:" \
        "$(bench_ratio "synced copy floor @$n" "copy floor @$n")" "$(bench_ratio "durable copy floor @$n" "copy floor @$n")"
    for tool in "${order[@]}"; do
        wants "$tool" || continue
        name=${label[$tool]}
        printf "%-34s window / copy floor = %s, run function / copy floor = %s  (goal <= 2)" "$name @$n:" \
            "$(bench_ratio "$name window @$n" "copy floor @$n")" "$(bench_ratio "$name run function @$n" "copy floor @$n")"
        if [ "$n" != "$first" ]; then
            printf ";  time per file vs @%s: window %s, run function %s (goal <= 1)" "$first" \
                "$(per_file_growth "${MEDIAN[$name window @$first]}" "$first" "${MEDIAN[$name window @$n]}" "$n")" \
                "$(per_file_growth "${MEDIAN[$name run function @$first]}" "$first" "${MEDIAN[$name run function @$n]}" "$n")"
        fi
        echo
        printf "%-34s window / durable copy floor = %s; run function with syncs off / copy floor = %s\n" "" \
            "$(bench_ratio "$name window @$n" "durable copy floor @$n")" \
            "$(bench_ratio "$name run function, sync off @$n" "copy floor @$n")"
    done
done
