/*
 * Keeps the layer's contents, contents scale and stretchable centre in step with the image to be
 * shown. Both image setters and the highlight setter store their value and call show(), which
 * picks the current image, swaps a template for its tinted copy and writes to the layer. A tint
 * change or a new superview leads to show() as well, but only for a template. The last tinted copy
 * is kept along with the image and tint it came from, so showing it again needs no new mask.
 */
#include "platform/ui/UXImageView.h"

#include <algorithm>

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(UXImageView);

UXImageView::UXImageView() = default;
UXImageView::~UXImageView() = default;

Ref<UXImageView> UXImageView::makeWithImage(Ref<UXImage> image) {
    // Read before the image is moved into the setter, which leaves this reference empty; no image
    // gives a view of zero size.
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
    // Highlighting without a highlighted image falls back to the plain one, so the result is null
    // only when that is missing too. The pointer is borrowed from the view's own references.
    return _highlighted && _highlightedImage ? _highlightedImage.get() : _image.get();
}

namespace {
// A resizable image stretches only between its caps: its layer's contents centre, in unit space.
GFRect stretchCenter(const UXImage& image) {
    const GFEdgeInsets caps = image.capInsets();
    const GFSize size = image.size();
    // The size test also keeps the divisions below from dividing by zero.
    if ((caps.left == 0 && caps.right == 0 && caps.top == 0 && caps.bottom == 0) || size.width <= 0 || size.height <= 0)
        return {{0, 0}, {1, 1}};
    // An image 10 wide with caps of 2 left and 3 right gives x 0.2 and width 0.5. Caps that
    // together exceed the image give a width of 0, not a negative one.
    return {{caps.left / size.width, caps.top / size.height},
            {std::max<GFFloat>(0, size.width - caps.left - caps.right) / size.width,
             std::max<GFFloat>(0, size.height - caps.top - caps.bottom) / size.height}};
}
}  // namespace

Ref<UXImage> UXImageView::tinted(UXImage* image) {
    Ref<UXColor> tint = tintColor();
    // The image is compared by identity, the tint by identity first and then by value; two null
    // tints match by identity. A mask that came out null is tried again on the next call.
    if (_tintedFrom.get() != image || !_tinted || !(tint.get() == _tintedIn.get() || (tint && tint->isEqual(_tintedIn.get())))) {
        _tintedFrom = image;
        _tintedIn = tint;
        _tinted = image->imageMaskWithColor(tint.get());
    }
    // Without a mask the image is shown untinted.
    return _tinted ? _tinted : Ref<UXImage>(image);
}

void UXImageView::show() {
    Ref<UXImage> image = currentImage();
    if (image && image->renderingMode() == UXImageRenderingMode::AlwaysTemplate) image = tinted(image.get());
    layer()->setContents(image ? Ref<OBObject>(image->gfImage()) : Ref<OBObject>());
    if (image) layer()->setContentsScale(image->scale());
    layer()->setContentsCenter(image ? stretchCenter(*image) : GFRect{{0, 0}, {1, 1}});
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

// The tint a template image shows in is the nearest one set above: a new tint or a new superview may change it.
void UXImageView::impl_tintColorDidChange() {
    UXImage* image = currentImage();
    if (image && image->renderingMode() == UXImageRenderingMode::AlwaysTemplate) show();
}

void UXImageView::impl_didMoveToSuperview() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("didMoveToSuperview"));
    impl_tintColorDidChange();
}

GFSize UXImageView::impl_sizeThatFits(GFSize) { return currentImage() ? currentImage()->size() : GFSize{}; }

GFSize UXImageView::impl_intrinsicContentSize() {
    return currentImage() ? currentImage()->size() : GFSize{-1, -1};
}

std::string UXImageView::description() const {
    std::string d = UXView::description();
    if (UXImage* image = currentImage()) {
        GFSize s = image->size();
        // Goes in before the last character of the superclass's text, so that its closing
        // character stays last. Fractions are cut off: 10.5 prints as 10.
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
        .dispatched("tintColorDidChange", &UXImageView::impl_tintColorDidChange)
        .dispatched("didMoveToSuperview", &UXImageView::impl_didMoveToSuperview)
        .dispatched("sizeThatFits:", &UXImageView::impl_sizeThatFits)
        .dispatched("intrinsicContentSize", &UXImageView::impl_intrinsicContentSize);
}
