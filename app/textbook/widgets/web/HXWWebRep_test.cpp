/*
 * These tests show web widgets from a temporary book on a real canvas in a visible window, start
 * them by tap or autoplay, and check what the page, the canvas and the app each see. The fixture
 * builds window, canvas and touch driver, and its helpers chain: an info goes on the canvas,
 * layout and queued work settle, and the resulting rep is questioned directly or through
 * JavaScript run in its page. Loading is asynchronous, so a test waits for the document before it
 * reads page state and runs the pump longer when it needs the fade to finish. Addresses sent to
 * the app land in one process-wide list, which a scoped recorder clears and fills. The network
 * tests add a local HTTPS server and count its requests.
 */
#include "app/textbook/widgets/web/HXWWebRep.h"

#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "app/textbook/widgets/web/HXWWebLayout.h"
#include "app/textbook/widgets/web/HXWWebTesting.h"

#include "platform/net/OBHTTPCookieStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"
#include "platform/net/OBTLSTrustStore.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/net/testing/OBTestTLSIdentity.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the canvas's delegate source. The canvas asks it by selector for an object
// conforming to a protocol. It offers itself only if its registered class conforms, and the
// registration below adopts no protocol.
class TPageOwner : public OBObject {
public:
    OBObject* conforming(OBObject*, const std::string& protocol, OBObject*) { return obConformsToProtocol(this, protocol) ? this : nullptr; }
};

// The expanded view's side of the layout: mode 1 in its bounds.
class TExpandedHost : public OBObject, public HXWWidgetLayoutDelegate {
public:
    int64_t widgetLayoutMode(OBObject*) override { return 1; }
    bool widgetLayoutIsCompactFlow(OBObject*) override { return false; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return false; }
    // The same size as the window and canvas view used for the expanded side, so the expanded
    // layout fills that canvas exactly.
    GFRect widgetLayoutBounds() override { return {{0, 0}, {1024, 768}}; }
};

// Kept in a function-level static because the replacement for openURL: is a plain function pointer
// and can capture nothing. The list outlives each test, so a recorder must clear it before use.
std::vector<std::string>& openedURLs() {
    static std::vector<std::string> urls;
    return urls;
}

// SetUp calls this for every test, but the static initialiser runs once per process, so each class
// name is defined a single time.
void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TPageOwner, OBObject>("THXWWebPageOwner")
            .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:", &TPageOwner::conforming);
        // Adopting the protocol by name and exposing each selector makes the delegate reachable
        // through the runtime as well as through its C++ virtual methods. A method added to one
        // side needs its entry here too.
        OBRegistry::shared()
            .def<TExpandedHost, OBObject>("THXWWebExpandedHost")
            .adopts("HXWWidgetLayoutDelegate")
            .exposed("widgetLayoutMode:", &TExpandedHost::widgetLayoutMode)
            .exposed("widgetLayoutIsCompactFlow:", &TExpandedHost::widgetLayoutIsCompactFlow)
            .exposed("widgetLayoutIsReflowablePresentation:", &TExpandedHost::widgetLayoutIsReflowablePresentation)
            .exposed("widgetLayoutBounds", &TExpandedHost::widgetLayoutBounds);
        return true;
    }();
    (void)once;
}

// The app's openURL: writes the address down instead of leaving the app.
class OpenURLRecorder {
public:
    // Swaps the method on the delegate's class, not on one object, so the change holds for the
    // whole process while the recorder lives. The previous implementation is kept for the
    // destructor.
    OpenURLRecorder() : _class(RVKApplicationDelegate::sharedDelegate()->obClass()) {
        openedURLs().clear();
        _original = _class->replaceMethod(obSel("openURL:"), obImpFromFunction(+[](OBObject*, OBSel, OBURL* url) {
            // A null URL is written down as an empty string, so the call still shows up in the
            // count.
            openedURLs().push_back(url ? url->absoluteString() : "");
            return true;
        }));
    }
    // Without this, later tests in the same process would go on recording addresses instead of
    // reaching the app's own method.
    ~OpenURLRecorder() { _class->replaceMethod(obSel("openURL:"), _original); }

private:
    OBClass* _class;
    const OBImp* _original = nullptr;
};

// In canvas coordinates, which equal window coordinates because the canvas view sits at the
// window's origin. The centre is (100 + 400/2, 100 + 300/2) = (300, 250), the point tapStage
// touches.
const GFRect kStage{{100, 100}, {400, 300}};

// The script goes in the head, so it runs before the body is parsed. Scripts passed here that set
// something on `widget` therefore depend on that object existing by then.
std::string page(const std::string& body, const std::string& script = {}) {
    return "<html><head><script>" + script + "</script></head><body style='background:#0000ff'>" + body + "</body></html>";
}

// Holds one book and one canvas for the page. The expanded pair stays null unless a test fills it,
// which is why TearDown checks each pointer.
class HXWWebRepTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({1024, 768});
        canvasOn(window.get(), owner.get(), &icc, &cvc);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // The order matters: emptying the canvases and laying them out lets the reps go while their
    // controllers still work, then the view controllers and canvases are torn down. The final
    // drain runs whatever that queued before the base class takes its own things apart.
    void TearDown() override {
        for (auto* c : {&icc, &expandedICC})
            if (*c) {
                (*c)->setInfosToDisplay({});
                (*c)->layoutIfNeeded();
            }
        for (auto* v : {&cvc, &expandedCVC})
            if (*v) (*v)->teardown();
        for (auto* c : {&icc, &expandedICC})
            if (*c) (*c)->teardown();
        OBTestPump::drain();
        UXToolkitTest::TearDown();
    }
    // Fills the caller's two references and adds the canvas view to the window. It is static and
    // takes the window and owner as arguments so that the expansion test can build a second canvas
    // with it.
    static void canvasOn(UXWindow* w, OBObject* o, Ref<RVDInteractiveCanvasController>* c, Ref<RVDVynCanvasViewController>* v) {
        HXCanvasCreate(o, c, v);
        (*v)->view()->setFrame({{0, 0}, {1024, 768}});
        w->addSubview((*v)->view());
    }
    // Replaces the whole list, so a widget shown earlier is no longer displayed and its rep
    // pointer should not be used again. The result is not owned, and is null if the canvas made no
    // rep or one of another class.
    HXWWebRep* show(RVDInteractiveCanvasController* on, HXWWebInfo* info) {
        on->setInfosToDisplay({Ref<RVDInfo>(info)});
        settle(on);
        return dynamic_cast<HXWWebRep*>(on->repForInfo(info));
    }
    // Runs two rounds because work queued by the first layout can ask for another layout, whose
    // own queued work then has to run as well.
    void settle(RVDInteractiveCanvasController* on) {
        on->layoutIfNeeded();
        OBTestPump::drain();
        on->layoutIfNeeded();
        OBTestPump::drain();
    }
    // The marker text sets a rep with no web view apart from a script that returned nothing.
    // Results come back as strings, so numbers are compared as "0" or "1".
    std::string evaluate(HXWWebRep* rep, const std::string& script) {
        return rep->webView() ? rep->webView()->stringByEvaluatingJavaScriptFromString(script) : std::string("(no page)");
    }
    // Not loading does not by itself prove there is a document, so the body is asked for too. This
    // says nothing about the page being visible: it can be loaded and still have alpha 0.
    bool loaded(HXWWebRep* rep) { return rep->webView() && !rep->webView()->isLoading() && evaluate(rep, "document.body ? 1 : 0") == "1"; }
    // Goes through real touch delivery, so whatever lies on top at the stage's centre gets the
    // tap. It settles the page canvas only, not the expanded one.
    void tapStage() {
        driver->tap({GFRectGetMidX(kStage), GFRectGetMidY(kStage)});
        settle(icc.get());
    }

    // Declared first and so destroyed last: the book closes after the canvases, window and owner
    // that depend on it are released.
    THXWWebBook book{"R1"};
    Ref<TPageOwner> owner = adopt(new TPageOwner());
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc, expandedICC;
    Ref<RVDVynCanvasViewController> cvc, expandedCVC;
    Ref<UXTouchDriver> driver;
};

// A loopback HTTPS server the device trusts, serving a picture.
class HXWWebRepNetworkTest : public HXWWebRepTest {
protected:
    // The base SetUp comes first. The certificate must be on disk before it is installed as
    // trusted and before the server starts, since both take file paths. The files go in the book's
    // temporary folder.
    void SetUp() override {
        HXWWebRepTest::SetUp();
        const std::string certificate = book.folder->path() + "/server.pem", key = book.folder->path() + "/server.key";
        hxwWriteFile(certificate, identity.certificatePEM());
        hxwWriteFile(key, identity.keyPEM());
        ASSERT_TRUE(OBTLSTrustStore::installCertificateFile(certificate, "web-widget-test"));
        server = std::make_unique<OBTestHTTPServer>(certificate, key);
        // The body need not decode as an image, because the tests only count requests for this
        // path.
        server->handle("/pic.png", OBTestHTTPResponse::text("not really a picture"));
    }
    void TearDown() override {
        // The server goes first, while the folder holding its certificate and key still exists.
        server.reset();
        HXWWebRepTest::TearDown();
    }
    std::string imagePage() { return page("<img src='" + server->URLString("/pic.png") + "'>"); }

    OBTestTLSIdentity identity;
    std::unique_ptr<OBTestHTTPServer> server;
};

}  // namespace

TEST(HXWWebRepHosts, ABooksTwoHostsAreItsAutoplayAndManualOnes) {
    std::vector<std::string> hosts;
    HXWWebRep::enumerateSubdomainsOfHost_usingBlock("B1", [&](const std::string& h) { hosts.push_back(h); });
    EXPECT_EQ(hosts, (std::vector<std::string>{"autoplay.B1", "manual.B1"}));
    // A null block must be accepted. There is nothing to compare, so getting past the call is the
    // check.
    HXWWebRep::enumerateSubdomainsOfHost_usingBlock("B1", nullptr);
}

// On load (policy 0) or when the page says it is ready (1) the page fades in a tenth of a second later; a page that
// never says so stays behind its poster. Loading sets the shared cookie store to take every cookie.
TEST_F(HXWWebRepTest, ATapStartsThePageWhichFadesInOnceReady) {
    struct Case {
        int32_t policy;
        std::string script;
        bool shows;
    } cases[] = {
        {0, "", true},
        {1, "", true},
        {1, "widget.deferReady = true;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        // The name joins policy and outcome, giving W01, W11 and W10, so each case has its own
        // folder. The poster is 400 by 300 like the stage, while the plist gives the page a
        // natural size of 800 by 600.
        Ref<HXWWebInfo> info = book.webInfo(book.writeBundle("W" + std::to_string(c.policy) + std::to_string(c.shows), page("<p>page</p>", c.script),
                                                             hxwInfoPlist("800", "600"), {400, 300}),
                                            kStage, c.policy);
        HXWWebRep* rep = show(icc.get(), info.get());
        ASSERT_TRUE(rep);
        EXPECT_FALSE(rep->existingStageView()) << "a poster until started";
        EXPECT_TRUE(rep->canvasPosterLayer()->contents()) << "painted with the poster";
        EXPECT_TRUE(rep->webLayout()->playButtonLayout());

        OBHTTPCookieStorage* cookies = OBHTTPCookieStorage::sharedHTTPCookieStorage();
        // Set to a stricter policy first, so that finding Always after the load proves that
        // starting the page changed it.
        cookies->setCookieAcceptPolicy(OBHTTPCookieAcceptPolicyOnlyFromMainDocumentDomain);
        tapStage();
        EXPECT_TRUE(rep->playButtonPressed());
        EXPECT_FALSE(rep->webLayout()->playButtonLayout());
        ASSERT_TRUE(rep->webView());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(rep); }));
        EXPECT_EQ(cookies->cookieAcceptPolicy(), OBHTTPCookieAcceptPolicyAlways);
        EXPECT_EQ(evaluate(rep, "location.href"), rep->pageURL()->absoluteString());
        // rfind with position 0 finds the prefix only at the very start, so this means "begins
        // with the manual host of book R1".
        EXPECT_EQ(rep->pageURL()->absoluteString().rfind("x-folians-th://manual.R1/", 0), 0u);
        EXPECT_EQ(evaluate(rep, "document.body.textContent"), "page");
        EXPECT_EQ(rep->webView()->alpha(), 0) << "hidden until shown";
        EXPECT_EQ(rep->existingStageView()->frame(), (GFRect{{100, 100}, {400, 300}}));
        // Bounds are in the view's own coordinates, before any scaling. A page of 800 by 600 in a
        // stage of 400 by 300 is drawn at half size, yet its bounds keep the natural size.
        EXPECT_EQ(rep->webView()->bounds().size, (GFSize{800, 600})) << "laid out at its natural size";

        // Half of the tenth of a second delay: the page must still be hidden. The next run of 0.5
        // seconds goes well past both the delay and the fade.
        OBTestPump::runFor(0.05);
        EXPECT_EQ(rep->webView()->alpha(), 0);
        OBTestPump::runFor(0.5);
        EXPECT_EQ(rep->isWebContentLoaded(), c.shows);
        EXPECT_EQ(rep->webView()->alpha(), c.shows ? 1 : 0);
        EXPECT_EQ(rep->webViewPosterLayer()->superlayer() == nullptr, c.shows) << "the poster goes once the page shows";
    }
}

TEST_F(HXWWebRepNetworkTest, AManualWidgetReachesTheNetworkOnlyWhenItsBookAllowsIt) {
    struct Case {
        bool network;
        bool autoplay;
        bool reaches;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.network) + std::to_string(c.autoplay));
        Ref<HXWWebInfo> info = book.webInfo(book.writeBundle("N" + std::to_string(c.network) + std::to_string(c.autoplay), imagePage(),
                                                             hxwInfoPlist("400", "300")),
                                            kStage, 0, c.network, c.autoplay);
        HXWWebRep* rep = show(icc.get(), info.get());
        ASSERT_TRUE(rep);
        // One server serves all four cases, so requests are counted from here and not from zero.
        const size_t before = server->requestsForPath("/pic.png").size();
        // A tap is the manual way in; an autoplaying widget is started by a direct call.
        if (c.autoplay) rep->autoplayStart();
        else tapStage();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(rep); }));
        EXPECT_EQ(server->requestsForPath("/pic.png").size() > before, c.reaches);
    }
}

TEST_F(HXWWebRepTest, AnAutoplayingPageNeverNavigatesAwayFromItsBook) {
    Ref<HXWWebInfo> info = book.webInfo(book.writeBundle("A", page("<p>auto</p>"), hxwInfoPlist("400", "300")), kStage, 0, true, true);
    HXWWebRep* rep = show(icc.get(), info.get());
    ASSERT_TRUE(rep);
    EXPECT_TRUE(rep->existingStageView()) << "an autoplaying widget has its stage from the start";
    rep->autoplayStart();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(rep); }));
    EXPECT_EQ(rep->pageURL()->host(), std::optional<std::string>("autoplay.R1"));
    const std::string home = evaluate(rep, "location.href");
    // Network access is allowed for this widget, so a refusal here comes from its being an
    // autoplaying one. The drain afterwards gives the navigation its chance to happen before the
    // address is read again.
    evaluate(rep, "location.href = 'https://example.org/'");
    OBTestPump::drain();
    EXPECT_EQ(evaluate(rep, "location.href"), home);
}

TEST_F(HXWWebRepTest, MailGoesToTheAppAndFileLinksNeverLoad) {
    OpenURLRecorder recorder;
    Ref<HXWWebInfo> info = book.webInfo(
        book.writeBundle("M", page("<a id=mail href='mailto:reader@example.org'>mail</a><a id=file href='file:///etc/hostname'>file</a>"),
                         hxwInfoPlist("400", "300")),
        kStage);
    HXWWebRep* rep = show(icc.get(), info.get());
    tapStage();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(rep); }));
    const std::string home = evaluate(rep, "location.href");
    // The mail address is tried both as a clicked link and as a navigation made by script, since
    // the two arrive with different navigation types. Draining after each step keeps the recorded
    // order fixed.
    evaluate(rep, "document.getElementById('mail').click()");
    OBTestPump::drain();
    evaluate(rep, "location.href = 'mailto:other@example.org'");
    OBTestPump::drain();
    evaluate(rep, "document.getElementById('file').click()");
    OBTestPump::drain();
    // The file link is missing from the list, so it was neither loaded nor passed on to the app.
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{"mailto:reader@example.org", "mailto:other@example.org"}));
    EXPECT_EQ(evaluate(rep, "location.href"), home) << "the page stays";
}

TEST_F(HXWWebRepTest, NavigationAndResourceDecisions) {
    OpenURLRecorder recorder;
    HXWWebRep* manual = show(icc.get(), book.webInfo(book.writeBundle("D", page(""), hxwInfoPlist("400", "300")), kStage).get());
    ASSERT_TRUE(manual);
    tapStage();
    ASSERT_TRUE(manual->bridgeController());
    // Each row gives the expected answer for a manual and for an autoplaying widget. The type
    // matters as well as the address: for the manual widget https loads with type 5 but goes to
    // the app with type 0.
    struct Case {
        const char* url;
        int64_t type;
        bool manualLoads, autoplayLoads;
    } navigations[] = {
        {"x-folians-th://manual.R1/x/index.html", 5, true, true},
        {"https://example.org/", 5, true, false},
        {"https://example.org/", 0, false, false},  // the app opens web links
        {"mailto:a@example.org", 5, false, false},
        {"MAILTO:a@example.org", 0, false, false},
        {"file:///etc/hostname", 5, false, false},
        {"file:///etc/hostname", 0, false, false},
        {"ftp://example.org/", 0, true, false},  // not the app's: it loads
        {"opb:///do?c=ready", 5, false, false},  // the bridge's own
        {"https://example.org/", 2, true, false},
    };
    // Placed clear of the first stage and only prepared here; it is put on the canvas in the last
    // loop.
    Ref<HXWWebInfo> autoInfo = book.webInfo(book.writeBundle("D2", page(""), hxwInfoPlist("400", "300")), {{600, 100}, {300, 200}}, 0, true, true);
    for (const Case& c : navigations) {
        Ref<OBURL> url = OBURL::URLWithString(c.url);
        // The delegate method is called directly, so each row tests the decision alone and starts
        // no load.
        EXPECT_EQ(manual->webView_shouldStartLoadWithURL_navigationType(manual->webView(), url.get(), c.type), c.manualLoads) << c.url;
    }
    // Three of the manual rows reach the app: https with type 0 and both mail addresses. The
    // upper-case scheme is recognised and its spelling kept. This is checked before the autoplay
    // loop, so only the manual widget's answers are in the list.
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{"https://example.org/", "mailto:a@example.org", "MAILTO:a@example.org"}));

    struct Resource {
        const char* url;
        bool network, autoplay, sent;
    } resources[] = {
        {"x-folians-th://autoplay.R1/a.png", false, true, true},
        {"https://example.org/a.png", false, true, false},
        {"https://example.org/a.png", true, true, true},  // the web view's blocked schemes stop it (see its tests)
        {"https://example.org/a.png", false, false, true},
        {"data:text/plain,x", false, true, false},
    };
    for (const Resource& r : resources) {
        Ref<HXWWebInfo> info = book.webInfo(book.writeBundle("D3", page(""), hxwInfoPlist("400", "300")), kStage, 0, r.network, r.autoplay);
        HXWWebRep* rep = show(icc.get(), info.get());
        ASSERT_TRUE(rep);
        Ref<OBURLRequest> request = OBURLRequest::requestWithURL(OBURL::URLWithString(r.url));
        // The method returns the request to send, or null to drop it, so converting the result to
        // bool tells which happened.
        const bool sent = bool(rep->webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(nullptr, OBValue(), request.get(),
                                                                                                             nullptr, nullptr));
        EXPECT_EQ(sent, r.sent) << r.url << r.network << r.autoplay;
        // A block list is absent only for a manual widget with network access. The fourth row
        // shows why it matters: a manual widget without network still passes the request here, and
        // the list is what has to stop it.
        EXPECT_EQ(rep->p_blacklistedURLSchemes().has_value(), !r.network || r.autoplay);
    }
    for (const Case& c : navigations) {
        HXWWebRep* rep = show(icc.get(), autoInfo.get());
        Ref<OBURL> url = OBURL::URLWithString(c.url);
        EXPECT_EQ(rep->webView_shouldStartLoadWithURL_navigationType(rep->webView(), url.get(), c.type), c.autoplayLoads) << c.url;
    }
}

TEST(HXWWebRepRedZones, APageWideStageIgnoresTouchesAlongTheLeftRightAndTopEdges) {
    struct Case {
        GFPoint point;
        bool red;
    } cases[] = {
        {{10, 300}, true},   {{74.9, 300}, true},  {{75, 300}, false}, {{500, 74}, true},  {{500, 75}, false},
        {{948.9, 300}, false}, {{949, 300}, true},   {{500, 767}, false}, {{1030, 300}, false}, {{-1, 300}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HXWWebRep::pointIsInPageRedZone(c.point, {1024.6, 768.9}), c.red) << c.point.x << "," << c.point.y;
}

// Expanding hands the running page to the expanded view's rep, closing hands it back: loaded once, never reloaded.
TEST_F(HXWWebRepTest, ExpandingKeepsThePageRunningAndClosingBringsItBack) {
    Ref<HXWWebInfo> info = book.webInfo(book.writeBundle("E", page("<p>e</p>"), hxwInfoPlist("800", "600")), kStage);
    HXWWebRep* pageRep = show(icc.get(), info.get());
    tapStage();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(pageRep); }));
    OBTestPump::runFor(0.5);
    ASSERT_TRUE(pageRep->isWebContentLoaded());
    // Keeps the web view alive through both handovers and gives the later checks one identity to
    // compare with.
    Ref<HXWWebView> running(pageRep->webView());
    // A variable on the window is lost on any reload, so finding it later proves that the same
    // document is still running.
    evaluate(pageRep, "window.marker = 'same page'");

    Ref<UXWindow> expandedWindow = makeVisibleWindow({1024, 768});
    Ref<TPageOwner> expandedOwner = adopt(new TPageOwner());
    Ref<TExpandedHost> host = adopt(new TExpandedHost());
    canvasOn(expandedWindow.get(), expandedOwner.get(), &expandedICC, &expandedCVC);
    // The same info is now on two canvases, so it has two reps. A single layout is enough to
    // create the second; settling waits until the page has been offered and the layout has its
    // delegate.
    expandedICC->setInfosToDisplay({Ref<RVDInfo>(info)});
    expandedICC->layoutIfNeeded();
    auto* expandedRep = dynamic_cast<HXWWebRep*>(expandedICC->repForInfo(info.get()));
    ASSERT_TRUE(expandedRep);
    // As the expanded view does: the page is offered before the rep is laid out expanded, then handed over.
    obSend<void>(expandedRep, obSel("willReplaceContentsFromRep:"), static_cast<RVDRep*>(pageRep));
    // The delegate answers mode 1, which is what makes the rep count as expanded after the next
    // layout.
    expandedRep->webLayout()->setDelegate(host.get());
    settle(expandedICC.get());
    ASSERT_TRUE(expandedRep->isExpanded());
    // The offer made earlier keeps the expanded rep from creating a web view of its own while it
    // waits for the running one.
    EXPECT_FALSE(expandedRep->createdWebView());
    obSend<void>(expandedRep, obSel("replaceContentsFromRep:"), static_cast<RVDRep*>(pageRep));
    obSend<void>(expandedRep, obSel("didPresentExpanded"));
    // Ownership, superview and delegate must all move together. If the delegate stayed behind, the
    // old rep would go on answering for a page it no longer shows.
    EXPECT_EQ(expandedRep->webView(), running.get());
    EXPECT_TRUE(expandedRep->ownsWebView());
    EXPECT_FALSE(pageRep->ownsWebView());
    EXPECT_EQ(running->superview(), expandedRep->existingStageView());
    EXPECT_EQ(running->webViewDelegate().get(), expandedRep);
    EXPECT_EQ(evaluate(expandedRep, "window.marker"), "same page");
    EXPECT_EQ(evaluate(expandedRep, "widget.mode"), "fullscreen");
    EXPECT_EQ(running->alpha(), 1) << "a loaded page shows at once";

    // The way back mirrors the way in: the expanded rep leaves its mode first, then the page rep
    // is told what is coming and takes the contents.
    obSend<void>(expandedRep, obSel("didExitExpanded"));
    obSend<void>(pageRep, obSel("willReplaceContentsFromRep:"), static_cast<RVDRep*>(expandedRep));
    obSend<void>(pageRep, obSel("replaceContentsFromRep:"), static_cast<RVDRep*>(expandedRep));
    settle(icc.get());
    EXPECT_TRUE(pageRep->ownsWebView());
    EXPECT_EQ(running->superview(), pageRep->existingStageView());
    EXPECT_EQ(running->webViewDelegate().get(), pageRep);
    EXPECT_EQ(evaluate(pageRep, "window.marker"), "same page") << "never reloaded";
    EXPECT_EQ(running->alpha(), 1);
}

// The page is told to pause when the reader's view of the book changes, unless it only scrolled or the window
// resized with the widget still in sight; leaving the expanded view always pauses it.
TEST_F(HXWWebRepTest, AVantageChangePausesTheRunningPage) {
    Ref<HXWWebInfo> info = book.webInfo(
        book.writeBundle("P", page("<p>p</p>", "var pauses = 0; widget.onPauseAudioVisual = function () { pauses += 1; };"),
                         hxwInfoPlist("400", "300")),
        kStage);
    HXWWebRep* rep = show(icc.get(), info.get());
    // The callers read the pause count straight after posting, without running the pump, so the
    // rep has to react within the post itself.
    auto post = [](const char* reason) {
        OBNotificationCenter::defaultCenter()->postNotification(OBNotification::notificationWithName_object_userInfo(
            "HXVantageDidChangeNotification", nullptr, OBDictionary{{"HXVantageChangeReason", reason}}).get());
    };
    post("HXVantageChangeReasonPageTurn");
    EXPECT_EQ(evaluate(rep, "typeof pauses"), "(no page)") << "nothing runs before the start";
    tapStage();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(rep); }));
    // The document is loaded but the fade has not run, and a page that is not showing yet gets no
    // pause call.
    post("HXVantageChangeReasonPageTurn");
    EXPECT_EQ(evaluate(rep, "pauses"), "0") << "not shown yet: nothing to pause";
    OBTestPump::runFor(0.5);
    ASSERT_TRUE(rep->isWebContentLoaded());
    struct Case {
        const char* reason;
        int pauses;
    } cases[] = {{"HXVantageChangeReasonScrolling", 0}, {"HXVantageChangeReasonWindowResize", 0}, {"HXVantageChangeReasonPageTurn", 1}, {"", 2}};
    for (const Case& c : cases) {
        post(c.reason);
        EXPECT_EQ(evaluate(rep, "pauses"), std::to_string(c.pauses)) << c.reason;
    }
    obSend<void>(rep, obSel("didExitExpanded"));
    EXPECT_EQ(evaluate(rep, "pauses"), "3");
}

// The app's own links: one with a host leaves for the app (and loads nothing), one without is the book's and is
// taken by the canvas; another web view's are none of the rep's business.
TEST_F(HXWWebRepTest, TheAppsOwnLinksGoToTheAppOrTheBook) {
    OpenURLRecorder recorder;
    HXWWebRep* rep = show(icc.get(), book.webInfo(book.writeBundle("L", page(""), hxwInfoPlist("400", "300")), kStage).get());
    tapStage();
    ASSERT_TRUE(rep->bridgeController());
    // False means the link is not to be handled further in the widget; the recorder shows that it
    // went to the app instead.
    EXPECT_FALSE(rep->bridgeController()->handleURL(OBURL::URLWithString("folians://store.example/item").get()));
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{"folians://store.example/item"}));
    EXPECT_TRUE(rep->bridgeController()->handleURL(OBURL::URLWithString("folians:glossary#term").get()));
    // A web view the rep does not own. Its link has no host, like the one just accepted, so the
    // refusal can only come from the view being a different one.
    Ref<HXWWebView> other = HXWWebView::makeWithBlacklistedURLSchemes(std::nullopt);
    EXPECT_FALSE(rep->webView_handleURL(other.get(), OBURL::URLWithString("folians:glossary").get()));
    OBTestPump::drain();
    // Still one address after the drain: neither the book's own link nor the other view's was
    // passed to the app, not even later.
    EXPECT_EQ(openedURLs().size(), 1u);
}
