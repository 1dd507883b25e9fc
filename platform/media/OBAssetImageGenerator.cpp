/*
 * Makes a still image by opening the asset on a temporary playback engine, seeking, and taking the
 * engine's latest frame. The engine reports through callbacks, so the call keeps the current run
 * loop turning until a flag is set or the time limit passes. The frame is then shrunk to the
 * maximum size if it exceeds it.
 */
#include "OBAssetImageGenerator.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBURLAsset.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(OBAssetImageGenerator);

namespace {

Ref<OBError> generatorError(int64_t code, const std::string& what) {
    return OBError::make(std::string(OBMediaErrorDomain), code, what);
}

// Runs the current run loop until the condition holds or the clock passes the limit.
bool waitFor(const std::function<bool()>& done, double seconds) {
    const double until = OBClock::shared().now() + seconds;
    while (!done() && OBClock::shared().now() < until) OBRunLoop::currentRunLoop()->runInMode(OBDefaultRunLoopMode, 0.01, true);
    // The condition is tested once more after the loop, so a result that arrived in the last slice
    // still counts.
    return done();
}

}  // namespace

Ref<OBAssetImageGenerator> OBAssetImageGenerator::assetImageGeneratorWithAsset(const Ref<OBURLAsset>& asset) {
    // With no generator made for a null asset, the other methods can use _asset without checking
    // it.
    return asset ? adopt(new OBAssetImageGenerator(asset)) : nullptr;
}

// The smaller of the two ratios wins, which keeps the proportions, and starting at 1 means a frame
// is never enlarged. For 640 × 360 within 64 × 64 the ratios are 0.1 and about 0.178, giving 64 ×
// 36.
Ref<GFImage> OBAssetImageGenerator::fitted(Ref<GFImage> frame) const {
    const double w = double(frame->width()), h = double(frame->height());
    double s = 1;
    if (_maximumSize.width > 0) s = std::min(s, _maximumSize.width / w);
    if (_maximumSize.height > 0) s = std::min(s, _maximumSize.height / h);
    if (s >= 1) return frame;
    // A very flat frame could round to nothing: 1000 × 2 scaled by 0.1 has a height of 0.2, which
    // is raised to 1.
    return frame->scaledToPixelSize(std::max<size_t>(1, size_t(std::lround(w * s))), std::max<size_t>(1, size_t(std::lround(h * s))));
}

Ref<GFImage> OBAssetImageGenerator::copyCGImageAtTime_actualTime_error(OBMediaTime time, OBMediaTime* actualTime,
                                                                        Ref<OBError>* error) {
    auto fail = [&](int64_t code, const std::string& what) -> Ref<GFImage> {
        if (error) *error = generatorError(code, what);
        return nullptr;
    };
    if (_asset->tracksWithMediaType(OBMediaTypeVideo).empty()) return fail(OBMediaErrorContentIsNotPlayable, "the asset has no video");
    Ref<OBPlaybackEngine> engine = OBPlaybackEngine::engineForURL(*_asset->URL());
    if (!engine) return fail(OBMediaErrorUnsupportedURL, "no engine plays this URL");
    // The callbacks write to these locals by reference, so the engine is stopped on both paths out
    // of the function after start.
    bool ready = false, failed = false, sought = false;
    OBPlaybackEngine::Events events;
    events.ready = [&](const OBMediaProbeResult&) { ready = true; };
    events.failed = [&](Ref<OBError>) { failed = true; };
    engine->start(std::move(events));
    if (!waitFor([&] { return ready || failed; }, MaximumWaitSeconds) || failed) {
        engine->stop();
        return fail(OBMediaErrorDecodeFailed, "the asset did not open");
    }
    // Only two zero tolerances ask for an accurate seek; the default tolerances are infinite and
    // do not.
    const bool accurate = _before.seconds() == 0 && _after.seconds() == 0;
    engine->seek(std::max(0.0, time.seconds()), accurate, [&] { sought = true; });
    Ref<GFImage> frame;
    // The frame is looked at only after the seek has finished, so one from the old position is not
    // taken. The condition stores it as it tests it, and a null frame afterwards means the wait
    // ran out.
    waitFor([&] { return sought && (frame = engine->latestFrame()) != nullptr; }, MaximumWaitSeconds);
    // The position is read before the engine stops, and is reported even when no frame came.
    if (actualTime) *actualTime = OBMediaTime::makeWithSeconds(engine->currentTime());
    engine->stop();
    if (!frame) return fail(OBMediaErrorDecodeFailed, "no frame at that time");
    return fitted(frame);
}

void OBAssetImageGenerator::obRegister(OBRegistry& r) {
    r.def<OBAssetImageGenerator, OBObject>("OBAssetImageGenerator")
        .factory(nullptr)
        .classMethod("assetImageGeneratorWithAsset:", &OBAssetImageGenerator::assetImageGeneratorWithAsset)
        .exposed("maximumSize", &OBAssetImageGenerator::maximumSize)
        .exposed("setMaximumSize:", &OBAssetImageGenerator::setMaximumSize);
}
