/*
 * Makes a popover background that carries the night page theme from its creation on.
 */
#include "app/mediacore/controllers/VXNightPopoverBackgroundView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXNightPopoverBackgroundView);

void VXNightPopoverBackgroundView::impl_initWithFrame(GFRect frame) {
    // The base initialiser comes first because it makes the slice views; setting the theme then
    // stores the template name and asks for layout.
    obSendSuper<void>(this, obClassOf<VXPopoverBackgroundView>(), OB_SEL("initWithFrame:"), frame);
    setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme).get());
}

void VXNightPopoverBackgroundView::obRegister(OBRegistry& r) {
    r.def<VXNightPopoverBackgroundView, VXPopoverBackgroundView>("VXNightPopoverBackgroundView")
        .dispatched("initWithFrame:", &VXNightPopoverBackgroundView::impl_initWithFrame)
        .classMethod("wantsDefaultContentAppearance", &VXNightPopoverBackgroundView::wantsDefaultContentAppearance);
}
