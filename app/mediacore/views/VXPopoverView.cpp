/*
 * Draws a popover's frame from two stretchable slices of one template image, with an inset content
 * view and a shadow. The setters that request a layout do so only when their value really changes;
 * the work then happens in impl_layoutSubviews. That pass derives an image name from template,
 * direction, arrow position and width, recuts the slices when the name differs from the remembered
 * one, and then places slices, content and shadow. Whatever alters the slices without altering the
 * name must clear the remembered name itself.
 */
#include "app/mediacore/views/VXPopoverView.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>

OB_REGISTERS(VXPopoverView);

namespace {
constexpr GFFloat kArrowHalf = 19;   // half the arrow's drawn width, with its edge
constexpr GFFloat kEdgeRoom = 44;    // the body's corner and the arrow's width
constexpr GFFloat kArrowWidth = 37;
}  // namespace

void VXPopoverView::setTemplateName(std::string name) {
    if (name == _templateName) return;
    _templateName = std::move(name);
    setNeedsLayout();
}

void VXPopoverView::setArrowDirection(uint64_t direction) {
    if (direction == _arrowDirection) return;
    _arrowDirection = direction;
    setNeedsLayout();
}

void VXPopoverView::setArrowX(GFFloat x) {
    if (x == _arrowX) return;
    _arrowX = x;
    setNeedsLayout();
}

void VXPopoverView::setArrowHidden_animated(bool hidden, bool) {
    if (hidden == _arrowHidden) return;
    _arrowHidden = hidden;
    // The image name does not encode whether the arrow is hidden. Without this reset the next
    // layout would find the same name and keep the old slices.
    _lastBackgroundImageName.reset();
    layer()->addAnimation_forKey(UXLayerTransition::animation().get(), "transition");
    setNeedsLayout();
}

// Passing null just removes the current view. A new view is added on top here, but the first
// layout may add the background slices above it, which is why impl_layoutSubviews checks the order
// again.
void VXPopoverView::setContentView(Ref<UXView> view) {
    if (view == _contentView) return;
    if (_contentView) _contentView->removeFromSuperview();
    _contentView = std::move(view);
    if (!_contentView) return;
    _contentView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    addSubview(_contentView.get());
}

// In a 300-point-wide popover this holds for an arrowX above 275, since 276 - 19 = 257 exceeds 300
// - 44 = 256. Exactly 275 does not count.
bool VXPopoverView::arrowNearRightEdge() const { return _arrowX - kArrowHalf > bounds().size.width - kEdgeRoom; }

std::string VXPopoverView::backgroundImageName() const {
    return templateImageName(_templateName, _arrowDirection, _arrowX, bounds().size.width);
}

std::string VXPopoverView::templateImageName(const std::string& templateName, uint64_t direction, GFFloat arrowCentre,
                                             GFFloat width, bool sidesNearEdge) {
    if (templateName.empty()) return {};
    const bool side = direction == UXPopoverArrowDirectionLeft || direction == UXPopoverArrowDirectionRight;
    // Every direction other than left, right and down takes the "Up" art, the unknown direction
    // included.
    const char* name = side ? "Side" : direction == UXPopoverArrowDirectionDown ? "Down" : "Up";
    // With a width of 300 the arrow is near an edge when its centre is below 25 or above 275. Both
    // edges yield the same "Right" suffix.
    const bool nearEdge = (!side || sidesNearEdge) && (arrowCentre + kArrowHalf < kEdgeRoom || arrowCentre - kArrowHalf > width - kEdgeRoom);
    return "UXPopoverView" + templateName + "BackgroundArrow" + name + (nearEdge ? "Right" : "");
}

// Cuts the named image into two strips and hands them to the slice views. An empty name, or an
// image that cannot be found, leaves both strips null, so the views lose their previous image.
void VXPopoverView::rebuildSlices(const std::string& name) {
    Ref<UXImage> image = name.empty() ? nullptr : UXImage::imageNamed(name);
    Ref<UXImage> left, right;
    if (image) {
        const GFSize size = image->size();
        // Only a down arrow uses the smaller cap. The other one is larger by 18, the value of
        // arrowHeight().
        const int64_t topCap = _arrowDirection == UXPopoverArrowDirectionDown ? 24 : 42;
        // Ten columns with a left cap of 9 leave one column to stretch, so the left slice can grow
        // to any split.
        Ref<UXImage> leftStrip = imageWithCropRect(image.get(), {{0, 0}, {10, size.height}});
        GFFloat x0 = arrowNearRightEdge() ? 9 : 10;
        // Skips the arrow's columns: the right strip then starts at column 47 instead of 10, or at
        // 46 instead of 9 near the right edge.
        if (_arrowHidden) x0 += kArrowWidth;
        Ref<UXImage> rightStrip = imageWithCropRect(image.get(), {{x0, 0}, {size.width - x0, size.height}});
        // A cap of 37 keeps the arrow's columns rigid and stretches the column after them. When
        // the arrow is cut away, or lies near the right edge, one fixed column is enough.
        const int64_t rightCap = (_arrowHidden || arrowNearRightEdge()) ? 1 : 37;
        if (leftStrip) left = leftStrip->stretchableImageWithLeftCapWidth_topCapHeight(9, topCap);
        if (rightStrip) right = rightStrip->stretchableImageWithLeftCapWidth_topCapHeight(rightCap, topCap);
    }
    // The views are made on the first pass and reused afterwards, so later rebuilds only swap
    // images. They exist after any layout, even without a template.
    for (Ref<UXImageView>* slice : {&_backgroundSliceLeft, &_backgroundSliceRight}) {
        if (*slice) continue;
        *slice = UXImageView::make();
        (*slice)->setAutoresizingMask(UXViewAutoresizingFlexibleHeight);
        addSubview(slice->get());
    }
    _backgroundSliceLeft->setImage(left);
    _backgroundSliceRight->setImage(right);
}

void VXPopoverView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    const std::string name = backgroundImageName();
    // Without a template every layout rebuilds, from no image.
    if (!_lastBackgroundImageName || *_lastBackgroundImageName != name || name.empty()) {
        _lastBackgroundImageName = name;
        rebuildSlices(name);
    }
    // The left slice ends where the arrow begins, but the right slice keeps at least 44 points. At
    // width 300 an arrowX of 150 splits at 131, while 290 would give 271 and is held at 256.
    const GFFloat split = std::min(_arrowX - kArrowHalf, b.size.width - kEdgeRoom);
    _backgroundSliceLeft->setFrame({{0, 0}, {split, b.size.height}});
    _backgroundSliceRight->setFrame({{split, 0}, {b.size.width - split, b.size.height}});
    if (_contentView) {
        // For a 300 by 200 popover with the default padding, p is 6 + 2 = 8. The arrow's 18 points
        // come off the height in every direction, hidden arrow or not, giving 200 - (16 + 18) =
        // 166; only an up arrow also moves the top, from 8 to 26.
        const GFFloat p = _internalPadding + _borderWidth;
        const GFFloat top = _arrowDirection == UXPopoverArrowDirectionUp ? p + arrowHeight() : p;
        _contentView->setFrame({{p, top}, {b.size.width - 2 * p, b.size.height - (2 * p + arrowHeight())}});
        // Already in front it stays put: moving it would ask for another layout.
        if (subviews().back() != _contentView) bringSubviewToFront(_contentView.get());
    }
    // Runs on every layout, because the path depends on the bounds and the direction, and either
    // may have changed.
    _updateShadow();
}

// Insets the rectangle by 2 points on each side, by 6 more at the top, and by the arrow's height
// where the direction asks for it. For 300 by 200 with an up arrow, top is 24, so the body starts
// at y 26 and is 200 - 24 - 4 = 172 high.
Ref<GFPath> VXPopoverView::_shadowPathForRect_arrowDirection(GFRect rect, uint64_t direction) {
    GFFloat top = 6, bottom = 0, right = 0;
    switch (direction) {
    case UXPopoverArrowDirectionUp: top = arrowHeight() + 6; break;
    case UXPopoverArrowDirectionDown: bottom = arrowHeight(); break;
    case UXPopoverArrowDirectionLeft:
    case UXPopoverArrowDirectionRight: right = arrowHeight(); break;
    default: break;
    }
    GFRect body{{rect.origin.x + 2, rect.origin.y + top + 2},
                {rect.size.width - right - 4, rect.size.height - (bottom + top) - 4}};
    return GFPath::makeWithRoundedRect(body, 8, 8);
}

Ref<GFPath> VXPopoverView::_shadowPath() const { return _shadowPathForRect_arrowDirection(bounds(), _arrowDirection); }

void VXPopoverView::_updateShadow() {
    Ref<GFPath> path = _shadowPath();
    UXLayer* l = layer();
    UXTransaction::begin();
    // Turns off the implicit animation of the assignment below, leaving the explicit 0.2 second
    // one as the only movement.
    UXTransaction::setDisableActions(true);
    Ref<UXBasicAnimation> move = UXBasicAnimation::animationWithKeyPath("shadowPath");
    // Has to be read before setShadowPath replaces the old path, or the animation would start
    // where it ends. On the first layout there may be no path yet, hence the empty value.
    move->setFromValue(l->shadowPath() ? OBValue(l->shadowPath()) : OBValue());
    move->setDuration(0.2);
    l->addAnimation_forKey(move.get(), "animateShadowPath");
    l->setShadowPath(path);
    UXTransaction::commit();
    l->setShadowOpacity(1);
    l->setShadowRadius(23);
    l->setShadowOffset({0, 6});
}

// Binds the runtime's names to the members. The layoutSubviews entry is what routes a layout pass
// to impl_layoutSubviews, which no method here calls directly.
void VXPopoverView::obRegister(OBRegistry& r) {
    r.def<VXPopoverView, UXView>("VXPopoverView")
        .classMethod("arrowHeight", &VXPopoverView::arrowHeight)
        .classMethod("_shadowPathForRect:arrowDirection:", &VXPopoverView::_shadowPathForRect_arrowDirection)
        .ivar("_internalPadding", &VXPopoverView::_internalPadding)
        .ivar("_borderWidth", &VXPopoverView::_borderWidth)
        .ivar("_screenPadding", &VXPopoverView::_screenPadding)
        .ivar("_arrowDirection", &VXPopoverView::_arrowDirection)
        .ivar("_arrowHidden", &VXPopoverView::_arrowHidden)
        .ivar("_arrowX", &VXPopoverView::_arrowX)
        .ivar("_templateName", &VXPopoverView::_templateName)
        .ivar("_backgroundSliceLeft", &VXPopoverView::_backgroundSliceLeft)
        .ivar("_backgroundSliceRight", &VXPopoverView::_backgroundSliceRight)
        .ivar("_contentView", &VXPopoverView::_contentView)
        .property("internalPadding", &VXPopoverView::internalPadding, &VXPopoverView::setInternalPadding)
        .property("borderWidth", &VXPopoverView::borderWidth, &VXPopoverView::setBorderWidth)
        .property("screenPadding", &VXPopoverView::screenPadding, &VXPopoverView::setScreenPadding)
        .property("templateName", &VXPopoverView::templateName, &VXPopoverView::setTemplateName)
        .property("arrowDirection", &VXPopoverView::arrowDirection, &VXPopoverView::setArrowDirection)
        .property("arrowHidden", &VXPopoverView::arrowHidden, &VXPopoverView::setArrowHidden)
        .exposed("setArrowHidden:animated:", &VXPopoverView::setArrowHidden_animated)
        .property("arrowX", &VXPopoverView::arrowX, &VXPopoverView::setArrowX)
        .property("contentView", &VXPopoverView::contentView, &VXPopoverView::setContentView)
        .exposed("backgroundImageName", &VXPopoverView::backgroundImageName)
        .exposed("_shadowPath", &VXPopoverView::_shadowPath)
        .exposed("_updateShadow", &VXPopoverView::_updateShadow)
        .dispatched("layoutSubviews", &VXPopoverView::impl_layoutSubviews);
}
