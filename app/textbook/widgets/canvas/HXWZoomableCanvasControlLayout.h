#pragma once
// A control that shows a zoomable sub-canvas (HXWZoomableCanvasControlRep).

#include "app/textbook/widgets/canvas/HXWControlLayout.h"

class HXWZoomableCanvasControlLayout : public HXWControlLayout {
public:
    static Ref<HXWZoomableCanvasControlLayout> makeWithTag_index(uint64_t tag, uint64_t index);  // "initWithTag:index:"

    static void obRegister(OBRegistry&);

protected:
    HXWZoomableCanvasControlLayout() = default;

private:
    OBClass* impl_repClassOverride();
};
