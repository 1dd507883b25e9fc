/*
 * Turns drags of a thumb into a value within a range, and draws that value as two track pieces
 * that meet under the thumb. The setters only store state and ask for layout; impl_layoutSubviews
 * then derives the frames, images and colours from that state. Layout and touch tracking both take
 * their geometry from trackRectForBounds and thumbRectForBounds_trackRect_value, which go through
 * the runtime, so an override of either changes drawing and dragging together. Tracking runs
 * begin, continue, end, and the first step stores the grab offset and starting value that the
 * later ones read.
 */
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
    _minimumTrack = UXImageView::make();
    _maximumTrack = UXImageView::make();
    _minimumValueView = UXImageView::make();
    _maximumValueView = UXImageView::make();
    _thumb = UXImageView::make();
    // Half the side as radius makes the 28 point square a circle.
    _thumb->layer()->setCornerRadius(thumbSide / 2);
    // The order of this list is the stacking order: the thumb is added last and so lies over both
    // tracks. The image views take no touches of their own, which leaves them to the slider.
    for (UXImageView* v : {_minimumTrack.get(), _maximumTrack.get(), _minimumValueView.get(), _maximumValueView.get(), _thumb.get()}) {
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
    setNeedsLayout();
}

void UXSlider::setValue_animated(float value, bool) {
    // NaN would pass through std::clamp, since its comparisons with NaN are all false, and would
    // then spoil each frame worked out from the value. Infinities are refused too, and the old
    // value stays.
    if (!std::isfinite(value)) {
        OBLog::logWithSubsystem_category("com.orivane.toolkit", "controls")->error("UXSlider: refused the value %g", double(value));
        return;
    }
    // std::clamp is undefined when its upper bound lies below its lower one, hence the std::max.
    // No action is sent from here; only the tracking methods send value changed.
    _value = std::clamp(value, _minimum, std::max(_minimum, _maximum));
    setNeedsLayout();
}

// A minimum above the maximum pulls the maximum up with it: with a range of 0 to 1, setting 5
// gives 5 to 5. Setting the value again clamps it to the new range, here to 5, and asks for
// layout.
void UXSlider::setMinimumValue(float v) {
    if (!std::isfinite(v)) return;
    _minimum = v;
    _maximum = std::max(_maximum, v);
    setValue(_value);
}

// Mirrors setMinimumValue: with a range of 0 to 1, setting -2 moves the minimum down to -2 as
// well, and the value follows.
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

namespace {
// The whole state is the key, so a combination of state bits finds an image only if one was set
// for exactly that combination; otherwise the normal one serves. Null comes back when neither is
// there, and the callers then use the drawn look.
Ref<UXImage> imageForState(const std::map<uint64_t, Ref<UXImage>>& images, uint64_t state) {
    auto it = images.find(state);
    if (it == images.end()) it = images.find(UXControlStateNormal);
    return it != images.end() ? it->second : nullptr;
}
}  // namespace

Ref<UXImage> UXSlider::thumbImageForState(uint64_t state) const { return imageForState(_thumbImages, state); }

void UXSlider::setMinimumTrackImage_forState(Ref<UXImage> image, uint64_t state) {
    _minimumTrackImages[state] = std::move(image);
    setNeedsLayout();
}
Ref<UXImage> UXSlider::minimumTrackImageForState(uint64_t state) const { return imageForState(_minimumTrackImages, state); }
void UXSlider::setMaximumTrackImage_forState(Ref<UXImage> image, uint64_t state) {
    _maximumTrackImages[state] = std::move(image);
    setNeedsLayout();
}
Ref<UXImage> UXSlider::maximumTrackImageForState(uint64_t state) const { return imageForState(_maximumTrackImages, state); }
void UXSlider::setMinimumValueImage(Ref<UXImage> image) {
    _minimumValueImage = std::move(image);
    setNeedsLayout();
}
void UXSlider::setMaximumValueImage(Ref<UXImage> image) {
    _maximumValueImage = std::move(image);
    setNeedsLayout();
}

// Sends the selector instead of calling impl_trackRect directly, so that an overriding method is
// used. The selector is looked up once and kept.
GFRect UXSlider::trackRectForBounds(GFRect bounds) {
    static const OBSel sel = obSel("trackRectForBounds:");
    return obSend<GFRect>(this, sel, bounds);
}

GFRect UXSlider::thumbRectForBounds_trackRect_value(GFRect bounds, GFRect track, float value) {
    static const OBSel sel = obSel("thumbRectForBounds:trackRect:value:");
    return obSend<GFRect>(this, sel, bounds, track, value);
}

GFRect UXSlider::impl_trackRect(GFRect b) {
    // The end images take their widths off the track; a track image gives its height.
    const GFFloat left = _minimumValueImage ? _minimumValueImage->size().width : 0;
    const GFFloat right = _maximumValueImage ? _maximumValueImage->size().width : 0;
    // The minimum track's image decides the height when both tracks have one.
    Ref<UXImage> image = minimumTrackImageForState(state());
    if (!image) image = maximumTrackImageForState(state());
    const GFFloat height = image ? image->size().height : trackHeight;
    // The track is centred in the height: bounds of 200 by 31 with no images give y 14.5 and
    // height 2. End images wider than the bounds together leave a width of 0, not a negative one.
    return {{b.origin.x + left, b.origin.y + (b.size.height - height) / 2}, {std::max<GFFloat>(b.size.width - left - right, 0), height}};
}

// The thumb's left edge travels the track's width less its own, so the thumb stays inside the
// track at both ends. With a 200 point track, a 28 point thumb and a value halfway, the edge is at
// 172 * 0.5 = 86 and the centre at 100. valueForThumbCentre is the inverse, so the two must change
// together.
GFRect UXSlider::impl_thumbRect(GFRect b, GFRect track, float value) {
    Ref<UXImage> image = currentThumbImage();
    GFSize s = image ? image->size() : GFSize{thumbSide, thumbSide};
    float span = _maximum - _minimum;
    // An empty range would divide by zero; the thumb rests at the left end instead.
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
    // The two track pieces meet at the thumb's centre, where the thumb covers the joint. With the
    // centre at 100 on a 200 point track, each piece is 100 wide.
    GFFloat split = GFRectGetMidX(thumb);
    _minimumTrack->setFrame({track.origin, {split - track.origin.x, track.size.height}});
    _maximumTrack->setFrame({{split, track.origin.y}, {GFRectGetMaxX(track) - split, track.size.height}});
    Ref<UXImage> minimumImage = minimumTrackImageForState(state()), maximumImage = maximumTrackImageForState(state());
    _minimumTrack->setImage(minimumImage);
    _maximumTrack->setImage(maximumImage);
    // An image takes the place of the colour, so the background is cleared behind it. Without an
    // image the piece's own tint is used, then the view's tintColor(); the maximum side falls back
    // to a fixed grey.
    _minimumTrack->setBackgroundColor(minimumImage ? nullptr : (_minimumTint ? _minimumTint : tintColor()));
    _maximumTrack->setBackgroundColor(maximumImage ? nullptr : (_maximumTint ? _maximumTint : UXColor::colorWithWhite_alpha(0.72, 1)));
    const GFRect b = bounds();
    auto placeEnd = [&](UXImageView* view, const Ref<UXImage>& image, GFFloat x) {
        view->setImage(image);
        view->setHidden(!image);
        // Without an image there is no size to place; the view is hidden, so its old frame does
        // not matter.
        if (!image) return;
        const GFSize s = image->size();
        view->setFrame({{x, b.origin.y + (b.size.height - s.height) / 2}, s});
    };
    placeEnd(_minimumValueView.get(), _minimumValueImage, b.origin.x);
    placeEnd(_maximumValueView.get(), _maximumValueImage, GFRectGetMaxX(b) - (_maximumValueImage ? _maximumValueImage->size().width : 0));
    _thumb->setImage(currentThumbImage());
    _thumb->setBackgroundColor(currentThumbImage() ? nullptr : (_thumbTint ? _thumbTint : UXColor::whiteColor()));
    // A drawn thumb keeps an edge, so the white one stands out on a white row.
    _thumb->layer()->setBorderWidth(currentThumbImage() ? 0 : thumbEdgeWidth);
    _thumb->layer()->setBorderColor(UXColor::colorWithWhite_alpha(0, 0.2)->gfColor());
    _thumb->setFrame(thumb);
}

// The height is 31 whatever is asked; the width is kept as asked, but never below one thumb.
GFSize UXSlider::impl_sizeThatFits(GFSize size) { return {std::max<GFFloat>(size.width, thumbSide), 31}; }

// Solves impl_thumbRect for the value: on a 200 point track from 0 with a 28 point thumb, a centre
// at 100 gives (100 - 14) / 172 = 0.5. The thumb is measured at the minimum value, which relies on
// its width being the same at every value.
float UXSlider::valueForThumbCentre(GFFloat x) {
    GFRect b = bounds();
    GFRect track = trackRectForBounds(b);
    GFFloat thumbWidth = thumbRectForBounds_trackRect_value(b, track, _minimum).size.width;
    GFFloat travel = track.size.width - thumbWidth;
    // A thumb as wide as the track has no room to travel, and the answer is then the minimum.
    GFFloat fraction = travel > 0 ? (x - track.origin.x - thumbWidth / 2) / travel : 0;
    // The clamp holds the value at an end while the finger is dragged beyond it.
    return _minimum + float(std::clamp<GFFloat>(fraction, 0, 1)) * (_maximum - _minimum);
}

bool UXSlider::impl_beginTracking(UXTouch* touch, UXEvent*) {
    GFPoint p = touch->locationInView(this);
    GFRect thumb = currentThumbRect();
    // The negative inset widens the target: a 28 point thumb answers within 48 by 48 points.
    // Returning false turns the touch down.
    if (!GFRectContainsPoint(GFRectInset(thumb, -thumbTouchMargin, -thumbTouchMargin), p)) return false;
    // Keeping the distance from the centre stops the thumb jumping to the finger. Grabbed at 20
    // with its centre at 14, the offset is 6, and a move to 30 asks for a centre of 24.
    _grabOffset = p.x - GFRectGetMidX(thumb);
    _valueAtStart = _value;
    return true;
}

bool UXSlider::impl_continueTracking(UXTouch* touch, UXEvent* event) {
    float v = valueForThumbCentre(touch->locationInView(this).x - _grabOffset);
    // A move that leaves the value as it was, such as one beyond an end, sends no action but keeps
    // tracking.
    if (v == _value) return true;
    setValue(v);
    // setValue only marks the layout as needed; doing it now puts the thumb in place before the
    // targets are called.
    layoutIfNeeded();
    if (_continuous) sendActionsForControlEvents(UXControlEventValueChanged, event);
    return true;
}

void UXSlider::impl_endTracking(UXTouch*, UXEvent* event) {
    // Compared with the value at the start of the touch, so a drag out and back to the same value
    // sends nothing.
    if (!_continuous && _value != _valueAtStart) sendActionsForControlEvents(UXControlEventValueChanged, event);
}

// The names of the two geometry methods here must match the selectors sent by their public
// wrappers, or the sends would not reach these implementations.
void UXSlider::obRegister(OBRegistry& r) {
    r.def<UXSlider, UXControl>("UXSlider")
        .property("value", &UXSlider::value, &UXSlider::setValue)
        .property("minimumValue", &UXSlider::minimumValue, &UXSlider::setMinimumValue)
        .property("maximumValue", &UXSlider::maximumValue, &UXSlider::setMaximumValue)
        .property("continuous", &UXSlider::isContinuous, &UXSlider::setContinuous)
        .exposed("setValue:animated:", &UXSlider::setValue_animated)
        .exposed("setThumbImage:forState:", &UXSlider::setThumbImage_forState)
        .exposed("thumbImageForState:", &UXSlider::thumbImageForState)
        .exposed("setMinimumTrackImage:forState:", &UXSlider::setMinimumTrackImage_forState)
        .exposed("minimumTrackImageForState:", &UXSlider::minimumTrackImageForState)
        .exposed("setMaximumTrackImage:forState:", &UXSlider::setMaximumTrackImage_forState)
        .exposed("maximumTrackImageForState:", &UXSlider::maximumTrackImageForState)
        .property("minimumValueImage", &UXSlider::minimumValueImage, &UXSlider::setMinimumValueImage)
        .property("maximumValueImage", &UXSlider::maximumValueImage, &UXSlider::setMaximumValueImage)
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
