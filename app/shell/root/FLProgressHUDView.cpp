/*
 * Lays out a spinner on a dark square and fades it in on request. The first layout pass builds
 * both views, with the square fully transparent; later passes only slide the square to its place
 * for the current device and orientation. Showing depends on that first pass, so it forces one if
 * none has run.
 */
#include "app/shell/root/FLProgressHUDView.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(FLProgressHUDView);

std::optional<GFFloat> FLProgressHUDView::fixedTopEdge(bool pad, bool portrait) {
    if (pad) return portrait ? 474 : 282;
    if (portrait) return 208;
    return std::nullopt;
}

GFRect FLProgressHUDView::squareFrame(GFSize squareSize, std::optional<GFFloat> top) const {
    const GFRect area = bounds();
    // A square 70 wide in a 375 by 667 view starts at (152.5, 298.5), rounded to (153, 299) to
    // keep its edges on whole points. A fixed top of 208 then replaces the 299.
    GFRect square = GFRectMake(GFRectGetMidX(area) - squareSize.width / 2, GFRectGetMidY(area) - squareSize.height / 2,
                               squareSize.width, squareSize.height);
    square.origin = GFPointMake(std::round(square.origin.x), std::round(square.origin.y));
    if (top) square.origin.y = *top;
    return square;
}

void FLProgressHUDView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const std::optional<GFFloat> top = fixedTopEdge(isPad(), isPortrait());
    if (!_progressBackground) {
        _progressIndicator = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleWhiteLarge);
        const GFRect spinner = _progressIndicator->bounds();
        // Negative insets grow the rectangle: a spinner 38 wide gives a square of 38 + 2 * 16 =
        // 70.
        const GFRect square = squareFrame(GFRectInset(spinner, -kSquareMargin, -kSquareMargin).size, top);
        _progressBackground = UXView::make(square);
        _progressBackground->layer()->setCornerRadius(kCornerRadius);
        _progressBackground->setAlpha(0);
        // The centre is in the square's own coordinates, so it stays right when the square moves.
        _progressIndicator->setCenter(GFPointMake(std::round(square.size.width / 2), std::round(square.size.height / 2)));
        _progressBackground->addSubview(_progressIndicator.get());
        addSubview(_progressBackground.get());
    } else {
        Ref<UXView> square = _progressBackground;
        // The size is kept and only the origin is worked out again.
        const GFRect target = squareFrame(square->bounds().size, top);
        UXView::animateWithDuration_animations(kFadeDuration, [square, target] { square->setFrame(target); });
    }
    // Black in both cases, but denser where the square has no fixed edge.
    _progressBackground->setBackgroundColor(UXColor::colorWithWhite_alpha(0, top ? 0.5 : 0.7));
}

void FLProgressHUDView::showMessage() {
    if (!_progressBackground) layoutIfNeeded();
    // If layout built nothing, there is no spinner to start.
    if (!_progressBackground) return;
    _progressIndicator->startAnimating();
    Ref<UXView> square = _progressBackground;
    UXView::animateWithDuration_animations(kFadeDuration, [square] { square->setAlpha(1); });
}

void FLProgressHUDView::obRegister(OBRegistry& r) {
    using C = FLProgressHUDView;
    r.def<C, UXView>("FLProgressHUDView")
        .ivar("progressBackground", &C::_progressBackground)
        .ivar("progressIndicator", &C::_progressIndicator)
        .ivar("message", &C::_message)
        .exposed("setMessage:", &C::setMessage)
        .exposed("showMessage", &C::showMessage)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
