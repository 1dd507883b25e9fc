#pragma once
// The least image view the media views need: an image shown as its layer's
// contents, placed by the content mode. The toolkit's controls complete it
// (highlighted images, sizing to fit).

#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"

class UXImageView : public UXView {
public:
    static Ref<UXImageView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXImageView>(frame); }
    // Sized to the image.
    static Ref<UXImageView> makeWithImage(Ref<UXImage> image);
    UXImageView() = default;

    const Ref<UXImage>& image() const noexcept { return _image; }
    void setImage(Ref<UXImage> image);

    static void obRegister(OBRegistry&);

private:
    Ref<UXImage> _image;
};
