/*
 * Sizes and builds the view of a fixed-layout page. The declared size comes from the book, is
 * fitted into the main screen and becomes the frame of both a white root view and the web view
 * inside it. The book is optional throughout: without one the size falls to zero and the settings
 * taken from the book are left out. When the view goes off screen, the reader behind the delegate
 * is told to drop any preload for this controller.
 */
#include "app/reader/picturebook/FLPictureBookContentViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/picturebook/FLPictureBookWebView.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"

#include <cmath>

OB_REGISTERS(FLPictureBookContentViewController);

namespace {

// The logger is made on the first call and held for the rest of the run, so later calls only
// return it.
const OBLog& log() {
    static const Ref<OBLog> l = OBLog::logWithSubsystem_category("reader", "picturebook");
    return *l;
}

// Both size errors are logged under the selector webViewSize, although the checks sit in the
// static function it calls.
constexpr const char* kWebViewSizeMethod = "-[FLPictureBookContentViewController webViewSize]";

// std::round takes halves away from zero, so 300.5 becomes 301.
GFSize rounded(GFSize s) { return {std::round(s.width), std::round(s.height)}; }

}  // namespace

FLPictureBookContentViewController::~FLPictureBookContentViewController() = default;

GFSize FLPictureBookContentViewController::webViewSizeForPageSize_screenSize(GFSize page, GFSize screen) {
    const double w = page.width, h = page.height;
    // Written as a negated comparison so that NaN is caught along with zero and negative widths;
    // the division for the ratio below then has a usable width.
    if (!(w > 0)) {
        log().error("%s %s:%d", kWebViewSizeMethod, __FILE__, __LINE__);
        log().error("invalid value for fixed layout width");
        return rounded(page);
    }
    if (!(h > 0)) {
        log().error("%s %s:%d", kWebViewSizeMethod, __FILE__, __LINE__);
        log().error("invalid value for fixed layout height");
        return rounded(page);
    }
    const double r = w / h;
    // Width is fitted first, then height. A page of 800 x 1600 on a screen of 400 x 600 has ratio
    // 0.5: the width step gives 400 x 800, and the height step then gives 300 x 600. The second
    // step only shrinks, so the width still fits.
    GFSize s = w > screen.width ? GFSize{screen.width, screen.width / r} : GFSize{w, h};
    if (s.height > screen.height) s = {r * screen.height, screen.height};
    return rounded(s);
}

GFSize FLPictureBookContentViewController::webViewSize() {
    // With no book the page is 0 x 0, which takes the width error path and comes back as 0 x 0.
    DXBookInfo* book = this->book();
    const GFSize page = book ? GFSize{float(book->fixedLayoutWidth().doubleValue()), float(book->fixedLayoutHeight().doubleValue())}
                             : GFSize{0, 0};
    return webViewSizeForPageSize_screenSize(page, UXScreen::mainScreen()->bounds().size);
}

FLPictureBookWebView* FLPictureBookContentViewController::pictureBookWebView() const {
    // Null when there is no web view yet or when it is of another type, so callers have to check.
    return dynamic_cast<FLPictureBookWebView*>(webView());
}

void FLPictureBookContentViewController::impl_loadView() {
    const GFSize s = webViewSize();
    const GFRect frame{{0, 0}, s};
    Ref<UXView> root = UXView::make(frame);
    root->setBackgroundColor(UXColor::whiteColor());
    DXBookInfo* book = this->book();
    // Legacy text rendering is on unless a book is present and disables speed optimisation; a
    // missing book therefore means on.
    Ref<FLPictureBookWebView> web =
        FLPictureBookWebView::makeWithFrame_usingLegacyTextRendering(frame, !(book && book->shouldDisableOptimizeSpeed()));
    web->setFlWebViewDelegate(this);
    web->setTheme(theme());
    web->setUseImagePassthroughProtocol(true);
    if (book) {
        web->setMediaActiveClass(book->mediaActiveClass());
        web->setShouldDisableOptimizeSpeed(book->shouldDisableOptimizeSpeed());
    }
    // The web view starts at the root's size and keeps filling it when the root is resized later.
    web->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setWebView(web);
    root->addSubview(web.get());
    setView(root.get());
}

void FLPictureBookContentViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLHTMLContentViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // A delegate that is not a book view controller has no preload to cancel here and is skipped.
    if (auto* reader = dynamic_cast<FLBookViewController*>(delegate())) reader->cancelPreloadForContent(this);
}

GFRect FLPictureBookContentViewController::rectForContentAtPoint(GFPoint point) {
    // The leading :: picks the free function; without it the name would find this method, which
    // takes one argument.
    return webView() ? ::rectForContentAtPoint(webView(), point) : GFRectZero;
}

void FLPictureBookContentViewController::obRegister(OBRegistry& r) {
    using C = FLPictureBookContentViewController;
    r.def<C, FLHTMLContentViewController>("FLPictureBookContentViewController")
        .exposed("webViewSize", &C::webViewSize)
        .exposed("rectForContentAtPoint:", &C::rectForContentAtPoint)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear);
}
