#include "platform/ui/UXSlider.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"

#include <cmath>

OB_REGISTERS(UXSlider);

void UXSlider::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    _minimumTrack = UXView::make();
    _maximumTrack = UXView::make();
    _thumb = UXImageView::make();
    _thumb->layer()->setCornerRadius(thumbSide / 2);
    for (UXView* v : {_minimumTrack.get(), _maximumTrack.get(), static_cast<UXView*>(_thumb.get())}) {
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
    setNeedsLayout();
}

void UXSlider::setValue_animated(float value, bool) {
    if (!std::isfinite(value)) {
        OBLog::logWithSubsystem_category("com.orivane.toolkit", "controls")->error("UXSlider: refused the value %g", double(value));
        return;
    }
    _value = std::clamp(value, _minimum, std::max(_minimum, _maximum));
    setNeedsLayout();
}

void UXSlider::setMinimumValue(float v) {
    if (!std::isfinite(v)) return;
    _minimum = v;
    _maximum = std::max(_maximum, v);
    setValue(_value);
}

void UXSlider::setMaximumValue(float v) {
    if (!std::isfinite(v)) return;
    _maximum = v;
    _minimum = std::min(_minimum, v);
    setValue(_value);
}

void UXSlider::setMinimumTrackTintColor(Ref<UXColor> c) {
    _minimumTint = std::move(c);
    setNeedsLayout();
}
void UXSlider::setMaximumTrackTintColor(Ref<UXColor> c) {
    _maximumTint = std::move(c);
    setNeedsLayout();
}
void UXSlider::setThumbTintColor(Ref<UXColor> c) {
    _thumbTint = std::move(c);
    setNeedsLayout();
}

void UXSlider::setThumbImage_forState(Ref<UXImage> image, uint64_t state) {
    _thumbImages[state] = std::move(image);
    setNeedsLayout();
}

Ref<UXImage> UXSlider::thumbImageForState(uint64_t state) const {
    auto it = _thumbImages.find(state);
    if (it == _thumbImages.end()) it = _thumbImages.find(UXControlStateNormal);
    return it != _thumbImages.end() ? it->second : nullptr;
}

GFRect UXSlider::trackRectForBounds(GFRect bounds) {
    static const OBSel sel = obSel("trackRectForBounds:");
    return obSend<GFRect>(this, sel, bounds);
}

GFRect UXSlider::thumbRectForBounds_trackRect_value(GFRect bounds, GFRect track, float value) {
    static const OBSel sel = obSel("thumbRectForBounds:trackRect:value:");
    return obSend<GFRect>(this, sel, bounds, track, value);
}

GFRect UXSlider::impl_trackRect(GFRect b) {
    return {{b.origin.x, b.origin.y + (b.size.height - trackHeight) / 2}, {b.size.width, trackHeight}};
}

GFRect UXSlider::impl_thumbRect(GFRect b, GFRect track, float value) {
    Ref<UXImage> image = currentThumbImage();
    GFSize s = image ? image->size() : GFSize{thumbSide, thumbSide};
    float span = _maximum - _minimum;
    GFFloat fraction = span > 0 ? (value - _minimum) / span : 0;
    return {{track.origin.x + (track.size.width - s.width) * fraction, b.origin.y + (b.size.height - s.height) / 2}, s};
}

GFRect UXSlider::currentThumbRect() {
    GFRect b = bounds();
    return thumbRectForBounds_trackRect_value(b, trackRectForBounds(b), _value);
}

void UXSlider::impl_layoutSubviews() {
    GFRect track = trackRectForBounds(bounds());
    GFRect thumb = currentThumbRect();
    GFFloat split = GFRectGetMidX(thumb);
    _minimumTrack->setFrame({track.origin, {split - track.origin.x, track.size.height}});
    _maximumTrack->setFrame({{split, track.origin.y}, {GFRectGetMaxX(track) - split, track.size.height}});
    _minimumTrack->setBackgroundColor(_minimumTint ? _minimumTint : tintColor());
    _maximumTrack->setBackgroundColor(_maximumTint ? _maximumTint : UXColor::colorWithWhite_alpha(0.72, 1));
    _thumb->setImage(currentThumbImage());
    _thumb->setBackgroundColor(currentThumbImage() ? nullptr : (_thumbTint ? _thumbTint : UXColor::whiteColor()));
    _thumb->setFrame(thumb);
}

GFSize UXSlider::impl_sizeThatFits(GFSize size) { return {std::max<GFFloat>(size.width, thumbSide), 31}; }

float UXSlider::valueForThumbCentre(GFFloat x) {
    GFRect b = bounds();
    GFRect track = trackRectForBounds(b);
    GFFloat thumbWidth = thumbRectForBounds_trackRect_value(b, track, _minimum).size.width;
    GFFloat travel = track.size.width - thumbWidth;
    GFFloat fraction = travel > 0 ? (x - track.origin.x - thumbWidth / 2) / travel : 0;
    return _minimum + float(std::clamp<GFFloat>(fraction, 0, 1)) * (_maximum - _minimum);
}

bool UXSlider::impl_beginTracking(UXTouch* touch, UXEvent*) {
    GFPoint p = touch->locationInView(this);
    GFRect thumb = currentThumbRect();
    if (!GFRectContainsPoint(GFRectInset(thumb, -thumbTouchMargin, -thumbTouchMargin), p)) return false;
    _grabOffset = p.x - GFRectGetMidX(thumb);
    _valueAtStart = _value;
    return true;
}

bool UXSlider::impl_continueTracking(UXTouch* touch, UXEvent* event) {
    float v = valueForThumbCentre(touch->locationInView(this).x - _grabOffset);
    if (v == _value) return true;
    setValue(v);
    layoutIfNeeded();
    if (_continuous) sendActionsForControlEvents(UXControlEventValueChanged, event);
    return true;
}

void UXSlider::impl_endTracking(UXTouch*, UXEvent* event) {
    if (!_continuous && _value != _valueAtStart) sendActionsForControlEvents(UXControlEventValueChanged, event);
}

void UXSlider::obRegister(OBRegistry& r) {
    r.def<UXSlider, UXControl>("UXSlider")
        .property("value", &UXSlider::value, &UXSlider::setValue)
        .property("minimumValue", &UXSlider::minimumValue, &UXSlider::setMinimumValue)
        .property("maximumValue", &UXSlider::maximumValue, &UXSlider::setMaximumValue)
        .property("continuous", &UXSlider::isContinuous, &UXSlider::setContinuous)
        .exposed("setValue:animated:", &UXSlider::setValue_animated)
        .exposed("setThumbImage:forState:", &UXSlider::setThumbImage_forState)
        .exposed("thumbImageForState:", &UXSlider::thumbImageForState)
        .property("minimumTrackTintColor", &UXSlider::minimumTrackTintColor, &UXSlider::setMinimumTrackTintColor)
        .property("maximumTrackTintColor", &UXSlider::maximumTrackTintColor, &UXSlider::setMaximumTrackTintColor)
        .property("thumbTintColor", &UXSlider::thumbTintColor, &UXSlider::setThumbTintColor)
        .dispatched("initWithFrame:", &UXSlider::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXSlider::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXSlider::impl_sizeThatFits)
        .dispatched("trackRectForBounds:", &UXSlider::impl_trackRect)
        .dispatched("thumbRectForBounds:trackRect:value:", &UXSlider::impl_thumbRect)
        .dispatched("beginTrackingWithTouch:withEvent:", &UXSlider::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &UXSlider::impl_continueTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &UXSlider::impl_endTracking);
}
