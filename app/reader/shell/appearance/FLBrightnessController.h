#pragma once
// The brightness popover: one slider that moves the screen's brightness, set
// from the screen each time the popover shows.

#include "app/reader/shell/base/FLViewController.h"
#include "platform/ui/UXSlider.h"

class FLBrightnessController : public FLViewController {
public:
    FLBrightnessController() = default;
    static Ref<FLBrightnessController> make() { return makeController<FLBrightnessController>(); }

    // Made on first use, at the screen's brightness.
    UXSlider* slider();
    // "changeBrightness:": the slider's value becomes the screen's brightness.
    void changeBrightness(OBObject* sender);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_releaseViews();

    Ref<UXSlider> _slider;
};
