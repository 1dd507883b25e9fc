#pragma once
// The heads-up text while the listener scrubs: where the player stands in the
// chapter, in listening time (divided by the playback rate). It counts nothing.

#include "DXAudiobookFeedbackStringProducer.h"

#include "app/mediacore/media/VXMediaPlayer.h"

class DXAudiobookScrubberFeedbackStringProducer : public OBObject, public DXAudiobookFeedbackStringProducer {
public:
    // "initWithStartTime:player:": the start time is kept for the owner; nothing here reads it.
    static Ref<DXAudiobookScrubberFeedbackStringProducer> makeWithStartTime_player(double startTime, Ref<VXMediaPlayer> player);

    // A time that is no finite number reads as 0:00.
    std::optional<std::string> hudFeedbackString() override;
    std::optional<std::string> coverFeedbackString() override { return std::nullopt; }
    std::optional<std::string> skipFeedbackString() override { return std::nullopt; }
    void incrementRepeatCount() override {}
    uint64_t skipCountPerUpdate() const override { return _skipCountPerUpdate; }
    void setSkipCountPerUpdate(uint64_t count) override { _skipCountPerUpdate = count; }
    int32_t direction() const override { return _direction; }
    void setDirection(int32_t direction) override { _direction = direction; }
    double startTime() const noexcept { return _startTime; }
    const Ref<VXMediaPlayer>& player() const noexcept { return _player; }

    static void obRegister(OBRegistry&);

private:
    DXAudiobookScrubberFeedbackStringProducer(double startTime, Ref<VXMediaPlayer> player)
        : _startTime(startTime), _player(std::move(player)) {}
    double _startTime;
    Ref<VXMediaPlayer> _player;
    uint64_t _skipCountPerUpdate = 0;
    int32_t _direction = 0;
};
