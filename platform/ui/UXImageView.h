#pragma once
// A view that shows an image (or its highlighted image while highlighted)
// through its layer's contents, placed by the content mode; its size that
// fits is the image's size.

#include "platform/ui/UXView.h"
#include "platform/ui/UXImage.h"


class UXImageView : public UXView {
public:
    static Ref<UXImageView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXImageView>(frame); }
    // Sized to the image.
    static Ref<UXImageView> makeWithImage(Ref<UXImage> image);
    UXImageView() = default;

    const Ref<UXImage>& image() const noexcept { return _image; }
    void setImage(Ref<UXImage> image);
    const Ref<UXImage>& highlightedImage() const noexcept { return _highlightedImage; }
    void setHighlightedImage(Ref<UXImage> image);
    bool isHighlighted() const noexcept { return _highlighted; }
    void setHighlighted(bool on);
    // The image showing now.
    UXImage* currentImage() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    GFSize impl_sizeThatFits(GFSize size);
    GFSize impl_intrinsicContentSize();
    void show();

    Ref<UXImage> _image;
    Ref<UXImage> _highlightedImage;
    bool _highlighted = false;
};
