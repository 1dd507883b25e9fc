#pragma once
// The scroll view around an interactive canvas: an engine scroll view that
// knows its canvas controller (not held).

#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"

class RVDInteractiveCanvasController;

class RVDScrollView : public RVKScrollView {
public:
    RVDScrollView() = default;
    RVDInteractiveCanvasController* interactiveCanvasController() const;  // "interactiveCanvasController"
    void setInteractiveCanvasController(RVDInteractiveCanvasController* icc);

    static void obRegister(OBRegistry&);

private:
    Weak<OBObject> _icc;
};
