/*
 * Builds a web view that is its own platform delegate, so page events arrive here first and are
 * then offered to a second, weakly held delegate. Each forwarding method locks that delegate, asks
 * the runtime whether it answers the selector, and otherwise uses a default: navigations go ahead,
 * hits stand, notifications are dropped. Resource requests take the same path and then meet the
 * scheme block list, which has the last word. Layout is separate: the bounds carry the page's
 * natural size, and the transform alone shrinks or grows it to fit.
 */
#include "app/textbook/widgets/web/HXWWebView.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLResponse.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/web/view/WebDataSource.h"

#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/view/WebView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWWebView);

Ref<HXWWebView> HXWWebView::makeWithBlacklistedURLSchemes(SchemeSet schemes) {
    Ref<HXWWebView> view = UXView::makeWithFrame<HXWWebView>(GFRectZero);
    view->build();
    // The block list is in place before the view becomes its own delegate, so no callback made
    // through that link can find it unset.
    view->_blacklistedURLSchemes = std::move(schemes);
    view->setDelegate(view.get());
    view->setAllowsInlineMediaPlayback(true);
    view->setMediaPlaybackRequiresUserAction(false);
    view->setAllowsPictureInPictureMediaPlayback(false);
    return view;
}

void HXWWebView::loadURL(const Ref<OBURL>& url) {
    if (url) loadRequest(OBURLRequest::requestWithURL(url));
}

GFFloat HXWWebView::scaleForFrame_naturalSize(GFRect frame, GFSize natural) {
    // Written as negated comparisons so that a NaN side gives 1 too, as zero and negative sides
    // do, before anything is divided.
    if (!(natural.width > 0) || !(natural.height > 0)) return 1;
    // The smaller ratio wins so the whole page fits: 1024 by 768 in 512 by 512 gives 0.5 and about
    // 0.67, hence 0.5, and the page covers 512 by 384.
    const GFFloat scale = std::min(frame.size.width / natural.width, frame.size.height / natural.height);
    return std::isfinite(scale) ? scale : 1;
}

void HXWWebView::fitPageToBounds() {
    UXScrollView* scroll = scroller();
    // The scroller's frame doubles as the record of the last layout: while it equals the bounds,
    // the engine's view size is taken to be current and no new layout is started.
    if (!scroll || scroll->frame() == bounds()) return;
    scroll->setFrame(bounds());
    browserView()->setViewSize(bounds().size);
    updateScrollerContentSize();
}

void HXWWebView::setFrame_naturalSize(GFRect frame, GFSize natural) {
    // The bounds come first because fitPageToBounds reads them. Position is then given by centre
    // and transform instead of the frame, which would resize the bounds. A 100 by 100 page in a
    // 300 by 600 frame at (10, 20) gets centre (160, 320) and scale 3, leaving 150 free above and
    // below.
    setBounds({{0, 0}, natural});
    fitPageToBounds();
    setCenter({GFRectGetMidX(frame), GFRectGetMidY(frame)});
    const GFFloat scale = scaleForFrame_naturalSize(frame, natural);
    setTransform(GFAffineTransformMakeScale(scale, scale));
}

void HXWWebView::setFrame_naturalSize_completion(GFRect frame, GFSize natural, std::function<void()> completion) {
    setFrame_naturalSize(frame, natural);
    if (completion) completion();
}

void HXWWebView::showAnimated_duration_completion(bool, double duration, std::function<void()> completion) {
    // The layer is drawn once into a bitmap for the fade, at the screen's own scale so that the
    // page does not blur while it is cached.
    layer()->setRasterizationScale(UXScreen::mainScreen()->scale());
    layer()->setShouldRasterize(true);
    // The animation holds the view weakly and so does not prolong its life. The caller's
    // completion runs even if the view has gone by then, and whether or not the fade finished.
    Weak<HXWWebView> weak(this);
    UXView::animateWithDuration_animations_completion(
        duration, [weak] { if (Ref<HXWWebView> self = weak.lock()) self->setAlpha(1); },
        [weak, completion = std::move(completion)](bool) {
            if (Ref<HXWWebView> self = weak.lock()) self->layer()->setShouldRasterize(false);
            if (completion) completion();
        });
}

void HXWWebView::disableScrolling() {
    if (UXScrollView* scroll = scroller()) scroll->setScrollEnabled(false);
}

UXView* HXWWebView::impl_hitTest(GFPoint point, UXEvent* event) {
    // The lookup starts at the superclass, so this override is not entered again. It runs before
    // the delegate is asked because the delegate is shown the view that would be hit, which may be
    // null.
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXWebView>(), OB_SEL("hitTest:withEvent:"), point, event);
    static const OBSel askSel = obSel("webView:shouldAcceptHitAtPoint:onView:withEvent:");
    auto held = _webViewDelegate.lock();
    if (held.view && obRespondsToSelector(held.object.get(), askSel) &&
        !held.view->webView_shouldAcceptHitAtPoint_onView_withEvent(this, point, hit, event))
        return nullptr;
    return hit;
}

bool HXWWebView::webView_shouldStartLoadWithRequest_navigationType(UXWebView*, OBURLRequest* request, int32_t type) {
    static const OBSel sel = obSel("webView:shouldStartLoadWithURL:navigationType:");
    auto held = _webViewDelegate.lock();
    if (!held.view || !obRespondsToSelector(held.object.get(), sel)) return true;
    // The block list is not consulted here; it applies to resource requests. A missing request
    // reaches the delegate as a null URL.
    return held.view->webView_shouldStartLoadWithURL_navigationType(this, request ? request->URL().get() : nullptr, type);
}

void HXWWebView::webViewDidFinishLoad(UXWebView*) {
    static const OBSel sel = obSel("webViewDidFinishLoad:");
    auto held = _webViewDelegate.lock();
    if (held.view && obRespondsToSelector(held.object.get(), sel)) held.view->webViewDidFinishLoad(this);
}

void HXWWebView::webView_didClearWindowObject(UXWebView*, WebViewScriptObject*) {
    static const OBSel sel = obSel("webViewDidClearWindowObject:");
    auto held = _webViewDelegate.lock();
    if (held.view && obRespondsToSelector(held.object.get(), sel)) held.view->webViewDidClearWindowObject(this);
}

void HXWWebView::webView_didFailLoadWithError(UXWebView*, OBError* error) {
    static const OBSel sel = obSel("webView:didFailLoadWithError:");
    auto held = _webViewDelegate.lock();
    if (held.view && obRespondsToSelector(held.object.get(), sel)) held.view->webView_didFailLoadWithError(this, error);
}

bool HXWWebView::isBlocked(const OBURLRequest* request) const {
    if (!request || !_blacklistedURLSchemes) return false;
    const std::optional<std::string> scheme = request->URL() ? request->URL()->scheme() : std::nullopt;
    // A URL without a scheme is not blocked, and entries must match the string from scheme()
    // exactly.
    return scheme && _blacklistedURLSchemes->count(*scheme);
}

// The delegate is called on the web thread, so its implementation must not assume the main one.
// The block list has no setter; code that made it changeable would have to allow for reads on this
// thread.
Ref<OBURLRequest> HXWWebView::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
    WebView*, const OBValue& identifier, OBURLRequest* request, OBURLResponse* redirectResponse, WebDataSource* source) {
    static const OBSel sel = obSel("webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:");
    Ref<OBURLRequest> answer(request);
    auto held = _webViewDelegate.lock();
    if (held.view && obRespondsToSelector(held.object.get(), sel))
        answer = held.view->webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(this, identifier, request,
                                                                                                       redirectResponse, source);
    // The answer is checked, not the original request, so a delegate can neither redirect into a
    // blocked scheme nor lose a blocked request it has replaced with an allowed one. A null answer
    // passes isBlocked and stays null, which cancels the load.
    return isBlocked(answer.get()) ? nullptr : answer;
}

void HXWWebView::obRegister(OBRegistry& r) {
    using C = HXWWebView;
    // impl_hitTest is a private, non-virtual method; the dispatched entry is what ties it to the
    // hit-testing selector and so gives the delegate its say.
    r.def<C, UXWebView>("HXWWebView")
        .factory({})
        .adopts("UXWebViewDelegate")
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .exposed("loadURL:", &C::loadURL)
        .exposed("setFrame:naturalSize:", &C::setFrame_naturalSize)
        .exposed("hide", &C::hide)
        .exposed("disableScrolling", &C::disableScrolling)
        .exposed("webViewDelegate", &C::webViewDelegate)
        .exposed("setWebViewDelegate:", &C::setWebViewDelegate)
        .exposed("canvasPageAffordanceHost", &C::canvasPageAffordanceHost)
        .exposed("setCanvasPageAffordanceHost:", &C::setCanvasPageAffordanceHost)
        .exposed("webView:shouldStartLoadWithRequest:navigationType:", &C::webView_shouldStartLoadWithRequest_navigationType)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webView:didClearWindowObject:", &C::webView_didClearWindowObject)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError);
}
