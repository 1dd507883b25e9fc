#include "GFPDFPageView.h"

#include "GFPDFAnnotation.h"
#include "GFPDFAnnotationController.h"
#include "GFPDFSelection.h"
#include "GFPDFTesting.h"
#include "GFPDFViewDocument.h"
#include "GFPDFViewPage.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>

namespace {

class TPDFHost : public OBObject, public GFPDFAnnotationControllerDelegate, public GFPDFPageViewDelegate, public UXScrollViewDelegate {
public:
    std::vector<Ref<GFPDFAnnotation>> tapped, removed;
    int selectionChanges = 0;
    UXView* zoomed = nullptr;
    UXView* viewForZoomingInScrollView(UXScrollView*) override { return zoomed; }
    void annotationController_didTapAnnotation(GFPDFAnnotationController*, GFPDFAnnotation* a) override {
        tapped.emplace_back(a);
    }
    void annotationController_didRemoveAnnotation(GFPDFAnnotationController*, GFPDFAnnotation* a) override {
        removed.emplace_back(a);
    }
    void pageViewSelectionDidChange(GFPDFPageView*) override { ++selectionChanges; }
};

class GFPDFPageViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPDFHost, OBObject>("TPDFHost")
                .exposed("annotationController:didTapAnnotation:", &TPDFHost::annotationController_didTapAnnotation)
                .exposed("annotationController:didRemoveAnnotation:", &TPDFHost::annotationController_didRemoveAnnotation)
                .exposed("pageViewSelectionDidChange:", &TPDFHost::pageViewSelectionDidChange)
                .adopts("UXScrollViewDelegate")
                .exposed("viewForZoomingInScrollView:", &TPDFHost::viewForZoomingInScrollView);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        driver = UXTouchDriver::driverForWindow(window.get());
        host = adopt(new TPDFHost());
    }
    Ref<GFPDFPageView> show(const std::string& fixture) {
        document = GFPDFViewDocument::makeWithDocument(files.open(fixture));
        auto view = GFPDFPageView::makeWithFrame_page({{0, 0}, {320, 480}}, document->pageAtIndex(0));
        view->setDelegate(host.get());
        view->annotationController()->setDelegate(host.get());
        window->addSubview(view.get());
        return view;
    }
    // The centre of a character in window points.
    GFPoint pointOfCharacter(GFPDFPageView* view, uint64_t index) {
        GFRect r = view->convertRectFromPage(view->page()->characterBoundsAtIndex(index));
        return {GFRectGetMidX(r), GFRectGetMidY(r)};
    }
    Ref<GFContext> render(UXView* view) {
        view->layoutIfNeeded();
        auto c = GFContext::makeBitmap(GFSize{320, 480}, 1, GFBitmapFormat::RGBA, true);
        view->layer()->renderInContext(c.get());
        return c;
    }

    GFPDFFixtureFolder files;
    Ref<GFPDFViewDocument> document;
    Ref<UXWindow> window;
    Ref<UXTouchDriver> driver;
    Ref<TPDFHost> host;
};

}  // namespace

TEST_F(GFPDFPageViewTest, ADragSelectsTheTextBetweenItsEnds) {
    auto view = show("outline");
    // "quick" starts at 13 and "Fox" ends at 27 on the second line.
    driver->pan(pointOfCharacter(view.get(), 13), pointOfCharacter(view.get(), 27));
    ASSERT_TRUE(view->currentSelection());
    EXPECT_EQ(view->currentSelection()->string(), "quick brown Fox");
    EXPECT_GE(host->selectionChanges, 1);
    auto highlight = view->annotationController()->addHighlightForCurrentSelection();
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->selectionString(), "quick brown Fox");
    // A tap on plain paper clears the selection.
    driver->tap({160, 440});
    EXPECT_FALSE(view->currentSelection());
}

TEST_F(GFPDFPageViewTest, ATapOnALinkReachesTheControllersDelegate) {
    auto view = show("annotations");
    GFRect link = view->convertRectFromPage(GFRectMake(72, 600, 128, 20));
    driver->tap({GFRectGetMidX(link), GFRectGetMidY(link)});
    ASSERT_EQ(host->tapped.size(), 1u);
    EXPECT_EQ(host->tapped[0]->type(), GFPDFAnnotationType::Link);
    EXPECT_EQ(host->tapped[0]->destinationPageIndex(), 1);
    view->annotationController()->removeAnnotation(host->tapped[0].get());
    ASSERT_EQ(host->removed.size(), 1u);
    EXPECT_EQ(view->annotationController()->annotations().size(), 2u);
    view->annotationController()->hostViewDidScroll();
    EXPECT_EQ(view->annotationController()->hostScrollCount(), 1);
    EXPECT_EQ(view->annotationController()->drawingLayer(), window->layer());
}

TEST_F(GFPDFPageViewTest, ThePageItsDelegateAndPageSpaceAnswerByName) {
    auto view = show("annotations");
    EXPECT_EQ(obSend<Ref<GFPDFViewPage>>(view.get(), obSel("page")).get(), view->page().get());
    EXPECT_EQ(obSend<Ref<OBObject>>(view.get(), obSel("delegate")).get(), host.get());
    const GFRect pageRect = GFRectMake(72, 600, 128, 20);
    const GFRect inView = obSend<GFRect>(view.get(), obSel("convertRectFromPDFPageSpace:"), pageRect);
    EXPECT_TRUE(GFRectEqualToRect(inView, view->convertRectFromPage(pageRect)));
    const GFPoint back = obSend<GFPoint>(view.get(), obSel("convertPointToPDFPageSpace:"), inView.origin);
    EXPECT_NEAR(back.x, 72, 1e-6);
}

TEST_F(GFPDFPageViewTest, ItsBackingColourFillsTheBoundsBesideAPageOfAnotherShape) {
    auto view = show("outline");  // a 612 x 792 page fitted into 320 x 480: bands above and below it
    view->setOpaque(true);
    view->setBackingColor(GFColor::makeRGB(1, 0, 0));
    auto shown = render(view.get());
    for (size_t y : {2, 477}) {
        GFPixel band = shown->pixelAt(160, y);
        EXPECT_EQ(band.red, 255) << y;
        EXPECT_EQ(band.green, 0) << y;
    }
    EXPECT_EQ(shown->pixelAt(160, 240).green, 255);  // the page's own paper
}

TEST_F(GFPDFPageViewTest, SearchHighlightsShowAndClear) {
    auto view = show("outline");
    auto matches = document->findString("fox");
    ASSERT_FALSE(matches.empty());
    GFPoint at = pointOfCharacter(view.get(), matches[0]->range().location + 1);
    auto plain = render(view.get());
    EXPECT_EQ(plain->pixelAt(size_t(at.x), size_t(at.y - 2)).blue, 255);  // paper (or a letter's edge) before
    view->setSearchHighlights(matches);
    EXPECT_EQ(view->searchHighlights().size(), 1u);  // the one on this page
    auto lit = render(view.get());
    GFPixel p = lit->pixelAt(size_t(at.x), size_t(at.y - 2));
    EXPECT_LT(p.blue, 40);
    EXPECT_GT(p.red, 200);
    view->clearSearchHighlights();
    auto cleared = render(view.get());
    EXPECT_EQ(cleared->pixelAt(size_t(at.x), size_t(at.y - 2)), plain->pixelAt(size_t(at.x), size_t(at.y - 2)));
}

// The reader's page view is 768 x 1024 points, zoomed to fit whatever window shows it: its backing store has
// the pixels it shows at, not its bounds', and a zoom that settles draws it again at the new scale.
TEST_F(GFPDFPageViewTest, ItsBackingStoreIsDrawnAtTheScaleItIsShownAt) {
    document = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto view = GFPDFPageView::makeWithFrame_page({{0, 0}, {768, 1024}}, document->pageAtIndex(0));
    auto scroll = UXScrollView::make(GFRect{{0, 0}, {320, 480}});
    host->zoomed = view.get();
    scroll->setDelegate(host.get());
    scroll->setMaximumZoomScale(32);
    scroll->addSubview(view.get());
    window->addSubview(scroll.get());
    const GFFloat screen = UXScreen::mainScreen()->scale(), fit = 320.0 / 768;
    scroll->setMinimumZoomScale(fit);
    scroll->setZoomScale(fit);
    auto drawnSize = [&] {
        view->layer()->displayIfNeeded();
        auto image = obCast<GFImage>(view->layer()->contents());
        return image ? GFSize{GFFloat(image->width()), GFFloat(image->height())} : GFSizeZero;
    };
    auto pixels = [&](GFFloat scale) { return GFSize{std::ceil(768 * scale - 1e-9), std::ceil(1024 * scale - 1e-9)}; };
    EXPECT_EQ(drawnSize(), pixels(screen * fit));
    EXPECT_DOUBLE_EQ(view->contentScaleFactor(), screen * fit);
    // Drawn at the shown size, the page still lands where the view shows it: paper inside its top-left
    // corner (the page fills the width, 6 points down), clear above it.
    auto shown = render(scroll.get());
    EXPECT_EQ(shown->pixelAt(4, 10).green, 255);
    EXPECT_EQ(shown->pixelAt(4, 3).alpha, 0);

    // Mid-zoom the drawing is kept (magnified); once the zoom settles it is drawn at twice the screen's scale.
    scroll->setZoomScale(2);
    EXPECT_EQ(drawnSize(), pixels(screen * fit));
    EXPECT_TRUE(view->redrawAtShownScale());
    EXPECT_EQ(drawnSize(), pixels(screen * 2));
    EXPECT_FALSE(view->redrawAtShownScale()) << "drawn at that scale already";

    // The deepest zoom would be drawn within the pixel budget, not at 32 times.
    scroll->setZoomScale(32);
    EXPECT_NEAR(view->shownDrawingScale(), std::sqrt(GFPDFPageView::maximumBackingPixels / (768.0 * 1024)), 1e-9);

    // Out of a window the layer's own scale is kept.
    scroll->removeFromSuperview();
    EXPECT_EQ(view->shownDrawingScale(), 0);
    EXPECT_FALSE(view->redrawAtShownScale());
}

TEST(GFPDFPageView, TheDrawingScaleKeepsWithinTheFloorTheCapAndThePixelLimits) {
    const GFFloat budget = std::sqrt(GFPDFPageView::maximumBackingPixels / (768.0 * 1024));
    struct Case {
        GFFloat shown;
        GFSize bounds;
        GFFloat cap, want;
    } cases[] = {
        {0.775, {768, 1024}, 64, 0.775},             // as shown
        {0.01, {768, 1024}, 64, GFPDFPageView::minimumDrawingScale},  // never below the floor
        {3, {768, 1024}, 2, 2},                      // the screen times the deepest zoom
        {20, {768, 1024}, 64, budget},               // the pixel budget
        {4, {100, 20000}, 64, 32766.0 / 20000},      // a side within the image limit
        {NAN, {768, 1024}, 2, 2},                    // no number: the cap
        {1, {768, 1024}, NAN, 1},                    // no cap: 1
        {1, {0, 0}, 4, 1},                           // no bounds: nothing to limit
        {1, {768, 1024}, 0.01, GFPDFPageView::minimumDrawingScale},  // the floor over a cap below it
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GFPDFPageView::boundedDrawingScale(c.shown, c.bounds, c.cap), c.want, 1e-9)
            << c.shown << " in " << c.bounds.width << " x " << c.bounds.height << " cap " << c.cap;
}
