# Timing helpers for the benchmark scripts that run a whole program beside its peer; sourced, not run.
# The script sets `bench_name` (for its messages) and `runs`, and `bench_scratch` to a folder of its own
# before calling loaded_objects. A failed warm-up stops the whole script (a failed run is no time): the
# script's EXIT trap still runs, since the TERM sent here is trapped into an exit.
trap 'exit 1' TERM

bench_failed() {
    echo "$bench_name: failed: $*" >&2
    kill -TERM $$
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

# The wall time in seconds of one run of the command.
run_time() {
    local start=$EPOCHREALTIME
    "$@"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}

# The median of the numbers on standard input.
median() { sort -g | awk '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.5f", m }'; }

# The median wall time in seconds of RUNS runs of the command after one warm-up.
median_time() {
    "$@" || bench_failed "$*"
    for ((i = 0; i < runs; i++)); do run_time "$@"; done | median
}

# "OURS PEER": the medians of RUNS runs of each of two commands taking the same arguments, run in turns
# after a warm-up of each, so a change of the machine's load falls on both alike.
turn_about() {
    # Names of their own: the script's functions may read globals called "ours" or "peer".
    local turn_ours=$1 turn_peer=$2 ours_times=() peer_times=()
    shift 2
    "$turn_ours" "$@" || bench_failed "$turn_ours $*"
    "$turn_peer" "$@" || bench_failed "$turn_peer $*"
    for ((i = 0; i < runs; i++)); do
        ours_times+=("$(run_time "$turn_ours" "$@")")
        peer_times+=("$(run_time "$turn_peer" "$@")")
    done
    printf '%s %s\n' "$(printf '%s\n' "${ours_times[@]}" | median)" "$(printf '%s\n' "${peer_times[@]}" | median)"
}

# The shared objects a run of the command loads, those it opens on use included.
loaded_objects() {
    rm -f "$bench_scratch"/loaded.*
    LD_DEBUG=files LD_DEBUG_OUTPUT="$bench_scratch/loaded" "$@" >/dev/null 2>&1 || true
    cat "$bench_scratch"/loaded.* | grep -c 'generating link map' || true
}
