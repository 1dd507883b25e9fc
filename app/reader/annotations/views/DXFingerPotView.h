#pragma once
// A round button of the colour bar: its picture is its normal background
// image; a ring shows while it is selected and a glow while it is pressed.

#include "platform/ui/UXButton.h"

class UXImageView;

class DXFingerPotView : public UXButton {
public:
    static Ref<DXFingerPotView> make(GFRect frame = GFRectZero) { return makeWithFrame<DXFingerPotView>(frame); }
    DXFingerPotView() = default;

    Ref<UXImage> menuImage() const { return backgroundImageForState(UXControlStateNormal); }
    void setMenuImage(Ref<UXImage> image) { setBackgroundImage_forState(std::move(image), UXControlStateNormal); }
    UXImageView* selectedOutline() const noexcept { return _selectedOutline.get(); }
    UXImageView* highlight() const noexcept { return _highlight.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setSelected(bool on);
    void impl_setHighlighted(bool on);
    void impl_layoutSubviews();

    Ref<UXImageView> _selectedOutline;
    Ref<UXImageView> _highlight;
};
