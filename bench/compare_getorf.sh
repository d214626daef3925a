#!/bin/bash
# Times an ORF run (load a FASTA file, write every stretch between stop codons of at least MIN
# nucleotides on both strands, as the "all ORFs" run of the ORF window does) against EMBOSS getorf on
# the same random DNA, with hyperfine. Every program writes its records to a file.
#
#   bench/compare_getorf.sh [BUILD_DIR] [MBP] [MIN]       defaults: build, 100, 90
#
# getorf -find 1 writes the translations of START..STOP regions: the reference of the speed goal.
# getorf -find 2 writes the nucleotides between STOP codons: the same records as ours, which the
# script checks by count. A speed ratio is getorf's mean time divided by ours.
set -euo pipefail

build=${1:-build}
megabases=${2:-100}
minimum=${3:-90}
bench="$build/bench/orf_bench"

for tool in getorf hyperfine jq; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh --bench)" >&2; exit 1; }
done
[ -x "$bench" ] || cmake --build "$build" --target orf_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-getorf-XXXXXX")
trap 'rm -rf "$work"' EXIT
input="$work/random.fasta"
"$bench" --write-random "$input" "$megabases"
cat "$input" >/dev/null  # every program starts from the page cache

ours="$bench --orfs-of-file $input $work/ours.fasta $minimum"
find1="getorf -sequence $input -outseq $work/find1.fasta -find 1 -minsize $minimum -auto"
find2="getorf -sequence $input -outseq $work/find2.fasta -find 2 -minsize $minimum -auto"
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/times.json" \
    -n corvidane "$ours" -n "getorf -find 1" "$find1" -n "getorf -find 2" "$find2"

ours_records=$(grep -c '^>' "$work/ours.fasta")
find2_records=$(grep -c '^>' "$work/find2.fasta")
echo "records: corvidane $ours_records, getorf -find 2 $find2_records"
[ "$ours_records" = "$find2_records" ] || echo "WARNING: the record counts differ" >&2

jq -r --arg mb "$megabases" '
    (.results | map({(.command): .mean}) | add) as $t
    | "throughput on \($mb) Mbp: corvidane \(($mb | tonumber) / $t["corvidane"] | . * 10 | round / 10) Mbp/s",
      "speed ratio vs getorf -find 1: \($t["getorf -find 1"] / $t["corvidane"] | . * 100 | round / 100)",
      "speed ratio vs getorf -find 2: \($t["getorf -find 2"] / $t["corvidane"] | . * 100 | round / 100)"' \
    "$work/times.json"
