#pragma once
// A control that picks a value in a range by dragging its thumb along a
// track. Only a touch that comes down on the thumb (within 10 points of it)
// tracks; the thumb keeps its offset under the finger. A continuous slider
// sends value changed with each move, another once when the finger lifts.
// The track is 2 points high across the bounds; the thumb is 28 points
// square unless it has an image.

#include "platform/ui/UXControl.h"

#include <map>
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"


class UXSlider : public UXControl {
public:
    static constexpr GFFloat thumbSide = 28;
    static constexpr GFFloat thumbTouchMargin = 10;
    static constexpr GFFloat trackHeight = 2;
    // The edge of the drawn thumb (none around a thumb image).
    static constexpr GFFloat thumbEdgeWidth = 0.5;

    static Ref<UXSlider> make(GFRect frame = GFRectZero) { return makeWithFrame<UXSlider>(frame); }
    UXSlider() = default;

    float value() const noexcept { return _value; }
    // Kept within the range; a value that is not a number is refused.
    void setValue(float value) { setValue_animated(value, false); }
    void setValue_animated(float value, bool animated);
    float minimumValue() const noexcept { return _minimum; }
    void setMinimumValue(float v);
    float maximumValue() const noexcept { return _maximum; }
    void setMaximumValue(float v);
    bool isContinuous() const noexcept { return _continuous; }
    void setContinuous(bool on) { _continuous = on; }

    const Ref<UXColor>& minimumTrackTintColor() const noexcept { return _minimumTint; }
    void setMinimumTrackTintColor(Ref<UXColor> c);
    const Ref<UXColor>& maximumTrackTintColor() const noexcept { return _maximumTint; }
    void setMaximumTrackTintColor(Ref<UXColor> c);
    const Ref<UXColor>& thumbTintColor() const noexcept { return _thumbTint; }
    void setThumbTintColor(Ref<UXColor> c);
    void setThumbImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> thumbImageForState(uint64_t state) const;
    Ref<UXImage> currentThumbImage() const { return thumbImageForState(state()); }
    // Track images stretch along the track (its height becomes theirs); per state, falling back to normal.
    void setMinimumTrackImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> minimumTrackImageForState(uint64_t state) const;
    void setMaximumTrackImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> maximumTrackImageForState(uint64_t state) const;
    // Images at the two ends; the track runs between them.
    const Ref<UXImage>& minimumValueImage() const noexcept { return _minimumValueImage; }
    void setMinimumValueImage(Ref<UXImage> image);
    const Ref<UXImage>& maximumValueImage() const noexcept { return _maximumValueImage; }
    void setMaximumValueImage(Ref<UXImage> image);

    // Dispatched geometry.
    GFRect trackRectForBounds(GFRect bounds);
    GFRect thumbRectForBounds_trackRect_value(GFRect bounds, GFRect track, float value);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);
    GFRect impl_trackRect(GFRect bounds);
    GFRect impl_thumbRect(GFRect bounds, GFRect track, float value);
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    bool impl_continueTracking(UXTouch* touch, UXEvent* event);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    float valueForThumbCentre(GFFloat x);
    GFRect currentThumbRect();

    float _value = 0, _minimum = 0, _maximum = 1;
    bool _continuous = true;
    float _valueAtStart = 0;
    GFFloat _grabOffset = 0;
    Ref<UXColor> _minimumTint, _maximumTint, _thumbTint;
    std::map<uint64_t, Ref<UXImage>> _thumbImages, _minimumTrackImages, _maximumTrackImages;
    Ref<UXImage> _minimumValueImage, _maximumValueImage;
    // The thumb stays the last subview.
    Ref<UXImageView> _minimumTrack, _maximumTrack, _minimumValueView, _maximumValueView;
    Ref<UXImageView> _thumb;
};
