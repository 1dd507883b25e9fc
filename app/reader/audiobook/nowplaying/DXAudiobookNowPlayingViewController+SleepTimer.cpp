// The now-playing screen's sleep timer: a timed stop counted on the dispatch
// clock from the pick (also while paused), or a stop when the chapter that
// was playing at the pick has ended. The sleep screen reports the pick.

#include "DXAudiobookNowPlayingViewController.h"

#include "app/mediacore/media/VXMediaChapter.h"
#include "app/mediacore/media/VXMediaItem.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"

#include <array>
#include <cmath>

namespace {

constexpr uint64_t kSleepOff = 0, kSleepAtChapterEnd = 1, kSleepCustom = 8;
// Options 2 to 7.
constexpr std::array<double, 6> kSleepDurations = {300, 600, 900, 1800, 2700, 3600};

}  // namespace

double DXAudiobookNowPlayingViewController::_timeIntervalForSleepTimer(uint64_t option) {
    return option >= 2 && option - 2 < kSleepDurations.size() ? kSleepDurations[option - 2] : 0;
}

void DXAudiobookNowPlayingViewController::setSleepOption(uint64_t option) {
    // A second end-of-chapter pick keeps waiting for the chapter of the first.
    if (option == kSleepAtChapterEnd && _sleepOption == kSleepAtChapterEnd) return;
    _sleepOption = option;
    _clearSleepTimer();
    if (option == kSleepCustom) return;  // the custom time arrives on its own
    if (option == kSleepAtChapterEnd) _sleepWhenChapterEnds = _player ? _player->currentChapter() : -1;
    if (const double interval = _timeIntervalForSleepTimer(option); interval > 0) return _updateSleepTimerWithTimeInterval(interval);
    updateSleepTimer();
}

void DXAudiobookNowPlayingViewController::_clearSleepTimer() {
    if (_sleepTimer) _sleepTimer->invalidate();
    _sleepTimer = nullptr;
    _sleepDuration = 0;
    _sleepStartDate.reset();
    _sleepWhenChapterEnds = -1;
}

void DXAudiobookNowPlayingViewController::_updateSleepTimerWithTimeInterval(double seconds) {
    // A time from outside that is no finite number above 0 starts nothing.
    _sleepDuration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (_sleepDuration <= 0) return;
    if (_sleepTimer) {
        VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            __func__, __FILE__, __LINE__, "Expecting the sleep timer to be nil");
        _sleepTimer->invalidate();
    }
    _sleepStartDate = OBClock::shared().date();
    // The timer holds its block until invalidated: it must not keep the screen.
    Weak<DXAudiobookNowPlayingViewController> weak(this);
    _sleepTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(1, true, [weak](OBTimer* timer) {
        if (Ref<DXAudiobookNowPlayingViewController> self = weak.lock()) self->sleepTimer_(timer);
        else timer->invalidate();
    });
}

void DXAudiobookNowPlayingViewController::sleepTimer_(OBTimer*) {
    if (!isPlaying()) updateSleepTimer();
}

void DXAudiobookNowPlayingViewController::updateSleepTimer() {
    if (_sleepOption == kSleepOff || _sleepOption == kSleepAtChapterEnd || !_sleepStartDate) return;
    if (OBClock::shared().date().timeIntervalSinceDate(*_sleepStartDate) < _sleepDuration) return;
    pause();
    setSleepOption(kSleepOff);
}

double DXAudiobookNowPlayingViewController::_calculateRemainingSleepDurationForChapterEnd() const {
    if (!_player) return 0;
    double remaining = std::max(_player->currentChapterDuration() - _player->currentTimeInCurrentChapter(), 0.0);
    auto* item = _manifest ? dynamic_cast<VXMediaItem*>(_manifest->currentItem().get()) : nullptr;
    if (!item) return remaining;
    const std::vector<Ref<OBObject>> chapters = item->timeChapters();
    const int64_t last = std::min<int64_t>(_sleepWhenChapterEnds, int64_t(chapters.size()) - 1);
    for (int64_t index = _player->currentChapter() + 1; index <= last; ++index)
        if (auto* chapter = dynamic_cast<VXMediaChapter*>(chapters[size_t(index)].get()))
            remaining += chapter->mediaTimeRange().duration.seconds();
    return remaining;
}

// --- The sleep screen's delegate -------------------------------------------------------------------

uint64_t DXAudiobookNowPlayingViewController::currentStateForSleepViewController(OBObject*) { return _sleepOption; }

void DXAudiobookNowPlayingViewController::sleepViewController_didPickState(OBObject*, uint64_t state) {
    setSleepOption(state);
    // The custom pick keeps the screen up for its time picker.
    if (state == kSleepCustom || !_sleepVC || !presentedViewController()) return;
    Weak<DXAudiobookNowPlayingViewController> weak(this);
    dismissViewControllerAnimated_completion(true, [weak] {
        if (Ref<DXAudiobookNowPlayingViewController> self = weak.lock()) self->setNeedsStatusBarAppearanceUpdate();
    });
}

void DXAudiobookNowPlayingViewController::sleepViewController_updateCustomSleepTime(OBObject*, double seconds) {
    _clearSleepTimer();
    _updateSleepTimerWithTimeInterval(seconds);
}
