#pragma once
// An ordinary button and a radial progress ring in one place, one or the
// other shown by a mode: the button that turns into a progress ring while a
// book downloads.

#include "platform/ui/UXControl.h"

class UXButton;
class UXColor;
class UXImage;
class UXLabel;
class VXRadialProgressButton;

class VXButtonAndRadialProgress : public UXControl {
public:
    VXButtonAndRadialProgress() = default;
    ~VXButtonAndRadialProgress() override;

    UXButton* button() const noexcept { return _button.get(); }
    VXRadialProgressButton* radialProgress() const noexcept { return _radialProgress.get(); }
    const Ref<UXColor>& progressColor() const noexcept { return _progressColor; }
    void setProgressColor(Ref<UXColor> color);
    bool disableInteraction() const noexcept { return _disableInteraction; }
    void setDisableInteraction(bool on);

    // 1: the button; 2: the ring, the button disabled; 3: the button, disabled; anything else: neither.
    void setModeState(int32_t mode);
    // 0 when both parts are hidden, else 1.
    int32_t modeState() const;

    // Forwarded to the button, so the control's targets are the button's.
    GFEdgeInsets contentEdgeInsets() const;
    void setContentEdgeInsets(GFEdgeInsets insets);
    void setTitle_forState(std::string title, uint64_t state);
    void setTitleColor_forState(Ref<UXColor> color, uint64_t state);
    void setBackgroundImage_forState(Ref<UXImage> image, uint64_t state);
    UXLabel* titleLabel() const;
    void addTarget_action_forControlEvents(OBObject* target, OBSel action, uint64_t events);
    void removeTarget_action_forControlEvents(OBObject* target, OBSel action, uint64_t events);
    // Forwarded to the ring.
    float progress() const;
    void setProgress(float progress);

    // The button sized to fit, the control taking its bounds, the ring centred again.
    void sizeToFit();
    GFRect _centeredProgressFrameWithBounds(GFRect bounds) const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void _commonInitWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_tintColorDidChange();


    Ref<UXButton> _button;
    Ref<VXRadialProgressButton> _radialProgress;
    Ref<UXColor> _progressColor;
    bool _disableInteraction = false;
};
