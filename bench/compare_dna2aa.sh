#!/bin/bash
# Times the DNA2AA run (a) on one big FASTA file against `seqkit translate`, and (b) on many gene files
# against reading the same files with `cat`, with /usr/bin/time (wall seconds, peak memory).
#
#   bench/compare_dna2aa.sh [BUILD_DIR] [FASTA_BYTES] [GENE_FILES]   defaults: build, 1 GB, 5000
set -euo pipefail

build=${1:-build}
bytes=${2:-1073741824}
genes=${3:-5000}
[ -x "$build/bench/dna2aa_bench" ] && [ -x "$build/bench/model_bench" ] ||
    cmake --build "$build" --target dna2aa_bench model_bench
command -v seqkit >/dev/null || { echo "seqkit is not installed (make bench installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-dna2aa-XXXXXX")
trap 'rm -rf "$work"' EXIT

seconds() {  # runs a command, prints its wall seconds and peak MB
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
    awk '{ printf "%s s, %.0f MB peak", $1, $2 / 1024 }' "$work/time"
}

"$build/bench/model_bench" --generate "$work/big.fas" "$bytes"
cat "$work/big.fas" >/dev/null
echo "(a) one file of $(stat -c %s "$work/big.fas") bytes"
echo "    corvidane DNA2AA : $(seconds "$build/bench/dna2aa_bench" --run "$work/big.fas")"
echo "    seqkit translate : $(seconds seqkit translate -o "$work/seqkit.fas" "$work/big.fas")"
rm -f "$work"/big.*

"$build/bench/dna2aa_bench" --genes "$work/genes" "$genes" 50
cat "$work"/genes/*.fas >/dev/null
echo "(b) $genes gene files of 50 records, $(du -sb "$work/genes" | cut -f1) bytes"
echo "    corvidane DNA2AA : $(seconds "$build/bench/dna2aa_bench" --run "$work/genes")"
rm -f "$work"/genes/*.aa.fasta
echo "    cat              : $(seconds sh -c "cat '$work'/genes/*.fas")"
