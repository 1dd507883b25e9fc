/*
 * Drives book web views through real loads, taps and media playback and checks what the delegate
 * heard and what became of the page. Most tests follow one path: serve a small book, attach a
 * recorder, load a chapter, pump until an event arrives, then look at the DOM or the recorder.
 * Watched does this off screen and Shown on screen, which matters because the click listeners
 * exist on screen only. The request queue, the URL cache, the fake media engine and the
 * drawing-suspension counter are shared by the whole process, so a test must leave them as it
 * found them.
 */
#include "FLWebView.h"

#include "DXAXLocString.h"
#include "FLWebViewIndirector.h"
#include "FLWebViewMainThreadEventListener.h"
#include "FLWebViewTesting.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/media/FLMediaNotifications.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/dispatch/OBBlockOperation.h"

#include "app/reader/bookmodel/DXMinimalTemplate.h"
#include "platform/core/OBAssertion.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/css/DOMCSSValue.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include "platform/net/OBURLCache.h"

#include <set>

using namespace bookwebtest;

namespace {

// Writes down the engine's calls as the book web view hears them.
class TOrderView : public FLWebView {
public:
    TOrderView() = default;
    // One entry per engine call, such as "commit", "window main" or "drop remote.png", in the
    // order the calls came.
    std::vector<std::string> heard;
    // Keeps the http requests the view let through, so their cookie settings can be checked after
    // the load.
    std::vector<Ref<OBURLRequest>> remoteSent;
    static Ref<TOrderView> make() {
        // The subclass is registered once under its own name with FLWebView as its parent, before
        // the first instance is made.
        static bool once = [] {
            OBRegistry::shared().def<TOrderView, FLWebView>("TOrderBookWebView");
            return true;
        }();
        (void)once;
        Ref<TOrderView> view = UXView::makeWithFrame<TOrderView>(GFRectMake(0, 0, 300, 400));
        view->setUpWebView(true);
        return view;
    }
    void webView_didCommitLoadForFrame(WebView* v, WebFrame* f) override {
        // Written down before the base class runs, so this entry precedes whatever the base's
        // handling sets off.
        heard.push_back("commit");
        FLWebView::webView_didCommitLoadForFrame(v, f);
    }
    void webView_didClearWindowObject_forFrame(WebView* v, WebViewScriptObject* w, WebFrame* f) override {
        // The chapter's iframe has a window of its own, so the entry says which of the two was
        // cleared.
        heard.push_back(f == v->mainFrame() ? "window main" : "window frame");
        FLWebView::webView_didClearWindowObject_forFrame(v, w, f);
    }
    Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        WebView* v, const OBValue& i, OBURLRequest* r, OBURLResponse* rr, WebDataSource* s) override {
        // Here the base class goes first, because its answer is what gets recorded: a null request
        // means the resource was dropped.
        Ref<OBURLRequest> sent = FLWebView::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(v, i, r, rr, s);
        // The name comes from the request asked for and not from the answer, which is null for a
        // dropped resource.
        heard.push_back(std::string(sent ? "send " : "drop ") + r->URL()->lastPathComponent());
        if (sent && sent->URL()->scheme() == "http") remoteSent.push_back(sent);
        return sent;
    }
    void webView_didFinishLoadForFrame(WebView* v, WebFrame* f) override {
        heard.push_back(f == v->mainFrame() ? "finish main" : "finish frame");
        FLWebView::webView_didFinishLoadForFrame(v, f);
    }
};

// The first chapter holds one example of each thing the load has to deal with: a stylesheet, an
// inline style with a relative image, a remote and a data image, an iframe, and inputs with and
// without text entry. Its script waits for epubReadingSystemReady and then writes what it finds
// into the body's data-ready attribute.
std::map<std::string, std::string> files() {
    const std::string png = "\x89PNG\r\n\x1a\n";
    return {
        {"OEBPS/ch1.xhtml",
         chapter("<link rel=\"stylesheet\" href=\"style.css\"/>",
                 "<p id=\"p\" style=\"background: url(images/a.png)\">One <a id=\"next\" href=\"ch2.xhtml\">next</a></p>"
                 "<img src=\"http://example.invalid/remote.png\"/><img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"/>"
                 "<iframe src=\"inner.xhtml\"></iframe>"
                 "<input id=\"box\" type=\"checkbox\"/><input id=\"mail\" type=\"email\"/><textarea id=\"ta\"></textarea>"
                 "<script>document.addEventListener('epubReadingSystemReady', function () {"
                 " document.body.setAttribute('data-ready', typeof Folians.paginate + ' ' + navigator.epubReadingSystem.name); });"
                 "</script>")},
        {"OEBPS/ch2.xhtml", chapter("", "<p>Two.</p>")},
        {"OEBPS/inner.xhtml", chapter("", "<p>Inner.</p>")},
        {"OEBPS/style.css", "p { background-image: url(images/a.png), url(data:image/png;base64,AAAA); color: red }\n"
                            ".v { display: inline-block; -epub-writing-mode: vertical-rl; height: 50% }\n"},
    };
}

// Waits for the first event of either kind, so a failed load ends the wait and then returns false
// through didFinishLoading. It suits a recorder's first load only: after that events is no longer
// empty and the wait is over at once.
bool loaded(FLWebView* view, TRecorder* recorder) {
    return OBTestPump::runUntil([&] { return !recorder->events.empty(); }) && view->didFinishLoading();
}

// An off-screen view telling a new recorder, loading the book's page when one is given.
struct Watched {
    Ref<FLWebView> view = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 300, 400), true);
    Ref<TRecorder> recorder = TRecorder::make();
    // The view is handed a plain pointer, and the struct keeps the recorder itself alive beside
    // it.
    Watched() { view->setFlWebViewDelegate(recorder.get()); }
    bool load(const ServedBook& book, const std::string& path) {
        view->loadUrl(book.url(path).get());
        return loaded(view.get(), recorder.get());
    }
};

}  // namespace

TEST(FLWebView, LoadsABookChapterInOrderAndFinishesWithNoRequestInFlight) {
    ServedBook book(files());
    Ref<TOrderView> view = TOrderView::make();
    Ref<TRecorder> recorder = TRecorder::make();
    view->setFlWebViewDelegate(recorder.get());
    view->loadUrl(book.url("ch1.xhtml").get());
    // A view is hidden from the request until its page is done. The failure test below shows the
    // other outcome, where it stays hidden.
    EXPECT_TRUE(view->isHidden());
    ASSERT_TRUE(loaded(view.get(), recorder.get()));
    EXPECT_EQ(recorder->events, std::vector<std::string>{"finish"});
    EXPECT_FALSE(view->isHidden());
    std::vector<std::string> heard;
    for (const std::string& h : view->heard) heard.push_back(h.starts_with("send data:") ? h.substr(0, 60) : h);
    // Resources come in document order; the remote image never leaves.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "drop remote.png"), heard.end());
    // The order is fixed at the start: the chapter's own request, its commit, then the main
    // window's script object. Subresources follow and are looked up by name instead of by
    // position.
    EXPECT_EQ(heard.front(), "send ch1.xhtml");
    EXPECT_EQ(heard[1], "commit");
    EXPECT_EQ(heard[2], "window main");
    EXPECT_NE(std::find(heard.begin(), heard.end(), "window frame"), heard.end());
    // Everything of the load, frames included, comes before the main frame's finish.
    const auto finish = std::find(heard.begin(), heard.end(), "finish main");
    // A missing event fails here too: find then returns the end, which is not before the finish.
    for (const char* event : {"window frame", "drop remote.png", "send style.css"})
        EXPECT_LT(std::find(heard.begin(), heard.end(), event), finish) << event;
    // What the view counted as started it has also counted as ended, the dropped image included,
    // or this would not be back at zero.
    EXPECT_EQ(FLWebView::fl_inFlightRequestCountForDataSource(view->browserView()->mainFrame()->dataSource()), 0);
    EXPECT_TRUE(FLWebView::requestQueue().empty());
    // The post-load batch ran: the reader's script, CSS rewrites and disabled text entry.
    DOMDocument* document = view->mainFrameDocument();
    // "function" is the type of Folians.paginate and "Folians" the reading system's name. The
    // attribute is there only if the ready event fired after the page's script had begun to
    // listen.
    EXPECT_EQ(document->body()->getAttribute("data-ready"), "function Folians");
    const std::string style = document->getElementById("p")->getAttribute("style");
    // The inline style said url(images/a.png). It now carries an absolute address under the image
    // scheme, in single quotes.
    EXPECT_NE(style.find("url('foliansimg://"), std::string::npos) << style;
    // Read back through script, so this is the live rule and not the file's text. Of its two
    // backgrounds the book image is rewritten and the data one is left alone.
    const std::string rule = view->stringByEvaluatingJavaScriptFromString("document.styleSheets[0].cssRules[0].cssText");
    EXPECT_NE(rule.find("url('foliansimg://"), std::string::npos) << rule;
    EXPECT_NE(rule.find("data:image/png"), std::string::npos) << rule;
    // A checkbox takes no text, so it stays usable while the email field and the text area are
    // disabled.
    EXPECT_FALSE(document->getElementById("box")->hasAttribute("disabled"));
    EXPECT_TRUE(document->getElementById("mail")->hasAttribute("disabled"));
    EXPECT_TRUE(document->getElementById("ta")->hasAttribute("disabled"));
    EXPECT_TRUE(view->didRewriteCSS());
    // The same URL again, loaded and done: nothing happens.
    view->loadUrl(book.url("ch1.xhtml").get());
    // Gives a second load the chance to report before the count is checked; still one event means
    // the call did nothing.
    OBTestPump::drain();
    EXPECT_EQ(recorder->events.size(), 1u);
}

TEST(FLWebView, RemoteResourcesFollowThePolicyAndTheDelegate) {
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("", "<img src=\"http://example.invalid/a.png\"/>"
                                                     "<img src=\"http://example.invalid/b.mp3\"/>")}});
    // Under policy 0 the delegate is not asked at all, although it would say yes. Under policy 1
    // it is asked about the mp3 but not the image, and under policy 2 about both.
    struct Case { int32_t policy; bool allow; std::set<std::string> asked; };
    const Case cases[] = {{0, true, {}},
                          {1, true, {"http://example.invalid/b.mp3"}},
                          {2, false, {"http://example.invalid/a.png", "http://example.invalid/b.mp3"}}};
    for (const Case& c : cases) {
        Ref<FLWebView> view = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 300, 400), true);
        Ref<TRecorder> recorder = TRecorder::make();
        recorder->allowRemote = c.allow;
        view->setFlWebViewDelegate(recorder.get());
        view->setRemoteResourcesPolicy(c.policy);
        view->loadUrl(book.url("ch1.xhtml").get());
        // A remote load that fails still ends, so the load always completes.
        ASSERT_TRUE(loaded(view.get(), recorder.get())) << c.policy;
        // Compared as sets, because neither the order nor a repeated question matters here.
        EXPECT_EQ(std::set<std::string>(recorder->remoteAsked.begin(), recorder->remoteAsked.end()), c.asked) << c.policy;
    }
    // What the delegate allows goes out without cookies.
    Ref<TOrderView> view = TOrderView::make();
    Ref<TRecorder> recorder = TRecorder::make();
    recorder->allowRemote = true;
    view->setFlWebViewDelegate(recorder.get());
    view->setRemoteResourcesPolicy(2);
    view->loadUrl(book.url("ch1.xhtml").get());
    ASSERT_TRUE(loaded(view.get(), recorder.get()));
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(view->remoteSent.empty());
    for (const Ref<OBURLRequest>& sent : view->remoteSent) {
        // The flag keeps the network layer from adding stored cookies, and the header check covers
        // one put on the request directly.
        EXPECT_FALSE(sent->HTTPShouldHandleCookies());
        EXPECT_FALSE(sent->valueForHTTPHeaderField("Cookie"));
    }
}

TEST(FLWebView, TheQueueLoadsOneViewAtATimeByPriority) {
    ServedBook book(files());
    std::vector<std::string> order;
    Ref<TRecorder> recorders[4];
    Ref<FLWebView> views[4];
    // The first view finds an empty queue and starts at once, so its low priority does not matter.
    // The other three wait: the two with priority 4 go next in the order they asked, and the
    // remaining 0 goes last, giving 0, 2, 3, 1.
    const int64_t priorities[] = {0, 0, 4, 4};
    for (int i = 0; i < 4; ++i) {
        views[i] = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 300, 400), true);
        recorders[i] = TRecorder::make();
        views[i]->setFlWebViewDelegate(recorders[i].get());
        views[i]->setQueuePriority(priorities[i]);
        views[i]->loadUrl(book.url("ch2.xhtml").get());
        // A second ask while waiting is ignored.
        views[i]->loadUrl(book.url("ch1.xhtml").get());
    }
    // Eight calls made four entries, one for each view. The count is absolute, so the queue has to
    // be empty when this test begins.
    ASSERT_EQ(FLWebView::requestQueue().size(), 4u);
    // The view being loaded stays at the front; later arrivals of higher priority line up behind
    // it and do not interrupt it.
    EXPECT_EQ(FLWebView::requestQueue().front(), views[0].get());
    std::vector<int> finished;
    // Each recorder knows only its own events, so the order across views is collected here: an
    // index is added at the first poll that sees an event for it, and not again.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (!recorders[i]->events.empty() && std::find(finished.begin(), finished.end(), i) == finished.end()) finished.push_back(i);
        return finished.size() == 4;
    }));
    EXPECT_EQ(finished, (std::vector<int>{0, 2, 3, 1}));
}

TEST(FLWebView, AFailedLoadIsReportedAndTheQueueMovesOn) {
    ServedBook book(files());
    Ref<FLWebView> failing = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 300, 400), true);
    Ref<FLWebView> next = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 300, 400), true);
    Ref<TRecorder> a = TRecorder::make(), b = TRecorder::make();
    failing->setFlWebViewDelegate(a.get());
    next->setFlWebViewDelegate(b.get());
    failing->loadUrl(book.url("missing.xhtml").get());
    next->loadUrl(book.url("ch2.xhtml").get());
    // Waiting for the second view is the point of the test: it can finish only if the failed load
    // gave up its place in the queue.
    ASSERT_TRUE(loaded(next.get(), b.get()));
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_TRUE(a->events[0].starts_with("fail ")) << a->events[0];
    // A failure is an end to the load but not a finish, so the view neither counts as loaded nor
    // becomes visible.
    EXPECT_FALSE(failing->didFinishLoading());
    EXPECT_TRUE(failing->isHidden());
}

TEST(FLWebView, LinksToOtherDocumentsGoToTheDelegateAndThePageStays) {
    ServedBook book(files());
    Watched watched;
    ASSERT_TRUE(watched.load(book, "ch1.xhtml"));
    Ref<FLWebView>& view = watched.view;
    Ref<TRecorder>& recorder = watched.recorder;
    // The click is made through the DOM and needs no window or touch, which is why an off-screen
    // view will do.
    view->mainFrameDocument()->getElementById("next")->click();
    OBTestPump::drain();
    ASSERT_EQ(recorder->navigations.size(), 1u);
    // The delegate gets the link's absolute address, though the page wrote just "ch2.xhtml", and
    // action information comes with it.
    EXPECT_EQ(recorder->navigations[0], book.url("ch2.xhtml")->absoluteString() + " +");
    EXPECT_EQ(view->browserView()->mainFrameURL(), book.url("ch1.xhtml")->absoluteString());
    // The one event is the first load's finish, so following the link started no second load.
    EXPECT_EQ(recorder->events.size(), 1u);
}

TEST(FLWebView, ATemplateWithoutBaseLoadsUnderTheFakeTemplateURL) {
    Ref<OBError> error;
    // The html filter is what makes the value harmless to the markup: "<b>&" has to be escaped on
    // the way in to come back as the same four characters of text.
    Ref<DXMinimalTemplate> templ = DXMinimalTemplate::makeWithString_error(
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p id=\"t\">{{ text | html }}</p></body></html>", &error);
    ASSERT_TRUE(templ);
    Ref<FLWebView> view = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 300, 400), true);
    Ref<TRecorder> recorder = TRecorder::make();
    view->setFlWebViewDelegate(recorder.get());
    view->loadTemplate_withData_andBaseURL(templ.get(), OBValue(OBDictionary{{"text", OBValue("<b>&")}}), nullptr);
    ASSERT_TRUE(loaded(view.get(), recorder.get()));
    EXPECT_EQ(view->browserView()->mainFrameURL(), FLWebView::fakeTemplateURL()->absoluteString());
    EXPECT_EQ(view->mainFrameDocument()->getElementById("t")->textContent(), "<b>&");
    // The page came from a template and not from a requested URL, so there is no original one to
    // report.
    EXPECT_EQ(view->originalURL(), nullptr);
}

TEST(FLWebView, CSSValuesRewriteBookURLsToTheImageScheme) {
    auto rewriter = [](const DOMCSSValue* v) -> std::optional<std::string> {
        if (v->primitiveType() != 20 || !v->getStringValue().starts_with("folians:")) return std::nullopt;
        return "url('" + std::string("foliansimg") + v->getStringValue().substr(7) + "')";
    };
    struct Case { const char* text; std::optional<std::string> expected; };
    const Case cases[] = {
        {"url(folians://k/a.png)", "url('foliansimg://k/a.png')"},
        {"url(folians://k/a.png), url(http://h/b.png)", "url('foliansimg://k/a.png'), url(http://h/b.png)"},
        {"url(http://h/b.png)", std::nullopt},
        {"red", std::nullopt},
    };
    // The function returns a string only when some part changed. In a list the untouched parts are
    // kept: the second case rewrites the first URL and copies the http one. With nothing to
    // change, as for "red", the result is empty.
    for (const Case& c : cases) EXPECT_EQ(rewritePrimitiveValueInCSSValue(DOMCSSValue::makeWithText(c.text).get(), rewriter), c.expected) << c.text;
}

TEST(FLWebView, ImagesSwitchBetweenPlaceholderAndImageSchemes) {
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("", "<img id=\"i\" src=\"foliansimg://k/a.png\"/>")}});
    Watched watched;
    ASSERT_TRUE(watched.load(book, "ch1.xhtml"));
    Ref<FLWebView>& view = watched.view;
    DOMElement* image = view->mainFrameDocument()->getElementById("i");
    // The return value tells whether the image was changed. The second call finds the source
    // already under the plain book scheme and returns false.
    EXPECT_TRUE(view->_hideImage(image));
    EXPECT_EQ(image->getAttribute("src"), "folians://k/a.png");
    EXPECT_FALSE(view->_hideImage(image));
    EXPECT_TRUE(view->_showImage_inDocument(image, view->mainFrameDocument()));
    EXPECT_EQ(image->getAttribute("src"), "foliansimg://k/a.png");
    // Names are matched with their case: "startstop" is known and gives 3, while "Start" with a
    // capital is unknown and gives 0.
    EXPECT_EQ(FLWebView::smilControlActionForString("startstop"), 3);
    EXPECT_EQ(FLWebView::smilControlActionForString("Start"), 0);
}

TEST(FLWebView, DeclarationsRewriteBookURLsPageBreaksAndCentredBlocks) {
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("", "<div class=\"v\" id=\"v\">x</div><div id=\"w\">y</div>")}});
    Watched watched;
    ASSERT_TRUE(watched.load(book, "ch1.xhtml"));
    Ref<FLWebView>& view = watched.view;
    DOMDocument* document = view->mainFrameDocument();
    // A null selector stands for an inline style. That decides the last two cases: the same text
    // loses its writing mode under ".v" and keeps it inline. The case with an apostrophe is there
    // because the rewritten URL is put in single quotes, so the quote inside it needs a backslash.
    struct Case { const char* text; bool respectBreaks; const char* selector; const char* expected; };
    const Case cases[] = {
        // The engine paginates: page breaks go unless the book's breaks are respected.
        {"page-break-after: always; color: red", false, nullptr, "color: red;"},
        {"page-break-after: always", true, nullptr, "page-break-after: always;"},
        {"background: url(folians://k/a.png) !important", false, nullptr, "background: url('foliansimg://k/a.png') !important;"},
        {"background: url(\"folians://k/it's.png\")", false, nullptr, "background: url('foliansimg://k/it\\'s.png');"},
        {"background: url(http://h/a.png)", false, nullptr, "background: url(http://h/a.png);"},
        // A centred vertical block loses its writing modes and marks what its rule selects.
        {"display: inline-block; -epub-writing-mode: vertical-rl; height: 50%", false, ".v", "display: inline-block; height: 50%;"},
        // An inline style has no selector: its writing mode stays.
        {"display: inline-block; -epub-writing-mode: vertical-rl; height: 50%", false, nullptr,
         "display: inline-block; -webkit-writing-mode: vertical-rl; height: 50%;"},
    };
    for (const Case& c : cases) {
        // The view is shared by the cases, so the setting is written each time and does not leak
        // from one case into the next.
        view->setRespectPageBreaks(c.respectBreaks);
        Ref<DOMCSSStyleDeclaration> style = DOMCSSStyleDeclaration::makeWithText(c.text);
        // Kept in a local because its address is passed below; the pointer, and not an empty
        // string, is what says whether there is a selector.
        const std::string selector = c.selector ? c.selector : "";
        view->rewriteCSSInStyleDeclaration_forSelector_andOwningNode(style.get(), c.selector ? &selector : nullptr, document->body());
        // The text is compared as the style prints it, which ends each declaration with a
        // semicolon and writes -epub-writing-mode under its -webkit- name.
        EXPECT_EQ(style->cssText(), c.expected) << c.text;
    }
    // The marker holds the writing mode that was taken out of the rule, and lands on the element
    // with class v and not on its neighbour.
    EXPECT_EQ(document->getElementById("v")->getAttribute("__folians_centering_hack"), "vertical-rl");
    EXPECT_FALSE(document->getElementById("w")->hasAttribute("__folians_centering_hack"));
    // A script the app does not have is a broken invariant, and nothing runs.
    OBAssertionCapture capture;
    // The capture has to exist before this call, so that the failed assertion is recorded in it
    // for the next check.
    EXPECT_FALSE(view->_evaluateEmbeddedScript_arguments("no-such-script", {}));
    EXPECT_TRUE(capture.contains("Could not find script file no-such-script.js"));
}

TEST(FLWebView, TitlesComeFromThePathBeforeTheNodeAndDrawingReportsCanBeSuspended) {
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("", "<p id=\"pre\">0</p><h1 id=\"a\">A</h1><p id=\"in-a\">1</p>"
                                                     "<h1 id=\"b\">B</h1><p id=\"in-b\">2</p>")}});
    Watched watched;
    ASSERT_TRUE(watched.load(book, "ch1.xhtml"));
    Ref<FLWebView>& view = watched.view;
    Ref<TRecorder>& recorder = watched.recorder;
    DOMDocument* document = view->mainFrameDocument();
    // The entries point at the two headings. A node takes the title of the last entry at or before
    // it: "in-a" lies between them and gets Page A, "in-b" lies after the second and gets Page B.
    const OBArray map{OBValue(OBDictionary{{"href", OBValue("ch1.xhtml#a")}, {"name", OBValue("Page A")}}),
                      OBValue(OBDictionary{{"href", OBValue("ch1.xhtml#b")}, {"name", OBValue("Page B")}})};
    EXPECT_EQ(view->pageTitleForDOMNode_physicalPageMap(document->getElementById("in-a"), map), "Page A");
    EXPECT_EQ(view->pageTitleForDOMNode_physicalPageMap(document->getElementById("in-b"), map), "Page B");
    // This paragraph comes before both headings, and the chapter lookup then falls back to the
    // first entry.
    EXPECT_EQ(view->chapterTitleForDOMNode_nagivationInfoMap(document->getElementById("pre"), map), "Page A");
    // An empty map gives no title at all, which is different from an empty one.
    EXPECT_EQ(view->pageTitleForDOMNode_physicalPageMap(document->getElementById("in-a"), {}), std::nullopt);
    // Drawing reports reach the delegate on the main queue, except while suspended.
    view->_webthread_webView_tileDidDraw(view->browserView(), GFRectMake(0, 0, 10, 10));
    OBTestPump::drain();
    EXPECT_EQ(recorder->draws, 1);
    // A counter for the whole process. Each increment needs its decrement, or later tests would
    // see no drawing reports.
    SuspendLayerDidDrawNotifications.fetch_add(1);
    view->_webthread_webView_tileDidDraw(view->browserView(), GFRectMake(0, 0, 10, 10));
    // The queue is drained while reports are still suspended, so the check holds whether the
    // counter is read when a report is made or when it is delivered.
    OBTestPump::drain();
    SuspendLayerDidDrawNotifications.fetch_sub(1);
    EXPECT_EQ(recorder->draws, 1);
    // A report that arrives after the view went finds nothing.
    view->_webthread_webView_tileDidDraw(view->browserView(), GFRectMake(0, 0, 10, 10));
    // view is a reference to the holder's member, so this drops the holder's view while the report
    // is still queued.
    view = nullptr;
    OBTestPump::drain();
    EXPECT_EQ(recorder->draws, 1);
    EXPECT_EQ(view, nullptr);
}

TEST(FLWebView, PurgingCachesEmptiesTheURLMemoryCache) {
    Ref<OBURLRequest> request = OBURLRequest::requestWithURL(OBURL::URLWithString("http://example.invalid/a"));
    OBURLCache::sharedURLCache()->storeCachedResponse_forRequest({nullptr, OBData::fromString("abc")}, request.get());
    // Shows that the entry really was stored; otherwise the last check would pass on a cache that
    // had never held it.
    ASSERT_TRUE(OBURLCache::sharedURLCache()->cachedResponseForRequest(request.get()));
    FLWebView::fl_purgeCaches();
    // Lets purging work that was put on a queue finish before the cache is looked at.
    OBTestPump::drain();
    EXPECT_FALSE(OBURLCache::sharedURLCache()->cachedResponseForRequest(request.get()));
}

namespace {

// The page pairs what should be hooked with near misses. n1 has the type "noteref" and nothing
// else, while n2 has a second word beside it. ra1 and ra2 use one read-aloud namespace each, and
// ra3 uses both, with an unknown action in the first.
std::map<std::string, std::string> noteFiles() {
    return {{"OEBPS/ch1.xhtml",
             chapter("", "<p id=\"p\">alpha beta <a id=\"n1\" epub:type=\"noteref\" href=\"#fn\">1</a>"
                         " <a id=\"n2\" epub:type=\"noteref footnote\" href=\"#fn\">2</a> <a id=\"web\" href=\"ch2.xhtml\">link</a></p>"
                         "<video id=\"v\" autoplay=\"autoplay\"></video><aside id=\"fn\" epub:type=\"footnote\">Note.</aside>"
                         "<p xmlns:x=\"http://www.orivane.com/folians/html-extensions\""
                         " xmlns:v=\"http://www.orivane.com/rdf/folians/vocabulary-extensions-1.0\">"
                         "<span id=\"ra1\" x:readaloud=\"startstop\">a</span><span id=\"ra2\" v:readaloud=\"stop\">b</span>"
                         "<span id=\"ra3\" x:readaloud=\"pause\" v:readaloud=\"start\">c</span></p>")},
            {"OEBPS/ch2.xhtml", chapter("", "<p>Two.</p>")}};
}

// An on-screen view (off screen when asked) with a recorder, its page loaded and its events heard.
struct Shown {
    Ref<FLWebView> view;
    Ref<TRecorder> recorder = TRecorder::make();
    // Waits out the load and then drains, so work posted by the finish is done before the test
    // looks. As in ServedBook, a constructor can only use EXPECT.
    explicit Shown(const ServedBook& book, bool offscreen = false)
        : view(FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 300, 400), offscreen)) {
        view->setFlWebViewDelegate(recorder.get());
        view->loadUrl(book.url("ch1.xhtml").get());
        EXPECT_TRUE(loaded(view.get(), recorder.get()));
        OBTestPump::drain();
    }
    // Looks in the document loaded now. A pointer from here belongs to that page, so ask again
    // after another load.
    DOMElement* element(const std::string& id) const { return view->mainFrameDocument()->getElementById(id); }
};

}  // namespace

namespace {
// A null listener counts as not hooked, so a view that has no listeners cannot appear to match.
bool hasClickListener(DOMElement* element, OBObject* listener) {
    const auto listeners = element->listenersFor("click", false);
    return listener && std::find_if(listeners.begin(), listeners.end(), [&](const Ref<OBObject>& o) { return o.get() == listener; }) !=
                           listeners.end();
}
}  // namespace

TEST(FLWebView, OnScreenPagesHookNoteReferencesAndReadAloudControls) {
    ServedBook book(noteFiles());
    const std::optional<std::string> help = DXAXLocString("footnote.link");
    ASSERT_TRUE(help);
    EXPECT_FALSE(DXAXLocString("no.such.key"));
    Shown shown(book);
    // The content-loaded batch ran: autoplay media marked, the whole-value note reference hooked.
    EXPECT_EQ(shown.element("v")->getAttribute("foliansautoplay"), "true");
    // The attribute is moved and not copied: with autoplay gone the engine does not start the
    // video by itself, and the new attribute remembers that the book wanted it.
    EXPECT_FALSE(shown.element("v")->hasAttribute("autoplay"));
    EXPECT_EQ(shown.element("n1")->getAttribute("aria-help"), *help);
    // The type has to be "noteref" as a whole; "noteref footnote" is left unhooked.
    EXPECT_FALSE(shown.element("n2")->hasAttribute("aria-help"));
    FLWebViewMainThreadEventListener* listener = shown.view->footnoteEventListener();
    ASSERT_NE(listener, nullptr);
    // This is what stops the engine from following the reference's link when it is tapped.
    EXPECT_TRUE(listener->shouldPreventDefault());
    EXPECT_TRUE(hasClickListener(shown.element("n1"), listener));
    // Read-aloud controls: the extension namespace first, the vocabulary one second, only known actions.
    OBObject* readAloud = shown.view->readAloudDomEventListener();
    EXPECT_TRUE(hasClickListener(shown.element("ra1"), readAloud));
    EXPECT_TRUE(hasClickListener(shown.element("ra2"), readAloud));
    // The first namespace decides even when its value is no use: "pause" is not a known action,
    // and the valid "start" in the second namespace is not tried.
    EXPECT_FALSE(hasClickListener(shown.element("ra3"), readAloud));
    // A tap on it keeps the page where it is.
    shown.element("n1")->click();
    OBTestPump::drain();
    EXPECT_TRUE(shown.recorder->navigations.empty());
    // A new load drops the listeners: the old one reaches no view any more.
    shown.view->loadUrl(book.url("ch2.xhtml").get());
    // Checked straight after loadUrl with no pumping between, so the target is cleared when the
    // load is asked for and not when the new page arrives.
    EXPECT_EQ(listener->target(), nullptr);
    // Counts to two because the first page's finish is already in the list, which would make
    // loaded() return too early.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown.recorder->events.size() == 2; }));
    // Off screen there are no listeners, so nothing is hooked.
    Shown offscreen(book, true);
    EXPECT_EQ(offscreen.view->footnoteEventListener(), nullptr);
    EXPECT_EQ(offscreen.view->domEventListener(), nullptr);
    EXPECT_EQ(offscreen.view->readAloudDomEventListener(), nullptr);
    EXPECT_TRUE(offscreen.element("ra1")->listenersFor("click", false).empty());
    EXPECT_FALSE(offscreen.element("n1")->hasAttribute("aria-help"));
    // The autoplay attribute is still in place, so the marking of media belongs to the on-screen
    // batch as well.
    EXPECT_TRUE(offscreen.element("v")->hasAttribute("autoplay"));
}

TEST(FLWebView, ACaretBecomesItsWordAndTheTapProbeNeverTakesTheTouch) {
    ServedBook book(noteFiles());
    Shown shown(book);
    FLWebView* view = shown.view.get();
    EXPECT_EQ(view->browserView()->textInputDelegate().get(), static_cast<OBObject*>(view));
    EXPECT_FALSE(view->allowsRemoteInspection());
    // The window's script object, under any wrapper; nothing else.
    auto* scriptWindow = dynamic_cast<WebViewScriptObject*>(view->windowScriptObject());
    ASSERT_NE(scriptWindow, nullptr);
    EXPECT_TRUE(view->isWindowScriptObject(scriptWindow));
    OBValue self = scriptWindow->valueForKey("self");
    OBValue navigator = scriptWindow->valueForKey("navigator");
    // "self" leads back to the same window through another script object, so the comparison cannot
    // rest on the wrapper's address.
    EXPECT_TRUE(view->isWindowScriptObject(self.object().get()));
    EXPECT_FALSE(view->isWindowScriptObject(navigator.object().get()));
    EXPECT_FALSE(view->isWindowScriptObject(view));
    DOMText* text = dynamic_cast<DOMText*>(shown.element("p")->firstChild());
    ASSERT_NE(text, nullptr);
    Ref<DOMRange> caret = view->mainFrameDocument()->createRange();
    // In "alpha beta" the word beta covers offsets 6 to 10, so offset 8 puts the caret in its
    // middle, between "be" and "ta".
    caret->setStart_offset(text, 8);
    caret->collapse(true);
    // The change is announced in a later turn; a caret announced by another sender stays.
    setSelectedDOMRange(view, caret.get());
    // The sender here is the book view itself, and the caret is still collapsed afterwards: an
    // announcement from this sender does not widen it.
    view->selectionDidChange(view);
    EXPECT_TRUE(selectedDOMRange(view)->collapsed());
    // Now the engine's own announcement arrives, and the caret grows into the word around it.
    OBTestPump::drain();
    Ref<DOMRange> word = selectedDOMRange(view);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->toString(), "beta");
    // A range stays as it is.
    Ref<DOMRange> range = view->mainFrameDocument()->createRange();
    range->setStart_offset(text, 0);
    range->setEnd_offset(text, 3);
    setSelectedDOMRange(view, range.get());
    OBTestPump::drain();
    // Three letters of "alpha" stay three letters; widening applies to a collapsed selection only.
    EXPECT_EQ(selectedDOMRange(view)->toString(), "alp");
    // Not drained on purpose of the next checks: once announced, the caret would become a word and
    // count as a selection.
    setSelectedDOMRange(view, caret.get());
    // The probe notes the selection and declines; other recognisers begin as the base lets them.
    EXPECT_FALSE(view->gestureRecognizerShouldBegin(view->selectionGestureRecognizer()));
    // A caret is not a selection to the probe; the three-letter range set next is.
    EXPECT_FALSE(view->hadSelection());
    setSelectedDOMRange(view, range.get());
    EXPECT_FALSE(view->gestureRecognizerShouldBegin(view->selectionGestureRecognizer()));
    EXPECT_TRUE(view->hadSelection());
    // Asking the probe directly involves no touch, so no point has been noted yet.
    EXPECT_EQ(view->cachedClickPoint().x, 0);
    Ref<UXTapGestureRecognizer> other = UXTapGestureRecognizer::make();
    EXPECT_TRUE(view->gestureRecognizerShouldBegin(other.get()));
    // A real tap in a window: the probe notes where it was.
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {300, 400}});
    window->makeKeyAndVisible();
    window->addSubview(view);
    // The view fills the window from its origin, so the window's point and the view's point are
    // the same numbers.
    UXTouchDriver::driverForWindow(window.get())->tap({40, 60});
    EXPECT_EQ(view->cachedClickPoint().x, 40);
    EXPECT_EQ(view->cachedClickPoint().y, 60);
    // The window was made key and visible, so it is taken off screen before the test ends.
    window->setHidden(true);
}

TEST(FLWebView, APressOnALinkAsksTheDelegateForItsPreview) {
    ServedBook book(noteFiles());
    Shown shown(book);
    FLWebView* view = shown.view.get();
    // Set before the press, because the recorder returns it as its answer; left null, the delegate
    // would offer no preview.
    shown.recorder->preview = UXViewController::makeController<UXViewController>();
    const GFRect link = rectForDOMNode(view, shown.element("web"));
    // Makes sure the link was laid out; the middle of an empty rectangle would not lie on it.
    ASSERT_GT(link.size.width, 0);
    const GFPoint onLink{link.origin.x + link.size.width / 2, link.origin.y + link.size.height / 2};
    EXPECT_EQ(view->previewingContext_viewControllerForLocation(nullptr, onLink), shown.recorder->preview);
    // The pressed element is remembered between the question and the commit, which is how the
    // commit below can name #web without being given a location.
    EXPECT_EQ(view->interactionElement(), shown.element("web"));
    view->previewingContext_commitViewController(nullptr, shown.recorder->preview.get());
    EXPECT_EQ(shown.recorder->previews,
              (std::vector<std::string>{"ask " + book.url("ch2.xhtml")->absoluteString() + " #web", "commit #web"}));
    // Off any link there is nothing to preview and the delegate is not asked.
    const GFRect paragraph = rectForDOMNode(view, shown.element("fn"));
    // One point inside the corner of the note, which holds text and no link.
    EXPECT_EQ(view->previewingContext_viewControllerForLocation(nullptr, {paragraph.origin.x + 1, paragraph.origin.y + 1}), nullptr);
    // A miss also clears the element remembered from the earlier press, so a later commit cannot
    // refer to it.
    EXPECT_EQ(view->interactionElement(), nullptr);
    EXPECT_EQ(shown.recorder->previews.size(), 2u);
}

// A page's audio or video tells the app's other media before it starts, once per start, as its own view.
TEST(FLWebView, APagesMediaPostsTheAppsWillPlayNoticeBeforeItStarts) {
    // The files served below are plain words and not playable media, so playback needs the fake
    // engine. The switch affects the whole process and is turned off again at the end.
    OBPlaybackEngine::setUsesFakeEngine(true);
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("", "<video id=\"v\" src=\"film.ogv\"></video><audio id=\"a\" src=\"song.ogg\"></audio>")},
                     {"OEBPS/film.ogv", "video"},
                     {"OEBPS/song.ogg", "audio"}});
    std::vector<OBObject*> posted;
    // No sender is named, so notices from both views arrive here. The block writes to a local
    // vector, so the observer must be removed before the test returns.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLMediaWillPlayNotification, nullptr, nullptr, [&](OBNotification* n) { posted.push_back(n->object()); });
    {
        Shown first(book), second(book);
        auto media = [](const Shown& s, const char* id) { return dynamic_cast<DOMHTMLMediaElement*>(s.element(id)); };
        ASSERT_TRUE(media(first, "v") && media(second, "a"));
        media(first, "v")->play();
        media(first, "v")->play();  // already playing: no second notice
        media(second, "a")->play();
        // Three calls to play made two notices. No pumping comes before this check, so a notice
        // has to be posted within play() itself, and its sender is the view and not the media
        // element.
        EXPECT_EQ(posted, (std::vector<OBObject*>{first.view.get(), second.view.get()}));
        media(first, "v")->pause();
        media(first, "v")->play();
        // A pause ends the first start, so playing again counts as a new one and posts a third
        // notice.
        EXPECT_EQ(posted.size(), 3u);
        media(first, "v")->pause();
        media(second, "a")->pause();
    }
    // The views are gone at this point, and what they left in the queue runs before the observer
    // is removed.
    OBTestPump::drain();
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    OBPlaybackEngine::setUsesFakeEngine(false);
}

namespace {

// Builds a page whose note grows tenfold with each entity level. l0 is the two letters "ha", l1 is
// ten of those, and l9 would be a thousand million copies, about two billion characters, from a
// file of very modest size.
std::string laughs() {
    std::string doctype = "<!DOCTYPE html [<!ENTITY l0 \"ha\">";
    for (int i = 1; i <= 9; ++i) {
        doctype += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) doctype += "&l" + std::to_string(i - 1) + ";";
        doctype += "\">";
    }
    return "<?xml version=\"1.0\"?>\n" + doctype + "]><html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<body><aside id=\"fn\" epub:type=\"footnote\">&l9;</aside></body></html>";
}

// Note references of every kind, read-aloud controls and links, each on its own line.
std::map<std::string, std::string> tapFiles() {
    // The id doubles as the link's text, so each reference has something visible to tap.
    auto ref = [](const std::string& id, const std::string& href) {
        return " <a id=\"" + id + "\" epub:type=\"noteref\" href=\"" + href + "\">" + id + "</a>";
    };
    // The script sits in the head, before the body's elements exist, so it waits for
    // DOMContentLoaded to find the paragraph whose clicks it cancels. The references share a type
    // and differ in where they lead, which is what the note lookup has to tell apart.
    return {{"OEBPS/ch1.xhtml",
             chapter("<script>document.addEventListener('DOMContentLoaded', function () {"
                     " document.getElementById('cancel').addEventListener('click', function (e) { e.preventDefault(); }); });</script>",
                     std::string("<p xmlns:x=\"http://www.orivane.com/folians/html-extensions\">"
                                 "<span id=\"toggle\" x:readaloud=\"startstop\" x:readaloud-turn-style=\"manual\">toggle</span> "
                                 "<span id=\"start\" x:readaloud=\"start\" x:readaloud-turn-style=\"automatic\">start</span></p>"
                                 "<p id=\"overlay\" style=\"color: red\">read aloud</p><p><a id=\"link\" href=\"ch2.xhtml\">a link</a></p>"
                                 "<p id=\"text\">Plain words to tap on.</p><p id=\"cancel\">cancelled by the page</p><p>") +
                         ref("same", "#fn") + ref("plain", "#aside") + ref("other", "ch2.xhtml#rn") + ref("whole", "ch2.xhtml") +
                         ref("web", "http://example.invalid/notes.xhtml#fn") + ref("climb", "../../../../etc/notes.xhtml#fn") +
                         ref("script", "javascript:void(0)") + ref("huge", "laughs.xhtml#fn") + ref("empty", "#") + "</p>" +
                         "<aside id=\"fn\" epub:type=\"footnote\">Same note.</aside><aside id=\"aside\" epub:type=\"sidebar\">Aside.</aside>")},
            {"OEBPS/ch2.xhtml", chapter("", "<p>Two.</p><aside id=\"rn\" epub:type=\"rearnote\">Rear note.</aside>")},
            {"OEBPS/laughs.xhtml", laughs()}};
}

// Gives the middle of the element's rectangle in the view's coordinates. It serves as a window
// point too, as long as the view sits at the window's origin.
GFPoint centreOf(FLWebView* view, DOMElement* element) {
    const GFRect r = rectForDOMNode(view, element);
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

}  // namespace

TEST(FLWebView, NoteReferencesFindTheirNoteOnlyInsideTheBook) {
    ServedBook book(tapFiles());
    Shown shown(book);
    // Only two references lead to a note: "same" on this page and "other" in the second chapter.
    // "plain" reaches an aside of another type, "whole" and "empty" name no element, "web" and
    // "climb" lead out of the book, "script" is no document, and "huge" is the page of nested
    // entities.
    struct Case {
        const char* ref;
        const char* note;  // the id of the note found, or "" for none
    } cases[] = {
        {"same", "fn"},   {"plain", ""},  {"other", "rn"}, {"whole", ""}, {"web", ""},
        {"climb", ""},    {"script", ""}, {"huge", ""},    {"empty", ""},
    };
    for (const Case& c : cases) {
        Ref<DOMElement> note = shown.view->footnoteElementForDOMNode(shown.element(c.ref));
        EXPECT_EQ(note ? note->getAttribute("id") : "", c.note) << c.ref;
    }
    // A note read from another document is the note's text, not a live node of the page.
    Ref<DOMElement> rear = shown.view->footnoteElementForDOMNode(shown.element("other"));
    ASSERT_TRUE(rear);
    EXPECT_EQ(rear->textContent(), "Rear note.");
    // The owner differs from the page's document, so changing this element would not change what
    // the reader sees in either chapter.
    EXPECT_NE(rear->ownerDocument(), shown.view->mainFrameDocument());
    // A reference the book marked with its own help text is no hooked reference.
    shown.element("same")->setAttribute_value("aria-help", "see the note");
    // The same reference found its note in the loop above. Only the help text has changed, so the
    // lookup must compare it with the app's own wording.
    EXPECT_FALSE(shown.view->footnoteElementForDOMNode(shown.element("same")));
    EXPECT_FALSE(shown.view->footnoteElementForDOMNode(shown.element("text")));
}

TEST(FLWebView, TapsReachNotesReadAloudControlsOrTheReaderAsUnhandled) {
    ServedBook book(tapFiles());
    Shown shown(book);
    FLWebView* view = shown.view.get();
    // Note references and read-aloud controls are hooked during the load, but an overlay element
    // is hooked only when asked for, as here.
    view->installClickEventOnElement(shown.element("overlay"));
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {300, 400}});
    window->makeKeyAndVisible();
    window->addSubview(view);
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // "control 3 2" is the action followed by the turn style: startstop is 3 and manual is 2,
    // while start is 1 and automatic is 1. An empty text means that no tap callback is expected.
    struct Case {
        const char* id;
        std::string heard;  // with "@" for the tap's point
    } cases[] = {
        {"same", "footnote #same #fn"},  // a link: no unhandled tap either
        {"other", "footnote #other #rn"},
        {"plain", ""},  // not a note: nothing, and the link is not followed
        {"web", ""},
        {"text", "unhandled @"},
        {"link", ""},
        {"cancel", ""},
        {"toggle", "control 3 2"},
        {"start", "control 1 1"},
        {"overlay", "smil #overlay"},
    };
    for (const Case& c : cases) {
        // Cleared before each tap, so one case's report cannot be taken for the next one's.
        shown.recorder->taps.clear();
        const GFPoint at = centreOf(view, shown.element(c.id));
        // An element below the 400 points of the view could not be touched, and its case would
        // fail for the wrong reason or pass on silence.
        ASSERT_TRUE(at.y > 0 && at.y < 400) << c.id << " is off the page";
        touch->tap(at);
        OBTestPump::drain();
        std::string expected = c.heard;
        // The "@" gives way to the point tapped, cut to whole numbers as the recorder does it: a
        // tap at (12.5, 80.2) is expected as "unhandled 12,80".
        if (const size_t a = expected.find('@'); a != std::string::npos)
            expected.replace(a, 1, std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        const std::string heard = shown.recorder->taps.empty() ? "" : shown.recorder->taps.front();
        EXPECT_EQ(heard, expected) << c.id;
        // One tap gives one report at most; a note tap that was reported as unhandled too would
        // fail here.
        EXPECT_LE(shown.recorder->taps.size(), 1u) << c.id;
    }
    // Only the link outside the notes went to the delegate; the note references stayed put.
    EXPECT_EQ(shown.recorder->navigations, (std::vector<std::string>{book.url("ch2.xhtml")->absoluteString() + " +"}));
    // A tap while text is selected only ends the selection.
    Ref<DOMRange> range = view->mainFrameDocument()->createRange();
    range->selectNodeContents(shown.element("text"));
    setSelectedDOMRange(view, range.get());
    shown.recorder->taps.clear();
    touch->tap(centreOf(view, shown.element("cancel")));
    // In the table above this same tap gave an "unhandled" report, so the empty list shows that
    // the selection made the difference.
    touch->tap(centreOf(view, shown.element("text")));
    OBTestPump::drain();
    EXPECT_TRUE(shown.recorder->taps.empty());
    window->setHidden(true);
}

TEST(FLWebView, ReadAloudClickEventsGoInOnceAndComeOutWhole) {
    ServedBook book(tapFiles());
    Shown shown(book);
    DOMElement* overlay = shown.element("overlay");
    shown.view->installClickEventOnElement(overlay);
    shown.view->installClickEventOnElement(overlay);
    // The highlight rule is put in front of the style the element already had, and the second
    // install added neither another copy nor another listener.
    EXPECT_EQ(overlay->getAttribute("style"), "-webkit-tap-highlight-color: rgba(0,0,0,0);color: red");
    EXPECT_EQ(overlay->listenersFor("click", false).size(), 1u);
    // Installs are not counted: one removal undoes both calls and gives back the exact original
    // style.
    shown.view->removeClickEventOnElement(overlay);
    EXPECT_EQ(overlay->getAttribute("style"), "color: red");
    EXPECT_TRUE(overlay->listenersFor("click", false).empty());
    // Off screen nothing goes in.
    Shown offscreen(book, true);
    offscreen.view->installClickEventOnElement(offscreen.element("overlay"));
    // The element has a style of its own from the book, so the check looks for the highlight rule
    // and not for a missing attribute.
    EXPECT_FALSE(offscreen.element("overlay")->hasAttribute("style") &&
                 offscreen.element("overlay")->getAttribute("style").find("tap-highlight") != std::string::npos);
}

TEST(FLWebView, MediaMarkedToPauseReadAloudTellsTheDelegateAndStopsWhenAsked) {
    OBPlaybackEngine::setUsesFakeEngine(true);
    // Two sounds that differ in their marks: the first asks for read-aloud to pause, and the
    // second merely wants to autoplay. Only the first should reach the delegate.
    ServedBook book({{"OEBPS/ch1.xhtml",
                      chapter("", "<p xmlns:x=\"http://www.orivane.com/folians/html-extensions\">"
                                  "<audio id=\"a\" src=\"song.ogg\" x:pause-readaloud=\"true\"></audio>"
                                  "<audio id=\"b\" src=\"song.ogg\" autoplay=\"autoplay\"></audio></p>")},
                     {"OEBPS/song.ogg", "audio"}});
    Shown shown(book);
    auto media = [&](const char* id) { return dynamic_cast<DOMHTMLMediaElement*>(shown.element(id)); };
    ASSERT_TRUE(media("a") && media("b"));
    media("a")->play();
    // The report does not come within play(), so the test pumps until it arrives instead of
    // checking at once.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !shown.recorder->taps.empty(); }));
    EXPECT_EQ(shown.recorder->taps, (std::vector<std::string>{"started"}));
    media("a")->pause();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown.recorder->taps.size() == 2; }));
    EXPECT_EQ(shown.recorder->taps.back(), "stopped");
    // Autoplay media start from the range given, and every playing one stops on request.
    shown.view->playFirstAutoplayMediaObjectInRange(nullptr);
    // Without a range the second sound is still found, and the first stays paused because it was
    // never marked to autoplay.
    EXPECT_FALSE(media("b")->paused());
    EXPECT_TRUE(media("a")->paused());
    shown.view->stopPlayingMedia(false);
    EXPECT_TRUE(media("b")->paused());
    // Gives a late report from the second sound time to arrive, so that the unchanged count below
    // means something.
    OBTestPump::drain();
    // Unmarked media tells nothing.
    EXPECT_EQ(shown.recorder->taps.size(), 2u);
    OBPlaybackEngine::setUsesFakeEngine(false);
}
