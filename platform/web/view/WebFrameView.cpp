/*
 * Nests the view a document paints in inside the view its frame shows in, and keeps the outer
 * one's geometry in step with the inner one's. The frame is held weakly, so webFrame() answers
 * null once it is gone.
 */
#include "platform/web/view/WebFrameView.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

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
    // The document view goes first, since the lines below copy the frame it ends up with.
    _documentView->documentDidChange();
    WebFrame* frame = webFrame();
    WebView* view = frame ? frame->webView() : nullptr;
    if (view && frame == view->mainFrame()) {
        // The main frame's view shares the document's space, so the scroll view's offsets are its points.
        setFrame(_documentView->frame());
        // With frame and bounds equal, a point keeps its coordinates between this view and its
        // superview: (0, 500) stays (0, 500).
        setBounds(_documentView->frame());
        return;
    }
    // A child frame stays where it was placed and takes only the new size.
    setFrame({this->frame().origin, _documentView->frame().size});
}

void WebFrameView::obRegister(OBRegistry& r) {
    r.def<WebFrameView, UXView>("WebFrameView")
        .exposed("webFrame", &WebFrameView::webFrame)
        .exposed("documentView", &WebFrameView::documentView);
}
