/*
 * Makes the popovers' slider, wired to a target and action, and lays it out in a controller's
 * view.
 */
#include "app/reader/shell/appearance/FLPopoverSlider.h"

#include "platform/ui/UXControl.h"
#include "platform/ui/UXViewController.h"

namespace {
constexpr GFFloat kMargin = 16;
constexpr GFFloat kSliderHeight = 44;
}  // namespace

Ref<UXSlider> flMakePopoverSlider(OBObject* target, OBSel action, float value) {
    Ref<UXSlider> slider = UXSlider::make();
    // The value is set before the target is attached, so the starting value cannot trigger the
    // action.
    slider->setValue(value);
    slider->addTarget_action_forControlEvents(target, action, UXControlEventValueChanged);
    return slider;
}

void flPlacePopoverSlider(UXViewController* controller, UXSlider* slider) {
    UXView* view = controller->view();
    const GFRect bounds = view->bounds();
    // In a 320 by 60 view the slider gets x 16, y (60 - 44) / 2 = 8, width 320 - 32 = 288 and
    // height 44. Below a width of 32 the width stops at 0 instead of going negative.
    slider->setFrame(GFRect{{kMargin, (bounds.size.height - kSliderHeight) / 2},
                            {std::max<GFFloat>(0, bounds.size.width - 2 * kMargin), kSliderHeight}});
    slider->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin |
                                UXViewAutoresizingFlexibleBottomMargin);
    view->addSubview(slider);
}
