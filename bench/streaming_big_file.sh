#!/bin/bash
# The runs that stream a file record by record, each once on one large generated FASTA file under a
# cap on its address space (which bounds its memory more strictly than the machine would): every run
# must end with its output whole; prints the time and peak memory of each. Check the free disk first:
# the input and the largest output are on the disk at the same time.
#
#   bench/streaming_big_file.sh [BUILD_DIR] [FASTA_BYTES] [CAP_MB]
#       defaults: build, 10737418240 (10 GB), 8192 (a machine with 8 GB of memory)
set -euo pipefail

build=${1:-build}
bytes=${2:-10737418240}
cap_mb=${3:-8192}
for program in window_bench model_bench; do
    [ -x "$build/bench/$program" ] || cmake --build "$build" --target "$program"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-big-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
input="$work/in/input.fas"
"$build/bench/model_bench" --generate "$input" "$bytes"
echo "$(stat -c %s "$input") bytes of FASTA, $(grep -c '^>' "$input") records; address space capped at $cap_mb MB"

# run NAME OUTPUT COMMAND...: runs the command under the cap, checks that OUTPUT was written, removes it.
run() {
    local name=$1 output=$2
    shift 2
    local status=0
    (ulimit -v $((cap_mb * 1024)) && /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err") ||
        status=$?
    local written="no output"
    [ -s "$output" ] && written="output $(stat -c %s "$output") bytes"
    awk -v name="$name" -v status="$status" -v written="$written" \
        '{ printf "  %-28s %8.1f s  peak %6.0f MB  exit %s, %s\n", name, $1, $2 / 1024, status, written }' "$work/time"
    [ "$status" = 0 ] && [ -s "$output" ] || { cat "$work/err" >&2; exit 1; }
    rm -f "$output"
}

wb="$build/bench/window_bench"
run "Length page, run function" "$work/in/input.lenflt.fasta" "$wb" filter-run length "$work/in"
run "DNA2AA, run function" "$work/in/input.aa.fasta" "$wb" dna2aa-run "$work/in"
run "Prefix renaming, run function" "$work/in/input.fmt.fasta" "$wb" rename-run "$work/in"
rm -f "$work/in/input.fmt.map"
run "GetORF, run function" "$work/in/input.orf.fasta" "$wb" getorf-run "$work/in"
# The user-order sort takes its list from beside the folder: some 2,000 IDs spread over the file.
every=$(( $(grep -c '^>' "$input") / 2000 + 1 ))
awk -v every="$every" '/^>/ && ++n % every == 0 { print substr($1, 2) }' "$input" | tac >"$work/in.ids"
run "Sort by ID list, run function" "$work/in/input.sort.3.fasta" "$wb" idsort-run "$work/in"
# The too-short check writes no file: its log is all it gives, so the run's exit status is the check.
(ulimit -v $((cap_mb * 1024)) && /usr/bin/time -f "%e %M" -o "$work/time" "$wb" filter-run tooshort "$work/in" >/dev/null) ||
    { echo "the too-short check failed under the cap" >&2; exit 1; }
awk '{ printf "  %-28s %8.1f s  peak %6.0f MB  exit 0\n", "Too-short check, run function", $1, $2 / 1024 }' "$work/time"
run "Records read and written" "$work/out.fasta" "$build/bench/model_bench" --stream-save "$input" "$work/out.fasta"
run "Length page, window" "$work/in/input.lenflt.fasta" "$wb" filter-window length "$work/in"
run "DNA2AA, window" "$work/in/input.aa.fasta" "$wb" dna2aa-window "$work/in"
