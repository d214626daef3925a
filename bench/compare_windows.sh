#!/bin/bash
# Batch runs through the real windows (offscreen) against their run functions alone and against plain
# tools over the same files, timed with hyperfine in interleaved rounds (medians):
#   DNA2AA over gene files of 50 records: the window, the run function, `cat` of the files;
#   GetORF (longest ORF), Sort (by name), Merge (concatenation by the IDs of the first file) and the
#   Filter pages that need no external program (name list, keywords, codon positions, gap columns,
#   length) over the same files: the window and the run function;
#   Align with MUSCLE over small files: the window, the run function, and two shell loops of muscle3:
#   with -quiet, and the program's own command per file (the same arguments) with its progress going
#   to a pipe, as the window reads it;
#   Cmp2Seq aligning each pair first (DNA, MUSCLE) over two-record files: the window, the run function
#   and a shell loop of muscle3 over the same files.
# Each size of a list is a folder of its own; all sizes run in the same interleaved rounds, and a tool
# measured at two sizes or more also prints how its time per file grows from the first size. Each window
# line also gives how long the window's own (GUI) thread worked during the run (median).
#
#   bench/compare_windows.sh [BUILD_DIR] [GENE_FILES] [ALIGN_FILES]   defaults: build, 5000, 500
#       GENE_FILES, ALIGN_FILES: one size or a comma-separated list (500,5000)
#   ROUNDS=5 bench/compare_windows.sh ...                              rounds (default 3)
#   TOOLS="dna2aa align" bench/compare_windows.sh ...                  only these tools (default all:
#       dna2aa getorf sort merge filter align cmp2seq)
#   BEFORE="main=/x/build nocheck=/y/build" bench/compare_windows.sh ... also times the windows and
#       run functions of other builds in the same rounds, each under its name
#   SYNC_OFF=1 bench/compare_windows.sh ...                            also times the Align window and
#       run function with the syncs made to return at once (bench_nosync_shim preloaded), for the share
#       of the outputs' syncs in the program's own time
set -euo pipefail

build=${1:-build}
IFS=, read -r -a gene_sizes <<<"${2:-5000}"
IFS=, read -r -a align_sizes <<<"${3:-500}"
rounds=${ROUNDS:-3}
tools=" ${TOOLS:-dna2aa getorf sort merge filter align cmp2seq} "
bench="$build/bench/window_bench"
[ -x "$bench" ] || cmake --build "$build" --target window_bench
wants() { [[ "$tools" == *" $1 "* ]]; }
if wants align || wants cmp2seq; then
    command -v muscle3 >/dev/null || { echo "muscle3 is not installed (scripts/setup.sh)" >&2; exit 1; }
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-windows-XXXXXX")
trap 'rm -rf "$work"' EXIT
BENCH_WORK=$work
source "$(dirname "$0")/rounds.sh"

# A window mode prints how long its own (GUI) thread worked during the run: kept per command, so the
# report shows that figure too, which the load of a shared machine moves far less than the wall time.
gui_file() { echo "$work/gui.${1//[^A-Za-z0-9@]/_}"; }
window_add() {  # NAME PREPARE COMMAND: a window command whose standard error holds that line
    bench_add "$1" "$2" "$3 2>>$(gui_file "$1")"
}
# The median of the GUI thread's seconds over the rounds.
gui_seconds() {
    grep -ho 'worked [0-9.]* s' "$(gui_file "$1")" 2>/dev/null | awk '{ print $2 }' | sort -g |
        awk '{ t[NR] = $1 } END { if (NR) printf "%.3f", (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}

read -r -a befores <<<"${BEFORE:-}"  # NAME=BUILD_DIR pairs
filter_pages=(ids keyword codon gap length)
# A tool's run function and its window over the same gene files ($at, $clean: the size in hand), and
# those of the other builds.
run_and_window() {  # LABEL MODE RUN_ARGS WINDOW_ARGS
    bench_add "$1 run function$at" "$clean" "$bench $2-run $3"
    window_add "$1 window$at" "$clean" "$bench $2-window $4"
    local pair
    for pair in "${befores[@]}"; do
        bench_add "$1 run function, ${pair%%=*}$at" "$clean" "${pair#*=}/bench/window_bench $2-run $3"
        window_add "$1 window, ${pair%%=*}$at" "$clean" "${pair#*=}/bench/window_bench $2-window $4"
    done
}
for n in "${gene_sizes[@]}"; do
    genes=$work/genes$n
    "$bench" genes "$genes" "$n" 50
    cat "$genes"/*.fas >/dev/null
    at=" @$n"
    # Every run starts from the inputs alone: a drop would tick another window's outputs as inputs.
    clean="rm -f $genes/*.*.fasta ${genes}_*.fasta $work/merged.fasta"
    if wants dna2aa; then
        bench_add "cat$at" "" "cat $genes/*.fas >/dev/null"
        run_and_window "DNA2AA" dna2aa "$genes" "$genes"
    fi
    wants getorf && run_and_window "GetORF" getorf "$genes" "$genes"
    wants sort && run_and_window "Sort" sort "$genes" "$genes"
    wants merge && run_and_window "Merge" merge "$genes $work/merged.fasta" "$genes"
    if wants filter; then
        for page in "${filter_pages[@]}"; do
            run_and_window "Filter $page" filter "$page $genes" "$page $genes"
        done
    fi
done
for n in "${align_sizes[@]}"; do
    small=$work/small$n pairs=$work/pairs$n loop=$work/loop$n pairloop=$work/pairloop$n
    at=" @$n"
    mkdir "$loop" "$pairloop"
    if wants align; then
        "$bench" small "$small" "$n"
        cat "$small"/*.fas >/dev/null
        bench_add "muscle3 -quiet loop$at" "rm -f $loop/*" \
            "for f in $small/*.fas; do muscle3 -quiet -in \"\$f\" -out \"$loop/\${f##*/}\"; done"
        bench_add "muscle3 loop, progress to a pipe$at" "rm -f $loop/*" \
            "for f in $small/*.fas; do muscle3 -in \"\$f\" -out \"$loop/\${f##*/}\"; done 2>&1 | cat >/dev/null"
        bench_add "Align run function (MUSCLE)$at" "rm -f $small/*.muscle.fasta" "$bench align-run $small"
        window_add "Align window (MUSCLE)$at" "rm -f $small/*.muscle.fasta" "$bench align-window $small"
        if [ -n "${SYNC_OFF:-}" ]; then
            nosync=$(bench_nosync_shim)
            bench_add "Align run function (MUSCLE), sync off$at" "rm -f $small/*.muscle.fasta" \
                "LD_PRELOAD=$nosync $bench align-run $small"
            window_add "Align window (MUSCLE), sync off$at" "rm -f $small/*.muscle.fasta" \
                "LD_PRELOAD=$nosync $bench align-window $small"
        fi
        for pair in "${befores[@]}"; do
            bench_add "Align run function (MUSCLE), ${pair%%=*}$at" "rm -f $small/*.muscle.fasta" \
                "${pair#*=}/bench/window_bench align-run $small"
            window_add "Align window (MUSCLE), ${pair%%=*}$at" "rm -f $small/*.muscle.fasta" \
                "${pair#*=}/bench/window_bench align-window $small"
        done
    fi
    if wants cmp2seq; then
        "$bench" pairs "$pairs" "$n"
        bench_add "muscle3 loop over pairs$at" "rm -f $pairloop/* $pairs/*.2align.fas" \
            "for f in $pairs/*.fas; do muscle3 -in \"\$f\" -out \"$pairloop/\${f##*/}\" 2>/dev/null; done"
        # The run writes each aligned pair beside its file as .2align.fas, which a later drop would tick.
        bench_add "Cmp2Seq run function (align first)$at" "rm -f $pairs/*.2align.fas" "$bench cmp2seq-run $pairs"
        window_add "Cmp2Seq window (align first)$at" "rm -f $pairs/*.2align.fas" \
            "$bench cmp2seq-window $pairs"
    fi
done

echo "Gene files: ${gene_sizes[*]}; aligner inputs: ${align_sizes[*]}; tools:$tools; $rounds rounds"
bench_run "$rounds"

# Own time per external run in ms: (window - loop) / files; the same in processor time.
own_ms() { awk -v w="${MEDIAN[$1]}" -v l="${MEDIAN[$2]}" -v n="$3" 'BEGIN { printf "%.2f", (w - l) * 1000 / n }'; }
own_cpu_ms() { awk -v w="${CPU[$1]}" -v l="${CPU[$2]}" -v n="$3" 'BEGIN { printf "%.2f", (w - l) * 1000 / n }'; }
# How the time per file at the second size grows from the first (1.00: in step with the file count).
per_file_growth() {  # SECONDS_AT_M M SECONDS_AT_N N
    awk -v a="$1" -v m="$2" -v b="$3" -v n="$4" 'BEGIN { printf "%.2f", (a > 0 ? (b / n) / (a / m) : 0) }'
}
window_line() {  # NAME SIZE
    local first=${gene_sizes[0]} pair
    printf "%-24s window / run function = %s  (goal <= 1.3); window's own thread %s s" "$1 @$2:" \
        "$(bench_ratio "$1 window @$2" "$1 run function @$2")" "$(gui_seconds "$1 window @$2")"
    for pair in "${befores[@]}"; do
        printf ";  as fast as %s: window %s, run function %s" "${pair%%=*}" \
            "$(bench_ratio "$1 window, ${pair%%=*} @$2" "$1 window @$2")" \
            "$(bench_ratio "$1 run function, ${pair%%=*} @$2" "$1 run function @$2")"
    done
    if [ "$2" != "$first" ]; then
        printf ";  time per file vs @%s: window %s, run function %s, window's own thread %s" "$first" \
            "$(per_file_growth "${MEDIAN[$1 window @$first]}" "$first" "${MEDIAN[$1 window @$2]}" "$2")" \
            "$(per_file_growth "${MEDIAN[$1 run function @$first]}" "$first" "${MEDIAN[$1 run function @$2]}" "$2")" \
            "$(per_file_growth "$(gui_seconds "$1 window @$first")" "$first" "$(gui_seconds "$1 window @$2")" "$2")"
    fi
    echo
}
for n in "${gene_sizes[@]}"; do
    if wants dna2aa; then
        window_line DNA2AA "$n"
        printf "%-24s run function / cat    = %s  (goal <= 3)\n" "DNA2AA @$n:" "$(bench_ratio "DNA2AA run function @$n" "cat @$n")"
    fi
    for tool in GetORF Sort Merge; do
        if wants "${tool,,}"; then window_line "$tool" "$n"; fi
    done
    if wants filter; then
        for page in "${filter_pages[@]}"; do window_line "Filter $page" "$n"; done
    fi
done
for n in "${align_sizes[@]}"; do
    if wants align; then
        quiet="muscle3 -quiet loop @$n" piped="muscle3 loop, progress to a pipe @$n"
        echo "Align @$n:   window / -quiet loop  = $(bench_ratio "Align window (MUSCLE) @$n" "$quiet"), / piped loop = $(bench_ratio "Align window (MUSCLE) @$n" "$piped")"
        echo "Align @$n:   run function / loops  = $(bench_ratio "Align run function (MUSCLE) @$n" "$quiet"), $(bench_ratio "Align run function (MUSCLE) @$n" "$piped")"
        echo "Align @$n:   our own time per run  = $(own_ms "Align window (MUSCLE) @$n" "$piped" "$n") ms through the window, $(own_ms "Align run function (MUSCLE) @$n" "$piped" "$n") ms in the run function, over the piped loop  (goal < 2)"
        echo "Align @$n:   our own processor time per run = $(own_cpu_ms "Align window (MUSCLE) @$n" "$piped" "$n") ms through the window, $(own_cpu_ms "Align run function (MUSCLE) @$n" "$piped" "$n") ms in the run function"
        echo "Align @$n:   window's own thread   = $(gui_seconds "Align window (MUSCLE) @$n") s"
        if [ -n "${SYNC_OFF:-}" ]; then
            echo "Align @$n:   sync off: own time per run = $(own_ms "Align window (MUSCLE), sync off @$n" "$piped" "$n") ms through the window, $(own_ms "Align run function (MUSCLE), sync off @$n" "$piped" "$n") ms in the run function; processor $(own_cpu_ms "Align window (MUSCLE), sync off @$n" "$piped" "$n") ms, $(own_cpu_ms "Align run function (MUSCLE), sync off @$n" "$piped" "$n") ms"
        fi
        for pair in "${befores[@]}"; do
            echo "Align @$n:   ${pair%%=*}: own time per run = $(own_ms "Align window (MUSCLE), ${pair%%=*} @$n" "$piped" "$n") ms through the window, $(own_ms "Align run function (MUSCLE), ${pair%%=*} @$n" "$piped" "$n") ms in the run function; processor $(own_cpu_ms "Align window (MUSCLE), ${pair%%=*} @$n" "$piped" "$n") ms, $(own_cpu_ms "Align run function (MUSCLE), ${pair%%=*} @$n" "$piped" "$n") ms; window's own thread $(gui_seconds "Align window (MUSCLE), ${pair%%=*} @$n") s"
        done
    fi
    if wants cmp2seq; then
        echo "Cmp2Seq @$n: window / muscle3 loop = $(bench_ratio "Cmp2Seq window (align first) @$n" "muscle3 loop over pairs @$n")"
        echo "Cmp2Seq @$n: window / run function = $(bench_ratio "Cmp2Seq window (align first) @$n" "Cmp2Seq run function (align first) @$n")"
        echo "Cmp2Seq @$n: our own time per run  = $(own_ms "Cmp2Seq window (align first) @$n" "muscle3 loop over pairs @$n" "$n") ms through the window, $(own_ms "Cmp2Seq run function (align first) @$n" "muscle3 loop over pairs @$n" "$n") ms in the run function  (goal < 2)"
        echo "Cmp2Seq @$n: window's own thread   = $(gui_seconds "Cmp2Seq window (align first) @$n") s"
    fi
done
