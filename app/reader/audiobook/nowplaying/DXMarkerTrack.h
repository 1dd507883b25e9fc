#pragma once
// A thin control along the now-playing scrubber that places small round
// markers at values along the slider's track (inset at each end like the
// slider's) and reports taps on them as its own touch-down and touch-up-inside
// events, with tappedMarkerIndex set while they are sent. Only the markers
// take touches. The markers' size comes from the screen's configuration with
// the track as its context; until the first effective configureSubviews:
// there is no marker image and the maximum is 0. Main thread only.

#include "app/mediacore/configuration/VXLayoutEnvironment.h"
#include "platform/ui/UXControl.h"

#include <cstdint>
#include <limits>
#include <vector>

class DXAudiobookNowPlayingConfiguration;
class UXColor;
class UXImage;
class UXTouch;

class DXMarkerTrack : public UXControl, public VXLayoutEnvironment {
public:
    // The largest signed 64-bit value: no marker.
    static constexpr uint64_t NotFound = uint64_t(std::numeric_limits<int64_t>::max());

    static Ref<DXMarkerTrack> make(GFRect frame = GFRectZero) { return makeWithFrame<DXMarkerTrack>(frame); }
    DXMarkerTrack();
    ~DXMarkerTrack() override;

    // A marker's view enters the track at the next layout.
    void addMarkerWithValue(float value);
    // 0 past the list.
    float markerValueAtIndex(uint64_t index) const;
    // Nothing past the list.
    void removeMarkerAtIndex(uint64_t index);
    void removeAllMarkers();
    uint64_t markerCount() const noexcept { return _markers.size(); }
    // The first marker, in the order added, whose view's frame holds the point (track
    // coordinates); NotFound when none does.
    uint64_t indexOfMarkerAtPoint(GFPoint point) const;
    // Draws the marker image for the configuration's size in the colour and gives it to every
    // marker; nothing when size and colour are unchanged or the size is below 0.01.
    void configureSubviews(UXColor* color);
    // A transparent image of the size at the main screen's scale with a centred disc of the
    // radius in the colour.
    static Ref<UXImage> markerImageWithSize_visibleRadius_color(GFSize size, double radius, UXColor* color);
    // A marker view's tap recogniser.
    void _tap(OBObject* recognizer);
    void _updateMarkerPositions();

    float minimumValue() const noexcept { return _minimumValue; }
    void setMinimumValue(float v) { _minimumValue = v; }
    float maximumValue() const noexcept { return _maximumValue; }
    void setMaximumValue(float v) { _maximumValue = v; }
    uint64_t tappedMarkerIndex() const noexcept { return _tappedMarkerIndex; }
    void setTappedMarkerIndex(uint64_t index) { _tappedMarkerIndex = index; }
    double trackRectHorizontalInset() const noexcept { return _trackRectHorizontalInset; }
    void setTrackRectHorizontalInset(double inset) { _trackRectHorizontalInset = inset; }
    UXColor* markerColor() const noexcept { return _markerColor.get(); }
    void setMarkerColor(Ref<UXColor> color) { _markerColor = std::move(color); }
    DXAudiobookNowPlayingConfiguration* configuration() const noexcept { return _configuration.get(); }
    void setConfiguration(Ref<DXAudiobookNowPlayingConfiguration> configuration);
    UXImage* markerImage() const noexcept { return _markerImage.get(); }
    void setMarkerImage(Ref<UXImage> image);
    // The entries, each {"markerValue": float, "markerView": view}, in the order added.
    OBValue markers() const;
    UXView* markerViewAtIndex(uint64_t index) const;

    // VXLayoutEnvironment: the track has no bars.
    double statusBarHeight() const override { return 0; }
    double toolbarHeight() const override { return 0; }

    static void obRegister(OBRegistry&);

private:
    struct Marker {
        float value;
        Ref<UXView> view;
    };

    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_didMoveToWindow();
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    void showImage(UXView* view) const;

    float _minimumValue = 0;
    float _maximumValue = 0;
    uint64_t _tappedMarkerIndex = NotFound;
    double _trackRectHorizontalInset = 0;
    Ref<UXColor> _markerColor;
    Ref<DXAudiobookNowPlayingConfiguration> _configuration;
    Ref<UXImage> _markerImage;
    std::vector<Marker> _markers;
};
