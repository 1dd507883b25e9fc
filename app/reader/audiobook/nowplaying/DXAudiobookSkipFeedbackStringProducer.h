#pragma once
// The heads-up text of a run of skips from the buttons: the whole amount
// skipped so far, signed, while at least one more step fits in the book.

#include "DXAudiobookFeedbackStringProducer.h"

#include "app/mediacore/media/VXMediaPlayer.h"

class DXAudiobookSkipFeedbackStringProducer : public OBObject, public DXAudiobookFeedbackStringProducer {
public:
    // "initWithDirection:player:": one skip per update, no repeat yet.
    static Ref<DXAudiobookSkipFeedbackStringProducer> makeWithDirection_player(int32_t direction, Ref<VXAVPlayer> player);
    // "durationStringForSkipDirection:repeatCount:skipCountPerUpdate:player:"
    static std::optional<std::string> durationStringForSkipDirection(int32_t direction, uint64_t repeatCount,
                                                                     uint64_t skipCountPerUpdate, VXAVPlayer* player);
    // A duration with its sign always written ("+0:45", "-1:30").
    static std::string signedDurationString(double seconds);

    std::optional<std::string> hudFeedbackString() override;
    std::optional<std::string> coverFeedbackString() override { return std::nullopt; }
    std::optional<std::string> skipFeedbackString() override { return std::nullopt; }
    void incrementRepeatCount() override { ++_repeatCount; }
    uint64_t skipCountPerUpdate() const override { return _skipCountPerUpdate; }
    void setSkipCountPerUpdate(uint64_t count) override { _skipCountPerUpdate = count; }
    int32_t direction() const override { return _direction; }
    void setDirection(int32_t direction) override { _direction = direction; }
    uint64_t repeatCount() const noexcept { return _repeatCount; }
    const Ref<VXAVPlayer>& player() const noexcept { return _player; }

    static void obRegister(OBRegistry&);

protected:
    DXAudiobookSkipFeedbackStringProducer(int32_t direction, Ref<VXAVPlayer> player)
        : _direction(direction), _player(std::move(player)) {}
    int32_t _direction;
    Ref<VXAVPlayer> _player;
    uint64_t _skipCountPerUpdate = 1;
    uint64_t _repeatCount = 0;
};
