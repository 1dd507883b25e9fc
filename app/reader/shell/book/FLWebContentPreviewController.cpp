#include "app/reader/shell/book/FLWebContentPreviewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/net/OBURLRequest.h"

OB_REGISTERS(FLWebContentPreviewController);

Ref<FLWebContentPreviewController> FLWebContentPreviewController::makeWithURL(OBURL* url, FLLocation* location) {
    if (!url) return nullptr;
    Ref<FLWebContentPreviewController> preview = makeController<FLWebContentPreviewController>();
    preview->setResource(OBValue(Ref<OBURL>(url)), location);
    return preview;
}

UXView* FLWebContentPreviewController::impl_contentView() {
    if (!_webView) {
        _webView = UXWebView::makeWithFrame(isViewLoaded() ? view()->bounds() : GFRectZero);
        if (OBURL* address = url()) _webView->loadRequest(OBURLRequest::requestWithURL(Ref<OBURL>(address)));
    }
    return _webView.get();
}

void FLWebContentPreviewController::obRegister(OBRegistry& r) {
    r.def<FLWebContentPreviewController, FLPreviewController>("FLWebContentPreviewController")
        .dispatched("contentView", &FLWebContentPreviewController::impl_contentView);
}
