#!/bin/bash
# The runs that stream a file record by record, on one generated FASTA file, against seqkit: timed with
# hyperfine in interleaved rounds (medians), with the peak memory of the last round. The claim is what
# the user waits for, the window offscreen from Run to its end message (window_bench, which also
# starts the program and drops the file); the run function alone is the second figure.
#   the Filter window's length page (1,000 to 5,000 bases)  against `seqkit seq -m 1000 -M 5000`
#   the DNA2AA window (standard code)                       against `seqkit translate`
#   records read and written one by one                     against `seqkit seq -w 0`
#   the Sort window, user order (a list of 2,000 IDs spread  against `seqkit grep -f` of the same IDs
#   over the file, last first, every third renamed)          (which keeps the file's order)
#   the length page's check for too short records           against `seqkit fx2tab -n -l` (each
#                                                           record's name and length)
# seqkit leaves its output in the page cache; ours is synced before it takes its name (whole or
# nothing), so each seqkit command is also timed followed by a sync of its output.
#
#   bench/compare_streaming.sh [BUILD_DIR] [FASTA_BYTES]   defaults: build, 1073741824 (1 GB)
#   ROUNDS=5 bench/compare_streaming.sh ...                 rounds (default 3)
#   STEPS="length dna2aa" bench/compare_streaming.sh ...    a choice of length, dna2aa, copy, idsort,
#                                                           tooshort (default: all)
#   BEFORE=other/build bench/compare_streaming.sh ...       also times the same steps with another
#                                                           build's programs in the same rounds (its
#                                                           load and save of the whole set for copy)
# A speed ratio is seqkit's time divided by ours: 1 or more means at least as fast as seqkit.
set -euo pipefail

build=${1:-build}
bytes=${2:-1073741824}
rounds=${ROUNDS:-3}
steps=${STEPS:-length dna2aa copy idsort tooshort}
for program in window_bench model_bench; do
    [ -x "$build/bench/$program" ] || cmake --build "$build" --target "$program"
done
command -v seqkit >/dev/null || { echo "seqkit is not installed (scripts/setup.sh --bench)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-streaming-XXXXXX")
trap 'rm -rf "$work"' EXIT
BENCH_WORK=$work
source "$(dirname "$0")/rounds.sh"

# The windows take the file by a drop of its folder, which holds nothing else: outputs are removed
# before every run, or the drop would tick them as inputs.
mkdir "$work/in"
input="$work/in/input.fas"
"$build/bench/model_bench" --generate "$input" "$bytes"
cat "$input" >/dev/null  # every program starts from the page cache
size=$(stat -c %s "$input")
wb="$build/bench/window_bench"
out="$work/out.fasta"
clean="rm -f $out $work/in/input.lenflt.fasta $work/in/input.aa.fasta $work/in/input.sort.3.fasta"
# The ID list of the user-order sort (window_bench reads it beside the folder, in.ids): some 2,000 IDs
# spread over the file, last first, every third renamed; and its IDs alone for seqkit.
every=$(( $(grep -c '^>' "$input") / 2000 + 1 ))
awk -v every="$every" '/^>/ && ++n % every == 0 { id = substr($1, 2); print (n % (3 * every) == 0 ? id "=>renamed_" id : id) }' \
    "$input" | tac >"$work/in.ids"
sed 's/=>.*//' "$work/in.ids" >"$work/ids.txt"
has() { [[ " $steps " == *" $1 "* ]]; }
before=${BEFORE:-}
bwb="$before/bench/window_bench"
# A step's window and run function (window_bench modes), and the other build's with BEFORE; the peak
# memory of each is kept under KEY_window, KEY_run and those with _before.
ours() {  # LABEL KEY PREPARE WINDOW_ARGS RUN_ARGS
    local label=$1 key=$2 prepare=$3 window=$4 run=$5
    bench_add "$label, window" "$prepare" "$(bench_peak_wrapper "${key}_window") $wb $window"
    bench_add "$label, run function" "$prepare" "$(bench_peak_wrapper "${key}_run") $wb $run"
    if [ -n "$before" ]; then
        bench_add "$label, window, before" "$prepare" "$(bench_peak_wrapper "${key}_window_before") $bwb $window"
        bench_add "$label, run function, before" "$prepare" "$(bench_peak_wrapper "${key}_run_before") $bwb $run"
    fi
}

if has length; then
    ours "Length page" length "$clean" "filter-window length $work/in" "filter-run length $work/in"
    bench_add "seqkit seq -m 1000 -M 5000" "$clean" \
        "$(bench_peak_wrapper length_seqkit) seqkit seq -m 1000 -M 5000 $input -o $out"
    bench_add "seqkit seq -m -M, then sync" "$clean" "seqkit seq -m 1000 -M 5000 $input -o $out && sync $out"
fi
if has dna2aa; then
    ours "DNA2AA" dna2aa "$clean" "dna2aa-window $work/in" "dna2aa-run $work/in"
    bench_add "seqkit translate" "$clean" "$(bench_peak_wrapper translate_seqkit) seqkit translate $input -o $out"
    bench_add "seqkit translate, then sync" "$clean" "seqkit translate $input -o $out && sync $out"
fi
if has copy; then
    bench_add "Records read and written" "$clean" \
        "$(bench_peak_wrapper copy) $build/bench/model_bench --stream-save $input $out"
    [ -n "$before" ] && bench_add "Set loaded whole and saved, before" "$clean" \
        "$(bench_peak_wrapper copy_before) $before/bench/model_bench --load-save $input $out"
    bench_add "seqkit seq -w 0" "$clean" "$(bench_peak_wrapper copy_seqkit) seqkit seq -w 0 $input -o $out"
    bench_add "seqkit seq -w 0, then sync" "$clean" "seqkit seq -w 0 $input -o $out && sync $out"
fi

if has idsort; then
    ours "Sort by ID list" idsort "$clean" "idsort-window $work/in" "idsort-run $work/in"
    bench_add "seqkit grep -f" "$clean" "$(bench_peak_wrapper idsort_seqkit) seqkit grep -f $work/ids.txt $input -o $out"
fi
if has tooshort; then
    ours "Too-short check" tooshort "" "filter-window tooshort $work/in" "filter-run tooshort $work/in"
    bench_add "seqkit fx2tab -n -l" "$clean" "$(bench_peak_wrapper tooshort_seqkit) seqkit fx2tab -n -l $input -o $out"
fi

echo "$size bytes of FASTA; $rounds rounds"
bench_run "$rounds"

peak() {  # "N MB (x.xx x file)"
    awk -v kb="$(cat "$work/peak.$1")" -v size="$size" 'BEGIN { printf "%.0f MB (%.2f x file)", kb / 1024, kb * 1024 / size }'
}
if has length; then
    echo "Length page:  window $(bench_ratio "seqkit seq -m 1000 -M 5000" "Length page, window")x seqkit," \
        "$(bench_ratio "seqkit seq -m -M, then sync" "Length page, window")x seqkit synced (goal >= 1);" \
        "run function $(bench_ratio "seqkit seq -m 1000 -M 5000" "Length page, run function")x," \
        "$(bench_ratio "seqkit seq -m -M, then sync" "Length page, run function")x"
    echo "              peak: window $(peak length_window), run function $(peak length_run), seqkit $(peak length_seqkit)"
    [ -n "$before" ] && echo "              before: window $(bench_ratio "seqkit seq -m 1000 -M 5000" "Length page, window, before")x," \
        "run function $(bench_ratio "seqkit seq -m 1000 -M 5000" "Length page, run function, before")x seqkit;" \
        "peak window $(peak length_window_before), run function $(peak length_run_before)"
fi
if has dna2aa; then
    echo "DNA2AA:       window $(bench_ratio "seqkit translate" "DNA2AA, window")x seqkit translate," \
        "$(bench_ratio "seqkit translate, then sync" "DNA2AA, window")x synced;" \
        "run function $(bench_ratio "seqkit translate" "DNA2AA, run function")x," \
        "$(bench_ratio "seqkit translate, then sync" "DNA2AA, run function")x"
    echo "              peak: window $(peak dna2aa_window), run function $(peak dna2aa_run) (goal <= 64 MB)," \
        "seqkit $(peak translate_seqkit)"
    [ -n "$before" ] && echo "              before: window $(bench_ratio "seqkit translate" "DNA2AA, window, before")x," \
        "run function $(bench_ratio "seqkit translate" "DNA2AA, run function, before")x seqkit translate;" \
        "peak window $(peak dna2aa_window_before), run function $(peak dna2aa_run_before)"
fi
if has copy; then
    echo "Read+write:   $(bench_ratio "seqkit seq -w 0" "Records read and written")x seqkit seq -w 0," \
        "$(bench_ratio "seqkit seq -w 0, then sync" "Records read and written")x synced (goal >= 1);" \
        "peak: ours $(peak copy), seqkit $(peak copy_seqkit)"
    [ -n "$before" ] && echo "              before (set loaded whole and saved): $(bench_ratio "seqkit seq -w 0" "Set loaded whole and saved, before")x," \
        "$(bench_ratio "seqkit seq -w 0, then sync" "Set loaded whole and saved, before")x synced; peak $(peak copy_before)"
fi
for step in idsort tooshort; do
    has $step || continue
    if [ $step = idsort ]; then
        label="Sort by ID list"; what="Sort by ID list:"; peer="seqkit grep -f"
    else
        label="Too-short check"; what="Too-short check:"; peer="seqkit fx2tab -n -l"
    fi
    echo "$what window $(bench_ratio "$peer" "$label, window")x $peer, run function $(bench_ratio "$peer" "$label, run function")x"
    echo "              peak: window $(peak ${step}_window), run function $(peak ${step}_run), $peer $(peak ${step}_seqkit)"
    if [ -n "$before" ]; then
        echo "              before: window $(bench_ratio "$label, window, before" "$label, window")x as fast now," \
            "run function $(bench_ratio "$label, run function, before" "$label, run function")x;" \
            "peak window $(peak ${step}_window_before), run function $(peak ${step}_run_before)"
    fi
done
