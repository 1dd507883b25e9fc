/*
 * Gives a label the font, alignment and grey of a page number, setting them after the base
 * initialiser so that they replace its defaults.
 */
#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"

OB_REGISTERS(BETableViewCellPageNumberLabel);

Ref<UXColor> BETableViewCellPageNumberLabel::pageNumberColor() {
    // Components run from 0 to 1. Dividing by an integer 255 would turn each of these three into
    // 0.
    return UXColor::colorWithRed_green_blue_alpha(142 / 255.0, 142 / 255.0, 147 / 255.0, 1);
}

void BETableViewCellPageNumberLabel::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXLabel>(), OB_SEL("initWithFrame:"), frame);
    setFont(UXFont::systemFontOfSize(17));
    setTextAlignment(UXTextAlignmentRight);
    setTextColor(pageNumberColor());
}

void BETableViewCellPageNumberLabel::obRegister(OBRegistry& r) {
    r.def<BETableViewCellPageNumberLabel, UXLabel>("BETableViewCellPageNumberLabel")
        .dispatched("initWithFrame:", &BETableViewCellPageNumberLabel::impl_initWithFrame);
}
