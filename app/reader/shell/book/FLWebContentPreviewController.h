#pragma once
// A preview of a web page or a book document: a web view, made and loaded on first use.

#include "app/reader/shell/book/FLPreviewController.h"
#include "platform/core/OBURL.h"
#include "platform/web/view/UXWebView.h"

class DOMElement;

class FLWebContentPreviewController : public FLPreviewController {
public:
    FLWebContentPreviewController() = default;
    static Ref<FLWebContentPreviewController> makeWithURL(OBURL* url, FLLocation* location);
    // A drawing or a table of a page shown by itself: its markup over its document's address, no script run.
    static Ref<FLWebContentPreviewController> makeWithElement(DOMElement* element, FLLocation* location);

    OBURL* url() const { return obCast<OBURL>(resource().object()).get(); }
    UXWebView* webView() const noexcept { return _webView.get(); }

    static void obRegister(OBRegistry&);

private:
    UXView* impl_contentView();
    Ref<UXWebView> _webView;
};
