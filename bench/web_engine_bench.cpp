// Web engines 1 and 2: the largest chapter of the live-manual EPUB (and that chapter's
// body repeated to 1 MB) parsed into our DOM, against libxml2's own tree parse
// of the same bytes; and one script call round trip through our script API
// (make the argument, call, read the number back) against the same call made
// on duktape directly. Ours and the peer run turn about in one run; the
// counters give both times and their ratio. Engine 2: the chapter repeated to
// 250 KB, 500 KB and 1 MB styled, laid out, paginated (mode 1) and asked for the
// line-box rects of every text node, under test and real metrics, against our
// own parse of the same bytes.
#include "VynPeerTimer.h"
#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMNode.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/script/Script.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <zip.h>

#include "duktape.h"

#include <map>
#include <string>

namespace {

constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";

// The largest XHTML file in the book.
std::string largestChapter() {
    int error = 0;
    zip_t* archive = zip_open(kBook, ZIP_RDONLY, &error);
    if (!archive) return {};
    zip_uint64_t best = 0;
    zip_int64_t bestIndex = -1;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0) continue;
        const std::string name = st.name;
        if (name.size() > 6 && name.ends_with(".xhtml") && st.size > best) best = st.size, bestIndex = i;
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

void BM_ParseChapter(benchmark::State& state) {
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
            Ref<DOMDocument> doc = DOMDocumentBuilder::documentWithData(data, "application/xhtml+xml", url, nullptr);
            benchmark::DoNotOptimize(doc.get());
        });
        timer.peer([&] {
            xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "chapter.xhtml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        });
    }
    timer.report(state, 1, 1e3);
    state.counters["bytes"] = double(text.size());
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

BENCHMARK(BM_ParseChapter)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleLayoutPaginate)->ArgsProduct({{250, 500, 1024}, {0, 1}})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptCallRoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond);
