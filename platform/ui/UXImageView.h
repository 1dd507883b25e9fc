#pragma once
// A view that shows an image (or its highlighted image while highlighted)
// through its layer's contents, placed by the content mode; its size that
// fits is the image's size. A template image shows as its shape filled with
// the view's tint, redrawn when the tint changes.

#include "platform/ui/UXView.h"
#include "platform/ui/UXImage.h"


class UXImageView : public UXView {
public:
    static Ref<UXImageView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXImageView>(frame); }
    // Sized to the image.
    static Ref<UXImageView> makeWithImage(Ref<UXImage> image);
    UXImageView();
    ~UXImageView() override;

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
    void impl_tintColorDidChange();
    void impl_didMoveToSuperview();
    void show();
    // The template image in the view's tint, made again only when the image or the tint changed.
    Ref<UXImage> tinted(UXImage* image);

    Ref<UXImage> _image;
    Ref<UXImage> _tintedFrom, _tinted;
    Ref<UXColor> _tintedIn;
    Ref<UXImage> _highlightedImage;
    bool _highlighted = false;
};
