// A textbook chapter at a book's size through the paginated page controller: a
// 2 MB body (paragraphs of varied length) in DejaVu Serif 11 over Pango, on
// 600 × 800 pages of one body box (60-point margins), a floating picture with
// text wrapped around it every seventh page. One run lays the whole chapter out
// in order, then rebuilds page 500 alone from its hint. The peer is one plain
// Pango layout of the same text at the box's width. Counters: the chapter ÷
// Pango, and page 500 rebuilt ÷ the mean page laid out in order.
#include "app/textbook/layout/HXPageHint.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/layout/HXPageListDelegate.h"
#include "app/textbook/layout/HXPaginatedPageController.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include "bench/VynPangoPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
// The body box is the page less a margin on each side: 600 - 2 × 60 = 480 wide and 800 - 2 × 60 =
// 680 high.
constexpr double kWidth = 600, kHeight = 800, kMargin = 60, kSize = 11;
constexpr size_t kUnits = 2u << 20;
constexpr uint64_t kRebuiltPage = 499;  // page 500

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Paragraphs run from 8 to 147 words. The size is tested between paragraphs, so the text ends on a
// complete one, slightly past the requested length. The words are plain ASCII, so bytes and
// characters count the same.
std::string chapterText(size_t units) {
    static const char* words[] = {"the", "membrane", "of", "a", "cell", "holds", "energy", "and", "protein",
                                  "transport", "across", "its", "surface", "while", "water", "flows", "freely"};
    std::mt19937 rng(5);
    std::string text;
    while (text.size() < units) {
        const size_t length = 8 + rng() % 140;
        for (size_t w = 0; w < length; ++w) text += std::string(words[rng() % std::size(words)]) + (w + 1 < length ? " " : ".\n");
    }
    return text;
}

// Owns the model that the controller lays out, acting as its page list delegate. The context is
// declared first because the initializers of body and type, and later the constructor, create
// their objects in it.
struct Chapter : HXPageListDelegate {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context.get());
    Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext_pageSize(context.get(), {kWidth, kHeight});
    std::string text = chapterText(kUnits);

    Chapter() : HXPageListDelegate({kWidth, kHeight}) {
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        style->setValue_forProperty(OBValue("DejaVu Serif"), 16);
        // The Pango peer is given the same kSize; changing the size on one side alone would make
        // the ratio compare different work.
        style->setValue_forProperty(OBValue(kSize), 17);
        setStorage(HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context.get(), text, RVWPStorageKindBody,
                                                                                      sheet.get(), style.get()));
        // The body takes the storage back from the delegate, so setStorage has to come first. Both
        // then refer to the same text.
        body->setBodyStorage(Ref<HXWPStorage>(storage()));
    }
    void addPage() {
        Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context.get());
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {kWidth, kHeight}));
        auto box = HXModelBodyTextInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({kMargin, kMargin}, {kWidth - 2 * kMargin, kHeight - 2 * kMargin}));
        page->addBodyBoxInfo_insertContext(box);
        page->drawablesZOrder()->addDrawable(box);
        // The count is read before this page is appended, so it is the page's zero-based index:
        // pictures fall on indexes 3, 10, 17 and so on. Index 499 leaves 2 when divided by 7, so
        // the rebuilt page has no picture.
        if (pages().size() % 7 == 3) {
            // The picture spans 220 to 380 across, centred in the 60 to 540 body box, which leaves
            // 160 points of text width on either side before the wrap margin.
            Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(
                context.get(), RVDInfoGeometry::makeWithPosition_size_angle({220, 300}, {160, 120}), nullptr);
            picture->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(1, 2, 0, 6));
            page->addFloatingDrawable_insertContext(picture);
            page->drawablesZOrder()->addDrawable(picture);
        }
        body->addPageInfo(page);
        pages().push_back(page);
    }
};

double pangoLayout(const std::string& text) { return vynPangoLayoutSeconds(text, kWidth - 2 * kMargin, kSize); }

void BM_ChapterThroughThePageController(benchmark::State& state) {
    for (auto _ : state) {
        Chapter chapter;
        // Enough pages for the chapter: a page holds well over 2,000 characters.
        while (chapter.pages().size() * 2000 < chapter.text.size()) chapter.addPage();
        // About 1,049 pages are ready by now (2,097,152 / 2,000, rounded up). The controller gets
        // a plain pointer to the chapter, which is declared earlier in the loop body and so
        // outlives it.
        Ref<HXPaginatedPageController> controller =
            HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
                &chapter, nullptr, nullptr, chapter.type.get());
        auto start = Clock::now();
        // Asking for the last index drives the layout through the whole page list, including pages
        // left over once the text has run out.
        controller->layoutThroughRelativePageIndex_layoutController(chapter.pages().size() - 1, nullptr);
        const double all = since(start);
        uint64_t textPages = 0;
        // Counts the leading pages that received text. The first page with no hint, or with a
        // missing or empty range, marks the end of the chapter, so spare pages do not enter the
        // mean.
        while (textPages < chapter.pages().size()) {
            Ref<HXPageHint> hint = controller->pageHints()->hintForRelativePageIndex(textPages);
            if (!hint || hint->range().isNotFound() || hint->range().length == 0) break;
            ++textPages;
        }
        // Index 499 exists only if at least 500 pages hold text; with exactly 499 the test still
        // stops the run.
        if (textPages <= kRebuiltPage) {
            state.SkipWithError("the chapter ended before page 500");
            controller->teardown();
            return;
        }
        start = Clock::now();
        // This must follow the full layout, which leaves the hints the page is rebuilt from. The
        // block just keeps the page from being optimized away.
        controller->p_performBlock_withPageLayoutAtRelativeIndex([](HXPageLayout* page) { benchmark::DoNotOptimize(page); }, kRebuiltPage);
        const double rebuilt = since(start);
        const double pango = pangoLayout(chapter.text);
        // The divisor is the pages with text, not the pages supplied. For example, 1.2 s over 600
        // text pages gives a 2 ms mean, and a 3 ms rebuild would then report a ratio of 1.5.
        const double mean = all / double(textPages);
        state.counters["pages"] = double(textPages);
        state.counters["chapter_s"] = all;
        state.counters["pango_s"] = pango;
        state.counters["chapter_over_pango"] = all / pango;
        state.counters["page500_rebuilt_ms"] = rebuilt * 1000;
        state.counters["mean_page_ms"] = mean * 1000;
        state.counters["rebuilt_over_mean"] = rebuilt / mean;
        controller->teardown();
    }
}
// The benchmark's own time also covers building the chapter and the Pango layout, so the counters
// are the figures to read.
BENCHMARK(BM_ChapterThroughThePageController)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
