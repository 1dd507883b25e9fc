/*
 * Adds the reading look to the kit's HUD once, as it is initialized: the superclass sets itself up
 * first, then the panel and text colour are put on it.
 */
#include "app/reader/shell/controls/FLInfoHUD.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(FLInfoHUD);

void FLInfoHUD::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<VXInfoHUD>(), OB_SEL("initWithFrame:"), frame);
    Ref<UXView> panel = UXView::make();
    // Black at 70 percent leaves 30 percent of the page visible.
    panel->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.7));
    panel->layer()->setCornerRadius(8);
    setBackgroundView(panel);
    textLabel()->setTextColor(UXColor::whiteColor());
}

void FLInfoHUD::obRegister(OBRegistry& r) {
    r.def<FLInfoHUD, VXInfoHUD>("FLInfoHUD").dispatched("initWithFrame:", &FLInfoHUD::impl_initWithFrame);
}
