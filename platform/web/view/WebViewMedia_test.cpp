/*
 * Plays video pages in a web view on a fake engine and a manual clock, checking script control,
 * full screen, drawing and pausing. Each test describes a film under the URL its page's source
 * resolves to, loads the markup, moves time with OBTestPump and reads the page back by evaluating
 * script. The description comes before the load so that an autoplaying element finds it. The
 * fixture's engine switch and film descriptions are static state, set up and cleared around each
 * test.
 */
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
        // The static's initialiser runs once per process, so repeated make() calls do not register
        // the class again.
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
    // Kept in order of arrival, so a test can check the sequence as well as the number of calls.
    std::vector<std::string> calls;
    void webViewDidEnterFullscreen(WebView*) override { calls.push_back("enter"); }
    void webViewDidExitFullscreen(WebView*) override { calls.push_back("exit"); }
};

namespace {

// The fake engine for every URL on the manual clock, and a page of the markup in a toolkit web view.
struct WebViewMedia : ::testing::Test {
    // As a member, the clock is in place before the constructor body switches engines, and
    // outlives the destructor body that switches back.
    OBManualClockScope clock{1000};
    WebViewMedia() { OBPlaybackEngine::setUsesFakeEngine(true); }
    ~WebViewMedia() override {
        OBPlaybackEngine::setUsesFakeEngine(false);
        // Without this, a film described by one test would still answer for the same URL in the
        // next; two tests here share film.ogv with different durations.
        OBFakePlaybackEngine::forgetDescriptions();
    }
};

}  // namespace

TEST_F(WebViewMedia, ScriptPlaysPausesAndGoesFullScreenOnTheFakeEngine) {
    OBFakeMediaDescription film;
    film.duration = 1;
    film.tracks.push_back({2, std::string(OBMediaTypeVideo), "", ""});
    OBFakePlaybackEngine::describe("xtbook://b/OPS/film.ogv", film);
    // The view holds its UI delegate weakly, so this local reference is what keeps the watcher
    // alive until the final check.
    Ref<TestFullscreenWatcher> watcher = TestFullscreenWatcher::make();
    Ref<UXWebView> ux = loadedTestWebView({200, 100}, "<video id='v' autoplay='autoplay'><source src='film.ogv'/></video><script>var log = [];"
                               "['play','playing','pause','ended','webkitbeginfullscreen','webkitendfullscreen'].forEach(function (t) {"
                                                      "  document.getElementById('v').addEventListener(t, function () { log.push(t); }); });</script>");
    ux->browserView()->setUIDelegate(watcher.get());
    auto eval = [&](const std::string& script) { return ux->stringByEvaluatingJavaScriptFromString(script); };
    EXPECT_EQ(eval("document.getElementById('v').paused"), "false");  // autoplay
    OBTestPump::runFor(0.5);
    // Half of the one-second film has played here. The variable v is a global of the page, which
    // is why the later evaluations can use it.
    EXPECT_EQ(eval("var v = document.getElementById('v'); v.pause(); v.paused + ' ' + v.duration"), "true 1");
    eval("v.webkitEnterFullscreen()");
    EXPECT_EQ(eval("v.webkitDisplayingFullscreen"), "true");
    eval("v.webkitExitFullScreen(); v.play()");
    // Play resumes from about 0.5 s, so one more second is enough to run past the end.
    OBTestPump::runFor(1);
    // The first play is logged although the listeners are added after the video element is parsed,
    // so that event arrives after the inline script. Reaching the end gives a pause before ended,
    // hence the second pause without a call to pause().
    EXPECT_EQ(eval("log.join(' ')"), "play playing pause webkitbeginfullscreen webkitendfullscreen play playing pause ended");
    EXPECT_EQ(eval("v.ended + ' ' + v.paused"), "true true");
    // The delegate hears one call for each change of full screen, beside the events the page
    // itself gets.
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(WebViewMedia, VideoFramesShowInTheElementsBox) {
    OBFakeMediaDescription film;
    film.duration = 5;
    film.tracks.push_back({2, std::string(OBMediaTypeVideo), "", ""});
    // A solid colour unlike the white page makes the video's box recognisable from a single pixel.
    film.frameColor = {255, 0, 0, 255};
    OBFakePlaybackEngine::describe("xtbook://b/OPS/red.ogv", film);
    Ref<UXWebView> ux = loadedTestWebView({200, 100}, "<style>body { margin: 0 } video { display: block; width: 64px; height: 36px;"
                                                      " margin-left: 20px }</style><video src='red.ogv'></video>");
    ux->stringByEvaluatingJavaScriptFromString("document.querySelector('video').play()");
    OBTestPump::runFor(0.5);
    // Asks the document view to draw again, so the snapshot is taken with the film's current
    // frame.
    ux->browserView()->mainFrame()->frameView()->documentView()->setNeedsDisplay();
    Ref<UXImage> shot = ux->snapshotImage(1);
    // With no body margin and a 20px left margin, the box covers x 20 to 84 and y 0 to 36: (50,
    // 18) lies inside it, (10, 18) in the margin at its left.
    EXPECT_TRUE(shot->gfImage()->pixelAt(50, 18).isNear({255, 0, 0, 255}, 2));   // inside the video's box
    EXPECT_TRUE(shot->gfImage()->pixelAt(10, 18).isNear({255, 255, 255, 255}, 2));  // the page beside it
}

// Paused, a page's timers, animation frames and media wait, each going on at the resume with what it had left;
// with events the page takes no touches. A page loaded while paused waits too, its autoplay with it.
TEST_F(WebViewMedia, APausedPageWaitsAndGoesOnWhereItWas) {
    OBFakeMediaDescription film;
    film.duration = 10;
    film.tracks.push_back({2, std::string(OBMediaTypeVideo), "", ""});
    OBFakePlaybackEngine::describe("xtbook://b/OPS/film.ogv", film);
    Ref<UXWebView> ux = loadedTestWebView({200, 100}, "<video id='v' src='film.ogv' autoplay='autoplay'></video><script>"
                                                      "var ticks = 0, frames = 0, once = 0, stamp = -1;"
                                                      "setInterval(function () { ticks++; }, 100);"
                                                      "setTimeout(function () { once++; }, 250);"
                                                      "function frame(t) { frames++; stamp = t; requestAnimationFrame(frame); }"
                                                      "requestAnimationFrame(frame);</script>");
    WebView* view = ux->browserView();
    auto eval = [&](const std::string& script) { return ux->stringByEvaluatingJavaScriptFromString(script); };
    // std::stod throws on text that is not a number, so a script that fails and answers an empty
    // string fails the test instead of passing as zero.
    auto number = [&](const std::string& script) { return std::stod(eval(script)); };
    // At 200 ms the interval has fired at 100 and 200, and the 250 ms timeout still has 50 ms to
    // go.
    OBTestPump::runFor(0.2);
    EXPECT_EQ(eval("ticks"), "2");
    EXPECT_GE(number("frames"), 10);
    EXPECT_GT(number("stamp"), 0) << "a frame is told its time";
    const double played = number("document.getElementById('v').currentTime");
    EXPECT_GT(played, 0.1);

    obSendBoxed(view, obSel("setPaused:withEvents:"), OBArray{OBValue(true), OBValue(true)});  // as the store asks it
    ASSERT_TRUE(view->isPaused());
    // Read after the pause took effect, so the comparison below has no frame in between.
    // Evaluating script still works while the page is paused.
    const std::string frames = eval("frames");
    // Far longer than either timer's remainder, so a timer that kept counting would show.
    OBTestPump::runFor(2);
    EXPECT_EQ(eval("ticks + ' ' + once + ' ' + frames"), "2 0 " + frames);
    EXPECT_NEAR(number("document.getElementById('v').currentTime"), played, 1e-6);
    EXPECT_EQ(eval("document.getElementById('v').paused"), "false") << "the page's own state is kept";
    EXPECT_FALSE(view->mainFrame()->frameView()->isUserInteractionEnabled()) << "no touches reach a paused page";

    view->setPaused_withEvents(false, true);
    EXPECT_TRUE(view->mainFrame()->frameView()->isUserInteractionEnabled());
    // The clock is now 40 ms past the resume, short of the timeout's remaining 50 ms.
    OBTestPump::runFor(0.04);
    EXPECT_EQ(eval("once"), "0") << "it had 50 ms left at the pause";
    // 60 ms past the resume: the timeout has fired, but the interval's next tick is a full 100 ms
    // after the resume because it had just fired at the pause.
    OBTestPump::runFor(0.02);
    EXPECT_EQ(eval("ticks + ' ' + once"), "2 1");
    // 110 ms past the resume, which brings the third tick.
    OBTestPump::runFor(0.05);
    EXPECT_EQ(eval("ticks"), "3");
    EXPECT_GT(number("frames"), std::stod(frames));
    EXPECT_GT(number("document.getElementById('v').currentTime"), played + 0.05);

    // Paused without events: touches still arrive. A page loaded meanwhile waits, its autoplay too.
    view->setPaused_withEvents(true, false);
    EXPECT_TRUE(view->mainFrame()->frameView()->isUserInteractionEnabled());
    // The base URL puts the relative film.ogv at the address described above.
    ux->loadHTMLString_baseURL("<video id='w' src='film.ogv' autoplay='autoplay'></video><script>var later = 0;"
                               "setTimeout(function () { later++; }, 10);</script>",
                               OBURL::URLWithString("xtbook://b/OPS/w.html"));
    // Loading goes on during a pause, and so does the inline script; waiting for later to exist
    // ensures that the new page answers, not the old one.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !ux->isLoading() && eval("typeof later") == "number"; }));
    OBTestPump::runFor(1);
    // Unlike the video stopped in mid-play, which still reported paused as false, this one has not
    // started yet and reports true.
    EXPECT_EQ(eval("later + ' ' + document.getElementById('w').paused"), "0 true");
    view->setPaused_withEvents(false, false);
    // 20 ms covers the new page's whole 10 ms timeout, which starts counting at the resume.
    OBTestPump::runFor(0.02);
    EXPECT_EQ(eval("later + ' ' + document.getElementById('w').paused"), "1 false");
}
