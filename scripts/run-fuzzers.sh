#!/usr/bin/env bash
# Runs every fuzz target of a CORVIDANE_FUZZ build for a while, four at a time, each on its own
# corpus (kept between runs) seeded from fuzz/seeds/<target>/. Exits non-zero when any target found a
# crash, a sanitizer report or a failed property; the input that did it is kept in fuzz-artifacts/.
# Usage: scripts/run-fuzzers.sh BUILD_FOLDER [SECONDS_EACH]
set -uo pipefail
build=${1:?build folder}
seconds=${2:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts" "$build/fuzz-logs"

run_one() {
  local target=$1 name
  name=$(basename "$target")
  mkdir -p "$build/fuzz-corpus/$name"
  local seeds=()
  [[ -d "$source_dir/fuzz/seeds/$name" ]] && seeds=("$source_dir/fuzz/seeds/$name")
  if "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$name-" "$build/fuzz-corpus/$name" "${seeds[@]}" \
      >"$build/fuzz-logs/$name.log" 2>&1; then
    local runs
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$name.log" \
      | grep -o '[0-9]*$' || true)
    echo "$name: nothing found ($runs runs)"
  else
    echo "$name: FOUND A PROBLEM, see $build/fuzz-logs/$name.log"
    grep -m3 -E 'property failed|ERROR: |runtime error' "$build/fuzz-logs/$name.log" | sed 's/^/    /'
    return 1
  fi
}
export -f run_one
export build seconds source_dir

targets=$(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[[ -n "$targets" ]] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
echo "$targets" | xargs -P 4 -I{} bash -c 'run_one {}'
