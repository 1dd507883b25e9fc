/*
 * Drives read-aloud as a state machine over _phase: Off, Playing, Waiting at the end of the pages,
 * and Paused, with _pausedIn telling which of the middle two a pause returns to. startReading
 * turns the host's map into items and gives playItem an index; the player's messages lead to
 * clipFinished, which queues the next index, until pagesDone waits for new pages or queues a turn.
 * The gap between two clips still counts as Playing and is marked by _betweenItems. Delegate
 * messages are checked against the current player and the phase, so a late one from a dropped
 * player is ignored.
 */
#include "app/reader/shell/readaloud/FLReadAloudEngine.h"

#include "app/mediacore/base/VXSleepManager.h"
#include "app/mediacore/media/VXAVPlayer.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/readaloud/FLReadAloudAudio.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/dispatch/OBTimer.h"

#include <algorithm>

OB_REGISTERS(FLReadAloudEngine);

namespace {

const OBLog& readAloudLog() { return FLReadAloudAudio::log(); }

// For an empty or unknown range no map is asked for, and pagesDone gives no hint and queues no
// turn.
bool pagesKnown(OBRange pages) { return !pages.isNotFound() && pages.length > 0; }

}  // namespace

Ref<FLReadAloudEngine> FLReadAloudEngine::make(FLReadAloudHost* host) {
    Ref<FLReadAloudEngine> engine = adopt(new FLReadAloudEngine());
    engine->_host = host;
    return engine;
}

// The sleep manager holds its holders, so an engine holding the idle timer is not freed before `detach`.
FLReadAloudEngine::~FLReadAloudEngine() {
    cancelQueued();
    // Something else may still hold the player, and it must not keep a dead engine as its
    // delegate.
    if (_player) _player->setDelegate(nullptr);
}

VXAVPlayer* FLReadAloudEngine::ensurePlayer() {
    if (!_player) {
        _player = VXAVPlayer::make();
        _player->setDelegate(this);
    }
    return _player.get();
}

// --- Items --------------------------------------------------------------------------------------

FLReadAloudEngine::Item FLReadAloudEngine::itemOfEntry(const OBValue& entry, const std::string& folder, AudioCache& audio) {
    // An early return leaves `audio` empty, which is the mark playItem skips by.
    Item item;
    item.element = entry["smil"].object();
    item.ordinal = entry["ordinal"].isNull() ? -1 : entry["ordinal"].longLongValue();
    Ref<FLMediaOverlayElement> element = obCast<FLMediaOverlayElement>(item.element.get());
    if (!element) return item;
    item.begin = element->clipBegin();
    item.end = element->clipEnd();
    if (!FLReadAloudAudio::isPlayableClip(item.begin, item.end)) {
        readAloudLog().error("Skipping media overlay element %@: clip %g to %g cannot be played", element->elementId(),
                             item.begin, item.end);
        return item;
    }
    const std::string href = element->audioHref();
    // Refusals are remembered too, as an empty reference, so ten clips of one refused file log one
    // line per map instead of ten.
    if (auto known = audio.find(href); known != audio.end()) {
        item.audio = known->second;
        return item;
    }
    std::string refusal;
    item.audio = audio[href] = FLReadAloudAudio::urlForHref(folder, href, &refusal);
    if (!item.audio)
        readAloudLog().error("Skipping media overlay elements of %@: their audio is refused (%@)", href, refusal);
    return item;
}

std::vector<FLReadAloudEngine::Item> FLReadAloudEngine::itemsOnPages(OBRange pages) {
    std::vector<Item> items;
    if (!_host || !pagesKnown(pages)) return items;
    const OBArray map = _host->readAloudMap(pages);
    const std::string folder = _host->readAloudBookFolder();
    items.reserve(map.size());
    AudioCache audio;
    // Unplayable entries keep their place, so an index into the items is also an index into the
    // host's map, as readAloudStartIndex counts.
    for (const OBValue& entry : map) items.push_back(itemOfEntry(entry, folder, audio));
    return items;
}

// Page numbers count from 1 and ordinals from 0: pages 3 and 4 give ordinals 2 and 3. Ordinals
// named by the items are added when not yet listed, so an item with ordinal 7 makes it 2, 3, 7.
std::vector<int64_t> FLReadAloudEngine::ordinalsShown() const {
    std::vector<int64_t> ordinals;
    if (pagesKnown(_pages))
        for (uint64_t page = _pages.location; page < _pages.end(); ++page) ordinals.push_back(int64_t(page) - 1);
    for (const Item& item : _items)
        if (std::find(ordinals.begin(), ordinals.end(), item.ordinal) == ordinals.end()) ordinals.push_back(item.ordinal);
    return ordinals;
}

// --- Starting and stopping ------------------------------------------------------------------------

void FLReadAloudEngine::start() { startReading(nullptr); }

bool FLReadAloudEngine::startAtElement(OBObject* element) { return element && startReading(element); }

// All that can fail comes before the first change of state, so a false return leaves the current
// reading as it was.
bool FLReadAloudEngine::startReading(OBObject* element) {
    if (!_host) return false;
    const OBRange pages = _host->readAloudPages();
    std::vector<Item> items = itemsOnPages(pages);
    size_t at = 0;
    if (element) {
        auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) {
            return item.element && (item.element.get() == element || item.element->isEqual(element));
        });
        if (found == items.end()) {
            readAloudLog().info("A selected media overlay element is not on the pages shown; nothing is read");
            return false;
        }
        at = size_t(found - items.begin());
    }
    cancelQueued();
    // The highlight is an index into _items. It must be cleared while the old items are still
    // there, or it would name another element.
    setHighlighted(false);
    // Both are worked out before _phase and _pages are overwritten. Starting again on the same
    // pages while reading does not run the page hooks a second time.
    const bool newPages = _phase == Phase::Off || pages != _pages;
    const bool wasOff = _phase == Phase::Off;
    _items = std::move(items);
    _pages = pages;
    // The first item after a start must not call for a page focus; only a later change of ordinal
    // does.
    _lastOrdinal.reset();
    _phase = Phase::Playing;
    if (wasOff) _host->readAloudStateChanged(true);
    if (newPages) runPageHooks(true, _host->readAloudContentControllers(ordinalsShown()));
    // With 5 items a start index of 9 becomes 4 and -2 becomes 0. With no items the upper bound
    // would fall below the lower one, so the clamp is left out and playItem(0) goes straight to
    // pagesDone.
    if (!element && !_items.empty()) at = size_t(std::clamp<int64_t>(_host->readAloudStartIndex(), 0, int64_t(_items.size()) - 1));
    playItem(at);
    return true;
}

void FLReadAloudEngine::stop() {
    if (_phase == Phase::Off) return;
    cancelQueued();
    setHighlighted(false);
    stopPlayer();
    holdIdleTimer(false);
    _phase = Phase::Off;
    if (!_host) return;
    _host->readAloudStateChanged(false);
    _host->readAloudNextPageHint(false);
    // ordinalsShown reads the items as well as the pages, so the items are cleared only after the
    // marks are off.
    runPageHooks(false, _host->readAloudContentControllers(ordinalsShown()));
    _items.clear();
}

void FLReadAloudEngine::detach() {
    // The host goes first, so whatever the player reports while it stops finds no reader to call.
    _host = nullptr;
    _phase = Phase::Off;
    cancelQueued();
    holdIdleTimer(false);
    stopPlayer();
}

void FLReadAloudEngine::forgetAudio() {
    stopPlayer();
    // Without a player, a paused reading resumes through playItem, which starts the interrupted
    // item again from its begin.
    if (_player) _player->setDelegate(nullptr);
    _player = nullptr;
}

void FLReadAloudEngine::stopPlayer() {
    if (!_player) return;
    _player->setEndTime(0);
    _player->stop();
}

// Uses _host unchecked: callers make sure there is one.
void FLReadAloudEngine::runPageHooks(bool reading, const std::vector<Ref<FLContentViewController>>& controllers) {
    for (const Ref<FLContentViewController>& controller : controllers) {
        _host->readAloudPageHook(reading ? FLReadAloudPageHook::InstallClickHandlers : FLReadAloudPageHook::RemoveClickHandlers,
                                 controller.get());
        _host->readAloudPageHook(reading ? FLReadAloudPageHook::MarkupDocument : FLReadAloudPageHook::CleanDocument,
                                 controller.get());
    }
}

std::optional<int64_t> FLReadAloudEngine::ordinalBeingRead() const {
    // A pause at the end of the pages is on no item. Between two clips, the one just finished
    // still counts as being read.
    const bool onItem = _phase == Phase::Playing || (_phase == Phase::Paused && _pausedIn == Phase::Playing);
    if (!onItem || _index >= _items.size()) return std::nullopt;
    return _items[_index].ordinal;
}

// --- Pausing ---------------------------------------------------------------------------------------

void FLReadAloudEngine::pause() {
    // Paused from outside first: the reader's own pause holds, even when the outside cause ends.
    if (_phase == Phase::Paused && _player) _player->pause();
    pauseReading(true);
    // Set last, because pauseReading clears it. If nothing was being read the phase is not Paused
    // and the flag stays false.
    _pausedByReader = _phase == Phase::Paused;
}

// A player paused from outside stays as it is, so that it may go on by itself (an interruption's end).
void FLReadAloudEngine::pauseReading(bool pausePlayer) {
    if (_phase != Phase::Playing && _phase != Phase::Waiting) return;
    const bool hinted = _phase == Phase::Waiting;
    _pausedIn = _phase;
    // Changed before the player is paused, so that the player's own report of the pause finds
    // nothing left to do in playerStateChanged.
    _phase = Phase::Paused;
    _pausedByReader = false;
    cancelQueued();
    setHighlighted(false);
    if (_player && pausePlayer) _player->pause();
    holdIdleTimer(false);
    if (hinted && _host) _host->readAloudNextPageHint(false);
}

// A pause at the end of the pages gives the hint again and waits the full turn delay anew. A pause
// between clips cancelled the queued item, so the next index is played: if item 3 had finished,
// item 4 starts. Otherwise the player goes on inside the clip, with the phase set first so its
// report is not taken for a restart from outside.
void FLReadAloudEngine::resume() {
    if (_phase != Phase::Paused || !_host) return;
    if (_pausedIn == Phase::Waiting) {
        pagesDone();
    } else if (_betweenItems || !_player || !_player->currentItem()) {
        _phase = Phase::Playing;
        playItem(_betweenItems ? _index + 1 : _index);
    } else {
        showPlayingClip();
        FLReadAloudAudio::postMediaWillPlay(_player.get());
        _player->play();
    }
}

void FLReadAloudEngine::showPlayingClip() {
    _phase = Phase::Playing;
    // The pause emptied _highlighted, so it is set from _index again; without that setHighlighted
    // would do nothing.
    _highlighted = _index;
    setHighlighted(true);
    holdIdleTimer(true);
}

void FLReadAloudEngine::playerStateChanged(VXAVPlayer* player) {
    if (player != _player.get() || !_host) return;
    if (player->state() == VXAVPlayerStatePaused && _phase == Phase::Playing && !_betweenItems)
        pauseReading(false);
    else if (player->state() == VXAVPlayerStatePlaying && _phase == Phase::Paused && _pausedIn == Phase::Playing &&
             !_betweenItems && !_pausedByReader)
        showPlayingClip();
}

// --- Playing ----------------------------------------------------------------------------------------

void FLReadAloudEngine::playItem(size_t index) {
    // Drops a queued item or turn first, so that a start in the gap between clips does not leave
    // two chains of playback running.
    cancelQueued();
    while (index < _items.size() && !_items[index].audio) ++index;
    if (index >= _items.size()) {
        pagesDone();
        return;
    }
    _index = index;
    _betweenItems = false;
    _phase = Phase::Playing;
    const Item& item = _items[index];
    // The focus call takes a page number, one more than the ordinal: moving from ordinal 4 to 5
    // focuses page 6.
    if (_lastOrdinal && *_lastOrdinal != item.ordinal) _host->readAloudFocusOnPage(item.ordinal + 1);
    _lastOrdinal = item.ordinal;
    _highlighted = index;
    setHighlighted(true);
    holdIdleTimer(true);
    VXAVPlayer* player = ensurePlayer();
    // The player's duration belongs to the audio it has loaded, so it can be checked right away
    // only when this item uses the same audio. For new audio the check waits for
    // playerDurationAvailable.
    const Ref<OBURL> loaded = player->assetURL();
    const bool sameAudio = loaded && loaded->isEqual(item.audio.get());
    if (sameAudio && skipIfPastTheAudio()) return;
    // Cleared first, so the end is observed anew even when it equals the last clip's.
    player->setEndTime(0);
    player->setAssetURL(item.audio);
    player->setEndTime(item.end);
    FLReadAloudAudio::postMediaWillPlay(player);
    player->playFrom(item.begin);
}

void FLReadAloudEngine::playerDurationAvailable(VXAVPlayer* player) {
    if (player == _player.get() && _phase == Phase::Playing && !_betweenItems) skipIfPastTheAudio();
}

bool FLReadAloudEngine::skipIfPastTheAudio() {
    const double duration = _player->duration();
    // Written as a negation so that NaN counts as unknown, like 0. With a duration of 10, a clip
    // beginning at 10 or 12 is skipped and one beginning at 9.5 plays.
    if (!(duration > 0) || _index >= _items.size() || _items[_index].begin < duration) return false;
    Ref<FLMediaOverlayElement> element = obCast<FLMediaOverlayElement>(_items[_index].element.get());
    readAloudLog().error("Skipping media overlay element %@: its clip begins at %g, past its audio's end at %g",
                         element ? element->elementId() : std::string(), _items[_index].begin, duration);
    stopPlayer();
    clipFinished();
    return true;
}

void FLReadAloudEngine::playerCurrentItemEnded(VXAVPlayer* player) {
    if (player == _player.get() && _phase == Phase::Playing) clipFinished();
}

void FLReadAloudEngine::playerErrorDidOccur_error(VXAVPlayer* player, OBError* error) {
    if (player != _player.get() || _phase != Phase::Playing) return;
    readAloudLog().error("Read-aloud audio failed: %@", error ? error->localizedDescription() : std::string("unknown error"));
    clipFinished();
}

// The next item is queued, so a pause in between cancels it.
void FLReadAloudEngine::clipFinished() {
    setHighlighted(false);
    holdIdleTimer(false);
    // The phase stays Playing in the gap; this flag keeps the player's pause and play reports from
    // being taken for outside ones.
    _betweenItems = true;
    Weak<FLReadAloudEngine> weak(this);
    // The zero delay lets the player's message return before the next clip starts, and a run of
    // skipped clips does not nest playItem within itself. The weak reference keeps a pending timer
    // from holding the engine alive.
    _queuedItem = OBTimer::scheduledTimerWithTimeInterval_repeats_block(0, false, [weak](OBTimer*) {
        if (Ref<FLReadAloudEngine> self = weak.lock()) {
            self->_queuedItem = nullptr;
            self->playItem(self->_index + 1);
        }
    });
}

void FLReadAloudEngine::pagesDone() {
    cancelQueued();
    setHighlighted(false);
    holdIdleTimer(false);
    // Set even when the pages are unknown, so that pagesDidChange can still take reading up again.
    _phase = Phase::Waiting;
    if (!_host || !pagesKnown(_pages)) return;
    _host->readAloudNextPageHint(true);
    if (OBUserDefaults::standardUserDefaults()->boolForKey(kAutoTurnKey)) queueTurn();
}

void FLReadAloudEngine::queueTurn() {
    Weak<FLReadAloudEngine> weak(this);
    _queuedTurn = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kPageTurnDelay, false, [weak](OBTimer*) {
        if (Ref<FLReadAloudEngine> self = weak.lock()) {
            self->_queuedTurn = nullptr;
            self->turnPage();
        }
    });
}

// A page the user is turning by hand is left to them for another moment. At the book's end there is
// nothing to turn to, and reading ends.
void FLReadAloudEngine::turnPage() {
    if (!_host || _phase != Phase::Waiting) return;
    // Asks again after another full delay, for as long as the finger is on the page.
    if (_host->readAloudIsManualCurlInProgress()) {
        queueTurn();
        return;
    }
    if (!_host->readAloudTurnPage()) {
        stop();
        return;
    }
    // If the host does not report the new pages yet, reading stays Waiting until pagesDidChange or
    // contentViewReady finds them.
    pagesDidChange();
}

void FLReadAloudEngine::pagesDidChange() {
    if (_phase != Phase::Waiting || !_host) return;
    if (_host->readAloudPages() != _pages) start();
}

void FLReadAloudEngine::contentViewReady(FLContentViewController* controller) {
    if (!_host || !controller || _phase == Phase::Off) return;
    const std::vector<int64_t> shown = ordinalsShown();
    // A controller loaded for a page that is not shown gets no marks. If the pages themselves
    // changed while waiting, the call below restarts reading and marks the new ones.
    if (std::find(shown.begin(), shown.end(), controller->ordinal()) != shown.end())
        runPageHooks(true, {Ref<FLContentViewController>(controller)});
    pagesDidChange();
}

void FLReadAloudEngine::setHighlighted(bool on) {
    if (!_highlighted || !_host || *_highlighted >= _items.size()) return;
    const Item& item = _items[*_highlighted];
    // Emptied before the controllers are told, so a second clear does nothing.
    if (!on) _highlighted.reset();
    const std::string_view selector = on ? "highlightMediaOverlayElement:" : "clearMediaOverlayElement:";
    for (const Ref<FLContentViewController>& controller : _host->readAloudContentControllers({item.ordinal}))
        flSendIfAnswered(controller.get(), selector, {OBValue(item.element)});
}

void FLReadAloudEngine::holdIdleTimer(bool hold) {
    // Pairs each retain with one release, however often callers repeat the same request.
    if (hold == _holdingIdleTimer) return;
    _holdingIdleTimer = hold;
    if (hold)
        VXSleepManager::sharedInstance()->retainIdleTimerDisabledForObject(this);
    else
        VXSleepManager::sharedInstance()->releaseIdleTimerDisabledForObject(this);
}

void FLReadAloudEngine::cancelQueued() {
    for (Ref<OBTimer>* timer : {&_queuedItem, &_queuedTurn}) {
        if (*timer) (*timer)->invalidate();
        *timer = nullptr;
    }
}

void FLReadAloudEngine::obRegister(OBRegistry& r) {
    using C = FLReadAloudEngine;
    r.def<C, OBObject>("FLReadAloudEngine")
        .adopts("VXAVPlayerDelegate")
        .exposed("playerStateChanged:", &C::playerStateChanged)
        .exposed("playerDurationAvailable:", &C::playerDurationAvailable)
        .exposed("playerCurrentItemEnded:", &C::playerCurrentItemEnded)
        .exposed("playerErrorDidOccur:error:", &C::playerErrorDidOccur_error);
}
