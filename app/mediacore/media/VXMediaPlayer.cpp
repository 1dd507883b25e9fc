/*
 * Plays items whose chapters may be spread over several files, on a base player that works with
 * one file and its time. A media time is mapped to a chapter and an offset, then to a file and a
 * time in it; currentMediaTime maps back. setManifest or setCurrentMediaItem starts the flow,
 * loadChapter_offset loads the file, and the base player's messages, which this object receives as
 * its own delegate, lead on to the next chapter or item. _currentChapterRange holds the time
 * chapters of the loaded file and must match it, as both the way back and the move onward rest on
 * it.
 */
#include "VXMediaPlayer.h"

#include "app/mediacore/media/VXMediaChapter.h"
#include "app/mediacore/media/VXMediaItem.h"
#include "app/mediacore/media/VXMediaProtocols.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/media/OBAudioSession.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaItemArtwork.h"
#include "platform/media/OBNowPlayingInfoCenter.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXImage.h"

#include <algorithm>
#include <set>
#include <cmath>

OB_REGISTERS(VXMediaPlayer);

namespace {

// Gives null for a null reference as well as for an object that is no chapter, so callers test the
// result before using it.
VXMediaChapter* asChapter(const Ref<OBObject>& object) { return dynamic_cast<VXMediaChapter*>(object.get()); }

// Two missing URLs count as the same file, but one missing and one present do not.
bool sameURL(const Ref<OBURL>& a, const Ref<OBURL>& b) { return a && b ? a->isEqual(b.get()) : a == b; }

int64_t indexIn(const std::vector<Ref<OBObject>>& list, const Ref<OBObject>& object) {
    auto it = std::find(list.begin(), list.end(), object);
    return it == list.end() ? -1 : int64_t(it - list.begin());
}

// A time range holds a time from its start up to, not including, its end; the time is taken at milliseconds.
bool rangeContains(const OBMediaTimeRange& range, double seconds) {
    // Rounding keeps a computed time that lands a hair short of a start in the chapter it was
    // meant for: with a start of 10, 9.9996 becomes 10 and is held. As the end is left out, 20
    // belongs to the chapter starting there and not to the one from 10 to 20.
    const double t = double(std::llround(seconds * 1000)) / 1000;
    const double start = range.start.seconds();
    return start <= t && t < start + range.duration.seconds();
}

}  // namespace

Ref<VXMediaPlayer> VXMediaPlayer::make() {
    // The set-up runs after construction and in this order: the base part first, then the part
    // that hands the player out as delegate and observer.
    Ref<VXMediaPlayer> player = adopt(new VXMediaPlayer);
    player->initPlayer();
    player->initMediaPlayer();
    return player;
}

void VXMediaPlayer::initMediaPlayer() {
    // The player is the base player's delegate itself, which is how the player messages further
    // down arrive. Clients register through setMediaDelegate and get them passed on.
    setDelegate(this);
    _defaultRate = 1;
    // With a null object the notification is taken from any sender, so onChaptersLoaded has to
    // pick out the current item.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, OB_SEL("onChaptersLoaded:"),
                                                                            VXMediaItemDidLoadChaptersNotification, nullptr);
}

// Quietly: a message sent from here would hand out the dying player.
VXMediaPlayer::~VXMediaPlayer() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    _currentMediaItem = nullptr;
    _manifest = nullptr;
}

VXMediaItem* VXMediaPlayer::item() const { return dynamic_cast<VXMediaItem*>(_currentMediaItem.get()); }

std::vector<Ref<OBObject>> VXMediaPlayer::timeChapters() const {
    VXMediaItem* i = item();
    return i ? i->timeChapters() : std::vector<Ref<OBObject>>{};
}

Ref<OBURL> VXMediaPlayer::fileOf(VXMediaChapter* chapter) const {
    Ref<OBURL> url = chapter->assetURL();
    if (!url && item()) url = item()->assetURL();
    return url;
}

// Unlike fileOf, this does not fall back on the item's file: a chapter without a URL of its own
// counts as part of whatever is loaded.
bool VXMediaPlayer::namesOtherFile(VXMediaChapter* chapter) const {
    Ref<OBURL> own = chapter->assetURL();
    return own && !sameURL(own, assetURL());
}

// Passes a base player message on with its arguments as they are. The delegate is asked at the
// time of sending, as no flag is kept for these selectors.
template <class... A>
void VXMediaPlayer::forward(std::string_view selector, A... args) {
    const OBSel sel = obSel(selector);
    if (_mediaDelegate.respondsToSelector(sel)) obSend<void>(_mediaDelegate.object().get(), sel, args...);
}

// Sends one of this class's own messages, with the player put in front of the arguments. The flag
// was taken when the delegate was set and may outlast it, hence the second test on the object.
template <class... A>
void VXMediaPlayer::tellMedia(bool flag, std::string_view selector, A... args) {
    if (!flag) return;
    if (Ref<OBObject> d = _mediaDelegate.object()) obSend<void>(d.get(), obSel(selector), static_cast<VXMediaPlayer*>(this), args...);
}

// Set-up.

void VXMediaPlayer::setMediaDelegate(OBObject* delegate) {
    // The answers are read once and kept, so a delegate must respond to a selector by the time it
    // is set. The selector strings here, in the tellMedia calls and in obRegister have to agree.
    _mediaDelegate.set(delegate);
    auto answers = [&](const char* sel) { return _mediaDelegate.respondsToSelector(obSel(sel)); };
    _mediaDelegateFlags.delegateChapterStarted = answers("mediaPlayer:chapterStarted:");
    _mediaDelegateFlags.delegateStateChanged = answers("mediaPlayerStateChanged:");
    _mediaDelegateFlags.delegateErrorDidOccur = answers("mediaPlayerErrorDidOccur:error:");
    _mediaDelegateFlags.delegateCurrentItemChanged = answers("mediaPlayer:currentItemChanged:");
    _mediaDelegateFlags.delegateCurrentItemInfoChanged = answers("mediaPlayer:currentItemInfoChanged:");
    _mediaDelegateFlags.delegatePeriodicUpdate = answers("mediaPlayerPeriodicUpdate:elapsed:duration:isFinished:");
}

void VXMediaPlayer::prepareAudioSession() {
    OBAudioSession* session = OBAudioSession::sharedInstance();
    // The session is activated only once the playback category has been accepted. Errors are not
    // passed on, and playing goes ahead either way.
    if (session->setCategory_error(OBAudioSessionCategoryPlayback, nullptr)) session->setActive_error(true, nullptr);
}

void VXMediaPlayer::setManifest(const Ref<VXPlayerManifest>& manifest) {
    if (manifest == _manifest) return;
    _manifest = manifest;
    // Taking the manifest away stops playing but leaves the current item in place. A new manifest
    // readies the audio session first, since setting its item can start playing at once.
    if (!_manifest) {
        stop();
        return;
    }
    prepareAudioSession();
    setCurrentMediaItem(_manifest->currentItem());
}

void VXMediaPlayer::setCurrentMediaItem(const Ref<OBObject>& object) {
    if (object == _currentMediaItem) return;
    checkAnswersProtocols(object.get());
    // The delegate may drop its last reference to the player while handling a message sent below,
    // so one is held until the end.
    Ref<VXMediaPlayer> keep(this);
    _currentMediaItem = object;
    // A chapter index and offset kept from a seek in the old item mean nothing in the new one. At
    // -1, loadChapter_offset refuses the index and does nothing.
    _seekingChapterIndex = -1;
    _seekingChapterTimeOffset = -1;
    if (VXMediaItem* i = item()) {
        if (_manifest) _manifest->setCurrentItem(object);
        // With time chapters the bookmark is a media time and has to be mapped to a chapter and
        // its file. Without them it is a time in the item's single file, which is loaded directly
        // with the item's known duration.
        if (!i->timeChapters().empty()) {
            setCurrentMediaTime(i->bookmarkTime());
        } else {
            setAssetURL_withStartTime(i->assetURL(), i->bookmarkTime());
            setCachedDuration(i->duration());
        }
        if (_wasPlaying) play();
    }
    // Setting no item is announced too, with null as the item, but the state message is then left
    // out.
    tellMedia(_mediaDelegateFlags.delegateCurrentItemChanged, "mediaPlayer:currentItemChanged:", object.get());
    if (_currentMediaItem) tellMedia(_mediaDelegateFlags.delegateStateChanged, "mediaPlayerStateChanged:");
}

// An item and its chapters, of each class once, are held to the messages their protocols require.
void VXMediaPlayer::checkAnswersProtocols(const OBObject* object) {
    static const char* method = "-[VXMediaPlayer setCurrentMediaItem:]";
    auto* i = dynamic_cast<const VXMediaItem*>(object);
    if (!i) return;
    VXCheckAnswersProtocol(object, VXMediaItemProtocol, method);
    // One check for each class is enough: a book with 200 chapters of one class costs one check,
    // not 200.
    std::set<const OBClass*> seen;
    for (const Ref<OBObject>& chapter : i->chapters())
        if (chapter && seen.insert(chapter->obClass()).second) VXCheckAnswersProtocol(chapter.get(), VXMediaChapterProtocol, method);
}

// Chapters of the loaded file.

void VXMediaPlayer::loadChaptersInAssetURL(const Ref<OBURL>& url) {
    // Builds the range of time chapters in this file. If chapters 0 to 2 lie in one file and 3 and
    // 4 in another, loading the second gives location 3 and length 2, so 5 is the index to go on
    // with at the end. This relies on a file's time chapters being neighbours in playing order.
    _currentChapterRange = {0, 0};
    removeAllTimeObservers();
    VXMediaItem* i = item();
    if (!i) return;
    const std::vector<Ref<OBObject>> times = i->timeChapters();
    for (const Ref<OBObject>& object : i->chapters()) {
        VXMediaChapter* chapter = asChapter(object);
        if (!chapter || !sameURL(fileOf(chapter), url)) continue;
        if (chapter->type() == 0) {
            int64_t index = indexIn(times, object);
            if (_currentChapterRange.length == 0 && index >= 0) _currentChapterRange.location = uint64_t(index);
            ++_currentChapterRange.length;
        }
        // Chapters of other types get an observer as well, though they do not count in the range.
        // The time is the one in the file, as that is what the base player reports back.
        addTimeObserver(chapter->assetTimeRange().start.seconds());
    }
}

void VXMediaPlayer::triggerChapterAt(double t) {
    VXMediaItem* i = item();
    // While the user scrubs, passing over a start must not announce the chapter or move the index.
    if (_scrubbing || !i) return;
    const std::vector<Ref<OBObject>> times = i->timeChapters();
    for (const Ref<OBObject>& object : i->chapters()) {
        VXMediaChapter* chapter = asChapter(object);
        if (!chapter || namesOtherFile(chapter)) continue;
        // The callback may come slightly off the mark, so a start is matched within a hundredth of
        // a second: for 12.5, a callback at 12.504 counts and one at 12.52 does not. The loop goes
        // on after a match, since chapters of different types can share a start.
        if (std::fabs(chapter->assetTimeRange().start.seconds() - t) >= 0.01) continue;
        if (chapter->type() == 0)
            if (int64_t index = indexIn(times, object); index >= 0) _currentChapterIndex = index;
        tellMedia(_mediaDelegateFlags.delegateChapterStarted, "mediaPlayer:chapterStarted:", object.get());
    }
}

// Finds the time chapter that t, a time in the loaded file, falls into, and announces it. This
// serves when chapters become known after playing has passed the start, where no observer would
// fire any more.
void VXMediaPlayer::triggerChapterBefore(double t) {
    const std::vector<Ref<OBObject>> times = timeChapters();
    for (size_t index = 0; index < times.size(); ++index) {
        VXMediaChapter* chapter = asChapter(times[index]);
        if (!chapter || namesOtherFile(chapter) || !rangeContains(chapter->assetTimeRange(), t)) continue;
        _currentChapterIndex = int64_t(index);
        tellMedia(_mediaDelegateFlags.delegateChapterStarted, "mediaPlayer:chapterStarted:", times[index].get());
        return;
    }
}

void VXMediaPlayer::onChaptersLoaded(OBNotification* n) {
    if (!_currentMediaItem || n->object() != _currentMediaItem.get()) return;
    Ref<OBURL> url = assetURL();
    if (!url) return;
    // The order matters: the range and the observers are rebuilt from the new chapters, then the
    // observers are put into effect, and only then is the chapter under way announced.
    loadChaptersInAssetURL(url);
    updateTimeObservers();
    triggerChapterBefore(currentTime());
}

// Moving in media time.

bool VXMediaPlayer::loadChapter_offset(int64_t index, double offset) {
    const std::vector<Ref<OBObject>> times = timeChapters();
    if (index < 0 || index >= int64_t(times.size())) return false;
    VXMediaChapter* chapter = asChapter(times[size_t(index)]);
    if (!chapter) return false;
    Ref<OBURL> url = fileOf(chapter);
    const double start = chapter->assetTimeRange().start.seconds();
    const bool switched = !sameURL(url, assetURL());
    if (switched) {
        // The range is set before the file is changed, so that messages sent during the change
        // find chapters that fit the new file.
        loadChaptersInAssetURL(url);
        // Changing files passes through states that are no news to the media delegate, so
        // mediaPlayerStateChanged is held back meanwhile. The plain playerStateChanged is still
        // forwarded.
        _ignorePlayStatusUpdate = true;
        setAssetURL_withStartTime(url, start + offset);
        _ignorePlayStatusUpdate = false;
    }
    _currentChapterIndex = index;
    if (!switched) {
        // In the same file a seek is enough while playing goes on. If it was playing before but is
        // not now, playFrom both moves and starts again.
        if (_wasPlaying && !isPlaying())
            playFrom(start + offset);
        else
            setCurrentTime(start + offset);
    } else if (_wasPlaying) {
        play();
    }
    return _currentChapterRange.length != 0;
}

// Maps a media time to a chapter and an offset. If a chapter covers 4200 to 5100 in media time and
// starts at 600 in its file, 4225 gives offset 25 and so 625 in that file.
void VXMediaPlayer::setCurrentMediaTime(double m) {
    const std::vector<Ref<OBObject>> times = timeChapters();
    if (times.empty()) {
        setCurrentTime(m);
        return;
    }
    const double total = mediaDuration();
    // Range ends are exclusive, so the very end would lie in no chapter. With a total of 3600,
    // both 3600 and 4000 become 3599.999, which the last chapter holds. The test for negative
    // values comes second, as a total of 0 gives -0.001 here.
    if (m >= total) m = total - 0.001;
    if (m < 0) m = 0;
    for (size_t index = 0; index < times.size(); ++index) {
        VXMediaChapter* chapter = asChapter(times[index]);
        if (!chapter || !rangeContains(chapter->mediaTimeRange(), m)) continue;
        _seekingChapterIndex = int64_t(index);
        _seekingChapterTimeOffset = m - chapter->mediaTimeRange().start.seconds();
        Ref<OBURL> own = chapter->assetURL();
        // While scrubbing, a file is not changed at each step: the move is made at once only if
        // the chapter names the loaded file as its own. Otherwise the kept index and offset wait
        // for impl_setScrubbing.
        if (!_scrubbing || (own && sameURL(own, assetURL()))) loadChapter_offset(_seekingChapterIndex, _seekingChapterTimeOffset);
        return;
    }
}

void VXMediaPlayer::impl_setScrubbing(bool scrubbing) {
    if (!scrubbing) {
        Ref<VXMediaPlayer> self(this);
        // The move kept during scrubbing is queued, not made here: when called on the main queue,
        // it runs after the base class has taken in the end of scrubbing below. If no seek was
        // kept, the index is -1 and nothing moves.
        obDispatchAsync(obDispatchGetMainQueue(),
                        [self] { self->loadChapter_offset(self->_seekingChapterIndex, self->_seekingChapterTimeOffset); });
    }
    obSendSuper<void>(this, obClassOf<VXAVPlayer>(), OB_SEL("setScrubbing:"), scrubbing);
}

double VXMediaPlayer::currentMediaTime() const {
    const std::vector<Ref<OBObject>> times = timeChapters();
    if (!times.empty()) {
        // The base player's time counts from the start of the file, so the media start of the
        // file's first time chapter is added: 30 seconds into a file whose first chapter starts at
        // 1800 gives 1830.
        VXMediaChapter* first = _currentChapterRange.location < times.size() ? asChapter(times[_currentChapterRange.location]) : nullptr;
        return (first ? first->mediaTimeRange().start.seconds() : 0) + currentTime();
    }
    return currentItem() && _asset ? currentTime() : 0;
}

double VXMediaPlayer::mediaDuration() const { return item() ? item()->duration() : 0; }

Ref<OBObject> VXMediaPlayer::currentChapterItem() const {
    const std::vector<Ref<OBObject>> times = timeChapters();
    // The index can lie outside the list, for instance when a new item has fewer chapters, and the
    // result is then null.
    return _currentChapterIndex >= 0 && _currentChapterIndex < int64_t(times.size()) ? times[size_t(_currentChapterIndex)] : nullptr;
}

double VXMediaPlayer::currentTimeInCurrentChapter() const {
    VXMediaChapter* chapter = asChapter(currentChapterItem());
    const double s = chapter ? chapter->mediaTimeRange().start.seconds() : 0;
    const double now = currentMediaTime();
    // Stays at 0 while the time still lies before the chapter's start. Without a current chapter,
    // the whole media time is returned.
    return s <= now ? now - s : 0;
}

double VXMediaPlayer::currentChapterDuration() const {
    VXMediaChapter* chapter = asChapter(currentChapterItem());
    return chapter ? chapter->mediaTimeRange().duration.seconds() : 0;
}

void VXMediaPlayer::nextChapter() {
    const size_t count = timeChapters().size();
    // The count is tested first because 0 - 1 would wrap around to a huge unsigned number. An
    // index of -1 becomes just as huge through the cast and so leads to stop, as does the last
    // chapter: index 4 of 5 fails 4 < 4.
    if (count > 0 && uint64_t(_currentChapterIndex) < count - 1)
        goToChapter(_currentChapterIndex + 1);
    else
        stop();
}

void VXMediaPlayer::previousChapter() { goToChapter(_currentChapterIndex - 1); }

void VXMediaPlayer::nextMediaItemUserDriven(bool userDriven) {
    // Without a manifest there is no next item, and the player is left with none.
    setCurrentMediaItem(_manifest ? _manifest->nextItemUserDriven(userDriven) : nullptr);
}

void VXMediaPlayer::previousMediaItem() { setCurrentMediaItem(_manifest ? _manifest->previousItem() : nullptr); }

// The base player's messages.

void VXMediaPlayer::playerStateChanged(VXAVPlayer* p) {
    if (!_ignorePlayStatusUpdate) tellMedia(_mediaDelegateFlags.delegateStateChanged, "mediaPlayerStateChanged:");
    forward("playerStateChanged:", p);
}

void VXMediaPlayer::playerCurrentItemChanged(VXAVPlayer* p) { forward("playerCurrentItemChanged:", p); }

void VXMediaPlayer::playerCurrentItemEnded(VXAVPlayer* p) {
    Ref<VXMediaPlayer> keep(this);
    forward("playerCurrentItemEnded:", p);
    // The index just past the loaded file's chapters is the first one of the next file. With
    // location 3, length 2 and five chapters in all, 5 is out of range, so the next item follows,
    // marked as not chosen by the user.
    if (!loadChapter_offset(int64_t(_currentChapterRange.location + _currentChapterRange.length), 0)) nextMediaItemUserDriven(false);
}

void VXMediaPlayer::playerErrorDidOccur_error(VXAVPlayer*, OBError* error) {
    Ref<VXMediaPlayer> keep(this);
    VX_LOG("playerErrorDidOccur: %@", error ? error->description() : std::string("(null)"));
    // A URL error is taken to concern this item alone, so playing goes on with the next one. The
    // delegate therefore hears of the item change before it hears of the error.
    if (error && error->domain() == OBURLErrorDomain) {
        nextMediaItemUserDriven(false);
        play();
    }
    tellMedia(_mediaDelegateFlags.delegateErrorDidOccur, "mediaPlayerErrorDidOccur:error:", error);
}

void VXMediaPlayer::playerDurationAvailable(VXAVPlayer* p) {
    // With one time chapter or none, the file's length is taken as the item's. With more, the file
    // may hold just a part, so the item keeps its own duration.
    if (VXMediaItem* i = item(); i && i->timeChapters().size() <= 1) {
        i->setDuration(duration());
        tellMedia(_mediaDelegateFlags.delegateCurrentItemInfoChanged, "mediaPlayer:currentItemInfoChanged:", _currentMediaItem.get());
    }
    forward("playerDurationAvailable:", p);
}

void VXMediaPlayer::player_callbackForTime(VXAVPlayer*, double time) { triggerChapterAt(time); }

void VXMediaPlayer::playerPeriodicUpdate_elapsed_duration_isFinished(VXAVPlayer* p, double elapsed, double duration, bool finished) {
    tellMedia(_mediaDelegateFlags.delegatePeriodicUpdate, "mediaPlayerPeriodicUpdate:elapsed:duration:isFinished:", elapsed,
              duration, finished);
    forward("playerPeriodicUpdate:elapsed:duration:isFinished:", p, elapsed, duration, finished);
}

void VXMediaPlayer::playerLoadStateChanged(VXAVPlayer* p) { forward("playerLoadStateChanged:", p); }

void VXMediaPlayer::playerMediaTypeAvailable(VXAVPlayer* p) { forward("playerMediaTypeAvailable:", p); }

void VXMediaPlayer::playerCurrentItemStopped(VXAVPlayer* p) { forward("playerCurrentItemStopped:", p); }

// Interruptions and failures.

void VXMediaPlayer::impl_rewindFollowingInterruption() { setCurrentMediaTime(std::max(currentMediaTime() - 3, 0.0)); }

void VXMediaPlayer::impl_playbackFailedWithError(OBError*) {
    // Media time is kept, not file time, so that impl_resetPlayer can find the place again
    // whichever file is loaded by then.
    _mediaTimeOfLastFailure = currentMediaTime();
    _stateAtLastFailure = _state;
}

void VXMediaPlayer::impl_resetPlayer(OBNotification*) {
    Ref<VXMediaPlayer> self(this);
    obDispatchAfterSeconds(1, obDispatchGetMainQueue(), [self] {
        self->prepareAudioSession();
        // This has to be set before the seek, because loadChapter_offset reads it to decide
        // whether to play again. The seek goes back one second, so a failure at 125 resumes at
        // 124.
        self->_wasPlaying = self->_stateAtLastFailure == VXAVPlayerStatePlaying;
        self->setCurrentMediaTime(std::max(self->_mediaTimeOfLastFailure - 1, 0.0));
        self->_mediaTimeOfLastFailure = 0;
        self->_stateAtLastFailure = 0;
    });
}

// Now playing, in media time and by chapter.

void VXMediaPlayer::impl_updateNowPlayingInfo() {
    if (_suppressUpdatingNowPlaying) return;
    auto* center = OBNowPlayingInfoCenter::defaultCenter();
    if (_state == VXAVPlayerStateStopped) {
        center->setNowPlayingInfo(std::nullopt);
    } else {
        OBDictionary info;
        double elapsed = currentMediaTime(), total = mediaDuration();
        VXMediaItem* i = item();
        // An item's own dictionary is taken over as it is, and elapsed time and total then stay
        // those of the whole item. Otherwise the entries are built from the chapter and the item.
        if (std::optional<OBDictionary> given = i ? i->nowPlayingInfo() : std::nullopt) {
            for (const auto& [key, value] : *given) info.set(key, value);
        } else if (i) {
            VXMediaChapter* c = asChapter(currentChapterItem());
            if (c && !c->title().empty())
                info.set(std::string(OBMediaItemPropertyTitle), OBValue(c->customTitle().empty() ? c->title() : c->customTitle()));
            if (!i->title().empty()) info.set(std::string(OBMediaItemPropertyAlbumTitle), OBValue(i->title()));
            if (!i->author().empty()) info.set(std::string(OBMediaItemPropertyArtist), OBValue(i->author()));
            if (Ref<UXImage> art = i->artwork())
                info.set(std::string(OBMediaItemPropertyArtwork), OBValue(OBMediaItemArtwork::artworkWithImage(art->gfImage())));
            if (c && !c->persistentID().isNull()) info.set(std::string(OBMediaItemPropertyPersistentID), c->persistentID());
            if (c) {
                // Progress is shown within the chapter: at media time 4225 in a chapter that
                // starts at 4200 and lasts 900 seconds, it reads 25 of 900.
                elapsed = std::max(elapsed - c->mediaTimeRange().start.seconds(), 0.0);
                total = c->mediaTimeRange().duration.seconds();
            }
        }
        // These are set after the copy, so they replace entries of the same key in the item's own
        // dictionary.
        info.set(std::string(OBNowPlayingInfoPropertyElapsedPlaybackTime), OBValue(elapsed));
        info.set(std::string(OBMediaItemPropertyPlaybackDuration), OBValue(total));
        info.set(std::string(OBNowPlayingInfoPropertyPlaybackRate), OBValue(isPlaying() && _player ? _player->rate() : 0.0f));
        info.set(std::string(OBNowPlayingInfoPropertyDefaultPlaybackRate), OBValue(_defaultRate == 0 ? 1.0 : _defaultRate));
        info.set(std::string(OBNowPlayingInfoPropertyPlaybackQueueIndex), OBValue(_manifest ? _manifest->currentIndex() : uint64_t(0)));
        info.set(std::string(OBNowPlayingInfoPropertyPlaybackQueueCount), OBValue(_manifest ? _manifest->count() : uint64_t(0)));
        info.set(std::string(OBNowPlayingInfoPropertyChapterNumber), OBValue(_currentChapterIndex));
        info.set(std::string(OBNowPlayingInfoPropertyChapterCount), OBValue(uint64_t(timeChapters().size())));
        center->setNowPlayingInfo(std::move(info));
    }
    const OBSel changed = OB_SEL("mediaPlayer:nowPlayingInfoChanged:");
    // This is asked at each update, as setMediaDelegate keeps no flag for it. It is sent after a
    // stop too, when the info has just been cleared.
    if (_mediaDelegate.respondsToSelector(changed)) {
        std::optional<OBDictionary> now = center->nowPlayingInfo();
        obSend<void>(_mediaDelegate.object().get(), changed, static_cast<VXMediaPlayer*>(this), now ? OBValue(*now) : OBValue());
    }
}

void VXMediaPlayer::obRegister(OBRegistry& r) {
    // The factory goes through make, so a player created by the runtime gets both set-up steps as
    // well. The dispatched entries tie the impl_ methods to the selectors by which they are
    // called.
    r.def<VXMediaPlayer, VXAVPlayer>("VXMediaPlayer")
        .factory([] { return Ref<OBObject>(VXMediaPlayer::make()); })
        .adopts("VXAVPlayerDelegate")
        .ivar("_currentChapterIndex", &VXMediaPlayer::_currentChapterIndex)
        .ivar("_ignorePlayStatusUpdate", &VXMediaPlayer::_ignorePlayStatusUpdate)
        .exposed("currentTimeInCurrentChapter", &VXMediaPlayer::currentTimeInCurrentChapter)
        .exposed("mediaDuration", &VXMediaPlayer::mediaDuration)
        .exposed("currentChapterDuration", &VXMediaPlayer::currentChapterDuration)
        .exposed("currentMediaItem", &VXMediaPlayer::currentMediaItem)
        .exposed("currentChapter", &VXMediaPlayer::currentChapter)
        .exposed("currentMediaTime", &VXMediaPlayer::currentMediaTime)
        .exposed("setCurrentMediaTime:", &VXMediaPlayer::setCurrentMediaTime)
        .exposed("manifest", &VXMediaPlayer::manifest)
        .exposed("mediaDelegate", &VXMediaPlayer::mediaDelegate)
        .exposed("setMediaDelegate:", &VXMediaPlayer::setMediaDelegate)
        .exposed("onChaptersLoaded:", &VXMediaPlayer::onChaptersLoaded)
        .exposed("playerStateChanged:", &VXMediaPlayer::playerStateChanged)
        .exposed("playerCurrentItemChanged:", &VXMediaPlayer::playerCurrentItemChanged)
        .exposed("playerCurrentItemEnded:", &VXMediaPlayer::playerCurrentItemEnded)
        .exposed("playerErrorDidOccur:error:", &VXMediaPlayer::playerErrorDidOccur_error)
        .exposed("playerDurationAvailable:", &VXMediaPlayer::playerDurationAvailable)
        .exposed("player:callbackForTime:", &VXMediaPlayer::player_callbackForTime)
        .exposed("playerPeriodicUpdate:elapsed:duration:isFinished:", &VXMediaPlayer::playerPeriodicUpdate_elapsed_duration_isFinished)
        .exposed("playerLoadStateChanged:", &VXMediaPlayer::playerLoadStateChanged)
        .exposed("playerMediaTypeAvailable:", &VXMediaPlayer::playerMediaTypeAvailable)
        .exposed("playerCurrentItemStopped:", &VXMediaPlayer::playerCurrentItemStopped)
        .dispatched("setScrubbing:", &VXMediaPlayer::impl_setScrubbing)
        .dispatched("updateNowPlayingInfo", &VXMediaPlayer::impl_updateNowPlayingInfo)
        .dispatched("rewindFollowingInterruption", &VXMediaPlayer::impl_rewindFollowingInterruption)
        .dispatched("playbackFailedWithError:", &VXMediaPlayer::impl_playbackFailedWithError)
        .dispatched("resetPlayer:", &VXMediaPlayer::impl_resetPlayer);
    VXRegisterMediaProtocols(r);
    // All of these are optional, so a delegate may take up any selection of them; that is why each
    // one is tested before it is sent. Through the inherited protocol, the same delegate can also
    // receive the forwarded base messages.
    r.protocol("VXMediaPlayerDelegate")
        .inherits("VXAVPlayerDelegate")
        .optional<void(VXMediaPlayer*, OBObject*)>("mediaPlayer:chapterStarted:")
        .optional<void(VXMediaPlayer*)>("mediaPlayerStateChanged:")
        .optional<void(VXMediaPlayer*, OBError*)>("mediaPlayerErrorDidOccur:error:")
        .optional<void(VXMediaPlayer*, OBObject*)>("mediaPlayer:currentItemChanged:")
        .optional<void(VXMediaPlayer*, OBObject*)>("mediaPlayer:currentItemInfoChanged:")
        .optional<void(VXMediaPlayer*, double, double, bool)>("mediaPlayerPeriodicUpdate:elapsed:duration:isFinished:")
        .optional<void(VXMediaPlayer*, const OBValue&)>("mediaPlayer:nowPlayingInfoChanged:");
}
