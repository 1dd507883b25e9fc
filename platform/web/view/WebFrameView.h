#pragma once
// The view a frame shows in, and the view of its document inside it. Both are
// plain views until engine 3 paints: they carry the frame and its document
// for the callers that hold views (the did-draw and click reports name them).
#include "platform/ui/UXView.h"

class WebFrame;

class WebFrameView : public UXView {
public:
    static Ref<WebFrameView> makeWithFrame_webFrame(GFRect frame, WebFrame* webFrame);
    WebFrame* webFrame() const;
    UXView* documentView() const noexcept { return _documentView.get(); }
    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    WebFrameView() = default;
    Weak<WebFrame> _webFrame;
    Ref<UXView> _documentView;
};
