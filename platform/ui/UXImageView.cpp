#include "platform/ui/UXImageView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(UXImageView);

Ref<UXImageView> UXImageView::makeWithImage(Ref<UXImage> image) {
    GFSize size = image ? image->size() : GFSize{};
    Ref<UXImageView> view = make({{0, 0}, size});
    view->setImage(std::move(image));
    return view;
}

void UXImageView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setUserInteractionEnabled(false);
}

UXImage* UXImageView::currentImage() const {
    return _highlighted && _highlightedImage ? _highlightedImage.get() : _image.get();
}

void UXImageView::show() {
    UXImage* image = currentImage();
    layer()->setContents(image ? Ref<OBObject>(image->gfImage()) : Ref<OBObject>());
    if (image) layer()->setContentsScale(image->scale());
}

void UXImageView::setImage(Ref<UXImage> image) {
    _image = std::move(image);
    show();
}

void UXImageView::setHighlightedImage(Ref<UXImage> image) {
    _highlightedImage = std::move(image);
    show();
}

void UXImageView::setHighlighted(bool on) {
    _highlighted = on;
    show();
}

GFSize UXImageView::impl_sizeThatFits(GFSize) { return currentImage() ? currentImage()->size() : GFSize{}; }

GFSize UXImageView::impl_intrinsicContentSize() {
    return currentImage() ? currentImage()->size() : GFSize{-1, -1};
}

std::string UXImageView::description() const {
    std::string d = UXView::description();
    if (UXImage* image = currentImage()) {
        GFSize s = image->size();
        d.insert(d.size() - 1, "; image = " + std::to_string(int64_t(s.width)) + "x" + std::to_string(int64_t(s.height)));
    }
    return d;
}

void UXImageView::obRegister(OBRegistry& r) {
    r.def<UXImageView, UXView>("UXImageView")
        .property("image", &UXImageView::image, &UXImageView::setImage)
        .property("highlightedImage", &UXImageView::highlightedImage, &UXImageView::setHighlightedImage)
        .exposed("isHighlighted", &UXImageView::isHighlighted)
        .exposed("setHighlighted:", &UXImageView::setHighlighted)
        .dispatched("initWithFrame:", &UXImageView::impl_initWithFrame)
        .dispatched("sizeThatFits:", &UXImageView::impl_sizeThatFits)
        .dispatched("intrinsicContentSize", &UXImageView::impl_intrinsicContentSize);
}
