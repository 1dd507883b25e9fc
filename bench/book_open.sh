#!/usr/bin/env bash
# Times `folians-book info` against Python's ebooklib reading the same books, whole
# processes run in turns (ours, the peer, ours, …) after a warm-up of each, and prints
# the medians, their ratio (the goal is 5x) and the shared objects each run loads
# (what the dynamic loader maps besides the program, those opened on use included);
# then how the time grows from 5,000 to 10,000 documents (2 is linear); then each
# tool's start-up beside /bin/true's.
#
#   bench/book_open.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
#
# The peer is Debian's python3-ebooklib under /usr/bin/python3, and the books are
# Debian's ubuntu-packaging-guide-epub, live-manual-epub's books, and generated books
# of 300 and 10,000 chapters in the shape of bench/bookmodel_bench's (four sections
# and two page markers a chapter, each in the navigation). Missing packages are
# installed when run as root.
set -euo pipefail

build=${1:-build}
runs=${2:-5}
tool="$build/bin/folians-book"
python=/usr/bin/python3
guide=/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub
manuals=/usr/share/doc/live-manual/epub

[[ -x "$tool" ]] || { echo "book_open.sh: no $tool; build first" >&2; exit 2; }
# shellcheck source=bench/vyn-bench-packages.sh
source "$(dirname "$0")/vyn-bench-packages.sh"
if ! "$python" -c "import ebooklib" 2>/dev/null || [[ ! -f "$guide" ]] || [[ ! -d "$manuals" ]]; then
    vyn_bench_packages book_open.sh python3-ebooklib ubuntu-packaging-guide-epub live-manual-epub
fi

scratch=$(mktemp -d /tmp/vyn-book-open-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
bench_name=book_open.sh
bench_scratch=$scratch
# shellcheck source=bench/vyn-turn-about.sh
source "$(dirname "$0")/vyn-turn-about.sh"

# A zipped EPUB 3 of N chapters in the shape of bench/bookmodel_bench's.
make_book() {
    "$python" - "$1" "$2" <<'PY'
import sys, zipfile
out, chapters, sections = sys.argv[1], int(sys.argv[2]), 4
z = zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED)
z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", compress_type=zipfile.ZIP_STORED)
z.writestr("META-INF/container.xml", '<?xml version="1.0"?><container version="1.0" '
           'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile '
           'full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>')
manifest, spine, toc, pages = [], [], [], []
for n in range(chapters):
    ident, href = "ch%d" % n, "text/ch%d.xhtml" % n
    manifest.append('<item id="%s" href="%s" media-type="application/xhtml+xml"/>' % (ident, href))
    spine.append('<itemref idref="%s"/>' % ident)
    toc.append('<li><a href="%s">Chapter %d</a><ol>' % (href, n) +
               "".join('<li><a href="%s#s%d">Section %d</a></li>' % (href, s, s) for s in range(sections)) + "</ol></li>")
    pages += ['<li><a href="%s#page%d">%d</a></li>' % (href, p, 2 * n + p + 1) for p in range(2)]
    body = ""
    for s in range(sections):
        body += '<h2 id="s%d">Section %d</h2>\n' % (s, s)
        if s % 2 == 0:
            body += '<span id="page%d" epub:type="pagebreak"/>\n' % (s // 2)
        body += "".join("<p>Paragraph %d of chapter %d: the tide came in over the flats and the lamps along "
                        "the quay were lit one by one.</p>\n" % (p, n) for p in range(6))
    z.writestr("OEBPS/" + href, '<?xml version="1.0" encoding="UTF-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml" '
               'xmlns:epub="http://www.idpf.org/2007/ops"><head><title>Chapter %d</title></head><body>\n'
               '<h1 id="top">Chapter %d</h1>\n%s</body></html>\n' % (n, n, body))
z.writestr("OEBPS/content.opf", '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" '
           'unique-identifier="uid"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="uid">'
           'generated-%d</dc:identifier><dc:title>Three Hundred Tides</dc:title><dc:creator>Bench Writer</dc:creator>'
           '<dc:language>en</dc:language></metadata><manifest>\n<item id="nav" href="nav.xhtml" '
           'media-type="application/xhtml+xml" properties="nav"/>\n%s</manifest><spine>\n%s</spine></package>\n'
           % (chapters, "\n".join(manifest), "\n".join(spine)))
z.writestr("OEBPS/nav.xhtml", '<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml" '
           'xmlns:epub="http://www.idpf.org/2007/ops"><head><title>Contents</title></head><body><nav epub:type="toc">'
           '<ol>\n%s</ol></nav><nav epub:type="landmarks"><ol><li><a epub:type="bodymatter" href="text/ch0.xhtml">'
           'Start</a></li></ol></nav><nav epub:type="page-list"><ol>\n%s</ol></nav></body></html>\n'
           % ("\n".join(toc), "\n".join(pages)))
z.close()
PY
}

# The peer: ebooklib reads the book and prints what `info` prints of it.
ebooklib_info() {
    "$python" - "$1" <<'PY' >/dev/null
import json, sys, warnings
warnings.filterwarnings("ignore")
from ebooklib import epub
# ebooklib looks manifest hrefs up in the zip with their fragment kept, so it
# cannot open live-manual's books ("about-manual.xhtml#o8"): it is made to read
# the file the href names, which is what a reader of such a book must do.
_read_file = epub.EpubReader.read_file
epub.EpubReader.read_file = lambda self, name: _read_file(self, name.split("#", 1)[0])
book = epub.read_epub(sys.argv[1])
def toc(entries, level=0):
    for e in entries:
        if isinstance(e, tuple):
            yield {"title": e[0].title, "href": e[0].href, "level": level}
            yield from toc(e[1], level + 1)
        else:
            yield {"title": e.title, "href": e.href, "level": level}
print(json.dumps({"title": book.title,
                  "authors": [a[0] for a in book.get_metadata("DC", "creator")],
                  "documents": [{"href": book.get_item_with_id(i).get_name(), "ordinal": n, "linear": l != "no"}
                                for n, (i, l) in enumerate(book.spine)],
                  "toc": list(toc(book.toc))}, indent=2))
PY
}

folians_info() { "$tool" info "$1" >/dev/null; }

# Start-up: a run that stops at its usage error (everything before main, then the
# registration of the runtime's classes) beside a process that does nothing.
startup() { "$tool" >/dev/null 2>&1 || true; }

make_book "$scratch/generated-300.epub" 300
make_book "$scratch/generated-10000.epub" 10000
printf 'load average: %s\n\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-32s %12s %12s %10s %15s\n' book folians-book ebooklib "speed-up" "shared objects"
for book in "$guide" "$manuals"/*.epub "$scratch/generated-300.epub" "$scratch/generated-10000.epub"; do
    read -r ours peer < <(turn_about folians_info ebooklib_info "$book")
    objects="$(loaded_objects folians_info "$book") / $(loaded_objects ebooklib_info "$book")"
    printf '%-32s %11.3fs %11.3fs %9.2fx %15s\n' "$(basename "$book")" "$ours" "$peer" "$(ratio "$peer" "$ours")" "$objects"
done

make_book "$scratch/generated-5000.epub" 5000
small=$(median_time folians_info "$scratch/generated-5000.epub")
large=$(median_time folians_info "$scratch/generated-10000.epub")
printf '\nfolians-book info, many documents: 5,000 in %.3fs, 10,000 in %.3fs, ratio %.2f\n' \
    "$small" "$large" "$(ratio "$large" "$small")"

python_startup() { "$python" -c "import ebooklib.epub"; }
printf '\n%-36s %10s %15s\n' "start-up" "median" "shared objects"
printf '%-36s %9.4fs %15s\n' "folians-book (stops at its usage)" "$(median_time startup)" "$(loaded_objects startup)"
printf '%-36s %9.4fs %15s\n' "python3 importing ebooklib" "$(median_time python_startup)" "$(loaded_objects python_startup)"
printf '%-36s %9.4fs %15s\n' "/bin/true" "$(median_time /bin/true)" "$(loaded_objects /bin/true)"
