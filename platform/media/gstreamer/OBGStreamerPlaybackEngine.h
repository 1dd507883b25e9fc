#pragma once
// The engine that really plays: a playbin with scaletempo (pitch kept at
// other rates) and its volume; accurate seeks at zero tolerance, key-unit
// seeks otherwise; buffering messages as buffer flags; errors as a failed
// item. Audio goes to the sound card, or to a fake sink under
// VYN_MEDIA_SINK=fake; video frames go to an appsink, which keeps the latest.
// Its time is the pipeline's, on the real clock.

#include "platform/media/OBPlaybackEngine.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

class OBGStreamerPlaybackEngine : public OBPlaybackEngine {
public:
    static Ref<OBGStreamerPlaybackEngine> makeForURL(const OBURL& url);
    // Registers this engine as the real one (the library's registration does it).
    static void install();
    ~OBGStreamerPlaybackEngine() override;

    void start(Events events) override;
    void stop() override;
    void setRate(double rate) override;
    void setVolume(float volume) override;
    double currentTime() const override;
    void seek(double seconds, bool accurate, std::function<void()> done) override;
    Ref<GFImage> latestFrame() override;
    bool runsOnDispatchClock() const override { return false; }

    static void obRegister(OBRegistry&);

private:
    explicit OBGStreamerPlaybackEngine(std::string uri) : _uri(std::move(uri)) {}
    void watchBus();
    void handle(GstMessage* message);
    void onMain(std::function<void(OBGStreamerPlaybackEngine*)> fn);
    void applyRate(double rate, double from);
    OBMediaProbeResult describe() const;

    std::string _uri;
    GstElement* _pipeline = nullptr;
    GstElement* _frames = nullptr;
    std::thread _bus;
    std::atomic<bool> _stopping{false};
    Events _events;  // used on the main queue only
    std::mutex _lock;
    bool _ready = false, _playing = false, _ended = false;
    double _rate = 0, _segmentRate = 1, _lastPosition = 0;
    std::deque<std::function<void()>> _seeksDone;
};
