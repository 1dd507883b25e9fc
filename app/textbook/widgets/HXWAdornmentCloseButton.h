#pragma once
// The 44 × 44 close button of the expanded view's panels: a light mark for a
// dark panel (theme 0) or a dark one for any other theme. Titles can be kept
// beside the images but are not shown.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXButton.h"

class GFAttributedString;
class OBRegistry;
class UXImage;

class HXWAdornmentCloseButton : public UXButton {
public:
    static Ref<HXWAdornmentCloseButton> makeWithFrame_theme(GFRect frame, int64_t theme);  // "initWithFrame:theme:"
    static Ref<HXWAdornmentCloseButton> makeWithFrame(GFRect frame) { return makeWithFrame_theme(frame, 0); }  // "initWithFrame:"
    static Ref<HXWAdornmentCloseButton> make() { return makeWithFrame({{0, 0}, {100, 100}}); }  // "init"

    int64_t theme() const noexcept { return _theme; }
    void setTheme(int64_t theme);
    UXImage* closeButtonImage() const noexcept { return _closeButtonImage.get(); }
    void setCloseButtonImage(UXImage* image);
    UXImage* closeButtonAlternateImage() const noexcept { return _closeButtonAlternateImage.get(); }
    void setCloseButtonAlternateImage(UXImage* image);
    GFAttributedString* closeButtonTitle() const noexcept { return _closeButtonTitle.get(); }
    void setCloseButtonTitle(GFAttributedString* title);
    GFAttributedString* closeButtonAlternateTitle() const noexcept { return _closeButtonAlternateTitle.get(); }
    void setCloseButtonAlternateTitle(GFAttributedString* title);
    GFSize buttonSize() const noexcept { return _buttonSize; }
    void setButtonSize(GFSize size) { _buttonSize = size; }
    // The images for the normal and disabled states, the alternate one (when set) for highlighted.
    void updateImage();  // "updateImage"

    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    HXWAdornmentCloseButton() = default;
    void setUpTheme();

    int64_t _theme = 0;
    Ref<UXImage> _closeButtonImage;
    Ref<UXImage> _closeButtonAlternateImage;
    Ref<GFAttributedString> _closeButtonTitle;
    Ref<GFAttributedString> _closeButtonAlternateTitle;
    GFSize _buttonSize{44, 44};
};
