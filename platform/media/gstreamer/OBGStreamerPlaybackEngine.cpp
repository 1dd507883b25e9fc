/*
 * Plays a file or http(s) URL through a GStreamer playbin and reports its progress as engine
 * events. Starting the engine builds the pipeline and pauses it; the first finished state change
 * marks it ready, and a rate asked for earlier is applied then. Bus messages are popped on a
 * separate thread, which passes closures to the main queue, where the events and playback flags
 * are used. Seeks are flushing, and their completion handlers wait in a locked queue that later
 * finished state changes empty from the front. Stopping is final: it joins the bus thread before
 * it releases the pipeline.
 */
#include "OBGStreamerPlaybackEngine.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFImage.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

OB_REGISTERS(OBGStreamerPlaybackEngine);
OB_REGISTERS_FN(obInstallGStreamerPlaybackEngine);

namespace {

// The appsink's name must match the lookup in start(). Nothing pulls samples from it:
// latestFrame() reads its last-sample property, which enable-last-sample keeps filled, while
// max-buffers=1 with drop=true discards old buffers so that the unread queue cannot block the
// pipeline.
constexpr const char* kFrameSink =
    "videoconvert ! videoscale ! video/x-raw,format=BGRA ! appsink name=frames sync=true enable-last-sample=true wait-on-eos=false "
    "max-buffers=1 drop=true";

// Read anew at each start, so a test can set the variable before it opens a player. Only the exact
// value "fake" counts.
bool fakeSink() {
    const char* env = std::getenv("VYN_MEDIA_SINK");
    return env && std::strcmp(env, "fake") == 0;
}

// Null when the scaletempo element is not installed; start() then leaves playbin without an audio
// filter.
GstElement* makeAudioFilter() {
    GstElement* tempo = gst_element_factory_make("scaletempo", nullptr);
    return tempo;
}

}  // namespace

// Linking this library makes it the engine for files and http(s).
void obInstallGStreamerPlaybackEngine(OBRegistry&) { OBGStreamerPlaybackEngine::install(); }

void OBGStreamerPlaybackEngine::install() {
    // The lambda names the base Ref as its return type because the factory takes that, while
    // makeForURL returns the derived one.
    OBPlaybackEngine::setRealEngineFactory([](const OBURL& url) -> Ref<OBPlaybackEngine> { return makeForURL(url); });
}

// Null for any scheme but file, http and https. GStreamer is initialised once, on the first call,
// whatever the scheme; the static local makes that hold for concurrent callers too.
Ref<OBGStreamerPlaybackEngine> OBGStreamerPlaybackEngine::makeForURL(const OBURL& url) {
    static const bool initialised = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)initialised;
    const std::string scheme = url.scheme().value_or("");
    if (scheme != "file" && scheme != "http" && scheme != "https") return nullptr;
    return adopt(new OBGStreamerPlaybackEngine(url.absoluteString()));
}

OBGStreamerPlaybackEngine::~OBGStreamerPlaybackEngine() { stop(); }

// Runs fn on the main queue if the engine still lives and has not been stopped. The weak reference
// keeps a queued event from prolonging the engine's life, and the local strong one holds it while
// fn runs.
void OBGStreamerPlaybackEngine::onMain(std::function<void(OBGStreamerPlaybackEngine*)> fn) {
    Weak<OBGStreamerPlaybackEngine> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, fn = std::move(fn)] {
        if (Ref<OBGStreamerPlaybackEngine> self = weak.lock(); self && !self->_stopping) fn(self.get());
    });
}

void OBGStreamerPlaybackEngine::start(Events events) {
    if (_pipeline) return;
    _events = std::move(events);
    _pipeline = gst_element_factory_make("playbin", nullptr);
    if (!_pipeline) {
        // The failure is queued, not called here, so the caller hears of it after start() has
        // returned. _pipeline stays null, which the other methods check for.
        onMain([](OBGStreamerPlaybackEngine* self) {
            if (self->_events.failed)
                self->_events.failed(OBError::make(std::string(OBMediaErrorDomain), OBMediaErrorUnknown, "no playbin"));
        });
        return;
    }
    g_object_set(_pipeline, "uri", _uri.c_str(), nullptr);
    if (GstElement* tempo = makeAudioFilter()) g_object_set(_pipeline, "audio-filter", tempo, nullptr);
    if (fakeSink()) {
        // Synchronised, so a fake sink still plays in real time.
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        g_object_set(sink, "sync", TRUE, nullptr);
        g_object_set(_pipeline, "audio-sink", sink, nullptr);
    }
    GError* parseError = nullptr;
    // TRUE gives the bin ghost pads, which playbin needs to link it as one sink. If the
    // description cannot be built, _frames stays null and latestFrame() returns no image.
    GstElement* video = gst_parse_bin_from_description(kFrameSink, TRUE, &parseError);
    if (parseError) g_error_free(parseError);
    if (video) {
        // This lookup returns a reference of our own, released in stop().
        _frames = gst_bin_get_by_name(GST_BIN(video), "frames");
        g_object_set(_pipeline, "video-sink", video, nullptr);
    }
    _bus = std::thread([this] { watchBus(); });
    // PAUSED makes the pipeline preroll: it opens the source, finds the streams and decodes up to
    // the first output. The ASYNC_DONE that follows is what makes the engine ready.
    gst_element_set_state(_pipeline, GST_STATE_PAUSED);
}

// The exchange lets the first call alone do the work, so the destructor may follow an explicit
// stop. The order matters: the bus thread uses _pipeline in describe(), so it is joined before the
// pipeline is released. Handlers still in _seeksDone are not called.
void OBGStreamerPlaybackEngine::stop() {
    if (_stopping.exchange(true)) return;
    if (_pipeline) gst_element_set_state(_pipeline, GST_STATE_NULL);
    if (_bus.joinable()) _bus.join();
    if (_frames) gst_object_unref(_frames);
    if (_pipeline) gst_object_unref(_pipeline);
    _frames = nullptr;
    _pipeline = nullptr;
    _events = {};
}

// The bus is read on a thread of its own and every event handed to the main queue.
void OBGStreamerPlaybackEngine::watchBus() {
    GstBus* bus = gst_element_get_bus(_pipeline);
    while (!_stopping) {
        // The timeout bounds how long stop() waits in join: an idle thread looks at _stopping
        // again after 50 ms at most.
        GstMessage* m = gst_bus_timed_pop(bus, 50 * GST_MSECOND);
        if (!m) continue;
        handle(m);
        gst_message_unref(m);
    }
    gst_object_unref(bus);
}

// Called on the bus thread once the pipeline has prerolled, when playbin knows its streams. If the
// duration query fails, r.duration keeps its default.
OBMediaProbeResult OBGStreamerPlaybackEngine::describe() const {
    OBMediaProbeResult r;
    gint64 duration = 0;
    if (gst_element_query_duration(_pipeline, GST_FORMAT_TIME, &duration)) r.duration = double(duration) / GST_SECOND;
    gint audio = 0, video = 0, text = 0;
    g_object_get(_pipeline, "n-audio", &audio, "n-video", &video, "n-text", &text, nullptr);
    // Ids run on across the kinds, video first: one video and two audio streams get 1, then 2 and
    // 3.
    int32_t id = 1;
    for (gint i = 0; i < video; ++i) r.tracks.push_back({id++, std::string(OBMediaTypeVideo), "", ""});
    for (gint i = 0; i < audio; ++i) r.tracks.push_back({id++, std::string(OBMediaTypeAudio), "", ""});
    for (gint i = 0; i < text; ++i) r.tracks.push_back({id++, std::string(OBMediaTypeSubtitle), "", ""});
    return r;
}

// Runs on the bus thread, so it only reads the message and the pipeline here; flags and events are
// touched inside the onMain closures. Those capture copies, because the message is released as
// soon as this returns.
void OBGStreamerPlaybackEngine::handle(GstMessage* m) {
    switch (GST_MESSAGE_TYPE(m)) {
    case GST_MESSAGE_ERROR: {
        GError* err = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(m, &err, &debug);
        const std::string text = err ? err->message : "playback failed";
        if (err) g_error_free(err);
        g_free(debug);
        onMain([text](OBGStreamerPlaybackEngine* self) {
            if (self->_events.failed)
                self->_events.failed(OBError::make(std::string(OBMediaErrorDomain), OBMediaErrorDecodeFailed, text));
        });
        break;
    }
    case GST_MESSAGE_ASYNC_DONE: {
        const OBMediaProbeResult description = describe();
        onMain([description](OBGStreamerPlaybackEngine* self) {
            // The first ASYNC_DONE is the preroll. The listener hears ready, then loaded, then
            // buffering, before a rate set in the meantime starts playback.
            if (!self->_ready) {
                self->_ready = true;
                if (self->_events.ready) self->_events.ready(description);
                if (self->_events.loaded) self->_events.loaded(description.duration);
                if (self->_events.buffering) self->_events.buffering(false, true);
                if (self->_rate > 0) self->applyRate(self->_rate, self->currentTime());
                return;
            }
            std::function<void()> done;
            {
                // Later ones answer a flushing seek and take one entry off the front. The handler
                // is moved out and called after the lock is released, since it may call seek(),
                // which takes the same lock.
                std::lock_guard g(self->_lock);
                if (!self->_seeksDone.empty()) {
                    done = std::move(self->_seeksDone.front());
                    self->_seeksDone.pop_front();
                }
            }
            if (done) done();
        });
        break;
    }
    case GST_MESSAGE_EOS:
        onMain([](OBGStreamerPlaybackEngine* self) {
            self->_ended = true;
            self->_playing = false;
            if (self->_events.ended) self->_events.ended();
        });
        break;
    case GST_MESSAGE_BUFFERING: {
        gint percent = 100;
        gst_message_parse_buffering(m, &percent);
        onMain([percent](OBGStreamerPlaybackEngine* self) {
            // At 40 percent this sends (true, false), at 100 percent (false, true).
            if (self->_events.buffering) self->_events.buffering(percent < 100, percent >= 100);
        });
        break;
    }
    default: break;
    }
}

// Zero or less pauses and leaves _segmentRate alone, so resuming at the same rate needs no seek.
// Another rate needs a new segment, made by a flushing seek to from: going to rate 2 at 3.5 s
// seeks to 3500000000 ns.
void OBGStreamerPlaybackEngine::applyRate(double rate, double from) {
    if (rate <= 0) {
        gst_element_set_state(_pipeline, GST_STATE_PAUSED);
        _playing = false;
        return;
    }
    if (rate != _segmentRate) {
        _segmentRate = rate;
        {
            std::lock_guard g(_lock);
            // This seek also ends in an ASYNC_DONE. The empty entry takes its place in the queue,
            // so that message does not complete a caller's seek early.
            _seeksDone.push_back(nullptr);
        }
        gst_element_seek(_pipeline, rate, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                         GST_SEEK_TYPE_SET, gint64(from * GST_SECOND), GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    }
    // After the end the pipeline is not set playing again until seek() clears _ended.
    if (!_ended) gst_element_set_state(_pipeline, GST_STATE_PLAYING);
    _playing = !_ended;
}

void OBGStreamerPlaybackEngine::setRate(double rate) {
    _rate = rate;
    // Before the engine is ready the rate is only remembered; the first ASYNC_DONE applies it.
    if (!_ready || !_pipeline) return;
    applyRate(rate, currentTime());
}

void OBGStreamerPlaybackEngine::setVolume(float volume) {
    if (_pipeline) g_object_set(_pipeline, "volume", double(volume), nullptr);
}

// When the pipeline cannot answer, as may happen during a flush, the last known position is
// returned, so time does not jump to 0.
double OBGStreamerPlaybackEngine::currentTime() const {
    gint64 position = 0;
    auto* self = const_cast<OBGStreamerPlaybackEngine*>(this);
    if (_pipeline && gst_element_query_position(_pipeline, GST_FORMAT_TIME, &position) && position >= 0)
        self->_lastPosition = double(position) / GST_SECOND;
    return _lastPosition;
}

void OBGStreamerPlaybackEngine::seek(double seconds, bool accurate, std::function<void()> done) {
    // With nothing to seek in yet, the position is not remembered, but done still runs, later on
    // the main queue.
    if (!_pipeline || !_ready) {
        if (done) onMain([done](OBGStreamerPlaybackEngine*) { done(); });
        return;
    }
    {
        std::lock_guard g(_lock);
        // Queued before the seek is issued, since its ASYNC_DONE can reach the bus thread at once.
        _seeksDone.push_back(std::move(done));
    }
    _ended = false;
    // currentTime() reports the target until the pipeline gives a position of its own.
    _lastPosition = seconds;
    // Accurate seeks decode up to the exact time; the others jump to the nearest key unit, which
    // is quicker but may land off the target.
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH |
                                    (accurate ? GST_SEEK_FLAG_ACCURATE : (GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_NEAREST)));
    // Seeks at the current segment's rate, so a seek at double speed stays at double speed.
    gst_element_seek(_pipeline, _segmentRate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, gint64(seconds * GST_SECOND),
                     GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    if (_playing) gst_element_set_state(_pipeline, GST_STATE_PLAYING);
}

Ref<GFImage> OBGStreamerPlaybackEngine::latestFrame() {
    if (!_frames) return nullptr;
    GstSample* sample = nullptr;
    // Reading the property hands over a reference, hence the unref below. It is null until a frame
    // has reached the sink.
    g_object_get(_frames, "last-sample", &sample, nullptr);
    if (!sample) return nullptr;
    Ref<GFImage> image;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // The stride is passed along because rows may be padded beyond width times four bytes.
        image = GFImage::makeWithPixels(size_t(GST_VIDEO_INFO_WIDTH(&info)), size_t(GST_VIDEO_INFO_HEIGHT(&info)),
                                        GFBitmapFormat::RGBA, map.data, size_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0)));
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return image;
}

void OBGStreamerPlaybackEngine::obRegister(OBRegistry& r) {
    r.def<OBGStreamerPlaybackEngine, OBPlaybackEngine>("OBGStreamerPlaybackEngine").factory(nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
// Under the sanitizer a program that plays through GStreamer takes whole allocation stacks (the build
// gives it the option, see this folder's CMakeLists.txt). They unwind through the system unwinder on
// every allocation, which deadlocks on the frames llvmpipe's JIT registers: such a program draws GL
// through Mesa's softpipe, which compiles nothing.
[[maybe_unused]] const bool kGLWithoutJIT = [] { return ::setenv("GALLIUM_DRIVER", "softpipe", 0) == 0; }();
}  // namespace
#endif
