// A textbook chapter in flow: a 2 MB body (paragraphs of varied length) in
// DejaVu Serif 11 over Pango, one tall page 600 points wide cut into chunks of
// five paragraphs. One run lays the whole chapter out in chunks through the
// flow page layout; the peer is Pango laying the same paragraphs into one
// column of that width in a plain loop. Beside it, the first screen (800
// points above and below the reader, as the document view asks) around an
// anchor in the middle of a freshly opened chapter. Counters: the whole
// chapter ÷ Pango, and the first screen ÷ the whole chapter.
#include "app/textbook/layout/HXFlowLayoutAnchor.h"
#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXFlowPageController.h"
#include "app/textbook/layout/HXFlowPageLayout.h"
#include "app/textbook/layout/HXPageListDelegate.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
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
// Measures how long the flow page layout takes for a whole chapter and for one screen of it, with
// Pango as the yardstick. A generated list of paragraphs feeds both sides: joined into one storage
// for the flow controller, and one by one for Pango. Each flow measurement gets a chapter built
// from nothing, because layout done earlier would make the second look faster than it is. The
// times are taken by hand with a steady clock and reported as counters.
constexpr double kWidth = 600, kSize = 11, kScreen = 800;
// This is 2,097,152 bytes; generation stops with the first paragraph that reaches or passes it, so
// the text ends slightly over.
constexpr size_t kUnits = 2u << 20;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::string> chapterParagraphs(size_t units) {
    static const char* words[] = {"the", "membrane", "of", "a", "cell", "holds", "energy", "and", "protein",
                                  "transport", "across", "its", "surface", "while", "water", "flows", "freely"};
    // The fixed seed, with plain remainders instead of library distributions, gives the same
    // chapter on every run and platform.
    std::mt19937 rng(5);
    std::vector<std::string> out;
    size_t total = 0;
    while (total < units) {
        std::string p;
        // Lengths run from 8 to 147 words. The last word takes a full stop where the others take a
        // space.
        const size_t length = 8 + rng() % 140;
        for (size_t w = 0; w < length; ++w) p += std::string(words[rng() % std::size(words)]) + (w + 1 < length ? " " : ".");
        // The extra one counts the newline that will join this paragraph to the next.
        total += p.size() + 1;
        out.push_back(std::move(p));
    }
    return out;
}

const std::vector<std::string>& paragraphs() {
    static const std::vector<std::string> made = chapterParagraphs(kUnits);
    return made;
}

// The chapter's one flow page shown on a canvas-less layout controller of its own.
struct FlowChapter : HXPageListDelegate, HXFlowLayoutObserver {
    // The context comes first because members are initialised in declaration order and the three
    // below are made in it.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context.get());
    Ref<HXModelFlowPageInfo> page = HXModelFlowPageInfo::makeWithContext(context.get());
    Ref<HXPresentationType> type = HXPresentationType::flowPresentationTypeInContext_pageSize(context.get(), {kWidth, kScreen});
    Ref<HXFlowPageController> controller;

    // The order matters: the storage must be set before the body takes it, and the page must be in
    // the list before the controller is made and prepared.
    FlowChapter() : HXPageListDelegate({kWidth, kScreen}) {
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        // Property 16 takes the font name and 17 the size, the same size the Pango column is
        // given, so both sides set comparable text.
        style->setValue_forProperty(OBValue("DejaVu Serif"), 16);
        style->setValue_forProperty(OBValue(kSize), 17);
        std::string text;
        for (const std::string& p : paragraphs()) text += p + "\n";
        // Dropping the last newline avoids an extra empty paragraph at the end, which Pango would
        // not be given.
        text.pop_back();
        setStorage(HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context.get(), text, RVWPStorageKindBody,
                                                                                      sheet.get(), style.get()));
        body->setBodyStorage(Ref<HXWPStorage>(storage()));
        page->setHasBodyFlow(true);
        page->setAutosizes(true);
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {kWidth, kScreen}));
        page->addBodyBoxInfo_insertContext(HXModelBodyTextInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {kWidth, 100})));
        body->addPageInfo(page);
        pages().push_back(page);
        // This object is both the page list delegate and the layout observer, so it has to outlive
        // the controller's use of it.
        controller = HXFlowPageController::makeWithDelegate_layoutObserver_contentNode_presentationType(this, this, nullptr, type.get());
        controller->prepareForLayout();
    }
    // Teardown runs here, while the members and the callbacks the controller was given still
    // exist.
    ~FlowChapter() override { controller->teardown(); }
    void flowPageControllerWillChangeContentHeight(OBObject*) override {}
    // Returning the frame unchanged leaves the controller's own placing of each chunk in force.
    GFRect flowPageController_overrideForBodyFrame(OBObject*, GFRect frame) override { return frame; }
};

// Pango, one layout reused for every paragraph at the column's width.
double pangoParagraphLoop() {
    // The column is set up before the clock starts, so only the laying out is counted.
    VynPangoColumn column(kWidth, kSize);
    const auto start = Clock::now();
    int lines = 0;
    for (const std::string& p : paragraphs()) lines += column.layOut(p);
    benchmark::DoNotOptimize(lines);
    return since(start);
}

void BM_FlowChapterWholeAndFirstScreen(benchmark::State& state) {
    for (auto _ : state) {
        double whole = 0, screen = 0;
        uint64_t chunks = 0, firstScreenChunks = 0;
        {
            // The scope ends this chapter before the next is made. Building it, text included,
            // happens before the clock starts.
            FlowChapter chapter;
            const auto start = Clock::now();
            // A distance far beyond any chapter's height asks for everything below the top, so the
            // layout does not stop at a screenful.
            double below = 1e12;
            chapter.controller->layoutContentFromTop(&below);
            whole = since(start);
            chunks = chapter.controller->i_bodyCount();
            HXFlowPageLayout* layout = chapter.controller->cachedPageLayout();
            // If the last chunk is laid out, the pass from the top reached the end; otherwise the
            // time would describe only part of the chapter.
            if (!layout || !layout->flowBodyLayouts().back()->isLaidOut()) {
                state.SkipWithError("the chapter was not laid out whole");
                // Leaving the state loop early is allowed here because the run has just been
                // marked as skipped.
                return;
            }
        }
        {
            FlowChapter chapter;
            // With 9 chunks this picks index 4, so there is text on both sides of the anchor to
            // fill the padding.
            const uint64_t middle = chapter.controller->i_bodyCount() / 2;
            const auto start = Clock::now();
            // The anchor turns a position 100 points below that chunk's top into a chunk index and
            // an offset within it. Making it is timed too, being part of opening at a place.
            Ref<HXFlowLayoutAnchor> anchor = HXFlowLayoutAnchor::makeWithPageController_absoluteOffset(
                chapter.controller.get(), {0, chapter.controller->bodyTopAtIndex(middle) + 100});
            double above = kScreen, below = kScreen;
            chapter.controller->p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) {
                layout->layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(anchor->bodyIndex(), anchor->offsetFromBodyTop(),
                                                                                 &above, &below);
                // Each laid-out chunk adds one, which shows how little of the chapter the screen
                // needed.
                for (const Ref<HXFlowBodyLayout>& body : layout->flowBodyLayouts()) firstScreenChunks += body->isLaidOut();
            });
            screen = since(start);
        }
        const double pango = pangoParagraphLoop();
        state.counters["chunks"] = double(chunks);
        state.counters["chapter_s"] = whole;
        state.counters["pango_loop_s"] = pango;
        // Both ratios divide seconds by seconds: a chapter of 0.6 s against a Pango loop of 0.3 s
        // would give 2.
        state.counters["chapter_over_pango"] = whole / pango;
        state.counters["first_screen_ms"] = screen * 1000;
        state.counters["first_screen_chunks"] = double(firstScreenChunks);
        state.counters["first_screen_over_chapter"] = screen / whole;
    }
}
// One iteration is enough because the counters are assigned, not summed, so a further one would
// replace them. The benchmark's own time also includes building both chapters and the Pango loop,
// so the counters are the figures to read.
BENCHMARK(BM_FlowChapterWholeAndFirstScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
