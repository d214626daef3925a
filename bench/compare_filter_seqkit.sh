#!/bin/bash
# Extraction of records by a name list: the "Based on ID" page's run against `seqkit grep -f` on the
# same generated FASTA file and the same list of names, timed with hyperfine, peak memory with
# /usr/bin/time. Both outputs must hold the same records.
#
#   bench/compare_filter_seqkit.sh [BUILD_DIR] [FASTA_BYTES] [NAMES] [RECORD_BP]
#       defaults: build, 1073741824 (1 GB), 1000, 1000 (records of 500 to 1,500 bases)
#   SEQKIT_THREADS=1 bench/compare_filter_seqkit.sh ...   seqkit on one thread, like the run
# The speed ratio is seqkit's mean time divided by ours: above 1 means faster than seqkit.
set -euo pipefail

build=${1:-build}
bytes=${2:-1073741824}
names=${3:-1000}
record_bp=${4:-1000}
bench="$build/bench/filter_bench"
[ -x "$bench" ] || cmake --build "$build" --target filter_bench
for tool in seqkit hyperfine jq; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh --bench)" >&2; exit 1; }
done
threads=()
[ -n "${SEQKIT_THREADS:-}" ] && threads=(-j "$SEQKIT_THREADS")

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-filter-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$bench" --generate "$work/input.fasta" "$bytes" "$record_bp"
# Names spread over the whole file, the same ones on every run.
grep '^>' "$work/input.fasta" | sed 's/^>//; s/ .*//' | shuf -n "$names" --random-source=<(yes) >"$work/names.txt"
records=$(grep -c '^>' "$work/input.fasta")

ours=("$bench" --ids "$work/names.txt" "$work/input.fasta")
theirs=(seqkit grep "${threads[@]}" -f "$work/names.txt" -o "$work/seqkit.fasta" "$work/input.fasta")
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/times.json" \
    -n corvidane "${ours[*]}" -n "seqkit grep -f" "${theirs[*]}" >&2

peak_mb() {
    /usr/bin/time -f "%M" -o "$work/peak" "$@" >/dev/null
    awk '{ printf "%.0f", $1 / 1024 }' "$work/peak"
}
ours_mb=$(peak_mb "${ours[@]}")
theirs_mb=$(peak_mb "${theirs[@]}")

# The same records, whatever the line ends and widths.
flat() { tr -d '\r' <"$1" | awk '/^>/ { if (s != "") print s; print; s = ""; next } { s = s $0 } END { if (s != "") print s }'; }
if ! cmp -s <(flat "$work/input.extract.fasta") <(flat "$work/seqkit.fasta"); then
    echo "the outputs differ" >&2
    exit 1
fi

jq -r --arg size "$(stat -c %s "$work/input.fasta")" --arg records "$records" --arg names "$names" \
    --arg found "$(grep -c '^>' "$work/seqkit.fasta")" --arg ours_mb "$ours_mb" --arg theirs_mb "$theirs_mb" '
    .results as $r |
    "\($names) names (\($found) records found) from \($size | tonumber / 1e6 | floor) MB, \($records) records",
    "  corvidane      : \($r[0].mean * 1000 | floor / 1000) s +- \($r[0].stddev * 1000 | floor / 1000)  peak \($ours_mb) MB",
    "  seqkit grep -f : \($r[1].mean * 1000 | floor / 1000) s +- \($r[1].stddev * 1000 | floor / 1000)  peak \($theirs_mb) MB",
    "  speed ratio (seqkit / corvidane): \($r[1].mean / $r[0].mean * 100 | floor / 100)"' "$work/times.json"
