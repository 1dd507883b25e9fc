/*
 * Checks the web view's set-up, its scaled layout, its blocking of schemes and its forwarding to a
 * delegate. Layout and blocking are tested by calling the view directly and reading the result,
 * with no page loaded. The last test loads a small page into a window and pumps until the engine
 * has reported back. A recording delegate, registered with the runtime before each test needs it,
 * stands in for whoever runs the page.
 */
#include "app/textbook/widgets/web/HXWWebView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/ui/UXEvent.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>

namespace {

// With its defaults this delegate changes nothing: hits are accepted and requests returned as they
// came. A test sets acceptHits or replacement to make it step in, and reads navigations, kept as
// the type, a space and the URL.
class TWebDelegate : public OBObject, public HXWWebViewDelegate {
public:
    bool acceptHits = true;
    std::vector<std::string> navigations;
    Ref<OBURLRequest> replacement;
    bool webView_shouldStartLoadWithURL_navigationType(HXWWebView*, OBURL* url, int64_t type) override {
        navigations.push_back(std::to_string(type) + " " + (url ? url->absoluteString() : ""));
        return true;
    }
    Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(HXWWebView*, const OBValue&,
                                                                                             OBURLRequest* request, OBURLResponse*,
                                                                                             WebDataSource*) override {
        return replacement ? replacement : Ref<OBURLRequest>(request);
    }
    bool webView_shouldAcceptHitAtPoint_onView_withEvent(HXWWebView*, GFPoint, UXView*, UXEvent*) override { return acceptHits; }
};

// Overriding the virtual methods is not enough: the view asks the runtime for each selector first,
// so an override left out here would not be called. The static initialiser keeps the class from
// being defined again when SetUp runs for the next test.
void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TWebDelegate, OBObject>("THXWWebViewDelegate")
            .adopts("HXWWebViewDelegate")
            .exposed("webView:shouldStartLoadWithURL:navigationType:", &TWebDelegate::webView_shouldStartLoadWithURL_navigationType)
            .exposed("webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:",
                     &TWebDelegate::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource)
            .exposed("webView:shouldAcceptHitAtPoint:onView:withEvent:", &TWebDelegate::webView_shouldAcceptHitAtPoint_onView_withEvent);
        return true;
    }();
    (void)once;
}

// Plays the engine's part for one resource, without any network. A null result means the load was
// cancelled. The temporary request lives until the call ends, and the view's answer is a reference
// of its own.
Ref<OBURLRequest> sendThrough(HXWWebView* view, const char* url) {
    return view->webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        view->browserView(), OBValue(int64_t(1)), OBURLRequest::requestWithURL(OBURL::URLWithString(url)).get(), nullptr, nullptr);
}

class HXWWebViewTest : public UXToolkitTest {
protected:
    void SetUp() override { registerOnce(); }
};

}  // namespace

TEST_F(HXWWebViewTest, MadeHiddenFromNothingItPlaysMediaInlineWithoutAGesture) {
    Ref<HXWWebView> view = HXWWebView::makeWithBlacklistedURLSchemes(std::nullopt);
    EXPECT_EQ(view->frame(), GFRectZero);
    EXPECT_EQ(view->delegate().get(), view.get()) << "its own platform delegate";
    EXPECT_TRUE(view->allowsInlineMediaPlayback());
    EXPECT_FALSE(view->mediaPlaybackRequiresUserAction());
    EXPECT_FALSE(view->allowsPictureInPictureMediaPlayback());
    // The factory leaves alpha alone, so it is hide() that brings it to 0.
    view->hide();
    EXPECT_EQ(view->alpha(), 0);
}

TEST_F(HXWWebViewTest, APageIsLaidOutAtItsNaturalSizeAndScaledIntoTheFrame) {
    // The first two cases are each limited by width: 512/1024 is 0.5 against about 0.67 for the
    // height, and 300/100 is 3 against 6. The last two have one zero side, where the scale falls
    // back to 1 while the bounds still take the size given.
    struct Case {
        GFRect frame;
        GFSize natural;
        GFFloat scale;
    } cases[] = {
        {{{0, 0}, {512, 512}}, {1024, 768}, 0.5},
        {{{10, 20}, {300, 600}}, {100, 100}, 3},
        {{{0, 0}, {400, 300}}, {0, 300}, 1},
        {{{0, 0}, {400, 300}}, {400, 0}, 1},
    };
    // One view serves all the cases, so each layout starts from the previous one and the scroller
    // has to follow both growing and shrinking bounds.
    Ref<HXWWebView> view = HXWWebView::makeWithBlacklistedURLSchemes(std::nullopt);
    for (const Case& c : cases) {
        bool completed = false;
        // The completion may capture a local by reference because it runs before the call returns.
        view->setFrame_naturalSize_completion(c.frame, c.natural, [&] { completed = true; });
        EXPECT_TRUE(completed);
        EXPECT_EQ(view->bounds().size, c.natural);
        EXPECT_EQ(view->scroller()->frame().size, c.natural) << "the page is laid out in the natural size";
        EXPECT_EQ(view->browserView()->viewSize(), c.natural);
        // The centre is that of the frame, not of the scaled page's top left: (256, 256) in the
        // first case and (160, 320) in the second.
        EXPECT_EQ(view->center(), (GFPoint{GFRectGetMidX(c.frame), GFRectGetMidY(c.frame)}));
        EXPECT_EQ(view->transform(), GFAffineTransformMakeScale(c.scale, c.scale)) << c.natural.width;
    }
}

TEST_F(HXWWebViewTest, BlockedSchemesAreCancelledAfterTheDelegateHadItsSay) {
    Ref<HXWWebView> view = HXWWebView::makeWithBlacklistedURLSchemes(std::set<std::string>{"http", "https"});
    Ref<TWebDelegate> delegate = adopt(new TWebDelegate());
    EXPECT_FALSE(sendThrough(view.get(), "http://example.org/a.png"));
    EXPECT_FALSE(sendThrough(view.get(), "https://example.org/a.png"));
    // A scheme outside the set goes through, here with no delegate to ask.
    EXPECT_TRUE(sendThrough(view.get(), "x-folians-th://manual.b/a.png"));
    view->setWebViewDelegate(delegate.get());
    // The original request is in an allowed scheme and its replacement in a blocked one, so a null
    // result can only come from checking after the delegate has answered.
    delegate->replacement = OBURLRequest::requestWithURL(OBURL::URLWithString("https://example.org/elsewhere"));
    EXPECT_FALSE(sendThrough(view.get(), "x-folians-th://manual.b/a.png")) << "the delegate's request is checked too";
    // Without a set even https passes, which shows that the refusals above come from the list and
    // not from a built-in rule.
    Ref<HXWWebView> open = HXWWebView::makeWithBlacklistedURLSchemes(std::nullopt);
    EXPECT_TRUE(sendThrough(open.get(), "https://example.org/a.png"));
}

TEST_F(HXWWebViewTest, NavigationsReachTheDelegateWithTheirTypeAndTouchesItDeclinesFallThrough) {
    Ref<UXWindow> window = makeVisibleWindow({400, 400});
    Ref<HXWWebView> view = HXWWebView::makeWithBlacklistedURLSchemes(std::nullopt);
    Ref<TWebDelegate> delegate = adopt(new TWebDelegate());
    view->setWebViewDelegate(delegate.get());
    view->setFrame({{0, 0}, {400, 400}});
    window->addSubview(view.get());
    view->loadHTMLString_baseURL("<a id=l href='x-test://page/next'>next</a>", OBURL::URLWithString("x-test://page/"));
    // The page must have finished loading before the script runs, or there would be no settled
    // document to navigate from.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->isLoading(); }));
    view->stringByEvaluatingJavaScriptFromString("location.href = 'mailto:someone@example.org'");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->navigations.size() >= 1; }));
    // A location set by script arrives as type 5, other, where a followed link would be 0.
    EXPECT_EQ(delegate->navigations.back(), "5 mailto:someone@example.org");

    EXPECT_NE(view->hitTest_withEvent({10, 10}, nullptr), nullptr);
    // The same point inside the same view now gives null, so the delegate's answer alone made the
    // difference.
    delegate->acceptHits = false;
    EXPECT_EQ(view->hitTest_withEvent({10, 10}, nullptr), nullptr);
}
