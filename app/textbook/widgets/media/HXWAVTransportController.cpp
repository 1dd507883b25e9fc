/*
 * Joins a movie layout to the rep that plays it and to the controls drawn over it. Commands go
 * from the controls to whichever rep the canvas currently has for the layout, and reports from the
 * rep go on to the bar's views when those exist. The layout is held weakly and the reps are looked
 * up on each call, so a missing layout, canvas or rep turns a command into nothing and a query
 * into false, 0 or null. Control layouts are made before they are handed to the canvas, and the
 * bar's views separately, by createTransportUI().
 */
#include "app/textbook/widgets/media/HXWAVTransportController.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/media/HXWAVAudioUI.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAVTransportLayout.h"
#include "app/textbook/widgets/media/HXWAudioRep.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "app/textbook/widgets/media/HXWMovieLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXViewController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWAVTransportController);

namespace {

constexpr const char* kSource = "Classes/Widgets/Movie/HXWAVTransportController";
constexpr double kHiddenButtonSize = 0.1;

// NaN and both infinities become 0. Negative finite values pass through, so a caller that needs a
// floor, as duration() does, has to clamp for itself.
double finiteOrZero(double seconds) { return std::isfinite(seconds) ? seconds : 0; }

// The controller a layout listens through, made on first need.
HXWAVTransportController* listenerMadeFor(HXWMovieLayout* layout) {
    // An existing listener is reused, so both class operations below can run repeatedly over the
    // same layouts without replacing a controller that is already in use.
    if (!layout->mediaListener()) {
        Ref<HXWAVTransportController> made = HXWAVController::sharedController()->newTransportController();
        // The layout is set before the listener is attached, so whoever reaches the controller
        // through the layout finds one that can already answer movieInfo().
        made->setMovieLayout(layout);
        layout->setMediaListener(made.get());
    }
    return layout->mediaListener();
}

// The nearest view controller at or above the canvas controller's layer host that hosts heads-up displays.
OBObject* nearestHUDHost(OBObject* canvasController) {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(canvasController);
    // A layer host that is not a view controller gives null here. The loop is then skipped and the
    // result is the same as for a chain in which no view controller conforms.
    auto* vc = icc ? dynamic_cast<UXViewController*>(icc->layerHost()) : nullptr;
    for (; vc; vc = vc->parentViewController())
        if (obConformsToProtocol(vc, "HXHUDHosting")) return vc;
    return nullptr;
}

}  // namespace

Ref<HXWAVTransportController> HXWAVTransportController::make() { return adopt(new HXWAVTransportController()); }

HXWAVTransportController::~HXWAVTransportController() {
    // The bar's layout and views point back at this controller and may be held by others, since
    // controlLayouts() and transportUI() hand them out. Clearing the pointers keeps a survivor
    // from calling a destroyed object.
    if (_transportLayout) _transportLayout->setTransportController(nullptr);
    if (_transportUI) _transportUI->setTransportController(nullptr);
}

// Attaches controllers but makes no control layouts; those wait for
// transportControllerLayoutsForLayouts().
void HXWAVTransportController::createTransportControllerForLayouts(const std::vector<Ref<OBObject>>& layouts) {
    for (const Ref<OBObject>& entry : layouts)
        if (auto* layout = dynamic_cast<HXWMovieLayout*>(entry.get())) listenerMadeFor(layout);
}

// Returns the control layouts in the order of the movie layouts they belong to. For a movie that
// does not autoplay followed by a sound in the bar look, the result is the movie's button, the
// movie's bar, then the sound's bar.
std::vector<Ref<OBObject>> HXWAVTransportController::transportControllerLayoutsForLayouts(const std::vector<Ref<OBObject>>& layouts) {
    std::vector<Ref<OBObject>> result;
    for (const Ref<OBObject>& entry : layouts) {
        auto* layout = dynamic_cast<HXWMovieLayout*>(entry.get());
        if (!layout) continue;
        HXWAVTransportController* controller = listenerMadeFor(layout);
        controller->makeControlLayoutsIfNeeded();
        // controlLayouts() builds a new vector on each call, so moving out of its entries leaves
        // the controller's own references in place.
        for (Ref<OBObject>& control : controller->controlLayouts()) result.push_back(std::move(control));
    }
    return result;
}

// Movies, and sounds in the bar look, get the bar (movies also the play button unless they play by themselves).
void HXWAVTransportController::makeControlLayoutsIfNeeded() {
    HXWMovieLayout* layout = movieLayoutObject();
    const HXWMovieInfo* info = movieInfo();
    // The bar's layout doubles as the mark that this work is done, as it is made on each path that
    // makes anything. A call that comes before the layout or its info is there leaves no mark, so
    // a later call tries again.
    if (!layout || !info || _transportLayout) return;
    // A sound needs control style 1 and no poster image for the bar look. With style 1 and a
    // poster, or with another style, it leaves at the next line with no control layouts.
    const bool barLook = info->isAudioOnly() && info->controlStyle() == 1 && !info->posterImageData();
    if (info->isAudioOnly() && !barLook) return;
    // Decided once, when the layouts are made: a later change to expanded or autoplay does not add
    // or remove the button.
    const bool wantsButton = !info->isAudioOnly() && !layout->isExpanded() && !info->autoplayEnabled();
    if (wantsButton) {
        // Tag 0 marks the play button. control_repWasAdded(), buttonControlWasPressed() and
        // layoutGeometryForLayout() each test for it, so the four places have to change together.
        _playButtonLayout = HXWButtonControlLayout::makeWithTag_index(0, 0);
        _playButtonLayout->invalidate();
    }
    _transportLayout = HXWAVTransportLayout::make();
    _transportLayout->invalidate();
    _transportLayout->setTransportController(this);
}

// The reference from lock() ends with this statement, so the pointer returned does not keep the
// layout alive. Ask again when it is needed instead of storing it.
HXWMovieLayout* HXWAVTransportController::movieLayoutObject() const { return _movieLayout.lock().get(); }
OBObject* HXWAVTransportController::movieLayout() const { return movieLayoutObject(); }

void HXWAVTransportController::setMovieLayout(HXWMovieLayout* layout) { _movieLayout = Weak<HXWMovieLayout>(layout); }

HXWMovieInfo* HXWAVTransportController::movieInfo() const {
    HXWMovieLayout* layout = movieLayoutObject();
    return layout ? layout->movieInfo() : nullptr;
}

RVDRep* HXWAVTransportController::playButtonRep() const {
    HXWMovieLayout* layout = movieLayoutObject();
    auto* canvas = layout && layout->layoutController() ? dynamic_cast<RVDCanvas*>(layout->layoutController()->canvas()) : nullptr;
    return canvas && _playButtonLayout ? canvas->repForLayout(_playButtonLayout.get()) : nullptr;
}

// Null when the layout has no canvas, when the canvas has no rep for it yet, or when that rep is
// not an audio rep. The transport methods below rely on this test to do nothing for a movie.
HXWAudioRep* HXWAVTransportController::audioRep() const {
    HXWMovieLayout* layout = movieLayoutObject();
    auto* canvas = layout && layout->layoutController() ? dynamic_cast<RVDCanvas*>(layout->layoutController()->canvas()) : nullptr;
    return canvas ? dynamic_cast<HXWAudioRep*>(canvas->repForLayout(layout)) : nullptr;
}

RVDRep* HXWAVTransportController::movieRep() const {
    HXWMovieLayout* layout = movieLayoutObject();
    auto* canvas = layout && layout->layoutController() ? dynamic_cast<RVDCanvas*>(layout->layoutController()->canvas()) : nullptr;
    RVDRep* rep = canvas ? canvas->repForLayout(layout) : nullptr;
    // The class is found by name at run time, so the result is null if no class of that name is
    // registered.
    const OBClass* movieRepClass = obClassNamed("HXWVynMovieRep");
    return rep && movieRepClass && obIsKindOfClass(rep, movieRepClass) ? rep : nullptr;
}

// Reached through the audio rep, so it is null for a movie. onCanvasScale() then gives 1 and no
// heads-up display host is found.
OBObject* HXWAVTransportController::canvasController() const {
    HXWAudioRep* rep = audioRep();
    return rep ? rep->interactiveCanvasController() : nullptr;
}

OBObject* HXWAVTransportController::documentRoot() { return hxwAsk<OBObject*>(canvasController(), "documentRoot"); }

std::vector<Ref<OBObject>> HXWAVTransportController::controlLayouts() const {
    std::vector<Ref<OBObject>> layouts;
    if (_playButtonLayout) layouts.emplace_back(_playButtonLayout.get());
    if (_transportLayout) layouts.push_back(_transportLayout);
    return layouts;
}

void HXWAVTransportController::createTransportUI() {
    if (_transportUI) return;
    const HXWMovieInfo* info = movieInfo();
    // Missing info is reported in the same way as a movie. In both cases _transportUI stays null,
    // which the methods that use it check for.
    if (!info || !info->isAudioOnly()) {
        OBAssertionHandler::reportFormat("-[HXWAVTransportController createTransportUI]", kSource, 248, "%s",
                                         "Should never be asked to create a transport UI in this case");
        return;
    }
    _transportUI = HXWAVAudioUI::makeWithTransportController(this);
}

// Dispatched: the accessibility layer moves the play button's element after it.
void HXWAVTransportController::play() {
    static const OBSel sel = obSel("play");
    // Goes through the runtime to what is registered under "play", which is impl_play() unless
    // something has been put in front of it. Calling impl_play() directly would bypass that
    // addition.
    obSend<void>(this, sel);
}

void HXWAVTransportController::impl_play() {
    if (HXWAudioRep* rep = audioRep()) rep->play();
}

void HXWAVTransportController::pause() {
    if (HXWAudioRep* rep = audioRep()) rep->pause();
}

void HXWAVTransportController::changeCurrentTimeTo(double seconds) {
    if (HXWAudioRep* rep = audioRep()) rep->changeCurrentTimeTo(seconds);
}

void HXWAVTransportController::toggleMute() {
    if (HXWAudioRep* rep = audioRep()) rep->setMuted(!isMuted());
}

bool HXWAVTransportController::isMuted() const {
    HXWAudioRep* rep = audioRep();
    return rep && rep->isMuted();
}

// The audio rep alone is asked, so a movie that is playing gives false here. togglePlayPause()
// therefore asks the movie's rep itself.
bool HXWAVTransportController::movieIsPlaying() const {
    HXWAudioRep* rep = audioRep();
    return rep && rep->isPlaying();
}

double HXWAVTransportController::currentTime() const {
    HXWAudioRep* rep = audioRep();
    return rep ? finiteOrZero(rep->currentTime()) : 0;
}

double HXWAVTransportController::duration() const {
    const HXWMovieInfo* info = movieInfo();
    if (!info) return 0;
    // A span without an end runs to the end of the sound, once one plays; one ending before its start has no length.
    double end = finiteOrZero(info->endTimeSeconds());
    // An end that was not finite has already become 0, so it counts as no end as well. Without an
    // audio rep the end stays at 0, and a span that starts at 5 has length 0.
    if (end <= 0)
        if (HXWAudioRep* rep = audioRep()) end = rep->mediaDuration();
    // Start 5 and end 20 give 15. Start 5 with no end in a sound of 60 seconds gives 55. Start 5
    // and end 3 would give -2 and are raised to 0.
    return std::max(0.0, end - finiteOrZero(info->startTimeSeconds()));
}

int64_t HXWAVTransportController::controlStyle() const {
    const HXWMovieInfo* info = movieInfo();
    return info ? info->controlStyle() : 0;
}

void HXWAVTransportController::stop() {
    Ref<OBObject> keep(this);  // a stop may end the last outside reference
    if (HXWAudioRep* rep = audioRep()) rep->stop();
    hxwTell(movieRep(), "stop");
    if (_transportUI) _transportUI->mediaDidStop();
}

void HXWAVTransportController::togglePlayPause() {
    if (HXWAudioRep* rep = audioRep()) movieIsPlaying() ? rep->pause() : rep->play();
    // A movie's rep is driven by name, and one that is playing is sent "stop", where the audio rep
    // above is paused.
    if (RVDRep* rep = movieRep()) hxwTell(rep, hxwAsk<bool>(rep, "isPlaying") ? "stop" : "play");
}

void HXWAVTransportController::timeChanged(double seconds) { if (_transportUI) _transportUI->timeChanged(finiteOrZero(seconds)); }

void HXWAVTransportController::durationChanged(double seconds) {
    if (_transportUI) _transportUI->durationChanged(finiteOrZero(seconds));
}

void HXWAVTransportController::rateChanged(double rate) {
    // The rate is passed on as it came, unlike the times above, which are made finite first.
    if (_transportUI) _transportUI->rateChanged(rate);
    if (_playButtonLayout && isStopped()) _playButtonLayout->invalidate();
}

void HXWAVTransportController::mediaDidPlayToEnd() { if (_transportUI) _transportUI->mediaDidPlayToEnd(); }

void HXWAVTransportController::mediaWillBeRemoved() {
    // The shared controller may let go of this object during the call below, and setDelegate()
    // still writes to a member after it, so a reference is held to the end.
    Ref<OBObject> keep(this);
    HXWAVController::sharedController()->transportControllerDidBecomeInvalid(this);
    setDelegate(nullptr);
}

// When the bar's views exist, they decide what a press means. Without them a press toggles
// playback.
void HXWAVTransportController::mediaWasPressed() {
    if (_transportUI)
        _transportUI->mediaWasPressed();
    else
        togglePlayPause();
}

void HXWAVTransportController::willExitExpandedShouldPause(bool shouldPause) {
    const HXWMovieInfo* info = movieInfo();
    const GFSize size = info && info->geometry() ? info->geometry()->size() : GFSizeZero;
    // Without the bar's views, or when they decline this size, playback stops whatever shouldPause
    // says. When they accept it, true pauses and false lets the sound play on. A layout with no
    // geometry is offered as size zero.
    const bool playsOnPage = _transportUI && _transportUI->shouldPlayOnMainCanvasWithSize(size);
    if (!playsOnPage)
        stop();
    else if (shouldPause)
        pause();
}

void HXWAVTransportController::exitExpanded() {
    // Set for the whole exchange with the delegate, so code called back from it can tell through
    // exitingExpanded() that the exit is under way.
    _exitingExpanded = true;
    // The delegate is held weakly, so a reference is taken to keep it alive while it handles the
    // message. A missing one is reported, but the steps after it still run and the flag is still
    // cleared.
    Ref<OBObject> delegate(this->delegate());
    if (!delegate) OBAssertionHandler::reportFormat("-[HXWAVTransportController exitExpanded]", kSource, 628,
                                                    "invalid nil value for '%s'", "self.delegate");
    hxwTell(delegate.get(), "exitAVPresentation:", static_cast<OBObject*>(this));
    HXWMovieLayout* layout = movieLayoutObject();
    // Intro media keeps its delegate past this point, until didExitExpanded() or
    // mediaWillBeRemoved() clears it. A layout that has gone counts as ordinary media.
    if (!layout || !layout->isIntroMedia()) setDelegate(nullptr);
    _exitingExpanded = false;
}

void HXWAVTransportController::control_repWasAdded(OBObject* control, OBObject* rep) {
    auto* layout = dynamic_cast<HXWControl*>(control);
    auto* button = dynamic_cast<HXWButtonControlRep*>(rep);
    // Becoming the delegate is what brings the button's requests for an image and its presses to
    // this controller. Reps of other controls, such as the bar, are left as they are.
    if (layout && button && layout->tag() == 0) hxwTell(button, "setDelegate:", static_cast<OBObject*>(this));
}

Ref<RVUImage> HXWAVTransportController::buttonControl_imageForState_highlighted(OBObject*, int64_t state, bool highlighted) {
    // State 0 shows the play picture and any other state the pause picture.
    // buttonControlWasPressed() reads the state the same way, so a press does what the picture
    // shows.
    const char* name = state == 0 ? (highlighted ? "fl_media_movie_play-P" : "fl_media_movie_play-N")
                                  : (highlighted ? "fl_media_btn_small_pause-P" : "fl_media_btn_small_pause-N");
    return RVUImage::imageNamed_inBundle(name, HXBundle());
}

void HXWAVTransportController::buttonControlWasPressed(OBObject* button) {
    // The button is asked for its layout by name. An answer that is not a control, or one with a
    // tag other than 0, ends the call with nothing changed.
    auto* control = dynamic_cast<HXWControl*>(hxwAsk<OBObject*>(button, "layout"));
    if (!control || control->tag() != 0) return;
    // The state of the button decides, not movieIsPlaying(), so the action matches what the reader
    // saw when pressing.
    if (hxwAsk<int64_t>(button, "state") != 0) {
        pause();
    } else {
        play();
        // Sent after play() because a sound without a set end takes its length from the audio rep,
        // which may know it only once playback has begun.
        durationChanged(duration());
    }
    if (_playButtonLayout) _playButtonLayout->invalidate();
    if (HXWMovieLayout* layout = movieLayoutObject()) layout->invalidate();
}

void HXWAVTransportController::buttonControl_didUpdateLayer(OBObject*, OBObject* layer) {
    // The canvas can be zoomed, so the picture may be drawn larger or smaller than its own size.
    // Trilinear filtering smooths it in both directions.
    hxwTell(layer, "setMinificationFilter:", std::string("trilinear"));
    hxwTell(layer, "setMagnificationFilter:", std::string("trilinear"));
}

Ref<RVDLayoutGeometry> HXWAVTransportController::layoutGeometryForLayout(RVDLayout* layout) {
    auto* control = dynamic_cast<HXWControl*>(layout);
    HXWMovieLayout* movie = movieLayoutObject();
    // Null means no geometry from here: the layout is not the play button's, or the movie layout
    // has gone.
    if (!control || control->tag() != 0 || !movie) return nullptr;
    if (!shouldShowPlayButton()) return RVDLayoutGeometry::makeWithFrame({{0, 0}, {kHiddenButtonSize, kHiddenButtonSize}});
    return movie->layoutForPlayButton();
}

// Gives the bar's layout the size of the movie layout with no transform. The size is zero while
// the movie layout has no geometry, and the result is null once that layout has gone.
Ref<RVDLayoutGeometry> HXWAVTransportController::computeLayoutGeometryForTransportLayout(OBObject*) {
    HXWMovieLayout* movie = movieLayoutObject();
    if (!movie) return nullptr;
    const GFSize size = movie->geometry() ? movie->geometry()->size() : GFSizeZero;
    return RVDLayoutGeometry::makeWithSize_transform(size, GFAffineTransformIdentity);
}

void HXWAVTransportController::viewScaleDidChange() {
    const bool compact = isCompact();
    // The views are told of changes alone. The flag starts as false, so being added to a regular
    // page tells them nothing, while being added to a compact one does.
    if (compact == _isCurrentlyCompact) return;
    // Stored before the views are told, so a call that comes back here from compactnessChanged()
    // finds no difference and returns.
    _isCurrentlyCompact = compact;
    if (_transportUI) _transportUI->compactnessChanged();
}

bool HXWAVTransportController::isCompact() const {
    OBObject* icc = canvasController();
    // Either direction is enough: a page of regular width but compact height counts as compact.
    return hxwAsk<bool>(icc, "isCompactWidth") || hxwAsk<bool>(icc, "isCompactHeight");
}

double HXWAVTransportController::onCanvasScale() const {
    OBObject* icc = canvasController();
    const OBClass* textbook = obClassNamed("HXInteractiveCanvasController");
    // The scale is asked of the textbook's own canvas controller. With any other kind, or none,
    // the answer is 1, which leaves sizes multiplied by it unchanged.
    if (!icc || !textbook || !obIsKindOfClass(icc, textbook)) return 1;
    return hxwAsk<double>(icc, "viewScale");
}

void HXWAVTransportController::showTransportHUDFor(OBObject* vendor) {
    OBObject* host = nearestHUDHost(canvasController());
    // Remembered so that hideTransportHUDFor() reaches the host that was asked to show the
    // display, even if the view controllers have been rearranged since. The reference is weak, so
    // the host can still go away in the meantime.
    _currentHudHost = Weak<OBObject>(host);
    hxwTell(host, "showHUDForVendor:", vendor);
}

void HXWAVTransportController::hideTransportHUDFor(OBObject* vendor) {
    Ref<OBObject> host = _currentHudHost.lock();
    hxwTell(host.get(), "hideHUDForVendor:", vendor);
}

GFRect HXWAVTransportController::frameOfHUDFor(OBObject* vendor) {
    // Looks for the host afresh instead of using the remembered one, so the frame can be asked for
    // before anything has been shown.
    return hxwAsk<GFRect>(nearestHUDHost(canvasController()), "frameForHUDFromVendor:", vendor);
}

// Ties each message name to the method that answers it. Senders use these strings, so renaming a
// method is harmless while renaming a string cuts its senders off. Messages bound to nothing() are
// accepted without effect, and several of them, such as willPresentExpanded, are required by the
// listener protocol adopted here.
void HXWAVTransportController::obRegister(OBRegistry& r) {
    using C = HXWAVTransportController;
    r.def<C, OBObject>("HXWAVTransportController")
        .factory([] { return Ref<OBObject>(make()); })
        .adopts(HXWAVMediaListenerProtocol)
        .adopts("HXWControlHosting")
        .adopts("HXWButtonControlDelegate")
        .adopts("RVDLayoutGeometryProvider")
        .adopts(HXWAVTransportControllableProtocol)
        .ivar("exitingExpanded", &C::_exitingExpanded)
        .ivar("isCurrentlyCompact", &C::_isCurrentlyCompact)
        .classMethod("createTransportControllerForLayouts:", &C::createTransportControllerForLayouts)
        .classMethod("transportControllerLayoutsForLayouts:", &C::transportControllerLayoutsForLayouts)
        .exposed("movieLayout", &C::movieLayout)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("playButtonRep", &C::playButtonRep)
        .exposed("transportUI", &C::transportUI)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("controlLayouts", &C::controlLayouts)
        .exposed("createTransportUI", &C::createTransportUI)
        .dispatched("play", &C::impl_play)
        .exposed("pause", &C::pause)
        .exposed("changeCurrentTimeTo:", &C::changeCurrentTimeTo)
        .exposed("toggleMute", &C::toggleMute)
        .exposed("isMuted", &C::isMuted)
        .exposed("movieIsPlaying", &C::movieIsPlaying)
        .exposed("currentTime", &C::currentTime)
        .exposed("duration", &C::duration)
        .exposed("stop", &C::stop)
        .exposed("togglePlayPause", &C::togglePlayPause)
        .exposed("playMovie", &C::playMovie)
        .exposed("movieIsAtEnd", &C::movieIsAtEnd)
        .exposed("isStopped", &C::isStopped)
        .exposed("shouldShowPlayButton", &C::shouldShowPlayButton)
        .exposed("controlStyle", &C::controlStyle)
        .exposed("timeChanged:", &C::timeChanged)
        .exposed("durationChanged:", &C::durationChanged)
        .exposed("rateChanged:", &C::rateChanged)
        .exposed("mediaDidPlayToEnd", &C::mediaDidPlayToEnd)
        .exposed("mediaWillBeRemoved", &C::mediaWillBeRemoved)
        .exposed("mediaWasPressed", &C::mediaWasPressed)
        .exposed("willExitExpandedShouldPause:", &C::willExitExpandedShouldPause)
        .exposed("exitExpanded", &C::exitExpanded)
        .exposed("didExitExpanded", &C::didExitExpanded)
        .exposed("enterExpanded", &C::nothing)
        .exposed("willPresentExpanded", &C::nothing)
        .exposed("didPresentExpanded", &C::nothing)
        .exposed("didPresentExpandedPostCommit", &C::nothing)
        .exposed("mediaDidTransition", &C::nothing)
        .exposed("jumpToBeginning", &C::nothing)
        .exposed("jumpToEnd", &C::nothing)
        .exposed("moviePlayedToEnd", &C::nothing)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("buttonControl:didUpdateLayer:", &C::buttonControl_didUpdateLayer)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("computeLayoutGeometryForTransportLayout:", &C::computeLayoutGeometryForTransportLayout)
        .exposed("wasAddedToCanvas", &C::wasAddedToCanvas)
        .exposed("viewScaleDidChange", &C::viewScaleDidChange)
        .exposed("isCompact", &C::isCompact)
        .exposed("onCanvasScale", &C::onCanvasScale)
        .exposed("showTransportHUDFor:", &C::showTransportHUDFor)
        .exposed("hideTransportHUDFor:", &C::hideTransportHUDFor)
        .exposed("frameOfHUDFor:", &C::frameOfHUDFor);
}
