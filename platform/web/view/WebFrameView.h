#pragma once
// The view a frame shows in, and the view its document paints in, inside it
// (the did-draw and click reports name them).
#include "platform/ui/UXView.h"
#include "platform/web/view/WebDocumentView.h"

class WebFrame;

class WebFrameView : public UXView {
public:
    static Ref<WebFrameView> makeWithFrame_webFrame(GFRect frame, WebFrame* webFrame);
    WebFrame* webFrame() const;
    WebDocumentView* documentView() const noexcept { return _documentView.get(); }
    // The document's layout, size or the view's background changed: both views take the
    // document's scroll size and it draws again.
    void documentDidChange();
    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    WebFrameView() = default;
    Weak<WebFrame> _webFrame;
    Ref<WebDocumentView> _documentView;
};
