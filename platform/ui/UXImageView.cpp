#include "UXImageView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(UXImageView);

Ref<UXImageView> UXImageView::makeWithImage(Ref<UXImage> image) {
    GFSize size = image ? image->size() : GFSize{0, 0};
    Ref<UXImageView> view = make(GFRectMake(0, 0, size.width, size.height));
    view->setImage(std::move(image));
    return view;
}

void UXImageView::setImage(Ref<UXImage> image) {
    if (image == _image) return;
    _image = std::move(image);
    layer()->setContents(_image ? Ref<OBObject>(_image->gfImage()) : nullptr);
}

void UXImageView::obRegister(OBRegistry& r) {
    r.def<UXImageView, UXView>("UXImageView").property("image", &UXImageView::image, &UXImageView::setImage);
}
