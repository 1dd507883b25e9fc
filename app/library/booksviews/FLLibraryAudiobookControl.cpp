/*
 * Draws a round play/pause button with a progress ring and a thin border, and keeps it in step
 * with an observed status object. initWithFrame: builds the views and layers that the other
 * methods rely on. A new status or a change of its playing key leads to _updatePlayback, which
 * picks the glyphs and then redraws the ring; a change of progress redraws the ring alone. An
 * object that does not implement DXAssetAudiobookStatus acts as no status at all.
 */
#include "app/library/booksviews/FLLibraryAudiobookControl.h"

#include "app/library/booksviews/DXAssetAudiobookStatus.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(FLLibraryAudiobookControl);

namespace {
// The centre of a 28 × 28 control. Ring and border are drawn from these constants and do not
// follow the bounds. The ring's 2-point line at radius 13 covers 12 to 14, so it ends where the
// border begins.
constexpr GFPoint kCenter{14, 14};
constexpr GFFloat kRingRadius = 13;
constexpr GFFloat kBorderRadius = 14;

Ref<UXButton> systemButton(GFRect frame) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
    button->setFrame(frame);
    button->setTintColor(UXColor::whiteColor());
    return button;
}

// inputColor0 is an opaque grey given by one number; any translucency is in inputColor1.
Ref<UXLayerFilter> vibrancy(std::string_view type, GFFloat grey0, Ref<GFColor> color1) {
    Ref<UXLayerFilter> filter = UXLayerFilter::filterWithType(std::string(type));
    filter->setInput_forKey(OBValue(GFColor::makeRGB(grey0, grey0, grey0, 1)), "inputColor0");
    filter->setInput_forKey(OBValue(std::move(color1)), "inputColor1");
    return filter;
}

DXAssetAudiobookStatus* statusOf(const Ref<OBObject>& object) { return dynamic_cast<DXAssetAudiobookStatus*>(object.get()); }
}  // namespace

FLLibraryAudiobookControl::FLLibraryAudiobookControl() = default;

// With a status set, this ends both observations before the status is let go; without one it
// returns at once.
FLLibraryAudiobookControl::~FLLibraryAudiobookControl() { setAudiobookStatus(nullptr); }

void FLLibraryAudiobookControl::impl_initWithFrame(GFRect frame) {
    // First, because the bounds read below come from the frame set here.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _useBlur = true;
    _useDark = false;
    const GFRect b = bounds();
    _blurView = UXView::make(b);
    _blurView->layer()->setMasksToBounds(true);
    // Half of 28, so the blur is clipped to a circle at that size.
    _blurView->layer()->setCornerRadius(14);
    addSubview(_blurView.get());
    _blurView->setHidden(!_useBlur);
    // The play/pause button is added after the background button and so lies above it: it receives
    // the touches and carries the action.
    _backgroundButton = systemButton(b);
    _playPauseButton = systemButton(b);
    addSubview(_backgroundButton.get());
    addSubview(_playPauseButton.get());
    _vibrancyFilterLight = vibrancy(UXFilterVibrantLight, 0.21, GFColor::makeRGB(0, 0, 0, 0.85));
    _vibrancyFilterDark = vibrancy(UXFilterVibrantDark, 0.39, GFColor::makeRGB(1, 1, 1, 0.75));
    Ref<UXBackdropView> backdrop = UXBackdropView::makeWithFrame_privateStyle(b, 0);
    _blurView->addSubview(backdrop.get());
    _blurView->sendSubviewToBack(backdrop.get());
    _playPauseButton->layer()->setFilters(OBValue(OBArray{OBValue(_vibrancyFilterLight)}));
    _borderLayer = UXShapeLayer::make();
    // A null fill leaves the inside open, so just the line is drawn over the buttons.
    _borderLayer->setFillColor(nullptr);
    _borderLayer->setStrokeColor(GFColor::makeRGB(0, 0, 0, 0.2));
    _progressLayer = UXShapeLayer::make();
    _progressLayer->setLineWidth(2);
    _progressLayer->setFillColor(nullptr);
    // Added after the subviews, so ring and border lie on top of them.
    layer()->addSublayer(_progressLayer.get());
    layer()->addSublayer(_borderLayer.get());
    _playPauseButton->addTarget_action_forControlEvents(this, OB_SEL("toggleAudiobookPlayPause:"), UXControlEventTouchUpInside);
    // Comes last, as it uses the ring layer and both buttons. No glyphs are loaded here: they
    // appear with the first status.
    _updateColors();
}

void FLLibraryAudiobookControl::setUseBlur(bool on) {
    if (on == _useBlur) return;
    _useBlur = on;
    if (_blurView) _blurView->setHidden(!on);
}

void FLLibraryAudiobookControl::setUseDark(bool on) {
    if (on == _useDark) return;
    _useDark = on;
    _updateColors();
}

void FLLibraryAudiobookControl::setAudiobookStatus(Ref<OBObject> status) {
    // Setting the same object again keeps the running observations. Null on a control that never
    // had a status also ends here, so its glyphs stay absent; null after a status shows the play
    // glyph and an empty ring.
    if (status == _audiobookStatus) return;
    // The old observations end before the status is replaced, so the previous object can no longer
    // trigger a redraw.
    _playingObservation = nullptr;
    _progressObservation = nullptr;
    _audiobookStatus = std::move(status);
    if (_audiobookStatus) {
        // The control owns the observations; a strong reference in their blocks would form a cycle
        // and keep it alive.
        Weak<FLLibraryAudiobookControl> weak(this);
        _playingObservation = obObserve(_audiobookStatus.get(), std::string(DXAssetAudiobookStatusPlayingKey), 0,
                                        [weak](OBObject*, const OBDictionary&) {
                                            if (Ref<FLLibraryAudiobookControl> self = weak.lock()) self->_updatePlayback();
                                        });
        _progressObservation = obObserve(_audiobookStatus.get(), std::string(DXAssetAudiobookStatusTrackProgressKey), 0,
                                         [weak](OBObject*, const OBDictionary&) {
                                             if (Ref<FLLibraryAudiobookControl> self = weak.lock()) self->_updateProgress();
                                         });
    }
    // The observations ask for no initial call (options 0), so the first state is drawn here.
    _updatePlayback();
}

// The glyph is not touched here. It changes when the status reports its playing key, so the button
// shows what the status says and not what was tapped.
void FLLibraryAudiobookControl::toggleAudiobookPlayPause(OBObject*) {
    if (DXAssetAudiobookStatus* status = statusOf(_audiobookStatus)) status->assetAudiobookStatusTogglePlayPause();
}

void FLLibraryAudiobookControl::impl_didMoveToWindow() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("didMoveToWindow"));
    // The screen's scale is known once there is a window. After leaving one, the layers keep the
    // last scale, and the border is rebuilt from it.
    if (UXWindow* w = window()) {
        const GFFloat scale = w->screen()->scale();
        _borderLayer->setRasterizationScale(scale);
        _progressLayer->setRasterizationScale(scale);
    }
    _updateBorder();
    // The layout direction can differ in the new place, so glyphs already shown are chosen again.
    if (_glyphsShown) _updatePlayback();
}

// Needs the layers and buttons from initWithFrame:. The ring is white in dark use and otherwise
// takes the tint colour; without a tint it has no stroke.
void FLLibraryAudiobookControl::_updateColors() {
    Ref<UXColor> ring = _useDark ? UXColor::whiteColor() : tintColor();
    _progressLayer->setStrokeColor(ring ? ring->gfColor() : nullptr);
    _backgroundButton->setAlpha(_useDark ? 0.4 : 0.6);
    _playPauseButton->setAlpha(0.6);
}

namespace {

// The main bundle's glyph, mirrored for a right-to-left layout.
Ref<UXImage> glyphNamed(const char* name, bool mirrored) {
    Ref<UXImage> image = UXImage::imageNamed(name);
    if (!image || !mirrored || !image->gfImage()) return image;
    Ref<GFImage> flipped = image->gfImage()->mirrored();
    if (!flipped) return image;
    // The flip works on the bare bitmap, so scale, orientation and rendering mode are put back.
    // Without the rendering mode a template glyph would lose its tint.
    return UXImage::imageWithGFImage_scale_orientation(flipped, image->scale(), image->imageOrientation())
        ->imageWithRenderingMode(image->renderingMode());
}

}  // namespace

// The cutout behind and the glyph in front are chosen from the same two values, playing and
// mirrored, so they match. No status counts as not playing.
void FLLibraryAudiobookControl::_updatePlayback() {
    DXAssetAudiobookStatus* status = statusOf(_audiobookStatus);
    const bool playing = status && status->assetAudiobookStatusIsPlaying();
    const bool mirrored = traitCollection()->layoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
    const char* cutout = playing ? "vyn_fl_audiobooks_library_playback_cutout_pause" : "vyn_fl_audiobooks_library_playback_cutout_play";
    const char* glyph = playing ? "vyn_fl_audiobooks_library_playback_pause" : "vyn_fl_audiobooks_library_playback_play";
    _backgroundButton->setImage_forState(glyphNamed(cutout, mirrored), UXControlStateNormal);
    _playPauseButton->setImage_forState(glyphNamed(glyph, mirrored), UXControlStateNormal);
    // From now on, window and trait changes redraw the glyphs.
    _glyphsShown = true;
    _updateProgress();
}

void FLLibraryAudiobookControl::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("traitCollectionDidChange:"), previous);
    // A control that never had a status shows no glyphs; one that did follows the layout's direction.
    if (_glyphsShown) _updatePlayback();
}

// Dispatched, so the screen reader's category hears every redraw.
void FLLibraryAudiobookControl::_updateProgress() { obSend<void>(this, OB_SEL("_updateProgress")); }

// Rebuilds the whole path each time. A progress of 0.25 runs from -pi/2 to 0, from the top
// clockwise to the right; 1 closes the circle. 1.3 is cut to 1, but infinity gives 0, because the
// finite test comes before the clamp.
void FLLibraryAudiobookControl::impl__updateProgress() {
    DXAssetAudiobookStatus* status = statusOf(_audiobookStatus);
    double p = status ? status->assetAudiobookStatusTrackProgress() : 0;
    // A progress that is not a number reads as none; the ring stays within one turn.
    p = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0;
    Ref<GFPath> path = GFPath::make();
    // Growing angles run clockwise on a y-down screen; the top is -pi/2.
    const GFFloat start = -std::numbers::pi / 2;
    // At zero the path stays empty, and setting it clears a ring drawn earlier.
    if (p > 0) path->addArc(kCenter, kRingRadius, start, 2 * std::numbers::pi * p + start, false);
    _progressLayer->setPath(path);
}

// The line is one pixel wide and lies outside radius 14: at scale 2 it is 0.5 wide around radius
// 14.25, covering 14 to 14.5. A scale of zero or less gives a width of 1.
void FLLibraryAudiobookControl::_updateBorder() {
    const GFFloat scale = _borderLayer->rasterizationScale();
    const GFFloat w = scale > 0 ? 1 / scale : 1;
    _borderLayer->setLineWidth(w);
    Ref<GFPath> path = GFPath::make();
    path->addArc(kCenter, kBorderRadius + w / 2, 0, 2 * std::numbers::pi, false);
    _borderLayer->setPath(path);
}

void FLLibraryAudiobookControl::obRegister(OBRegistry& r) {
    using C = FLLibraryAudiobookControl;
    // The playing selector is assetAudiobookStatusPlaying, though the C++ method has "Is" in its
    // name.
    r.protocol("DXAssetAudiobookStatus")
        .required<void()>("assetAudiobookStatusTogglePlayPause")
        .required<bool()>("assetAudiobookStatusPlaying")
        .required<double()>("assetAudiobookStatusTrackProgress");
    // _updateProgress sends the selector of the same name, so that string and the one registered
    // here must stay equal for the ring to be drawn.
    r.def<C, UXView>("FLLibraryAudiobookControl")
        .ivar("_useBlur", &C::_useBlur)
        .ivar("_useDark", &C::_useDark)
        .ivar("_audiobookStatus", &C::_audiobookStatus)
        .ivar("_backgroundButton", &C::_backgroundButton)
        .ivar("_blurView", &C::_blurView)
        .ivar("_playPauseButton", &C::_playPauseButton)
        .ivar("_vibrancyFilterLight", &C::_vibrancyFilterLight)
        .ivar("_vibrancyFilterDark", &C::_vibrancyFilterDark)
        .ivar("_borderLayer", &C::_borderLayer)
        .ivar("_progressLayer", &C::_progressLayer)
        .classMethod("initWithDefaultFrame", &C::initWithDefaultFrame)
        .property("useBlur", &C::useBlur, &C::setUseBlur)
        .property("useDark", &C::useDark, &C::setUseDark)
        .property("audiobookStatus", &C::audiobookStatus, &C::setAudiobookStatus)
        .property("backgroundButton", &C::backgroundButton)
        .property("playPauseButton", &C::playPauseButton)
        .exposed("toggleAudiobookPlayPause:", &C::toggleAudiobookPlayPause)
        .dispatched("_updateProgress", &C::impl__updateProgress)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("didMoveToWindow", &C::impl_didMoveToWindow)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange);
}
