#pragma once
// A slider with fine scrubbing (moving the finger away from the track slows the
// value down, in speed steps 0 to 3), a shifted thumb, a thumb image of its own
// while held, and a breadcrumb over the track from where the drag began to the
// thumb. A track of no width or a range of no length keeps the value.

#include "app/mediacore/tables/VXCustomSliderDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXSlider.h"

#include <map>

class UXImage;
class UXLayer;

class VXCustomSlider : public UXSlider {
public:
    static Ref<VXCustomSlider> make(GFRect frame = GFRectZero) { return makeWithFrame<VXCustomSlider>(frame); }
    VXCustomSlider();
    ~VXCustomSlider() override;

    GFPoint offset() const noexcept { return _offset; }
    void setOffset(GFPoint offset) { _offset = offset; }
    bool fineScrubbing() const noexcept { return _fineScrubbing; }
    void setFineScrubbing(bool on) { _fineScrubbing = on; }
    int32_t speed() const noexcept { return _speed; }
    // Sets the step alone, telling nobody (the owner's reset at the end of a scrub).
    void setSpeed(int32_t speed) { _speed = speed; }
    GFFloat fineScrubbingVerticalRange() const noexcept { return _fineScrubbingVerticalRange; }
    void setFineScrubbingVerticalRange(GFFloat range) { _fineScrubbingVerticalRange = range; }
    float breadcrumbValue() const noexcept { return _breadcrumbValue; }
    UXLayer* breadcrumbLayer() const noexcept { return _breadcrumbLayer.get(); }
    UXImage* thumb() const noexcept { return _thumb.get(); }
    void setThumb(Ref<UXImage> image);
    UXImage* highlightedThumb() const noexcept { return _highlightedThumb.get(); }
    void setHighlightedThumb(Ref<UXImage> image) { _highlightedThumb = std::move(image); }
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    void setTrackBreadcrumbImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> trackBreadcrumbImageForState(uint64_t state) const;
    // Stores the factor and its speed step; a change of step is told once.
    void updateFactor(double factor);
    float _scaleForVerticalPosition(GFFloat y) const;
    float _scaleForIdealValueForVerticalPosition(GFFloat y) const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    GFRect impl_thumbRect(GFRect bounds, GFRect track, float value);
    void impl_layoutSubviews();
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    bool impl_continueTracking(UXTouch* touch, UXEvent* event);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void impl_cancelTracking(UXEvent* event);
    void showThumb(const Ref<UXImage>& image);
    void dropBreadcrumb();
    template <class F>
    void tell(const char* selector, F&& call);

    GFPoint _offset{};
    bool _fineScrubbing = false;
    GFPoint _previousLocation{};
    GFPoint _beginLocation{};
    double _factor = 1;
    int32_t _speed = 0;
    Ref<UXImage> _thumb;
    Ref<UXImage> _highlightedThumb;
    float _breadcrumbValue = 0;
    OBWeakDelegate<VXCustomSliderDelegate> _delegate;
    GFFloat _fineScrubbingVerticalRange = 220;
    std::map<uint64_t, Ref<UXImage>> _breadcrumbImages;  // "breadcrumbImage" by control state
    Ref<UXLayer> _breadcrumbLayer;
};
