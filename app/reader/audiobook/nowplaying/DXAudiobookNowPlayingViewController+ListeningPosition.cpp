// The now-playing screen's hold on the listener's place: the bookmark stored
// at every stop, the last book played and when (shared by every book), the
// roll-back of a few seconds after a long break, the last-stop marker, and
// the play count of a chapter heard to its end.

#include "DXAudiobookNowPlayingViewController.h"

#include "app/mediacore/media/VXMediaChapter.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/dispatch/OBClock.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr std::string_view kLastPlaytimeKey = "DXAudiobookLastPlaytime", kLastPlayAssetIDKey = "DXAudiobookLastPlayAssetID";
// More than this long paused moves the marker to the stop.
constexpr double kMarkerBreak = 3600;

// A stored value of another type counts as missing.
std::optional<OBDate> storedDate(std::string_view key) {
    const OBValue value = OBUserDefaults::standardUserDefaults()->objectForKey(key);
    return value.isDate() ? std::optional<OBDate>(value.date()) : std::nullopt;
}

std::optional<std::string> storedString(std::string_view key) {
    const OBValue value = OBUserDefaults::standardUserDefaults()->objectForKey(key);
    return value.isString() ? std::optional<std::string>(value.stringValue()) : std::nullopt;
}

// The roll-back for a break of that many seconds; none for ten minutes or less.
std::optional<double> rollBackFor(double elapsed) {
    if (elapsed > 3600) return 10;
    if (elapsed > 1800) return 8;
    if (elapsed > 600) return 5;
    return std::nullopt;
}

}  // namespace

double DXAudiobookNowPlayingViewController::_bookmarkTime() const {
    DXAudiobookQueryMediaItem* item = mediaItem();
    return item ? item->bookmarkTime() : 0;
}

void DXAudiobookNowPlayingViewController::_updateBookmarkTo(double seconds) {
    DXAudiobookQueryMediaItem* item = mediaItem();
    if (!item || _suppressUpdatingBookmarkTime) return;
    item->setBookmarkTime(seconds);
    _updateLastPlayDetails();
}

void DXAudiobookNowPlayingViewController::_updateLastPlayDetails() {
    if (!_helper) return;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    defaults->setObject(OBValue(OBClock::shared().date()), kLastPlaytimeKey);
    defaults->setObject(OBValue(_helper->assetID()), kLastPlayAssetIDKey);
}

void DXAudiobookNowPlayingViewController::_updateBookmarkToCurrentTime() {
    DXAudiobookQueryMediaItem* item = mediaItem();
    if (!_player || !item || _suppressUpdatingBookmarkTime) return;
    // A book heard to its end is kept at its end, so the next opening starts it again. The marker's
    // last stop (_lastBookmarkTime) moves only after a long break.
    if (_closingBookAfterFinishing && !_player->currentItem()) _updateBookmarkTo(item->duration());
    // An unloaded player's time is no position: nothing is overwritten with it.
    else if (_player->loadState() != VXAVPlayerLoadStateUnknown) _updateBookmarkTo(_player->currentMediaTime());
}

bool DXAudiobookNowPlayingViewController::_hasHelperAssetBeenPausedForLongerThanInterval(double seconds) {
    const std::optional<std::string> asset = storedString(kLastPlayAssetIDKey);
    const std::optional<OBDate> date = storedDate(kLastPlaytimeKey);
    if (!_helper || !asset || !date || *asset != _helper->assetID()) return false;
    return OBClock::shared().date().timeIntervalSinceDate(*date) > seconds;
}

void DXAudiobookNowPlayingViewController::_rollBackIfNeeded() {
    if (!_player || isPlaying()) return;
    const std::optional<std::string> asset = storedString(kLastPlayAssetIDKey);
    const std::optional<OBDate> lastPlay = storedDate(kLastPlaytimeKey);
    if (!asset || !lastPlay) return;
    // This book's own last play, else when another book was last heard: this one's last opening.
    std::optional<OBDate> reference;
    if (_helper && *asset == _helper->assetID()) reference = lastPlay;
    else if (const OBValue opened = _helper ? _helper->options()[DXHelperDateLastOpenKey] : OBValue(); opened.isDate())
        reference = opened.date();
    if (reference)
        if (std::optional<double> amount = rollBackFor(OBClock::shared().date().timeIntervalSinceDate(*reference))) _rollBackTime = *amount;
    if (!(_rollBackTime > 0)) return;
    // From the loaded player's time, else from the stored position (an unloaded player reads 0).
    const double from = _player->loadState() != VXAVPlayerLoadStateUnknown ? _player->currentMediaTime() : _bookmarkTime();
    const double to = std::max(from - _rollBackTime, 0.0);
    _player->setCurrentMediaTime(to);
    _updateBookmarkTo(to);
}

void DXAudiobookNowPlayingViewController::_updateMarkerIfNeeded() {
    if (_pausedTime > 0 && OBClock::shared().now() - _pausedTime > kMarkerBreak) _lastBookmarkTime = _bookmarkTime();
    if (isViewLoaded()) _dropMarkerAtMediaTime(_lastBookmarkTime);
}

void DXAudiobookNowPlayingViewController::_updatePlayCount() {
    if (!_player) return;
    Ref<OBObject> chapter = _player->currentChapterItem();
    if (auto* segment = dynamic_cast<VXMediaChapter*>(chapter.get()))
        segment->incrementPlayCountForStopTime(_player->currentMediaTime());
}

void DXAudiobookNowPlayingViewController::onAppWillEnterForeground(OBNotification*) {
    _rollBackIfNeeded();
    _updateMarkerIfNeeded();
    _restartMarquee();
}
