# Sourced by the comparison scripts: times commands with hyperfine in interleaved rounds (one run of
# each command per round, so a machine whose load drifts treats every command alike) and keeps each
# command's median.
#
#   bench_add NAME PREPARE COMMAND   registers a command (PREPARE runs untimed before each run; "" none)
#   bench_run ROUNDS                 runs the rounds; then MEDIAN[NAME] holds the median seconds and
#                                    CPU[NAME] the median processor seconds (user and system, children
#                                    included), which a busy machine moves far less than the wall time
#   bench_ratio A B                  prints A's median divided by B's, two decimals
#   bench_peak_mb NAME               peak memory (MB) of NAME's last run, when COMMAND was wrapped in
#                                    "$(bench_peak_wrapper NAME)"
#   bench_nosync_shim                prints the path of a library that, preloaded (LD_PRELOAD), makes
#                                    fsync, fdatasync, syncfs and sync_file_range return at once: what a
#                                    program does with its syncs switched off, for the syncs' share
# Needs hyperfine and jq (scripts/setup.sh --bench).

command -v hyperfine >/dev/null && command -v jq >/dev/null ||
    { echo "hyperfine and jq are needed: scripts/setup.sh --bench" >&2; exit 1; }

BENCH_WORK=${BENCH_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/corvidane-rounds-XXXXXX")}
declare -a BENCH_NAMES=() BENCH_PREPARES=() BENCH_COMMANDS=()
declare -A MEDIAN=() CPU=()

bench_add() {
    BENCH_NAMES+=("$1")
    BENCH_PREPARES+=("$2")
    BENCH_COMMANDS+=("$3")
}

bench_peak_wrapper() { echo "/usr/bin/time -f %M -o $BENCH_WORK/peak.$1"; }

bench_peak_mb() { awk '{ printf "%.0f", $1 / 1024 }' "$BENCH_WORK/peak.$1"; }

bench_nosync_shim() {
    if [ ! -e "$BENCH_WORK/nosync.so" ]; then
        printf '%s\n' 'int fsync(int fd) { (void)fd; return 0; }' 'int fdatasync(int fd) { (void)fd; return 0; }' \
            'int syncfs(int fd) { (void)fd; return 0; }' \
            'int sync_file_range(int fd, long off, long n, unsigned f) { (void)fd; (void)off; (void)n; (void)f; return 0; }' \
            >"$BENCH_WORK/nosync.c"
        cc -shared -fPIC -O2 -o "$BENCH_WORK/nosync.so" "$BENCH_WORK/nosync.c"
    fi
    echo "$BENCH_WORK/nosync.so"
}

bench_run() {
    local rounds=$1 round i
    for ((i = 0; i < ${#BENCH_NAMES[@]}; ++i)); do : >"$BENCH_WORK/times.$i"; : >"$BENCH_WORK/cpu.$i"; done
    for ((round = 1; round <= rounds; ++round)); do
        for ((i = 0; i < ${#BENCH_NAMES[@]}; ++i)); do
            local prepare=(--prepare "${BENCH_PREPARES[$i]:-true}")
            hyperfine --style none --runs 1 "${prepare[@]}" --export-json "$BENCH_WORK/run.json" \
                "${BENCH_COMMANDS[$i]}" >/dev/null || { echo "failed: ${BENCH_COMMANDS[$i]}" >&2; exit 1; }
            jq -r '.results[0].times[0]' "$BENCH_WORK/run.json" >>"$BENCH_WORK/times.$i"
            jq -r '.results[0].user + .results[0].system' "$BENCH_WORK/run.json" >>"$BENCH_WORK/cpu.$i"
        done
    done
    local median='{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
    for ((i = 0; i < ${#BENCH_NAMES[@]}; ++i)); do
        MEDIAN[${BENCH_NAMES[$i]}]=$(sort -g "$BENCH_WORK/times.$i" | awk "$median")
        CPU[${BENCH_NAMES[$i]}]=$(sort -g "$BENCH_WORK/cpu.$i" | awk "$median")
        printf "  %-34s median %8.3f s  (runs: %s)  processor %.3f s\n" "${BENCH_NAMES[$i]}" \
            "${MEDIAN[${BENCH_NAMES[$i]}]}" "$(awk '{ printf "%s%.3f", (NR > 1 ? " " : ""), $1 }' "$BENCH_WORK/times.$i")" \
            "${CPU[${BENCH_NAMES[$i]}]}"
    done
}

bench_ratio() { awk -v a="${MEDIAN[$1]}" -v b="${MEDIAN[$2]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
