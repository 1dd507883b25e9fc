#pragma once
// A control that is an image button (HXWButtonControlRep); its tag and index
// tell the delegate which button it is.

#include "app/textbook/widgets/canvas/HXWControlLayout.h"

class HXWButtonControlLayout : public HXWControlLayout {
public:
    static Ref<HXWButtonControlLayout> makeWithTag_index(uint64_t tag, uint64_t index);  // "initWithTag:index:"

    static void obRegister(OBRegistry&);

protected:
    HXWButtonControlLayout() = default;

private:
    OBClass* impl_repClassOverride();
};
