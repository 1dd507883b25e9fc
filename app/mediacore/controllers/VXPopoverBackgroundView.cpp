/*
 * Draws a popover background from two image views that meet at a split beside the arrow. The
 * setters only store their value and ask for layout. The layout pass then names the image, cuts it
 * again if the name has changed, and places the slices. A left arrow gets neither cut nor frames.
 */
#include "app/mediacore/controllers/VXPopoverBackgroundView.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "app/mediacore/views/VXPopoverView.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>

OB_REGISTERS(VXPopoverBackgroundView);

namespace {
constexpr GFFloat kArrowHalf = 19;  // half the arrow's drawn width, with its edge
constexpr GFFloat kEdgeRoom = 44;   // the body's corner and the arrow's width

// Crops first, so the caps count from the piece's own corner. A null image or a failed crop gives
// null, which leaves the slice empty.
Ref<UXImage> stretchable(const UXImage* image, GFRect crop, int64_t left, int64_t top) {
    Ref<UXImage> piece = image ? imageWithCropRect(image, crop) : nullptr;
    return piece ? piece->stretchableImageWithLeftCapWidth_topCapHeight(left, top) : nullptr;
}
}  // namespace

void VXPopoverBackgroundView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXPopoverBackgroundView>(), OB_SEL("initWithFrame:"), frame);
    _backgroundSliceArrow = UXImageView::make(GFRectZero);
    _backgroundSliceNoArrow = UXImageView::make(GFRectZero);
    addSubview(_backgroundSliceArrow.get());
    addSubview(_backgroundSliceNoArrow.get());
}

void VXPopoverBackgroundView::setTheme(VXTheme* theme) {
    // The template name is copied once per theme object, so setting the same object again does not
    // read it anew. A null theme empties the name.
    if (theme == _theme.get()) return;
    _theme = Ref(theme);
    _templateName = _theme ? _theme->popoverTemplateName() : std::string();
    setNeedsLayout();
}

void VXPopoverBackgroundView::setArrowOffset(double offset) {
    // Kept here as a double for the layout and handed to the base class as its own type. Moving
    // the arrow moves the split and can change the image.
    _arrowOffset = offset;
    UXPopoverBackgroundView::setArrowOffset(GFFloat(offset));
    setNeedsLayout();
}

void VXPopoverBackgroundView::setArrowDirection(uint64_t direction) {
    _arrowDirection = direction;
    UXPopoverBackgroundView::setArrowDirection(UXPopoverArrowDirection(direction));
    setNeedsLayout();
}

std::string VXPopoverBackgroundView::backgroundImageName() const {
    GFRect b = bounds();
    return VXPopoverView::templateImageName(_templateName, _arrowDirection, GFRectGetMidX(b) + GFFloat(_arrowOffset),
                                            b.size.width, false);
}

GFFloat VXPopoverBackgroundView::arrowSliceStart() const {
    // Never before the edge: an arrow offset far out would give a slice of negative size.
    GFRect b = bounds();
    // The split lies 19 before the arrow's centre, at most 44 from the far end and at least 0. In
    // a 300 wide view, offset 0 gives 150 - 19 = 131; offset 130 gives 261, held to 256; offset
    // -140 gives -9, raised to 0. The floor is applied last, so a view narrower than 44 also gives
    // 0.
    if (_arrowDirection == UXPopoverArrowDirectionRight)
        return std::max(std::min(GFRectGetMidY(b) + GFFloat(_arrowOffset) - kArrowHalf, b.size.height - kEdgeRoom), GFFloat(0));
    return std::max(std::min(GFRectGetMidX(b) + GFFloat(_arrowOffset) - kArrowHalf, b.size.width - kEdgeRoom), GFFloat(0));
}

void VXPopoverBackgroundView::cutSlices() {
    // Needs _lastBackgroundImageName to be set; the layout pass stores it just before calling.
    Ref<UXImage> image = UXImage::imageNamed(*_lastBackgroundImageName);
    // With no image or a left arrow the slices keep the images they had, which is none in a fresh
    // view.
    if (!image || _arrowDirection == UXPopoverArrowDirectionLeft) return;
    GFSize size = image->size();
    Ref<UXImage> first, second;
    if (_arrowDirection == UXPopoverArrowDirectionRight) {
        // A right arrow splits the image across its height: the top 25 form the plain slice and
        // the rest holds the arrow.
        first = stretchable(image.get(), {{0, 0}, {size.width, 25}}, 8, 25);
        second = stretchable(image.get(), {{0, 25}, {size.width, size.height - 25}}, 8, 37);
    } else {
        int64_t top = _arrowDirection == UXPopoverArrowDirectionDown ? 25 : 42;
        GFRect b = bounds();
        // The same test as the upper limit in arrowSliceStart. With 300 wide and offset 130, 261 >
        // 256 is true.
        bool nearRight = GFRectGetMidX(b) + GFFloat(_arrowOffset) - kArrowHalf > b.size.width - kEdgeRoom;
        GFFloat x0 = nearRight ? 9 : 10;
        first = stretchable(image.get(), {{0, 0}, {10, size.height}}, 9, top);
        // A left cap of 37 puts the stretching column after the arrow. Near the right edge a cap
        // of 1 puts it before the arrow, so the arrow keeps its distance from the right end.
        second = stretchable(image.get(), {{x0, 0}, {size.width - x0, size.height}}, nearRight ? 1 : 37, top);
    }
    _backgroundSliceNoArrow->setImage(first);
    _backgroundSliceArrow->setImage(second);
}

void VXPopoverBackgroundView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXPopoverBackgroundView>(), OB_SEL("layoutSubviews"));
    // The slices do not exist until initWithFrame: has run, and the steps below use them
    // unchecked.
    if (!_backgroundSliceArrow) return;
    std::string name = backgroundImageName();
    // Loading and cropping are skipped while the name stays the same; the frames are set on every
    // pass.
    if (!_lastBackgroundImageName || *_lastBackgroundImageName != name) {
        _lastBackgroundImageName = name;
        cutSlices();
    }
    GFRect b = bounds();
    GFFloat k = arrowSliceStart();
    if (_arrowDirection == UXPopoverArrowDirectionUp || _arrowDirection == UXPopoverArrowDirectionDown) {
        // Both frames use the same k, so they meet without gap or overlap: 131 + 169 fills a width
        // of 300.
        _backgroundSliceNoArrow->setFrame({{0, 0}, {k, b.size.height}});
        _backgroundSliceArrow->setFrame({{k, 0}, {b.size.width - k, b.size.height}});
    } else if (_arrowDirection == UXPopoverArrowDirectionRight) {
        _backgroundSliceNoArrow->setFrame({{0, 0}, {b.size.width, k}});
        _backgroundSliceArrow->setFrame({{0, k}, {b.size.width, b.size.height - k}});
    }
    // Only systems before this release get a shadow from here. Its path depends on the bounds and
    // the arrow's direction, so it is set again with each layout.
    if (isQuillrunOrLater()) return;
    layer()->setShadowPath(VXPopoverView::_shadowPathForRect_arrowDirection(b, _arrowDirection));
    layer()->setShadowOpacity(1);
    layer()->setShadowRadius(23);
    layer()->setShadowOffset({0, 6});
}

void VXPopoverBackgroundView::obRegister(OBRegistry& r) {
    using C = VXPopoverBackgroundView;
    r.def<C, UXPopoverBackgroundView>("VXPopoverBackgroundView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .classMethod("arrowHeight", &C::arrowHeight)
        .classMethod("arrowBase", &C::arrowBase)
        .classMethod("contentViewInsets", &C::contentViewInsets)
        .exposed("theme", &C::theme)
        .exposed("setTheme:", &C::setTheme)
        .exposed("templateName", &C::templateName)
        .property("arrowOffset", &C::arrowOffset, &C::setArrowOffset)
        .property("arrowDirection", &C::arrowDirection, &C::setArrowDirection)
        .exposed("backgroundImageName", &C::backgroundImageName)
        .exposed("backgroundSliceNoArrow", &C::backgroundSliceNoArrow)
        .exposed("backgroundSliceArrow", &C::backgroundSliceArrow);
}
