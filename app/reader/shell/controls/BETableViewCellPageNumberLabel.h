#pragma once
// The page number at the end of a table row: the system font of 17 points,
// right-aligned, in the rows' secondary grey.

#include "platform/ui/UXLabel.h"

class BETableViewCellPageNumberLabel : public UXLabel {
public:
    BETableViewCellPageNumberLabel() = default;
    static Ref<BETableViewCellPageNumberLabel> make(GFRect frame = GFRectZero) {
        return makeWithFrame<BETableViewCellPageNumberLabel>(frame);
    }
    static Ref<UXColor> pageNumberColor();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
};
