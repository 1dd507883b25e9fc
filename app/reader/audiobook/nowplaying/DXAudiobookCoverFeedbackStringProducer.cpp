/*
 * Turns the skip interval from the user defaults and the repeat count into the button's text,
 * reading the interval afresh on each call.
 */
#include "DXAudiobookCoverFeedbackStringProducer.h"

#include "DXAudiobookSkipController.h"

#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

OB_REGISTERS(DXAudiobookCoverFeedbackStringProducer);

Ref<DXAudiobookCoverFeedbackStringProducer> DXAudiobookCoverFeedbackStringProducer::makeWithDirection_player(int32_t direction,
                                                                                                           Ref<VXAVPlayer> player) {
    return adopt(new DXAudiobookCoverFeedbackStringProducer(direction, std::move(player)));
}

std::optional<std::string> DXAudiobookCoverFeedbackStringProducer::skipFeedbackString() {
    const std::string_view key = _direction == 0 ? DXAudiobookSkipBackwardDefaultsKey : DXAudiobookSkipForwardDefaultsKey;
    const double interval = double(OBUserDefaults::standardUserDefaults()->integerForKey(key));
    // A count of 0 is taken as one skip, so the text starts at a full interval. With an interval
    // of 30 going forward, counts 0 and 1 give "30", 3 gives "90", and 4 makes 120, which shows as
    // "+". Below 100 no sign is added.
    const double seconds = interval * double(_repeatCount == 0 ? 1 : _repeatCount);
    if (seconds < 100) return OBNumberFormatter::localizedStringFromNumber_numberStyle(OBValue(seconds), OBNumberFormatterDecimalStyle);
    return std::string(_direction != 0 ? "+" : "-");
}

void DXAudiobookCoverFeedbackStringProducer::obRegister(OBRegistry& r) {
    r.def<DXAudiobookCoverFeedbackStringProducer, DXAudiobookSkipFeedbackStringProducer>("DXAudiobookCoverFeedbackStringProducer")
        .factory(nullptr);
}
