// The highlight overlay of 500 highlights on the longest chapter of the live manual: the overlay
// cache made and the highlights on the page shown drawn, as after each layout, against a plain loop
// that asks the web view for the text rects of the same 500 ranges.

#include "bench/VynBenchEpubReader.h"
#include "bench/VynRatioReport.h"

#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"

#include <benchmark/benchmark.h>

namespace {

// The three benchmarks share one static Bench and depend on running in the order they are
// registered. The first opens the book, picks the chapter and stores the word ranges, all before
// its timing starts. The second times its loop over those same ranges and skips itself if no
// chapter is set. The last compares the two recorded times by name, then releases the reader,
// window and database, so neither of the others can follow it.
constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
constexpr size_t kHighlights = 500;

struct Bench {
    // Declared first, so the device root exists before the window is made and outlives every other
    // member on destruction.
    OBTemporaryDeviceRoot root;
    Ref<UXWindow> window = UXWindow::make(GFRectMake(0, 0, 768, 1024));
    Ref<DXEpubInfoSource> database;
    Ref<FLFlowingBookViewController> reader;
    Ref<FLEPubContentViewController> chapter;
    std::vector<Ref<DOMRange>> ranges;

    Bench() { window->makeKeyAndVisible(); }

    // The reader may have no first content yet, so null counts as not loaded.
    bool loaded() { return reader->firstContent() && reader->firstContent()->isContentLoaded(); }

    // The reader on the chapter of most pages, with a highlight over each of its first 500 words.
    bool open() {
        Ref<OBError> error;
        database = DXEpubInfoSource::makeInMemory(&error);
        if (!database) return false;
        database->setAnnotationProvider(DXAnnotationProvider::makeWithStorePath(root.makeFolder("/db") + "/annotations.sqlite", &error));
        reader = vynOpenEpubReader(kBook, database.get());
        if (!reader) return false;
        window->setRootViewController(reader.get());
        window->layoutIfNeeded();
        // Page counts are known only after layout, so each linear document is shown once. Starting
        // at -1 lets a chapter of 0 pages qualify, and the strict comparison keeps the earlier one
        // on a tie: 3, 7, 7 picks the second.
        int64_t most = -1, longest = -1;
        for (const Ref<FLDocument>& document : reader->book()->linearDocuments()) {
            const int64_t ordinal = document->documentOrdinal();
            reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(ordinal, 0).get(), false);
            // The ordinal is checked too, because the chapter shown before the jump may still be
            // in place and loaded.
            vynPumpUntil([&] { return loaded() && reader->firstContent()->ordinal() == ordinal; });
            auto* shown = dynamic_cast<FLEPubContentViewController*>(reader->firstContent());
            if (shown && shown->totalPages() > most) most = shown->totalPages(), longest = ordinal;
        }
        if (longest < 0) return false;
        // The loop above ends on the last document, so the reader has to go back to the chosen
        // one.
        reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(longest, 0).get(), false);
        vynPumpUntil([&] { return loaded() && reader->firstContent()->ordinal() == longest; });
        chapter = Ref(dynamic_cast<FLEPubContentViewController*>(reader->firstContent()));
        if (!chapter) return false;
        DOMDocument* document = chapter->webView()->mainFrameDocument();
        for (DOMNode* n = document->body(); n && ranges.size() < kHighlights; n = n->traverseNext(document->body())) {
            auto* text = dynamic_cast<DOMText*>(n);
            if (!text) continue;
            // The loop advances at its end, from one word's end to the next non-blank character.
            // In "  Live manual" it starts at 2, the word ends at 6, and the next starts at 7.
            for (size_t at = text->data().find_first_not_of(" \t\r\n"); at != std::string::npos && ranges.size() < kHighlights;) {
                Ref<DOMRange> word = document->createRange();
                word->setStart_offset(text, at);
                word->setEnd_offset(text, at);
                // A word that runs into another node, or ends no further than it began, ends the
                // work on this text node; without the last test the loop might never advance.
                if (!word->expandToWord() || word->endContainer() != text || word->endOffset() <= at) break;
                ranges.push_back(word);
                at = text->data().find_first_not_of(" \t\r\n", word->endOffset());
            }
        }
        DXBookInfo* book = reader->book();
        for (const Ref<DOMRange>& r : ranges)
            book->addAnnotation_location_selectedText_representativeText(2, locationForRange_inOrdinal(r.get(), chapter->ordinal()).get(),
                                                                        r->text(), r->text());
        // A chapter with fewer than 500 usable words fails here, even if the save succeeds.
        return book->annotationsManagedObjectContext()->save(nullptr) && ranges.size() == kHighlights;
    }
};

Bench& bench() {
    static Bench shared;
    return shared;
}

void OverlayCacheAndDrawing(benchmark::State& state) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(kBook)) return state.SkipWithError("live-manual-epub is not installed");
    Bench& b = bench();
    if (!b.chapter && !b.open()) return state.SkipWithError("the book did not open or has too few words");
    size_t drawn = 0;
    vynTimed(state, "OverlayCacheAndDrawing", [&] {
        // Dropping the cache first makes each round build it anew instead of finding the previous
        // round's.
        b.chapter->invalidateContentBasedOverlayCache();
        b.chapter->prepareContentBasedOverlayCache();
        b.chapter->_refreshContentBasedOverlay();
        drawn = b.chapter->highlightRenderingController()->containerLayerCount();
    });
    // This counts the cache's entries, whereas "drawn" counts the layers left by the last round.
    state.counters["highlights"] = double(b.chapter->annotationVisibleRectCache()->size());
    state.counters["drawn"] = double(drawn);
}

void TextRectsInAPlainLoop(benchmark::State& state) {
    Bench& b = bench();
    if (!b.chapter) return state.SkipWithError("the overlay's run comes first");
    size_t rects = 0;
    vynTimed(state, "TextRectsInAPlainLoop", [&] {
        // Reset each round, so the counter reports one pass and not a running sum.
        rects = 0;
        for (const Ref<DOMRange>& r : b.ranges) rects += adjustedTextRectsForDOMRange(b.chapter->webView(), r.get()).size();
    });
    state.counters["rects"] = double(rects);
}

void Ratios(benchmark::State& state) {
    // The state must still be iterated for the library to count this as a run, though nothing is
    // timed.
    for (auto _ : state) {
    }
    // Both names must match the strings passed to vynTimed above.
    VynRatioReport::shared().compare("OverlayCacheAndDrawing", "TextRectsInAPlainLoop");
    Bench& b = bench();
    // The static Bench would otherwise hold these until program exit. The chapter and its ranges
    // go first, then the window lets go of the reader before either is released, and the database
    // the reader was opened with goes last.
    b.chapter = nullptr;
    b.ranges.clear();
    if (b.window) b.window->setRootViewController(nullptr);
    b.reader = nullptr;
    b.window = nullptr;
    b.database = nullptr;
}

}  // namespace

BENCHMARK(OverlayCacheAndDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TextRectsInAPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ratios)->Iterations(1);
