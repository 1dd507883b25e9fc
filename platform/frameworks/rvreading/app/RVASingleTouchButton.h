#pragma once
// A button that takes one finger at a time, among all such buttons: while one
// of them tracks a touch, a finger put down on another does not press it, so
// two toolbar buttons pressed together never both act. Its touch is also
// exclusive in its window.

#include "platform/ui/UXButton.h"

class OBRegistry;

class RVASingleTouchButton : public UXButton {
public:
    static Ref<RVASingleTouchButton> make(GFRect frame = GFRectZero);  // "initWithFrame:"
    ~RVASingleTouchButton() override;

    // The one tracking a touch now, if any.
    static RVASingleTouchButton* trackingButton();

    static void obRegister(OBRegistry&);

protected:
    RVASingleTouchButton() = default;
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void impl_cancelTracking(UXEvent* event);

private:
    void letGo();
};
