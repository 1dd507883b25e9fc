/*
 * Shows a web page by placing the main frame's view inside a scroller and wrapping the WebView
 * that loads it. Loading, script and style calls go down to that WebView; its load, policy and
 * resource callbacks come back here, because build() makes this view its delegate. They are passed
 * on to the app's delegate through tellDelegate, several of them for the main frame alone. build()
 * has to run before other methods, which use the WebView and the scroller unchecked. The view also
 * finds the link under a point for previews.
 */
#include "platform/web/view/UXWebView.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLResponse.h"
#include "platform/ui/UXScrollView.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/net/OBURLRequest.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebPolicyDecisionListener.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXViewController.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/UXWebViewScroller.h"

OB_REGISTERS(UXWebView);

namespace {

// Locks the weak delegate for the length of the call and sends only if it answers to the selector.
// Otherwise send never runs, so a caller that wants an answer must set its default beforehand, as
// the policy and request callbacks do.
template <class F>
void tellDelegate(const OBWeakDelegate<UXWebViewDelegate>& delegate, const char* selector, F&& send) {
    auto held = delegate.lock();
    if (held && obRespondsToSelector(held.object.get(), obSel(selector))) send(held.view);
}

}  // namespace

Ref<UXWebView> UXWebView::makeWithFrame(GFRect frame) {
    Ref<UXWebView> view = UXView::makeWithFrame<UXWebView>(frame);
    // The parts are built only after the view exists with its frame, since build() sizes them from
    // bounds() and hands out this as delegate.
    view->build();
    return view;
}

UXWebView::~UXWebView() {
    // The page view is null if build() never ran.
    if (_internal->browserView) _internal->browserView->stopLoading();
}

void UXWebView::build() {
    _internal->scroller = UXWebViewScroller::make(bounds());
    _internal->browserView = WebView::make();
    _internal->browserView->setViewSize(bounds().size);
    addSubview(_internal->scroller.get());
    // The document paints inside the scroller, as large as its scroll size.
    WebFrameView* frameView = _internal->browserView->mainFrame()->frameView();
    // With its own interaction off, the frame view leaves touches to the scroller around it.
    frameView->setUserInteractionEnabled(false);
    _internal->scroller->addSubview(frameView);
    // One object takes all three roles; the webView_ and webThreadWebView_ methods below receive
    // the calls.
    _internal->browserView->setFrameLoadDelegate(this);
    _internal->browserView->setPolicyDelegate(this);
    _internal->browserView->setResourceLoadDelegate(this);
}

// A null frame is never the main frame, so callbacks can pass theirs without a check.
bool UXWebView::isMainFrame(WebFrame* frame) const { return frame && frame == _internal->browserView->mainFrame(); }

void UXWebView::loadRequest(const Ref<OBURLRequest>& request) { _internal->browserView->mainFrame()->loadRequest(request); }

void UXWebView::loadData_MIMEType_textEncodingName_baseURL(const OBData& data, const std::string& MIMEType,
                                                           const std::string& encoding, const Ref<OBURL>& baseURL) {
    _internal->browserView->mainFrame()->loadData_MIMEType_textEncodingName_baseURL(data, MIMEType, encoding, baseURL);
}

void UXWebView::loadHTMLString_baseURL(const std::string& html, const Ref<OBURL>& baseURL) {
    // The bytes are labelled utf-8 whatever they hold, so html must already be UTF-8 text.
    loadData_MIMEType_textEncodingName_baseURL(OBData::fromString(html), "text/html", "utf-8", baseURL);
}

void UXWebView::reload() { _internal->browserView->reload(); }

void UXWebView::stopLoading() { _internal->browserView->stopLoading(); }

bool UXWebView::isLoading() const { return _internal->browserView->isLoading(); }

std::string UXWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return _internal->browserView->stringByEvaluatingJavaScriptFromString(script);
}

const std::string& UXWebView::userStyleSheet() const { return _internal->browserView->preferences()->userStyleSheet(); }

void UXWebView::setUserStyleSheet(std::string css) {
    _internal->browserView->setUserStyleSheet(std::move(css));
    // New styles can change how tall or wide the page is, so the scroller is measured again at
    // once rather than at the next load.
    updateScrollerContentSize();
}

bool UXWebView::mediaPlaybackRequiresUserAction() const {
    // The setting lives in the page view's preferences, not in this view, so getter and setter
    // both go there.
    return _internal->browserView->preferences()->mediaPlaybackRequiresUserGesture();
}

void UXWebView::setMediaPlaybackRequiresUserAction(bool required) {
    _internal->browserView->preferences()->setMediaPlaybackRequiresUserGesture(required);
}

void UXWebView::updateScrollerContentSize() {
    // The page view hears of the change before its size is read; in the other order the scroller
    // could be given the size from before it.
    _internal->browserView->documentDidChange();
    _internal->scroller->setContentSize(_internal->browserView->scrollSize());
}

void UXWebView::webView_didStartProvisionalLoadForFrame(WebView*, WebFrame* frame) {
    // Starts in subframes are not passed on, so a page with three iframes does not report four
    // starts.
    if (isMainFrame(frame)) tellDelegate(_delegate, "webViewDidStartLoad:", [&](UXWebViewDelegate* d) { d->webViewDidStartLoad(this); });
}

void UXWebView::webView_didClearWindowObject_forFrame(WebView*, WebViewScriptObject* window, WebFrame* frame) {
    // The main frame is announced twice, first by the selector without a frame and then by the one
    // with it. A subframe reaches only the second, so a delegate answering to both has to expect
    // two calls for the main frame.
    if (isMainFrame(frame))
        tellDelegate(_delegate, "webView:didClearWindowObject:", [&](UXWebViewDelegate* d) { d->webView_didClearWindowObject(this, window); });
    tellDelegate(_delegate, "webView:didClearWindowObject:forFrame:",
                 [&](UXWebViewDelegate* d) { d->webView_didClearWindowObject_forFrame(this, window, frame); });
}

void UXWebView::webView_didFinishLoadForFrame(WebView*, WebFrame* frame) {
    // The scroller is resized before the delegate hears of the finish, so a delegate that reads or
    // sets the scroll position in webViewDidFinishLoad works with the new content size. A finished
    // subframe does neither.
    if (isMainFrame(frame)) updateScrollerContentSize();
    if (isMainFrame(frame)) tellDelegate(_delegate, "webViewDidFinishLoad:", [&](UXWebViewDelegate* d) { d->webViewDidFinishLoad(this); });
}

void UXWebView::webView_didFailLoadWithError_forFrame(WebView*, OBError* error, WebFrame* frame) {
    if (isMainFrame(frame))
        tellDelegate(_delegate, "webView:didFailLoadWithError:", [&](UXWebViewDelegate* d) { d->webView_didFailLoadWithError(this, error); });
}

void UXWebView::webView_didFailProvisionalLoadWithError_forFrame(WebView* view, OBError* error, WebFrame* frame) {
    // A failure before any content arrived and one after it end in the same delegate call, with
    // the same main-frame filter.
    webView_didFailLoadWithError_forFrame(view, error, frame);
}

void UXWebView::webView_decidePolicyForNavigationAction_request_frame_decisionListener(WebView*, const OBDictionary& information,
                                                                                       OBURLRequest* request, WebFrame*,
                                                                                       WebPolicyDecisionListener* listener) {
    // Without a delegate, or with one that lacks the method, navigation goes ahead. The frame is
    // not looked at, so subframe navigations are put to the delegate too.
    bool allowed = true;
    // Information without the type key counts as WebNavigationTypeOther, so the delegate gets a
    // valid type either way.
    const int32_t type = information.find("WebActionNavigationTypeKey") ? int32_t(information["WebActionNavigationTypeKey"].intValue())
                                                                         : int32_t(WebNavigationTypeOther);
    tellDelegate(_delegate, "webView:shouldStartLoadWithRequest:navigationType:", [&](UXWebViewDelegate* d) {
        allowed = d->webView_shouldStartLoadWithRequest_navigationType(this, request, type);
    });
    // The delegate has answered by now, as tellDelegate calls it directly. The listener gets one
    // decision on either path.
    allowed ? listener->use() : listener->ignore();
}

Ref<OBURLRequest> UXWebView::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
    WebView* view, const OBValue& identifier, OBURLRequest* request, OBURLResponse* redirectResponse, WebDataSource* source) {
    // The request goes on unchanged unless the delegate answers; then its answer replaces it, even
    // when that is null. The delegate is handed the inner WebView here, not this view as in the
    // other callbacks.
    Ref<OBURLRequest> answer(request);
    tellDelegate(_delegate, "webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:", [&](UXWebViewDelegate* d) {
        answer = d->webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(view, identifier, request,
                                                                                               redirectResponse, source);
    });
    return answer;
}

// Takes a point in this view's coordinates and answers the URL of the nearest enclosing link, or
// null.
Ref<OBURL> UXWebView::linkURLAtPoint(GFPoint point) const {
    WebFrame* frame = browserView()->mainFrame();
    ::DOMDocument* document = frame ? frame->DOMDocument() : nullptr;
    WebDocumentView* documentView = frame && frame->frameView() ? frame->frameView()->documentView() : nullptr;
    // A frame may have no document, document view or geometry yet; there is then nothing to hit.
    if (!document || !documentView || !document->geometry()) return nullptr;
    // Hit testing works in the document's coordinates, which move against this view as the page
    // scrolls. With the document's origin 300 above this view's, (20, 50) becomes (20, 350).
    const GFPoint at = documentView->convertPoint_fromView(point, const_cast<UXWebView*>(this));
    // The hit is often an element inside the link: for bold text within an anchor, the walk starts
    // at the bold element and finds the anchor as its parent. An anchor with an empty href is
    // passed over and the walk goes on upward. A point that hits nothing skips the loop.
    for (DOMNode* node = document->geometry()->elementAtPoint(at); node; node = node->parentNode())
        if (auto* link = dynamic_cast<DOMHTMLAnchorElement*>(node); link && !link->href().empty())
            return OBURL::URLWithString(link->href());
    return nullptr;
}

Ref<UXViewController> UXWebView::previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) {
    // A paused page takes no input.
    if (!_allowsLinkPreview || _internal->browserView->isPausingEvents()) return nullptr;
    UXView* source = context ? context->sourceView() : nullptr;
    // The location is given in the source view's coordinates and is converted only when that is
    // another view. For a source placed at (10, 100) in this view, (5, 5) becomes (15, 105). With
    // no context it is taken as already in this view's coordinates.
    const GFPoint point = source && source != this ? source->convertPoint_toView(location, this) : location;
    Ref<OBURL> url = linkURLAtPoint(point);
    // Stays null when there is no link under the point, in which case the delegate is not asked,
    // or when the delegate supplies no controller.
    Ref<UXViewController> preview;
    if (url)
        tellDelegate(_delegate, "uiWebView:previewViewControllerForURL:",
                     [&](UXWebViewDelegate* d) { preview = d->uiWebView_previewViewControllerForURL(this, url.get()); });
    return preview;
}

void UXWebView::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    // This view does nothing with the controller itself; without a delegate that answers to the
    // selector, the commit has no effect.
    tellDelegate(_delegate, "uiWebView:commitPreview:", [&](UXWebViewDelegate* d) { d->uiWebView_commitPreview(this, controller); });
}

void UXWebView::obRegister(OBRegistry& r) {
    // Ties selector text to methods for callers that go by name. The strings are not checked
    // against the C++ names, so renaming a method leaves its selector as it was, while editing a
    // selector here cuts off whoever sends the old one. The adopted protocols match the delegate
    // roles set in build() and the two previewing methods.
    r.def<UXWebView, UXView>("UXWebView")
        .ivar("_internal", &UXWebView::_internal)
        .adopts("WebFrameLoadDelegate")
        .adopts("WebPolicyDelegate")
        .adopts("WebResourceLoadDelegate")
        .adopts("UXViewControllerPreviewingDelegate")
        .property("allowsLinkPreview", &UXWebView::allowsLinkPreview, &UXWebView::setAllowsLinkPreview)
        .property("allowsInlineMediaPlayback", &UXWebView::allowsInlineMediaPlayback, &UXWebView::setAllowsInlineMediaPlayback)
        .property("mediaPlaybackRequiresUserAction", &UXWebView::mediaPlaybackRequiresUserAction,
                  &UXWebView::setMediaPlaybackRequiresUserAction)
        .property("allowsPictureInPictureMediaPlayback", &UXWebView::allowsPictureInPictureMediaPlayback,
                  &UXWebView::setAllowsPictureInPictureMediaPlayback)
        .exposed("previewingContext:viewControllerForLocation:", &UXWebView::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &UXWebView::previewingContext_commitViewController)
        .exposed("browserView", &UXWebView::browserView)
        .exposed("scroller", &UXWebView::scroller)
        .exposed("stringByEvaluatingJavaScriptFromString:", &UXWebView::stringByEvaluatingJavaScriptFromString)
        .exposed("reload", &UXWebView::reload)
        .exposed("stopLoading", &UXWebView::stopLoading)
        .exposed("webView:didStartProvisionalLoadForFrame:", &UXWebView::webView_didStartProvisionalLoadForFrame)
        .exposed("webView:didClearWindowObject:forFrame:", &UXWebView::webView_didClearWindowObject_forFrame)
        .exposed("webView:didFinishLoadForFrame:", &UXWebView::webView_didFinishLoadForFrame)
        .exposed("webView:didFailLoadWithError:forFrame:", &UXWebView::webView_didFailLoadWithError_forFrame)
        .exposed("webView:didFailProvisionalLoadWithError:forFrame:", &UXWebView::webView_didFailProvisionalLoadWithError_forFrame)
        .exposed("webView:decidePolicyForNavigationAction:request:frame:decisionListener:",
                 &UXWebView::webView_decidePolicyForNavigationAction_request_frame_decisionListener)
        .exposed("webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:",
                 &UXWebView::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource);
}
