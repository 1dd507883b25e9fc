#!/usr/bin/env bash
# Times `folians-book read BOOK.pdf --page P --png FILE` (the whole process: start-up, open, the page drawn
# in the reader's 768 x 1024 window and written as PNG) against `pdftoppm -r 72 -f P -l P -png` (poppler-utils)
# drawing the same page at its own size, whole processes run in turns after a warm-up of each, and prints the
# medians and the ratio of ours to the peer's (the goal is 1.5 or less). A second row ("page size") times ours
# with the reader's window at the page's own size (`--width W --height H` of the peer's picture), so both
# write a picture of the same number of pixels.
#
#   bench/pdf_page_command.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
#
# The books are Debian's documentation PDFs (libtasn1-doc, shared-mime-info, live-manual-pdf), each at a
# text page and a later one; missing packages are installed when run as root.
set -euo pipefail

build=${1:-build}
runs=${2:-5}
tool="$build/bin/folians-book"
tasn1=/usr/share/doc/libtasn1-doc/libtasn1.pdf
mime=/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf
live=$(ls /usr/share/doc/live-manual/pdf/live-manual.portrait.en.a4.pdf* 2>/dev/null | head -1 || true)

[[ -x "$tool" ]] || { echo "pdf_page_command.sh: no $tool; build first" >&2; exit 2; }
# shellcheck source=bench/vyn-bench-packages.sh
source "$(dirname "$0")/vyn-bench-packages.sh"
if ! command -v pdftoppm >/dev/null || [[ ! -f "$tasn1" ]] || [[ ! -f "$mime" ]]; then
    vyn_bench_packages pdf_page_command.sh poppler-utils libtasn1-doc shared-mime-info live-manual-pdf
    live=$(ls /usr/share/doc/live-manual/pdf/live-manual.portrait.en.a4.pdf* 2>/dev/null | head -1 || true)
fi

scratch=$(mktemp -d /tmp/vyn-pdf-page-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
bench_name=pdf_page_command.sh
bench_scratch=$scratch
# shellcheck source=bench/vyn-turn-about.sh
source "$(dirname "$0")/vyn-turn-about.sh"

books=("$tasn1" "$mime")
if [[ -n "$live" ]]; then
    if [[ "$live" == *.gz ]]; then gunzip -c "$live" >"$scratch/live-manual.pdf"; live=$scratch/live-manual.pdf; fi
    books+=("$live")
fi

ours() { "$tool" read "$1" --page "$2" --png "$scratch/ours.png" >/dev/null; }
peer() { pdftoppm -r 72 -f "$2" -l "$2" -png "$1" "$scratch/peer" >/dev/null; }
# Ours in a window of the page's size: page_width and page_height, set from the peer's picture.
ours_at_page_size() {
    "$tool" read "$1" --page "$2" --width "$page_width" --height "$page_height" --png "$scratch/ours.png" >/dev/null
}
# "WIDTH HEIGHT" of the peer's picture of the page (its header's big-endian words).
peer_picture_size() {
    rm -f "$scratch"/peer*.png
    peer "$@" || bench_failed "pdftoppm $*"
    od -An -tu1 -j16 -N8 "$(ls "$scratch"/peer*.png | head -1)" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

printf 'load average: %s\n\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %6s %-10s %12s %12s %8s\n' book page window folians-book pdftoppm ratio
for book in "${books[@]}"; do
    for page in 2 9; do
        read -r mine theirs < <(turn_about ours peer "$book" "$page")
        printf '%-34s %6s %-10s %11.3fs %11.3fs %8.2f\n' "$(basename "$book")" "$page" 768x1024 "$mine" "$theirs" "$(ratio "$mine" "$theirs")"
        read -r page_width page_height < <(peer_picture_size "$book" "$page")
        read -r mine theirs < <(turn_about ours_at_page_size peer "$book" "$page")
        printf '%-34s %6s %-10s %11.3fs %11.3fs %8.2f\n' "" "" "page size" "$mine" "$theirs" "$(ratio "$mine" "$theirs")"
    done
done
