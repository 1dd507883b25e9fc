/*
 * Tests the page view's locking, highlights, geometry, background, scroller hooks and speak
 * selection, and the rendering manager and operation that draw pages to images. Most view tests
 * build a PageFixture, act on its view and compare frames worked out by hand. The rendering tests
 * check pixels and delivery to a target, which needs the main thread pumped before a result can
 * arrive. The first test is the one with threads of its own: drawers and a reader share one
 * document and must take the same lock.
 */
#include "app/reader/pdf/FLPDFPageView.h"

#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/FLPDFRenderingManager.h"
#include "app/reader/pdf/FLPDFRenderingOperation.h"
#include "app/reader/pdf/UXTextHighlightView.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFPath.h"
#include "platform/draw/GFContext.h"
#include "platform/pdf/GFPDFAnnotationController.h"
#include "platform/pdf/GFPDFTesting.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"

#include <atomic>
#include <thread>

namespace {

// Members are destroyed in reverse order, the view first and the files last, so the folder
// outlasts the document opened from it.
struct PageFixture {
    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> doc;
    Ref<FLPDFPageView> view;
    PageFixture(const std::string& name, GFRect frame) {
        doc = GFPDFViewDocument::makeWithDocument(files.open(name));
        // No document entry is set, so lockDocument works from the page's own document in these
        // tests.
        view = FLPDFPageView::makeWithFrame_page(frame, doc->pageAtIndex(0));
    }
};

// Compares within 0.01, as fitting and turning a page leave rounding errors. The checks do not
// stop the test, so one run shows each edge that is off.
void expectRect(GFRect got, GFRect want) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 0.01);
    EXPECT_NEAR(got.origin.y, want.origin.y, 0.01);
    EXPECT_NEAR(got.size.width, want.size.width, 0.01);
    EXPECT_NEAR(got.size.height, want.size.height, 0.01);
}

// A target of late renders: it keeps what came.
class TRenderTarget : public OBObject {
public:
    static Ref<TRenderTarget> make() { return adopt(new TRenderTarget()); }
    void rendered(UXImage* image) {
        // The Ref keeps the image alive after the call, for the test to look at later.
        images.push_back(Ref(image));
        // Once a call has come on another thread this stays false, whatever thread later calls
        // use.
        onMainThread = onMainThread && OBThread::isMainThread();
    }
    std::vector<Ref<UXImage>> images;
    bool onMainThread = true;
};

// Targets are to be made here and not with TRenderTarget::make alone, since the class must be
// registered before "rendered:" can be sent to it. The static makes the registration happen once,
// however many targets are made.
Ref<TRenderTarget> makeTarget() {
    static bool once = [] {
        OBRegistry::shared().def<TRenderTarget, OBObject>("TRenderTarget").exposed("rendered:", &TRenderTarget::rendered);
        return true;
    }();
    (void)once;
    return TRenderTarget::make();
}

}  // namespace

// The file reopened while a holder still has the entry of before (another document of the same file): a view
// of a page of the new one, left with the old entry, reads its page under the page's own document lock, the
// one the page-image cache holds while it draws the same document from its queue. Under the old entry's lock
// the two passes ran in one library context at once and its error jumps crossed threads.
TEST(FLPDFPageView, ReadsItsPageUnderItsOwnDocumentsLockWhileOtherThreadsDrawIt) {
    GFPDFFixtureFolder files;
    Ref<DXPdfCacheObject> before = DXPdfCacheObject::makeWithPdfDocument(files.open("pages-6"));
    Ref<DXPdfCacheObject> reopened = DXPdfCacheObject::makeWithPdfDocument(files.open("pages-6"));
    Ref<GFPDFViewDocument> document = reopened->document();
    ASSERT_TRUE(document);
    const int64_t pages = document->pageCount();
    ASSERT_EQ(pages, 6);
    constexpr int kRounds = 40;
    // Atomic because three threads count into it; read below is touched by the test's thread
    // alone.
    std::atomic<int> drawn{0};
    std::vector<std::thread> drawers;
    for (int t = 0; t < 3; ++t)
        drawers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (int64_t i = 0; i < pages; ++i) {
                    // Taken anew for each page, not for a whole round, so that the reader gets
                    // turns in between.
                    std::lock_guard hold(reopened->lock());
                    // Each thread starts at another page: with six pages thread 2 goes 2, 3, 4, 5,
                    // 0, 1.
                    Ref<GFPDFViewPage> page = document->pageAtIndex((i + t) % pages);
                    if (page && page->imageForBox_scale(GFPDFBox::Crop, 0.5)) ++drawn;
                }
        });
    int read = 0;
    for (int round = 0; round < kRounds; ++round)
        for (int64_t i = 0; i < pages; ++i) {
            Ref<GFPDFViewPage> page;
            {
                // Purged first, so each read runs the library's text pass afresh.
                std::lock_guard hold(reopened->lock());
                document->purgeAllPages();
                page = document->pageAtIndex(i);
            }
            ASSERT_TRUE(page);
            Ref<FLPDFPageView> view = FLPDFPageView::makeWithFrame_page(GFRectMake(0, 0, 300, 400), page);
            // The old entry is given on purpose. Were its lock preferred over the page's, the read
            // below would not exclude the drawers.
            view->setDocumentEntry(before);
            // Declared after the page and the view, so it is released before either of them goes.
            auto held = view->lockDocument();
            // Indexes start at 0 and the printed numbers at 1: the page at index 0 must contain
            // "Page 1".
            if (page->string().find("Page " + std::to_string(i + 1)) != std::string::npos) ++read;
        }
    // Joined before the counts are compared, so no drawer is still adding: 40 rounds of 6 pages
    // make 240 reads, and three drawers make 720 images.
    for (std::thread& t : drawers) t.join();
    EXPECT_EQ(read, kRounds * pages);
    EXPECT_EQ(drawn.load(), 3 * kRounds * pages);
    // The entry's lock is its document's: a page reaches the same one through its document.
    EXPECT_EQ(&reopened->lock(), &document->pageAtIndex(0)->pdfPage()->document()->lock());
}

TEST(FLPDFPageView, LinkHighlightGrowsThreePointsWithRoundedCorners) {
    PageFixture f("outline", GFRectMake(0, 0, 612, 792));
    f.view->highlightRect_withColor(GFRectMake(100, 200, 10, 20), FLPDFPageView::tapLinkHighlightColor());
    UXTextHighlightView* h = f.view->linkHighlightView();
    ASSERT_TRUE(h);
    // Three points on each side: 100 − 3 = 97, 200 − 3 = 197, 10 + 6 = 16, 20 + 6 = 26.
    expectRect(h->frame(), GFRectMake(97, 197, 16, 26));
    EXPECT_EQ(h->cornerRadius(), 3);
    ASSERT_EQ(h->cornerRadii().size(), 4u);
    // The grown size plus 3 again: 16 + 3 = 19 and 26 + 3 = 29.
    EXPECT_EQ(h->cornerRadii()[0].width, 19);
    EXPECT_EQ(h->cornerRadii()[0].height, 29);
    EXPECT_EQ(h->superview(), f.view.get());
    // The last subview is the frontmost one.
    EXPECT_EQ(f.view->subviews().back().get(), h);
    EXPECT_FALSE(h->isOpaque());
    // 26 is 1A in hexadecimal; the alpha 0.3 × 255 = 76.5 rounds up to 77, which is 4D.
    EXPECT_EQ(h->color()->gfColor()->hexString(), "#1A1A1A4D");
    EXPECT_FALSE(h->borderColor());
}

TEST(FLPDFPageView, SecondLinkReplacesTheFirstAndClearingRemovesIt) {
    PageFixture f("outline", GFRectMake(0, 0, 612, 792));
    f.view->highlightRect_withColor(GFRectMake(10, 10, 10, 10), FLPDFPageView::tapLinkHighlightColor());
    // Holds the first highlight after the view has dropped it, so that its superview can still be
    // asked for.
    Ref<UXTextHighlightView> first(f.view->linkHighlightView());
    f.view->highlightRect_withColor_andBorderColor(GFRectMake(50, 60, 20, 10), FLPDFPageView::tapLinkHighlightColor(),
                                                   UXColor::blackColor());
    EXPECT_FALSE(first->superview());
    EXPECT_TRUE(f.view->linkHighlightView()->borderColor());
    expectRect(f.view->linkHighlightView()->frame(), GFRectMake(47, 57, 26, 16));
    f.view->clearLinkHighlight();
    EXPECT_FALSE(f.view->linkHighlightView());
    // Zero holds because this test never asks for the background view, which would be a subview
    // too.
    EXPECT_EQ(f.view->subviews().size(), 0u);
}

TEST(FLPDFPageView, TouchesPassThroughTheHighlight) {
    PageFixture f("outline", GFRectMake(0, 0, 612, 792));
    f.view->highlightRect_withColor(GFRectMake(100, 100, 50, 50), FLPDFPageView::tapLinkHighlightColor());
    // The point lies inside the grown highlight, which spans 97 to 153 both ways and is in front,
    // yet the page view is what gets hit.
    EXPECT_EQ(f.view->hitTest_withEvent({120, 120}, nullptr), f.view.get());
}

// The rotated fixture: crop box 540 × 720 at (36, 36), turned by 90: shown 720 × 540.
TEST(FLPDFPageView, PageRectOfARotatedPageWithCropBoxLandsWhereTheViewShowsIt) {
    // The frame has the size of the turned page, so the scale is 1 and only the turn and the flip
    // show in the numbers.
    PageFixture f("rotated", GFRectMake(0, 0, 720, 540));
    // Page space x 72…172, y 100…120 → turned (y − 36, 576 − x), then y down within 540.
    expectRect(f.view->rectForPDFPageRect(GFRectMake(72, 100, 100, 20)), GFRectMake(64, 36, 20, 100));
    f.view->highlightRect_withColor(f.view->rectForPDFPageRect(GFRectMake(72, 100, 100, 20)), FLPDFPageView::tapLinkHighlightColor());
    expectRect(f.view->linkHighlightView()->frame(), GFRectMake(61, 33, 26, 106));
    // Half the size: everything scales with the fitting.
    f.view->setFrame(GFRectMake(0, 0, 360, 270));
    expectRect(f.view->rectForPDFPageRect(GFRectMake(72, 100, 100, 20)), GFRectMake(32, 18, 10, 50));
}

TEST(FLPDFPageView, BackgroundViewSitsBelowEverythingAndShadowFollowsTheBounds) {
    PageFixture f("outline", GFRectMake(0, 0, 300, 400));
    // A highlight is added before the background, so the check below shows that the background
    // goes under a subview already there.
    f.view->highlightRect_withColor(GFRectMake(1, 1, 5, 5), FLPDFPageView::tapLinkHighlightColor());
    EXPECT_FALSE(f.view->hasBackgroundView());
    UXImageView* background = f.view->backgroundView();
    EXPECT_EQ(f.view->subviews().front().get(), background);
    EXPECT_EQ(f.view->backgroundView(), background);
    expectRect(background->frame(), GFRectMake(0, 0, 300, 400));
    f.view->setFrame(GFRectMake(0, 0, 150, 200));
    // No code sets this frame again; the flexible width and height make it follow its parent.
    expectRect(background->frame(), GFRectMake(0, 0, 150, 200));
    background->setImage(UXImage::imageWithGFImage(GFContext::makeBitmap(GFSize{4, 4}, 1)->makeImage()));
    f.view->snapshotImage(1);  // the page draws itself: the blurred image behind it goes
    EXPECT_TRUE(background->isHidden());
    ASSERT_TRUE(f.view->layer()->shadowPath());
    expectRect(f.view->layer()->shadowPath()->boundingBox(), GFRectMake(0, 0, 150, 200));
}

TEST(FLPDFPageView, ScrollerHooksReachTheAnnotationControllerAndTheDelegate) {
    PageFixture f("outline", GFRectMake(0, 0, 300, 400));
    f.view->hostViewDidScroll();
    f.view->hostViewDidScroll();
    EXPECT_EQ(f.view->annotationController()->hostScrollCount(), 2);
    f.view->hideAllAnnotations();
    f.view->showAllAnnotations();
    f.view->setPageOffset(7);
    EXPECT_EQ(f.view->pageOffset(), 7u);
    Ref<UXView> host = UXView::makeWithFrame<UXView>(GFRectMake(0, 0, 10, 10));
    host->addSubview(f.view.get());
    // Once the page view is in a host, annotations are drawn in the host's layer, not in the page
    // view's own.
    EXPECT_EQ(f.view->annotationController()->drawingLayer().get(), host->layer());
}

TEST(FLPDFRenderingOperation, LandscapePageFitsAPortraitRectCentred) {
    GFPDFFixtureFolder files;
    Ref<GFPDFPage> page = files.open("rotated")->pageAtIndex(0);
    // The smaller of the two scales wins, 300 / 720 against 400 / 540, so the width is filled and
    // the spare height of 175 is split in two.
    GFAffineTransform t = FLPDFRenderingOperation::transformForPage_rect(page.get(), GFRectMake(0, 0, 300, 400));
    // The crop box (36, 36)–(576, 756) turned by 90 is 720 × 540: 300 × 225, 87.5 above and below.
    GFRect shown = GFRectApplyAffineTransform(GFRectMake(36, 36, 540, 720), t);
    expectRect(shown, GFRectMake(0, 87.5, 300, 225));
    Ref<UXImage> image = FLPDFRenderingManager::make()->renderPage_rect_context(page.get(), GFRectMake(0, 0, 300, 400), nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 300);
    EXPECT_EQ(image->size().height, 400);
    const Ref<GFImage>& pixels = image->gfImage();
    // The page starts at y 87.5, so this point is 12.5 below its top edge.
    EXPECT_EQ(pixels->argbAt(10, 100), 0xFFFF0000u);   // the page's red quarter: top left once turned
    EXPECT_EQ(pixels->argbAt(295, 200), 0xFF0000FFu);  // its blue top strip: the right edge
    EXPECT_EQ(pixels->argbAt(200, 250), 0xFFFFFFFFu);
    // The shift leaves the alpha byte alone: zero means the margin is transparent, not white.
    EXPECT_EQ(pixels->argbAt(150, 20) >> 24, 0u);      // outside the page nothing is drawn
}

TEST(FLPDFRenderingOperation, RenderIntoAGivenContextGivesNoImage) {
    GFPDFFixtureFolder files;
    Ref<GFPDFPage> page = files.open("rotated")->pageAtIndex(0);
    // 72 × 54 is a tenth of the turned page's 720 × 540, so it fills the context without margins
    // and (5, 5) is on the page.
    Ref<GFContext> context = GFContext::makeBitmap(GFSize{72, 54}, 1);
    EXPECT_FALSE(FLPDFRenderingManager::make()->renderPage_rect_context(page.get(), GFRectMake(0, 0, 72, 54), context.get()));
    // The drawing went into the caller's context, which is why no image came back above.
    EXPECT_EQ(context->makeImage()->argbAt(5, 5), 0xFFFF0000u);
}

TEST(FLPDFRenderingManager, TargetHearsOnTheMainThreadUnlessCancelled) {
    GFPDFFixtureFolder files;
    Ref<GFPDFDocument> pdf = files.open("outline");
    Ref<FLPDFRenderingManager> manager = FLPDFRenderingManager::make();
    Ref<TRenderTarget> target = makeTarget();
    manager->renderPage_rect_target_action(pdf->pageAtIndex(0).get(), GFRectMake(0, 0, 61, 79), target.get(), OB_SEL("rendered:"));
    // The target is called on the main thread, which this test occupies, so it has to be pumped
    // until the image comes.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !target->images.empty(); }));
    EXPECT_TRUE(target->onMainThread);
    EXPECT_EQ(target->images[0]->size().width, 61);

    // Cancelled while the queue is held up: nothing arrives.
    Ref<TRenderTarget> other = makeTarget();
    // Suspended first, so the render cannot start, let alone finish, before it is cancelled.
    manager->renderingQueue()->setSuspended(true);
    manager->renderPage_rect_target_action(pdf->pageAtIndex(1).get(), GFRectMake(0, 0, 61, 79), other.get(), OB_SEL("rendered:"));
    manager->cancelPreviousRendersForTarget(other.get());
    manager->renderingQueue()->setSuspended(false);
    manager->renderingQueue()->waitUntilAllOperationsAreFinished();
    // After the queue is done, a delivery could still be waiting for the main thread; draining
    // lets it arrive and fail the check.
    OBTestPump::drain();
    EXPECT_TRUE(other->images.empty());
    EXPECT_EQ(manager->renderingQueue()->maxConcurrentOperationCount(), 1);
}

TEST(FLPDFRenderingOperation, NoPageOrEmptyRectEndsWithoutResult) {
    Ref<FLPDFRenderingManager> manager = FLPDFRenderingManager::make();
    EXPECT_FALSE(manager->renderPage_rect_context(nullptr, GFRectMake(0, 0, 10, 10), nullptr));
    GFPDFFixtureFolder files;
    // A width of 0 is enough to make the rectangle empty, even with a height of 10.
    EXPECT_FALSE(manager->renderPage_rect_context(files.open("outline")->pageAtIndex(0).get(), GFRectMake(0, 0, 0, 10), nullptr));
}

TEST(FLPDFPageView, SpeakSelectionOffersThePagesSelectedTextAndNothingWithoutIt) {
    PageFixture f("outline", GFRectMake(0, 0, 612, 792));
    // The three questions are sent by selector, because the functions that answer them are
    // registered and are not methods of the view.
    auto content = [&] { return obSend<std::string>(f.view.get(), obSel("_accessibilityQuickSpeakContent")); };
    auto speakable = [&] { return obSend<bool>(f.view.get(), obSel("_accessibilityQuickSpeakContentIsSpeakable")); };
    auto bubble = [&] { return obSend<bool>(f.view.get(), obSel("_accessibilityShouldShowSpeakBubble")); };
    EXPECT_EQ(content(), "");
    EXPECT_FALSE(speakable());
    EXPECT_FALSE(bubble());
    auto found = f.doc->findString("brown");
    // Exactly one match, so found[0] is the sole candidate for the selection and its text is the
    // word searched for.
    ASSERT_EQ(found.size(), 1u);
    f.view->setCurrentSelection(found[0]);
    EXPECT_EQ(content(), "brown");
    EXPECT_TRUE(speakable());
    EXPECT_TRUE(bubble());
}
