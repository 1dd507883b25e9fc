// The notes renderer over a book the test writes, on the engine's real background worker: drawings in the
// order given, a new list cancelling the drawing under way, the ends of the delegate and of the renderer,
// waits against deadlines on the manual clock, and where a passage's text comes from.
#include "HXNotesViewAnnotationRenderer.h"

#include "HXNotesAnnotationLayer.h"
#include "HXNotesTesting.h"
#include "HXNotesViewAnnotationRenderJob.h"
#include "HXNotesViewRenderedAnnotation.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/persistence/RVKThreadDispatcher.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace hxnotestest;

namespace {

// What reached a delegate, kept past its end.
struct Log {
    // Atomic because the worker raises it while answering the storage question.
    std::atomic<int> storageQuestions{0};
    std::atomic<int> callsAfterEnd{0};
    std::atomic<bool> ended{false};
    std::vector<std::string> locations;  // main thread reads only after the worker is idle
    std::mutex lock;
};

class TTable : public OBObject, public HXNotesViewAnnotationRendererDelegate {
public:
    // The order matters: clearing the delegate cancels the job and waits for a storage question
    // under way, and only then is the table marked as ended. Any call counted after that has
    // reached a table that is gone.
    ~TTable() override {
        // As the table controller does: its renderer's drawing ends with it.
        if (Ref<HXNotesViewAnnotationRenderer> r = renderer.lock()) r->setDelegate(nullptr);
        log->ended = true;
    }
    void note() const {
        if (log->ended) ++log->callsAfterEnd;
    }
    void annotationRenderer_didRenderAnnotation_withResult(HXNotesViewAnnotationRenderer*, HXCachedAnnotation* a,
                                                           HXNotesViewRenderedAnnotation* r) override {
        note();
        drawn.push_back(Ref<HXCachedAnnotation>(a));
        results.push_back(Ref<HXNotesViewRenderedAnnotation>(r));
    }
    void annotationRenderer_didLoadContentNode(HXNotesViewAnnotationRenderer*, HXModelContentNode*) override { note(); ++loaded; }
    GFFloat highlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override { return width; }
    // The default width of 300 gives 262 for editing.
    GFFloat editingHighlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override { return width - 38; }
    // The default of 0 sets no limit of the table's own, which leaves the renderer's cap of 200.
    int64_t maxLinesForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override { return lines; }
    HXModelContentNode* annotationRenderer_contentNodeForAnnotation(HXNotesViewAnnotationRenderer*, HXCachedAnnotation* a) override {
        return dynamic_cast<HXModelContentNode*>(controller->contentNodeForAnnotation(a).get());
    }
    RVKDocumentRoot* accessControllerForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override { return root; }
    Ref<RVWPStorage> annotationRenderer_storageForAnnotationLocation(HXNotesViewAnnotationRenderer*,
                                                                    const std::optional<std::string>& location) override {
        note();
        ++log->storageQuestions;
        // This runs on the worker, so the vector is guarded while it grows.
        std::lock_guard guard(log->lock);
        log->locations.push_back(location.value_or(""));
        return storage;
    }
    HXAnnotationController* controller = nullptr;
    RVKDocumentRoot* root = nullptr;
    Ref<RVWPStorage> storage;
    Weak<HXNotesViewAnnotationRenderer> renderer;
    // Shared, so a test can hold the log and read it after the table has ended.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    GFFloat width = 300;
    int64_t lines = 0;
    int loaded = 0;
    std::vector<Ref<HXCachedAnnotation>> drawn;
    std::vector<Ref<HXNotesViewRenderedAnnotation>> results;
};

RVKThreadDispatcher* worker() { return RVKThreadDispatcher::sharedDispatcher(); }

// The worker's work and the finishes it posted, all done.
void settle() {
    // Finishing one job on the main queue starts the next on the worker, so a single pass is not
    // enough for a longer queue. Each round idles the worker, then runs the posted finishes, until
    // no work is pending.
    ASSERT_TRUE(OBTestPump::runUntil([] {
        worker()->waitUntilIdle();
        OBTestPump::drain();
        return worker()->pendingCount() == 0;
    }));
}

class HXNotesViewAnnotationRendererTest : public UXToolkitTest {
protected:
    HXNotesViewAnnotationRendererTest() {
        delegate->controller = book.annotations.get();
        delegate->root = book.root.get();
        // The table holds the renderer weakly and the renderer holds the table weakly, so neither
        // keeps the other alive.
        delegate->renderer = renderer;
    }
    // Runs before the members are destroyed. A test that stopped early may have left the worker
    // suspended, so it is resumed first; then its work is finished while the book it reads still
    // exists.
    ~HXNotesViewAnnotationRendererTest() override {
        while (worker()->isSuspended()) worker()->resume();
        worker()->waitUntilIdle();
        OBTestPump::drain();
    }
    // No location is set, so the renderer asks for no storage and draws the text given here. The
    // text is also part of the uuid, which tells orphans apart.
    Ref<HXCachedAnnotation> orphan(std::string text) {
        HXCachedAnnotation::Fields f;
        f.annotationUuid = "ORPHAN-" + text;
        f.annotationRepresentativeText = std::move(text);
        f.annotationContentNodeID = "{no such node}";
        return HXCachedAnnotation::makeWithFields(f);
    }
    // Members end in reverse order: the renderer first, then the table, and the book last, after
    // those that use it.
    Book book{3};
    Ref<TTable> delegate = adopt(new TTable());
    Ref<HXNotesViewAnnotationRenderer> renderer = HXNotesViewAnnotationRenderer::makeWithDelegate(delegate.get());
};

}  // namespace

TEST_F(HXNotesViewAnnotationRendererTest, DrawsInTheOrderGivenAtBothWidths) {
    auto a = book.highlight(0, {0, 10}, 1), b = book.highlight(1, {0, 20}, 2), c = book.highlight(2, {10, 5}, 6);
    renderer->renderAnnotations({a, b, c});
    EXPECT_FALSE(renderer->doneRendering());
    ASSERT_TRUE(renderer->currentRenderJob());
    EXPECT_EQ(renderer->currentRenderJob()->annotation(), a.get()) << "the first starts at once";
    // Three were given and the first has left the queue for its job, which leaves two.
    EXPECT_EQ(renderer->annotationQueue().size(), 2u);
    settle();
    EXPECT_TRUE(renderer->doneRendering());
    EXPECT_EQ(delegate->drawn, (std::vector<Ref<HXCachedAnnotation>>{a, b, c}));
    for (const auto& r : delegate->results) {
        ASSERT_TRUE(r->hasPassage());
        EXPECT_EQ(r->highlightLayer()->bounds().size.width, 300);
        EXPECT_EQ(r->editingHighlightLayer()->bounds().size.width, 262);
        EXPECT_GT(r->highlightTextFrame().size.height, 0);
    }
    EXPECT_EQ(delegate->loaded, 3) << "each job's node";
}

TEST_F(HXNotesViewAnnotationRendererTest, ACancelledJobNeverReachesItsDelegate) {
    // The first job waits on the suspended worker while the test cancels it one way or another.
    enum class End { NewList, EmptyList, DelegateEnds, RendererEnds };
    struct Case {
        End end;
        const char* name;
    };
    for (const Case& k : {Case{End::NewList, "new list"}, Case{End::EmptyList, "empty list"},
                          Case{End::DelegateEnds, "delegate ends"}, Case{End::RendererEnds, "renderer ends"}}) {
        SCOPED_TRACE(k.name);
        Ref<TTable> table = adopt(new TTable());
        table->controller = book.annotations.get();
        table->root = book.root.get();
        Ref<HXNotesViewAnnotationRenderer> r = HXNotesViewAnnotationRenderer::makeWithDelegate(table.get());
        table->renderer = r;
        // Held separately because the table is released in one of the cases.
        std::shared_ptr<Log> log = table->log;
        auto a = book.highlight(0, {0, 10}, 1), b = book.highlight(1, {0, 10}, 1), c = book.highlight(2, {0, 10}, 1);
        OBAssertionCapture reports;
        // With the worker stopped, the first job is sure to be undrawn when it is cancelled;
        // otherwise the outcome would depend on timing.
        worker()->suspend();
        r->renderAnnotations({a, b});
        // Keeps the job alive after the renderer lets go of it, so its cancelled state can be
        // checked below.
        Ref<HXNotesViewAnnotationRenderJob> first(r->currentRenderJob());
        ASSERT_TRUE(first);
        switch (k.end) {
            case End::NewList:
                r->renderAnnotations({c});
                ASSERT_TRUE(r->currentRenderJob());
                EXPECT_EQ(r->currentRenderJob()->annotation(), c.get()) << "the new list's first starts at once";
                break;
            case End::EmptyList:
                r->renderAnnotations({});
                EXPECT_TRUE(r->doneRendering()) << "nothing started";
                break;
            case End::DelegateEnds:
                // Drops the only strong reference, so ~TTable runs here and cancels the job
                // through setDelegate(nullptr).
                table = nullptr;
                break;
            case End::RendererEnds:
                // Runs the renderer's destructor with a job still current, which reports it and
                // then cancels it.
                r = nullptr;
                break;
        }
        EXPECT_TRUE(first->isCancelled());
        worker()->resume();
        settle();
        EXPECT_EQ(log->callsAfterEnd, 0);
        // The job for a is cancelled before it could ask, b never leaves the replaced queue, and c
        // asks once. The other three cases start nothing new, so the count stays 0.
        EXPECT_EQ(log->storageQuestions, k.end == End::NewList ? 1 : 0) << "only the new list's job asks";
        if (table) {
            for (const auto& drawn : table->drawn) EXPECT_NE(drawn, a) << "the cancelled result is dropped";
            EXPECT_EQ(table->drawn.size(), k.end == End::NewList ? 1u : 0u);
        }
        if (r) {
            EXPECT_TRUE(r->doneRendering());
        }
        EXPECT_EQ(reports.contains("expected nil value for 'mCurrentRenderJob'"), k.end == End::RendererEnds)
            << "only a renderer that ends with a job under way says so";
    }
}

TEST_F(HXNotesViewAnnotationRendererTest, WaitingHarvestsHereUntilTheConditionHoldsOrTheQueueRunsDry) {
    auto a = book.highlight(0, {0, 10}, 1), b = book.highlight(1, {0, 10}, 1), c = book.highlight(2, {0, 10}, 1);
    renderer->renderAnnotations({a, b, c});
    // The wait takes the finished jobs itself. On reaching two it returns, though harvesting b has
    // already started the job for c.
    renderer->waitWithTimeout_forCondition(30, [&] { return delegate->drawn.size() >= 2; });
    EXPECT_EQ(delegate->drawn.size(), 2u) << "no more than the condition asks, without the main loop";
    // The condition is tested before anything else, so not even the running job is harvested.
    renderer->waitWithTimeout_forCondition(30, [] { return true; });
    EXPECT_EQ(delegate->drawn.size(), 2u);
    // Harvests c, after which there is no current job and the loop ends well before 30 seconds.
    renderer->waitWithTimeout_forCondition(30, [] { return false; });
    EXPECT_TRUE(renderer->doneRendering()) << "a condition that never holds waits until the queue runs dry";
    // Only now do the blocks posted for the harvested jobs run. None of those jobs is current any
    // more, so no note is drawn twice.
    settle();
    EXPECT_EQ(delegate->drawn, (std::vector<Ref<HXCachedAnnotation>>{a, b, c})) << "each once, the posted finishes ignored";

    renderer->renderAnnotations({});
    // With an empty queue no job starts, so the loop is not entered and the call returns without
    // waiting.
    renderer->waitWithTimeout_forCondition(30, [] { return false; });
    EXPECT_TRUE(renderer->doneRendering()) << "nothing to start";
}

TEST_F(HXNotesViewAnnotationRendererTest, AWaitEndsAtItsDeadlineOnTheDispatchClock) {
    // The worker is suspended: only the deadline ends the wait, once another thread moves the manual clock.
    for (double seconds : {0.0, 0.5, 3.0}) {
        SCOPED_TRACE(seconds);
        auto a = book.highlight(0, {0, 10}, 1);
        // The job cannot signal while the worker is suspended, so the wait cannot end by a finish.
        worker()->suspend();
        renderer->renderAnnotations({a});
        const double start = OBClock::shared().now();
        std::atomic<bool> returned{false};
        // The main thread is blocked inside the wait and cannot move the clock itself. At 0.25 a
        // step, the 3-second case needs at least twelve steps.
        std::thread mover([&] {
            while (!returned) {
                OBClock::shared().advance(0.25);
                std::this_thread::yield();
            }
        });
        renderer->waitWithTimeout_forCondition(seconds, [] { return false; });
        returned = true;
        mover.join();
        EXPECT_GE(OBClock::shared().now(), start + seconds) << "not before its deadline";
        EXPECT_TRUE(delegate->drawn.empty());
        EXPECT_FALSE(renderer->doneRendering()) << "the job goes on";
        // The timeout neither cancelled nor replaced the job, so once the worker runs again it is
        // drawn in the usual way.
        worker()->resume();
        settle();
        EXPECT_EQ(delegate->drawn.size(), 1u);
        // Emptied so that the next round can again check that nothing was drawn by its deadline.
        delegate->drawn.clear();
    }
}

TEST_F(HXNotesViewAnnotationRendererTest, APassageComesFromTheStorageAtItsPlaceElseFromItsText) {
    auto placed = book.highlight(0, {0, 10}, 1);
    auto lost = orphan("gone");
    ASSERT_TRUE(placed->annotationLocation());
    // A storage whose range is far longer than the note's own text: many lines against one.
    std::string longText;
    // Forty times 23 characters makes 920, far more than fits one line at the width of 200 set
    // below.
    for (int i = 0; i < 40; ++i) longText += "many words in the book ";
    delegate->storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        book.context.get(), longText, RVWPStorageKindBody, nullptr);
    delegate->width = 200;
    HXCachedAnnotation::Fields f;
    f.annotationUuid = "PLACED-LONG";
    f.annotationRepresentativeText = "short";
    // Borrowing a real note's location is what makes the renderer ask for the storage; the text
    // "short" would otherwise be drawn.
    f.annotationLocation = placed->annotationLocation();
    f.annotationStorageRange = {0, 1u << 20};  // past the storage's end: kept inside it
    auto longPlaced = HXCachedAnnotation::makeWithFields(f);
    renderer->renderAnnotations({lost, longPlaced});
    settle();
    ASSERT_EQ(delegate->drawn, (std::vector<Ref<HXCachedAnnotation>>{lost, longPlaced}));
    ASSERT_TRUE(delegate->results[0]->hasPassage()) << "an orphan is drawn from its own text";
    ASSERT_TRUE(delegate->results[1]->hasPassage());
    // The orphan's single word gives the height of one line to measure the other passage against.
    const GFFloat oneLine = delegate->results[0]->highlightLayer()->bounds().size.height;
    EXPECT_GT(delegate->results[1]->highlightLayer()->bounds().size.height, 4 * oneLine) << "the storage's range";
    EXPECT_EQ(delegate->log->storageQuestions, 1) << "asked only for the note with a place";

    // The editing width becomes -38. makeLayer turns down the normal width of 0, so the job yields
    // a result without a passage, and the delegate is still called.
    delegate->width = 0;  // nothing to lay the passage out in
    renderer->renderAnnotations({lost});
    settle();
    ASSERT_EQ(delegate->results.size(), 3u);
    EXPECT_FALSE(delegate->results[2]->hasPassage()) << "still a drawing, so the table's reveal goes on";
}

TEST_F(HXNotesViewAnnotationRendererTest, TheEditingLayerNeverShowsMoreLinesThanTheNormalOne) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    // Measures with the same layer class and text context as the renderer, so the line counts
    // found here apply to its drawings.
    auto linesAt = [&](GFFloat width) {
        Ref<HXNotesAnnotationLayer> layer = HXNotesAnnotationLayer::makeWithAnnotation_maxLines(nullptr, 0);
        layer->setText_context(text, book.context.get());
        layer->sizeThatFits({width, 100});
        return layer->numberOfLines();
    };
    // A width at which the text takes two lines, and three or more at the editing width.
    GFFloat width = 0;
    // Searches rather than fixing a width, since line breaks depend on the font's measurements.
    // The search stops at the first match, and the assertion below fails if there is none.
    for (GFFloat w = 120; w < 900 && !width; w += 4)
        if (linesAt(w) == 2 && linesAt(w - 38) > 2) width = w;
    ASSERT_GT(width, 0);
    delegate->width = width;
    // Five leaves room for the third line at the editing width, so only the normal layer's count
    // can hold editing to two.
    delegate->lines = 5;
    renderer->renderAnnotations({orphan(text)});
    settle();
    ASSERT_EQ(delegate->results.size(), 1u);
    auto* normal = dynamic_cast<HXNotesAnnotationLayer*>(delegate->results[0]->highlightLayer());
    auto* editing = dynamic_cast<HXNotesAnnotationLayer*>(delegate->results[0]->editingHighlightLayer());
    ASSERT_TRUE(normal && editing);
    EXPECT_EQ(normal->numberOfLines(), 2u);
    EXPECT_EQ(editing->maxLines(), 2u) << "limited to the normal layer's lines, not the table's 5";
    EXPECT_EQ(editing->numberOfLines(), 2u);
}
