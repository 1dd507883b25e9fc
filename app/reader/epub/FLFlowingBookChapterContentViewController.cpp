/*
 * Loads one document of a book into a paginating web view and moves that view from page to page. A
 * load looks up the document and its URL, hands geometry, language and theme to the web view and
 * starts the request; the web view answers through the delegate methods, which settle the page
 * count or the error. The _loading flag ties these steps together: callbacks that find it false
 * are dropped. The layout configuration has to be set before the load, since the geometry is
 * applied only there.
 */
#include "FLFlowingBookChapterContentViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "app/mediacore/themes/VXTheme.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

#include <algorithm>

OB_REGISTERS(FLFlowingBookChapterContentViewController);

namespace {

// Used for the failures found before a request is made: 1 when the book or document is absent, 2
// when the document has no URL. Web view errors are passed on as they come.
constexpr std::string_view kChapterErrorDomain = "FLFlowingBookChapterErrorDomain";

}  // namespace

Ref<FLFlowingBookChapterContentViewController> FLFlowingBookChapterContentViewController::makeWithBook_ordinal(
    DXBookInfo* book, int64_t ordinal) {
    Ref<FLFlowingBookChapterContentViewController> controller =
        makeController<FLFlowingBookChapterContentViewController>();
    controller->setBook(book);
    controller->setOrdinal(ordinal);
    return controller;
}

void FLFlowingBookChapterContentViewController::setLayoutConfiguration(FLFlowingBookPlistConfiguration* configuration) {
    _layoutConfiguration = Ref(configuration);
    setConfiguration(configuration);
}

int32_t FLFlowingBookChapterContentViewController::paginationMode() const {
    return pageProgressionDirection() == 1 ? 4 : 1;
}

void FLFlowingBookChapterContentViewController::impl_loadView() {
    Ref<UXView> root = UXView::makeWithFrame<UXView>(_layoutConfiguration ? _layoutConfiguration->primaryContentContainerFrame()
                                                                  : GFRectMake(0, 0, 320, 480));
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _webView = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(root->bounds(), false);
    _webView->setFlWebViewDelegate(this);
    root->addSubview(_webView.get());
    setView(root.get());
}

void FLFlowingBookChapterContentViewController::applyGeometry() {
    if (!_layoutConfiguration || !_webView) return;
    // The primary container has the configuration's full width, so the full insets apply on both
    // sides here, even where two pages show side by side.
    _webView->setFrame(_layoutConfiguration->insetContentViewFromContentContainerFrame_isPrimary(
        _layoutConfiguration->primaryContentContainerFrame(), true));
    _webView->setLanguage(book() ? book()->bookLanguage() : std::string());
    _webView->setTheme(theme());
    _webView->setConfiguration(_layoutConfiguration.get());
}

void FLFlowingBookChapterContentViewController::fail(Ref<OBError> error) {
    // Cleared before anyone is told, so a listener that asks isLoading gets false and the guard in
    // impl_load doesn't hold back another try.
    _loading = false;
    _loadError = std::move(error);
    contentLoadFailed();
    OBObject* reader = delegate();
    if (reader && obRespondsToSelector(reader, OB_SEL("contentViewFailedToLoad:error:")))
        obSend<void>(reader, OB_SEL("contentViewFailedToLoad:error:"), static_cast<FLContentViewController*>(this),
                     _loadError.get());
}

void FLFlowingBookChapterContentViewController::impl_load() {
    if (_loading || isContentLoaded()) return;
    // Creates _webView through impl_loadView; the lines below use it without a check.
    loadViewIfNeeded();
    Ref<FLDocument> doc = book() ? book()->documentWithOrdinal(ordinal()) : Ref<FLDocument>();
    if (!doc) return fail(OBError::make(std::string(kChapterErrorDomain), 1, "The book has no document of that ordinal"));
    Ref<OBURL> url = book()->urlForDocument(doc.get());
    if (!url) return fail(OBError::make(std::string(kChapterErrorDomain), 2, "The document has no book URL"));
    // The book's pages load through the book scheme, whichever database opened the book.
    FLBookProtocolCache::sharedInstance()->noteOpenBook(book());
    applyGeometry();
    // Set before loadUrl(), because both delegate methods ignore a callback that finds it false,
    // even one that arrives while that call is still running.
    _loading = true;
    _loadError = nullptr;
    _webView->setQueuePriority(4);
    _webView->loadUrl(url.get());
}

void FLFlowingBookChapterContentViewController::showPageOffset(int64_t offset) {
    // Stored even when nothing can be scrolled yet, so webViewDidFinishLoad() can still go there.
    // With pages 300 wide and a gutter of 40, offset 2 scrolls to x = 680, or to -680 in
    // pagination mode 4.
    setPageOffset(offset);
    if (!_webView || !_layoutConfiguration || _layoutConfiguration->isScroll()) return;
    // Pages stand one page and one gap apart; right to left they go towards negative x.
    const double stride = _layoutConfiguration->contentLayoutSize().width + _layoutConfiguration->gutterWidth();
    const double x = double(offset) * stride * (paginationMode() == 4 ? -1 : 1);
    _webView->scroller()->setContentOffset(GFPoint{x, 0});
}

int64_t FLFlowingBookChapterContentViewController::pageCountOfLoadedDocument() const {
    // The marker for an unmeasured document is compared before the cast and becomes -1; a measured
    // count of 0 is raised to 1.
    const uint64_t pages = _webView->pageCount();
    return pages == PaginatingWebView::kNotMeasured ? -1 : std::max<int64_t>(1, int64_t(pages));
}

void FLFlowingBookChapterContentViewController::webViewDidFinishLoad(FLWebView*) {
    if (!_loading) return;
    _loading = false;
    // Has to come before the offset is limited, which reads totalPages(): offset 9 in a document
    // of 5 pages becomes 4.
    setTotalPages(pageCountOfLoadedDocument());
    // A page asked for before the load is shown once the pages are known (the last one when fewer).
    if (pageOffset() > 0) showPageOffset(std::min(pageOffset(), totalPages() - 1));
    // Called last, so whoever reacts to it finds page count and offset settled.
    contentReady();
}

void FLFlowingBookChapterContentViewController::webView_didFailLoadWithError(FLWebView*, OBError* error) {
    // An error that comes after the load has ended is ignored, so a chapter already reported ready
    // isn't turned into a failed one.
    if (_loading) fail(Ref(error));
}

void FLFlowingBookChapterContentViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("didReceiveMemoryWarning"));
    ::didReceiveMemoryWarning(_webView.get());
}

void FLFlowingBookChapterContentViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    // The completion block holds its own reference, so the web view lives until the transition
    // ends even if this controller goes first. Without a usable coordinator there is no completion
    // to wait for, and the change is reported at once.
    Ref<UXWebView> web = _webView;
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    if (!transition) return orientationDidChange(web.get());
    transition->animateAlongsideTransition_completion({}, [web](UXViewControllerTransitionCoordinatorContext*) {
        orientationDidChange(web.get());
    });
}

void FLFlowingBookChapterContentViewController::obRegister(OBRegistry& r) {
    using C = FLFlowingBookChapterContentViewController;
    r.def<C, FLContentViewController>("FLFlowingBookChapterContentViewController")
        .adopts("PaginatingWebViewDelegate")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("load", &C::impl_load)
        .dispatched("isLoading", &C::impl_isLoading)
        .exposed("pageProgressionDirectionForPaginatingWebView:", &C::pageProgressionDirectionForPaginatingWebView)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError);
}
