#pragma once
// What the book view tells its controller. In the runtime the protocol is "HXBookViewDelegate".

class HXBookView;
class UXWindow;

class HXBookViewDelegate {
public:
    virtual ~HXBookViewDelegate() = default;
    // "bookView:didMoveToWindow:": the window is null when the view left it.
    virtual void bookView_didMoveToWindow(HXBookView* view, UXWindow* window) = 0;
};
