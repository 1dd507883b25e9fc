/*
 * Tracks a touch on the slider and turns its movement into a value, more slowly the further the
 * finger is from where it went down. The start of a touch records its location, puts up the
 * breadcrumb layer and swaps the thumb image. Each later move derives a scale from the vertical
 * distance, passes it to updateFactor, which tells the delegate of a new speed step, and then sets
 * the value. Ending or cancelling restores the thumb and removes the breadcrumb. Moves rely on the
 * locations stored at the start, so tracking must begin before it continues.
 */
#include "app/mediacore/tables/VXCustomSlider.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXCustomSlider);

namespace {
constexpr float kSlowestFactor = 0.09f;
constexpr GFFloat kPullDeadZone = 20;

int32_t speedForFactor(double f) {
    if (!(f <= 0.75)) return 0;  // a factor that is no number counts as full speed
    if (f > 0.35) return 1;
    if (f > 0.1) return 2;
    return 3;
}
}  // namespace

VXCustomSlider::VXCustomSlider() = default;

VXCustomSlider::~VXCustomSlider() {
    // The slider can go away in the middle of a drag, while the breadcrumb is still a sublayer.
    if (_breadcrumbLayer) _breadcrumbLayer->removeFromSuperlayer();
}

void VXCustomSlider::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXSlider>(), OB_SEL("initWithFrame:"), frame);
    _fineScrubbingVerticalRange = 220;
}

// The delegate must respond to the selector in the runtime, so a C++ override that its class has
// not exposed is not called. The held reference stays in scope for the length of the call, and a
// delegate that is gone is skipped.
template <class F>
void VXCustomSlider::tell(const char* selector, F&& call) {
    if (!_delegate.respondsToSelector(obSel(selector))) return;
    if (auto held = _delegate.lock()) call(held.view);
}

void VXCustomSlider::showThumb(const Ref<UXImage>& image) {
    // Both states get the image, so the thumb looks the same whether or not the control is
    // highlighted at that moment.
    setThumbImage_forState(image, UXControlStateNormal);
    setThumbImage_forState(image, UXControlStateHighlighted);
}

void VXCustomSlider::setThumb(Ref<UXImage> image) {
    if (image == _thumb) return;
    _thumb = std::move(image);
    showThumb(_thumb);
}

void VXCustomSlider::setTrackBreadcrumbImage_forState(Ref<UXImage> image, uint64_t state) {
    _breadcrumbImages[state] = std::move(image);
    // A breadcrumb already on show takes the new image at once. With no image for the current
    // state its contents are cleared.
    if (_breadcrumbLayer) _breadcrumbLayer->setContents(trackBreadcrumbImageForState(this->state()) ? trackBreadcrumbImageForState(this->state())->gfImage() : nullptr);
}

Ref<UXImage> VXCustomSlider::trackBreadcrumbImageForState(uint64_t state) const {
    // A null image stored for a state counts as absent, so the lookup goes on to the image for
    // state 0.
    if (auto it = _breadcrumbImages.find(state); it != _breadcrumbImages.end() && it->second) return it->second;
    if (auto it = _breadcrumbImages.find(0); it != _breadcrumbImages.end()) return it->second;
    return nullptr;
}

void VXCustomSlider::updateFactor(double factor) {
    _factor = factor;
    const int32_t step = speedForFactor(factor);
    if (step == _speed) return;
    // The step is stored before the delegate hears of it, so its handler reads the new value from
    // speed(). Factors within one step, such as 0.6 followed by 0.5, send nothing.
    _speed = step;
    tell("fineScrubSpeedChanged:", [&](VXCustomSliderDelegate* d) { d->fineScrubSpeedChanged(this); });
}

// Gives the share of the finger's horizontal movement that reaches the value. With a range of 220
// and no dead zone, 110 points away gives 0.5. On a pad the first 20 points cost nothing, so 120
// points away gives 1 - 100 / 200 = 0.5. From the full range on, the result stays at the slowest
// factor and never reaches 0.
float VXCustomSlider::_scaleForVerticalPosition(GFFloat y) const {
    const GFFloat range = _fineScrubbingVerticalRange;
    const GFFloat deadZone = isPad() ? 20 : 0;
    // A range no longer than the dead zone would make the divisor below zero or negative and hand
    // std::clamp its bounds in the wrong order.
    if (!(range > deadZone)) return 1;
    const GFFloat d = std::clamp(std::fabs(y - _beginLocation.y), deadZone, range);
    return std::max(kSlowestFactor, float(1 - (d - deadZone) / (range - deadZone)));
}

// Weighs the pull that brings the thumb back under the finger. It is 1 within 20 points of the
// starting height and drops quickly after that. With a range of 220, 35 points away gives e =
// 0.075 and a weight of about 0.21, and 50 points away gives e = 0.15 and a weight of 0.
float VXCustomSlider::_scaleForIdealValueForVerticalPosition(GFFloat y) const {
    const GFFloat range = _fineScrubbingVerticalRange;
    if (!(range > kPullDeadZone)) return 1;
    const GFFloat d = std::min(std::fabs(y - _beginLocation.y), range);
    const float e = float((std::max(d, kPullDeadZone) - kPullDeadZone) / (range - kPullDeadZone));
    const float p = e > 0.15f ? std::pow(e, 0.025f) : std::cbrt(e / 0.15f);
    return std::clamp(1 - p, 0.0f, 1.0f);
}

GFRect VXCustomSlider::impl_thumbRect(GFRect bounds, GFRect track, float value) {
    GFRect r = obSendSuper<GFRect>(this, obClassOf<UXSlider>(), OB_SEL("thumbRectForBounds:trackRect:value:"), bounds, track, value);
    if (_offset.x != 0) {
        // The horizontal shift grows from nothing at half the maximum to the full offset at either
        // end. With a maximum of 1 and an offset of 10, value 1 moves the thumb by +10, value 0 by
        // -10 and value 0.5 not at all. A maximum of 0 leaves nothing to divide by, so the offset
        // itself becomes the position.
        const double half = maximumValue() * 0.5;
        if (half == 0) r.origin.x = _offset.x;
        else if (value > half) r.origin.x += (value - half) * _offset.x / half;
        else r.origin.x -= (1 - value / half) * _offset.x;
    }
    r.origin.y += _offset.y;
    return r;
}

void VXCustomSlider::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXSlider>(), OB_SEL("layoutSubviews"));
    if (!_breadcrumbLayer) return;
    const GFRect track = trackRectForBounds(bounds());
    const GFRect thumb = thumbRectForBounds_trackRect_value(bounds(), track, value());
    const GFFloat b = track.origin.x + track.size.width * _breadcrumbValue;
    // The strip runs from the starting point to the nearer edge of the thumb. With the thumb from
    // 100 to 120, a start at 40 fills 40 to 100. A start at 110 lies under the thumb and gives 120
    // to 110, a negative width that is raised to 0 below.
    const GFFloat left = b < GFRectGetMinX(thumb) ? b : GFRectGetMaxX(thumb);
    const GFFloat right = b < GFRectGetMinX(thumb) ? GFRectGetMinX(thumb) : b;
    UXTransaction::begin();
    // Without this the layer would animate to each new frame and trail behind the thumb during a
    // drag.
    UXTransaction::setDisableActions(true);
    _breadcrumbLayer->setFrame({{left, track.origin.y}, {std::max<GFFloat>(0, right - left), track.size.height}});
    UXTransaction::commit();
}

bool VXCustomSlider::impl_beginTracking(UXTouch* touch, UXEvent* event) {
    const bool began = obSendSuper<bool>(this, obClassOf<UXSlider>(), OB_SEL("beginTrackingWithTouch:withEvent:"), touch, event);
    const GFPoint at = touch ? touch->locationInView(this) : GFPoint{};
    // A touch the superclass refuses to track is reported as a tap, and none of the drag state
    // below is touched.
    if (!began) {
        tell("tapped:atLocation:", [&](VXCustomSliderDelegate* d) { d->tapped_atLocation(this, at); });
        return false;
    }
    if (Ref<UXImage> crumb = trackBreadcrumbImageForState(state())) {
        // The value is recorded before any move can change it, as the breadcrumb marks where the
        // drag began.
        _breadcrumbValue = value();
        _breadcrumbLayer = UXLayer::make();
        _breadcrumbLayer->setContents(crumb->gfImage());
        layer()->addSublayer(_breadcrumbLayer.get());
        setNeedsLayout();
    }
    if (_highlightedThumb) showThumb(_highlightedThumb);
    if (_fineScrubbing) {
        // Both points start at the touch, so the first move is measured from there. The factor of
        // 1 returns the speed to step 0, and the delegate hears of it if the last scrub ended
        // slower.
        _previousLocation = _beginLocation = at;
        updateFactor(1);
    }
    tell("beginTracking:", [&](VXCustomSliderDelegate* d) { d->beginTracking(this); });
    return began;
}

bool VXCustomSlider::impl_continueTracking(UXTouch* touch, UXEvent* event) {
    if (!_fineScrubbing)
        return obSendSuper<bool>(this, obClassOf<UXSlider>(), OB_SEL("continueTrackingWithTouch:withEvent:"), touch, event);
    if (!isTracking() || !touch) return false;
    const GFPoint at = touch->locationInView(this);
    const float s = _scaleForVerticalPosition(at.y);
    updateFactor(s);
    const GFRect track = trackRectForBounds(bounds());
    const double range = double(maximumValue()) - double(minimumValue());
    // A track of no width or a range of no length has nothing to scrub: the value stays.
    if (track.size.width > 0 && range > 0) {
        const double v = value();
        // Movement is scaled by s and converted from points to value: 30 points at half speed on a
        // track 300 wide with a range of 1 add 0.5 * 30 / 300 = 0.05.
        double candidate = v + s * (at.x - _previousLocation.x) * range / track.size.width;
        // The pull applies only while the finger moves down the screen. It leads toward the value
        // whose thumb would be centred under the finger. For a track 300 wide starting at 0 and a
        // thumb 24 wide, the widened track starts at -2 and is 304 wide, so a finger at 150 gives
        // (150 + 2 - 12) / 280 = 0.5 of the range.
        if (at.y > _previousLocation.y) {
            const GFRect q = GFRectInset({{track.origin.x, bounds().origin.y}, {track.size.width, bounds().size.height}}, -2, 0);
            Ref<UXImage> image = currentThumbImage();
            const GFFloat w = image ? image->size().width : thumbRectForBounds_trackRect_value(bounds(), track, value()).size.width;
            // A thumb as wide as the widened track has no room to travel, and the division below
            // would fail.
            if (q.size.width - w > 0) {
                const double ideal = std::clamp(minimumValue() + range * (at.x - q.origin.x - w * 0.5) / (q.size.width - w),
                                                double(minimumValue()), double(maximumValue()));
                candidate += (ideal - v) * _scaleForIdealValueForVerticalPosition(at.y);
            }
        }
        setValue_animated(float(std::clamp(candidate, double(minimumValue()), double(maximumValue()))), false);
        // The superclass's tracking is bypassed on this path, so the change has to be announced
        // here.
        sendActionsForControlEvents(UXControlEventValueChanged, event);
    }
    _previousLocation = at;
    // Read again because a handler of the action above may have ended the tracking.
    return isTracking();
}

void VXCustomSlider::dropBreadcrumb() {
    if (_breadcrumbLayer) _breadcrumbLayer->removeFromSuperlayer();
    _breadcrumbLayer = nullptr;
}

void VXCustomSlider::impl_endTracking(UXTouch* touch, UXEvent* event) {
    if (_highlightedThumb) showThumb(_thumb);
    // Told before the breadcrumb is dropped, so the delegate can still read its layer.
    if (isTracking()) tell("endTracking:", [&](VXCustomSliderDelegate* d) { d->endTracking(this); });
    dropBreadcrumb();
    if (!_fineScrubbing) obSendSuper<void>(this, obClassOf<UXSlider>(), OB_SEL("endTrackingWithTouch:withEvent:"), touch, event);
}

void VXCustomSlider::impl_cancelTracking(UXEvent* event) {
    dropBreadcrumb();
    if (_highlightedThumb) showThumb(_thumb);
    obSendSuper<void>(this, obClassOf<UXSlider>(), OB_SEL("cancelTrackingWithEvent:"), event);
}

void VXCustomSlider::obRegister(OBRegistry& r) {
    using C = VXCustomSlider;
    // Each selector named here must match the one its method passes to obSendSuper, or a call
    // would reach the wrong superclass method.
    r.def<C, UXSlider>("VXCustomSlider")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("thumbRectForBounds:trackRect:value:", &C::impl_thumbRect)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("beginTrackingWithTouch:withEvent:", &C::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &C::impl_continueTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &C::impl_endTracking)
        .dispatched("cancelTrackingWithEvent:", &C::impl_cancelTracking)
        .property("delegate", &C::delegate, &C::setDelegate)
        .exposed("updateFactor:", &C::updateFactor)
        .property("offset", &C::offset, &C::setOffset)
        .property("fineScrubbing", &C::fineScrubbing, &C::setFineScrubbing)
        .property("fineScrubbingVerticalRange", &C::fineScrubbingVerticalRange, &C::setFineScrubbingVerticalRange)
        .exposed("speed", &C::speed)
        .exposed("breadcrumbValue", &C::breadcrumbValue);
    // All four messages are optional, which is why tell asks the delegate before each one.
    r.protocol("VXCustomSliderDelegate")
        .optional<void(VXCustomSlider*)>("beginTracking:")
        .optional<void(VXCustomSlider*)>("endTracking:")
        .optional<void(VXCustomSlider*)>("fineScrubSpeedChanged:")
        .optional<void(VXCustomSlider*, GFPoint)>("tapped:atLocation:");
}
