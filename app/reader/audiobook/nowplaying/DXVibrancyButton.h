#pragma once
// A button drawn through blur and vibrancy: an extra-light blur behind, the
// blur's vibrancy on the button's content, and, with blur on, the blur cut to
// the shape of the button. The owner sets the button's title, image, target
// and action. Main thread only.

#include "platform/ui/UXView.h"

class UXButton;
class UXVisualEffectView;

class DXVibrancyButton : public UXView {
public:
    static Ref<DXVibrancyButton> make(GFRect frame = GFRectZero) { return makeWithFrame<DXVibrancyButton>(frame); }
    DXVibrancyButton();
    ~DXVibrancyButton() override;

    // True after set-up; a change shows only after update.
    bool includeBlur() const noexcept { return _includeBlur; }
    void setIncludeBlur(bool include) { _includeBlur = include; }
    UXButton* button() const noexcept { return _button.get(); }
    UXVisualEffectView* blurView() const noexcept { return _blurView.get(); }
    UXVisualEffectView* vibrancyView() const noexcept { return _vibrancyView.get(); }

    // Builds the effect views over the bounds; the blur covers the whole view until update.
    void commonInit();
    // Rebuilds the effect views for includeBlur: with blur, the blur masked by the button;
    // without, the vibrancy alone.
    void update();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);

    bool _includeBlur = false;
    Ref<UXButton> _button;
    Ref<UXVisualEffectView> _blurView;
    Ref<UXVisualEffectView> _vibrancyView;
};
