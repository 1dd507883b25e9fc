#pragma once
// A control that shows one line of text (HXWLabelControlRep).

#include "app/textbook/widgets/canvas/HXWControlLayout.h"

class HXWLabelControlLayout : public HXWControlLayout {
public:
    static Ref<HXWLabelControlLayout> makeWithTag_index(uint64_t tag, uint64_t index);  // "initWithTag:index:"

    static void obRegister(OBRegistry&);

private:
    HXWLabelControlLayout() = default;
    OBClass* impl_repClassOverride();
};
