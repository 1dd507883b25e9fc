// Paginating the whole live manual through the pagination controller (real fonts): every linear
// document laid out off screen, one at a time, its records written; then the same book again from
// its stored records. The peer is Pango laying the collapsed text of every chapter out into pages of
// the same size in a plain loop: the cost of the text layout alone, without documents or records.

#include "bench/VynRatioReport.h"
#include "bench/VynBenchLiveManual.h"
#include "bench/VynBenchPagination.h"
#include "bench/VynWebLayoutPeer.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLPageCountQuery.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "app/reader/pagination/FLPaginationController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFFont.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cctype>
#include <cstdlib>

namespace {

std::string collapsed(const std::string& text) {
    std::string out;
    bool blank = true;
    for (unsigned char c : text) {
        if (std::isspace(c)) {
            if (!blank) out += ' ';
            blank = true;
        } else {
            out += char(c);
            blank = false;
        }
    }
    return out;
}

struct Bench : VynBenchLiveManual {
    std::vector<std::string> texts;
    Bench() {
        if (!book) return;
        // The text of every linear chapter as the reader's view holds it.
        for (const auto& document : book->linearDocuments()) texts.push_back(collapsed(loadOffscreen(document.get())->textContent()));
    }
    // One batch through a fresh controller, to its end; answers the page total.
    int64_t paginate() { return vynPaginateBook(book.get(), style.get(), configuration.get()); }
};

Bench& bench() {
    static Bench shared;
    return shared;
}

void PaginatingTheWholeBook(benchmark::State& state) {
    Bench& b = bench();
    if (b.texts.empty()) return state.SkipWithError("live-manual-epub is not installed");
    int64_t pages = 0;
    const std::string key = [&] {
        Ref<FLPaginationController> c = FLPaginationController::newPaginationControllerForBook(b.book.get());
        c->setStyle(b.style.get());
        c->setConfiguration(b.configuration.get());
        return c->currentLookupKey();
    }();
    vynTimed(state, "PaginatingTheWholeBook", [&] {
        state.PauseTiming();
        FLPageCountQuery::deleteRecordsOfKey(b.context.get(), key);
        state.ResumeTiming();
        pages = b.paginate();
    });
    state.counters["documents"] = double(b.texts.size());
    state.counters["pages"] = double(pages);
}

void PaginatingFromTheRecords(benchmark::State& state) {
    Bench& b = bench();
    if (b.texts.empty()) return state.SkipWithError("live-manual-epub is not installed");
    int64_t pages = 0;
    vynTimed(state, "PaginatingFromTheRecords", [&] { pages = b.paginate(); });
    state.counters["pages"] = double(pages);
}

// Pango lays each chapter's collapsed text out at the page's width; lines fill pages of its height.
void PangoLayingOutTheCollapsedText(benchmark::State& state) {
    Bench& b = bench();
    if (b.texts.empty()) return state.SkipWithError("live-manual-epub is not installed");
    const GFSize page = b.configuration->layoutSize();
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context, 96);
    PangoFontDescription* font = pango_font_description_from_string(b.style->fontFamily().empty() ? "DejaVu Serif" : b.style->fontFamily().c_str());
    pango_font_description_set_absolute_size(font, double(b.style->fontSize() > 0 ? b.style->fontSize() : 16) * PANGO_SCALE);
    int64_t pages = 0;
    vynTimed(state, "PangoLayingOutTheCollapsedText", [&] {
        pages = 0;
        for (const std::string& text : b.texts) {
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_width(layout, int(page.width * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_text(layout, text.data(), int(text.size()));
            int64_t chapterPages = 1;
            double used = 0;
            PangoLayoutIter* lines = pango_layout_get_iter(layout);
            do {
                int top = 0, bottom = 0;
                pango_layout_iter_get_line_yrange(lines, &top, &bottom);
                const double height = double(bottom - top) / PANGO_SCALE;
                if (used + height > page.height && used > 0) {
                    ++chapterPages;
                    used = 0;
                }
                used += height;
            } while (pango_layout_iter_next_line(lines));
            pango_layout_iter_free(lines);
            g_object_unref(layout);
            pages += chapterPages;
        }
    });
    pango_font_description_free(font);
    g_object_unref(context);
    g_object_unref(map);
    state.counters["pages"] = double(pages);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("PaginatingTheWholeBook", "PangoLayingOutTheCollapsedText");
    VynRatioReport::shared().compare("PaginatingFromTheRecords", "PangoLayingOutTheCollapsedText");
}

}  // namespace

BENCHMARK(PaginatingTheWholeBook)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PaginatingFromTheRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PangoLayingOutTheCollapsedText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ratios)->Iterations(1);
