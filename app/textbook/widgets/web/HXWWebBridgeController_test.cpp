/*
 * Runs the bridge against a live web view whose page logs the calls it receives, so a test can
 * read back what arrived as script. The fixture waits for that page, then connects a handler
 * registered for a single lifecycle selector; a dispatcher is connected only by the tests that
 * need one. URL requests are judged by three records together: the page's log, the handler's
 * counter and the dispatcher's list. The media test stands apart from the fixture because it needs
 * its own page on a fake playback engine.
 */
#include "app/textbook/widgets/web/HXWWebBridgeController.h"

#include "app/textbook/widgets/web/HXWWebJSControllerDelegate.h"
#include "app/textbook/widgets/web/HXWWebView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/frameworks/rvreading/app/RVWNativeCommandDispatcher.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// The rep's side: it answers only contentIsReady.
class TScriptHandler : public OBObject, public HXWWebJSControllerDelegate {
public:
    int ready = 0, loaded = 0;
    void contentIsReady() override { ++ready; }
    void contentDidLoad() override { ++loaded; }  // not registered: the bridge never sends it
};

// Keeps every query it is given, so the length of the list is the number of requests dispatched
// and their contents can be checked afterwards.
class TDispatcher : public OBObject, public RVWNativeCommandDispatcher {
public:
    std::vector<OBDictionary> requests;
    void shouldDispatchRequestToNativeCode(const OBDictionary& query) override { requests.push_back(query); }
};

void registerOnce() {
    static const bool once = [] {
        // With contentIsReady alone exposed, the handler does not respond to the "loaded"
        // selector, although the C++ class overrides that method. This is how the tests reach the
        // case of a known command that nobody answers.
        OBRegistry::shared()
            .def<TScriptHandler, OBObject>("THXWWebScriptHandler")
            .adopts("HXWWebJSControllerDelegate")
            .exposed("contentIsReady", &TScriptHandler::contentIsReady);
        OBRegistry::shared()
            .def<TDispatcher, OBObject>("THXWWebDispatcher")
            .adopts("RVWNativeCommandDispatcher")
            .exposed("shouldDispatchRequestToNativeCode:", &TDispatcher::shouldDispatchRequestToNativeCode);
        return true;
    }();
    (void)once;
}

// A page whose widget object writes down what it was called with.
constexpr const char* kPage =
    "<html><head><script>var calls = [];"
    "var widget = {pauseAudioVisual: function () { calls.push('pause'); },"
    "  f: function (a, b) { calls.push(String(a) + (b === undefined ? '' : '|' + String(b))); },"
    "  willEnterWidgetMode: function (m) { calls.push('will ' + m); },"
    "  didEnterWidgetMode: function (m) { calls.push('did ' + m); }};"
    "</script></head><body></body></html>";

class HXWWebBridgeControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        view = HXWWebView::makeWithBlacklistedURLSchemes(std::nullopt);
        view->loadHTMLString_baseURL(kPage, OBURL::URLWithString("x-test://page/"));
        // The wait is for the page's script as well as for the load, because the tests need its
        // widget object. A fatal failure in SetUp keeps the test body from running, so no test
        // goes on with a null bridge.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading() && view->stringByEvaluatingJavaScriptFromString("typeof widget") == "object"; }));
        bridge = HXWWebBridgeController::makeWithView(view.get());
        bridge->setJavascriptHandler(handler.get());
    }
    // Calls are joined by "," and the two arguments of one call by "|", so two calls with one
    // argument each read differently from one call with two.
    std::string calls() { return view->stringByEvaluatingJavaScriptFromString("calls.join(',')"); }
    bool handle(const std::string& url) { return bridge->handleURL(OBURL::URLWithString(url).get()); }

    Ref<HXWWebView> view;
    Ref<HXWWebBridgeController> bridge;
    // The fixture has to own the handler and the dispatcher, since the bridge's weak references
    // would not keep either alive.
    Ref<TScriptHandler> handler = adopt(new TScriptHandler());
    Ref<TDispatcher> dispatcher = adopt(new TDispatcher());
};

}  // namespace

TEST(HXWWebBridgeController, PairsKeysAndValuesAsThePageSendsThem) {
    // In the second case "%26" and "%3D" are decoded after the split, so they end up inside the
    // key "k&" and the value "v=". The last case shows that an empty query is one pair with an
    // empty key, not an empty dictionary.
    struct Case {
        const char* query;
        OBDictionary expected;
    } cases[] = {
        {"o=widget&m=f", {{"o", "widget"}, {"m", "f"}}},
        {"p=a%20b&k%26=v%3D", {{"p", "a b"}, {"k&", "v="}}},
        {"a=1&a=2", {{"a", "2"}}},        // the later pair wins
        {"a=1=2", {{"a", "1"}}},          // what follows a second "=" is dropped
        {"flag&x=", {{"flag", OBValue()}, {"x", ""}}},
        {"", {{"", OBValue()}}},
    };
    for (const Case& c : cases) EXPECT_EQ(HXWWebBridgeController::parseQuery(c.query), c.expected) << c.query;
}

TEST(HXWWebBridgeController, QuotedParametersStayStringsWhateverTheyHold) {
    EXPECT_EQ(HXWWebBridgeController::pParameterStringFromParameterArray_addQuoting({"a", "b"}, true), "\"a\",\"b\"");
    // Two items of three characters each, quotes included, and one comma: 3 + 1 + 3 = 7.
    EXPECT_EQ(HXWWebBridgeController::pParameterStringFromParameterArray_addQuoting({"a", "b"}, true)->size(), 7u);
    EXPECT_EQ(HXWWebBridgeController::pParameterStringFromParameterArray_addQuoting({"a", "b"}, false), "a,b");
    // No items give none and not an empty string, even when quoting is asked for.
    EXPECT_EQ(HXWWebBridgeController::pParameterStringFromParameterArray_addQuoting({}, true), std::nullopt);
    // The text has 9 characters; the two quotes and the backslash gain a backslash each and the
    // whole gains its outer quotes, which makes 9 + 3 + 2 = 14.
    EXPECT_EQ(HXWWebBridgeController::quotedScriptString("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\"");
}

TEST_F(HXWWebBridgeControllerTest, OpbRequestsCallThePageOrTellTheHandlerAndAreAlwaysConsumed) {
    bridge->setOptionalDispatcher(dispatcher.get());
    // The expected values are running totals. Nothing is reset between the rows, so adding or
    // moving one changes what the rows after it must expect.
    struct Case {
        const char* url;
        const char* calls;  // the page's record afterwards
        int ready;
        size_t dispatched;
    } cases[] = {
        {"opb:///js?o=widget&m=pauseAudioVisual", "pause", 0, 0},
        {"opb:///js?o=widget&m=f&p=1%2B2", "pause,3", 0, 0},  // the parameter text is script, unquoted
        {"opb:///js?o=widget&m=f&p=a%20b", "pause,3", 0, 0},  // "widget.f(a b);" does not parse: no call
        {"opb:///js?o=widget", "pause,3", 0, 0},               // no function: nothing evaluated
        {"opb:///do?c=ready", "pause,3", 1, 0},
        {"opb:///do?c=loaded", "pause,3", 1, 0},  // the handler does not answer it, nor does the dispatcher get it
        {"opb:///do?c=custom&x=1", "pause,3", 1, 1},
        {"opb:///do?c=", "pause,3", 1, 2},
        {"opb:///getpref?k=v", "pause,3", 1, 2},
        {"opb:///do", "pause,3", 1, 2},  // no query
        {"opb:", "pause,3", 1, 2},
    };
    // Two rows reach the dispatcher: "custom", which is no lifecycle command, and the empty
    // command. "ready" and "loaded" stop at the handler's side, and "getpref" is consumed without
    // being passed to anyone.
    for (const Case& c : cases) {
        EXPECT_TRUE(handle(c.url)) << c.url;
        EXPECT_EQ(calls(), c.calls) << c.url;
        EXPECT_EQ(handler->ready, c.ready) << c.url;
        EXPECT_EQ(dispatcher->requests.size(), c.dispatched) << c.url;
    }
    EXPECT_EQ(handler->loaded, 0);
    // The first request recorded is the "custom" one, and it arrives with its whole query, not
    // just the command.
    EXPECT_EQ(dispatcher->requests[0]["x"], OBValue("1"));
    EXPECT_FALSE(handle("https://example.org/"));
    EXPECT_FALSE(handle("folians:glossary")) << "nobody to take the app's scheme";
}

TEST_F(HXWWebBridgeControllerTest, WithoutAHandlerPageCommandsGoToTheDispatcher) {
    // The fixture has connected a handler, so it has to be taken off before "ready" can fall
    // through to the dispatcher.
    bridge->setJavascriptHandler(nullptr);
    bridge->setOptionalDispatcher(dispatcher.get());
    EXPECT_TRUE(handle("opb:///do?c=ready"));
    ASSERT_EQ(dispatcher->requests.size(), 1u);
    EXPECT_EQ(dispatcher->requests[0]["c"], OBValue("ready"));
}

// A parameter can never end its string and run as script.
TEST_F(HXWWebBridgeControllerTest, QuotedCallsPassEachParameterAsOneString) {
    // Each text would break a plain literal in its own way: a quote followed by more script, a
    // backslash that would swallow the closing quote, and a raw line break.
    const std::vector<std::string> hostile = {"x\");calls.push(\"pwned\");(\"", "back\\", "line\nbreak"};
    for (const std::string& text : hostile) {
        // Starts the log afresh, so each comparison sees one call only; the page's functions look
        // the variable up when called and write to the new array.
        view->stringByEvaluatingJavaScriptFromString("calls = []");
        bridge->callBrowserObject_methodName_parameters_addQuoting("widget", "f", {text, "second"}, true);
        // The list form passes two arguments, logged as text + "|second". The single-string form
        // below passes one, so no "|" appears.
        EXPECT_EQ(calls(), text + "|second") << text;
        view->stringByEvaluatingJavaScriptFromString("calls = []");
        bridge->callBrowserObject_methodName_parameterString_addQuoting("widget", "f", text, true);
        EXPECT_EQ(calls(), text) << text;
    }
    // Without an object or a method name the answer is none, which differs from the string that an
    // evaluated call gives back.
    EXPECT_EQ(bridge->callBrowserObject_methodName_parameterString_addQuoting(std::nullopt, "f", "1", false), std::nullopt);
    EXPECT_EQ(bridge->callBrowserObject_methodName_parameterString_addQuoting("widget", std::nullopt, "1", false), std::nullopt);
}

TEST_F(HXWWebBridgeControllerTest, ModeCallsInjectTheWidgetScriptOnceAndNameTheMode) {
    ASSERT_FALSE(HXWWebBridgeController::widgetScriptPath().empty()) << "the script is in the engine's bundle";
    EXPECT_FALSE(bridge->injectedWidgetObject());
    // The first mode call brings the script in by itself; nothing before it has asked for the
    // injection.
    bridge->tellBrowserWillEnterWidgetMode(1);
    EXPECT_TRUE(bridge->injectedWidgetObject());
    bridge->tellBrowserDidEnterWidgetMode(3);
    // The page's own functions only log and never set a mode property, so this value has to come
    // from the injected script.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("widget.mode"), "fullscreen") << "the app's script took the calls";
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("typeof widget.f"), "function") << "the page's own object is kept";
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("widget.__bridgeInstalled"), "true");
    // This page has no media to pause, so the line only exercises the call once the script is in.
    bridge->tellBrowserToPauseAudioVisual();
}

// The widget script pauses every playing audio and video element of the page, on the media layer's engine.
TEST(HXWWebBridgeController, PauseAudioVisualPausesThePagesPlayingMedia) {
    OBManualClockScope clock{1000};
    // The switch is static, so it is set before the page creates its media and turned off at the
    // end, where it would otherwise carry over into other tests.
    OBPlaybackEngine::setUsesFakeEngine(true);
    OBFakeMediaDescription film;
    film.duration = 10;
    film.tracks.push_back({2, std::string(OBMediaTypeVideo), "", ""});
    OBFakePlaybackEngine::describe("x-test://page/film.ogv", film);
    OBFakeMediaDescription sound;
    sound.duration = 10;
    OBFakePlaybackEngine::describe("x-test://page/sound.mp3", sound);
    {
        // The inner block ends the life of the view and the bridge before the fake engine is
        // switched off and its descriptions are forgotten.
        Ref<HXWWebView> view = HXWWebView::makeWithBlacklistedURLSchemes(std::nullopt);
        view->loadHTMLString_baseURL("<video id='v' autoplay='autoplay'><source src='film.ogv'/></video>"
                                     "<audio id='a' autoplay='autoplay' src='sound.mp3'></audio><audio id='quiet' src='sound.mp3'></audio>",
                                     OBURL::URLWithString("x-test://page/"));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading(); }));
        auto state = [&] {
            return view->stringByEvaluatingJavaScriptFromString(
                "['v', 'a', 'quiet'].map(function (i) { return document.getElementById(i).paused; }).join(' ')");
        };
        // The third element has no autoplay and is paused from the start, which shows that the
        // paused property tells the two states apart before the bridge is used.
        ASSERT_EQ(state(), "false false true") << "the autoplaying media play";
        Ref<HXWWebBridgeController> bridge = HXWWebBridgeController::makeWithView(view.get());
        // No injection is asked for beforehand: the pause call has to bring the script in and then
        // reach both the video and the audio element.
        bridge->tellBrowserToPauseAudioVisual();
        EXPECT_TRUE(bridge->injectedWidgetObject());
        EXPECT_EQ(state(), "true true true");
    }
    OBPlaybackEngine::setUsesFakeEngine(false);
    OBFakePlaybackEngine::forgetDescriptions();
}
