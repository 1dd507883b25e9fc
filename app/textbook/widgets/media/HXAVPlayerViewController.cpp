/*
 * Offers the player's buttons and the tap on the video to a weakly held delegate, with the
 * platform's own handling as the fallback. The platform's selectors are dispatched to the impl_
 * methods, which lock the delegate, call it, and run platformStep unless the action was taken
 * over. With no live delegate, every action gets the platform's behaviour.
 */
#include "app/textbook/widgets/media/HXAVPlayerViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXAVPlayerViewController);

// Sends to the superclass's implementation. An ordinary send of the same selector would be
// dispatched back to the calling impl_ method and recurse.
template <class... A>
void HXAVPlayerViewController::platformStep(const char* selector, A... args) {
    obSendSuper<void>(this, obClassOf<UXPlayerViewController>(), obSel(selector), args...);
}

// The platform's step runs first, so the delegate hears of the controls after they are rebuilt.
void HXAVPlayerViewController::impl_playbackControlsDidRebuild() {
    platformStep("playbackControlsDidRebuild");
    if (_avPlayerDelegate.respondsToSelector(OB_SEL("playbackControlsDidUpdate:")))
        if (auto d = _avPlayerDelegate.lock()) d->playbackControlsDidUpdate(this);
}

// The delegate's default body is empty, so calling it without asking the runtime first would
// swallow the tap and playback would not toggle.
void HXAVPlayerViewController::impl_togglePlaybackButtonTapped(OBObject* sender) {
    if (_avPlayerDelegate.respondsToSelector(OB_SEL("togglePlaybackButtonTappedForAVPlayerVC:sender:")))
        if (auto d = _avPlayerDelegate.lock()) return d->togglePlaybackButtonTappedForAVPlayerVC_sender(this, sender);
    platformStep("togglePlaybackButtonTapped:", sender);
}

void HXAVPlayerViewController::impl_doneButtonTapped(OBObject* sender) {
    if (auto d = _avPlayerDelegate.lock())
        if (d->doneButtonTappedForAVPlayerVC_sender(this, sender)) return;
    platformStep("doneButtonTapped:", sender);
}

// The delegate is only told: its method returns nothing, and the platform's step follows in either
// case.
void HXAVPlayerViewController::impl_mediaSelectionButtonTapped(OBObject* sender) {
    if (auto d = _avPlayerDelegate.lock()) d->mediaSelectionTappedForAVPlayerVC_sender(this, sender);
    platformStep("mediaSelectionButtonTapped:", sender);
}

// Any live delegate replaces the platform's step here, whatever its method does.
void HXAVPlayerViewController::impl_fullScreenButtonTapped(OBObject* sender) {
    if (auto d = _avPlayerDelegate.lock()) return d->fullScreenButtonTappedForAVPlayerVC_sender(this, sender);
    platformStep("fullScreenButtonTapped:", sender);
}

// A false answer passes the same gesture on to the platform after the delegate has seen it.
void HXAVPlayerViewController::impl_videoTapped(OBObject* gesture) {
    if (auto d = _avPlayerDelegate.lock())
        if (d->videoTappedForAVPlayerVC_gesture(this, gesture)) return;
    platformStep("videoTapped:", gesture);
}

void HXAVPlayerViewController::obRegister(OBRegistry& r) {
    using C = HXAVPlayerViewController;
    // The two optional selectors are the ones checked with respondsToSelector above; the required
    // ones are called without asking.
    r.protocol(HXAVPlayerViewControllerDelegateProtocol)
        .required<bool(OBObject*, OBObject*)>("doneButtonTappedForAVPlayerVC:sender:")
        .required<void(OBObject*, OBObject*)>("fullScreenButtonTappedForAVPlayerVC:sender:")
        .required<bool(OBObject*, OBObject*)>("videoTappedForAVPlayerVC:gesture:")
        .required<void(OBObject*, OBObject*)>("mediaSelectionTappedForAVPlayerVC:sender:")
        .optional<void(OBObject*)>("playbackControlsDidUpdate:")
        .optional<void(OBObject*, OBObject*)>("togglePlaybackButtonTappedForAVPlayerVC:sender:");
    r.def<C, UXPlayerViewController>("HXAVPlayerViewController")
        .property("avPlayerDelegate", &C::avPlayerDelegate, &C::setAvPlayerDelegate)
        .dispatched("playbackControlsDidRebuild", &C::impl_playbackControlsDidRebuild)
        .dispatched("togglePlaybackButtonTapped:", &C::impl_togglePlaybackButtonTapped)
        .dispatched("doneButtonTapped:", &C::impl_doneButtonTapped)
        .dispatched("mediaSelectionButtonTapped:", &C::impl_mediaSelectionButtonTapped)
        .dispatched("fullScreenButtonTapped:", &C::impl_fullScreenButtonTapped)
        .dispatched("videoTapped:", &C::impl_videoTapped);
}
