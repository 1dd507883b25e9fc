/*
 * Builds the scrubbing text from the player alone: each call reads the current chapter position
 * and playback rate afresh, so nothing is cached between calls and the text follows a seek or a
 * rate change at once. The registration at the end ties the class to its feedback protocol,
 * through which the runtime can recognise it.
 */
#include "DXAudiobookScrubberFeedbackStringProducer.h"

#include "app/mediacore/base/OBDate+VXAdditions.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(DXAudiobookScrubberFeedbackStringProducer);

Ref<DXAudiobookScrubberFeedbackStringProducer> DXAudiobookScrubberFeedbackStringProducer::makeWithStartTime_player(
    double startTime, Ref<VXMediaPlayer> player) {
    return adopt(new DXAudiobookScrubberFeedbackStringProducer(startTime, std::move(player)));
}

std::optional<std::string> DXAudiobookScrubberFeedbackStringProducer::hudFeedbackString() {
    if (!_player) return std::nullopt;
    // The position counts from the start of the chapter, not of the book. At 90 seconds into a
    // chapter the text is 1:30 at rate 1 and 0:45 at rate 2.
    const double elapsed = _player->currentTimeInCurrentChapter();
    return stringWithDuration_explicitPositive_adjustedForRate(std::isfinite(elapsed) ? elapsed : 0, false,
                                                               double(_player->playbackRate()));
}

void DXAudiobookScrubberFeedbackStringProducer::obRegister(OBRegistry& r) {
    using C = DXAudiobookScrubberFeedbackStringProducer;
    r.def<C, OBObject>("DXAudiobookScrubberFeedbackStringProducer")
        .factory(nullptr)
        .adopts("DXAudiobookFeedbackStringProducer")
        .ivar("_startTime", &C::_startTime)
        .ivar("_player", &C::_player)
        .ivar("_skipCountPerUpdate", &C::_skipCountPerUpdate)
        .ivar("_direction", &C::_direction)
        .exposed("incrementRepeatCount", &C::incrementRepeatCount)
        .exposed("startTime", &C::startTime)
        .exposed("player", &C::player)
        .exposed("skipCountPerUpdate", &C::skipCountPerUpdate)
        .exposed("setSkipCountPerUpdate:", &C::setSkipCountPerUpdate)
        .exposed("direction", &C::direction)
        .exposed("setDirection:", &C::setDirection);
}
