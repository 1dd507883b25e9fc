#include "app/mediacore/controllers/VXImageView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXImageView);

void VXImageView::setImage(UXImage* image) {
    if (image == _image.get()) return;
    _image = Ref(image);
    setNeedsDisplay();
}

void VXImageView::impl_drawRect(GFRect rect) {
    // Through the runtime, so an image class with its own drawing draws itself.
    if (_image) obSend<void>(_image.get(), OB_SEL("drawInRect:"), rect);
}

void VXImageView::obRegister(OBRegistry& r) {
    r.def<VXImageView, UXView>("VXImageView")
        .property("image", &VXImageView::image, &VXImageView::setImage)
        .dispatched("drawRect:", &VXImageView::impl_drawRect);
}
