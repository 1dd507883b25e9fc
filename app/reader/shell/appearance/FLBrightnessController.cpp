/*
 * Links one slider to the main screen's brightness: a drag writes the screen, and each appearance
 * reads the screen back into the slider. Nothing observes brightness while the popover is visible,
 * so viewWillAppear: is what corrects a value that changed in the meantime. The slider is made on
 * demand and dropped with the views.
 */
#include "app/reader/shell/appearance/FLBrightnessController.h"

#include "app/reader/shell/appearance/FLPopoverSlider.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(FLBrightnessController);

UXSlider* FLBrightnessController::slider() {
    if (!_slider)
        _slider = flMakePopoverSlider(this, OB_SEL("changeBrightness:"), float(UXScreen::mainScreen()->brightness()));
    return _slider.get();
}

void FLBrightnessController::changeBrightness(OBObject* sender) {
    // A sender that is not a slider, or is null, fails the cast and leaves the brightness alone.
    if (auto* control = dynamic_cast<UXSlider*>(sender)) UXScreen::mainScreen()->setBrightness(control->value());
}

void FLBrightnessController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    setPreferredContentSize(kFLPopoverSliderSize);
}

void FLBrightnessController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    flPlacePopoverSlider(this, slider());
}

void FLBrightnessController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillAppear:"), animated);
    // A slider kept from an earlier showing still has its old value. If it was left at 0.8 and the
    // screen went to 0.1 while hidden, this line moves it to 0.1.
    slider()->setValue(float(UXScreen::mainScreen()->brightness()));
}

void FLBrightnessController::impl_releaseViews() {
    // With the field null, the next viewDidLoad makes a fresh slider and places it in the new
    // view.
    _slider = nullptr;
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("releaseViews"));
}

void FLBrightnessController::obRegister(OBRegistry& r) {
    using C = FLBrightnessController;
    r.def<C, FLViewController>("FLBrightnessController")
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .exposed("changeBrightness:", &C::changeBrightness)
        .ivar("_slider", &C::_slider);
}
