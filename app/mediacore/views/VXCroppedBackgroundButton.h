#pragma once
// A button whose background images stay fitted to its width: each state's
// unfitted image is kept, and a copy cut to the width with fixed left and
// right caps is shown.

#include "platform/ui/UXButton.h"

class VXCroppedBackgroundButton : public UXButton {
public:
    VXCroppedBackgroundButton() = default;

    const Ref<UXImage>& normalImage() const noexcept { return _normalImage; }
    void setNormalImage(Ref<UXImage> image) { _normalImage = std::move(image); }
    const Ref<UXImage>& highlightedImage() const noexcept { return _highlightedImage; }
    void setHighlightedImage(Ref<UXImage> image) { _highlightedImage = std::move(image); }
    const Ref<UXImage>& disabledImage() const noexcept { return _disabledImage; }
    void setDisabledImage(Ref<UXImage> image) { _disabledImage = std::move(image); }
    const Ref<UXImage>& selectedImage() const noexcept { return _selectedImage; }
    void setSelectedImage(Ref<UXImage> image) { _selectedImage = std::move(image); }
    GFEdgeInsets capInsets() const noexcept { return _capInsets; }
    // Only the left and right caps count.
    void setCapInsets(GFEdgeInsets insets);

    // Keeps the image as the state's unfitted one and shows the fitted copy.
    void setBackgroundImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> imageForSelfWidth(UXImage* image) const;
    void resizeImages();
    void sharedInit();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setFrame(GFRect frame);
    void impl_setBounds(GFRect bounds);
    Ref<UXImage>* storedImageForState(uint64_t state);

    Ref<UXImage> _normalImage;
    Ref<UXImage> _highlightedImage;
    Ref<UXImage> _disabledImage;
    Ref<UXImage> _selectedImage;
    GFEdgeInsets _capInsets{};
};
