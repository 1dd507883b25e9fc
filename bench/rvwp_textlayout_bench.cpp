// The text layout at a book's size: a 2 MB storage (paragraphs of varied length,
// a list every so often) in DejaVu Serif 11 over Pango, on 600 × 800 pages with
// 60-point margins. One run: pages 1–500 laid out from the start; page 500
// inflated alone from its hint (a fresh manager, nothing shaped) and page 501
// laid out after it; page 10 likewise (after one inflation that warms the process). The peer is one plain Pango layout of
// the text those 500 pages hold, at the same width. Counters: page 500 ÷ page 10
// (a page costs its own text: goal ≤ 1.5), an inflated page ÷ the mean laid-out
// page, and the 500 pages ÷ Pango.
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPBoxTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTargetHint.h"

#include "bench/VynPangoPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kWidth = 600, kHeight = 800, kMargin = 60, kSize = 11;
constexpr size_t kUnits = 2u << 20;
constexpr size_t kPages = 500;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string bookText(size_t units, std::vector<uint64_t>* listParagraphs) {
    static const char* words[] = {"the", "membrane", "of", "a", "cell", "holds", "energy", "and", "protein",
                                  "transport", "across", "its", "surface", "while", "water", "flows", "freely"};
    std::mt19937 rng(5);
    std::string text;
    uint64_t paragraph = 0;
    while (text.size() < units) {
        const bool list = rng() % 9 == 0;
        const size_t length = list ? 4 + rng() % 10 : 8 + rng() % 140;
        for (size_t w = 0; w < length; ++w) text += std::string(words[rng() % std::size(words)]) + (w + 1 < length ? " " : ".\n");
        if (list) listParagraphs->push_back(paragraph);
        ++paragraph;
    }
    return text;
}

struct Book {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWPStorage> storage;
    Ref<RVWPColumnStyleMetrics> metrics = RVWPColumnStyleMetrics::makeWithColumnCount_gap_insets(1, 0, {kMargin, kMargin, kMargin, kMargin});
    std::string text;
};

Book& book() {
    static Book* b = [] {
        auto* b = new Book;
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(b->context.get(), false);
        Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(b->context.get(), "Body", nullptr, false);
        body->setValue_forProperty(OBValue("DejaVu Serif"), 16);
        body->setValue_forProperty(OBValue(kSize), 17);
        body->setValue_forProperty(OBValue(4.0), 88);
        std::vector<uint64_t> lists;
        b->text = bookText(kUnits, &lists);
        b->storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            b->context.get(), b->text, RVWPStorageKindBody, sheet.get(), body.get());
        Ref<RVSStyle> list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(b->context.get(), "List", nullptr, false);
        list->setValue_forProperty(OBValue::array({OBValue(3)}), 180);
        for (uint64_t p : lists) b->storage->applyObject_toParagraphIndexRange_forKind(list.get(), {p, 1}, RVWPAttributeKindListStyle);
        return b;
    }();
    return *b;
}

Ref<RVWPBoxTarget> page() {
    Ref<RVWPBoxTarget> target = RVWPBoxTarget::makeWithSize({kWidth, kHeight});
    target->setColumnMetrics(book().metrics.get());
    return target;
}

// Inflates the page from its hint with a fresh manager, then lays the next page after it; both times.
std::pair<double, double> inflateAndContinue(const Ref<RVWPTargetHint>& hint) {
    Ref<RVWPLayoutManager> fresh = RVWPLayoutManager::makeWithStorage_owner(book().storage.get(), nullptr);
    Ref<RVWPBoxTarget> alone = page(), next = page();
    auto start = Clock::now();
    fresh->inflateTarget_fromHints_childHint_anchoredAttachmentPositions_topicNumbers(alone.get(), {hint}, nullptr, nullptr, nullptr);
    const double inflated = since(start);
    start = Clock::now();
    Ref<RVWPLayoutState> after = fresh->layoutStateForLayoutTarget_afterHint_childHint_topicNumbers_textIsVertical(
        alone.get(), hint.get(), nullptr, nullptr, false);
    fresh->layoutIntoTarget_withLayoutState_outSync(next.get(), after.get(), nullptr);
    return {inflated, since(start)};
}

double pangoLayout(const std::string& text) { return vynPangoLayoutSeconds(text, kWidth - 2 * kMargin, kSize); }

void BM_FiveHundredPagesAndInflation(benchmark::State& state) {
    Book& b = book();
    for (auto _ : state) {
        Ref<RVWPLayoutManager> manager = RVWPLayoutManager::makeWithStorage_owner(b.storage.get(), nullptr);
        std::vector<Ref<RVWPBoxTarget>> pages;
        Ref<RVWPLayoutState> layoutState;
        auto start = Clock::now();
        while (pages.size() < kPages + 1) {
            Ref<RVWPBoxTarget> target = page();
            if (!pages.empty()) target->setPreviousTarget(pages.back().get());
            layoutState = manager->layoutIntoTarget_withLayoutState_outSync(target.get(), layoutState.get(), nullptr);
            pages.push_back(target);
            if (pages.size() == kPages) break;
            if (!layoutState) break;
        }
        const double all = since(start);
        if (pages.size() < kPages + 1 && !layoutState) {
            state.SkipWithError("the text ended before page 501");
            return;
        }
        const uint64_t end500 = pages[kPages - 1]->columnRange().end();
        std::vector<Ref<RVWPTargetHint>> hints;
        for (const auto& p : pages)
            manager->deflateTarget_intoHints_childHints_anchoredAttachmentPositions_topicNumbers_layoutState(p.get(), &hints, nullptr, nullptr, nullptr, nullptr);
        inflateAndContinue(hints[250]);  // the first inflation of a run pays one-time set-up; not counted
        const auto [page10, page11] = inflateAndContinue(hints[9]);
        const auto [page500, page501] = inflateAndContinue(hints[kPages - 1]);
        // The text is ASCII: one byte a unit.
        const double pango = pangoLayout(b.text.substr(0, end500));
        const double mean = all / double(kPages);
        state.counters["pages500_s"] = all;
        state.counters["page500_ms"] = page500 * 1000;
        state.counters["page501_ms"] = page501 * 1000;
        state.counters["page10_ms"] = page10 * 1000;
        state.counters["page11_ms"] = page11 * 1000;
        state.counters["mean_page_ms"] = mean * 1000;
        state.counters["pango_s"] = pango;
        state.counters["page500_over_page10"] = page500 / page10;
        state.counters["inflated_over_mean"] = page500 / mean;
        state.counters["pages500_over_pango"] = all / pango;
    }
}
BENCHMARK(BM_FiveHundredPagesAndInflation)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
