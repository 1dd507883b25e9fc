/*
 * Builds a preview around a single image: the factory stores the image as the base class's
 * resource, and the content view reads it back from there on first use.
 */
#include "app/reader/shell/book/FLImagePreviewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLImagePreviewController);

Ref<FLImagePreviewController> FLImagePreviewController::makeWithImage(UXImage* image, FLLocation* location) {
    if (!image) return nullptr;
    Ref<FLImagePreviewController> preview = makeController<FLImagePreviewController>();
    // The location may be null; the base only stores it.
    preview->setResource(OBValue(Ref<UXImage>(image)), location);
    return preview;
}

UXView* FLImagePreviewController::impl_contentView() {
    if (!_imageView) {
        _imageView = UXImageView::makeWithImage(Ref<UXImage>(image()));
        // Keeps the proportions: a 400x200 image in a 320x480 view is drawn 320x160.
        _imageView->setContentMode(UXViewContentModeScaleAspectFit);
    }
    return _imageView.get();
}

void FLImagePreviewController::obRegister(OBRegistry& r) {
    r.def<FLImagePreviewController, FLPreviewController>("FLImagePreviewController")
        .dispatched("contentView", &FLImagePreviewController::impl_contentView);
}
