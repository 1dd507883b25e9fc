/*
 * Builds the signed text for a run of skips from the number of repeats, the skips per update and
 * the skip time stored for the direction. The instance method hands its current state to a static
 * function that does the work, so the same rules can be used without a producer. The skip times
 * are read on each call, so a changed setting shows in the next text.
 */
#include "DXAudiobookSkipFeedbackStringProducer.h"

#include "DXAudiobookSkipController.h"

#include "app/mediacore/base/OBDate+VXAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <cmath>

OB_REGISTERS(DXAudiobookSkipFeedbackStringProducer);

Ref<DXAudiobookSkipFeedbackStringProducer> DXAudiobookSkipFeedbackStringProducer::makeWithDirection_player(int32_t direction,
                                                                                                         Ref<VXAVPlayer> player) {
    return adopt(new DXAudiobookSkipFeedbackStringProducer(direction, std::move(player)));
}

// A time that is not a finite number (a player with no duration yet) reads as 0:00, never as the clock's end.
std::string DXAudiobookSkipFeedbackStringProducer::signedDurationString(double seconds) {
    return stringWithDuration_explicitPositive(std::isfinite(seconds) ? seconds : 0, true);
}

std::optional<std::string> DXAudiobookSkipFeedbackStringProducer::durationStringForSkipDirection(int32_t direction, uint64_t repeatCount,
                                                                                                 uint64_t skipCountPerUpdate,
                                                                                                 VXAVPlayer* player) {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    const double forward = double(defaults->integerForKey(DXAudiobookSkipForwardDefaultsKey));
    const double backward = double(defaults->integerForKey(DXAudiobookSkipBackwardDefaultsKey));
    // Rounds to whole updates, halves upwards: 5 repeats at 2 per update give 2.5, so 3, and with
    // 15 s skips the total is 3 × 2 × 15 = 90 s, not 75.
    const double k = std::round(double(repeatCount) / double(skipCountPerUpdate));  // no count per update: no number
    // Written as a negated comparison so that NaN, from 0 / 0, fails as well; 1 / 0 gives
    // infinity, which the second test stops.
    if (!(k > 0) || !std::isfinite(k) || !player || (direction != 0 && direction != 1)) return std::nullopt;
    const double interval = direction == 0 ? backward : forward;
    const double total = k * double(skipCountPerUpdate) * interval;
    // The room left is measured against one more step, not the total.
    if (direction == 0) return player->currentTime() > interval ? std::optional(signedDurationString(-total)) : std::nullopt;
    // The comparison is strict, so exactly one step of room gives no text, and neither does a
    // duration that is NaN.
    return player->duration() - player->currentTime() > interval ? std::optional(signedDurationString(total)) : std::nullopt;
}

// Gives nothing until incrementRepeatCount has been called, because the count starts at 0.
std::optional<std::string> DXAudiobookSkipFeedbackStringProducer::hudFeedbackString() {
    return durationStringForSkipDirection(_direction, _repeatCount, _skipCountPerUpdate, _player.get());
}

void DXAudiobookSkipFeedbackStringProducer::obRegister(OBRegistry& r) {
    r.def<DXAudiobookSkipFeedbackStringProducer, OBObject>("DXAudiobookSkipFeedbackStringProducer")
        .factory(nullptr)
        .adopts("DXAudiobookFeedbackStringProducer")
        .exposed("incrementRepeatCount", &DXAudiobookSkipFeedbackStringProducer::incrementRepeatCount)
        .exposed("skipCountPerUpdate", &DXAudiobookSkipFeedbackStringProducer::skipCountPerUpdate)
        .exposed("setSkipCountPerUpdate:", &DXAudiobookSkipFeedbackStringProducer::setSkipCountPerUpdate)
        .exposed("direction", &DXAudiobookSkipFeedbackStringProducer::direction)
        .exposed("setDirection:", &DXAudiobookSkipFeedbackStringProducer::setDirection);
}
