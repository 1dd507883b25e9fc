#pragma once
// The one slider the brightness and audio popovers show: made on first use,
// continuous, sending its action to the controller on each change, and laid
// across the popover's view with a margin.

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXSlider.h"

class UXViewController;

// The popovers' size: one row holding the slider.
inline constexpr GFSize kFLPopoverSliderSize{320, 60};

Ref<UXSlider> flMakePopoverSlider(OBObject* target, OBSel action, float value);
// Adds the slider to the controller's view, centred vertically and as wide as the view allows.
void flPlacePopoverSlider(UXViewController* controller, UXSlider* slider);
