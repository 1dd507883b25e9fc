#pragma once
// What plays one player item: the fake engine on the dispatch clock for tests,
// or the GStreamer engine that really plays files. The item starts it and
// hears its events, always on the main queue; the player drives its rate,
// volume and seeks. Times are seconds.

#include "platform/core/OBObject.h"
#include "platform/media/OBMediaProbe.h"

#include <functional>
#include <string>

class GFImage;
class OBError;
class OBURL;

class OBPlaybackEngine : public OBObject {
public:
    struct Events {
        std::function<void(const OBMediaProbeResult&)> ready;
        std::function<void(Ref<OBError>)> failed;
        std::function<void(bool bufferEmpty, bool likelyToKeepUp)> buffering;
        std::function<void(double loadedEnd)> loaded;
        std::function<void(double rate)> rateChanged;  // the engine changed the rate on its own
        std::function<void()> ended;
    };

    // Begins loading; every event afterwards comes on the main queue, and none once the engine is stopped.
    virtual void start(Events events) = 0;
    virtual void stop() = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(float volume) = 0;
    virtual double currentTime() const = 0;
    // Accurate seeks land on the time; others may land on a nearby key frame. `done` runs on the
    // main queue once the engine stands at the new time.
    virtual void seek(double seconds, bool accurate, std::function<void()> done) = 0;
    // The frame shown at the current time (in the bitmap layout of the drawing layer), null without video.
    virtual Ref<GFImage> latestFrame() = 0;
    // Whether the engine's time runs on the dispatch clock (so observers can be timed exactly).
    virtual bool runsOnDispatchClock() const = 0;

    // The engine for a URL: the fake one for "vyn-fake-media:" URLs or when the process switch is on,
    // else the real engine the GStreamer library registered, else null.
    using Factory = std::function<Ref<OBPlaybackEngine>(const OBURL& url)>;
    static Ref<OBPlaybackEngine> engineForURL(const OBURL& url);
    static void setRealEngineFactory(Factory factory);
    static bool isFakeURL(const OBURL& url);
    // The process switch: every URL plays on the fake engine (also on by VYN_MEDIA_ENGINE=fake).
    static void setUsesFakeEngine(bool on);
    static bool usesFakeEngine();

    static void obRegister(OBRegistry&);
};
