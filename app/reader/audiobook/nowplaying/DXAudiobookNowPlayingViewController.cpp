/*
 * Runs the now-playing screen of an audiobook and joins the player, the skip and rate controllers,
 * the system's remote commands and the views. setHelper() builds all of these for a book, loads it
 * with bookmark writing held back and then restores the listener's place. From then on the
 * player's callbacks refresh labels, slider, marker and bookmark, while buttons and remote
 * commands end in the same play, pause and chapter methods. teardown() undoes this and must store
 * the place while player and manifest still exist. Hosts and delegates are spoken to by message
 * name, so one that does not answer is passed over.
 */
#include "DXAudiobookNowPlayingViewController.h"

#include "DXAudiobookCoverFeedbackStringProducer.h"
#include "DXHUDTrack.h"
#include "DXMarkerTrack.h"
#include "DXAudiobookNowPlayingViewControllerDelegate.h"
#include "DXAudiobookSkipFeedbackStringProducer.h"
#include "OBString+DXAssetName.h"

#include "app/mediacore/base/OBDate+VXAdditions.h"
#include "app/mediacore/tables/VXCustomSlider.h"
#include "app/reader/audiobook/DXAudiobookChapterSegment.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookTOCViewController.h"
#include "app/reader/bookmodel/FLAudioTrackNumberLocation.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/media/OBAudioSession.h"
#include "platform/media/OBPlaybackPositionController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXImpactFeedbackBehavior.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPopoverBackgroundView.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXPresentationController.h"
#include "platform/ui/UXStoryboard.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXAudiobookNowPlayingViewController);

namespace {

// The handlers answer this or a bare 0 for success; registerRemoteCommands() casts either to the
// system's status type.
constexpr int64_t kCommandFailed = OBRemoteCommandHandlerStatusCommandFailed;
// Back to the chapter's start after this long into it, else to the chapter before.
constexpr double kPreviousChapterThreshold = 5;

// Registered defaults are fallbacks: a value the user has stored wins over the 15 given here. They
// are registered once per process.
void registerSkipDefaults() {
    static const bool once = [] {
        OBUserDefaults::standardUserDefaults()->registerDefaults(
            {{std::string(DXAudiobookSkipForwardDefaultsKey), OBValue(int64_t(15))},
             {std::string(DXAudiobookSkipBackwardDefaultsKey), OBValue(int64_t(15))}});
        return true;
    }();
    (void)once;
}

// The message by name when the object answers it; none otherwise.
OBValue sendIfAnswered(const OBObject* to, std::string_view selector, const OBArray& args = {}) {
    // A null receiver and one that does not know the message both give an empty value, so callers
    // need no check of their own but cannot tell the two apart.
    const OBSel sel = obSel(selector);
    return to && obRespondsToSelector(to, sel) ? obSendBoxed(to, sel, args) : OBValue();
}

// The transport's images ship with this library.
Ref<UXImage> transportImage(std::string_view name) {
    // Looked up in the bundle of this class and not in the application's main bundle, so the
    // images are found wherever the library is loaded from.
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<DXAudiobookNowPlayingViewController>()), nullptr);
}

}  // namespace

// The defaults come first, so that a skip controller made later by setHelper() finds an interval
// to read.
DXAudiobookNowPlayingViewController::DXAudiobookNowPlayingViewController() {
    registerSkipDefaults();
    observeInterruptions();
}

void DXAudiobookNowPlayingViewController::observeInterruptions() {
    // Once only, also when a screen torn down (which forgets every notification) gets a book again.
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Removing before adding lets this be called repeatedly, from the constructor and again for
    // each book, without a notification arriving twice.
    center->removeObserver_name_object(this, OBAudioSessionInterruptionNotification, OBAudioSession::sharedInstance());
    center->addObserver_selector_name_object(this, obSel("onInterruption:"), OBAudioSessionInterruptionNotification,
                                             OBAudioSession::sharedInstance());
    center->removeObserver_name_object(this, UXApplicationWillEnterForegroundNotification, nullptr);
    center->addObserver_selector_name_object(this, obSel("onAppWillEnterForeground:"), UXApplicationWillEnterForegroundNotification,
                                             nullptr);
}

// teardown() drops the notification observers and the remote commands, but the light level
// controller keeps a list of its own, so the screen is taken off that separately.
DXAudiobookNowPlayingViewController::~DXAudiobookNowPlayingViewController() {
    teardown();
    lightLevelController()->removeObserver(this);
}

// --- The book ------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::setHelper(DXAudiobookHelper* helper) {
    // The same book given again changes nothing, so its playback goes on undisturbed.
    if (helper == _helper.get()) return;
    // The book let go stores its place under its own identifier; another book makes everything again.
    if (_player || !helper) teardown();
    _helper = Ref<DXAudiobookHelper>(helper);
    if (!helper) return;
    // The player comes first because the rate and skip controllers are made on top of it. The
    // screen becomes its delegate before the manifest is set, so it hears of the first chapter
    // too.
    _player = VXMediaPlayer::make();
    _player->setMediaDelegate(this);
    _playbackRateController = DXAudiobookPlaybackRateController::makeWithMediaPlayer(_player.get());
    _playbackRateController->setDelegate(this);
    _skipController = DXAudiobookSkipController::makeWithMediaPlayer(_player);
    _skipController->setDelegate(this);
    _coverPlayImage = transportImage("vyn_fl_audiobooks_play");
    _coverPauseImage = transportImage("vyn_fl_audiobooks_pause");
    // Needs the skip controller made above. The buttons may not exist yet when the view is not
    // loaded; viewDidLoad calls this again for them.
    updateSkipInterval();
    // Must follow the making of the rate controller, whose list of rates is read there without a
    // null check.
    registerRemoteCommands();
    observeInterruptions();

    Ref<DXAudiobookQueryMediaItem> item = DXAudiobookQueryMediaItem::makeWithMediaQuery(helper->mediaQuery());
    // A book heard to its end starts again from the beginning.
    if (std::fabs(item->bookmarkTime() - item->duration()) < 0.01) item->setBookmarkTime(0);
    // Read after a finished book has been set back to 0 and before the manifest is loaded, so this
    // is the place to return to.
    const double bookmark = item->bookmarkTime();
    // Loading the book is no listening: nothing is stored, so the last play details still say when the
    // listener last stopped when the roll-back reads them.
    const bool suppressed = _suppressUpdatingBookmarkTime;
    // The earlier value is kept and put back, and not simply cleared, so that a suppression
    // already in force outlasts the loading.
    _suppressUpdatingBookmarkTime = true;
    setManifest(VXPlayerManifest::manifestWithItems({item}));
    _suppressUpdatingBookmarkTime = suppressed;
    // Puts the place back on the item in case loading has moved it, before _bookmarkTime() is
    // asked just below.
    item->setBookmarkTime(bookmark);

    // Zero means that no pause has been noted. A time left from the book before must not count for
    // this one.
    _pausedTime = 0;
    // Taken before the jump to a given location and before the roll-back, so the marker shows
    // where the listener stopped and not where playback is about to start.
    _lastBookmarkTime = _bookmarkTime();
    if (Ref<FLAudioLocation> location = obCast<FLAudioLocation>(helper->options()[DXAudiobookOpenLocationKey].object()))
        goToAudioLocation(location.get());
    _rollBackIfNeeded();
    _updateMarkerIfNeeded();
    // The session is shared by the whole application; teardown() sets the mode back to the
    // default.
    OBAudioSession::sharedInstance()->setMode_error(OBAudioSessionModeSpokenAudio, nullptr);
    // A start this early, before the screen is shown, happens only when the options ask for it and
    // do not forbid starting by itself. Otherwise assetViewControllerDidOpenAnimated() makes the
    // start.
    if (!shouldPreventAutoPlay() && optionIsTrue(DXAudiobookOptionsShouldBeginPlaybackInBackground)) play();
}

// Compares by identity and then by isEqual, and counts two nulls as the same, so an equal manifest
// does not make the player load again. A null manifest empties the player, which teardown() uses;
// the player therefore has to be alive at that point.
void DXAudiobookNowPlayingViewController::setManifest(const Ref<VXPlayerManifest>& manifest) {
    const bool same = manifest == _manifest || (manifest && _manifest && manifest->isEqual(_manifest.get()));
    if (same) return;
    _manifest = manifest;
    if (_player) _player->setManifest(manifest);
}

// The pointer is borrowed: the local Ref ends with the return, so use it only while the manifest
// holds that item. It is null without a manifest or when the item is of another type.
DXAudiobookQueryMediaItem* DXAudiobookNowPlayingViewController::mediaItem() const {
    Ref<OBObject> item = _manifest ? _manifest->currentItem() : nullptr;
    return dynamic_cast<DXAudiobookQueryMediaItem*>(item.get());
}

// The player's index is checked against the item's list, since the two can disagree while nothing
// is playing. With three chapters, an index of -1 or 3 gives null and not an access outside the
// vector.
Ref<OBObject> DXAudiobookNowPlayingViewController::currentChapter() const {
    auto* item = _manifest ? dynamic_cast<VXMediaItem*>(_manifest->currentItem().get()) : nullptr;
    if (!item || !_player) return nullptr;
    const std::vector<Ref<OBObject>> chapters = item->timeChapters();
    const int64_t index = _player->currentChapter();
    return index >= 0 && index < int64_t(chapters.size()) ? chapters[size_t(index)] : nullptr;
}

Ref<OBObject> DXAudiobookNowPlayingViewController::asset() { return _helper ? _helper->helperAsset() : nullptr; }

bool DXAudiobookNowPlayingViewController::optionIsTrue(std::string_view key) const {
    return _helper && _helper->options()[key].boolValue();
}

bool DXAudiobookNowPlayingViewController::shouldPreventAutoPlay() const { return optionIsTrue(DXAudiobookOptionsShouldNotAutoplayKey); }

// Called for a change of book and from the destructor, and it may run more than once: the player
// branch is skipped when there is no player, and the rest tests for null or clears what is already
// clear.
void DXAudiobookNowPlayingViewController::teardown() {
    // This also drops all notification observers of the screen, which is why setHelper() calls
    // observeInterruptions() afresh.
    removeRemoteCommands();
    // A choice left without its countdown would show a stop that never comes.
    _clearSleepTimer();
    _sleepOption = 0;
    if (_player) {
        // Has to come first in this branch, as the current time is lost once the manifest is
        // emptied and the player stopped.
        _updateBookmarkToCurrentTime();
        // Letting go of the book is no end of it: the player says nothing more to a screen that goes.
        _player->setMediaDelegate(nullptr);
        // Emptying the manifest can report that there is no current item, and that report closes
        // the screen as if the book had ended. The delegate is cleared just before, so it does not
        // arrive.
        setManifest(nullptr);
        OBAudioSession::sharedInstance()->setMode_error(OBAudioSessionModeDefault, nullptr);
        // Each timer is moved out of its member before it is invalidated, so no member is left
        // pointing at a dead timer.
        for (Ref<OBTimer>* timer : {&_hudDisappearTimer, &_sliderPlaybackPreviewTimer})
            if (Ref<OBTimer> held = std::exchange(*timer, nullptr)) held->invalidate();
        _player->stop();
        _player = nullptr;
    }
    // The views and controllers below can outlive the book, so their ways back to this screen are
    // cut one by one.
    if (_progressSlider) _progressSlider->setDelegate(nullptr);
    // An empty value takes the rate controller away from the speed screen, if one was ever made.
    sendIfAnswered(_playbackSpeedViewController.get(), "setPlaybackRateController:", {OBValue()});
    if (_playbackRateController) _playbackRateController->setDelegate(nullptr);
    if (_skipController) {
        // Reset while the delegate is still set; only then is the link cut.
        _skipController->reset();
        _skipController->setDelegate(nullptr);
    }
    _skipController = nullptr;
    // With a player, setManifest() has already cleared this. The line covers a manifest held
    // without one.
    _manifest = nullptr;
}

// --- Remote commands -------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::registerRemoteCommands() {
    // Ties the process-wide command center to this screen's handlers and notes each registration,
    // so that removeRemoteCommands() can undo precisely these.
    OBRemoteCommandCenter* center = OBRemoteCommandCenter::sharedCommandCenter();
    using Handler = int64_t (DXAudiobookNowPlayingViewController::*)(OBRemoteCommandEvent*);
    // The command center keeps its handlers for as long as they are registered. A strong reference
    // in them would keep the screen alive and its destructor from running.
    Weak<DXAudiobookNowPlayingViewController> weak(this);
    // Enables the command, adds a handler that calls the given member function, and keeps the
    // command together with the token, as both are needed to take the handler off again.
    auto target = [&](OBRemoteCommand* command, Handler handler) {
        command->setEnabled(true);
        _remoteTargets.emplace_back(command, command->addTargetWithHandler([weak, handler](OBRemoteCommandEvent* event) {
            Ref<DXAudiobookNowPlayingViewController> self = weak.lock();
            // The screen has gone but its handler was still called: the system is told that there
            // is nothing to act on, not that the command failed.
            if (!self) return OBRemoteCommandHandlerStatusNoActionableNowPlayingItem;
            return OBRemoteCommandHandlerStatus(((*self).*handler)(event));
        }));
    };
    using C = DXAudiobookNowPlayingViewController;
    target(center->skipForwardCommand(), &C::onSkipForward);
    target(center->skipBackwardCommand(), &C::onSkipBackward);
    target(center->playCommand(), &C::onPlayCommand);
    target(center->pauseCommand(), &C::onPauseCommand);
    target(center->stopCommand(), &C::onPauseCommand);  // stop pauses: the book stays loaded
    target(center->togglePlayPauseCommand(), &C::onTogglePlayPauseCommand);
    target(center->nextTrackCommand(), &C::onNextTrackCommand);
    target(center->previousTrackCommand(), &C::onPrevTrackCommand);
    target(center->seekForwardCommand(), &C::onSeekForwardCommand);
    target(center->seekBackwardCommand(), &C::onSeekBackwardCommand);
    // The command object is shared and lasts from book to book. Without the clearing, each
    // registration would add the same rates once more.
    center->changePlaybackRateCommand()->supportedPlaybackRates.clear();
    for (const OBValue& rate : _playbackRateController->rates())
        center->changePlaybackRateCommand()->supportedPlaybackRates.push_back(float(rate.doubleValue()));
    target(center->changePlaybackRateCommand(), &C::onChangePlaybackRateCommand);
    center->changePlaybackPositionCommand()->canBeControlledByScrubbing = true;
    target(center->changePlaybackPositionCommand(), &C::onChangePlaybackPositionCommand);
    center->specialSeekForwardCommand()->setEnabled(true);
    center->specialSeekBackwardCommand()->setEnabled(true);
    target(center->specialSeekForwardCommand(), &C::onSpecialSeekForwardCommand);
    target(center->specialSeekBackwardCommand(), &C::onSpecialSeekBackwardCommand);
}

void DXAudiobookNowPlayingViewController::removeRemoteCommands() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    // The commands stay enabled.
    for (auto& [command, token] : _remoteTargets) command->removeTarget(token);
    // Clearing the list makes a second call harmless, as when assetViewControllerPrepareForClose()
    // is followed by teardown().
    _remoteTargets.clear();
}

// Refused while a skip or seek is under way, so a remote press cannot start one on top of another.
// The event's own interval is passed on, or 0 without an event.
int64_t DXAudiobookNowPlayingViewController::onSkipForward(OBRemoteCommandEvent* event) {
    if (!_skipController || _skipController->isActive()) return kCommandFailed;
    _skipController->singleSkip_interval(true, event ? event->interval : 0);
    return 0;
}

// The same in the other direction; the flag alone tells the controller which way to go.
int64_t DXAudiobookNowPlayingViewController::onSkipBackward(OBRemoteCommandEvent* event) {
    if (!_skipController || _skipController->isActive()) return kCommandFailed;
    _skipController->singleSkip_interval(false, event ? event->interval : 0);
    return 0;
}

// The comma runs the action and then yields 0. These five report success even when no book is
// loaded, as the methods they call return quietly in that case.
int64_t DXAudiobookNowPlayingViewController::onPlayCommand(OBRemoteCommandEvent*) { return play(), 0; }
int64_t DXAudiobookNowPlayingViewController::onPauseCommand(OBRemoteCommandEvent*) { return pause(), 0; }
int64_t DXAudiobookNowPlayingViewController::onTogglePlayPauseCommand(OBRemoteCommandEvent*) { return togglePlayPause(), 0; }
int64_t DXAudiobookNowPlayingViewController::onNextTrackCommand(OBRemoteCommandEvent*) { return p_nextChapterOrRestart(), 0; }
int64_t DXAudiobookNowPlayingViewController::onPrevTrackCommand(OBRemoteCommandEvent*) { return previousChapter(), 0; }

// The system sends one event when the button is held and another when it is let go. The end is
// tested before isActive(), so that a seek can be ended while the controller is busy; a begin in
// that state is refused.
int64_t DXAudiobookNowPlayingViewController::onSeekForwardCommand(OBRemoteCommandEvent* event) {
    if (!_skipController || !event) return kCommandFailed;
    if (event->type == OBSeekCommandEventTypeEndSeeking) return _skipController->endSeek(), 0;
    if (event->type != OBSeekCommandEventTypeBeginSeeking || _skipController->isActive()) return kCommandFailed;
    _skipController->startSeek(true);
    return 0;
}

// Follows the same order as the forward handler: end first, then the check for a controller that
// is busy.
int64_t DXAudiobookNowPlayingViewController::onSeekBackwardCommand(OBRemoteCommandEvent* event) {
    if (!_skipController || !event) return kCommandFailed;
    if (event->type == OBSeekCommandEventTypeEndSeeking) return _skipController->endSeek(), 0;
    if (event->type != OBSeekCommandEventTypeBeginSeeking || _skipController->isActive()) return kCommandFailed;
    _skipController->startSeek(false);
    return 0;
}

// Accepts just the special seek type and answers it with a change of chapter, without the skip
// controller. From the last chapter it goes on to the first.
int64_t DXAudiobookNowPlayingViewController::onSpecialSeekForwardCommand(OBRemoteCommandEvent* event) {
    if (!event || event->type != OBSeekCommandEventTypeSpecialSeek) return kCommandFailed;
    return p_nextChapterOrRestart(), 0;
}

int64_t DXAudiobookNowPlayingViewController::onSpecialSeekBackwardCommand(OBRemoteCommandEvent* event) {
    if (!event || event->type != OBSeekCommandEventTypeSpecialSeek) return kCommandFailed;
    return previousChapter(), 0;
}

// A rate that is NaN or infinite is refused before it can reach the player. The rate controller
// then reports the change through its delegate call, which refreshes the screen.
int64_t DXAudiobookNowPlayingViewController::onChangePlaybackRateCommand(OBRemoteCommandEvent* event) {
    if (!event || !std::isfinite(event->playbackRate)) return kCommandFailed;
    if (_playbackRateController) _playbackRateController->updateWithRateValue(event->playbackRate);
    return 0;
}

// The position counts from the start of the current chapter and is held within it. In a chapter
// that starts at 600 and lasts 300, position 42 goes to 642, 350 is cut to 300 and goes to 900,
// and -5 is raised to 0 and goes to 600.
int64_t DXAudiobookNowPlayingViewController::onChangePlaybackPositionCommand(OBRemoteCommandEvent* event) {
    if (!event || !std::isfinite(event->positionTime)) return kCommandFailed;
    const double d = _currentMediaTimeRange.duration.seconds();
    // Without a known duration there is nothing to hold the position against, so the book stays
    // where it is and the command still counts as handled.
    if (std::isnan(d) || !_player) return 0;
    _player->setCurrentMediaTime(_currentMediaTimeRange.start.seconds() + std::max(std::min(d, event->positionTime), 0.0));
    return 0;
}

// --- Playback --------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::play() { obSend<void>(this, OB_SEL("play")); }

// The body behind the "play" message, which play() sends. It starts plainly, or with a fade when a
// roll-back is waiting.
void DXAudiobookNowPlayingViewController::impl_play() {
    if (!_player) return;
    if (_skipController) _skipController->reset();
    _updateMarkerIfNeeded();
    // Playing ends the pause, so its time is forgotten.
    _pausedTime = 0;
    // Written as a negation so that NaN, like zero and negative values, takes the plain start.
    if (!(_rollBackTime > 0)) return _player->play();
    // The rate is needed twice, as the speed to fade up to and as the divisor of the fade's
    // length. After a roll-back of 10 at rate 1.5 the fade lasts 3 / 1.5 = 2 seconds; after one of
    // 4 at rate 2 it lasts 2 / 2 = 1. A roll-back of exactly 5 still takes the shorter span.
    float rate = _playbackRateController ? float(_playbackRateController->currentRate().doubleValue()) : 1;
    // A rate near zero would stretch the fade almost without end, or divide by zero, so 1 stands
    // in for it.
    if (std::fabs(rate) < 0.01f) rate = 1;
    // At rate r the fade spans 2 or 3 seconds of the book.
    _player->fadeIn_time(rate, (_rollBackTime > 5 ? 3 : 2) / rate);
    // The roll-back is used up by this start; the next one after a pause is plain unless a new
    // roll-back is set.
    _rollBackTime = 0;
}

void DXAudiobookNowPlayingViewController::pause() { obSend<void>(this, OB_SEL("pause")); }

// The body behind the "pause" message. The automatic start's mark is cleared, so that a change of
// the button's image after this is the plain one, and the moment is noted even when there is no
// player.
void DXAudiobookNowPlayingViewController::impl_pause() {
    if (_skipController) _skipController->reset();
    _isAutoplaying = false;
    if (_player) _player->pause();
    _pausedTime = OBClock::shared().now();
}

// Does the same as a pause, except that the sound fades out over one second. It calls the player
// directly and sends no "pause" message.
void DXAudiobookNowPlayingViewController::fadeout() {
    if (_skipController) _skipController->reset();
    _isAutoplaying = false;
    if (_player) _player->fadeOut(1.0);
    _pausedTime = OBClock::shared().now();
}

// The skip is reset before the playing state is read, so the choice rests on the state after the
// reset.
void DXAudiobookNowPlayingViewController::togglePlayPause() {
    if (_skipController) _skipController->reset();
    isPlaying() ? pause() : play();
}

bool DXAudiobookNowPlayingViewController::isPlaying() const { return _player && _player->isPlaying(); }

// Going past the last chapter closes the book. The remote commands use p_nextChapterOrRestart()
// instead, which wraps around.
void DXAudiobookNowPlayingViewController::nextChapter() {
    if (!_player) return;
    _player->nextChapter();
    // Past the last chapter the player stops with no file.
    if (!_player->asset()) _triggerCloseAnimated(true);
}

void DXAudiobookNowPlayingViewController::p_nextChapterOrRestart() {
    auto* item = _manifest ? dynamic_cast<VXMediaItem*>(_manifest->currentItem().get()) : nullptr;
    if (!_player || !item) return;
    // With five chapters the last index is 4, and 4 < 4 fails, so the book goes to chapter 0. The
    // size is made signed before the subtraction: with no chapters it gives -1, where an unsigned
    // size would wrap to a huge number.
    if (_player->currentChapter() < int64_t(item->timeChapters().size()) - 1) nextChapter();
    else goToChapter(0);  // the last chapter wraps to the first
}

void DXAudiobookNowPlayingViewController::previousChapter() {
    if (!_player) return;
    // 3 seconds into a chapter this goes to the chapter before; 12 seconds into one that starts at
    // 600 it goes back to 600. Exactly 5 seconds counts as long enough to restart. The absolute
    // value lets a time slightly below zero count as near the start.
    if (std::fabs(_player->currentTimeInCurrentChapter()) < kPreviousChapterThreshold) _player->previousChapter();
    else _player->setCurrentMediaTime(_currentMediaTimeRange.start.seconds());
}

// The index goes to the player unchecked; callers pass one that comes from the book's own
// chapters.
void DXAudiobookNowPlayingViewController::goToChapter(int64_t index) {
    if (_player) _player->goToChapter(index);
}

void DXAudiobookNowPlayingViewController::goToAudioLocation(FLAudioLocation* location) {
    if (!location || !_player) return;
    // For a plain audio location the ordinal is already the chapter index and is used as it is.
    // The branch below replaces it for the track number kind.
    int64_t ordinal = location->ordinal();
    if (dynamic_cast<FLAudioTrackNumberLocation*>(location)) {
        // The ordinal is an album track number: the first chapter of that part or a later one.
        DXAudiobookQueryMediaItem* item = mediaItem();
        // Stands when no item is loaded: the first chapter.
        ordinal = 0;
        if (item) {
            // The first segment whose track number is not below the wanted one is taken, so a
            // missing number leads to the next part. With track numbers 1, 1, 2, 4, asking for 1
            // gives index 0 and asking for 3 gives index 3.
            const auto& segments = item->segments();
            auto found = std::find_if(segments.begin(), segments.end(), [&](const Ref<DXAudiobookChapterSegment>& s) {
                return int64_t(s->albumTrackNumber()) >= location->ordinal();
            });
            ordinal = int64_t(found - segments.begin());
        }
    }
    _player->goToChapter_offset(ordinal, location->offset());
}

// --- Transport display -------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::update() { obSend<void>(this, OB_SEL("update")); }

// The body behind the "update" message; brings the play button and the rate label into line with
// the player. It can be called often, as an unchanged image causes no work on the button's
// picture.
void DXAudiobookNowPlayingViewController::impl_update() {
    // The pause image also stays while playback is only held up, by a skip or seek or as noted in
    // _wasPlaying. Going by isPlaying() alone, the button would flicker during each skip.
    const bool showsPause = isPlaying() || _wasPlaying || (_skipController && _skipController->wasPlayingBeforeSkipSeek());
    Ref<UXImage> wanted = showsPause ? _pauseImage : _playImage;
    if (wanted != _currentPlayButtonImage) {
        _currentPlayButtonImage = wanted;
        // The automatic start is animated once: the first change of image uses up the mark, and
        // later changes are plain.
        if (_isAutoplaying) {
            _autoplayTransitionToPlayPauseImage(wanted);
            _isAutoplaying = false;
        } else {
            _standardTransitionToPlayPauseImage(wanted);
        }
    }
    if (_playPause) _playPause->setTitle_forState(wanted ? std::string() : std::string(showsPause ? "Pause" : "Play"), UXControlStateNormal);
    if (_playbackSpeed && _playbackRateController)
        _playbackSpeed->setTitle_forState(_playbackRateController->currentRateLabel(), UXControlStateNormal);
}

void DXAudiobookNowPlayingViewController::_standardTransitionToPlayPauseImage(const Ref<UXImage>& image) {
    if (_playPause) _playPause->setImage_forState(image, UXControlStateNormal);
}

// The automatic start's change: the old image shrinks and fades, then the new one grows and fades in.
void DXAudiobookNowPlayingViewController::_autoplayTransitionToPlayPauseImage(const Ref<UXImage>& image) {
    UXImageView* imageView = _playPause ? _playPause->imageView() : nullptr;
    // Without a button image there is no layer to animate, so the change is made at once.
    if (!imageView) return _standardTransitionToPlayPauseImage(image);
    // The layer and the screen are held by Refs because the completion blocks run later, when
    // either might otherwise be gone.
    Ref<UXLayer> layer(imageView->layer());
    Ref<DXAudiobookNowPlayingViewController> self(this);
    UXTransaction::begin();
    UXTransaction::setAnimationDuration(0.15);
    // Set before the animations are added, since a transaction's completion block covers the
    // animations added after it. The two halves take 0.15 seconds each, 0.3 in all.
    UXTransaction::setCompletionBlock([self, layer, image] {
        UXTransaction::begin();
        UXTransaction::setAnimationDuration(0.15);
        // Both halves use the keys "scale" and "fade", so the second pair replaces the first. Once
        // it has run, the animations are taken off and the layer shows its own values again, which
        // are full size and opaque.
        UXTransaction::setCompletionBlock([layer] {
            layer->removeAnimationForKey("scale");
            layer->removeAnimationForKey("fade");
        });
        // The image is swapped at the moment when the old one has faded to nothing, so the change
        // itself is not seen.
        self->_standardTransitionToPlayPauseImage(image);
        _animateScaleFrom_to_onLayer_withKey(0.9, 1, layer.get(), "scale");
        _animateFadeFrom_to_onLayer_withKey(0, 1, layer.get(), "fade");
        UXTransaction::commit();
    });
    _animateScaleFrom_to_onLayer_withKey(1, 0.9, layer.get(), "scale");
    _animateFadeFrom_to_onLayer_withKey(1, 0, layer.get(), "fade");
    UXTransaction::commit();
}

namespace {

// A basic animation of the key path that stays when done, filling both ways.
void addHeldAnimation(UXLayer* layer, std::string keyPath, OBValue from, OBValue to, const std::string& key) {
    Ref<UXBasicAnimation> animation = UXBasicAnimation::animationWithKeyPath(std::move(keyPath));
    animation->setFromValue(std::move(from));
    animation->setToValue(std::move(to));
    // The animation does not alter the layer's own values. If it were removed at its end, the old
    // image would jump back to full size and opacity before the second half begins; so it is held
    // until its key is replaced or removed.
    animation->setRemovedOnCompletion(false);
    animation->setFillMode(std::string(UXFillModeBoth));
    layer->addAnimation_forKey(animation.get(), key);
}

// Scales width and height and leaves depth at 1. A factor of 1 gives the identity transform
// itself.
OBValue scaleTransform(double factor) {
    return obBox(factor == 1 ? UXTransform3DIdentity : UXTransform3DMakeScale(factor, factor, 1));
}

}  // namespace

void DXAudiobookNowPlayingViewController::_animateScaleFrom_to_onLayer_withKey(double from, double to, UXLayer* layer, const std::string& key) {
    addHeldAnimation(layer, "transform", scaleTransform(from), scaleTransform(to), key);
}

void DXAudiobookNowPlayingViewController::_animateFadeFrom_to_onLayer_withKey(double from, double to, UXLayer* layer, const std::string& key) {
    addHeldAnimation(layer, "opacity", OBValue(from), OBValue(to), key);
}

// Reads the interval anew and writes it on the buttons. It is called when a book is set, when the
// view has loaded and when the defaults change, so the order of the first two does not matter.
void DXAudiobookNowPlayingViewController::updateSkipInterval() {
    if (!_skipController) return;
    _skipController->updateSkipInterval();
    if (_skipForwardButton) _skipForwardButton->setTitle_forState(_skipController->forwardSkipString(), UXControlStateNormal);
    if (_skipBackwardButton) _skipBackwardButton->setTitle_forState(_skipController->backwardSkipString(), UXControlStateNormal);
}

void DXAudiobookNowPlayingViewController::onUserDefaultChange(OBNotification* notification) {
    obSend<void>(this, OB_SEL("onUserDefaultChange:"), notification);
}

// The notification does not say which default has changed, so the interval is read again after
// each one.
void DXAudiobookNowPlayingViewController::impl_onUserDefaultChange(OBNotification*) { updateSkipInterval(); }

// Just the time is noted here; nothing is paused or resumed. A notification without a numeric type
// is ignored.
void DXAudiobookNowPlayingViewController::onInterruption(OBNotification* notification) {
    // Only the start of an interruption counts as a pause.
    const OBValue type = notification ? notification->userInfo()[OBAudioSessionInterruptionTypeKey] : OBValue();
    if (type.isNumber() && type.longLongValue() == OBAudioSessionInterruptionTypeBegan) _pausedTime = OBClock::shared().now();
}

// --- Buttons and cover ---------------------------------------------------------------------------------

bool DXAudiobookNowPlayingViewController::scrubberTracking() const { return _progressSlider && _progressSlider->isTracking(); }

// Ignored while a finger drags the slider, as playback then belongs to the scrubbing.
void DXAudiobookNowPlayingViewController::onPlayPause(OBObject*) {
    if (scrubberTracking()) return;
    isPlaying() ? pause() : play();
}

// Does not dismiss the screen itself: it asks the host to close it. The pause comes first, and
// only if the delegate wants the book silent once the screen has gone.
void DXAudiobookNowPlayingViewController::onClose(OBObject*) {
    if (shouldPauseOnClose() && isPlaying()) pause();
    Ref<OBObject> host = assetViewControllerDelegate();
    sendIfAnswered(host.get(), "assetViewController:requestClose:", {OBValue(Ref<OBObject>(this)), OBValue(true)});
}

bool DXAudiobookNowPlayingViewController::shouldPauseOnClose() const {
    // The message takes a non-const reference to the sender, so the const is cast away; nothing is
    // changed through it here.
    auto* self = const_cast<DXAudiobookNowPlayingViewController*>(this);
    return sendIfAnswered(delegate().get(), DXAudiobookNowPlayingShouldPauseOnCloseSelector, {OBValue(Ref<OBObject>(self))}).boolValue();
}

void DXAudiobookNowPlayingViewController::onHide(OBObject*) { tellDelegate(DXAudiobookNowPlayingRequestHideSelector); }

// Each press moves to the next rate of the list and after the last one back to the first.
void DXAudiobookNowPlayingViewController::onPlaybackRateChange(OBObject*) {
    if (!_playbackRateController) return;
    // The speed screen is made at the first press and kept. It is given the rate controller once,
    // at that time.
    if (!_playbackSpeedViewController) {
        _playbackSpeedViewController = sceneController(DXAudiobookPlaybackRateSceneIdentifier);
        sendIfAnswered(_playbackSpeedViewController.get(), "setPlaybackRateController:", {OBValue(Ref<OBObject>(_playbackRateController))});
    }
    const std::vector<OBValue>& rates = _playbackRateController->rates();
    if (rates.empty()) return;
    const OBValue current = _playbackRateController->currentRate();
    // Compared as doubles without tolerance; a rate that is no member of the list gives the end of
    // the list.
    auto at = std::find_if(rates.begin(), rates.end(), [&](const OBValue& r) { return r.doubleValue() == current.doubleValue(); });
    const size_t i = size_t(at - rates.begin());
    // With rates 1, 1.5 and 2, a current 1.5 has index 1 and moves to 2, while a current 2 has
    // index 2 and moves to index 0. A list of one rate gives index 0 again, and then nothing is
    // sent.
    const size_t next = i + 1 < rates.size() ? i + 1 : 0;  // also when the rate is off the list
    if (next != i) _playbackRateController->updateWithRateValue(float(rates[next].doubleValue()));
}

// Shared by the buttons and the cover in both directions. A press during a drag of the slider is
// ignored.
void DXAudiobookNowPlayingViewController::startSkip(bool forward, OBObject* sender) {
    if (scrubberTracking() || !_skipController) return;
    if (_hudTrack) _hudTrack->setVerticalOffset(0);
    // The sender tells a skip by the cover from one by a button. The null check keeps a missing
    // sender from matching a cover control that does not exist.
    _skipController->startSkip_cover(forward, sender && sender == _coverImagePlayControl.get());
}

void DXAudiobookNowPlayingViewController::skipBackwardStart(OBObject* sender) { startSkip(false, sender); }
void DXAudiobookNowPlayingViewController::skipForwardStart(OBObject* sender) { startSkip(true, sender); }

// Letting go and a cancelled touch both end here, for buttons in either direction.
void DXAudiobookNowPlayingViewController::skipTouchEnd(OBObject*) {
    if (!scrubberTracking() && _skipController) _skipController->endSkip();
}

void DXAudiobookNowPlayingViewController::coverTouchStarted(OBObject*) { _startSuppressAndPerformanceOptimization(); }
void DXAudiobookNowPlayingViewController::coverTouchEnded(OBObject*) { _stopSuppressAndPerformanceOptimization(); }

// While a finger is on the cover the player favours speed over accuracy, and neither the system's
// now-playing information nor the bookmark is written. Each call needs its counterpart below, or
// the place is no longer stored.
void DXAudiobookNowPlayingViewController::_startSuppressAndPerformanceOptimization() {
    if (_player) {
        _player->setOptimizePerformanceOverAccuracy(true);
        _player->setSuppressUpdatingNowPlaying(true);
    }
    _suppressUpdatingBookmarkTime = true;
}

// Also called when the screen is about to disappear, so it may run without a start before it; it
// then only sets what is already set and publishes once more.
void DXAudiobookNowPlayingViewController::_stopSuppressAndPerformanceOptimization() {
    if (_player) {
        _player->setOptimizePerformanceOverAccuracy(false);
        _player->setSuppressUpdatingNowPlaying(false);
        // After the suppression is lifted, as an update before that would be held back too.
        _player->updateNowPlayingInfo();
    }
    _suppressUpdatingBookmarkTime = false;
}

// --- Closing ---------------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::_triggerCloseAnimated(bool animated) {
    // Marks this close as one at the end of the book, set before the delegate and the host are
    // told.
    _closingBookAfterFinishing = true;
    // Held strongly, because the dismissal below ends later and still has to reach the screen.
    Ref<DXAudiobookNowPlayingViewController> self(this);
    auto finish = [self] {
        self->_closeMinified();
        self->onClose(nullptr);
    };
    // A list or sheet that is still up goes first, and the book closes when its dismissal
    // completes. With nothing presented it closes at once.
    if (!presentedViewController()) return finish();
    dismissViewControllerAnimated_completion(animated, finish);
}

void DXAudiobookNowPlayingViewController::_closeMinified() { tellDelegate(DXAudiobookNowPlayingRequestCloseMinifiedSelector); }

// Sends the screen itself as the first argument and the others after it, each boxed as a value. A
// delegate that does not know the message is passed over.
template <class... A>
void DXAudiobookNowPlayingViewController::tellDelegate(std::string_view selector, A... args) {
    sendIfAnswered(delegate().get(), selector, {OBValue(Ref<OBObject>(this)), OBValue(args)...});
}

// --- Listening position ------------------------------------------------------------------------------------

// --- DXAssetViewController ----------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::openToLocation_animated(OBObject* location, bool) {
    Ref<OBObject> host = assetViewControllerDelegate();
    sendIfAnswered(host.get(), "assetViewController:willOpen:", {OBValue(Ref<OBObject>(this)), OBValue(true)});
    // Before the opening has finished, a location or start given here is not acted on: setHelper()
    // reads the location from its options and assetViewControllerDidOpenAnimated() makes the
    // start. A location that is not an audio one leaves the place unchanged.
    if (auto* audio = dynamic_cast<FLAudioLocation*>(location); audio && _finishedOpening) goToAudioLocation(audio);
    if (!isPlaying() && _finishedOpening) play();
    OBPlaybackPositionController::sharedPlaybackPositionController()->beginUsingPlaybackPositionMetadata();
}

void DXAudiobookNowPlayingViewController::close(bool animated) {
    // The sleep timer is dropped only when closing also silences the book. Where playback goes on
    // without the screen, the countdown goes on with it.
    if (shouldPauseOnClose()) {
        _clearSleepTimer();
        _sleepOption = 0;
    }
    // A skip whose button is still held would otherwise run on, as its release may not reach a
    // screen that is going.
    if (_skipController) _skipController->endSkip();
    dismissViewControllerAnimated_completion(animated);
    Ref<OBObject> host = assetViewControllerDelegate();
    sendIfAnswered(host.get(), "assetViewController:willClose:", {OBValue(Ref<OBObject>(this)), OBValue(animated)});
}

// Silences the book and gives up the remote commands, but keeps player, manifest and helper;
// teardown() lets go of the player and manifest.
void DXAudiobookNowPlayingViewController::assetViewControllerPrepareForClose() {
    if (_player) _player->stop();
    removeRemoteCommands();
}

void DXAudiobookNowPlayingViewController::assetViewControllerDidOpenAnimated(bool) {
    // Left out when the options forbid it, when setHelper() was told to begin in the background,
    // or when the book already plays.
    if (!shouldPreventAutoPlay() && !optionIsTrue(DXAudiobookOptionsShouldBeginPlaybackInBackground) && !isPlaying()) {
        // Set before play(), because the player's change of state leads to update(), which reads
        // the mark to choose the animated change of image.
        _isAutoplaying = true;
        play();
    }
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // The hint on the cover shows at the first opening only. The default is then stored, so it
    // stays away in later sessions too.
    if (!defaults->boolForKey(DXAudiobookNotFirstTimeDefaultsKey)) {
        sendIfAnswered(_coverImagePlayControl.get(), "showEducationView:", {OBValue(true)});
        defaults->setBool(true, DXAudiobookNotFirstTimeDefaultsKey);
    }
    _finishedOpening = true;
}

// --- Rate and skip controllers -------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::playbackRateControllerRateChanged(DXAudiobookPlaybackRateController* controller) {
    obSend<void>(this, OB_SEL("playbackRateControllerRateChanged:"), controller);
}

// A report from a controller other than the current one, such as that of a book before this one,
// is ignored. Otherwise the button's title, the system's information and the time labels follow
// the new rate.
void DXAudiobookNowPlayingViewController::impl_playbackRateControllerRateChanged(DXAudiobookPlaybackRateController* controller) {
    if (controller != _playbackRateController.get()) return;
    update();
    if (_player) _player->updateNowPlayingInfo();
    _updateLabels();
}

void DXAudiobookNowPlayingViewController::audiobookSkipControllerWillBeginSkippingInDirection_skippingWithCover_skipController(
    int32_t direction, bool cover, DXAudiobookSkipController* controller) {
    if (controller != _skipController.get()) return;
    // The cover's producer is a kind of skip producer, so the cast to the general type succeeds
    // for both and a second cast tells them apart.
    auto* current = dynamic_cast<DXAudiobookSkipFeedbackStringProducer*>(_hudFeedbackProducer.get());
    const bool sameKind = current && (dynamic_cast<DXAudiobookCoverFeedbackStringProducer*>(current) != nullptr) == cover;
    // A skip of the same kind and direction keeps its producer, and with it the repeat count so
    // far. A forward skip by the cover after one by the button gets a new producer, as does a
    // change from forward to backward.
    if (!sameKind || current->direction() != direction)
        _hudFeedbackProducer = cover ? Ref<OBObject>(DXAudiobookCoverFeedbackStringProducer::makeWithDirection_player(direction, _player))
                                     : Ref<OBObject>(DXAudiobookSkipFeedbackStringProducer::makeWithDirection_player(direction, _player));
    _updateFeedback();
}

// Counts one more repeat, shows it and keeps the feedback from vanishing while the skip still goes
// on.
void DXAudiobookNowPlayingViewController::audiobookSkipControllerShouldIncrementRepeatCount(DXAudiobookSkipController* controller) {
    if (controller != _skipController.get()) return;
    if (auto* producer = dynamic_cast<DXAudiobookFeedbackStringProducer*>(_hudFeedbackProducer.get())) producer->incrementRepeatCount();
    _updateFeedback();
    _keepHUDTrackVisible();
}

// A pause made by a skip ends the automatic start, so the button's next change is not shown as
// one.
void DXAudiobookNowPlayingViewController::audiobookSkipControllerWillPause(DXAudiobookSkipController* controller) {
    if (controller == _skipController.get()) _isAutoplaying = false;
}

void DXAudiobookNowPlayingViewController::audiobookSkipControllerDidEndSkippingWithCover_skipController(bool cover,
                                                                                                     DXAudiobookSkipController* controller) {
    if (controller != _skipController.get()) return;
    // The cover's feedback ends with the touch. A button's producer stays, so another press in the
    // same direction can carry on with it.
    if (cover) {
        _hudFeedbackProducer = nullptr;
        _updateFeedback();
    }
    update();
}

void DXAudiobookNowPlayingViewController::audiobookSkipControllerUpdateSkipCountPerUpdate_skipController(
    int64_t count, DXAudiobookSkipController* controller) {
    if (controller != _skipController.get()) return;
    // A negative count is raised to 0 before the cast; -1 made unsigned would become a huge
    // number.
    if (auto* producer = dynamic_cast<DXAudiobookFeedbackStringProducer*>(_hudFeedbackProducer.get()))
        producer->setSkipCountPerUpdate(uint64_t(std::max<int64_t>(count, 0)));
}

// --- The player ------------------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::mediaPlayer_chapterStarted(VXMediaPlayer* player, OBObject* chapter) {
    // Callbacks from a player already replaced are ignored, here and in the other player
    // callbacks.
    if (player != _player.get()) return;
    // Option 1 means sleeping at a chapter's end, with that chapter's index in
    // _sleepWhenChapterEnds. Set during chapter 3, the start of chapter 4 pauses the book; going
    // back to chapter 2 does not. The option then returns to 0, so it works once.
    if (_sleepOption == 1 && player->currentChapter() > _sleepWhenChapterEnds) {
        pause();
        setSleepOption(0);
    }
    _updateMetadataLabelsWithChapter(chapter);
    auto* segment = dynamic_cast<VXMediaChapter*>(chapter);
    // Kept for the previous-chapter and position commands, which count from this range's start. A
    // chapter of another type gives an empty range.
    _currentMediaTimeRange = segment ? segment->mediaTimeRange() : OBMediaTimeRange{};
    _dropMarkerAtMediaTime(_lastBookmarkTime);
    // The list may not have been made yet; the message then goes nowhere, and the list is told the
    // chapter when it is opened.
    sendIfAnswered(_tocVC.get(), "updateWithCurrentChapter:lastStoppedTime:playbackRate:",
                   {OBValue(player->currentChapter()), OBValue(_lastBookmarkTime), OBValue(double(player->playbackRate()))});
    player->updateNowPlayingInfo();
    _updateLabels();
    Ref<OBURL> url = segment ? segment->assetURL() : nullptr;
    // Chapters can share one file. The date is written only when the file differs from the last
    // one, so moving between chapters of the same file does not write it again.
    if (url && !(_previousAssetURL && url->isEqual(_previousAssetURL.get()))) {
        segment->setDateLastOpened(OBDate::now());
        _previousAssetURL = url;
    }
}

void DXAudiobookNowPlayingViewController::mediaPlayerStateChanged(VXMediaPlayer* player) {
    if (player != _player.get()) return;
    // Comes before update(), which asks the skip controller whether the book was playing before
    // the seek and would show the pause image for a seek that is over.
    if (player->state() == VXAVPlayerStatePaused && _skipController) _skipController->endSeekIfSeeking();
    update();
    // Each change of state stores the place, so a pause or stop from any source is covered.
    _updateBookmarkToCurrentTime();
}

void DXAudiobookNowPlayingViewController::mediaPlayer_currentItemChanged(VXMediaPlayer* player, OBObject* item) {
    if (player != _player.get()) return;
    // No item: the book played to its end.
    if (!item) return _triggerCloseAnimated(true);
    // The chapter list is kept between openings, so its title has to follow the book.
    if (_tocVC && _manifest)
        if (auto* current = dynamic_cast<VXMediaItem*>(_manifest->currentItem().get())) _tocVC->setTitle(current->title());
}

// Runs again and again during playback and reads the times from the player, leaving the ones
// handed in unused.
void DXAudiobookNowPlayingViewController::mediaPlayerPeriodicUpdate_elapsed_duration_isFinished(VXMediaPlayer* player, double, double,
                                                                                               bool) {
    if (player != _player.get()) return;
    _updateArtworkIfApplicable(true);
    // While a finger is on the slider its value and the labels are left to the drag, or the knob
    // would jump back under the finger. Only the feedback of a preview being played is refreshed
    // then.
    if (!scrubberTracking()) {
        _updateLabels();
        const double duration = player->currentChapterDuration();
        // The slider shows a fraction of the chapter: 90 seconds into one of 300 gives 0.3. A
        // duration of zero is left out, as it cannot be divided by.
        if (_progressSlider && duration > 0) _progressSlider->setValue(float(player->currentTimeInCurrentChapter() / duration));
    } else if (_isPlayingPreview) {
        _updateFeedback();
    }
}

void DXAudiobookNowPlayingViewController::mediaPlayer_nowPlayingInfoChanged(VXMediaPlayer* player, const OBValue& info) {
    if (player == _player.get()) tellDelegate(DXAudiobookNowPlayingInfoUpdatedSelector, info);
}

// The play count rises when the player reports an item as stopped, not at the opening of the book.
void DXAudiobookNowPlayingViewController::playerCurrentItemStopped(VXAVPlayer* player) {
    if (player == _player.get()) _updatePlayCount();
}

// Made at the first request, with this screen as the context it reads from, and kept from then on.
DXAudiobookNowPlayingConfiguration* DXAudiobookNowPlayingViewController::configuration() {
    if (!_configuration) _configuration = DXAudiobookNowPlayingConfiguration::makeWithContext(this);
    return _configuration.get();
}

// --- The view ------------------------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Observed from here on, so that a change of the skip interval in the settings reaches the
    // buttons while the screen is up.
    center->addObserver_selector_name_object(this, obSel("onUserDefaultChange:"), OBUserDefaultsDidChangeNotification, nullptr);
    // Outlets may be missing from a layout, so each label is tested.
    for (UXLabel* label : {_bookTitleLabel.get(), _bookAuthorLabel.get(), _chapterTitleLabel.get()}) {
        if (!label) continue;
        label->setClipsToBounds(true);
        label->setTextColor(UXColor::blackColor());
    }
    // These are the button's images, chosen by device. The cover's play and pause images are
    // loaded by setHelper() under the plain names.
    _playImage = transportImage(dx_stringByAddingDeviceSuffix("vyn_fl_audiobooks_play"));
    _pauseImage = transportImage(dx_stringByAddingDeviceSuffix("vyn_fl_audiobooks_pause"));
    for (auto [skip, image] : {std::pair{_skipForwardButton.get(), "vyn_fl_audiobooks_forward"},
                               std::pair{_skipBackwardButton.get(), "vyn_fl_audiobooks_rewind"}}) {
        if (!skip) continue;
        // Exclusive touch keeps a second finger from pressing another control while a skip button
        // is held.
        skip->setExclusiveTouch(true);
        // A template image is drawn in the button's tint colour, so its look can change without
        // another picture.
        if (Ref<UXImage> background = transportImage(dx_stringByAddingDeviceSuffix(image)))
            skip->setBackgroundImage_forState(background->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate), UXControlStateNormal);
    }
    if (_playPause) _playPause->setImage_forState(_playImage, UXControlStateNormal);
    // Recorded together with the button's image, since update() compares with this to decide
    // whether anything has to change.
    _currentPlayButtonImage = _playImage;
    _appearanceViewDidLoad();
    _configureHUDTrack();
    _updateConfiguration();
    _updateMetadataLabelsWithChapter(currentChapter().get());
    _updateLabels();
    // Right to left, the rate button's title keeps to the other side, its inset with it.
    if (_playbackSpeed && UXApplication::preferredLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft) {
        _playbackSpeed->setContentHorizontalAlignment(UXControlContentHorizontalAlignmentLeft);
        const GFEdgeInsets insets = _playbackSpeed->contentEdgeInsets();
        // The old right inset becomes the left one and the other three are set to 0: a right inset
        // of 8 gives a left inset of 8.
        _playbackSpeed->setContentEdgeInsets({0, insets.right, 0, 0});
    }
    // With the outlets now loaded, the titles that setHelper() could not write to missing buttons
    // are filled in.
    updateSkipInterval();
}

void DXAudiobookNowPlayingViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    update();
    // Set at each appearance because teardown() clears it.
    if (_progressSlider) _progressSlider->setDelegate(this);
    _updateConfiguration();
    updateNightMode();
    _restartMarquee();
    // The chapter may have changed while the screen was hidden, so the texts are written again
    // before it shows.
    _updateMetadataLabelsWithChapter(currentChapter().get());
    _updateLabels();
    // A change of the light cross-dissolves the screen into its look for it.
    Weak<DXAudiobookNowPlayingViewController> weak(this);
    // The handler holds the screen weakly, as the controller keeps it. A screen whose view is not
    // loaded is left alone, since asking for the view would load it.
    lightLevelController()->addObserver_changeHandler(this, [weak](FLLightLevelController*) {
        Ref<DXAudiobookNowPlayingViewController> self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        UXView::transitionWithView_duration_options_animations_completion(
            self->view(), 0.3, UXViewAnimationOptionTransitionCrossDissolve, [self] { self->updateNightMode(); }, nullptr);
    });
}

void DXAudiobookNowPlayingViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    FLLightLevelController::sharedInstance()->removeObserver(this);
}

void DXAudiobookNowPlayingViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    _updateConfiguration();
    // The scrim is asked for by name, because the cover control may be of a kind that has none. It
    // shows only where the toolbar lies over the cover.
    if (Ref<UXView> scrim = sendIfAnswered(_coverImagePlayControl.get(), "scrimView").objectAs<UXView>())
        scrim->setHidden(!configuration()->topToolbarOverlaysCover());
}

void DXAudiobookNowPlayingViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // The end of a cover touch may never arrive once the screen goes. Without this the bookmark
    // would stay suppressed.
    _stopSuppressAndPerformanceOptimization();
}

// Layout passes are frequent, so the configuration is renewed only when the size differs from that
// of the last update. It happens before the superclass and the layout itself, which then work with
// the new values.
void DXAudiobookNowPlayingViewController::impl_viewWillLayoutSubviews() {
    const GFSize size = view()->bounds().size;
    if (size.width != _viewSizeAtLastUpdateConfiguration.width || size.height != _viewSizeAtLastUpdateConfiguration.height)
        _updateConfiguration();
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillLayoutSubviews"));
}

void DXAudiobookNowPlayingViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // The open animator hears once that the content is laid out.
    Ref<OBObject> animator = std::move(_contentOpenAnimator);
    sendIfAnswered(animator.get(), "bookContentDidLoad");
}

// The application may be ended when memory runs out, so the listener's place is stored now.
void DXAudiobookNowPlayingViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("didReceiveMemoryWarning"));
    _updateBookmarkToCurrentTime();
}

void DXAudiobookNowPlayingViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // Without a coordinator there is no animation to join, and the new configuration is applied at
    // once.
    if (!transition) return _updateConfiguration();
    // The cover and the top toolbar stay above the rest while the layout animates.
    auto raise = [self = Ref<DXAudiobookNowPlayingViewController>(this)](GFFloat cover, GFFloat toolbar) {
        if (self->_coverImagePlayControl) self->_coverImagePlayControl->layer()->setZPosition(cover);
        if (self->_topToolbarContainer) self->_topToolbarContainer->layer()->setZPosition(toolbar);
    };
    // The toolbar is put above the cover and both above the rest, whose layers stay at 0. The
    // completion block sets them back to 0, so the order of the views decides again.
    raise(1, 2);
    Ref<DXAudiobookNowPlayingViewController> self(this);
    transition->animateAlongsideTransition_completion([self](UXViewControllerTransitionCoordinatorContext*) { self->_updateConfiguration(); },
                                                      [raise](UXViewControllerTransitionCoordinatorContext*) { raise(0, 0); });
}

// Ties message names to methods for everything that is called by name: outlets, notifications,
// delegate calls and the host. The dispatched entries are those with an impl_ body, which methods
// such as play() reach by sending the same name. The names are plain strings, so one that no
// longer matches its sender is passed over at run time and does not fail to compile. The releases
// and cancellations of both skip buttons share one method.
void DXAudiobookNowPlayingViewController::obRegister(OBRegistry& r) {
    using C = DXAudiobookNowPlayingViewController;
    r.def<C, UXViewController>("DXAudiobookNowPlayingViewController")
        .adopts("DXAudiobookPlaybackRateControllerDelegate")
        .adopts("DXAudiobookSkipControllerDelegate")
        .adopts("DXAssetViewController")
        .adopts("VXMediaPlayerDelegate")
        .adopts("VXLayoutEnvironment")
        .adopts("DXAudiobookTOCViewControllerDelegate")
        .exposed("manifest", &C::manifest)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("setHelper:", &C::setHelper)
        .exposed("helper", &C::helper)
        .exposed("teardown", &C::teardown)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("removeRemoteCommands", &C::removeRemoteCommands)
        .exposed("currentChapter", &C::currentChapter)
        .dispatched("play", &C::impl_play)
        .dispatched("pause", &C::impl_pause)
        .exposed("fadeout", &C::fadeout)
        .exposed("togglePlayPause", &C::togglePlayPause)
        .exposed("isPlaying", &C::isPlaying)
        .exposed("nextChapter", &C::nextChapter)
        .exposed("p_nextChapterOrRestart", &C::p_nextChapterOrRestart)
        .exposed("previousChapter", &C::previousChapter)
        .exposed("goToChapter:", &C::goToChapter)
        .exposed("goToAudioLocation:", &C::goToAudioLocation)
        .dispatched("update", &C::impl_update)
        .exposed("updateSkipInterval", &C::updateSkipInterval)
        .exposed("onPlayPause:", &C::onPlayPause)
        .exposed("onClose:", &C::onClose)
        .exposed("onHide:", &C::onHide)
        .exposed("onTOC:", &C::onTOC)
        .exposed("onDismissPresentingViewController:", &C::onDismissPresentingViewController)
        .exposed("tocViewController:didSelectChapter:", &C::tocViewController_didSelectChapter)
        .exposed("markerImageForTocViewController:", &C::markerImageForTocViewController)
        .exposed("onSleep:", &C::onSleep)
        .adopts("DXAudiobookSleepViewControllerdDelegate")
        .exposed("sleepOption", &C::sleepOption)
        .exposed("setSleepOption:", &C::setSleepOption)
        .exposed("sleepWhenChapterEnds", &C::sleepWhenChapterEnds)
        .exposed("sleepDuration", &C::sleepDuration)
        .exposed("sleepTimer:", &C::sleepTimer_)
        .exposed("updateSleepTimer", &C::updateSleepTimer)
        .exposed("_clearSleepTimer", &C::_clearSleepTimer)
        .exposed("_updateSleepTimerWithTimeInterval:", &C::_updateSleepTimerWithTimeInterval)
        .exposed("_calculateRemainingSleepDurationForChapterEnd", &C::_calculateRemainingSleepDurationForChapterEnd)
        .exposed("currentStateForSleepViewController:", &C::currentStateForSleepViewController)
        .exposed("sleepViewController:didPickState:", &C::sleepViewController_didPickState)
        .exposed("sleepViewController:updateCustomSleepTime:", &C::sleepViewController_updateCustomSleepTime)
        .exposed("onPlaybackRateChange:", &C::onPlaybackRateChange)
        .exposed("skipBackwardStart:", &C::skipBackwardStart)
        .exposed("skipForwardStart:", &C::skipForwardStart)
        .exposed("skipBackwardTouchUpInside:", &C::skipTouchEnd)
        .exposed("skipBackwardTouchCancel:", &C::skipTouchEnd)
        .exposed("skipForwardTouchUpInside:", &C::skipTouchEnd)
        .exposed("skipForwardTouchCancel:", &C::skipTouchEnd)
        .exposed("skipTouchCancel:", &C::skipTouchEnd)
        .exposed("coverTouchStarted:", &C::coverTouchStarted)
        .exposed("coverTouchEnded:", &C::coverTouchEnded)
        .dispatched("onUserDefaultChange:", &C::impl_onUserDefaultChange)
        .exposed("onInterruption:", &C::onInterruption)
        .exposed("onAppWillEnterForeground:", &C::onAppWillEnterForeground)
        .exposed("_bookmarkTime", &C::_bookmarkTime)
        .exposed("_updateBookmarkTo:", &C::_updateBookmarkTo)
        .exposed("_updateBookmarkToCurrentTime", &C::_updateBookmarkToCurrentTime)
        .exposed("_updateLastPlayDetails", &C::_updateLastPlayDetails)
        .exposed("_rollBackIfNeeded", &C::_rollBackIfNeeded)
        .exposed("_updateMarkerIfNeeded", &C::_updateMarkerIfNeeded)
        .exposed("_updatePlayCount", &C::_updatePlayCount)
        .exposed("_hasHelperAssetBeenPausedForLongerThanInterval:", &C::_hasHelperAssetBeenPausedForLongerThanInterval)
        .exposed("onSkipForward:", &C::onSkipForward)
        .exposed("onSkipBackward:", &C::onSkipBackward)
        .exposed("onPlayCommand:", &C::onPlayCommand)
        .exposed("onPauseCommand:", &C::onPauseCommand)
        .exposed("onTogglePlayPauseCommand:", &C::onTogglePlayPauseCommand)
        .exposed("onNextTrackCommand:", &C::onNextTrackCommand)
        .exposed("onPrevTrackCommand:", &C::onPrevTrackCommand)
        .exposed("onSeekForwardCommand:", &C::onSeekForwardCommand)
        .exposed("onSeekBackwardCommand:", &C::onSeekBackwardCommand)
        .exposed("onSpecialSeekForwardCommand:", &C::onSpecialSeekForwardCommand)
        .exposed("onSpecialSeekBackwardCommand:", &C::onSpecialSeekBackwardCommand)
        .exposed("onChangePlaybackRateCommand:", &C::onChangePlaybackRateCommand)
        .exposed("onChangePlaybackPositionCommand:", &C::onChangePlaybackPositionCommand)
        .exposed("open:", &C::open)
        .exposed("openToLocation:animated:", &C::openToLocation_animated)
        .exposed("close:", &C::close)
        .exposed("saveState", &C::saveState)
        .exposed("assetViewControllerUpdateToolbars", &C::assetViewControllerUpdateToolbars)
        .exposed("assetViewControllerWhitePointAdaptivityStyle", &C::assetViewControllerWhitePointAdaptivityStyle)
        .exposed("assetBookType", &C::assetBookType)
        .exposed("asset", &C::asset)
        .exposed("assetViewControllerDelegate", &C::assetViewControllerDelegate)
        .exposed("setAssetViewControllerDelegate:", &C::setAssetViewControllerDelegate)
        .exposed("contentOpenAnimator", &C::contentOpenAnimator)
        .exposed("setContentOpenAnimator:", &C::setContentOpenAnimator)
        .exposed("assetViewControllerDidOpenAnimated:", &C::assetViewControllerDidOpenAnimated)
        .exposed("assetViewControllerDidCloseAnimated:", &C::assetViewControllerDidCloseAnimated)
        .exposed("assetViewControllerPrepareForClose", &C::assetViewControllerPrepareForClose)
        .exposed("assetViewControllerPrepareForReload", &C::assetViewControllerPrepareForReload)
        .dispatched("playbackRateControllerRateChanged:", &C::impl_playbackRateControllerRateChanged)
        .exposed("dismissPlaybackRateController:", &C::dismissPlaybackRateController)
        .exposed("audiobookSkipControllerWillBeginSkippingInDirection:skippingWithCover:skipController:",
                 &C::audiobookSkipControllerWillBeginSkippingInDirection_skippingWithCover_skipController)
        .exposed("audiobookSkipControllerWillPause:", &C::audiobookSkipControllerWillPause)
        .exposed("audiobookSkipControllerShouldIncrementRepeatCount:", &C::audiobookSkipControllerShouldIncrementRepeatCount)
        .exposed("audiobookSkipControllerUpdateSkipCountPerUpdate:skipController:",
                 &C::audiobookSkipControllerUpdateSkipCountPerUpdate_skipController)
        .exposed("audiobookSkipControllerDidEndSkippingWithCover:skipController:",
                 &C::audiobookSkipControllerDidEndSkippingWithCover_skipController)
        .exposed("mediaPlayer:chapterStarted:", &C::mediaPlayer_chapterStarted)
        .exposed("mediaPlayerStateChanged:", &C::mediaPlayerStateChanged)
        .exposed("mediaPlayer:currentItemChanged:", &C::mediaPlayer_currentItemChanged)
        .exposed("mediaPlayerPeriodicUpdate:elapsed:duration:isFinished:", &C::mediaPlayerPeriodicUpdate_elapsed_duration_isFinished)
        .exposed("mediaPlayer:nowPlayingInfoChanged:", &C::mediaPlayer_nowPlayingInfoChanged)
        .exposed("playerCurrentItemStopped:", &C::playerCurrentItemStopped)
        // The outlets and the close the accessibility layer reads by name.
        .exposed("playPause", &C::playPauseButton)
        .exposed("playbackSpeed", &C::playbackSpeedButton)
        .exposed("skipForwardButton", &C::skipForwardButton)
        .exposed("skipBackwardButton", &C::skipBackwardButton)
        .exposed("playbackRateController", &C::playbackRateController)
        .exposed("_triggerCloseAnimated:", &C::_triggerCloseAnimated);
    // The appearance, the sub-screens and the scrubbing add their own names to the same registry,
    // so a method of one of those areas belongs in its function.
    obRegisterAppearance(r);
    registerSubScreens(r);
    obRegisterScrubbing(r);
}
