/*
 * Lays out a row of controls in a callout with an arrow, and shapes its background by masking two
 * backdrops. The body backdrop shows through the callout shape with the dividers cut out, and the
 * separator backdrop shows only in those cuts. Setters just store state and ask for layout. The
 * layout pass then places the controls, draws the shape, cuts the dividers at positions read from
 * the control frames, and rebuilds the masks, so that order has to hold. Callout buttons keep a
 * pointer back to the bar, which is cleared when they leave it.
 */
#include "app/mediacore/views/VXCalloutBar.h"

#include "app/mediacore/views/VXCalloutButton.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXCalloutBar);

namespace {
constexpr int64_t kBodyStyle = 2050;
constexpr int64_t kSeparatorStyle = 2020;
constexpr int64_t kBlurMaskFlags = 4;
constexpr int64_t kTintMaskFlags = 3;
constexpr int64_t kSeparatorMaskFlags = 7;
constexpr GFFloat kOuterPadding = 6;
// Two paddings of 6 and a one-point line make 13, the gap that placement leaves at screen scale 1.
// At scale 2 placement leaves 12.5, before rounding.
constexpr GFFloat kControlGap = 13;
constexpr GFFloat kCornerRadius = 8;
constexpr GFFloat kArrowWidth = 18;
constexpr GFFloat kArrowHeight = 9;
// Half the arrow's width plus the corner radius, 9 + 8 = 17: an arrow this near an end has its
// base begin just where the corner curve stops.
constexpr GFFloat kArrowEndRoom = 17;

GFFloat hairline() { return 1 / UXScreen::mainScreen()->scale(); }

Ref<UXBackdropView> makeBackdrop(GFRect bounds, int64_t style) {
    Ref<UXBackdropView> v = UXBackdropView::makeWithFrame_privateStyle(bounds, style);
    // Both dimensions are flexible, so the backdrops follow the bar's size without being placed in
    // layout.
    v->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    v->layer()->setAllowsGroupOpacity(false);
    return v;
}

// Runs the drawing in a fresh, non-opaque context, so whatever is not drawn stays transparent,
// which the masks depend on. The image is read before the context ends.
Ref<UXImage> inImageContext(GFSize size, GFFloat scale, const std::function<void(GFContext*)>& draw) {
    UXGraphicsBeginImageContextWithOptions(size, false, scale);
    draw(UXGraphicsGetCurrentContext());
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}
}  // namespace

// An empty list detaches the controls, so a button that outlives the bar isn't left pointing at
// it.
VXCalloutBar::~VXCalloutBar() { setControls({}); }

void VXCalloutBar::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setBackgroundColor(UXColor::clearColor());
    const GFRect all{{0, 0}, frame.size};
    _backgroundView = makeBackdrop(all, kBodyStyle);
    if (isFernhillOrLater()) _backgroundView->setDisablesOccludedBackdropBlurs(false);
    addSubview(_backgroundView.get());
    _separatorBackgroundView = makeBackdrop(all, kSeparatorStyle);
    addSubview(_separatorBackgroundView.get());
    // The mask views are kept but not added here; each enters a backdrop only while its mask is
    // being updated.
    _blurMaskView = newMaskView(kBlurMaskFlags);
    _tintMaskView = newMaskView(kTintMaskFlags);
    _separatorMaskView = newMaskView(kSeparatorMaskFlags);
}

Ref<UXImageView> VXCalloutBar::newMaskView(int64_t) {
    // The flags travel with each update of the backdrop's masks.
    Ref<UXImageView> v = UXImageView::make();
    v->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    return v;
}

void VXCalloutBar::setArrowX(GFFloat x) {
    // A layout pass redraws every mask, so an unchanged value is dropped here.
    if (x == _arrowX) return;
    _arrowX = x;
    setNeedsLayout();
}

void VXCalloutBar::setUp(bool up) {
    if (up == _up) return;
    _up = up;
    setNeedsLayout();
}

void VXCalloutBar::setControls(std::vector<Ref<UXControl>> controls) {
    // An equal list is skipped unless it is empty; an empty one runs through and clears the
    // highlight.
    if (controls == _controls && !controls.empty()) return;
    // All old controls are detached before any new one is attached. A button in both lists thus
    // has its bar cleared first and set again after, not the other way round.
    for (const Ref<UXControl>& old : _controls) {
        old->removeFromSuperview();
        if (auto* button = dynamic_cast<VXCalloutButton*>(old.get())) button->setBar(nullptr);
    }
    _controls = std::move(controls);
    for (size_t i = 0; i < _controls.size(); ++i) {
        if (auto* button = dynamic_cast<VXCalloutButton*>(_controls[i].get())) {
            button->setBar(this);
            // Position is 0 for the first, 2 for the last and 1 between them: three buttons get 0,
            // 1, 2. A lone button gets 0, because the first test wins.
            button->setPosition(i == 0 ? 0 : i + 1 == _controls.size() ? 2 : 1);
        }
        addSubview(_controls[i].get());
    }
    // The old rectangle was measured between the previous controls, so it can't be carried over.
    _highlightRect = GFRectZero;
    setNeedsDisplay();
    setNeedsLayout();
}

// Three controls 40 wide need 2 * 6 + 3 * 40 + 2 * 13 = 158. An empty list gives the bare padding
// of 12. Only widths are read from the frames, so the controls need their sizes before this is
// called, but not their positions.
GFSize VXCalloutBar::sizeThatFitsControls(const std::vector<Ref<UXControl>>& controls) {
    GFFloat width = 2 * kOuterPadding;
    for (const Ref<UXControl>& c : controls) width += c->frame().size.width;
    if (controls.size() > 1) width += kControlGap * GFFloat(controls.size() - 1);
    return {width, barHeight};
}

// A negative index gives the left edge and the last index gives the right edge, so a cell can be
// measured between two dividers without special cases. Between controls the line stands midway: if
// one ends at 46 and the next starts at 59, x is round(52.5 - 0.5) = 52.
GFRect VXCalloutBar::dividerLineRectForControl(int64_t index) const {
    GFFloat x = bounds().size.width;
    if (index < 0) {
        x = 0;
    } else if (size_t(index) + 1 < _controls.size()) {
        const GFRect a = _controls[size_t(index)]->frame();
        const GFRect b = _controls[size_t(index) + 1]->frame();
        x = std::round((a.origin.x + a.size.width + b.origin.x) / 2 - 0.5);
    }
    return {{x, 0}, {hairline(), barHeight}};
}

std::vector<GFRect> VXCalloutBar::dividers() const {
    std::vector<GFRect> out;
    // Only lines between two controls count, so n controls give n - 1 of them. Writing i + 1 <
    // size keeps an empty list from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < _controls.size(); ++i) out.push_back(dividerLineRectForControl(int64_t(i)));
    return out;
}

// The bar has a single highlight. Highlighting a control replaces it, and removing the highlight
// from any control of the bar clears it; a control not in the bar is ignored.
void VXCalloutBar::setHighlighted_forControl(bool highlighted, UXControl* control) {
    auto it = std::find_if(_controls.begin(), _controls.end(), [&](const Ref<UXControl>& c) { return c.get() == control; });
    if (it == _controls.end()) return;
    GFRect cell = GFRectZero;
    if (highlighted) {
        const int64_t i = it - _controls.begin();
        const GFRect before = dividerLineRectForControl(i - 1);
        const GFRect after = dividerLineRectForControl(i);
        // The cell starts after the line before it and ends where the next one begins, so the
        // dividers stay unhighlighted. With lines at 0 and 52 and a hairline of 1, the first cell
        // runs from 1 to 52.
        const GFFloat x = before.origin.x + before.size.width;
        cell = {{x, 0}, {after.origin.x - x, barHeight}};
    }
    if (cell == _highlightRect) return;
    _highlightRect = cell;
    // The highlight is part of the tint mask, which only layout rebuilds.
    setNeedsLayout();
}

// Both backdrops switch together, so body and dividers keep the same quality. The quality set on
// the body is read again when the tint mask chooses how strong the highlight is.
void VXCalloutBar::setBlurDisabled(bool disabled) {
    auto settings = [&](int64_t style) {
        return disabled ? UXBackdropViewSettings::settingsForPrivateStyle_graphicsQuality(style, UXBackdropViewSettings::lowGraphicsQuality)
                        : UXBackdropViewSettings::settingsForPrivateStyle(style);
    };
    _backgroundView->transitionToSettings(settings(kBodyStyle).get());
    _separatorBackgroundView->transitionToSettings(settings(kSeparatorStyle).get());
}

void VXCalloutBar::placeControls() {
    const GFFloat width = bounds().size.width;
    const GFFloat fitted = sizeThatFitsControls(_controls).width;
    const size_t n = _controls.size();
    // Leaves before the spare width is divided by the number of controls.
    if (n == 0) return;
    // Spare width is shared over both sides of every control. Three controls 40 wide in a bar of
    // 218 have 60 to spare, so g = 60 / 6 + 6 = 16; at scale 1 they start at 16, 89 and 162, and
    // the last ends 16 short of the right edge.
    const GFFloat g = width == fitted ? kOuterPadding : (width - fitted) / GFFloat(2 * n) + kOuterPadding;
    GFFloat x = g;
    for (const Ref<UXControl>& c : _controls) {
        const GFFloat w = c->frame().size.width;
        // Only the drawn x is rounded. The running x keeps its fraction, so rounding errors don't
        // add up along the row.
        c->setFrame({{std::round(x), bodyTop()}, {w, bodyHeight}});
        x += 2 * g + w + hairline();
    }
}

Ref<UXImage> VXCalloutBar::drawShape() const {
    const GFSize size = bounds().size;
    return inImageContext(size, UXScreen::mainScreen()->scale(), [&](GFContext* c) {
        c->setFillColorRGBA(0, 0, 0, 1);
        c->addPath(*GFPath::makeWithRoundedRect({{0, bodyTop()}, {size.width, bodyHeight}}, kCornerRadius, kCornerRadius));
        c->fillPath();
        // In a bar 200 wide the arrow's centre stays within 17 to 183, so an arrowX of 5 is drawn
        // at 17 with its base from 8 to 26. The inner max keeps the upper limit from falling below
        // the lower one, which std::clamp requires; a bar narrower than 34 puts the arrow at 17.
        const GFFloat a = std::clamp<GFFloat>(_arrowX, kArrowEndRoom, std::max(kArrowEndRoom, size.width - kArrowEndRoom));
        const GFFloat l = std::round(a - kArrowWidth / 2);
        // Up or down, tip and base lie 9 apart: 5 and 14 for an arrow above the body, 47 and 38
        // for one below it.
        const GFFloat tip = _up ? 5 : 47;
        const GFFloat base = _up ? 14 : 38;
        c->beginPath();
        c->moveToPoint(a, tip);
        c->addLineToPoint(l, base);
        c->addLineToPoint(l + kArrowWidth, base);
        c->closePath();
        c->fillPath();
    });
}

Ref<UXImage> VXCalloutBar::cutDividers(const UXImage& shape) const {
    return inImageContext(shape.size(), shape.scale(), [&](GFContext* c) {
        shape.drawInRect({{0, 0}, shape.size()});
        // Copy replaces the pixels with clear ones. Under normal blending a transparent fill would
        // leave the shape unchanged.
        c->setBlendMode(GFBlendMode::Copy);
        c->setFillColorRGBA(0, 0, 0, 0);
        for (const GFRect& d : dividers()) c->fillRect(d);
    });
}

void VXCalloutBar::applyMask(UXBackdropView* backdrop, UXImageView* maskView, int64_t flags,
                             const std::function<void()>& draw) {
    const GFSize size = bounds().size;
    // The toolkit's backdrop masks show their part where they are opaque, so each mask is the
    // shape itself (a mask that hides where it is opaque would take the shape's inverse).
    Ref<UXImage> mask = inImageContext(size, UXScreen::mainScreen()->scale(), [&](GFContext*) { draw(); });
    maskView->setImage(mask);
    // The view takes the image's size, which is that of the bar, so the mask covers the whole
    // backdrop.
    maskView->sizeToFit();
    // The toolkit takes a mask view's drawing in the backdrop's own space: it stands there for the update.
    backdrop->addSubview(maskView);
    backdrop->updateMaskViewsForView_flags(maskView, flags);
    maskView->removeFromSuperview();
}

void VXCalloutBar::updateMasks(const UXImage& shape, const UXImage& cut) {
    const GFRect all{{0, 0}, cut.size()};
    // The blur mask is the cut shape as it is, without the highlight, so highlighting changes only
    // the tint.
    applyMask(_backgroundView.get(), _blurMaskView.get(), kBlurMaskFlags,
              [&] { cut.drawInRect_blendMode_alpha(all, GFBlendMode::Copy, 1); });
    applyMask(_backgroundView.get(), _tintMaskView.get(), kTintMaskFlags, [&] {
        cut.drawInRect_blendMode_alpha(all, GFBlendMode::Copy, 1);
        if (_highlightRect.size.width <= 0 || _highlightRect.size.height <= 0) return;
        const bool low = isFernhillOrLater() &&
                         _backgroundView->inputSettings()->graphicsQuality() == UXBackdropViewSettings::lowGraphicsQuality;
        GFContext* c = UXGraphicsGetCurrentContext();
        // SourceIn scales the fill by the alpha already there. Inside the cell a solid pixel drops
        // from 1 to 0.4, or to 0.75 at low quality, while the cuts and the area outside the shape
        // stay at 0.
        c->setBlendMode(GFBlendMode::SourceIn);
        c->setFillColorRGBA(0, 0, 0, low ? 0.75 : 0.4);
        c->fillRect(_highlightRect);
    });
    applyMask(_separatorBackgroundView.get(), _separatorMaskView.get(), kSeparatorMaskFlags, [&] {
        GFContext* c = UXGraphicsGetCurrentContext();
        c->setBlendMode(GFBlendMode::Copy);
        c->setFillColorRGBA(0, 0, 0, 1);
        for (const GFRect& d : dividers()) c->fillRect(d);
        // The lines were drawn from the top of the bar over its full height; DestinationIn keeps
        // them only where the shape is opaque, which trims them to the callout.
        shape.drawInRect_blendMode_alpha(all, GFBlendMode::DestinationIn, 1);
    });
}

void VXCalloutBar::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    placeControls();
    // Controls are placed even in an empty bar, but an image without area can't be drawn, so the
    // masks stay as they were.
    if (bounds().size.width <= 0 || bounds().size.height <= 0) return;
    Ref<UXImage> shape = drawShape();
    Ref<UXImage> cut = shape ? cutDividers(*shape) : nullptr;
    if (shape && cut) updateMasks(*shape, *cut);
}

// Ties the impl_ methods to the toolkit selectors they answer and publishes the setters, so a
// change made through the runtime passes the same equality checks and layout requests as a direct
// call.
void VXCalloutBar::obRegister(OBRegistry& r) {
    r.def<VXCalloutBar, UXView>("VXCalloutBar")
        .classMethod("sizeThatFitsControls:", &VXCalloutBar::sizeThatFitsControls)
        .ivar("_arrowX", &VXCalloutBar::_arrowX)
        .ivar("_up", &VXCalloutBar::_up)
        .ivar("_controls", &VXCalloutBar::_controls)
        .ivar("_backgroundView", &VXCalloutBar::_backgroundView)
        .ivar("_separatorBackgroundView", &VXCalloutBar::_separatorBackgroundView)
        .ivar("_blurMaskView", &VXCalloutBar::_blurMaskView)
        .ivar("_tintMaskView", &VXCalloutBar::_tintMaskView)
        .ivar("_separatorMaskView", &VXCalloutBar::_separatorMaskView)
        .ivar("_highlightRect", &VXCalloutBar::_highlightRect)
        .property("arrowX", &VXCalloutBar::arrowX, &VXCalloutBar::setArrowX)
        .property("up", &VXCalloutBar::up, &VXCalloutBar::setUp)
        .property("controls", &VXCalloutBar::controls, &VXCalloutBar::setControls)
        .exposed("dividerLineRectForControl:", &VXCalloutBar::dividerLineRectForControl)
        .exposed("setHighlighted:forControl:", &VXCalloutBar::setHighlighted_forControl)
        .exposed("setBlurDisabled:", &VXCalloutBar::setBlurDisabled)
        .dispatched("initWithFrame:", &VXCalloutBar::impl_initWithFrame)
        .dispatched("layoutSubviews", &VXCalloutBar::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &VXCalloutBar::impl_sizeThatFits);
}
