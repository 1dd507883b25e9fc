/*
 * Drives the mini player of an audiobook between three parties: the now-playing screen, the mini
 * bar's presenter and the cover's control. The presenter hands over the loaded screen, and the
 * controller then becomes its delegate and receives its now-playing updates. Each update sets the
 * playing flag, the progress and the duration, and starts a timer that carries the progress on
 * until the next update. Notifications about other media end in a close request to the weakly held
 * delegate. The other parties are called by selector name, so the names registered at the end must
 * match those used in the code.
 */
#include "DXAudiobookMinifiedController.h"

#include "DXAudiobookHelper.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/storeui/VUAudioPlayerSessionManager.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBNowPlayingInfoCenter.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXAudiobookMinifiedController);

namespace {

// Sends only when the target exists and answers the selector; otherwise the result is an empty
// value. Callers can therefore pass a screen or delegate that is null or supports only part of the
// protocol.
OBValue sendIfAnswered(OBObject* target, std::string_view selector, std::vector<OBValue> arguments = {}) {
    const OBSel sel = obSel(selector);
    return target && obRespondsToSelector(target, sel) ? obSendBoxed(target, sel, std::move(arguments)) : OBValue();
}

// A missing key or a value that is no number reads as 0. A NaN or an infinity still counts as a
// number and passes through, so the caller has to check for them.
double numberIn(const OBDictionary& info, std::string_view key) {
    const OBValue* v = info.find(key);
    return v && v->isNumber() ? v->doubleValue() : 0;
}

}  // namespace

// The helper is set before the observers are added, so a notification finds a complete object.
// Both "will play" names share one handler, because either of them simply asks for a close. The
// null object means that the sender doesn't matter.
Ref<DXAudiobookMinifiedController> DXAudiobookMinifiedController::makeWithHelper(Ref<DXAudiobookHelper> helper) {
    Ref<DXAudiobookMinifiedController> c = adopt(new DXAudiobookMinifiedController());
    c->_helper = std::move(helper);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(c.get(), obSel("_audioSesssionsChangedNotification:"),
                                             VUAudioPlayerSessionsChangedNotification, nullptr);
    center->addObserver_selector_name_object(c.get(), obSel("_mediaWillPlayNotification:"), VUVideoPreviewDidStartNotification, nullptr);
    center->addObserver_selector_name_object(c.get(), obSel("_mediaWillPlayNotification:"), FLMediaWillPlayNotification, nullptr);
    return c;
}

// The observers go first, so that no notification reaches a controller being destroyed. The
// repeating timer is then stopped here instead of waiting for its next tick to find the controller
// gone.
DXAudiobookMinifiedController::~DXAudiobookMinifiedController() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    if (_timer) _timer->invalidate();
}

// Replacing the timer stops the old one, and passing null just stops it. Setting the timer already
// held leaves it running, which is what the comparison is for.
void DXAudiobookMinifiedController::setTimer(Ref<OBTimer> timer) {
    if (_timer && _timer != timer) _timer->invalidate();
    _timer = std::move(timer);
}

// The write sits between the two change calls so that observers of the key are told. They are told
// on every call, even when the value stays the same.
void DXAudiobookMinifiedController::setAssetAudiobookStatusPlaying(bool playing) {
    obWillChangeValueForKey(this, std::string(DXAssetAudiobookStatusPlayingKey));
    _playing = playing;
    obDidChangeValueForKey(this, std::string(DXAssetAudiobookStatusPlayingKey));
}

// Updates and timer ticks both come through here, so the cover's ring hears of either. Writing the
// field directly would move the progress without telling observers.
void DXAudiobookMinifiedController::setAssetAudiobookStatusTrackProgress(double progress) {
    obWillChangeValueForKey(this, std::string(DXAssetAudiobookStatusTrackProgressKey));
    _progress = progress;
    obDidChangeValueForKey(this, std::string(DXAssetAudiobookStatusTrackProgressKey));
}

// The pointer carries no ownership: the delegate lives only as long as someone else holds it.
OBObject* DXAudiobookMinifiedController::minifiedControllerDelegate() const { return _minifiedControllerDelegate.lock().get(); }

// Locking the weak delegate keeps it alive during the send. If it has gone, the request is
// dropped.
void DXAudiobookMinifiedController::requestClose() {
    if (Ref<OBObject> delegate = _minifiedControllerDelegate.lock())
        sendIfAnswered(delegate.get(), "minifiedControllerRequestClose:", {OBValue(Ref<OBObject>(this))});
}

// The notification arrives when a session is added and also when one is removed. Only a list that
// still has sessions is a reason to give way, so the end of the last preview closes nothing.
void DXAudiobookMinifiedController::_audioSesssionsChangedNotification(OBNotification*) {
    if (!VUAudioPlayerSessionManager::sessionManager()->sessionURLs().empty()) requestClose();
}

// The presenter must have set the loaded screen before this call, since the screen is taken from
// that field. Becoming its delegate is what makes its now-playing updates arrive here.
void DXAudiobookMinifiedController::minifiedControllerDidLoadAsset() {
    _nowPlayingViewController = _loadedAssetViewController;
    sendIfAnswered(_nowPlayingViewController.get(), "setDelegate:", {OBValue(Ref<OBObject>(this))});
}

// The field is emptied before the screen is torn down, so a call that comes back during teardown
// finds no current screen. The local reference keeps the screen alive until its delegate is
// cleared as the last step.
void DXAudiobookMinifiedController::minifiedControllerWillUnloadAsset() {
    Ref<OBObject> screen = std::exchange(_nowPlayingViewController, nullptr);
    sendIfAnswered(screen.get(), "teardown");
    sendIfAnswered(screen.get(), "setDelegate:", {OBValue()});
}

// The answer rests on the protocols adopted in obRegister; a name not listed there gives null.
Ref<OBObject> DXAudiobookMinifiedController::minifiedControllerStateConforminigToProtocol(const std::string& protocol) {
    return obConformsToProtocol(this, protocol) ? Ref<OBObject>(this) : nullptr;
}

void DXAudiobookMinifiedController::minifiedControllerSaveState() { sendIfAnswered(_loadedAssetViewController.get(), "saveState"); }

void DXAudiobookMinifiedController::audiobookNowPlayingViewController_nowPlayingInfoUpdated(OBObject*, const OBDictionary& info) {
    const float rate = float(numberIn(info, OBNowPlayingInfoPropertyPlaybackRate));
    // Whether the book plays is asked of the screen and not worked out from the rate.
    setAssetAudiobookStatusPlaying(sendIfAnswered(_nowPlayingViewController.get(), "isPlaying").boolValue());
    // Stopping the old timer before the checks means that the early return below leaves none
    // running at an outdated rate.
    setTimer(nullptr);
    // The information comes from a player: a duration of 0 or no number gives no progress and no timer.
    const double elapsed = numberIn(info, OBNowPlayingInfoPropertyElapsedPlaybackTime);
    const double duration = numberIn(info, OBMediaItemPropertyPlaybackDuration);
    // Clamping alone would not do, because a NaN passes through it, so the values are checked
    // before the division.
    const bool usable = std::isfinite(duration) && duration > 0 && std::isfinite(elapsed);
    _duration = usable ? duration : 0;
    // 300 of 1200 seconds gives 0.25; 1500 of 1200 is held at 1 and -20 of 1200 at 0.
    setAssetAudiobookStatusTrackProgress(usable ? std::clamp(elapsed / duration, 0.0, 1.0) : 0);
    // Written as !(rate > 0), the test also catches NaN. A rate of 0 would make the interval 1 /
    // 0, so a paused book keeps its progress and gets no timer.
    if (!usable || !(rate > 0) || !std::isfinite(rate)) return;
    // Each tick adds one second of the book: at rate r a second of it passes every 1/r seconds.
    Weak<DXAudiobookMinifiedController> weak(this);
    // At rate 2 the timer fires every 0.5 seconds. The block holds the controller weakly, since
    // the controller owns the timer and a strong reference would keep both alive.
    _timer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(1.0 / rate, true, [weak](OBTimer* timer) {
        if (Ref<DXAudiobookMinifiedController> self = weak.lock()) self->timer_(timer);
        else timer->invalidate();
    });
}

void DXAudiobookMinifiedController::timer_(OBTimer*) {
    if (!(_duration > 0)) return;
    // With a duration of 1200 each tick adds 1/1200. At the end the progress stays at 1, while the
    // timer runs on until the next update or close.
    setAssetAudiobookStatusTrackProgress(std::min(1.0, _progress + 1.0 / _duration));
}

// The request goes to the screen that sent it, not to the stored one.
void DXAudiobookMinifiedController::audiobookNowPlayingViewControllerRequestHide(OBObject* screen) {
    sendIfAnswered(screen, "vx_dismissAnimated:", {OBValue(true)});
}

// Only the screen is told. The playing flag changes when the screen's next update arrives.
void DXAudiobookMinifiedController::assetAudiobookStatusTogglePlayPause() { sendIfAnswered(_nowPlayingViewController.get(), "togglePlayPause"); }

namespace {
using C = DXAudiobookMinifiedController;
// Takes the dictionary by value, as registered below, and passes it to the method, which expects a
// reference.
void infoUpdated(OBObject* self, OBSel, OBObject* screen, OBDictionary info) {
    static_cast<C*>(self)->audiobookNowPlayingViewController_nowPlayingInfoUpdated(screen, info);
}
}  // namespace

// Selector strings must be spelled here exactly as their senders spell them, including
// "_audioSesssionsChangedNotification:" and "Conforminig". The adopted protocol names matter as
// well, because the conformance check reads them.
void DXAudiobookMinifiedController::obRegister(OBRegistry& r) {
    r.def<C, OBObject>("DXAudiobookMinifiedController")
        .factory(nullptr)
        .adopts("DXAudiobookNowPlayingViewControllerDelegate")
        .adopts("DXAssetAudiobookStatus")
        .adopts("DXAssetMinifiedController")
        .exposed("helper", &C::helper)
        .exposed("nowPlayingViewController", &C::nowPlayingViewController)
        .exposed("timer", &C::timer)
        .exposed("duration", &C::duration)
        .exposed("setDuration:", &C::setDuration)
        .exposed("assetAudiobookStatusPlaying", &C::assetAudiobookStatusIsPlaying)
        .exposed("assetAudiobookStatusIsPlaying", &C::assetAudiobookStatusIsPlaying)
        .exposed("setAssetAudiobookStatusPlaying:", &C::setAssetAudiobookStatusPlaying)
        .exposed("assetAudiobookStatusTrackProgress", &C::assetAudiobookStatusTrackProgress)
        .exposed("setAssetAudiobookStatusTrackProgress:", &C::setAssetAudiobookStatusTrackProgress)
        .exposed("assetAudiobookStatusTogglePlayPause", &C::assetAudiobookStatusTogglePlayPause)
        .exposed("minifiedControllerShouldPreloadAssetViewController", &C::minifiedControllerShouldPreloadAssetViewController)
        .exposed("minifiedControllerShouldUnloadAssetViewController", &C::minifiedControllerShouldUnloadAssetViewController)
        .exposed("minifiedControllerWillOpenAsset", &C::minifiedControllerWillOpenAsset)
        .exposed("minifiedControllerDidOpenAssetFully", &C::minifiedControllerDidOpenAssetFully)
        .exposed("minifiedControllerDidCloseAssetFully", &C::minifiedControllerDidCloseAssetFully)
        .exposed("minifiedControllerDidCloseAsset", &C::minifiedControllerDidCloseAsset)
        .exposed("minifiedControllerDidLoadAsset", &C::minifiedControllerDidLoadAsset)
        .exposed("minifiedControllerWillUnloadAsset", &C::minifiedControllerWillUnloadAsset)
        .exposed("minifiedControllerMinibarViewController", &C::minifiedControllerMinibarViewController)
        .exposed("minifiedControllerAnimateFromMinibarIfPossible", &C::minifiedControllerAnimateFromMinibarIfPossible)
        .exposed("minifiedControllerStateConforminigToProtocol:", &C::minifiedControllerStateConforminigToProtocol)
        .exposed("minifiedControllerSaveState", &C::minifiedControllerSaveState)
        .exposed("minifiedControllerDelegate", &C::minifiedControllerDelegate)
        .exposed("setMinifiedControllerDelegate:", &C::setMinifiedControllerDelegate)
        .exposed("minifiedControllerLoadedAssetViewController", &C::minifiedControllerLoadedAssetViewController)
        .exposed("setMinifiedControllerLoadedAssetViewController:", &C::setMinifiedControllerLoadedAssetViewController)
        .function("audiobookNowPlayingViewController:nowPlayingInfoUpdated:", &infoUpdated)
        .exposed("audiobookNowPlayingViewControllerShouldPauseOnClose:", &C::audiobookNowPlayingViewControllerShouldPauseOnClose)
        .exposed("audiobookNowPlayingViewControllerRequestHide:", &C::audiobookNowPlayingViewControllerRequestHide)
        .exposed("audiobookNowPlayingViewControllerRequestCloseMinified:", &C::audiobookNowPlayingViewControllerRequestCloseMinified)
        .exposed("timer:", &C::timer_)
        .exposed("_audioSesssionsChangedNotification:", &C::_audioSesssionsChangedNotification)
        .exposed("_mediaWillPlayNotification:", &C::_mediaWillPlayNotification);
}
