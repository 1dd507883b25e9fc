/*
 * Holds one page scaled whole into the view, and steps into FLWebView's loading to remap the
 * address and add a default style. Setup, a new frame, a layout pass and the end of the main
 * frame's load lead to fitPageToBounds(), which sets the scale from pageScale() as the scroll
 * view's zoom and has drawAtZoomScale() hand it to the document view. The scroll view's zoom is
 * the shared state: the drawing scale is copied from it, never computed separately. The impl_
 * methods stand in for FLWebView's under the same selectors and mostly extend them through
 * obSendSuper.
 */
#include "app/reader/picturebook/FLPictureBookWebView.h"

#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXScrollView.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebThread.h"
#include "platform/web/view/WebView.h"

#include <algorithm>

OB_REGISTERS(FLPictureBookWebView);

namespace {

// Both are compared as whole strings with the root element's namespace, and the match decides
// where injectAuthorStylesheet() puts its element.
constexpr const char* kXHTMLNamespace = "http://www.w3.org/1999/xhtml";
constexpr const char* kSVGNamespace = "http://www.w3.org/2000/svg";

}  // namespace

Ref<FLPictureBookWebView> FLPictureBookWebView::makeWithFrame_usingLegacyTextRendering_forNonDisplayPurposesOnly(GFRect frame,
                                                                                                               bool legacy, bool) {
    Ref<FLPictureBookWebView> view = UXView::makeWithFrame<FLPictureBookWebView>(frame);
    // Setup has already installed the sheet for non-legacy books, so a legacy book has it replaced
    // here and other books need no second call.
    if (legacy) view->setUserStyleSheet(ContentViewStyleManager::getPictureBookUserStyleSheetWithLegacyBook(true));
    return view;
}

void FLPictureBookWebView::impl_initWithFrame(GFRect frame) {
    // The base initialiser has to run first: the setup after it uses the base's methods and
    // dereferences scroller() without a check.
    obSendSuper<void>(this, obClassOf<FLWebView>(), OB_SEL("initWithFrame:"), frame);
    setUpPictureBookWebView();
}

void FLPictureBookWebView::setUpPictureBookWebView() {
    setUpWebView(false);
    setUserStyleSheet(ContentViewStyleManager::getPictureBookUserStyleSheetWithLegacyBook(false));
    UXScrollView* scroll = scroller();
    // pageScale() clamps to the same two limits, so a fitted scale stays within the scroll view's
    // range.
    scroll->setMinimumZoomScale(kMinimumPageScale);
    scroll->setMaximumZoomScale(kMaximumPageScale);
    scroll->setDelegate(this);
    // A starting value; the fit below replaces it at once with pageScale(), which gives the same
    // 0.1 while the page has no size.
    scroll->setZoomScale(kInitialPageScale);
    fitPageToBounds();
}

// Names the main frame's view as the one to zoom, or null without a browser view.
// drawAtZoomScale() goes through the same frame view to reach the document.
UXView* FLPictureBookWebView::viewForZoomingInScrollView(UXScrollView*) {
    WebView* browser = browserView();
    return browser ? browser->mainFrame()->frameView() : nullptr;
}

double FLPictureBookWebView::pageScale() const {
    const GFSize page = browserView() ? browserView()->scrollSize() : GFSize{0, 0};
    const GFSize box = bounds().size;
    // A side of zero or less, as before a document is in, would give a division by zero or a
    // meaningless ratio, so the initial scale stands in.
    if (page.width <= 0 || page.height <= 0 || box.width <= 0 || box.height <= 0) return kInitialPageScale;
    // The smaller ratio lets both sides fit: a 1200 by 800 page in a 300 by 300 box gives
    // min(0.25, 0.375) = 0.25, and is shown 300 by 200.
    return std::clamp(std::min(box.width / page.width, box.height / page.height), kMinimumPageScale, kMaximumPageScale);
}

void FLPictureBookWebView::fitPageToBounds() {
    UXScrollView* scroll = scroller();
    if (!scroll) return;
    scroll->setFrame(bounds());
    // Applied every time: the engine resets the document view's frame when its document changes, which
    // undoes the placement of an earlier zoom.
    scroll->setZoomScale(pageScale());
    // The page goes back to its top left corner. With the zoom set above, this replaces whatever
    // zoom and position the reader had at each refit, layout passes included.
    scroll->setContentOffset({0, 0});
    drawAtZoomScale();
}

// The document is laid out at its own viewport but drawn at the size it is shown: a page that
// declares a huge viewport costs the pixels of the screen, not of the viewport.
void FLPictureBookWebView::drawAtZoomScale() {
    // Each link down to the document view may be missing, and then nothing is done. Equal scales
    // skip the setter, so repeated layout passes at one size do not set the drawing scale anew.
    UXScrollView* scroll = scroller();
    WebView* browser = browserView();
    WebFrameView* frameView = browser && browser->mainFrame() ? browser->mainFrame()->frameView() : nullptr;
    WebDocumentView* document = frameView ? frameView->documentView() : nullptr;
    if (scroll && document && document->zoomScale() != scroll->zoomScale()) document->setZoomScale(scroll->zoomScale());
}

void FLPictureBookWebView::scrollViewDidEndZooming_withView_atScale(UXScrollView*, UXView*, GFFloat) { drawAtZoomScale(); }

void FLPictureBookWebView::impl_setFrame(GFRect frame) {
    // The base takes the frame first because the fit reads bounds(). If the scroller or the
    // browser view is missing, the base's part is all that happens.
    obSendSuper<void>(this, obClassOf<FLWebView>(), OB_SEL("setFrame:"), frame);
    if (!scroller() || !browserView()) return;
    _notifyInteractiveFeaturesOfNewFrame(this);
    fitPageToBounds();
}

void FLPictureBookWebView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLWebView>(), OB_SEL("layoutSubviews"));
    fitPageToBounds();
}

// A subframe's end of load is passed to the base but causes no refit, since the scale depends on
// the whole page's size.
void FLPictureBookWebView::impl_webView_didFinishLoadForFrame(WebView* view, WebFrame* frame) {
    obSendSuper<void>(this, obClassOf<FLWebView>(), OB_SEL("webView:didFinishLoadForFrame:"), view, frame);
    // The page's size is known once its document is in.
    if (isMainFrame(frame)) fitPageToBounds();
}

void FLPictureBookWebView::impl_loadUrl(OBURL* url) {
    // The address goes on as it came unless the flag is set, the URL is not null and a mapping
    // exists. target holds its own reference, so a mapped URL outlives the inner scope until the
    // send is over.
    Ref<OBURL> target(url);
    if (_useImagePassthroughProtocol && url)
        if (Ref<OBURL> mapped = FoliansImgURLForFoliansURL(url)) target = mapped;
    obSendSuper<void>(this, obClassOf<FLWebView>(), OB_SEL("loadUrl:"), target.get());
}

bool FLPictureBookWebView::impl_shouldDoStyleChangesOnCurrentThread() { return WebThread::isCurrent(); }

void FLPictureBookWebView::impl_doPostDOMContentLoadedModifications() {
    // The base makes its changes first, so the style element inserted next lands ahead of any
    // element they put at the front of the head.
    obSendSuper<void>(this, obClassOf<FLWebView>(), OB_SEL("doPostDOMContentLoadedModifications"));
    injectAuthorStylesheet();
}

std::string FLPictureBookWebView::authorStylesheetForMediaActiveClass(const std::string& mediaActiveClass) {
    // The class is placed verbatim after the dot, so it must be a CSS class name without one:
    // "reading-now" gives ".reading-now { color: rgb(40, 84, 153); }".
    return "." + (mediaActiveClass.empty() ? std::string(kDefaultMediaActiveClass) : mediaActiveClass) +
           " { color: rgb(40, 84, 153); }";
}

void FLPictureBookWebView::injectAuthorStylesheet() {
    DOMDocument* document = mainFrameDocument();
    DOMElement* root = document ? document->documentElement() : nullptr;
    if (!root) return;
    const std::string& ns = root->namespaceURI();
    Ref<DOMElement> parent;
    // An XHTML page without a head, or a root in another namespace, leaves parent null and the
    // page unchanged.
    if (ns == kXHTMLNamespace) parent = root->querySelector("head");
    else if (ns == kSVGNamespace) parent = Ref(root);
    if (!parent) return;
    // The element is made in the root's own namespace, because a style element counts as a style
    // sheet in the XHTML or SVG namespace, not as a bare name.
    Ref<DOMElement> style = document->createElementNS_qualifiedName(ns, "style");
    if (!style) return;
    style->setAttribute_value("type", "text/css");
    style->setTextContent(authorStylesheetForMediaActiveClass(mediaActiveClass()));
    // Among rules of equal weight the later one wins, so first place lets the book's sheets
    // override this one. In a parent with no child elements the reference is null and the element
    // is appended.
    parent->insertBefore_refChild(style.get(), parent->firstElementChild());
}

void FLPictureBookWebView::obRegister(OBRegistry& r) {
    using C = FLPictureBookWebView;
    r.def<C, FLWebView>("FLPictureBookWebView")
        .adopts("UXScrollViewDelegate")
        .ivar("useImagePassthroughProtocol", &C::_useImagePassthroughProtocol)
        .ivar("_shouldDisableOptimizeSpeed", &C::_shouldDisableOptimizeSpeed)
        .classMethod("initWithFrame:usingLegacyTextRendering:forNonDisplayPurposesOnly:",
                     +[](GFRect frame, bool legacy, bool offscreen) {
                         return Ref<OBObject>(C::makeWithFrame_usingLegacyTextRendering_forNonDisplayPurposesOnly(frame, legacy, offscreen));
                     })
        .classMethod("initWithFrame:usingLegacyTextRendering:",
                     +[](GFRect frame, bool legacy) { return Ref<OBObject>(C::makeWithFrame_usingLegacyTextRendering(frame, legacy)); })
        .classMethod("initWithFrame:forNonDisplayPurposesOnly:",
                     +[](GFRect frame, bool) { return Ref<OBObject>(C::makeWithFrame(frame)); })
        .property("useImagePassthroughProtocol", &C::useImagePassthroughProtocol, &C::setUseImagePassthroughProtocol)
        .property("shouldDisableOptimizeSpeed", &C::shouldDisableOptimizeSpeed, &C::setShouldDisableOptimizeSpeed)
        .exposed("shouldInstallDocumentClickHandler", &C::shouldInstallDocumentClickHandler)
        .exposed("shouldInstallWebEngineSwizzles", &C::shouldInstallWebEngineSwizzles)
        .exposed("setCSSAnimationsSuspended:", &C::setCSSAnimationsSuspended)
        .exposed("injectAuthorStylesheet", &C::injectAuthorStylesheet)
        .exposed("viewForZoomingInScrollView:", &C::viewForZoomingInScrollView)
        .exposed("scrollViewDidEndZooming:withView:atScale:", &C::scrollViewDidEndZooming_withView_atScale)
        .dispatched("webView:didFinishLoadForFrame:", &C::impl_webView_didFinishLoadForFrame)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("loadUrl:", &C::impl_loadUrl)
        .dispatched("_shouldDoStyleChangesOnCurrentThread", &C::impl_shouldDoStyleChangesOnCurrentThread)
        .dispatched("doPostDOMContentLoadedModifications", &C::impl_doPostDOMContentLoadedModifications);
}
