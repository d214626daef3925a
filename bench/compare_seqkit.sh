#!/bin/bash
# Times LoadFasta + SaveFasta against `seqkit seq -w 60`, and loading + translating + saving against
# `seqkit translate`, on the same generated files, with /usr/bin/time (wall seconds, peak memory).
#
#   bench/compare_seqkit.sh [BUILD_DIR] [FASTA_BYTES]     defaults: build, 1073741824 (1 GB)
#   SEQKIT_THREADS=1 bench/compare_seqkit.sh ...          seqkit on one thread, like the model
# A speed ratio is seqkit's time divided by ours: above 1 means faster than seqkit.
set -euo pipefail

build=${1:-build}
bytes=${2:-${CORVIDANE_BENCH_BYTES:-1073741824}}
translate_bytes=${TRANSLATE_BYTES:-103000000}  # about 100 Mbp once line ends are counted
bench="$build/bench/model_bench"

command -v seqkit >/dev/null || { echo "seqkit is not installed" >&2; exit 1; }
[ -x "$bench" ] || cmake --build "$build" --target model_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs a command with its standard output going to a file; prints "seconds peak_kb".
measure() {
    local out=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$out"
    cat "$work/time"
}

compare() {
    local what=$1 input=$2 ours_mode=$3
    shift 3
    local size ours ours_thp theirs
    size=$(stat -c %s "$input")
    # Read the input once so that every program starts from the page cache.
    cat "$input" >/dev/null
    ours=$(measure /dev/null "$bench" "$ours_mode" "$input" "$work/ours.fasta")
    rm -f "$work/ours.fasta"
    # The same with glibc's malloc asked for transparent huge pages: on machines where touching fresh
    # memory is costly, holding a whole set in memory is where the time goes.
    ours_thp=$(GLIBC_TUNABLES=glibc.malloc.hugetlb=1 measure /dev/null "$bench" "$ours_mode" "$input" "$work/ours.fasta")
    rm -f "$work/ours.fasta"
    theirs=$(measure "$work/theirs.fasta" seqkit "$@" "$input")
    rm -f "$work/theirs.fasta"
    read -r ours_s ours_kb <<<"$ours"
    read -r thp_s thp_kb <<<"$ours_thp"
    read -r theirs_s theirs_kb <<<"$theirs"
    awk -v what="$what" -v size="$size" -v os="$ours_s" -v okb="$ours_kb" -v hs="$thp_s" -v hkb="$thp_kb" \
        -v ts="$theirs_s" -v tkb="$theirs_kb" -v cmd="seqkit $*" 'BEGIN {
        printf "%s on %.0f MB\n", what, size / 1e6
        printf "  corvidane          : %7.2f s  %7.0f MB peak (%.2f x file)  speed ratio %.2f\n", os, okb / 1024, okb * 1024 / size, (os > 0 ? ts / os : 0)
        printf "  corvidane, THP     : %7.2f s  %7.0f MB peak (%.2f x file)  speed ratio %.2f\n", hs, hkb / 1024, hkb * 1024 / size, (hs > 0 ? ts / hs : 0)
        printf "  %-19s: %7.2f s  %7.0f MB peak\n", cmd, ts, tkb / 1024
    }'
}

"$bench" --generate "$work/input.fasta" "$bytes"
compare "LoadFasta + SaveFasta" "$work/input.fasta" --load-save seq -w 60
rm -f "$work/input.fasta"

"$bench" --generate "$work/translate.fasta" "$translate_bytes"
compare "LoadFasta + Translate + save" "$work/translate.fasta" --translate translate
