#pragma once
// The cover skip button's text during a cover swipe: the seconds skipped so
// far, or only the direction's sign once that reaches 100.

#include "DXAudiobookSkipFeedbackStringProducer.h"

class DXAudiobookCoverFeedbackStringProducer : public DXAudiobookSkipFeedbackStringProducer {
public:
    static Ref<DXAudiobookCoverFeedbackStringProducer> makeWithDirection_player(int32_t direction, Ref<VXAVPlayer> player);
    std::optional<std::string> hudFeedbackString() override { return std::nullopt; }
    std::optional<std::string> skipFeedbackString() override;
    static void obRegister(OBRegistry&);

private:
    using DXAudiobookSkipFeedbackStringProducer::DXAudiobookSkipFeedbackStringProducer;
};
