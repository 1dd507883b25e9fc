#pragma once
// A control that shows a vertically scrolling sub-canvas (HXWScrollableCanvasControlRep).

#include "app/textbook/widgets/canvas/HXWControlLayout.h"

class HXWScrollableCanvasControlLayout : public HXWControlLayout {
public:
    static Ref<HXWScrollableCanvasControlLayout> makeWithTag_index(uint64_t tag, uint64_t index);  // "initWithTag:index:"

    static void obRegister(OBRegistry&);

protected:
    HXWScrollableCanvasControlLayout() = default;

private:
    OBClass* impl_repClassOverride();
};
