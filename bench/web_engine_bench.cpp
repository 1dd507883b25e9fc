// Web engines 1 and 2: the largest chapter of the live-manual EPUB (and that chapter's
// body repeated to 1 MB) parsed into our DOM, against libxml2's own tree parse
// of the same bytes, and as HTML against gumbo's parse of them; and one script call round trip through our script API
// (make the argument, call, read the number back) against the same call made
// on duktape directly. Ours and the peer run turn about in one run; the
// counters give both times and their ratio. Engine 2: the chapter repeated to
// 250 KB, 500 KB and 1 MB styled, laid out, paginated (mode 1) and asked for the
// line-box rects of every text node, under test and real metrics, against our
// own parse of the same bytes. The 1 MB chapter with the book's own sheet: the
// cascade alone over every element, against our parse; style, layout and
// pagination into 600×800 pages beside WeasyPrint (Debian's weasyprint under
// /usr/bin/python3, timed inside Python: HTML(string=…).render() with the same
// sheet and page size, no PDF written); and the resident size that layout adds
// to the parsed document, for that chapter and a 10 MB generated document.
// Engine 3: every page of the chapter with the book's sheet (600×800, mode 1, real fonts)
// painted from its display list (built in the run), against drawing the same text runs at
// the same positions with Pango and Cairo in a plain loop.
#include "VynPeerTimer.h"
#include "VynRatioReport.h"
#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/css/ComputedStyle.h"
#include "platform/web/css/CSSStyleResolver.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMNode.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutBox.h"
#include "platform/web/paint/WebDocumentPainter.h"
#include "platform/draw/GFContext.h"
#include "platform/core/OBString.h"
#include "platform/web/script/Script.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <gumbo.h>
#include <libxml/parser.h>
#include <zip.h>

#include "duktape.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";

// The book's entry that `pick` chooses among its names and sizes (the largest it accepts).
template <class Pick>
std::string bookEntry(Pick pick) {
    int error = 0;
    zip_t* archive = zip_open(kBook, ZIP_RDONLY, &error);
    if (!archive) return {};
    zip_uint64_t best = 0;
    zip_int64_t bestIndex = -1;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0) continue;
        if (pick(std::string(st.name)) && st.size > best) best = st.size, bestIndex = i;
    }
    std::string text;
    if (bestIndex >= 0)
        if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(bestIndex), 0)) {
            text.resize(best);
            text.resize(size_t(std::max<zip_int64_t>(0, zip_fread(file, text.data(), best))));
            zip_fclose(file);
        }
    zip_close(archive);
    return text;
}

// The largest XHTML file in the book.
std::string largestChapter() {
    return bookEntry([](const std::string& name) { return name.size() > 6 && name.ends_with(".xhtml"); });
}

// The sheet every chapter links to ("css/xhtml.css").
const std::string& bookSheet() {
    static const std::string sheet = bookEntry([](const std::string& name) { return name.ends_with("css/xhtml.css"); });
    return sheet;
}

CSSStyleResolverSources bookSources() {
    CSSStyleResolverSources sources;
    sources.linkedSheet = [](const DOMElement*) { return std::optional<std::string>(bookSheet()); };
    return sources;
}

// The chapter with its body's content repeated until the whole is at least `size` bytes.
std::string repeatedTo(const std::string& chapter, size_t size) {
    const size_t open = chapter.find("<body");
    const size_t start = chapter.find('>', open) + 1;
    const size_t end = chapter.rfind("</body>");
    if (open == std::string::npos || end == std::string::npos || end < start) return chapter;
    const std::string body = chapter.substr(start, end - start);
    std::string out = chapter.substr(0, start);
    while (out.size() + body.size() + (chapter.size() - end) < size) out += body;
    out += body;
    return out + chapter.substr(end);
}

const std::string& document(int64_t which) {
    static const std::string chapter = largestChapter();
    static const std::string megabyte = repeatedTo(chapter, 1 << 20);
    return which == 0 ? chapter : megabyte;
}

const std::string& documentOfKilobytes(int64_t kilobytes) {
    static std::map<int64_t, std::string> made;
    auto it = made.find(kilobytes);
    if (it == made.end()) it = made.emplace(kilobytes, repeatedTo(document(0), size_t(kilobytes) << 10)).first;
    return it->second;
}

// The heap's deferred work for what a side freed is done inside that side's time: glibc
// gathers small freed blocks (fast bins) only when a larger block is next asked for, which
// would otherwise be the other side's first large allocation. A 4 KiB block is such a request.
void settleHeap() {
    void* block = std::malloc(4096);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// Document `state.range(0)` parsed as `MIMEType` into our DOM and freed, against `peer`'s parse
// and free of the same bytes.
template <class Peer>
void parseBesidePeer(benchmark::State& state, const char* MIMEType, Peer peer) {
    const std::string& text = document(state.range(0));
    if (text.empty()) {
        state.SkipWithError("the live-manual EPUB is not installed (live-manual-epub)");
        return;
    }
    const OBData data = OBData::fromString(text);
    Ref<OBURL> url = OBURL::URLWithString("book://live-manual/OEBPS/chapter.xhtml");
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    for (auto _ : state) {
        timer.ours([&] {
            {
                Ref<DOMDocument> doc = DOMDocumentBuilder::documentWithData(data, MIMEType, url, nullptr);
                benchmark::DoNotOptimize(doc.get());
            }
            settleHeap();
        });
        timer.peer([&] {
            peer(text);
            settleHeap();
        });
    }
    timer.report(state, 1, 1e3);
    state.counters["bytes"] = double(text.size());
}

// XHTML, against libxml2's own tree parse.
void BM_ParseChapter(benchmark::State& state) {
    parseBesidePeer(state, "application/xhtml+xml", [](const std::string& text) {
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "chapter.xhtml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    });
}

// The same bytes as HTML ("text/html"), against gumbo's own parse.
void BM_ParseChapterAsHTML(benchmark::State& state) {
    parseBesidePeer(state, "text/html", [](const std::string& text) {
        GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
        benchmark::DoNotOptimize(output);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    });
}

void BM_StyleLayoutPaginate(benchmark::State& state) {
    const std::string& text = documentOfKilobytes(state.range(0));
    if (document(0).empty()) {
        state.SkipWithError("the live-manual EPUB is not installed (live-manual-epub)");
        return;
    }
    const OBData data = OBData::fromString(text);
    Ref<OBURL> url = OBURL::URLWithString("book://live-manual/OEBPS/chapter.xhtml");
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    uint64_t pages = 0;
    for (auto _ : state) {
        Ref<DOMDocument> doc = DOMDocumentBuilder::documentWithData(data, "application/xhtml+xml", url, nullptr);
        timer.ours([&] {
            auto geometry = LayoutGeometry::make(doc.get(), {}, GFSize{600, 800});
            geometry->setUsesPangoMetrics(state.range(1) == 1);
            geometry->setPagination({1, 600, 20, false, 0});
            pages = geometry->pageCount();
            size_t rects = 0;
            for (DOMNode* n = doc.get(); n; n = n->traverseNext())
                if (n->nodeType() == DOM_TEXT_NODE) rects += geometry->lineBoxRects(n).size();
            benchmark::DoNotOptimize(rects);
        });
        timer.peer([&] {
            Ref<DOMDocument> parsed = DOMDocumentBuilder::documentWithData(data, "application/xhtml+xml", url, nullptr);
            benchmark::DoNotOptimize(parsed.get());
        });
    }
    timer.report(state, 1, 1e3);
    state.counters["bytes"] = double(text.size());
    state.counters["pages"] = double(pages);
    // Linear: the time a byte costs at 1 MB over what it costs at 250 KB.
    const std::string metrics = state.range(1) == 1 ? " (pango)" : " (test)";
    const double perByte = state.counters["ours"] / 1e3 / double(text.size());
    VynRatioReport::shared().record("layout per byte at " + std::to_string(state.range(0)) + " KB" + metrics, perByte);
    VynRatioReport::shared().compare("layout per byte at 1024 KB" + metrics, "layout per byte at 250 KB" + metrics);
    state.counters["ns_per_byte"] = perByte * 1e9;
}

Ref<DOMDocument> parsedChapter(const std::string& text) {
    return DOMDocumentBuilder::documentWithData(OBData::fromString(text), "application/xhtml+xml",
                                                OBURL::URLWithString("book://live-manual/OEBPS/chapter.xhtml"), nullptr);
}

// The computed style of every element, each from its parent's, in document order.
size_t styleEveryElement(CSSStyleResolver* resolver, DOMDocument* doc) {
    size_t count = 0;
    std::vector<std::pair<DOMElement*, ComputedStyle>> stack;
    for (DOMNode* n = doc->documentElement(); n; n = n->traverseNext()) {
        if (n->nodeType() != DOM_ELEMENT_NODE) continue;
        auto* e = static_cast<DOMElement*>(n);
        while (!stack.empty() && stack.back().first != e->parentNode()) stack.pop_back();
        ComputedStyle style = resolver->styleFor(e, stack.empty() ? nullptr : &stack.back().second);
        stack.emplace_back(e, std::move(style));
        ++count;
    }
    return count;
}

// The cascade alone over the 1 MB chapter with the book's sheet, against our parse of it.
void BM_ComputeStyles(benchmark::State& state) {
    const std::string& text = document(1);
    if (document(0).empty() || bookSheet().empty()) {
        state.SkipWithError("the live-manual EPUB is not installed (live-manual-epub)");
        return;
    }
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    size_t elements = 0;
    for (auto _ : state) {
        Ref<DOMDocument> doc = parsedChapter(text);
        auto resolver = CSSStyleResolver::make(doc.get(), bookSources());
        timer.ours([&] { elements = styleEveryElement(resolver.get(), doc.get()); });
        timer.peer([&] { benchmark::DoNotOptimize(parsedChapter(text).get()); });
    }
    timer.report(state, 1, 1e3);
    state.counters["elements"] = double(elements);
}

// Seconds WeasyPrint takes to lay the document out into 600×800 pages (the best of `runs`),
// and its page count; a negative time without the peer.
std::pair<double, int> weasyPrintSeconds(const std::string& text, int runs) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vyn-web-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "css");
    std::ofstream(folder / "chapter.xhtml") << text;
    std::ofstream(folder / "css" / "xhtml.css") << bookSheet();
    std::ofstream(folder / "render.py") << "import sys, time, logging\n"
                                           "logging.getLogger('weasyprint').setLevel(logging.CRITICAL)\n"
                                           "from weasyprint import HTML, CSS\n"
                                           "text = open(sys.argv[1], encoding='utf-8').read()\n"
                                           "page = CSS(string='@page { size: 600px 800px; margin: 0 }')\n"
                                           "best, pages = None, 0\n"
                                           "for _ in range(" << runs << "):\n"
                                           "    t = time.perf_counter()\n"
                                           "    doc = HTML(string=text, base_url=sys.argv[1]).render(stylesheets=[page])\n"
                                           "    e = time.perf_counter() - t\n"
                                           "    best, pages = (e if best is None else min(best, e)), len(doc.pages)\n"
                                           "print(best, pages)\n";
    const std::string command = "/usr/bin/python3 " + (folder / "render.py").string() + " " + (folder / "chapter.xhtml").string() + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    int pages = 0;
    if (!pipe || std::fscanf(pipe, "%lf %d", &seconds, &pages) != 2) seconds = -1;
    if (pipe) pclose(pipe);
    std::filesystem::remove_all(folder);
    return {seconds, pages};
}

// Style, layout and pagination of the 1 MB chapter with the book's sheet in 600×800 pages,
// beside WeasyPrint doing the same; ours with and without our parse.
void BM_ChapterBesideWeasyPrint(benchmark::State& state) {
    const std::string& text = document(1);
    if (document(0).empty() || bookSheet().empty()) {
        state.SkipWithError("the live-manual EPUB is not installed (live-manual-epub)");
        return;
    }
    const auto [peer, peerPages] = weasyPrintSeconds(text, 1);
    if (peer <= 0) {
        state.SkipWithError("the peer (weasyprint under /usr/bin/python3) did not run");
        return;
    }
    double best = 1e9, bestWithParse = 1e9;
    uint64_t pages = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Ref<DOMDocument> doc = parsedChapter(text);
        const auto parsed = std::chrono::steady_clock::now();
        auto geometry = LayoutGeometry::make(doc.get(), bookSources(), GFSize{600, 800});
        geometry->setPagination({1, 600, 0, false, 0});
        pages = geometry->pageCount();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(end - parsed).count());
        bestWithParse = std::min(bestWithParse, std::chrono::duration<double>(end - start).count());
    }
    state.counters["ours"] = best * 1e3;
    state.counters["ours_with_parse"] = bestWithParse * 1e3;
    state.counters["peer"] = peer * 1e3;
    state.counters["ratio"] = best / peer;
    state.counters["ratio_with_parse"] = bestWithParse / peer;
    state.counters["pages"] = double(pages);
    state.counters["peer_pages"] = double(peerPages);
}

// A generated document of about `size` bytes: many small styled elements, as a long
// generated page (an index, a log) has.
std::string generatedDocument(size_t size) {
    std::string out = "<?xml version='1.0' encoding='utf-8'?><html xmlns='http://www.w3.org/1999/xhtml'><head><style>";
    for (int i = 0; i < 40; ++i)
        out += ".c" + std::to_string(i) + " { margin-left: " + std::to_string(i % 7) + "px; font-size: " + std::to_string(80 + i % 5 * 10) +
               "% }\n";
    out += "</style></head><body>";
    const std::string words = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore";
    for (size_t n = 0; out.size() < size; ++n) {
        const std::string c = std::to_string(n % 40), d = std::to_string((n + 3) % 40);
        out += "<div class='c" + c + "'><p>Item " + std::to_string(n) + " <em>em</em> <span class='c" + d + "'>" +
               words.substr(0, 40 + n % 60) + "</span></p><ul><li>" + words.substr(n % 40, 30) + "</li></ul></div>\n";
    }
    return out + "</body></html>";
}

long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

long heapBytes() { return long(mallinfo2().uordblks); }

struct Growth {
    long domResident = 0, layoutResident = 0, domHeap = 0, layoutHeap = 0;
};

// In a child of its own: the resident size (and heap in use) the parsed document takes, then
// what styling and laying it out (paginated, 600×800) add. This runs first in the run, so the
// child's heap holds nothing freed earlier that the document could reuse unseen.
Growth residentGrowth(const std::string& text, bool bookSheet) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Growth out;
        const long start = residentBytes(), startHeap = heapBytes();
        Ref<DOMDocument> doc = parsedChapter(text);
        const long parsed = residentBytes(), parsedHeap = heapBytes();
        auto geometry = LayoutGeometry::make(doc.get(), bookSheet ? bookSources() : CSSStyleResolverSources{}, GFSize{600, 800});
        geometry->setPagination({1, 600, 0, false, 0});
        benchmark::DoNotOptimize(geometry->pageCount());
        out.domResident = parsed - start, out.layoutResident = residentBytes() - parsed;
        out.domHeap = parsedHeap - startHeap, out.layoutHeap = heapBytes() - parsedHeap;
        if (write(fds[1], &out, sizeof out) != sizeof out) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Growth in;
    if (child < 0 || read(fds[0], &in, sizeof in) != sizeof in) in = {};
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return in;
}

// Resident size layout adds (ours) beside the parsed document's own (peer): the 1 MB
// chapter (0) and a 10 MB generated document (1).
void BM_ResidentSize(benchmark::State& state) {
    if (state.range(0) == 0 && document(0).empty()) {
        state.SkipWithError("the live-manual EPUB is not installed (live-manual-epub)");
        return;
    }
    static const std::string generated = generatedDocument(size_t(10) << 20);
    const std::string& text = state.range(0) == 0 ? document(1) : generated;
    Growth growth;
    for (auto _ : state) growth = residentGrowth(text, state.range(0) == 0);
    state.counters["dom_MB"] = double(growth.domResident) / (1 << 20);
    state.counters["layout_MB"] = double(growth.layoutResident) / (1 << 20);
    state.counters["ratio"] = growth.domResident > 0 ? double(growth.layoutResident) / double(growth.domResident) : 0;
    state.counters["dom_heap_MB"] = double(growth.domHeap) / (1 << 20);
    state.counters["layout_heap_MB"] = double(growth.layoutHeap) / (1 << 20);
    state.counters["bytes"] = double(text.size());
}

constexpr int kCalls = 10000;

void BM_ScriptCallRoundTrip(benchmark::State& state) {
    ScriptGlobalContextRef ctx = ScriptGlobalContextCreate(nullptr);
    ScriptStringRef source = ScriptStringCreate("(function (x) { return x + 1; })");
    ScriptObjectRef function = const_cast<ScriptObjectRef>(ScriptEvaluateScript(ctx, source, nullptr, nullptr, 1, nullptr));
    ScriptStringRelease(source);
    ScriptValueProtect(ctx, function);
    duk_context* plain = duk_create_heap_default();
    duk_eval_string(plain, "(function (x) { return x + 1; })");
    duk_put_global_string(plain, "f");
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    double sum = 0;
    for (auto _ : state) {
        timer.ours([&] {
            ScriptHandleScope scope(ctx);
            for (int i = 0; i < kCalls; ++i) {
                ScriptValueRef argument = ScriptValueMakeNumber(ctx, i);
                ScriptValueRef result = ScriptObjectCallAsFunction(ctx, function, nullptr, 1, &argument, nullptr);
                sum += ScriptValueToNumber(ctx, result, nullptr);
            }
        });
        timer.peer([&] {
            for (int i = 0; i < kCalls; ++i) {
                duk_get_global_string(plain, "f");
                duk_push_number(plain, i);
                if (duk_pcall(plain, 1) == DUK_EXEC_SUCCESS) sum += duk_get_number(plain, -1);
                duk_pop(plain);
            }
        });
    }
    benchmark::DoNotOptimize(sum);
    timer.report(state, kCalls, 1e9);
    ScriptValueUnprotect(ctx, function);
    ScriptGlobalContextRelease(ctx);
    duk_destroy_heap(plain);
}

}  // namespace

// Memory first: see residentGrowth.
// A text run of the laid-out chapter as the peer draws it: its page, its text, font and baseline start.
struct PeerRun {
    uint64_t page;
    std::string text, family;
    double size, x, baseline;
    bool bold, italic;
};

std::vector<PeerRun> peerRuns(LayoutGeometry* geometry) {
    std::vector<PeerRun> runs;
    const auto pages = geometry->pagesInRect({{0, 0}, {1e9, 1e9}});
    std::vector<const LayoutBox*> stack = {geometry->laidOutRoot()};
    while (!stack.empty()) {
        const LayoutBox* box = stack.back();
        stack.pop_back();
        for (const auto& line : box->lines)
            for (const auto& piece : line.pieces) {
                const LayoutBox* textBox = piece.node->layoutBox();
                if (!textBox || piece.edges.empty()) continue;
                const ComputedStyle* style = textBox->style();
                const std::u16string all = obUTF16String(piece.node->data());
                const double left = std::min(piece.edges.front(), piece.edges.back());
                for (uint64_t n = 0; n < pages.size(); ++n) {
                    const GFRect& band = pages[n].flow;
                    if (line.baseline < band.origin.y || line.baseline >= band.origin.y + band.size.height) continue;
                    const GFPoint at = GFPointApplyAffineTransform({left, line.baseline}, pages[n].flowToView);
                    runs.push_back({n, obUTF8String(std::u16string_view(all).substr(piece.start, piece.end - piece.start)), style->font().family->first,
                                    style->fontSize(), at.x - pages[n].view.origin.x, at.y - pages[n].view.origin.y, style->font().bold,
                                    CSSFontStyle(style->font().style) != CSSFontStyle::Normal});
                }
            }
        for (const auto& c : box->children) stack.push_back(c.get());
    }
    return runs;
}

// The runs page by page with Pango and Cairo: one layout a run, at 72 dpi as our engine measures.
void drawPeerPages(const std::vector<PeerRun>& runs, uint64_t pages) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 800);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72);
    pango_layout_context_changed(layout);
    size_t next = 0;
    for (uint64_t n = 0; n < pages; ++n) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (; next < runs.size() && runs[next].page == n; ++next) {
            const PeerRun& r = runs[next];
            PangoFontDescription* font = pango_font_description_new();
            pango_font_description_set_family(font, r.family.c_str());
            pango_font_description_set_absolute_size(font, r.size * PANGO_SCALE);
            pango_font_description_set_weight(font, r.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_style(font, r.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
            pango_layout_set_font_description(layout, font);
            pango_font_description_free(font);
            pango_layout_set_text(layout, r.text.c_str(), int(r.text.size()));
            cairo_move_to(cr, r.x, r.baseline - double(pango_layout_get_baseline(layout)) / PANGO_SCALE);
            pango_cairo_show_layout(cr, layout);
        }
    }
    cairo_surface_flush(surface);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_PaintChapterPages(benchmark::State& state) {
    const std::string chapter = largestChapter();
    if (chapter.empty()) return state.SkipWithError("live-manual-epub is not installed");
    Ref<DOMDocument> doc = DOMDocumentBuilder::documentWithData(OBData::fromString(chapter), "application/xhtml+xml",
                                                                OBURL::URLWithString("book://b/OEBPS/c.xhtml"), nullptr);
    auto geometry = LayoutGeometry::make(doc.get(), bookSources(), GFSize{600, 800});
    geometry->setUsesPangoMetrics(true);
    geometry->setPagination({1, 600, 20, false, 0});
    geometry->laidOutRoot();
    const uint64_t pages = geometry->pageCount();
    std::vector<PeerRun> runs = peerRuns(geometry.get());
    std::stable_sort(runs.begin(), runs.end(), [](const PeerRun& a, const PeerRun& b) { return a.page < b.page; });
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    for (auto _ : state) {
        timer.ours([&] {
            WebDocumentPainter painter(geometry.get());
            Ref<GFContext> context = GFContext::makeBitmap(GFSize{600, 800}, 1, GFBitmapFormat::RGBA, true);
            for (uint64_t n = 0; n < pages; ++n) {
                const GFRect page = *geometry->pageRect(n);
                context->clearRect({{0, 0}, page.size});
                context->saveGState();
                context->translateCTM(-page.origin.x, -page.origin.y);
                painter.paint(*context, page);
                context->restoreGState();
            }
            benchmark::DoNotOptimize(context->data());
        });
        timer.peer([&] { drawPeerPages(runs, pages); });
    }
    timer.report(state, double(pages), 1e3);
    state.counters["pages"] = double(pages);
    state.counters["runs"] = double(runs.size());
}

BENCHMARK(BM_PaintChapterPages)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentSize)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
// The chapter takes about a millisecond: more rounds, for a steadier ratio.
BENCHMARK(BM_ParseChapter)->Arg(0)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseChapter)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseChapterAsHTML)->Arg(0)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseChapterAsHTML)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleLayoutPaginate)->ArgsProduct({{250, 500, 1024}, {0, 1}})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeStyles)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChapterBesideWeasyPrint)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptCallRoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond);
