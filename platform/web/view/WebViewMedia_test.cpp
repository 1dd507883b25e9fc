#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBMediaProbe.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/web/view/WebViewTestSupport.h"
#include <gtest/gtest.h>

// Counts the full-screen calls of the UI delegate.
class TestFullscreenWatcher : public OBObject, public WebUIDelegate {
public:
    static Ref<TestFullscreenWatcher> make() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TestFullscreenWatcher, OBObject>("TestFullscreenWatcher")
                .exposed("webViewDidEnterFullscreen:", &TestFullscreenWatcher::webViewDidEnterFullscreen)
                .exposed("webViewDidExitFullscreen:", &TestFullscreenWatcher::webViewDidExitFullscreen);
            return true;
        }();
        (void)once;
        return adopt(new TestFullscreenWatcher);
    }
    std::vector<std::string> calls;
    void webViewDidEnterFullscreen(WebView*) override { calls.push_back("enter"); }
    void webViewDidExitFullscreen(WebView*) override { calls.push_back("exit"); }
};

namespace {

// The fake engine for every URL on the manual clock, and a page of the markup in a toolkit web view.
struct WebViewMedia : ::testing::Test {
    OBManualClockScope clock{1000};
    WebViewMedia() { OBPlaybackEngine::setUsesFakeEngine(true); }
    ~WebViewMedia() override {
        OBPlaybackEngine::setUsesFakeEngine(false);
        OBFakePlaybackEngine::forgetDescriptions();
    }
};

}  // namespace

TEST_F(WebViewMedia, ScriptPlaysPausesAndGoesFullScreenOnTheFakeEngine) {
    OBFakeMediaDescription film;
    film.duration = 1;
    film.tracks.push_back({2, std::string(OBMediaTypeVideo), "", ""});
    OBFakePlaybackEngine::describe("xtbook://b/OPS/film.ogv", film);
    Ref<TestFullscreenWatcher> watcher = TestFullscreenWatcher::make();
    Ref<UXWebView> ux = loadedTestWebView({200, 100}, "<video id='v' autoplay='autoplay'><source src='film.ogv'/></video><script>var log = [];"
                               "['play','playing','pause','ended','webkitbeginfullscreen','webkitendfullscreen'].forEach(function (t) {"
                                                      "  document.getElementById('v').addEventListener(t, function () { log.push(t); }); });</script>");
    ux->browserView()->setUIDelegate(watcher.get());
    auto eval = [&](const std::string& script) { return ux->stringByEvaluatingJavaScriptFromString(script); };
    EXPECT_EQ(eval("document.getElementById('v').paused"), "false");  // autoplay
    OBTestPump::runFor(0.5);
    EXPECT_EQ(eval("var v = document.getElementById('v'); v.pause(); v.paused + ' ' + v.duration"), "true 1");
    eval("v.webkitEnterFullscreen()");
    EXPECT_EQ(eval("v.webkitDisplayingFullscreen"), "true");
    eval("v.webkitExitFullScreen(); v.play()");
    OBTestPump::runFor(1);
    EXPECT_EQ(eval("log.join(' ')"), "play playing pause webkitbeginfullscreen webkitendfullscreen play playing pause ended");
    EXPECT_EQ(eval("v.ended + ' ' + v.paused"), "true true");
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(WebViewMedia, VideoFramesShowInTheElementsBox) {
    OBFakeMediaDescription film;
    film.duration = 5;
    film.tracks.push_back({2, std::string(OBMediaTypeVideo), "", ""});
    film.frameColor = {255, 0, 0, 255};
    OBFakePlaybackEngine::describe("xtbook://b/OPS/red.ogv", film);
    Ref<UXWebView> ux = loadedTestWebView({200, 100}, "<style>body { margin: 0 } video { display: block; width: 64px; height: 36px;"
                                                      " margin-left: 20px }</style><video src='red.ogv'></video>");
    ux->stringByEvaluatingJavaScriptFromString("document.querySelector('video').play()");
    OBTestPump::runFor(0.5);
    ux->browserView()->mainFrame()->frameView()->documentView()->setNeedsDisplay();
    Ref<UXImage> shot = ux->snapshotImage(1);
    EXPECT_TRUE(shot->gfImage()->pixelAt(50, 18).isNear({255, 0, 0, 255}, 2));   // inside the video's box
    EXPECT_TRUE(shot->gfImage()->pixelAt(10, 18).isNear({255, 255, 255, 255}, 2));  // the page beside it
}
