/*
 * Turns the platform slider into a time scrubber: callers speak in seconds, while the base class
 * holds a fraction from 0 to 1. Setting the duration lays out the time displays and resets the
 * availability; setting a value moves the thumb, the texts and the overlay. A drag runs through
 * begin, continue and end or cancel. Its movement is scaled down as the finger leaves its starting
 * height, and a timer takes over near the window's edges. Values set from outside are ignored
 * meanwhile, and the delegate hears new times at commit points along the way.
 */
#include "app/textbook/widgets/media/HXWDetailSlider.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

OB_REGISTERS(HXWDetailSlider);

namespace {

// What one style looks like: image names for the thumb and both track halves, the type of the time
// displays, and small corrections to where the thumb stands.
struct Look {
    const char* thumb;
    const char* filled;
    const char* unfilled;
    int64_t cap;
    bool boldFont;
    GFFloat fontSize;
    GFFloat shadowY;
    // Points by which the track is lengthened at both ends when the thumb is placed, so the thumb
    // can travel slightly past the visible track.
    GFFloat thumbWiden;
    GFFloat thumbDown;
    bool glow;
};

// The position in the table is the style number, 0 to 4, so the order of the rows matters.
constexpr Look kLooks[] = {
    {"ScrubberKnob", "VolumeBlueTrack", "VolumeWhiteTrack", 5, true, 14, -1, 2, 3, true},
    {"ScrubberKnob", "scrubtrack-fill", "scrubtrack", 6, true, 12, -1, 2, 3, true},
    {"inline-knob", "inline-track-filled", "inline-track-unfilled", 6, true, 12, 1, 3, 2, true},
    {"inline-audio-playhead", "inline-audio-track-filled", "inline-audio-track-unfilled", 6, true, 10, -1, 0, 3, false},
    {"inline-knob", "inline-track-filled", "inline-track-unfilled", 6, false, 11, -1, 0, 2, false},
};

// A style outside the table gets the nearest row: -1 reads as 0 and 9 as 4. Only this lookup is
// clamped; the comparisons with _style elsewhere see the number as it was given.
const Look& lookForStyle(int64_t style) { return kLooks[std::clamp<int64_t>(style, 0, 4)]; }

constexpr GFFloat kThumbHitMargin = 15;
// Points the finger must move sideways before the thumb follows, so a mere touch does not shift
// the time.
constexpr GFFloat kDeadZone = 12;
constexpr GFFloat kEdgeZone = 20;
constexpr double kAutoscrubInterval = 0.1;
constexpr const char* kPulseAnimation = "pulseAnimation";

// The displays' texts, looked up once: the slider asks for them with every move.
struct TimeTexts {
    std::string minutes = HXLocalizedString("%1$2lu:%2$02lu");
    std::string hours = HXLocalizedString("%1$2lu:%2$02lu:%3$02lu");
    std::string unknown = HXLocalizedString("Unknown Duration");
    std::string live = HXLocalizedString("Live");
};
// Created on first use and kept for the life of the process, so the texts remain usable even while
// other static objects are being destroyed.
const TimeTexts& timeTexts() {
    static const TimeTexts* texts = new TimeTexts;
    return *texts;
}

// Infinite and undefined times count as 0, which keeps them out of the divisions and integer
// conversions below.
double finiteOrZero(double x) { return std::isfinite(x) ? x : 0; }

// The slider's own images, else the application's of that name.
Ref<UXImage> sliderImage(const char* name) {
    Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<HXWDetailSlider>()), nullptr);
    return image ? image : UXImage::imageNamed(name);
}

// May return null when no image of that name is found; the track image is then set to null.
Ref<UXImage> stretchable(const char* name, int64_t cap) {
    Ref<UXImage> image = sliderImage(name);
    return image ? image->stretchableImageWithLeftCapWidth_topCapHeight(cap, 0) : nullptr;
}

// Measured with a throwaway label in a box so large that the text is not cut off or wrapped.
GFFloat textWidth(const Ref<UXFont>& font, const std::string& text) {
    Ref<UXLabel> measure = UXLabel::make();
    measure->setFont(font);
    measure->setText(text);
    return measure->sizeThatFits({10000, 10000}).width;
}

}  // namespace

Ref<HXWDetailSlider> HXWDetailSlider::make(GFRect frame, int64_t style, double maxTrackWidth) {
    Ref<HXWDetailSlider> slider = makeWithFrame<HXWDetailSlider>(frame);
    slider->_style = style;
    slider->_maxTrackWidth = maxTrackWidth;
    // The controls were set up during initialization, before the style was known, so the images
    // are chosen once more.
    slider->_setupControlsForStyle();
    return slider;
}

// The timer holds only a weak reference; stopping it here means no tick reaches freed memory.
HXWDetailSlider::~HXWDetailSlider() { stopAutoscrubTimer(); }

const OBClass* HXWDetailSlider::labelClass() { return obClassOf<UXLabel>(); }

// Delivers an optional delegate message. The delegate is held weakly: the selector is checked
// first, then the locked reference keeps the delegate alive for the length of the call.
template <class F>
void HXWDetailSlider::tell(const char* selector, F&& call) {
    if (!_delegate.respondsToSelector(obSel(selector))) return;
    if (auto held = _delegate.lock()) call(held.view);
}

void HXWDetailSlider::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXSlider>(), OB_SEL("initWithFrame:"), frame);
    // The platform's thumb is made with the slider and stays its last subview.
    if (!subviews().empty()) _thumbImageView = dynamic_cast<UXImageView*>(subviews().back().get());
    _setupControlsForStyle();
}

void HXWDetailSlider::_setupControlsForStyle() {
    const Look& look = lookForStyle(_style);
    Ref<UXImage> thumb = sliderImage(look.thumb);
    setThumbImage_forState(thumb, UXControlStateNormal);
    // The same image for the pressed state, so the thumb does not change its picture under the
    // finger.
    setThumbImage_forState(thumb, UXControlStateHighlighted);
    setMinimumTrackImage_forState(stretchable(look.filled, look.cap), UXControlStateNormal);
    setMaximumTrackImage_forState(stretchable(look.unfilled, look.cap), UXControlStateNormal);
    setNeedsLayout();
}

// --- Style table ----------------------------------------------------------------------------

Ref<UXFont> HXWDetailSlider::timeLabelFontForStyle(int64_t style) {
    const Look& look = lookForStyle(style);
    return look.boldFont ? UXFont::boldSystemFontOfSize(look.fontSize) : UXFont::systemFontOfSize(look.fontSize);
}
Ref<UXColor> HXWDetailSlider::timeLabelTextColorForStyle(int64_t) { return UXColor::whiteColor(); }
Ref<UXColor> HXWDetailSlider::timeLabelShadowColorForStyle(int64_t) { return UXColor::blackColor(); }
GFSize HXWDetailSlider::timeLabelShadowOffsetForStyle(int64_t style) { return {0, lookForStyle(style).shadowY}; }
GFFloat HXWDetailSlider::timeLabelVerticalOffsetForStyle(int64_t) { return -2; }

// --- Times ----------------------------------------------------------------------------------

void HXWDetailSlider::setDuration(double seconds) {
    const double d = finiteOrZero(seconds);
    // An unchanged duration returns here and leaves the availability as it is.
    if (std::fabs(d - _duration) <= DBL_EPSILON) return;
    _duration = d;
    _durationAllowsDetailScrubbing = d >= 60;
    _currentTime = std::clamp(_currentTime, 0.0, std::max(d, 0.0));
    impl_layoutSubviews();
    setValue_animated(float(_currentTime), false);
    // A new duration counts as fully available, so a caller that knows a smaller amount must set
    // it after the duration.
    setAvailableDuration(d);
    // Forced because the remaining time has changed even when the current second has not.
    _updateTimeDisplayForTime_force(_currentTime, true);
}

void HXWDetailSlider::setAvailableDuration(double seconds) {
    if (std::isnan(seconds)) return;
    // Capped at the duration, so an infinite amount means that everything is available.
    const double a = std::min(seconds, _duration);
    if (std::fabs(a - _availableDuration) <= DBL_EPSILON) return;
    _availableDuration = a;
    _updateForAvailableDuration();
}

// While a finger holds the thumb, values from outside are dropped, so playback progress cannot
// pull the thumb away. The drag itself uses the method below.
void HXWDetailSlider::setValue_animated(float seconds, bool animated) {
    if (_isTracking) return;
    _setValueWhileTracking_animated(seconds, animated);
}

// Takes seconds and hands the base class a fraction: 30 s of 120 s becomes 0.25. Without a
// duration there is nothing to divide by, and nothing changes.
void HXWDetailSlider::_setValueWhileTracking_animated(float seconds, bool animated) {
    if (!(_duration > 0)) return;
    const float t = std::clamp(float(finiteOrZero(seconds)), 0.0f, float(_duration));
    float f = float(t / _duration);
    const GFFloat width = bounds().size.width;
    // Less than one point from the end counts as the end. On a width of 200, fractions above 0.995
    // become 1, so the last bit can be reached.
    if (width > 0 && std::fabs(1 - f) < 1 / width) f = 1;
    UXSlider::setValue_animated(f, animated);
    _updateForAvailableDuration();
    _updateTimeDisplayForTime_force(t, false);
    // The commit comes after the value is stored, because _commitValue() reads it back from the
    // slider.
    if (_isTracking && _canCommit) _commitValue();
}

void HXWDetailSlider::_updateTimeDisplayForTime_force(double seconds, bool force) {
    // Whole seconds only: 12.1 and 12.9 show the same text, so the labels are left alone between
    // them. _currentTime therefore holds whole seconds as well.
    const double t = std::floor(finiteOrZero(seconds));
    if (!force && std::fabs(t - _currentTime) <= DBL_EPSILON) return;
    if (_currentTimeLabel) _currentTimeLabel->setText(_stringForCurrentTime(t));
    if (_currentTimeInverseLabel) _currentTimeInverseLabel->setText(_stringForInverseCurrentTime(_duration - t));
    _currentTime = t;
}

void HXWDetailSlider::_commitValue() {
    // Without a delegate that listens, both flags stay as they are and the change remains pending.
    if (!_needsCommit || !_delegate.respondsToSelector(obSel("detailSlider:didChangeValue:"))) return;
    if (auto held = _delegate.lock()) held->detailSlider_didChangeValue(this, float(value() * _duration));
    _needsCommit = false;
    // The next commit waits for the next commit point; otherwise every move past the first would seek.
    _canCommit = false;
}

// Splits whole seconds for display: 3725 s gives 62 minutes, so 1 hour, 2 minutes and 3725 - 3720
// = 5 seconds. Negative times become 0 before the conversion to an unsigned number.
std::string HXWDetailSlider::_stringForTime(double seconds) const {
    const auto t = uint64_t(std::max(0.0, std::floor(finiteOrZero(seconds))));
    const uint64_t m = t / 60, h = m / 60, s = t - 60 * m;
    if (h > 0) return obStringWithFormat(timeTexts().hours, h, m - 60 * h, s);
    return obStringWithFormat(timeTexts().minutes, m, s);
}

std::string HXWDetailSlider::_stringForCurrentTime(double seconds) const {
    // In display style 1, a time less than 30 s from the duration is shown as unknown.
    if (std::isnan(seconds) || (_timeLabelStyle == 1 && std::fabs(_duration - seconds) < 30))
        return timeTexts().unknown;
    return _stringForTime(seconds);
}

std::string HXWDetailSlider::_stringForInverseCurrentTime(double seconds) const {
    if (std::isnan(seconds)) return timeTexts().unknown;
    if (_timeLabelStyle != 1) return "-" + _stringForCurrentTime(seconds);
    if (std::fabs(seconds) < 30) return timeTexts().live;
    // Goes straight to the plain format: early in the medium the remaining time is close to the
    // duration, and _stringForCurrentTime() would call it unknown in this style.
    return "-" + _stringForTime(seconds);
}

// The index is the speed step chosen during a drag, from 0 for full speed to 3 for the finest.
// Other values have no text, and without a bundle the key itself is returned.
std::optional<std::string> HXWDetailSlider::localizedScrubSpeedText() const {
    static constexpr const char* keys[] = {"HI_SPEED_SCRUBBING", "HALF_SPEED_SCRUBBING", "QUARTER_SPEED_SCRUBBING", "FINE_SCRUBBING"};
    if (_scrubValue < 0 || _scrubValue > 3) return std::nullopt;
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<HXWDetailSlider>());
    return bundle ? bundle->localizedStringForKey(keys[_scrubValue], "", "MediaPlayer") : std::string(keys[_scrubValue]);
}

// --- Settings -------------------------------------------------------------------------------

void HXWDetailSlider::setAllowsScrubbing(bool on) {
    if (on == _allowsScrubbing) return;
    _allowsScrubbing = on;
    // Switches off touches for the whole control; values can still be set from code.
    setUserInteractionEnabled(on);
}

void HXWDetailSlider::setMinTimeLabelWidth(double width) {
    if (width == _minTimeLabelWidth) return;
    _minTimeLabelWidth = width;
    setNeedsLayout();
}

void HXWDetailSlider::setTimeLabelInsets(GFEdgeInsets insets) {
    if (insets.top == _timeLabelInsets.top && insets.left == _timeLabelInsets.left && insets.bottom == _timeLabelInsets.bottom &&
        insets.right == _timeLabelInsets.right)
        return;
    _timeLabelInsets = insets;
    setNeedsLayout();
}

void HXWDetailSlider::setTimeLabelStyle(int64_t style) {
    if (style == _timeLabelStyle) return;
    _timeLabelStyle = style;
    setNeedsLayout();
}

// Hiding drops the label altogether. Layout makes a fresh one once the display is wanted again.
void HXWDetailSlider::setHideLeftNumericDisplay(bool hide) {
    if (hide == _hideLeftNumericDisplay) return;
    _hideLeftNumericDisplay = hide;
    if (hide && _currentTimeLabel) {
        _currentTimeLabel->removeFromSuperview();
        _currentTimeLabel = nullptr;
    }
    setNeedsLayout();
}

void HXWDetailSlider::setHideRightNumericDisplay(bool hide) {
    if (hide == _hideRightNumericDisplay) return;
    _hideRightNumericDisplay = hide;
    if (hide && _currentTimeInverseLabel) {
        _currentTimeInverseLabel->removeFromSuperview();
        _currentTimeInverseLabel = nullptr;
    }
    setNeedsLayout();
}

// --- Geometry -------------------------------------------------------------------------------

void HXWDetailSlider::impl_setFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXSlider>(), OB_SEL("setFrame:"), frame);
    // The snap to the end and the overlay both depend on the width, so the current time is applied
    // again for the new frame.
    setValue_animated(float(_currentTime), false);
}

GFRect HXWDetailSlider::_thumbHitFrame() const {
    Ref<UXImageView> thumb = _thumbImageView.lock();
    // The thumb's frame grown by 15 points on every side: a thumb of 20 by 20 takes touches in 50
    // by 50. Without a thumb, the null rectangle contains no point.
    return thumb ? GFRectInset(thumb->frame(), -kThumbHitMargin, -kThumbHitMargin) : GFRectNull;
}

UXView* HXWDetailSlider::impl_hitTest(GFPoint point, UXEvent* event) {
    layoutIfNeeded();  // the thumb stands where the current value puts it
    return obSendSuper<UXView*>(this, obClassOf<UXSlider>(), OB_SEL("hitTest:withEvent:"), point, event);
}

// Only the thumb's surroundings take touches, so a tap elsewhere on the track does not move the
// time.
bool HXWDetailSlider::impl_pointInside(GFPoint point, UXEvent*) { return GFRectContainsPoint(_thumbHitFrame(), point); }

// Cuts the room for the time displays off the platform's track. With insets of 42 and 47, a track
// of 300 points keeps 211 and begins 42 further right.
GFRect HXWDetailSlider::impl_trackRect(GFRect b) {
    _updateTrackInset();
    GFRect r = obSendSuper<GFRect>(this, obClassOf<UXSlider>(), OB_SEL("trackRectForBounds:"), b);
    // No room is left between the displays. Callers that divide by the width or draw into the
    // track check for this empty result.
    if (r.size.width <= _trackInsetLeft + _trackInsetRight) return GFRectZero;
    r.origin.x += _trackInsetLeft;
    r.size.width -= _trackInsetLeft + _trackInsetRight;
    r.origin.y -= 2;
    return r;
}

GFRect HXWDetailSlider::impl_thumbRect(GFRect b, GFRect track, float v) {
    const Look& look = lookForStyle(_style);
    const GFRect widened = GFRectInset(track, -look.thumbWiden, 0);
    GFRect r = obSendSuper<GFRect>(this, obClassOf<UXSlider>(), OB_SEL("thumbRectForBounds:trackRect:value:"), b, widened, v);
    r.origin.y += look.thumbDown;
    return r;
}

// Besides returning the image, it keeps the glow on the thumb in step with the drag. Layout and
// the tracking code call it for that effect alone.
Ref<UXImage> HXWDetailSlider::currentThumbImage() {
    Ref<UXImageView> thumb = _thumbImageView.lock();
    if (_style <= 2 && thumb) {
        // The glow appears only during a drag with detail scrubbing allowed on media of at least a
        // minute.
        if (_isTracking && _allowsDetailScrubbing && _duration >= 60) {
            if (!_glowDetailScrubImageView) {
                _glowDetailScrubImageView = UXImageView::make();
                _glowDetailScrubImageView->setImage(sliderImage("scrubberglow"));
                _glowDetailScrubImageView->setUserInteractionEnabled(false);
                const GFSize glow = _glowDetailScrubImageView->image() ? _glowDetailScrubImageView->image()->size() : GFSize{};
                const GFRect tb = thumb->bounds();
                // Centred on the thumb and raised by one point. A glow larger than the thumb gets
                // a negative origin: 40 on 20 starts at -10, and at -11 vertically.
                _glowDetailScrubImageView->setFrame({{std::floor((tb.size.width - glow.width) / 2), std::floor((tb.size.height - glow.height) / 2) - 1}, glow});
            }
            if (_glowDetailScrubImageView->superview() != thumb.get()) thumb->addSubview(_glowDetailScrubImageView.get());
        } else if (_glowDetailScrubImageView) {
            _glowDetailScrubImageView->layer()->removeAllAnimations();
            _glowDetailScrubImageView->removeFromSuperview();
        }
    }
    return UXSlider::currentThumbImage();
}

Ref<UXLabel> HXWDetailSlider::makeTimeLabel(bool left) {
    Ref<UXLabel> label = UXLabel::make();
    label->setFrame({{0, 0}, {GFFloat(_minTimeLabelWidth), 25}});
    label->setTextColor(timeLabelTextColorForStyle(_style));
    label->setFont(timeLabelFontForStyle(_style));
    label->setShadowOffset(timeLabelShadowOffsetForStyle(_style));
    label->setShadowColor(timeLabelShadowColorForStyle(_style));
    label->setOpaque(false);
    label->setUserInteractionEnabled(false);  // a finger on a display near the thumb is the slider's
    label->setBackgroundColor(nullptr);
    label->setLineBreakMode(UXLineBreakByClipping);
    label->setText(left ? _stringForCurrentTime(_currentTime) : _stringForInverseCurrentTime(_duration - _currentTime));
    // Both texts lean towards the track between them, so they stay beside it whatever their
    // length.
    label->setTextAlignment(left ? UXTextAlignmentRight : UXTextAlignmentLeft);
    addSubview(label.get());
    return label;
}

void HXWDetailSlider::placeTimeLabels() {
    const GFRect b = bounds();
    for (UXLabel* label : {_currentTimeLabel.get(), _currentTimeInverseLabel.get()}) {
        if (!label) continue;
        GFRect f = label->frame();
        // Whole points keep the text sharp. A label of 25 in a height of 23 gives -2 + (-1) = -3.
        f.origin.y = std::floor(timeLabelVerticalOffsetForStyle(_style) + (b.size.height - f.size.height) / 2);
        if (label == _currentTimeInverseLabel.get()) f.origin.x = b.size.width - _trackInsetRight;
        label->setFrame(f);
    }
}

// The order matters. Both labels must exist before the insets are measured, and the insets must
// stand before the platform's layout asks for the track. The glow comes last, when the thumb has
// its place.
void HXWDetailSlider::impl_layoutSubviews() {
    if (!_hideLeftNumericDisplay && !_currentTimeLabel) _currentTimeLabel = makeTimeLabel(true);
    if (!_hideRightNumericDisplay && !_currentTimeInverseLabel) _currentTimeInverseLabel = makeTimeLabel(false);
    placeTimeLabels();
    _adjustMinScale();
    _updateTrackInset();
    obSendSuper<void>(this, obClassOf<UXSlider>(), OB_SEL("layoutSubviews"));
    currentThumbImage();
}

void HXWDetailSlider::_adjustMinScale() {
    // A tenth of the points per second: 300 points for 3600 s gives about 0.0083. It is the lower
    // limit for slowing a drag, so long media can be scrubbed more finely than short ones.
    _minScale = _duration > 0 ? float(float(bounds().size.width) / float(_duration)) / 10.0f : 0;
}

void HXWDetailSlider::_updateTrackInset() {
    if (!_currentTimeLabel || !_currentTimeInverseLabel) return;
    // The widest texts depend only on the duration and the display style: measured once for each.
    const std::string longest = _stringForCurrentTime(_duration), inverse = _stringForInverseCurrentTime(_duration);
    if (longest != _measuredTexts.first || inverse != _measuredTexts.second) {
        _measuredTexts = {longest, inverse};
        _measuredWidths = {textWidth(_currentTimeLabel->font(), longest), textWidth(_currentTimeInverseLabel->font(), inverse)};
    }
    const GFFloat left = _measuredWidths.first, right = _measuredWidths.second;
    // The wider of the set minimum and the measured text, plus 2 points of space: a minimum of 40
    // with a text of 33 gives 42.
    _trackInsetLeft = (_hideLeftNumericDisplay ? 0 : std::max(GFFloat(_minTimeLabelWidth), left)) + 2;
    _trackInsetRight = (_hideRightNumericDisplay ? 0 : std::max(GFFloat(_minTimeLabelWidth), right)) + 2;
    const GFRect b = bounds();
    GFRect l = _currentTimeLabel->frame(), r = _currentTimeInverseLabel->frame();
    // Only the horizontal place and the width change here; the height and the vertical place from
    // placeTimeLabels() are kept.
    _currentTimeLabel->setFrame({{0, l.origin.y}, {_trackInsetLeft, l.size.height}});
    _currentTimeInverseLabel->setFrame({{b.size.width - _trackInsetRight, r.origin.y}, {_trackInsetRight, r.size.height}});
}

// --- Availability overlay -------------------------------------------------------------------

// The part of the track's width the overlay covers, at whole device pixels.
std::pair<GFFloat, GFFloat> HXWDetailSlider::overlaySpan(GFFloat width) const {
    // Without a duration 1 is used, so the divisions below stay defined.
    const double duration = _duration > 0 ? _duration : 1;
    const GFFloat available = std::floor(GFFloat(_availableDuration / duration) * width);
    // Style 0 marks what is not yet available, from the available point to the track's end. With
    // 150 s of 200 s on 100 points this is 75 to 100.
    if (_style == 0) {
        double a = _availableDuration;
        // Outside a drag, the part already played through is not shown as unavailable, even when
        // the reported amount lags behind.
        if (!_isTracking) a = std::max(a, _currentTime);
        return {std::floor(GFFloat(a / duration) * width), width};
    }
    // These styles mark what is available ahead of the thumb: at the middle of 100 points with 75
    // available, the span is 50 to 75. A thumb beyond the available part gives a reversed span,
    // and nothing is drawn.
    if (_style == 2 || _style == 4) {
        const GFFloat scale = UXScreen::mainScreen()->scale();
        const GFFloat thumb = std::clamp<GFFloat>(GFFloat(value()) * width, 0, width);
        return {std::round(thumb * scale) / scale, available};
    }
    return {0, available};
}

Ref<GFImage> HXWDetailSlider::overlayImage(GFSize size, std::pair<GFFloat, GFFloat> span) const {
    const int64_t style = _style;
    static const Ref<UXImage> downloading = stretchable("ScrubberDownloading", 4);
    return GFImage::makeByDrawing(size, UXScreen::mainScreen()->scale(), false, [&](GFContext& c) {
        const auto [from, to] = span;
        if (to <= from) return;
        // The shape is drawn at full track size and clipped to the span, so rounded ends appear
        // only at the ends of the track and an inner edge stays straight.
        c.clipToRect({{from, 0}, {to - from, size.height}});
        if (style == 0) {
            if (downloading) downloading->drawInContext(c, {{0, 0}, size});
            return;
        }
        Ref<GFPath> outline = GFPath::makeWithRoundedRect({{0, 0}, size}, 5, 5);
        c.setFillColorRGBA(1, 1, 1, style == 3 ? 0.1 : 0.2);
        c.addPath(*outline);
        c.fillPath();
    });
}

void HXWDetailSlider::_updateForAvailableDuration() {
    // The overlay goes below the thumb, so layout is given a chance to provide one first.
    if (!_thumbImageView.lock()) layoutIfNeeded();
    const GFRect b = bounds();
    // Style 1 has no overlay, and an empty view has nowhere to draw it.
    if (b.size.width <= 0 || b.size.height <= 0 || _style == 1) return;
    // Once everything is available there is nothing to mark. The view is only taken out, so it can
    // be put back if a smaller amount comes later.
    if (_style == 0 && !(_availableDuration < _duration)) {
        if (_downloadingTrackOverlay) _downloadingTrackOverlay->removeFromSuperview();
        return;
    }
    GFRect rect = trackRectForBounds(b);
    rect.origin.y += 1;
    if (_style == 0 || _style == 3) rect = GFRectInset(rect, 1, 0);
    rect.size.height = (_style == 2 || _style == 4) ? 10 : 8;
    if (rect.size.width <= 0) return;
    if (!_downloadingTrackOverlay) {
        _downloadingTrackOverlay = UXImageView::make();
        _downloadingTrackOverlay->setUserInteractionEnabled(false);
    }
    // Covers the first use as well as the return after a removal. Below the thumb it tints the
    // track without covering the knob.
    if (_downloadingTrackOverlay->superview() != this) {
        if (Ref<UXImageView> thumb = _thumbImageView.lock()) insertSubview_belowSubview(_downloadingTrackOverlay.get(), thumb.get());
        else addSubview(_downloadingTrackOverlay.get());
    }
    // Drawn again only when what it shows changed: it is asked with every move of the finger.
    const std::pair<GFFloat, GFFloat> span = overlaySpan(rect.size.width);
    if (!_downloadingTrackOverlay->image() || span != _overlaySpan || rect.size != _overlayRect.size)
        _downloadingTrackOverlay->setImage(UXImage::imageWithGFImage(overlayImage(rect.size, span)));
    _overlaySpan = span;
    _overlayRect = rect;
    _downloadingTrackOverlay->setFrame(rect);
}

// --- Scales ---------------------------------------------------------------------------------

float HXWDetailSlider::_scaleForVerticalPosition(GFFloat y) const {
    const float dead = isPad() ? 20 : 0;
    const float range = float(_detailScrubbingVerticalRange);
    // A range no larger than the dead zone leaves nothing to scale over and would divide by zero
    // or less.
    if (!(range > dead)) return std::max(1.0f, _minScale);
    const float d = std::clamp(float(std::fabs(y - _beginLocationInView.y)), dead, range);
    return std::max(1 - (d - dead) / (range - dead), _minScale);
}

// Says how strongly the thumb is drawn to the finger when the finger moves up. Within 20 points of
// the starting height it is 1, and it fades quickly: with a range of 220, a distance of 50 gives
// 30 / 200 = 0.15 and a pull of 0. Farther out it stays below 0.05.
float HXWDetailSlider::_scaleForIdealValueForVerticalPosition(GFFloat y) const {
    const double range = _detailScrubbingVerticalRange;
    if (!(range > 20)) return 1;
    const double d = std::clamp(double(std::fabs(y - _beginLocationInView.y)), 20.0, range);
    const double f = (d - 20) / (range - 20);
    double p = f > 0.15 ? std::pow(f, 0.025) : std::cbrt(f / 0.15);
    if (p < 0) p = 0;
    return float(std::clamp(1 - p, 0.0, 1.0));
}

// --- Dragging -------------------------------------------------------------------------------

void HXWDetailSlider::setScrubSpeed(int64_t speed) {
    // The speed is worked out with every move, but the delegate hears of it only when the step
    // changes.
    if (speed == _scrubValue) return;
    _scrubValue = speed;
    tell("detailSlider:didChangeScrubSpeed:", [&](HXWDetailSliderDelegate* d) { d->detailSlider_didChangeScrubSpeed(this, speed); });
}

void HXWDetailSlider::setValueAndNotify(double fraction, UXEvent* event) {
    // Uses the path that works during a drag; setValue_animated() would drop the value. The action
    // is sent with every move, while the delegate's new time waits for a commit point.
    _setValueWhileTracking_animated(float(fraction * _duration), false);
    if (isContinuous()) sendActionsForControlEvents(UXControlEventValueChanged, event);
}

bool HXWDetailSlider::impl_beginTracking(UXTouch* touch, UXEvent*) {
    _didBeginTracking = false;
    // The thumb must stand at its present value before its frame is compared with the touch.
    layoutIfNeeded();
    const GFPoint at = touch->locationInView(this);
    if (!GFRectContainsPoint(_thumbHitFrame(), at)) return false;
    // Set before the delegate is told, so a value it sets in reply is already ignored.
    _isTracking = true;
    _previousLocationInView = _beginLocationInView = _lastCommittedLocationInView = at;
    tell("detailSliderTrackingDidBegin:", [&](HXWDetailSliderDelegate* d) { d->detailSliderTrackingDidBegin(this); });
    // Sent directly, because setScrubSpeed() says nothing when the step is 0 already.
    tell("detailSlider:didChangeScrubSpeed:", [&](HXWDetailSliderDelegate* d) { d->detailSlider_didChangeScrubSpeed(this, 0); });
    return true;
}

// Takes over a move when the finger is near the window's edge, where it has little room left. It
// returns true when it has handled the move, and otherwise ends any autoscrub under way.
bool HXWDetailSlider::autoscrubForLocation(GFPoint location, UXEvent* event) {
    UXWindow* window = this->window();
    const GFPoint inWindow = convertPoint_toView(location, nullptr);
    const int64_t orientation = int64_t(UXScreen::mainScreen()->interfaceOrientation());
    const bool landscape = orientation == 3 || orientation == 4;
    const GFFloat position = landscape ? inWindow.y : inWindow.x;
    const GFFloat extent = window ? (landscape ? window->bounds().size.height : window->bounds().size.width) : 0;
    // In a window 320 wide, positions below 20 and above 300 count as the edge.
    if (window && (position < kEdgeZone || position > extent - kEdgeZone)) {
        const bool wasActive = _autoscrubActive;
        _autoscrubActive = true;
        currentThumbImage();
        // The pulse is added on entering the edge zone and not with every move there, which would
        // start it afresh.
        if (!wasActive && _glowDetailScrubImageView) {
            Ref<UXBasicAnimation> pulse = UXBasicAnimation::animationWithKeyPath("opacity");
            pulse->setToValue(OBValue(0.0));
            pulse->setDuration(0.25);
            pulse->setAutoreverses(true);
            pulse->setRepeatCount(HUGE_VALF);
            _glowDetailScrubImageView->layer()->addAnimation_forKey(pulse.get(), kPulseAnimation);
        }
        setValueAndNotify(value(), event);
        if (!_autoscrubTimer) {
            // The run loop holds the timer and its block, so a strong reference here would keep
            // the slider alive.
            Weak<HXWDetailSlider> weak(this);
            _autoscrubTimer = OBTimer::timerWithTimeInterval_repeats_block(kAutoscrubInterval, true, [weak](OBTimer* timer) {
                if (Ref<HXWDetailSlider> slider = weak.lock()) slider->_autoscrubTick(timer);
            });
            // Common modes: it ticks while the finger tracks.
            OBRunLoop::mainRunLoop()->addTimer_forMode(_autoscrubTimer.get(), OBRunLoopCommonModes);
        }
        // The timer has no touch to ask, so it works from this location for the direction and the
        // scale.
        _previousLocationInView = location;
        return true;
    }
    _autoscrubActive = false;
    if (_autoscrubTimer) {
        if (_glowDetailScrubImageView) _glowDetailScrubImageView->layer()->removeAnimationForKey(kPulseAnimation);
        stopAutoscrubTimer();
    }
    return false;
}

// One step of the drag: choose the speed from the height, wait out the dead zone, give way to
// autoscrub at the edges, and otherwise move the value by the finger's scaled sideways step.
bool HXWDetailSlider::impl_continueTracking(UXTouch* touch, UXEvent* event) {
    if (!_isTracking) return false;
    const GFPoint at = touch->locationInView(this);
    // On media under a minute the scale stays 1, and neither speed steps nor autoscrub apply.
    const bool detail = _allowsDetailScrubbing && _durationAllowsDetailScrubbing;
    float s = 1;
    if (detail) {
        s = _scaleForVerticalPosition(at.y);
        // A scale of 1 gives step 0, 0.5 gives 1, 0.3 gives 2 and 0.05 gives 3. Reaching the
        // smallest scale counts as the finest step whatever its number.
        setScrubSpeed(s <= _minScale || s <= 0.1f ? 3 : s <= 0.35f ? 2 : s <= 0.75f ? 1 : 0);
    }
    if (!_didBeginTracking) {
        if (std::fabs(_beginLocationInView.x - at.x) < kDeadZone) {
            // Keeps following the finger, so the thumb moves on by the latest small step when the
            // dead zone ends and does not jump by the whole 12 points.
            _previousLocationInView = at;
            return true;
        }
        _didBeginTracking = true;
    }
    if (detail && autoscrubForLocation(at, event)) return true;

    const GFRect track = trackRectForBounds(bounds());
    const double v = value();
    // Relative movement: 10 points at a scale of 0.5 on a track of 200 add 0.025.
    double next = track.size.width > 0 ? v + s * (at.x - _previousLocationInView.x) * (1 / track.size.width) : v;
    // Slow scrubbing leaves the thumb behind the finger. As the finger moves up, part of that gap
    // is closed.
    if (detail && at.y < _previousLocationInView.y) {
        const GFRect wide = GFRectInset(track, -2, 0);
        const GFFloat w = thumbRectForBounds_trackRect_value(bounds(), track, value()).size.width;
        if (wide.size.width - w > 0) {
            // The value at which the thumb's centre would lie under the finger. The thumb's own
            // width is taken off, since its centre cannot reach the ends of the track.
            const double ideal = std::clamp((at.x - wide.origin.x - w / 2) / (wide.size.width - w), 0.0, 1.0);
            next += (ideal - v) * _scaleForIdealValueForVerticalPosition(at.y);
        }
    }
    next = std::clamp(next, 0.0, 1.0);
    // A difference as small as float rounding is no change and should not lead to a commit.
    if (std::fabs(next - v) > 1.1920929e-7) _needsCommit = true;
    // A commit point is reached 8 points sideways or 4 vertically from the last one, which keeps
    // the delegate from being asked to follow every small move. It must be set before the value,
    // because storing the value makes the commit.
    if (std::fabs(_lastCommittedLocationInView.x - at.x) > 8 || std::fabs(_lastCommittedLocationInView.y - at.y) > 4) {
        _canCommit = true;
        _lastCommittedLocationInView = at;
    }
    setValueAndNotify(next, event);
    _previousLocationInView = at;
    return true;
}

void HXWDetailSlider::stopAutoscrubTimer() {
    // Can be called at any time, also without a timer; the destructor relies on that.
    if (!_autoscrubTimer) return;
    _autoscrubTimer->invalidate();
    _autoscrubTimer = nullptr;
}

void HXWDetailSlider::_resetScrubInfo() {
    // Written directly, so the delegate is not told of a new speed when the drag is over.
    _scrubValue = 0;
    currentThumbImage();
    if (_glowDetailScrubImageView) _glowDetailScrubImageView->layer()->removeAnimationForKey(kPulseAnimation);
}

void HXWDetailSlider::finishTracking() {
    stopAutoscrubTimer();
    _autoscrubActive = false;
    // Must be cleared before the reset below, because currentThumbImage() takes the glow away only
    // when no drag is under way.
    _isTracking = false;
    _resetScrubInfo();
}

void HXWDetailSlider::impl_endTracking(UXTouch* touch, UXEvent*) {
    Ref<HXWDetailSlider> self(this);  // the delegate may let go of the slider
    finishTracking();
    // The last stretch is committed only if the finger ended more than 3 points sideways from the
    // last commit point. _commitValue() still needs a pending change, but no new commit point, and
    // the delegate gets the time before it hears that the drag ended.
    if (touch && std::fabs(_lastCommittedLocationInView.x - touch->locationInView(this).x) > 3) _commitValue();
    tell("detailSliderTrackingDidEnd:", [&](HXWDetailSliderDelegate* d) { d->detailSliderTrackingDidEnd(this); });
}

// Ends the drag without committing what is still pending. The delegate is told only if a drag was
// really under way.
void HXWDetailSlider::impl_cancelTracking(UXEvent*) {
    Ref<HXWDetailSlider> self(this);
    const bool wasTracking = _isTracking;
    finishTracking();
    if (wasTracking) tell("detailSliderTrackingDidCancel:", [&](HXWDetailSliderDelegate* d) { d->detailSliderTrackingDidCancel(this); });
}

// Moves the value by one point of track per tick, scaled by the finger's height. On a track of 200
// at full scale that is 0.005, or about 0.05 a second at ten ticks.
void HXWDetailSlider::_autoscrubTick(OBTimer*) {
    const GFRect track = trackRectForBounds(bounds());
    if (!(track.size.width > 0)) return;
    const GFPoint inWindow = convertPoint_toView(_previousLocationInView, nullptr);
    UXWindow* window = this->window();
    const GFFloat middle = window ? GFRectGetMidX(window->bounds()) : 0;
    double step = (1 / track.size.width) * _scaleForVerticalPosition(_previousLocationInView.y);
    // A finger left of the window's middle scrubs back, otherwise forward.
    if (inWindow.x < middle) step = -step;
    // Each tick is a change and a commit point at once, since the resting finger would reach no
    // new one.
    _needsCommit = true;
    _canCommit = true;
    setValueAndNotify(std::clamp(value() + step, 0.0, 1.0), nullptr);
}

// Ties the selector names to the methods. The dispatched entries are those through which the
// platform's own slider calls arrive here, so a name that differs from the platform's would leave
// that override without effect.
void HXWDetailSlider::obRegister(OBRegistry& r) {
    using C = HXWDetailSlider;
    r.def<C, UXSlider>("HXWDetailSlider")
        .ivar("_isTracking", &C::_isTracking)
        .ivar("_needsCommit", &C::_needsCommit)
        .ivar("_canCommit", &C::_canCommit)
        .property("availableDuration", &C::availableDuration, &C::setAvailableDuration)
        .property("duration", &C::duration, &C::setDuration)
        .property("delegate", &C::delegate, &C::setDelegate)
        .exposed("setValue:animated:", &C::setValue_animated)
        .exposed("setValueWhileTracking:animated:", &C::_setValueWhileTracking_animated)
        .exposed("_setValueWhileTracking:animated:", &C::_setValueWhileTracking_animated)
        .exposed("_autoscrubTick:", &C::_autoscrubTick)
        .exposed("isTracking", &C::isTracking)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .dispatched("pointInside:withEvent:", &C::impl_pointInside)
        .dispatched("trackRectForBounds:", &C::impl_trackRect)
        .dispatched("thumbRectForBounds:trackRect:value:", &C::impl_thumbRect)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("beginTrackingWithTouch:withEvent:", &C::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &C::impl_continueTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &C::impl_endTracking)
        .dispatched("cancelTrackingWithEvent:", &C::impl_cancelTracking);
    // All messages are optional, which is why the slider asks whether the delegate responds before
    // it sends one.
    r.protocol("HXWDetailSliderDelegate")
        .optional<void(C*)>("detailSliderTrackingDidBegin:")
        .optional<void(C*)>("detailSliderTrackingDidEnd:")
        .optional<void(C*)>("detailSliderTrackingDidCancel:")
        .optional<void(C*, float)>("detailSlider:didChangeValue:")
        .optional<void(C*, int64_t)>("detailSlider:didChangeScrubSpeed:");
}
