/*
 * Declares a slider that keeps one position in two units: the inherited value is a fraction from 0
 * to 1, and _duration turns it into seconds for callers, labels and the delegate. Outside times
 * and drags both move that value, so _isTracking marks when a drag has the say. Within a drag the
 * start point, the previous point and the last committed point are held separately, because
 * vertical slowing, movement and throttled reporting each measure from a different one. A timer
 * carries the value on while the finger rests at an edge.
 */
#pragma once
// The scrubbing slider of the media transport bar. Its value stays the played fraction;
// callers speak seconds. Moving the finger away from the track vertically slows the scrub
// (four speeds), moving back pulls the thumb under the finger, resting near a screen edge
// keeps scrubbing that way, and the delegate hears a new time only after the finger has
// moved far enough and once more when it lifts. Styles 0 to 4 are its five looks.

#include "app/textbook/widgets/media/HXWDetailSliderDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXSlider.h"

#include <optional>
#include <utility>
#include <string>

class OBTimer;
class UXFont;
class UXLabel;

class HXWDetailSlider : public UXSlider {
public:
    // "initWithFrame:style:maxTrackWidth:", "initWithFrame:style:" and "initWithFrame:".
    static Ref<HXWDetailSlider> make(GFRect frame, int64_t style = 0, double maxTrackWidth = 0);
    HXWDetailSlider() = default;
    // Once the slider is destroyed its autoscrub timer is invalid, even if someone else still
    // holds a reference to the timer. A later tick would call into a freed slider.
    ~HXWDetailSlider() override;

    static GFFloat defaultHeight() { return 24; }
    static const OBClass* labelClass();

    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    double duration() const noexcept { return _duration; }
    // NaN and infinity are stored as 0. Set the duration before the time, since a time becomes a
    // fraction of it: 300 s of 600 s gives 0.5.
    void setDuration(double seconds);
    double availableDuration() const noexcept { return _availableDuration; }
    // A value beyond the duration is cut to it, and NaN counts as the whole duration. With 600 s,
    // 900 gives 600, NaN gives 600 and 200 stays 200.
    void setAvailableDuration(double seconds);
    // Whole seconds, unlike the value: setting 65.7 of 600 s leaves 65 here and 65.7 / 600 in the
    // value.
    double currentTime() const noexcept { return _currentTime; }
    // Seconds; ignored while the finger scrubs.
    void setValue_animated(float seconds, bool animated);
    void _setValueWhileTracking_animated(float seconds, bool animated);

    bool isTracking() const noexcept { return _isTracking; }
    // The limit is inclusive, so a 60 s medium can be scrubbed in detail. At 45 s vertical
    // distance changes nothing and the drag runs at full speed.
    bool detailScrubbingAvailableForCurrentDuration() const { return _duration >= 60; }
    int64_t scrubValue() const noexcept { return _scrubValue; }
    std::optional<std::string> localizedScrubSpeedText() const;
    int64_t style() const noexcept { return _style; }
    float minScale() const noexcept { return _minScale; }
    bool autoscrubActive() const noexcept { return _autoscrubActive; }
    OBTimer* autoscrubTimer() const noexcept { return _autoscrubTimer.get(); }
    // The view stays set after the finger lifts and merely leaves the view tree, so look at its
    // superview to learn whether the glow shows.
    UXImageView* glowDetailScrubImageView() const noexcept { return _glowDetailScrubImageView.get(); }
    UXImageView* downloadingTrackOverlay() const noexcept { return _downloadingTrackOverlay.get(); }
    UXLabel* currentTimeLabel() const noexcept { return _currentTimeLabel.get(); }
    // Null while the right display is hidden, so check it before use.
    UXLabel* currentTimeInverseLabel() const noexcept { return _currentTimeInverseLabel.get(); }
    GFFloat trackInsetLeft() const noexcept { return _trackInsetLeft; }
    GFFloat trackInsetRight() const noexcept { return _trackInsetRight; }

    bool allowsScrubbing() const noexcept { return _allowsScrubbing; }
    void setAllowsScrubbing(bool on);
    bool allowsDetailScrubbing() const noexcept { return _allowsDetailScrubbing; }
    void setAllowsDetailScrubbing(bool on) { _allowsDetailScrubbing = on; }
    double detailScrubbingVerticalRange() const noexcept { return _detailScrubbingVerticalRange; }
    void setDetailScrubbingVerticalRange(double range) { _detailScrubbingVerticalRange = range; }
    double minTimeLabelWidth() const noexcept { return _minTimeLabelWidth; }
    void setMinTimeLabelWidth(double width);
    GFEdgeInsets timeLabelInsets() const noexcept { return _timeLabelInsets; }
    void setTimeLabelInsets(GFEdgeInsets insets);
    int64_t timeLabelStyle() const noexcept { return _timeLabelStyle; }
    void setTimeLabelStyle(int64_t style);
    bool hideLeftNumericDisplay() const noexcept { return _hideLeftNumericDisplay; }
    void setHideLeftNumericDisplay(bool hide);
    bool hideRightNumericDisplay() const noexcept { return _hideRightNumericDisplay; }
    void setHideRightNumericDisplay(bool hide);

    // The style table.
    static Ref<UXFont> timeLabelFontForStyle(int64_t style);
    static Ref<UXColor> timeLabelTextColorForStyle(int64_t style);
    static Ref<UXColor> timeLabelShadowColorForStyle(int64_t style);
    static GFSize timeLabelShadowOffsetForStyle(int64_t style);
    static GFFloat timeLabelVerticalOffsetForStyle(int64_t style);

    // The time texts of the displays.
    std::string _stringForTime(double seconds) const;
    std::string _stringForCurrentTime(double seconds) const;
    // Takes the seconds remaining, not the elapsed ones: at 65 of 600 s the right display stands
    // for 535 and reads "- 8:55".
    std::string _stringForInverseCurrentTime(double seconds) const;

    // Falls with the distance from the height where the touch began, in either direction: 110
    // points of a 220 range gives 1 - 110 / 220 = 0.5. It stops at _minScale, so a distant finger
    // still moves the thumb.
    float _scaleForVerticalPosition(GFFloat y) const;
    // How strongly the thumb is drawn to the finger: 1 up to 20 points away, then falling much
    // faster than the scale, to about 0.13 at 40 points where the scale is still 0.82.
    float _scaleForIdealValueForVerticalPosition(GFFloat y) const;
    // The thumb's frame grown by 15 points: only touches in it reach the slider, also where it
    // reaches past the slider's bounds.
    GFRect _thumbHitFrame() const;
    // Runs the glow rules, then answers the platform's thumb image.
    Ref<UXImage> currentThumbImage();
    void _autoscrubTick(OBTimer* timer);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setFrame(GFRect frame);
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    bool impl_pointInside(GFPoint point, UXEvent* event);
    GFRect impl_trackRect(GFRect bounds);
    GFRect impl_thumbRect(GFRect bounds, GFRect track, float value);
    void impl_layoutSubviews();
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    bool impl_continueTracking(UXTouch* touch, UXEvent* event);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void impl_cancelTracking(UXEvent* event);

    void _setupControlsForStyle();
    void _updateTimeDisplayForTime_force(double seconds, bool force);
    void _commitValue();
    void _updateTrackInset();
    void _adjustMinScale();
    void _updateForAvailableDuration();
    void _resetScrubInfo();
    void setScrubSpeed(int64_t speed);
    // Answers true when the move was taken by an edge zone.
    bool autoscrubForLocation(GFPoint location, UXEvent* event);
    void stopAutoscrubTimer();
    void finishTracking();
    Ref<UXLabel> makeTimeLabel(bool left);
    void placeTimeLabels();
    void setValueAndNotify(double fraction, UXEvent* event);
    std::pair<GFFloat, GFFloat> overlaySpan(GFFloat width) const;
    Ref<GFImage> overlayImage(GFSize size, std::pair<GFFloat, GFFloat> span) const;
    template <class F>
    void tell(const char* selector, F&& call);

    Ref<UXLabel> _currentTimeInverseLabel;
    Ref<UXLabel> _currentTimeLabel;
    bool _allowsScrubbing = true;
    bool _allowsDetailScrubbing = true;
    bool _autoscrubActive = false;
    Ref<OBTimer> _autoscrubTimer;
    double _availableDuration = 0;
    GFPoint _beginLocationInView{};
    // Looked up by its string name through the runtime, so renaming the field breaks that lookup
    // even though the code still compiles.
    bool _canCommit = false;
    double _currentTime = 0;
    OBWeakDelegate<HXWDetailSliderDelegate> _delegate;
    double _detailScrubbingVerticalRange = 220;
    bool _didBeginTracking = false;
    Ref<UXImageView> _downloadingTrackOverlay;
    double _duration = 0;
    bool _durationAllowsDetailScrubbing = false;
    Ref<UXImageView> _glowDetailScrubImageView;
    bool _isTracking = false;
    GFPoint _lastCommittedLocationInView{};
    float _minScale = 0;
    double _minTimeLabelWidth = 20;
    double _maxTrackWidth = 0;
    bool _needsCommit = false;
    GFPoint _previousLocationInView{};
    int64_t _scrubValue = 0;
    int64_t _style = 0;
    GFEdgeInsets _timeLabelInsets{};
    int64_t _timeLabelStyle = 0;
    Weak<UXImageView> _thumbImageView;
    GFFloat _trackInsetLeft = 0, _trackInsetRight = 0;
    bool _hideLeftNumericDisplay = false, _hideRightNumericDisplay = false;
    std::pair<std::string, std::string> _measuredTexts;
    std::pair<GFFloat, GFFloat> _measuredWidths{};
    std::pair<GFFloat, GFFloat> _overlaySpan{};
    GFRect _overlayRect{};
};
