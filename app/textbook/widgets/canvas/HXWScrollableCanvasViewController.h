#pragma once
// The canvas view controller of a scrollable canvas in view mode: no link
// recognizer of its own (links go through the canvas's taps), copy as the only
// edit action, and the magnifier's background white.

#include "platform/frameworks/rvreading/app/RWACanvasViewController.h"
#include "platform/ui/UXColor.h"

class OBRegistry;

class HXWScrollableCanvasViewController : public RWACanvasViewController {
public:
    static Ref<HXWScrollableCanvasViewController> make() { return makeController<HXWScrollableCanvasViewController>(); }

    UXColor* magnifierBackgroundColor() const noexcept { return _magnifierBackgroundColor.get(); }
    void setMagnifierBackgroundColor(UXColor* colour) { _magnifierBackgroundColor = Ref<UXColor>(colour); }
    UXColor* backgroundColorForMagnifier();  // "backgroundColorForMagnifier": the field, white on first use

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXWScrollableCanvasViewController() = default;
    void impl_teardown();
    // "canPerformAction:withSender:": only "menuCopy:", as the base decides it.
    bool impl_canPerformAction(OBSel action, OBObject* sender);
    bool impl_no() { return false; }

private:
    Ref<UXColor> _magnifierBackgroundColor;
};
