/*
 * Runs the image generator on described fake media instead of real files. One test follows a frame
 * through seeking and scaling, the other checks the refusal of an asset without video. The
 * descriptions are registered by name with the fake engine and forgotten at the end of each test.
 */
#include "OBAssetImageGenerator.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBURLAsset.h"

#include <gtest/gtest.h>

namespace {

TEST(OBAssetImageGenerator, MakesAStillFrameWithinTheMaximumSize) {
    OBManualClockScope clock;
    OBFakeMediaDescription d;
    d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}, {2, std::string(OBMediaTypeAudio), "", ""}};
    d.frameColor = {10, 200, 30, 255};
    d.frameWidth = 640;
    d.frameHeight = 360;
    // Half a second lies well within the ten seconds the generator waits for the asset to open.
    d.timeToReady = 0.5;
    OBFakePlaybackEngine::describe("movie", d);
    auto generator = OBAssetImageGenerator::assetImageGeneratorWithAsset(
        OBURLAsset::URLAssetWithURL_options(OBURL::URLWithString("vyn-fake-media:movie")));
    generator->setMaximumSize({64, 64});
    // Both tolerances must be zero for an accurate seek, on which the exact time of 3 below
    // relies.
    generator->setRequestedTimeToleranceBefore(OBMediaTime::zero());
    generator->setRequestedTimeToleranceAfter(OBMediaTime::zero());
    OBMediaTime actual;
    Ref<OBError> error;
    Ref<GFImage> frame = generator->copyCGImageAtTime_actualTime_error(OBMediaTime::makeWithSeconds(3), &actual, &error);
    ASSERT_TRUE(frame) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(frame->width(), 64u);
    // The width sets the scale, 64 / 640 = 0.1, and 360 * 0.1 is 36.
    EXPECT_EQ(frame->height(), 36u);
    EXPECT_TRUE(frame->pixelAt(32, 18).isNear({10, 200, 30, 255}, 2));
    EXPECT_DOUBLE_EQ(actual.seconds(), 3);
    OBFakePlaybackEngine::forgetDescriptions();
}

TEST(OBAssetImageGenerator, AnAssetWithoutVideoHasNoFrames) {
    // An empty description has no tracks, so the request fails before an engine is created.
    OBFakePlaybackEngine::describe("audio", {});
    auto generator = OBAssetImageGenerator::assetImageGeneratorWithAsset(
        OBURLAsset::URLAssetWithURL_options(OBURL::URLWithString("vyn-fake-media:audio")));
    Ref<OBError> error;
    EXPECT_FALSE(generator->copyCGImageAtTime_actualTime_error(OBMediaTime::zero(), nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBMediaErrorContentIsNotPlayable);
    OBFakePlaybackEngine::forgetDescriptions();
}

}  // namespace
