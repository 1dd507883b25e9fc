#include "platform/web/view/WebFrameView.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/view/WebFrame.h"

OB_REGISTERS(WebFrameView);

Ref<WebFrameView> WebFrameView::makeWithFrame_webFrame(GFRect frame, WebFrame* webFrame) {
    Ref<WebFrameView> view = UXView::makeWithFrame<WebFrameView>(frame);
    view->_webFrame = webFrame;
    view->_documentView = WebDocumentView::makeWithFrame_webFrame(view->bounds(), webFrame);
    view->addSubview(view->_documentView.get());
    return view;
}

WebFrame* WebFrameView::webFrame() const { return _webFrame.lock().get(); }

void WebFrameView::documentDidChange() {
    _documentView->documentDidChange();
    setFrame({frame().origin, _documentView->frame().size});
}

void WebFrameView::obRegister(OBRegistry& r) {
    r.def<WebFrameView, UXView>("WebFrameView")
        .exposed("webFrame", &WebFrameView::webFrame)
        .exposed("documentView", &WebFrameView::documentView);
}
