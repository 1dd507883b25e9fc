#!/usr/bin/env bash
# Times `vendorctl send 134` (is a store dialog showing?) against a plain C program
# sending the same frame bytes to the same daemon and reading the reply
# (bench/vendorctl_send_peer.c), whole processes from start to reply, run in turns
# (ours, the peer, ours, …) after a warm-up of each, against one vendord started on a
# fresh device root. Prints the medians, their ratio (ours ÷ the peer's) and the shared
# objects each run loads (what the dynamic loader maps, those opened on use included),
# then vendorctl's start-up alone (stopping at its usage) beside /bin/true's.
#
#   bench/vendorctl_send.sh [BUILD_DIR] [RUNS]      (defaults: build, 21)
#
# Build first: `cmake --build BUILD_DIR --target vendorctl_send_peer` builds the peer,
# vendorctl and vendord with its model files. With strace installed the script first
# checks that the peer's frame is byte for byte the one vendorctl writes.
set -euo pipefail

build=${1:-build}
runs=${2:-21}
tool="$build/bin/vendorctl"
daemon="$build/bin/vendord"
peer="$build/bench/vendorctl_send_peer"

for program in "$tool" "$daemon" "$peer"; do
    [[ -x "$program" ]] || { echo "vendorctl_send.sh: no $program; build vendorctl_send_peer first" >&2; exit 2; }
done

root=$(mktemp -d /tmp/vyn-vendorctl-send-XXXXXX)
bench_name=vendorctl_send.sh
bench_scratch=$root
# shellcheck source=bench/vyn-turn-about.sh
source "$(dirname "$0")/vyn-turn-about.sh"
daemon_pid=
stop() {
    if [[ -n "$daemon_pid" ]]; then
        kill -TERM "$daemon_pid" 2>/dev/null || true
        wait "$daemon_pid" 2>/dev/null || true
    fi
    rm -rf "$root"
}
trap stop EXIT

export VYN_ROOT="$root/device"
mkdir -p "$VYN_ROOT"
socket="$VYN_ROOT/var/run/com.orivane.vendord.sock"
"$daemon" >"$root/vendord.log" 2>&1 &
daemon_pid=$!
for ((i = 0; i < 1000; i++)); do
    [[ -S "$socket" ]] && break
    kill -0 "$daemon_pid" 2>/dev/null || { echo "vendorctl_send.sh: vendord stopped:" >&2; tail -5 "$root/vendord.log" >&2; exit 1; }
    sleep 0.01
done
[[ -S "$socket" ]] || { echo "vendorctl_send.sh: vendord did not serve $socket in 10 s" >&2; exit 1; }

ours() { "$tool" send 134 >/dev/null; }
c_peer() { "$peer" "$socket" >/dev/null; }

# The peer's bytes are vendorctl's: the first frame vendorctl writes to the socket.
if command -v strace >/dev/null; then
    strace -f -xx -s 4096 -e trace=sendmsg,sendto,write -o "$root/trace" "$tool" send 134 >/dev/null
    written=$(grep -m1 -oE '(sendmsg|sendto|write)\([0-9]+, (\{msg_name=NULL, msg_namelen=0, msg_iov=\[\{iov_base=)?"[^"]*"' "$root/trace" |
              grep -oE '"[^"]*"$' | tr -d '"' | sed 's/\\x//g')
    if [[ "$written" != "$("$peer" --frame)" ]]; then
        echo "vendorctl_send.sh: the peer's frame is not vendorctl's: $written" >&2
        exit 1
    fi
    printf 'frame: the peer writes the %d bytes vendorctl writes\n' $((${#written} / 2))
fi

startup() { "$tool" >/dev/null 2>&1 || true; }

printf 'load average: %s\n\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
read -r ours_time peer_time < <(turn_about ours c_peer)
printf '%-28s %12s %12s %10s %15s\n' "message 134, start to reply" vendorctl "C peer" ratio "shared objects"
printf '%-28s %11.4fs %11.4fs %9.2fx %15s\n' "$runs runs each" "$ours_time" "$peer_time" "$(ratio "$ours_time" "$peer_time")" \
    "$(loaded_objects ours) / $(loaded_objects c_peer)"

printf '\n%-36s %10s %15s\n' "start-up" "median" "shared objects"
printf '%-36s %9.4fs %15s\n' "vendorctl (stops at its usage)" "$(median_time startup)" "$(loaded_objects startup)"
printf '%-36s %9.4fs %15s\n' "/bin/true" "$(median_time /bin/true)" "$(loaded_objects /bin/true)"
