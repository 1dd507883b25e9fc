#include "platform/web/view/WebDocumentView.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"
#include "platform/web/view/WebViewTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

// Hears the web thread's drawing reports.
class TestTileRecorder : public OBObject, public WebFrameLoadDelegate {
public:
    static Ref<TestTileRecorder> make() {
        static const bool once = [] {
            obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        return adopt(new TestTileRecorder);
    }
    std::vector<GFRect> tiles;
    void _webthread_webView_tileDidDraw(WebView*, GFRect rect) override { tiles.push_back(rect); }
    static void obRegister(OBRegistry& r) {
        r.def<TestTileRecorder, OBObject>("TestTileRecorder")
            .exposed("_webthread_webView:tileDidDraw:", &TestTileRecorder::_webthread_webView_tileDidDraw);
    }
};

namespace {

constexpr const char* kPage = "<style>body { margin: 0 } div { width: 20px; height: 20px; background: red }</style><div></div>";


uint32_t pixel(const Ref<UXImage>& image, size_t x, size_t y) { return image->gfImage()->argbAt(x, y); }

}  // namespace

TEST(WebDocumentView, SnapshotsShowThePageOverItsColour) {
    Ref<UXWebView> view = loadedTestWebView({100, 80}, kPage);
    view->browserView()->setBackgroundColor(GFColor::makeWithHexValue(0xF4ECD8));  // a sepia theme
    Ref<UXImage> shot = view->snapshotImage(1);
    EXPECT_EQ(pixel(shot, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(shot, 50, 50), 0xFFF4ECD8u);
    view->browserView()->setDrawsBackground(false);
    shot = view->snapshotImage(1);
    EXPECT_EQ(pixel(shot, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(shot, 50, 50), 0u);
}

TEST(WebDocumentView, ScrollingShowsTheNextPageAndEachDrawingIsReported) {
    Ref<UXWebView> view = loadedTestWebView({100, 80}, "<style>body { margin: 0 } div { height: 80px } .b { background: blue }</style>"
                                                "<div></div><div class='b'></div>");
    view->browserView()->setPagination({1, 100, 10, false, 0});
    view->updateScrollerContentSize();
    Ref<TestTileRecorder> recorder = TestTileRecorder::make();
    view->browserView()->setFrameLoadDelegate(recorder.get());
    view->scroller()->setContentOffset({110, 0});
    Ref<UXImage> shot = view->snapshotImage(1);
    EXPECT_EQ(pixel(shot, 50, 40), 0xFF0000FFu);  // page 1 at x 110
    ASSERT_FALSE(recorder->tiles.empty());
    EXPECT_EQ(recorder->tiles.back(), (GFRect{{0, 0}, {210, 80}}));  // the whole document, as its view is
}

// Right-to-left pages run towards negative x: page 1 sits left of the view's origin, the last page at
// the view's width less the document's.
TEST(WebDocumentView, RightToLeftPagesPaintAtNegativeOffsets) {
    Ref<UXWebView> view = loadedTestWebView({100, 80}, "<style>body { margin: 0 } div { height: 80px } .b { background: blue }"
                                                ".g { background: lime }</style><div></div><div class='b'></div><div class='g'></div>");
    view->browserView()->setPagination({4, 100, 10, false, 0});
    view->updateScrollerContentSize();
    Ref<TestTileRecorder> recorder = TestTileRecorder::make();
    view->browserView()->setFrameLoadDelegate(recorder.get());
    for (const auto& [offset, colour] : std::vector<std::pair<double, uint32_t>>{{-110, 0xFF0000FFu}, {-220, 0xFF00FF00u}, {0, 0xFFFFFFFFu}}) {
        view->scroller()->setContentOffset({offset, 0});
        Ref<UXImage> shot = view->snapshotImage(1);
        EXPECT_EQ(pixel(shot, 50, 40), colour) << offset;
    }
    ASSERT_FALSE(recorder->tiles.empty());
    EXPECT_EQ(recorder->tiles.back(), (GFRect{{-220, 0}, {320, 80}}));  // the whole document, as its view is
    // Left to right again: the document starts at the origin.
    view->browserView()->setPagination({1, 100, 10, false, 0});
    view->updateScrollerContentSize();
    view->scroller()->setContentOffset({110, 0});
    EXPECT_EQ(pixel(view->snapshotImage(1), 50, 40), 0xFF0000FFu);
    EXPECT_EQ(recorder->tiles.back(), (GFRect{{0, 0}, {320, 80}}));
}

TEST(WebDocumentView, ZoomPaintsAtItsScaleWithinThePixelBound) {
    Ref<UXWebView> view = loadedTestWebView({100, 80}, kPage);
    WebDocumentView* document = view->browserView()->mainFrame()->frameView()->documentView();
    const double screen = UXScreen::mainScreen()->scale();
    document->setZoomScale(2);
    EXPECT_EQ(document->layer()->contentsScale(), 2 * screen);
    document->layer()->displayIfNeeded();
    auto* contents = dynamic_cast<GFImage*>(document->layer()->contents().get());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->width(), size_t(100 * 2 * screen));
    // The red square's edge lands on a whole pixel at the new scale, not a blurred stretch.
    const size_t edge = size_t(20 * 2 * screen);
    EXPECT_EQ(contents->argbAt(edge - 1, 5), 0xFFFF0000u);
    EXPECT_EQ(contents->argbAt(edge, 5), 0xFFFFFFFFu);
    document->setZoomScale(1e6);
    const double scale = document->layer()->contentsScale();
    EXPECT_LE(100 * scale * 80 * scale, WebDocumentView::kMaximumPixels);
}

// A long document drawn sharper than the screen: its backing store stays narrow enough to composite, so its
// far pages still show when the view is drawn at another scale.
TEST(WebDocumentView, AFarPageOfALongDocumentShowsAtAnyScale) {
    std::string page = "<style>body { margin: 0 } div { height: 80px } .b { background: blue }</style>";
    for (int i = 0; i < 149; ++i) page += "<div></div>";
    page += "<div class='b'></div>";
    Ref<UXWebView> view = loadedTestWebView({100, 80}, page);
    view->browserView()->setPagination({1, 100, 10, false, 0});
    view->updateScrollerContentSize();
    WebDocumentView* document = view->browserView()->mainFrame()->frameView()->documentView();
    ASSERT_GT(document->bounds().size.width, 16000);
    document->setZoomScale(3);
    view->scroller()->setContentOffset({149 * 110, 0});
    EXPECT_EQ(pixel(view->snapshotImage(1), 50, 40), 0xFF0000FFu);
}

// A long document at a scale its one store cannot hold draws in tiles at that scale, near the page shown only:
// a far page's square keeps a sharp edge, and the tiles held stay few and follow the pages as they turn.
TEST(WebDocumentView, ALongDocumentDrawsInTilesAtTheFullScaleNearThePageShown) {
    std::string page = "<style>body { margin: 0 } div { height: 80px } .r { width: 20px; height: 20px; background: red }</style>";
    for (int i = 0; i < 149; ++i) page += "<div></div>";
    page += "<div><div class='r'></div></div>";
    Ref<UXWebView> view = loadedTestWebView({100, 80}, page);
    view->browserView()->setPagination({1, 100, 10, false, 0});
    view->updateScrollerContentSize();
    WebDocumentView* document = view->browserView()->mainFrame()->frameView()->documentView();
    ASSERT_GT(document->bounds().size.width, 16000);
    document->setZoomScale(3);
    const double wanted = UXScreen::mainScreen()->scale() * 3;
    ASSERT_LT(document->layer()->contentsScale(), wanted) << "one store holds the document at the full scale";

    view->scroller()->setContentOffset({149 * 110, 0});
    Ref<UXImage> shot = view->snapshotImage(wanted);
    ASSERT_TRUE(shot);
    const size_t edge = size_t(20 * wanted);
    EXPECT_EQ(pixel(shot, edge - 1, 5), 0xFFFF0000u) << "the far page is drawn below the screen's scale";
    EXPECT_EQ(pixel(shot, edge, 5), 0xFFFFFFFFu) << "the far page is drawn below the screen's scale";

    auto heldNear = [&](double left, double right) {
        const std::vector<UXLayer*> tiles = document->tiles();
        EXPECT_FALSE(tiles.empty());
        const double side = WebDocumentView::kTilePixels / wanted;
        // The page shown and one page's width either side, in whole tiles.
        EXPECT_LE(double(tiles.size()), (std::ceil((right - left) / side) + 2) * std::ceil(80 / side));
        for (UXLayer* tile : tiles) {
            EXPECT_EQ(tile->contentsScale(), wanted);
            EXPECT_TRUE(tile->frame().origin.x < right && tile->frame().origin.x + tile->frame().size.width > left)
                << tile->frame().origin.x << " is far from the page shown";
        }
    };
    heldNear(148 * 110 - 10, 150 * 110 + 100);
    view->scroller()->setContentOffset({0, 0});
    view->layoutIfNeeded();
    heldNear(-100, 210);
    EXPECT_EQ(pixel(view->snapshotImage(wanted), 5, 5), 0xFFFFFFFFu);
}
