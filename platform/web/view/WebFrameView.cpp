#include "platform/web/view/WebFrameView.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/view/WebFrame.h"

OB_REGISTERS(WebFrameView);

Ref<WebFrameView> WebFrameView::makeWithFrame_webFrame(GFRect frame, WebFrame* webFrame) {
    Ref<WebFrameView> view = UXView::makeWithFrame<WebFrameView>(frame);
    view->_webFrame = webFrame;
    view->_documentView = UXView::make(view->bounds());
    view->addSubview(view->_documentView.get());
    return view;
}

WebFrame* WebFrameView::webFrame() const { return _webFrame.lock().get(); }

void WebFrameView::obRegister(OBRegistry& r) {
    r.def<WebFrameView, UXView>("WebFrameView")
        .exposed("webFrame", &WebFrameView::webFrame)
        .exposed("documentView", &WebFrameView::documentView);
}
