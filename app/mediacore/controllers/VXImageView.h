#pragma once
// A view that draws one image stretched into the area being drawn.

#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"

class VXImageView : public UXView {
public:
    VXImageView() = default;
    static Ref<VXImageView> make(GFRect frame = GFRectZero) { return makeWithFrame<VXImageView>(frame); }

    UXImage* image() const noexcept { return _image.get(); }
    // Draws again when it changes.
    void setImage(UXImage* image);

    static void obRegister(OBRegistry&);

private:
    void impl_drawRect(GFRect rect);
    Ref<UXImage> _image;
};
