#pragma once
// What the now-playing screen shows while the user skips: text for the
// heads-up track and for the cover's skip button. In the runtime the
// protocol is "DXAudiobookFeedbackStringProducer". Direction 0 is backward,
// 1 forward.

#include <cstdint>
#include <optional>
#include <string>

class DXAudiobookFeedbackStringProducer {
public:
    virtual ~DXAudiobookFeedbackStringProducer() = default;
    virtual std::optional<std::string> hudFeedbackString() = 0;
    virtual std::optional<std::string> coverFeedbackString() = 0;
    virtual std::optional<std::string> skipFeedbackString() = 0;
    virtual void incrementRepeatCount() = 0;
    virtual uint64_t skipCountPerUpdate() const = 0;
    virtual void setSkipCountPerUpdate(uint64_t count) = 0;
    virtual int32_t direction() const = 0;
    virtual void setDirection(int32_t direction) = 0;
};
