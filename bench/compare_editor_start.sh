#!/bin/bash
# The program started with a file, until the editor shows (hyperfine, interleaved rounds, medians):
# started with a 30 MB file (records on lines of 60 letters, and one record on one line) against the
# same start with a tiny file, which is the program's own start. Two moments of each start:
#   window  the editor window's first paint (what the user first sees),
#   text    the file's first page painted in the editor.
# The ratios say what a 30 MB file adds to the start.
#
#   bench/compare_editor_start.sh [BUILD_DIR]        default: build
#   ROUNDS=15 bench/compare_editor_start.sh ...       rounds (default 10)
#   BEFORE=other/build bench/compare_editor_start.sh ...  also times the same starts with another
#                                                         build's editor_start_gui_bench in the same
#                                                         rounds, and its ratios against this build
set -euo pipefail

build=${1:-build}
rounds=${ROUNDS:-10}
bench="$build/bench/editor_start_gui_bench"
[ -x "$bench" ] || cmake --build "$build" --target editor_start_gui_bench
before=${BEFORE:-}
[ -z "$before" ] || [ -x "$before/bench/editor_start_gui_bench" ] ||
    { echo "$before/bench/editor_start_gui_bench is missing: build it there first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvidane-editor-start-XXXXXX")
trap 'rm -rf "$work"' EXIT
BENCH_WORK=$work
source "$(dirname "$0")/rounds.sh"

mkdir "$work/files" "$work/program"
"$bench" files "$work/files"
cat "$work/files"/*.fas >/dev/null

export QT_QPA_PLATFORM=offscreen
for file in tiny lines60 oneline; do
    for moment in window text; do
        bench_add "$moment $file" "" "$bench $moment $work/program $work/files/$file.fas"
        [ -z "$before" ] ||
            bench_add "$moment $file, before" "" \
                "$before/bench/editor_start_gui_bench $moment $work/program $work/files/$file.fas"
    done
done
bench_run "$rounds"

echo
for file in lines60 oneline; do
    for moment in window text; do
        printf "  %-30s %s x the tiny file's start\n" "$moment $file" "$(bench_ratio "$moment $file" "$moment tiny")"
    done
done
if [ -n "$before" ]; then
    echo
    for file in tiny lines60 oneline; do
        for moment in window text; do
            printf "  %-30s %s x before\n" "$moment $file" "$(bench_ratio "$moment $file" "$moment $file, before")"
        done
    done
fi
