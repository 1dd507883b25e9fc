/*
 * Keeps a count badge, a red rounded image with a label on top, in step with the button's count.
 * Setting a count stores it and asks for a layout; the layout pass makes, sizes, draws and places
 * the two views, or lets both go at 0. The label must be sized before the badge, because
 * badgeWidth() reads the label's current frame.
 */
#include "FLBadgedButton.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLBadgedButton);

FLBadgedButton::FLBadgedButton() = default;
FLBadgedButton::~FLBadgedButton() = default;

void FLBadgedButton::setValue(uint64_t value) {
    // When the release check fails the new count is discarded, not kept for later: _value stays 0
    // and layout makes no badge views.
    if (value == _value || !isQuillrunOrLater()) return;
    _value = value;
    setNeedsLayout();
}

double FLBadgedButton::badgeWidth() const {
    if (_value == 0) return 0;
    // Until the next layout this is the label of the former count, or no label at all. A label 7
    // wide gives 17, raised to 18; one 20 wide gives 30.
    const GFFloat label = _badgeLabel ? _badgeLabel->frame().size.width : 0;
    return std::max<double>(label + 10, minimumBadgeWidth);
}

void FLBadgedButton::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLToolbarButton>(), OB_SEL("layoutSubviews"));
    // The views are released, not hidden, so the next count above 0 starts with new ones.
    if (_value == 0) {
        if (_badgeBackground) _badgeBackground->removeFromSuperview();
        if (_badgeLabel) _badgeLabel->removeFromSuperview();
        _badgeBackground = nullptr;
        _badgeLabel = nullptr;
        return;
    }
    if (!_badgeBackground) _badgeBackground = UXImageView::make(bounds());
    if (!_badgeLabel) {
        _badgeLabel = UXLabel::make();
        _badgeLabel->setBackgroundColor(UXColor::clearColor());
    }
    _badgeLabel->setFont(UXFont::systemFontOfSize(12));
    _badgeLabel->setTextAlignment(UXTextAlignmentCenter);
    _badgeLabel->setText(obStringWithFormat("%lu", (unsigned long)_value));
    _badgeLabel->setTextColor(UXColor::whiteColor());
    // From no width: a label sizes to fit within the width it has, which an earlier count set.
    _badgeLabel->setFrame(GFRectZero);
    _badgeLabel->sizeToFit();
    // Added once: adding again would ask for another layout, and so on without end.
    if (_badgeBackground->superview() != this) addSubview(_badgeBackground.get());
    if (_badgeLabel->superview() != this) addSubview(_badgeLabel.get());

    const GFFloat width = std::max<GFFloat>(GFFloat(badgeWidth()), minimumBadgeWidth);
    // Without an application (a tool or a test drawing the button) the screen's orientation is the status bar's.
    UXApplication* app = UXApplication::sharedApplication();
    const UXInterfaceOrientation o = app ? app->statusBarOrientation() : UXScreen::mainScreen()->interfaceOrientation();
    const GFFloat y = (o == UXInterfaceOrientationLandscapeLeft || o == UXInterfaceOrientationLandscapeRight) ? -1 : 0;
    const GFRect badge{{badgeOriginX, y}, {width, badgeHeight}};
    _badgeBackground->setFrame(badge);
    const GFFloat scale = UXScreen::mainScreen()->scale();
    const GFRect drawn{{0, 0}, badge.size};
    // Drawn anew at the badge's exact size, so the ends stay round however wide it gets: a radius
    // of 9 is half the height of 18, which makes a circle at width 18 and a pill beyond.
    _badgeBackground->setImage(UXImage::imageWithGFImage(GFImage::makeByDrawing(badge.size, scale, false, [drawn](GFContext& c) {
        c.setFillColor(UXColor::redColor()->gfColor());
        c.addPath(*GFPath::makeWithRoundedRect(drawn, badgeCornerRadius, badgeCornerRadius));
        c.fillPath();
    })));
    const GFSize label = _badgeLabel->frame().size;
    GFRect centred{{badge.origin.x + (width - label.width) / 2, y + (badgeHeight - label.height) / 2}, label};
    // Rounded outwards to whole points so the text is not cut. A label 7.2 by 14.4 in an 18 by 18
    // badge at x -5 starts at 0.4 and ends at 7.6, so its frame runs from 0 to 8.
    centred = {{std::floor(centred.origin.x), std::floor(centred.origin.y)},
               {std::ceil(centred.origin.x + label.width) - std::floor(centred.origin.x),
                std::ceil(centred.origin.y + label.height) - std::floor(centred.origin.y)}};
    // One device pixel up, half a point on a 2x screen.
    centred.origin.y -= 1 / scale;
    _badgeLabel->setFrame(centred);
}

void FLBadgedButton::obRegister(OBRegistry& r) {
    using C = FLBadgedButton;
    r.def<C, FLToolbarButton>("FLBadgedButton")
        .ivar("badgeBackground", &C::_badgeBackground)
        .ivar("badgeLabel", &C::_badgeLabel)
        .property("value", &C::value, &C::setValue)
        .exposed("badgeWidth", &C::badgeWidth)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits);
}
