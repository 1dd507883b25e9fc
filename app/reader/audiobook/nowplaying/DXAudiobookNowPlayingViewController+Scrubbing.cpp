// The now-playing screen's chapter scrubber: the scrub with its short previews
// and fine-scrub speeds, the heads-up track over the scrubber that tells where
// a scrub or a skip lands, the last-stop marker, and the time and title labels.

#include "DXAudiobookNowPlayingViewController.h"

#include "DXAudiobookScrubberFeedbackStringProducer.h"
#include "DXHUDTrack.h"
#include "DXImagePlayControl.h"
#include "DXMarkerTrack.h"

#include "app/mediacore/base/OBDate+VXAdditions.h"
#include "app/mediacore/media/VXMediaChapter.h"
#include "app/mediacore/tables/VXCustomSlider.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImpactFeedbackBehavior.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

namespace {

// The scrub never lands closer than this to the chapter's end, and the preview starts this long after the
// finger stopped.
constexpr double kEndGuard = 0.4, kPreviewDelay = 0.4;
// The offset holds while a scrub runs; _hudFadeStopped_finished_context sets it back to 0 once the
// track has faded out.
constexpr double kHUDFadeDuration = 0.2, kHUDDisappearDelay = 1.0, kHUDScrubOffset = -14;
// The slider's speed is the index here, 0 being full speed, so the order matters. The metadata
// labels accept 0 to 3 only; a further key needs that bound moved too.
constexpr const char* kSpeedKeys[] = {"Hi_Speed_Scrubbing", "Half_Speed_Scrubbing", "Quarter_Speed_Scrubbing", "Fine_Scrubbing"};

std::string localized(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<DXAudiobookNowPlayingViewController>(), key);
}

// Keeps NaN and infinity, which a player may report for a time it does not know, out of the label
// texts.
double finiteOrZero(double seconds) { return std::isfinite(seconds) ? seconds : 0; }

// The share of the chapter played; 0 for a chapter of no length (or none that is a number).
float chapterProgress(VXMediaPlayer* player) {
    // With 75 s played of 300 the share is 0.25. A NaN duration fails d > 0 and gives 0; a NaN
    // elapsed time passes that test and is caught by the finite check below.
    const double d = player->currentChapterDuration(), e = player->currentTimeInCurrentChapter();
    const double f = d > 0 ? e / d : 0;
    return std::isfinite(f) ? float(f) : 0;
}

// One minute or several, one hour or several; none for 0.
std::string countText(int64_t count, std::string_view one, std::string_view several) {
    // The empty string tells _timeRemainingStringForTOCWithPlayer to leave this unit out of its
    // sentence.
    if (count <= 0) return {};
    return count == 1 ? localized(one) : obStringWithFormat(localized(several), count);
}

}  // namespace

// --- The scrub ----------------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::beginTracking(VXCustomSlider* slider) {
    if (!_player) return;
    // Read before pause() below, which would otherwise make every book look paused and leave
    // endTracking nothing to resume.
    _wasPlaying = _player->isPlaying();
    _player->setSuppressUpdatingNowPlaying(true);
    // While this is set both bookmark methods return early, so the positions passed through during
    // the scrub and its previews are not stored as the listener's place.
    _suppressUpdatingBookmarkTime = true;
    // The producer gets the time at which the scrub began, before the first movement changes it.
    // _updateFeedback below reads its texts, so it has to exist by then.
    _hudFeedbackProducer = DXAudiobookScrubberFeedbackStringProducer::makeWithStartTime_player(_player->currentTime(), _player);
    if (_hudTrack) _hudTrack->setVerticalOffset(kHUDScrubOffset);
    pause();
    _updateFeedback();
    _scrubberImpactBehavior = UXImpactFeedbackBehavior::behaviorWithStyle(UXImpactFeedbackStyleMedium);
    // Made ready now because the impact itself comes later, when fineScrubSpeedChanged reports a
    // new speed.
    _scrubberImpactBehavior->prepare();
    (void)slider;
}

// Turns the slider's share of the chapter into a media time. For a chapter from 300 s that lasts
// 200 s, 0.25 seeks to 350 s, while 1.0 is held back by the end guard to 499.6 s.
void DXAudiobookNowPlayingViewController::setChapterProgress(OBObject* sender) {
    auto* slider = dynamic_cast<UXSlider*>(sender);
    // Written as a negated comparison so that a NaN duration is turned away as well as zero.
    if (!slider || !_player || !(_player->duration() > 0)) return;
    const double s = _currentMediaTimeRange.start.seconds(), d = _player->currentChapterDuration();
    if (!std::isfinite(s) || !std::isfinite(d)) return;
    // The end guard alone would land before the start of a chapter shorter than itself.
    const double offset = std::max(std::min(d - kEndGuard, double(slider->value()) * d), 0.0);
    // In a chapter of 0.3 s the guard gives -0.1, which was raised to 0 above, so the seek lands
    // on the chapter's start.
    _player->setCurrentMediaTime(s + offset);
    _updateFeedback();
    // A book that was paused before the scrub only seeks; it gets no preview.
    if (!_wasPlaying) return;
    // Each movement pauses the preview again; resting the finger starts the next one.
    if (_sliderPlaybackPreviewTimer) _sliderPlaybackPreviewTimer->invalidate();
    _sliderPlaybackPreviewTimer = nullptr;
    _isPlayingPreview = false;
    pause();
    // The screen holds the timer and the timer holds its block, so a strong reference here would
    // keep the screen alive through its own timer.
    Weak<DXAudiobookNowPlayingViewController> weak(this);
    // This timer is only created here and starts counting once it is added to the run loop below.
    // With movements at 0, 0.2 and 0.3 s, the preview starts at about 0.7 s.
    _sliderPlaybackPreviewTimer = OBTimer::timerWithTimeInterval_repeats_block(kPreviewDelay, false, [weak](OBTimer* timer) {
        if (Ref<DXAudiobookNowPlayingViewController> self = weak.lock()) self->_sliderPreviewTimerDidFire(timer);
    });
    // The finger still holds the scrubber: the timer runs in the tracking mode too.
    OBRunLoop::mainRunLoop()->addTimer_forMode(_sliderPlaybackPreviewTimer.get(), OBRunLoopCommonModes);
}

// Plays from wherever the last movement left the player. The flag stays set until the next
// movement or the end of the scrub clears it.
void DXAudiobookNowPlayingViewController::_sliderPreviewTimerDidFire(OBTimer*) {
    play();
    _isPlayingPreview = true;
}

// Speed 0 shows the bubble and any other speed hides it, since the title labels then name the
// speed. The impact lets the finger feel the change.
void DXAudiobookNowPlayingViewController::fineScrubSpeedChanged(VXCustomSlider* slider) {
    if (!slider) return;
    _animateHUDToAlpha(slider->speed() != 0 ? 0 : 1);
    _updateMetadataLabelsWithChapter_scrubberTracking(currentChapter().get(), slider->isTracking());
    if (_scrubberImpactBehavior) _scrubberImpactBehavior->impactOccurred();
}

// Undoes what beginTracking set up. The order counts: the suppressions are lifted first, then the
// final position is published and stored, and only then does playback resume.
void DXAudiobookNowPlayingViewController::endTracking(VXCustomSlider* slider) {
    if (_player) {
        _player->setSuppressUpdatingNowPlaying(false);
        _player->updateNowPlayingInfo();
    }
    _suppressUpdatingBookmarkTime = false;
    // Has to follow the line that clears the suppression, or it would return early and the place
    // chosen by the scrub would not be stored.
    _updateBookmarkToCurrentTime();
    // The bubble stays for another second, so the listener can still read where the scrub landed.
    _setHUDDisappearTimer();
    // A preview still waiting would start playback after the scrub of a paused book.
    if (_sliderPlaybackPreviewTimer) _sliderPlaybackPreviewTimer->invalidate();
    _sliderPlaybackPreviewTimer = nullptr;
    _isPlayingPreview = false;
    // Playback resumes only if it was running when the scrub began, even where no preview had
    // started yet.
    if (_wasPlaying) {
        play();
        _wasPlaying = false;
    }
    // Back to full speed, so the next scrub does not start with the bubble hidden as for a slow
    // one.
    if (slider) slider->setSpeed(0);
    // Passes false outright instead of asking for the tracking state, so the book and chapter
    // titles replace the scrubbing texts at once.
    _updateMetadataLabelsWithChapter_scrubberTracking(currentChapter().get(), false);
    _scrubberImpactBehavior = nullptr;
}

// Handles taps on the slider that hit a marker. The point arrives in the slider's coordinates and
// is converted to the marker track's before the lookup; a tap beside the markers does nothing.
void DXAudiobookNowPlayingViewController::tapped_atLocation(VXCustomSlider* slider, GFPoint point) {
    if (!slider || !_markerTrack) return;
    const uint64_t index = _markerTrack->indexOfMarkerAtPoint(slider->convertPoint_toView(point, _markerTrack.get()));
    if (index != DXMarkerTrack::NotFound) _markerTrackTappedAtIndex(index);
}

// --- The heads-up track ----------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::_configureHUDTrack() {
    // Starts the track without a title and fully transparent; the first _updateHUD with a text
    // fades it in.
    if (!_hudTrack) return;
    _hudTrack->setShapeColor(UXColor::colorWithWhite_alpha(0, 0.9).get());
    _hudTrack->setTitle(OBValue());
    _hudTrack->setAlpha(0);
}

void DXAudiobookNowPlayingViewController::_animateHUDToAlpha(double alpha) {
    // The alpha reads as its target as soon as a fade is set up, so repeated calls with the same
    // value leave a running fade alone.
    if (!_hudTrack || _hudTrack->alpha() == alpha) return;
    UXView::beginAnimations_context("kHUDFade", nullptr);
    // A fade reversed halfway goes on from the opacity on screen instead of jumping to its end
    // first.
    UXView::setAnimationBeginsFromCurrentState(true);
    UXView::setAnimationDuration(kHUDFadeDuration);
    UXView::setAnimationDelegate(this);
    // Only a fade to nothing has cleaning up to do, so only that one reports its end. The selector
    // must match the name in obRegisterScrubbing.
    if (std::fabs(alpha) < 0.01) UXView::setAnimationDidStopSelector(OB_SEL("_hudFadeStopped:finished:context:"));
    _hudTrack->setAlpha(alpha);
    UXView::commitAnimations();
}

void DXAudiobookNowPlayingViewController::_hudFadeStopped_finished_context(const std::string&, const OBValue& finished, void*) {
    // A fade that was cut short by a newer one reports not finished, and the newer one then
    // decides what happens to the producer.
    if (!finished.boolValue() || !_hudTrack) return;
    // A slower speed hides the bubble in the middle of a scrub, which still needs its producer.
    if (_hudTrack->alpha() < 0.01 && !(_skipController && _skipController->isActive()) && !scrubberTracking()) {
        // Without a producer _updateHUDTitle yields an empty text, which keeps the bubble hidden
        // until another producer is set.
        _hudFeedbackProducer = nullptr;
        _hudTrack->setVerticalOffset(0);
    }
}

// Each call cancels the waiting timer and starts the full second again, so at most one is pending
// and the last call decides when the fade begins.
void DXAudiobookNowPlayingViewController::_setHUDDisappearTimer() {
    if (_hudDisappearTimer) _hudDisappearTimer->invalidate();
    Weak<DXAudiobookNowPlayingViewController> weak(this);
    _hudDisappearTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kHUDDisappearDelay, false, [weak](OBTimer* timer) {
        if (Ref<DXAudiobookNowPlayingViewController> self = weak.lock()) self->_fadeOutHUD(timer);
    });
}

void DXAudiobookNowPlayingViewController::_fadeOutHUD(OBTimer*) { _animateHUDToAlpha(0); }

// Each call puts off the fade by another second. With no text to show, the bubble fades at once.
void DXAudiobookNowPlayingViewController::_keepHUDTrackVisible() {
    _animateHUDToAlpha(_hudText.empty() ? 0 : 1);
    _setHUDDisappearTimer();
}

void DXAudiobookNowPlayingViewController::_updateHUDTitle() {
    DXHUDTrack::withoutActions([&] {
        auto* producer = dynamic_cast<DXAudiobookFeedbackStringProducer*>(_hudFeedbackProducer.get());
        _hudText = producer ? producer->hudFeedbackString().value_or("") : std::string();
        // With no text the track keeps its old title, so a bubble that is fading out does not go
        // blank. _hudText is emptied all the same, and that is what decides the visibility.
        if (!_hudText.empty() && _hudTrack) _hudTrack->setTitle(OBValue(_hudText));
    });
}

void DXAudiobookNowPlayingViewController::_updateHUDValue() {
    DXHUDTrack::withoutActions([&] {
        // Uses the same share as the playback progress, so 75 s into a chapter of 300 s puts the
        // value at 0.25.
        if (_hudTrack) _hudTrack->setValue(_player ? chapterProgress(_player.get()) : 0);
    });
}

void DXAudiobookNowPlayingViewController::_updateHUD() {
    // Comes first because the visibility chosen at the end depends on the _hudText it sets.
    _updateHUDTitle();
    _updateHUDValue();
    // A slower fine-scrub speed keeps the bubble hidden (the titles name the speed), also as the value moves.
    const bool slowScrub = scrubberTracking() && _progressSlider->speed() != 0;
    _animateHUDToAlpha(_hudText.empty() || slowScrub ? 0 : 1);
}

void DXAudiobookNowPlayingViewController::_updateCoverFeedback() {
    auto* producer = dynamic_cast<DXAudiobookFeedbackStringProducer*>(_hudFeedbackProducer.get());
    std::optional<std::string> text = producer ? producer->skipFeedbackString() : std::nullopt;
    // An empty text is turned into none, so the cover control has one way of being told that there
    // is no skip feedback.
    if (text && text->empty()) text.reset();
    if (auto* cover = dynamic_cast<DXImagePlayControl*>(_coverImagePlayControl.get())) cover->setSkipButtonText(text);
}

void DXAudiobookNowPlayingViewController::_updateFeedback() {
    _updateHUD();
    _updateCoverFeedback();
}

// --- The last-stop marker ----------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::_dropMarkerAtMediaTime(double t) {
    if (!_markerTrack) return;
    // Cleared before the range check, so the track holds one marker at most and loses the old one
    // when the stop lies in another chapter.
    _markerTrack->removeAllMarkers();
    // The end is exclusive. In a chapter from 300 s lasting 200 s, a stop at 350 s gives 0.25,
    // while one at 500 s belongs to what follows and gives no marker. NaN values fail the
    // comparisons and add none.
    const double s = _currentMediaTimeRange.start.seconds(), d = _currentMediaTimeRange.duration.seconds();
    // A chapter of no length holds no marker.
    if (d > 0 && s <= t && t < s + d) _markerTrack->addMarkerWithValue(float((t - s) / d));
}

void DXAudiobookNowPlayingViewController::_markerTrackTappedAtIndex(uint64_t index) {
    if (!_player || !_markerTrack) return;
    // The reverse of _dropMarkerAtMediaTime: a marker at 0.25 in a chapter from 300 s lasting 200
    // s leads back to 350 s.
    const double target = _currentMediaTimeRange.start.seconds() + double(_markerTrack->markerValueAtIndex(index)) * _player->currentChapterDuration();
    if (std::isfinite(target)) _player->setCurrentMediaTime(target);
}

void DXAudiobookNowPlayingViewController::onMarkerTap(OBObject* sender) {
    if (_markerTrack && sender == _markerTrack.get()) _markerTrackTappedAtIndex(_markerTrack->tappedMarkerIndex());
}

// --- Labels ----------------------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::_updateLabels() {
    if (_player) _updateLabelsWithPlayer_elapsed_duration(_player.get(), _player->currentTimeInCurrentChapter(), _player->currentChapterDuration());
}

void DXAudiobookNowPlayingViewController::_updateLabelsWithPlayer_elapsed_duration(VXMediaPlayer* player, double elapsed, double duration) {
    // Goes out as a message, which obRegisterScrubbing ties to the impl_ method below. The impl_
    // method must not call this one with the same work, or the two would go round forever.
    obSend<void>(this, OB_SEL("_updateLabelsWithPlayer:elapsed:duration:"), player, elapsed, duration);
}

void DXAudiobookNowPlayingViewController::impl_updateLabelsWithPlayer_elapsed_duration(VXMediaPlayer* player, double elapsed,
                                                                                      double duration) {
    if (!player) return;
    const double rate = player->playbackRate();
    if (_played) _played->setText(stringWithDuration_explicitPositive_adjustedForRate(finiteOrZero(elapsed), false, rate));
    // The remaining time is passed as a negative number: 75 s into a chapter of 300 s gives -225.
    // Both labels get the playback rate, so they stay on the same scale.
    if (_toPlay) _toPlay->setText(stringWithDuration_explicitPositive_adjustedForRate(finiteOrZero(-(duration - elapsed)), false, rate));
    // The prompt with the remaining time is worked out only while the table of contents is the top
    // screen of the presented navigation.
    auto* navigation = dynamic_cast<UXNavigationController*>(presentedViewController());
    if (navigation && _tocVC && navigation->topViewController() == _tocVC.get())
        _tocVC->navigationItem()->setPrompt(_timeRemainingStringForTOCWithPlayer(player));
    updateSleepTimer();
}

void DXAudiobookNowPlayingViewController::_updateMetadataLabelsWithChapter(OBObject* chapter) {
    // For callers that are not part of a scrub event; the slider's callbacks pass the tracking
    // state themselves.
    _updateMetadataLabelsWithChapter_scrubberTracking(chapter, scrubberTracking());
}

void DXAudiobookNowPlayingViewController::_updateMetadataLabelsWithChapter_scrubberTracking(OBObject* chapter, bool tracking) {
    obSend<void>(this, OB_SEL("_updateMetadataLabelsWithChapter:scrubberTracking:"), chapter, tracking);
}

// During a scrub the labels are borrowed: the book title gives the scrubbing heading, the chapter
// title the speed, and the author is empty. Otherwise they show the book's metadata and the
// chapter's title.
void DXAudiobookNowPlayingViewController::impl_updateMetadataLabelsWithChapter_scrubberTracking(OBObject* chapter, bool tracking) {
    if (tracking) {
        const int32_t speed = _progressSlider ? _progressSlider->speed() : 0;
        // The bounds check protects the table of four keys; a speed outside it leaves the text
        // empty.
        const std::string speedText = speed >= 0 && speed < 4 ? localized(kSpeedKeys[speed]) : std::string();
        return _updateLabelsWithBookTitle_chapterTitle_author(localized("Book_Title_Scrubbing"), speedText, "");
    }
    // No helper, or a value that is not a string, counts as an empty text, which the merging below
    // relies on.
    auto metadata = [&](std::string_view key) {
        const OBValue value = _helper ? _helper->helperMetadataForKey(std::string(key)) : OBValue();
        return value.isString() ? value.stringValue() : std::string();
    };
    std::string title = metadata(DXHelperStringMetadataTitleKey), author = metadata(DXHelperStringMetadataAuthorKey);
    // Merging puts both into the title label: a title and an author are joined with a dash, and a
    // lone author takes the title's place. The author is then cleared so it does not appear twice.
    if (isViewLoaded() && configuration()->mergeBookTitleAndAuthor()) {
        if (!title.empty() && !author.empty()) title = obStringWithFormat(localized("%@ - %@"), title, author);
        else if (title.empty()) title = author;
        author.clear();
    }
    // An object of another type, or null, empties the chapter label instead of leaving the
    // previous chapter's title there.
    auto* segment = dynamic_cast<VXMediaChapter*>(chapter);
    _updateLabelsWithBookTitle_chapterTitle_author(title, segment ? segment->customTitle() : std::string(), author);
}

void DXAudiobookNowPlayingViewController::_updateLabelsWithBookTitle_chapterTitle_author(const std::string& bookTitle,
                                                                                        const std::string& chapterTitle,
                                                                                        const std::string& author) {
    if (_chapterTitleLabel) _chapterTitleLabel->setText(chapterTitle);
    if (_bookTitleLabel) _bookTitleLabel->setText(bookTitle);
    if (_bookAuthorLabel) _bookAuthorLabel->setText(author);
}

// Words the time left in the whole media, not just the chapter, at the current speed. With 7300 s
// left at double speed that is 3650 s, rounded up to 61 minutes and worded as one hour and one
// minute.
std::string DXAudiobookNowPlayingViewController::_timeRemainingStringForTOCWithPlayer(VXMediaPlayer* player) {
    double r = 0;
    if (player && player->mediaDuration() > 0 && !std::isnan(player->currentMediaTime())) r = player->mediaDuration() - player->currentMediaTime();
    // A rate of 0 skips the division, so the time left is then given as at normal speed.
    if (player && player->playbackRate() > 0) r /= double(player->playbackRate());
    // Rounding to whole seconds first keeps a fraction from adding a minute: 60.3 s becomes 60 and
    // counts as one minute, not two.
    const double n = std::round(std::fabs(finiteOrZero(r)));
    // Any second begun counts as a full minute, so 1 s left still reads as one minute. Exactly
    // 7200 s gives two hours and no minutes, and the minutes are then left out.
    const int64_t m = int64_t(std::ceil(n / 60)), h = m / 60;
    const std::string minutes = countText(m - 60 * h, "Audiobooks_Time_Remaining_One_Minute", "Audiobooks_Time_Remaining_Multiple_Minutes");
    const std::string hours = countText(h, "Audiobooks_Time_Remaining_One_Hour", "Audiobooks_Time_Remaining_Multiple_Hours");
    if (!hours.empty() && !minutes.empty()) return obStringWithFormat(localized("Audiobooks_Time_Remaining_Hours_and_Minutes"), hours, minutes);
    if (!hours.empty() || !minutes.empty())
        return obStringWithFormat(localized("Audiobooks_Time_Remaining_Hours_or_Minutes"), hours.empty() ? minutes : hours);
    // Reached when less than half a second is left, and also when there is no player or no usable
    // duration.
    return localized("Audiobooks_Time_Remaining_No_Time");
}

// --- Registration ----------------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::obRegisterScrubbing(OBRegistry& r) {
    using C = DXAudiobookNowPlayingViewController;
    // The names must match the selectors sent from the code above, as they are looked up by text.
    // The two dispatched entries point to the impl_ methods because the plain ones send these very
    // messages and would otherwise call themselves without end.
    r.extend<C>()
        .adopts("VXCustomSliderDelegate")
        .exposed("beginTracking:", &C::beginTracking)
        .exposed("endTracking:", &C::endTracking)
        .exposed("fineScrubSpeedChanged:", &C::fineScrubSpeedChanged)
        .exposed("tapped:atLocation:", &C::tapped_atLocation)
        .exposed("setChapterProgress:", &C::setChapterProgress)
        .exposed("_sliderPreviewTimerDidFire:", &C::_sliderPreviewTimerDidFire)
        .exposed("_configureHUDTrack", &C::_configureHUDTrack)
        .exposed("_animateHUDToAlpha:", &C::_animateHUDToAlpha)
        .exposed("_hudFadeStopped:finished:context:", &C::_hudFadeStopped_finished_context)
        .exposed("_setHUDDisappearTimer", &C::_setHUDDisappearTimer)
        .exposed("_fadeOutHUD:", &C::_fadeOutHUD)
        .exposed("_keepHUDTrackVisible", &C::_keepHUDTrackVisible)
        .exposed("_updateHUDTitle", &C::_updateHUDTitle)
        .exposed("_updateHUDValue", &C::_updateHUDValue)
        .exposed("_updateHUD", &C::_updateHUD)
        .exposed("_updateCoverFeedback", &C::_updateCoverFeedback)
        .exposed("_updateFeedback", &C::_updateFeedback)
        .exposed("_dropMarkerAtMediaTime:", &C::_dropMarkerAtMediaTime)
        .exposed("_markerTrackTappedAtIndex:", &C::_markerTrackTappedAtIndex)
        .exposed("onMarkerTap:", &C::onMarkerTap)
        .dispatched("_updateLabelsWithPlayer:elapsed:duration:", &C::impl_updateLabelsWithPlayer_elapsed_duration)
        .dispatched("_updateMetadataLabelsWithChapter:scrubberTracking:", &C::impl_updateMetadataLabelsWithChapter_scrubberTracking)
        .exposed("_updateLabelsWithBookTitle:chapterTitle:author:", &C::_updateLabelsWithBookTitle_chapterTitle_author)
        .exposed("_timeRemainingStringForTOCWithPlayer:", &C::_timeRemainingStringForTOCWithPlayer)
        .exposed("played", &C::playedLabel)
        .exposed("toPlay", &C::toPlayLabel)
        .exposed("chapterTitleLabel", &C::chapterTitleLabel)
        .exposed("hudTrack", &C::hudTrack)
        .exposed("markerTrack", &C::markerTrack)
        .exposed("hudText", &C::hudText)
        .exposed("wasPlaying", &C::wasPlaying)
        .exposed("isPlayingPreview", &C::isPlayingPreview)
        .exposed("sliderPlaybackPreviewTimer", &C::sliderPlaybackPreviewTimer)
        .exposed("hudDisappearTimer", &C::hudDisappearTimer)
        .exposed("scrubberImpactBehavior", &C::scrubberImpactBehavior)
        .exposed("hudFeedbackProducer", &C::hudFeedbackProducer)
        .ivar("_player", &C::_player);
}
