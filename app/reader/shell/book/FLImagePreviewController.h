#pragma once
// A preview of one of the book's images, fitted into the preview.

#include "app/reader/shell/book/FLPreviewController.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"

class FLImagePreviewController : public FLPreviewController {
public:
    FLImagePreviewController() = default;
    static Ref<FLImagePreviewController> makeWithImage(UXImage* image, FLLocation* location);

    UXImage* image() const { return obCast<UXImage>(resource().object()).get(); }

    static void obRegister(OBRegistry&);

private:
    UXView* impl_contentView();
    Ref<UXImageView> _imageView;
};
