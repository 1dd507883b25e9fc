/*
 * Loads small served books into real picture-book web views and checks what the page ends up with:
 * the injected style, the fitted zoom, the pixels drawn and the address used. The tests that need
 * a page go through load(), which pumps until the web view reports something, so their checks see
 * a settled document. Others ask the view through the runtime by selector, which covers the
 * registration as well as the C++ methods. The last test needs no web view and checks how page
 * sizes are fitted to a screen.
 */
#include "app/reader/picturebook/FLPictureBookWebView.h"

#include "app/reader/bookweb/FLWebViewTesting.h"
#include "app/reader/picturebook/FLPictureBookContentViewController.h"
#include "app/reader/picturebook/FLPictureRenderBookWebView.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebThread.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>

namespace {

class FLPictureBookWebViewTest : public UXToolkitTest {
protected:
    // Waits for the first event of whatever kind, then asks didFinishLoading(), so a load that
    // ends badly gives false without waiting out the pump.
    bool load(FLWebView* view, OBURL* url) {
        Ref<bookwebtest::TRecorder> recorder = bookwebtest::TRecorder::make();
        view->setFlWebViewDelegate(recorder.get());
        view->loadUrl(url);
        const bool done = OBTestPump::runUntil([&] { return !recorder->events.empty(); }) && view->didFinishLoading();
        // The recorder is local to this call, so the view must let go of it before returning.
        view->setFlWebViewDelegate(nullptr);
        return done;
    }
    // The first element child of a node, as the page has it.
    static std::string firstChildText(DOMElement* parent) {
        DOMElement* first = parent ? parent->firstElementChild() : nullptr;
        // Anything but a style element in first place gives an empty string, so one comparison
        // with the expected rule checks both its position and its text.
        return first && first->localName() == "style" ? first->textContent() : std::string();
    }
};

// The page holds no style element of its own, so one found as the root's first child was put there
// by the view.
const std::string kSVGPage =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">"
    "<rect id=\"r\" width=\"400\" height=\"300\" fill=\"#36c\"/></svg>\n";

}  // namespace

TEST_F(FLPictureBookWebViewTest, TheActiveElementsStyleGoesFirstInThePage) {
    // The first page brings its own style in the head, which the injected one has to precede. The
    // second has no head, and being parsed as XML it does not get one made up for it.
    bookwebtest::ServedBook served({{"OEBPS/page.xhtml", bookwebtest::chapter("<style>p{color:red}</style>", "<p id=\"w1\">One</p>")},
                                    {"OEBPS/nohead.xhtml",
                                     "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>x</p></body></html>\n"},
                                    {"OEBPS/page.svg", kSVGPage}});
    Ref<FLPictureBookWebView> web = FLPictureBookWebView::makeWithFrame({{0, 0}, {400, 300}});
    ASSERT_TRUE(load(web.get(), served.url("page.xhtml").get()));
    DOMDocument* document = web->mainFrameDocument();
    EXPECT_EQ(firstChildText(document->documentElement()->querySelector("head").get()),
              ".-epub-media-overlay-active { color: rgb(40, 84, 153); }");
    // An SVG page gets it as the first child of its root, with the book's own class.
    web->setMediaActiveClass("reading-now");
    // The class was set before this load because the rule's text is composed while the page loads.
    ASSERT_TRUE(load(web.get(), served.url("page.svg").get()));
    EXPECT_EQ(firstChildText(web->mainFrameDocument()->documentElement()), ".reading-now { color: rgb(40, 84, 153); }");
    // Without a head nothing is inserted.
    ASSERT_TRUE(load(web.get(), served.url("nohead.xhtml").get()));
    DOMElement* root = web->mainFrameDocument()->documentElement();
    // The whole tree is searched, so this also rules out a style placed in the body or directly
    // under the root.
    EXPECT_EQ(root->querySelector("style"), nullptr);
}

TEST_F(FLPictureBookWebViewTest, ThePageScalesToFitTheView) {
    bookwebtest::ServedBook served({{"OEBPS/page.xhtml",
                                     bookwebtest::chapter("<meta name=\"viewport\" content=\"width=1200, height=800\"/>",
                                                          "<div style=\"width:1200px;height:800px\">x</div>")}});
    Ref<FLPictureBookWebView> web = FLPictureBookWebView::makeWithFrame({{0, 0}, {600, 400}});
    EXPECT_DOUBLE_EQ(web->scroller()->minimumZoomScale(), FLPictureBookWebView::kMinimumPageScale);
    EXPECT_DOUBLE_EQ(web->scroller()->maximumZoomScale(), FLPictureBookWebView::kMaximumPageScale);
    ASSERT_TRUE(load(web.get(), served.url("page.xhtml").get()));
    // Both sides agree here: 600 / 1200 and 400 / 800 are each 0.5.
    EXPECT_DOUBLE_EQ(web->scroller()->zoomScale(), 0.5);
    // No pumping follows: setFrame refits before it returns. The width now decides, as 300 / 1200
    // = 0.25 is less than 300 / 800 = 0.375.
    web->setFrame({{0, 0}, {300, 300}});
    EXPECT_DOUBLE_EQ(web->scroller()->zoomScale(), 0.25);
}

// A page's drawing costs the pixels it is shown at, whatever viewport it declares; a viewport no page
// has is ignored and the page laid out at the view's size.
TEST_F(FLPictureBookWebViewTest, APageIsDrawnAtTheSizeItIsShown) {
    // The zoom is the smaller ratio to a 600 by 400 view: for 16000 square, 400 / 16000 = 0.025
    // rather than 600 / 16000 = 0.0375. The two larger viewports are dropped, so the page has the
    // view's own size and a zoom of 1.
    struct Case {
        const char* viewport;
        double zoom;
    } cases[] = {{"width=1200, height=800", 0.5},
                   {"width=16000, height=16000", 0.025},
                   {"width=20000, height=20000", 1},
                   {"width=1e9, height=1e9", 1}};
    const GFFloat screen = UXScreen::mainScreen()->scale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewport);
        bookwebtest::ServedBook served({{"OEBPS/page.xhtml",
                                         bookwebtest::chapter(std::string("<meta name=\"viewport\" content=\"") + c.viewport +
                                                                  "\"/><style>html { background: #c33 }</style>",
                                                              "<p>x</p>")}});
        Ref<FLPictureBookWebView> web = FLPictureBookWebView::makeWithFrame({{0, 0}, {600, 400}});
        ASSERT_TRUE(load(web.get(), served.url("page.xhtml").get()));
        EXPECT_DOUBLE_EQ(web->scroller()->zoomScale(), c.zoom);
        WebDocumentView* document = web->browserView()->mainFrame()->frameView()->documentView();
        // Forces the layer to draw now, so that its contents can be read on the next line.
        document->layer()->display();
        auto* drawn = dynamic_cast<GFImage*>(document->layer()->contents().get());
        ASSERT_TRUE(drawn);
        // The view's own pixels, with a pixel of rounding each way.
        EXPECT_LE(drawn->width(), size_t(600 * screen) + 1);
        EXPECT_LE(drawn->height(), size_t(400 * screen) + 1);
        // The smallest page shown is the 16000 square one, 400 by 400 points at 0.025. The factor
        // 0.9 leaves room for rounding, while a drawing at a much lower resolution would fail.
        EXPECT_GE(drawn->width() * drawn->height(), size_t(0.9 * 400 * 400 * screen * screen));
        // Painted: the page's colour at its middle.
        const GFPixel middle = drawn->pixelAt(drawn->width() / 2, drawn->height() / 2);
        // The background #c33 is red 204, green 51. An unpainted white page would fail on green
        // and an empty, transparent one on red.
        EXPECT_GT(middle.red, 150);
        EXPECT_LT(middle.green, 100);
    }
}

TEST_F(FLPictureBookWebViewTest, BookDocumentsLoadUnderTheImageScheme) {
    bookwebtest::ServedBook served({{"OEBPS/page.xhtml", bookwebtest::chapter("", "<p>x</p>")}});
    Ref<FLPictureBookWebView> web = FLPictureBookWebView::makeWithFrame({{0, 0}, {400, 300}});
    // Must come before the load, since the flag is read when loadUrl maps the address.
    web->setUseImagePassthroughProtocol(true);
    ASSERT_TRUE(load(web.get(), served.url("page.xhtml").get()));
    ASSERT_TRUE(web->originalURL());
    EXPECT_EQ(web->originalURL()->scheme().value_or(""), "foliansimg");
}

TEST_F(FLPictureBookWebViewTest, FixedAnswers) {
    Ref<FLPictureBookWebView> web = FLPictureBookWebView::makeWithFrame({{0, 0}, {100, 100}});
    // The plain picture-book view counts as a display view, in contrast to the render view at the
    // end of this test.
    EXPECT_FALSE(web->isForNonDisplayPurposesOnly());
    EXPECT_TRUE(obSendBoxed(web.get(), obSel("shouldInstallDocumentClickHandler"), {}).boolValue());
    EXPECT_TRUE(obSendBoxed(web.get(), obSel("shouldInstallWebEngineSwizzles"), {}).boolValue());
    // Asking to suspend the page's animations changes nothing, and style work waits for the web thread.
    obSendBoxed(web.get(), obSel("setCSSAnimationsSuspended:"), {OBValue(true)});
    // Compared with the thread the test is on, not with a fixed value, so it holds wherever the
    // test runs.
    EXPECT_EQ(obSendBoxed(web.get(), obSel("_shouldDoStyleChangesOnCurrentThread"), {}).boolValue(), WebThread::isCurrent());
    // The render view shares the display setup yet must say it is off screen, both through the C++
    // accessor and through the selector.
    Ref<FLPictureRenderBookWebView> render = FLPictureRenderBookWebView::makeWithFrame_usingLegacyTextRendering({{0, 0}, {100, 100}}, true);
    EXPECT_TRUE(render->isForNonDisplayPurposesOnly());
    EXPECT_TRUE(obSendBoxed(render.get(), obSel("forNonDisplayPurposesOnly"), {}).boolValue());
}

// One factor, at most 1, applies to both sides and the result is in whole points: 1200 by 800 is
// cut by 1024 / 1200 to 1024 by 682.67, expected as 683. For 800 by 1600 the height decides: 768 /
// 1600 = 0.48 gives 384 by 768.
TEST(FLPictureBookContentViewController, PagesShrinkToTheScreenAndNeverGrow) {
    struct Case {
        GFSize page, expected;
    } cases[] = {
        {{2048, 1536}, {1024, 768}},
        {{600, 700}, {600, 700}},
        {{1200, 800}, {1024, 683}},
        {{800, 1600}, {384, 768}},
        // A missing side is logged and given back as it is.
        {{0, 800}, {0, 800}},
        {{600, -5}, {600, -5}},
    };
    for (const Case& c : cases) {
        const GFSize size = FLPictureBookContentViewController::webViewSizeForPageSize_screenSize(c.page, {1024, 768});
        EXPECT_EQ(size.width, c.expected.width) << c.page.width << "×" << c.page.height;
        EXPECT_EQ(size.height, c.expected.height) << c.page.width << "×" << c.page.height;
    }
}
