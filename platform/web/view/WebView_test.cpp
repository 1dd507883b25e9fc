/*
 * Drives a web view through whole page loads and checks what its delegates heard, what the
 * documents hold and what script reads back. Pages come from an in-memory map answered under the
 * "xtbook" scheme, from markup handed straight to the view, or from a temporary folder tree. One
 * recorder acts as the frame, resource and policy delegate, so messages of the three kinds fall
 * into a single ordered list. Loads end on the test pump, so a test starts one, pumps until the
 * recorder's finished flag or the view's loading state says it is over, and then compares.
 */
#include "platform/web/view/WebView.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSchemeHandlerRegistry.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/net/OBURLResponse.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebPolicyDecisionListener.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/ui/UXScrollView.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/web/view/WebViewTestSupport.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <string>
#include <vector>

// Hears every delegate message and writes it down; drops and rewrites requests as told.
class TestLoadRecorder : public OBObject, public WebFrameLoadDelegate, public WebResourceLoadDelegate, public WebPolicyDelegate {
public:
    static Ref<TestLoadRecorder> make();
    std::vector<std::string> events;
    // Looked up by the request's identifier, which is its path. A path without an entry goes out
    // unchanged.
    std::map<std::string, std::string> rewrites;  // path -> URL ("" drops)
    // Goes up when a request gets its identifier and down when that resource finishes or fails. A
    // test that expects 0 at the end thereby checks that dropped and failed requests are closed as
    // well as loaded ones.
    int64_t inFlight = 0;
    // Set when the main frame finishes or fails provisionally, so a wait on it ends either way. No
    // callback clears it, so it must be set back to false before another load is waited for.
    bool finished = false;
    // Answers navigation questions only. Requests for a new window are ignored whatever this says.
    bool allowNavigation = true;
    // The info of navigation and new-window questions together, in the order asked, so an index
    // counts both kinds.
    std::vector<OBDictionary> actions;

    // A frame without a name reads as "main", so a test page has to name its iframes for their
    // events to be told apart from the main frame's.
    static std::string label(WebFrame* f) { return f->name().empty() ? "main" : f->name(); }
    void webView_didCommitLoadForFrame(WebView*, WebFrame* f) override { events.push_back("commit " + label(f)); }
    // The suffix appears when no script object is passed, so an expected plain "window main" also
    // checks that there was one.
    void webView_didClearWindowObject_forFrame(WebView*, WebViewScriptObject* w, WebFrame* f) override {
        events.push_back("window " + label(f) + (w ? "" : " (none)"));
    }
    void webView_didFinishLoadForFrame(WebView*, WebFrame* f) override {
        events.push_back("finish " + label(f));
        // A subframe's finish must not end the wait: the iframe in c1.xhtml finishes while the
        // main page still has app.js to come.
        if (!f->parentFrame()) finished = true;
    }
    void webView_didFailProvisionalLoadWithError_forFrame(WebView*, OBError* e, WebFrame* f) override {
        events.push_back("provisional fail " + label(f) + " " + std::to_string(e->code()));
        if (!f->parentFrame()) finished = true;
    }
    // The path serves as the identifier, so host, query and fragment are left out and two requests
    // for one path can't be told apart. The event texts and the rewrites table both depend on this
    // choice. For a file page it is the full path on disk.
    OBValue webView_identifierForInitialRequest_fromDataSource(WebView*, OBURLRequest* r, WebDataSource*) override {
        ++inFlight;
        return OBValue(r->URL()->path());
    }
    // Gives back the same request, a new one for the URL in the table, or null to drop it. The
    // identifier stays the first path, so style.css rewritten to other.css is still looked up and
    // recorded as /OPS/style.css.
    Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(WebView*, const OBValue& id,
                                                                                               OBURLRequest* r, OBURLResponse*,
                                                                                               WebDataSource*) override {
        auto it = rewrites.find(id.stringValue());
        if (it == rewrites.end()) return Ref<OBURLRequest>(r);
        if (it->second.empty()) return nullptr;
        return OBURLRequest::requestWithURL(OBURL::URLWithString(it->second));
    }
    void webView_resource_didFinishLoadingFromDataSource(WebView*, const OBValue& id, WebDataSource*) override {
        --inFlight;
        events.push_back("resource " + id.stringValue());
    }
    void webView_resource_didFailLoadingWithError_fromDataSource(WebView*, const OBValue& id, OBError* e, WebDataSource*) override {
        --inFlight;
        events.push_back("resource fail " + id.stringValue() + " " + std::to_string(e->code()));
    }
    void webView_decidePolicyForNavigationAction_request_frame_decisionListener(WebView*, const OBDictionary& info, OBURLRequest* r,
                                                                                WebFrame*, WebPolicyDecisionListener* l) override {
        // The question is written down before it is answered, so an ignored navigation leaves its
        // trace too.
        actions.push_back(info);
        events.push_back("policy " + std::to_string(info["WebActionNavigationTypeKey"].intValue()) + " " + r->URL()->absoluteString());
        allowNavigation ? l->use() : l->ignore();
    }
    void webView_decidePolicyForNewWindowAction_request_newFrameName_decisionListener(WebView*, const OBDictionary& info,
                                                                                      OBURLRequest* r, const std::string& name,
                                                                                      WebPolicyDecisionListener* l) override {
        actions.push_back(info);
        events.push_back("new window " + name + " " + r->URL()->absoluteString());
        // No window is opened in these tests; the event and its info are all that a blank target
        // leaves behind.
        l->ignore();
    }
    // Ties the selector names to the overrides. The type goes into the shared registry, so this is
    // run once per process, by make().
    static void obRegister(OBRegistry& r) {
        r.def<TestLoadRecorder, OBObject>("TestLoadRecorder")
            .exposed("webView:didCommitLoadForFrame:", &TestLoadRecorder::webView_didCommitLoadForFrame)
            .exposed("webView:didClearWindowObject:forFrame:", &TestLoadRecorder::webView_didClearWindowObject_forFrame)
            .exposed("webView:didFinishLoadForFrame:", &TestLoadRecorder::webView_didFinishLoadForFrame)
            .exposed("webView:didFailProvisionalLoadWithError:forFrame:", &TestLoadRecorder::webView_didFailProvisionalLoadWithError_forFrame)
            .exposed("webView:identifierForInitialRequest:fromDataSource:", &TestLoadRecorder::webView_identifierForInitialRequest_fromDataSource)
            .exposed("webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:",
                     &TestLoadRecorder::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource)
            .exposed("webView:resource:didFinishLoadingFromDataSource:", &TestLoadRecorder::webView_resource_didFinishLoadingFromDataSource)
            .exposed("webView:resource:didFailLoadingWithError:fromDataSource:",
                     &TestLoadRecorder::webView_resource_didFailLoadingWithError_fromDataSource)
            .exposed("webView:decidePolicyForNavigationAction:request:frame:decisionListener:",
                     &TestLoadRecorder::webView_decidePolicyForNavigationAction_request_frame_decisionListener)
            .exposed("webView:decidePolicyForNewWindowAction:request:newFrameName:decisionListener:",
                     &TestLoadRecorder::webView_decidePolicyForNewWindowAction_request_newFrameName_decisionListener);
    }
};

Ref<TestLoadRecorder> TestLoadRecorder::make() {
    // The initializer of a function-local static runs on the first call and not again, so the type
    // is registered before the first recorder exists and later recorders don't register it a
    // second time.
    static const bool once = [] {
        TestLoadRecorder::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
    return adopt(new TestLoadRecorder);
}

namespace {

// A small book served by its own scheme.
const std::map<std::string, std::pair<std::string, std::string>> kBook = {
    {"/OPS/c1.xhtml",
     {"application/xhtml+xml",
      "<html xmlns='http://www.w3.org/1999/xhtml'><head><link rel='stylesheet' href='style.css'/></head><body>"
      "<p id='p'>One <a id='next' href='c2.xhtml'>next</a> <a id='out' href='c2.xhtml' target='_blank'>out</a></p>"
      "<img src='cover.png'/><iframe name='side' src='side.xhtml'></iframe>"
      "<script src='app.js'></script><script>document.body.setAttribute('data-ran', window.ran);</script></body></html>"}},
    {"/OPS/c2.xhtml", {"application/xhtml+xml", "<html xmlns='http://www.w3.org/1999/xhtml'><body><p>Two</p></body></html>"}},
    {"/OPS/side.xhtml", {"application/xhtml+xml", "<html xmlns='http://www.w3.org/1999/xhtml'><body>side</body></html>"}},
    {"/OPS/style.css", {"text/css", "p { color: red }"}},
    {"/OPS/other.css", {"text/css", "p { color: blue }"}},
    {"/OPS/cover.png", {"image/png", "PNG"}},
    {"/OPS/app.js", {"text/javascript", "var ran = 'yes';"}},
    {"/OPS/endless.xhtml",
     {"application/xhtml+xml",
      "<html xmlns='http://www.w3.org/1999/xhtml'><body><script>for (;;) {}</script><script>document.body.id = 'after';</script>"
      "</body></html>"}},
    {"/OPS/layoutloop.xhtml",
     {"application/xhtml+xml",
      "<html xmlns='http://www.w3.org/1999/xhtml'><body><script>for (;;) { try { for (var k = 0; k &lt; 50; ++k)"
      " document.body.appendChild(document.createElement('p')).textContent = 'para'; document.body.offsetHeight; } catch (e) {} }"
      "</script><script>document.body.id = 'after';</script></body></html>"}},
    {"/OPS/paged.xhtml",
     {"application/xhtml+xml",
      "<html xmlns='http://www.w3.org/1999/xhtml'><head><link rel='stylesheet' href='paged.css'/></head>"
      "<body><p>wwwwwwwwww wwwwwwwwww wwwwwwwwww wwwwwwwwww wwwwwwwwww wwwwwwwwww wwwwwwwwww</p></body></html>"}},
    {"/OPS/paged.css", {"text/css", "@import 'grid.css'; body { margin: 0 }"}},
    {"/OPS/grid.css", {"text/css", "p { margin: 0; font-size: 16px; line-height: 20px }"}},
    {"/OPS/broken.svg", {"image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg'><unclosed></svg>"}},
};

// Holds the scheme's registration for as long as it lives. The registry is shared by the process
// and the handler is removed by scheme name, so a test keeps one of these at a time and declares
// it ahead of the views that load through it.
struct BookScheme {
    BookScheme() {
        OBURLSchemeHandlerRegistry::sharedRegistry()->registerHandler_forScheme(
            [](OBURLRequest* request) {
                OBURLSchemeAnswer answer;
                // The path alone picks the entry: the host "b" and a fragment such as "#top" play
                // no part.
                auto it = kBook.find(request->URL()->path());
                if (it == kBook.end()) {
                    // This code comes back in the delegate messages: a missing page is recorded as
                    // "resource fail ... -1100" and then "provisional fail main -1100".
                    answer.error = OBError::make("OBURLErrorDomain", -1100, "no such file in the book");
                } else {
                    answer.MIMEType = it->second.first;
                    answer.data = OBData::fromString(it->second.second);
                }
                return answer;
            },
            "xtbook");
    }
    ~BookScheme() { OBURLSchemeHandlerRegistry::sharedRegistry()->unregisterHandlerForScheme("xtbook"); }
};

// A view with its recorder attached. The scheme is the first member, so its handler is registered
// before the view is made and removed after the view and the recorder have been released.
struct Loaded {
    BookScheme scheme;
    Ref<WebView> view = WebView::make();
    Ref<TestLoadRecorder> recorder = TestLoadRecorder::make();
    Loaded() {
        view->setFrameLoadDelegate(recorder.get());
        view->setResourceLoadDelegate(recorder.get());
        view->setPolicyDelegate(recorder.get());
    }
    // Loads a page in the main frame and pumps until it has finished or failed provisionally, so a
    // return does not mean success: the events tell which. They are added to what is already
    // recorded; a test that wants the new load's events by themselves clears the list first. The
    // assertion leaves this helper, not the calling test.
    void load(const std::string& url) {
        // Cleared before the request is made. Left true by an earlier load, it would end the wait
        // below at once.
        recorder->finished = false;
        view->mainFrame()->loadRequest(OBURLRequest::requestWithURL(OBURL::URLWithString(url)));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->finished; }));
    }
};

}  // namespace

TEST(WebView, ABookPageLoadsInCallbackOrderWithItsFramesAndResources) {
    Loaded page;
    page.load("xtbook://b/OPS/c1.xhtml");
    // The whole list is compared, so an extra, missing or moved message fails the test. The page's
    // own resource ends before its commit, the window object comes before the page's subresources,
    // and the iframe runs from commit to finish inside the main load. The iframe brings no policy
    // question of its own, and the main finish comes last.
    EXPECT_EQ(page.recorder->events, (std::vector<std::string>{
                                         "policy 5 xtbook://b/OPS/c1.xhtml", "resource /OPS/c1.xhtml", "commit main", "window main",
                                         "resource /OPS/style.css", "resource /OPS/cover.png", "resource /OPS/side.xhtml",
                                         "commit side", "window side", "finish side", "resource /OPS/app.js", "finish main"}));
    EXPECT_EQ(page.recorder->inFlight, 0);
    WebFrame* main = page.view->mainFrame();
    // app.js sets ran and the inline script after it copies the value to the body. Had the inline
    // script run first, the attribute would read "undefined".
    EXPECT_EQ(main->DOMDocument()->body()->getAttribute("data-ran"), "yes");  // scripts in order, after the tree
    EXPECT_EQ(main->childFrames().size(), 1u);
    EXPECT_EQ(main->childFrames()[0]->DOMDocument()->body()->textContent(), "side");
    EXPECT_EQ(main->styleSheetText(static_cast<DOMElement*>(main->DOMDocument()->getElementsByTagName("link")->item(0))),
              "p { color: red }");
    // The paragraph's first child is the text up to the link, so the trailing space belongs to it.
    EXPECT_EQ(page.view->stringByEvaluatingJavaScriptFromString("document.getElementById('p').firstChild.data"), "One ");
    ASSERT_TRUE(main->frameView());
    EXPECT_EQ(main->frameView()->webFrame(), main);
    EXPECT_TRUE(main->frameView()->documentView());
}

TEST(WebView, ATemplateLoadsUnderItsBaseURLAndAMissingPageFailsProvisionally) {
    Loaded page;
    // The markup is handed over directly, so the main document has a policy question but no
    // resource event. The base URL turns cover.png into /OPS/cover.png, which the book's scheme
    // then answers.
    page.view->mainFrame()->loadData_MIMEType_textEncodingName_baseURL(
        OBData::fromString("<html xmlns='http://www.w3.org/1999/xhtml'><body><img src='cover.png'/></body></html>"),
        "application/xhtml+xml", "utf-8", OBURL::URLWithString("xtbook://b/OPS/template"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page.recorder->finished; }));
    EXPECT_EQ(page.recorder->events, (std::vector<std::string>{"policy 5 xtbook://b/OPS/template", "commit main", "window main",
                                                               "resource /OPS/cover.png", "finish main"}));
    // Emptied so that the next comparison sees the failed load by itself. That load never commits:
    // its list has neither "commit" nor "window".
    page.recorder->events.clear();
    page.load("xtbook://b/OPS/missing.xhtml");
    EXPECT_EQ(page.recorder->events, (std::vector<std::string>{"policy 5 xtbook://b/OPS/missing.xhtml",
                                                               "resource fail /OPS/missing.xhtml -1100", "provisional fail main -1100"}));
    EXPECT_EQ(page.view->mainFrameURL(), "xtbook://b/OPS/template");  // the old document stays
}

TEST(WebView, DroppedRequestsEndAsFailedResourcesAndRewrittenOnesLoadTheirNewURL) {
    Loaded page;
    // The picture is dropped and the style sheet is sent to another file. The page still has to
    // finish, since the load below waits for that.
    page.recorder->rewrites = {{"/OPS/cover.png", ""}, {"/OPS/style.css", "xtbook://b/OPS/other.css"}};
    page.load("xtbook://b/OPS/c1.xhtml");
    EXPECT_EQ(page.recorder->inFlight, 0);
    const auto& e = page.recorder->events;
    // A dropped request is reported with the cancel code -999. It is searched for rather than
    // compared in place, because its position among the other resources is not what is tested
    // here.
    EXPECT_NE(std::find(e.begin(), e.end(), "resource fail /OPS/cover.png -999"), e.end());
    WebFrame* main = page.view->mainFrame();
    // The link still names style.css, yet its sheet holds the text of other.css: the answer to the
    // rewritten request belongs to the element that asked.
    EXPECT_EQ(main->styleSheetText(static_cast<DOMElement*>(main->DOMDocument()->getElementsByTagName("link")->item(0))),
              "p { color: blue }");
    // Dropping the page's own request fails the frame's load before it commits. That failure also
    // sets the finished flag, so the helper returns normally.
    page.recorder->rewrites = {{"/OPS/c2.xhtml", ""}};
    page.recorder->events.clear();
    page.load("xtbook://b/OPS/c2.xhtml");
    EXPECT_EQ(page.recorder->events.back(), "provisional fail main -999");
}

TEST(WebView, PolicyIsAskedForALinkABlankTargetAndAScriptNavigation) {
    Loaded page;
    page.load("xtbook://b/OPS/c1.xhtml");
    page.recorder->events.clear();
    page.recorder->actions.clear();
    // Turned off after the first page is in, because a load requested by the test is put to the
    // same policy question.
    page.recorder->allowNavigation = false;
    DOMDocument* doc = page.view->mainFrame()->DOMDocument();
    doc->getElementById("out")->click();
    doc->getElementById("next")->click();
    page.view->stringByEvaluatingJavaScriptFromString("location.href = 'c2.xhtml#top'");
    // Runs what the clicks and the script have queued. Without it, a page left unloaded could
    // merely be a page not loaded yet.
    OBTestPump::drain();
    // Three ways to leave the page, told apart by the question: the blank target asks for a new
    // window, the plain link is type 0 and the script's navigation is type 5, the number a
    // requested load also gets. The relative addresses have been resolved against the page, and
    // the fragment is kept.
    EXPECT_EQ(page.recorder->events, (std::vector<std::string>{"new window _blank xtbook://b/OPS/c2.xhtml",
                                                               "policy 0 xtbook://b/OPS/c2.xhtml", "policy 5 xtbook://b/OPS/c2.xhtml#top"}));
    ASSERT_EQ(page.recorder->actions.size(), 3u);
    // Index 1 is the plain link, since the new-window question was recorded first. The info names
    // the element that was clicked.
    EXPECT_EQ(page.recorder->actions[1]["WebActionElementKey"].objectAs<DOMElement>()->getAttribute("id"), "next");
    EXPECT_EQ(page.view->mainFrameURL(), "xtbook://b/OPS/c1.xhtml");  // ignored: nothing loaded
    page.recorder->allowNavigation = true;
    // This navigation starts from a click and not through load(), so the flag left true by the
    // first page has to be cleared here.
    page.recorder->finished = false;
    doc->getElementById("next")->click();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page.recorder->finished; }));
    EXPECT_EQ(page.view->mainFrameURL(), "xtbook://b/OPS/c2.xhtml");
}

TEST(WebView, AStoppedOrReplacedLoadEndsAsCancelled) {
    Loaded page;
    WebFrame* main = page.view->mainFrame();
    main->loadRequest(OBURLRequest::requestWithURL(OBURL::URLWithString("xtbook://b/OPS/c2.xhtml")));
    main->stopLoading();
    main->loadRequest(OBURLRequest::requestWithURL(OBURL::URLWithString("xtbook://b/OPS/c2.xhtml")));
    main->loadRequest(OBURLRequest::requestWithURL(OBURL::URLWithString("xtbook://b/OPS/side.xhtml")));
    // Waits on the frame and not on the finished flag, because a cancelled main-frame load sets
    // that flag as well and the wait could stop before side.xhtml had loaded.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !main->isLoading(); }));
    // The stopped load fails before the second is asked about. The replaced one fails after the
    // policy question for its successor, and the successor then loads to the end. Neither c2.xhtml
    // load commits or leaves a resource event.
    EXPECT_EQ(page.recorder->events, (std::vector<std::string>{
                                         "policy 5 xtbook://b/OPS/c2.xhtml", "provisional fail main -999",
                                         "policy 5 xtbook://b/OPS/c2.xhtml", "policy 5 xtbook://b/OPS/side.xhtml",
                                         "provisional fail main -999", "resource /OPS/side.xhtml", "commit main", "window main",
                                         "finish main"}));
}

// The budget holds in a plain loop and across the layouts a script asks for, and script cannot
// swallow its end.
TEST(WebView, AnEndlessPageScriptIsStoppedAndTheLoadGoesOn) {
    // The second page catches whatever is thrown inside its loop and adds 50 paragraphs before
    // asking for a layout in each round, so its time goes into growing layouts as well as script.
    // It gets the longer limit of the two.
    for (const auto& [path, limit] : {std::pair{"xtbook://b/OPS/endless.xhtml", 0.05}, std::pair{"xtbook://b/OPS/layoutloop.xhtml", 0.2}}) {
        SCOPED_TRACE(path);
        Loaded page;
        // Must come before the load, as the endless script runs while the page is loading.
        page.view->preferences()->setScriptTimeLimit(limit);
        page.load(path);
        EXPECT_EQ(page.recorder->events.back(), "finish main");
        // The id is set by a separate script element after the endless one, so "after" shows that
        // one script was ended and the page's later scripts still ran.
        EXPECT_EQ(page.view->mainFrame()->DOMDocument()->body()->getAttribute("id"), "after");
    }
}

TEST(WebView, HostileDocumentsAndFilesFailCleanly) {
    Loaded page;
    page.load("xtbook://b/OPS/broken.svg");
    // The unclosed element makes the file ill-formed XML. The load fails before it commits, and
    // the event ends in the error's code, 4.
    EXPECT_EQ(page.recorder->events.back(), "provisional fail main 4");
    page.view->mainFrame()->loadData_MIMEType_textEncodingName_baseURL(
        OBData::fromString("<html><body><img src='file:///etc/hostname'/></body></html>"), "text/html", "utf-8",
        OBURL::URLWithString("xtbook://b/OPS/page.html"));
    // Still true from the broken picture's failure. Without this the wait would end at once,
    // before the image had been asked for.
    page.recorder->finished = false;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page.recorder->finished; }));
    const auto& e = page.recorder->events;
    // A page under the book's scheme may not pull in a file from the disk: the image fails with
    // -1102, while the page's own load still comes to its end.
    EXPECT_NE(std::find(e.begin(), e.end(), "resource fail /etc/hostname -1102"), e.end());
}

// A book unpacked in a folder, a loose page beside it, and what neither may read.
struct FileBook {
    OBTemporaryDeviceRoot root;
    // Built from the root's path, so the root has to stay declared before it.
    std::filesystem::path book = std::filesystem::path(root.path()) / "Books" / "b";
    FileBook() {
        // Creates the parent folders as it goes, so the files can be written in any order. The
        // links and the pipe further down don't do this and rely on the folders made here.
        auto write = [](const std::filesystem::path& path, const std::string& text) {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << text;
        };
        write(book / "META-INF" / "container.xml", "<container/>");
        write(book / "OEBPS" / "Styles" / "s.css", "p { color: red }");
        write(book / "OEBPS" / "Text" / "other.xhtml", "<p>other</p>");
        // From OEBPS/Text, three steps up lead to Books, so the iframe points at secret.txt beside
        // the book and not inside it.
        write(book / "OEBPS" / "Text" / "ch.xhtml",
              "<html xmlns='http://www.w3.org/1999/xhtml'><head><link rel='stylesheet' href='../Styles/s.css'/></head><body>"
              "<iframe name='f' src='../../../secret.txt'></iframe><p>chapter</p></body></html>");
        write(std::filesystem::path(root.path()) / "Books" / "secret.txt", "another book's");
        write(std::filesystem::path(root.path()) / "loose" / "page.html", "<p>loose</p>");
        write(std::filesystem::path(root.path()) / "loose" / "sub" / "x.txt", "x");
        // Entries whose paths lie inside the book without being plain files there: a link to the
        // secret file, a link to the loose folder, and a named pipe. Opening a pipe for reading
        // normally blocks until something writes to it, so a loader that simply opened it would
        // hang the test.
        std::filesystem::create_symlink(std::filesystem::path(root.path()) / "Books" / "secret.txt", book / "OEBPS" / "Text" / "link.txt");
        std::filesystem::create_directory_symlink(std::filesystem::path(root.path()) / "loose", book / "OEBPS" / "out");
        ::mkfifo((book / "OEBPS" / "Text" / "pipe.txt").c_str(), 0600);
    }
    std::string url(const std::filesystem::path& path) const { return OBURL::fileURLWithPath(path.string())->absoluteString(); }
};

// What page script gets from a synchronous request: the text's length, or the error's code.
std::string fetch(WebView* view, const std::string& url) {
    // The request is synchronous, so its result is the value of the script itself. The address is
    // pasted between single quotes and must hold neither a quote nor a backslash; a relative one
    // is resolved against the loaded page. "none" means that the script gave no value at all.
    return view->mainFrame()
        ->evaluate("(function () { try { var x = new XMLHttpRequest(); x.open('GET', '" + url +
                       "', false); x.send(); return 'ok ' + x.responseText.length; } catch (e) { return 'error ' + e.code; } })()",
                   nullptr)
        .value_or("none");
}

TEST(WebView, AFilePageReachesOnlyItsOwnFolderTree) {
    FileBook files;
    Loaded page;
    page.load(files.url(files.book / "OEBPS" / "Text" / "ch.xhtml"));
    const auto& e = page.recorder->events;
    // For file pages the recorded identifier is the path on disk. The sheet one folder over loads,
    // while the iframe's file outside the book fails with -1102 and does not keep the page from
    // finishing.
    EXPECT_NE(std::find(e.begin(), e.end(), "resource " + (files.book / "OEBPS" / "Styles" / "s.css").string()), e.end());
    EXPECT_NE(std::find(e.begin(), e.end(), "resource fail " + (files.book.parent_path() / "secret.txt").string() + " -1102"), e.end());
    WebView* view = page.view.get();
    // The numbers are text lengths: "<p>other</p>" and "<container/>" are 12 characters each and
    // the data URL carries "hi". The second address lies two folders above the page, so the tree
    // it may read starts at the book's folder and not at the page's own.
    EXPECT_EQ(fetch(view, "other.xhtml"), "ok 12");
    EXPECT_EQ(fetch(view, "../../META-INF/container.xml"), "ok 12");
    EXPECT_EQ(fetch(view, "data:text/plain,hi"), "ok 2");
    // Code 18 is the DOM's security error. The last address looks as if it were inside the book,
    // but OEBPS/out is a link to the loose folder, so the decision has to rest on where a path
    // really leads.
    for (const char* outside : {"file:///etc/passwd", "file:///proc/self/environ", "../../../secret.txt", "../out/page.html"})
        EXPECT_EQ(fetch(view, outside), "error 18") << outside;
    // Inside the tree, what is not a regular file does not load, and nothing waits for it.
    for (const char* special : {"link.txt", "pipe.txt", "file:///dev/zero"})
        EXPECT_EQ(fetch(view, special), std::string(special) == "file:///dev/zero" ? "error 18" : "error 19") << special;
    // Links and script out of the tree go nowhere.
    page.recorder->events.clear();
    // Not even a policy question is recorded: the navigation is turned away before the delegate
    // hears of it.
    view->mainFrame()->evaluate("location.href = 'file:///etc/passwd'", nullptr);
    OBTestPump::drain();
    EXPECT_TRUE(page.recorder->events.empty());

    // A loose page reaches its own folder and below, not its neighbours.
    page.load(files.url(std::filesystem::path(files.root.path()) / "loose" / "page.html"));
    // The folder below the page can be read. The secret file does exist at the second address, so
    // its error is a refusal and not a missing file.
    EXPECT_EQ(fetch(view, "sub/x.txt"), "ok 1");
    EXPECT_EQ(fetch(view, "../Books/secret.txt"), "error 18");
}

TEST(WebView, DocumentsAreLaidOutWithTheirSheetsAndPaginated) {
    Loaded page;
    page.view->setViewSize({100, 60});
    // Pages are 100 px wide with 10 px between them. The word and line sizes used below come from
    // grid.css, which the page reaches through an import in paged.css, so the page counts also
    // depend on that import being loaded.
    page.view->setPagination({1, 100, 10, false, 0});
    page.load("xtbook://b/OPS/paged.xhtml");
    // Seven 80 px words, one a 20 px line, three lines a 60 px page: three pages.
    EXPECT_EQ(page.view->pageCount(), 3u);
    // Three pages of 100 px and the two gaps of 10 px between them make 320.
    EXPECT_EQ(page.view->stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"), "320");
    page.view->setPaginationMode(4);
    // One page step is 100 + 10 px, so -220 puts the start of the body two steps to the left of
    // the view.
    EXPECT_EQ(page.view->stringByEvaluatingJavaScriptFromString("document.body.getBoundingClientRect().left"), "-220");
    // An ordinary user rule loses to the page's own sheet, so it needs !important to win. Lines of
    // 30 px go two to a page of 60 px, and seven lines then take four pages.
    page.view->setUserStyleSheet("p { line-height: 30px !important }");
    EXPECT_EQ(page.view->pageCount(), 4u);
    page.view->setTextSizeMultiplier(2);  // 160 px words overflow a line each; 60 px lines (zoomed too), one a page
    EXPECT_EQ(page.view->pageCount(), 7u);
    page.view->setPaginationMode(0);
    EXPECT_EQ(page.view->pageCount(), 0u);
}

TEST(WebView, ScriptReadsAndWritesStyleAndGeometry) {
    Loaded page;
    page.view->setViewSize({100, 60});
    page.load("xtbook://b/OPS/paged.xhtml");
    // The scripts run in one page, and variables such as p, s, r and m are reused by later calls.
    // The checks build on one another and can't be reordered.
    auto eval = [&](const std::string& script) { return page.view->stringByEvaluatingJavaScriptFromString(script); };
    EXPECT_EQ(eval("var p = document.getElementsByTagName('p')[0]; getComputedStyle(p).getPropertyValue('line-height')"), "20px");
    EXPECT_EQ(eval("p.getClientRects().length"), "1");
    EXPECT_EQ(eval("document.elementFromPoint(5, 5) === p"), "true");
    // The epub name is stored under its -webkit- name, and the margin shorthand is split into four
    // sides that each carry the priority. That leaves five declarations in the attribute.
    EXPECT_EQ(eval("p.style.setProperty('-epub-writing-mode', 'vertical-rl'); p.style.setProperty('margin', '0 5px', 'important');"
                   " p.getAttribute('style')"),
              "-webkit-writing-mode: vertical-rl; margin-top: 0 !important; margin-right: 5px !important;"
              " margin-bottom: 0 !important; margin-left: 5px !important;");
    EXPECT_EQ(eval("getComputedStyle(p).getPropertyValue('writing-mode')"), "vertical-rl");
    EXPECT_EQ(eval("p.getBoundingClientRect().left"), "5");  // the new style is laid out on the next question
    // Type 1 is a primitive value and unit 5 is pixels in the old DOM style model, so the answer
    // reads as 5 px.
    EXPECT_EQ(eval("var v = p.style.getPropertyCSSValue('margin-left'); v.cssValueType + ',' + v.primitiveType + ',' + v.getFloatValue(5)"),
              "1,5,5");
    // Here 21 is the code for an identifier: the family is the keyword serif and not a quoted
    // name.
    EXPECT_EQ(eval("var f = getComputedStyle(document.body).getPropertyCSSValue('font-family'); f.primitiveType + ',' + f.getStringValue()"),
              "21,serif");
    // Five declarations less one. Removing it also makes the lines horizontal again, which the
    // height measured further down needs.
    EXPECT_EQ(eval("p.style.removeProperty('-webkit-writing-mode'); p.style.length"), "4");
    // The sheets through the old object model: the link's sheet, its import, and a rule rewritten in place.
    EXPECT_EQ(eval("var s = document.styleSheets; s.length + ' ' + s[0].cssRules[0].type + ' ' + s[0].cssRules[0].href"), "1 3 grid.css");
    EXPECT_EQ(eval("var r = s[0].cssRules[0].styleSheet.cssRules[0]; r.selectorText + ' | ' + r.style.getPropertyValue('line-height')"),
              "p | 20px");
    EXPECT_EQ(eval("r.style.setProperty('line-height', '40px'); getComputedStyle(p).getPropertyValue('line-height')"), "40px");
    // The 5 px side margins leave 90 px of the 100 px view, still room for one 80 px word a line.
    EXPECT_EQ(eval("p.getBoundingClientRect().height"), "280");  // seven lines of 40 px
    // Rules inserted and deleted in script are styled at once; a bad index or rule raises.
    EXPECT_EQ(eval("var i = s[0].insertRule('p { line-height: 10px !important }', 1); i + ' ' + s[0].cssRules.length"), "1 3");
    EXPECT_EQ(eval("getComputedStyle(p).getPropertyValue('line-height')"), "10px");
    EXPECT_EQ(eval("s[0].deleteRule(1); getComputedStyle(p).getPropertyValue('line-height')"), "40px");  // the import's edit stays
    // Added after the imported sheet's 40 px rule. Both have the same selector and priority, so
    // the later one wins.
    EXPECT_EQ(eval("s[0].cssRules[0].styleSheet.insertRule('p { line-height: 30px }', 1);"
                   " getComputedStyle(p).getPropertyValue('line-height')"), "30px");
    // The sheet is back to two rules, so index 9 is past its end and raises the index error, code
    // 1. The next two calls cover text with two rules, which is a syntax error with code 12, and a
    // negative index.
    EXPECT_EQ(eval("try { s[0].insertRule('p {}', 9) } catch (e) { e.code + ' ' + e.name }"), "1 DOMException");
    EXPECT_EQ(eval("try { s[0].insertRule('p {} q {}', 0) } catch (e) { e.code }"), "12");
    EXPECT_EQ(eval("try { s[0].deleteRule(-1) } catch (e) { e.code }"), "1");
    // A sheet's media list: read, changed and kept by the cascade (print never matches).
    EXPECT_EQ(eval("var m = s[0].media; m.length + ' [' + m.mediaText + '] ' + (m === s[0].media)"), "0 [] true");
    // With print alone the sheet drops out together with its import. The paragraph's own style
    // sets just margins, so its line height falls back to normal.
    EXPECT_EQ(eval("m.mediaText = 'print'; m.length + ' ' + m.item(0) + ' ' + getComputedStyle(p).getPropertyValue('line-height')"),
              "1 print normal");
    // One matching entry is enough, and the view is 100 px wide, so the sheet applies again and
    // the last edit, 30 px, returns.
    EXPECT_EQ(eval("m.appendMedium('screen and (min-width: 10px)'); m.mediaText + ' | ' + getComputedStyle(p).getPropertyValue('line-height')"),
              "print, screen and (min-width: 10px) | 30px");
    // An index past the end gives null rather than an error. Deleting a medium that is not listed
    // does raise one: code 8, not found.
    EXPECT_EQ(eval("m.deleteMedium('screen and (min-width: 10px)'); m.mediaText + ' ' + String(m.item(1))"), "print null");
    EXPECT_EQ(eval("try { m.deleteMedium('tv') } catch (e) { e.code }"), "8");
}

TEST(UXWebView, WrapsAWebViewAndAsksItsDelegate) {
    BookScheme scheme;
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRect{{0, 0}, {320, 480}});
    ASSERT_TRUE(view->browserView());
    ASSERT_TRUE(view->scroller());
    view->setUserStyleSheet("body { margin: 0 }");
    // The outer view keeps its user sheet in the inner view's preferences, so it can be read back
    // from there.
    EXPECT_EQ(view->browserView()->preferences()->userStyleSheet(), "body { margin: 0 }");
    view->loadHTMLString_baseURL("<p id='x'>hi</p><script>var answer = 6 * 7;</script>", OBURL::URLWithString("xtbook://b/OPS/w.html"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading() && view->browserView()->mainFrame()->DOMDocument(); }));
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("answer"), "42");
    // A script that throws gives an empty string, and the error does not reach the caller.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("nosuch()"), "");
}

namespace {


}  // namespace

TEST(UXWebView, StyleRewritesThroughTheObjectModel) {
    // The book view's rewrite of URLs in styles: sheets by index, rules by type (style, import,
    // media, page), primitive URI values, and every element's own style.
    BookScheme scheme;
    // None of the three pictures is in the book. The test reads the URLs in the styles and does
    // not need the images themselves.
    Ref<UXWebView> view = loadedTestWebView({320, 480}, "<style>@media screen { p { background-image: url(a.png) !important } }"
                                                    " @page { background-image: url(p.png) } q { color: red }</style>"
                                                    "<p style='background-image: url(s.png)'>x</p>");
    auto eval = [&](const std::string& script) { return view->stringByEvaluatingJavaScriptFromString(script); };
    // rw replaces primitive values (type 1) that are URIs (type 20) and passes the old priority
    // back in; it overwrites a property already present, so the indexes hold while it loops. rules
    // handles style and page rules (1 and 6) itself and goes down into media rules (4) and
    // imported sheets (3). The variable s stays defined for the checks below.
    eval("function rw(d) { for (var i = 0; i < d.length; ++i) { var n = d.item(i), v = d.getPropertyCSSValue(n);"
         "  if (v && v.cssValueType == 1 && v.primitiveType == 20) d.setProperty(n, 'url(x-' + v.getStringValue() + ')', d.getPropertyPriority(n)); } }"
         "function rules(list) { for (var i = 0; i < list.length; ++i) { var r = list[i];"
         "  if (r.type == 1 || r.type == 6) rw(r.style); else if (r.type == 4) rules(r.cssRules); else if (r.type == 3) rules(r.styleSheet.cssRules); } }"
         "var s = document.styleSheets; for (var i = 0; i < s.length; ++i) if (s[i].type == 'text/css') rules(s[i].cssRules);"
         "var e = document.querySelectorAll('[style]'); for (var i = 0; i < e.length; ++i) rw(e[i].style);");
    EXPECT_EQ(eval("var m = s[0].cssRules[0]; m.media.mediaText + ' | ' + m.cssRules[0].style.cssText + ' | ' + m.cssRules[0].parentStyleSheet.ownerNode.tagName"),
              "screen | background-image: url(x-a.png) !important; | STYLE");
    EXPECT_EQ(eval("s[0].cssRules[1].style.getPropertyValue('background-image')"), "url(x-p.png)");
    EXPECT_EQ(eval("document.querySelector('p').getAttribute('style')"), "background-image: url(x-s.png);");
    // The element's own style would normally win. The sheet's URL shows here because its
    // !important survived the rewrite; had the priority been lost, this would read x-s.png.
    EXPECT_EQ(eval("getComputedStyle(document.querySelector('p')).getPropertyValue('background-image')"), "url(x-a.png)");
}

TEST(UXWebView, FixUpReadsFontsAndZoomsAWideTable) {
    // What the book view's fix-ups read and write: each paragraph's computed families, and a table
    // wider than the 600 px column zoomed by 600 ÷ its width until it fits.
    BookScheme scheme;
    std::string paragraphs;
    for (int i = 0; i < 9; ++i) paragraphs += "<p>x</p>";
    Ref<UXWebView> view = loadedTestWebView({600, 800}, "<style>body { font-family: 'Book Serif', serif } .odd { font-family: Sans }"
                                                    " table { width: 900px }</style>" + paragraphs +
                                                    "<p class='odd'>y</p><table><tr><td>t</td></tr></table>");
    auto eval = [&](const std::string& script) { return view->stringByEvaluatingJavaScriptFromString(script); };
    // Adding the comparison counts the paragraphs whose families differ from the body's: nine
    // inherit them and the one of class odd does not, which gives 1 of 10. The families are
    // compared as text, so the quotes and the space after the comma matter.
    EXPECT_EQ(eval("var ps = document.getElementsByTagName('p'), n = 0;"
                   "for (var i = 0; i < ps.length; ++i) n += getComputedStyle(ps[i]).getPropertyValue('font-family') != \"'Book Serif', serif\";"
                   "n + '/' + ps.length"), "1/10");
    EXPECT_EQ(eval("var t = document.querySelector('table'); t.offsetWidth"), "900");
    // 600 / 900 is about 0.667, and 900 px at that zoom is 600 px. The factor is not exact in
    // binary, hence the rounding.
    EXPECT_EQ(eval("t.style.setProperty('zoom', String(600 / 900), 'important'); Math.round(t.offsetWidth)"), "600");
}

TEST(UXWebView, TheScrollerTakesTheDocumentsScrollSize) {
    BookScheme scheme;
    Ref<UXWebView> view = loadedTestWebView({320, 480}, "<div style='height: 2000px'></div>");
    EXPECT_EQ(view->scroller()->contentSize(), (GFSize{320, 2016}));  // body margins of 8 px
    // Changing the user sheet is enough to bring the scroller up to date; no further call is made
    // before the size is read.
    view->setUserStyleSheet("body { margin: 0 }");
    EXPECT_EQ(view->scroller()->contentSize(), (GFSize{320, 2000}));
    // This goes to the inner view directly, past the outer one, so the test then asks the outer
    // view to take over the new size.
    view->browserView()->setPagination({1, 320, 10, false, 0});
    view->updateScrollerContentSize();
    // 2000 ÷ 480 is a little over 4, so there are five pages. Each step is 320 + 10 px and the
    // last page has no gap after it: 5 × 330 - 10 = 1640 px wide and one page high.
    EXPECT_EQ(view->scroller()->contentSize(), (GFSize{5 * 330 - 10, 480}));  // 2000 px in five pages of 480
}
