#pragma once
// The engine for tests: an asset described in code (duration, tracks, time to
// ready, failure, stalls, seek latency, frame colour), whose time runs on the
// dispatch clock, so on the manual clock every event comes at its exact moment
// and an item ends at duration ÷ rate.

#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBPlaybackEngine.h"

#include <cstdint>
#include <string>
#include <vector>

struct OBFakeMediaDescription {
    struct Stall {
        double at = 0;       // media time at which the buffer runs empty
        double lasting = 0;  // clock seconds until it refills
    };
    double duration = 10;
    std::vector<OBMediaTrackInfo> tracks = {{1, std::string(OBMediaTypeAudio), "", ""}};
    std::vector<OBMediaChapterInfo> chapters;
    double timeToReady = 0;   // clock seconds from start to ready (or to the failure)
    Ref<OBError> failure;     // fails instead of becoming ready
    std::vector<Stall> stalls;
    bool stallStopsRate = false;  // a stall sets the rate to 0, as a platform that leaves resuming to its user
    double seekLatency = 0;   // clock seconds a seek takes
    double keyFrameInterval = 0;  // seeks with tolerance land on multiples of it
    GFPixel frameColor{0, 0, 0, 255};
    size_t frameWidth = 64, frameHeight = 36;

    bool hasVideo() const;
    OBMediaProbeResult probeResult() const;
};

class OBFakePlaybackEngine : public OBPlaybackEngine {
public:
    // "vyn-fake-media:<name>" plays this description; under the process switch any URL's absolute string
    // may be described too. An undescribed URL plays the default description.
    static void describe(const std::string& nameOrURL, OBFakeMediaDescription description);
    static void forgetDescriptions();
    static OBFakeMediaDescription descriptionForURL(const OBURL& url);
    static Ref<OBFakePlaybackEngine> makeForURL(const OBURL& url);
    static Ref<OBFakePlaybackEngine> make(OBFakeMediaDescription description);

    void start(Events events) override;
    void stop() override;
    void setRate(double rate) override;
    void setVolume(float volume) override { _volume = volume; }
    double currentTime() const override;
    void seek(double seconds, bool accurate, std::function<void()> done) override;
    Ref<GFImage> latestFrame() override;
    bool runsOnDispatchClock() const override { return true; }

    // What the tests look at.
    double rate() const noexcept { return _rate; }
    float volume() const noexcept { return _volume; }
    bool isStalled() const noexcept { return _stalled; }
    size_t seekCount() const noexcept { return _seeks; }

    static void obRegister(OBRegistry&);

private:
    explicit OBFakePlaybackEngine(OBFakeMediaDescription d) : _d(std::move(d)) {}
    double effectiveRate() const;
    void rebase();
    void scheduleNext();
    void reached(double target, uint64_t generation);
    void stallEnded(uint64_t generation);
    void after(double seconds, std::function<void(OBFakePlaybackEngine*)> fn);

    OBFakeMediaDescription _d;
    Events _events;
    bool _started = false, _ready = false, _stopped = false, _stalled = false, _ended = false;
    double _position = 0, _baseClock = 0, _rate = 0;
    float _volume = 1;
    size_t _nextStall = 0, _seeks = 0;
    uint64_t _generation = 0;
};
