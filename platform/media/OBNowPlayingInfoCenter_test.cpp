/*
 * Sets a title, an elapsed time and an artwork on the shared center, then checks what comes back
 * to the app, what the device text shows and how often observers hear of it.
 */
#include "OBNowPlayingInfoCenter.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaItemArtwork.h"

#include <gtest/gtest.h>

namespace {

TEST(OBNowPlayingInfoCenter, KeepsTheInformationAndShowsTheDeviceItsPlainValues) {
    auto* center = OBNowPlayingInfoCenter::defaultCenter();
    int changes = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBNowPlayingInfoDidChangeNotification, center, nullptr, [&](OBNotification*) { ++changes; });
    Ref<GFImage> cover = GFImage::makeByDrawing({4, 3}, 1, true, [](GFContext&) {});
    center->setNowPlayingInfo(OBDictionary{{std::string(OBMediaItemPropertyTitle), OBValue("Chapter 1")},
                                           {std::string(OBNowPlayingInfoPropertyElapsedPlaybackTime), OBValue(12.5)},
                                           {std::string(OBMediaItemPropertyArtwork), OBValue(OBMediaItemArtwork::artworkWithImage(cover))}});
    ASSERT_TRUE(center->nowPlayingInfo());
    auto artwork = (*center->nowPlayingInfo())[OBMediaItemPropertyArtwork].objectAs<OBMediaItemArtwork>();
    ASSERT_TRUE(artwork);
    // The cover was drawn 4 wide, so the artwork takes its bounds from the image.
    EXPECT_EQ(artwork->bounds().size.width, 4);
    EXPECT_EQ(artwork->imageWithSize({100, 100}), cover);
    // The artwork is an object, so the text carries the number and the title without it.
    EXPECT_EQ(center->descriptionForDevice(), "{\"OBNowPlayingInfoPropertyElapsedPlaybackTime\":12.5,\"title\":\"Chapter 1\"}");
    center->setNowPlayingInfo(std::nullopt);
    EXPECT_EQ(center->descriptionForDevice(), "null");
    // One post for setting the dictionary and one for clearing it; reading and describing post
    // nothing.
    EXPECT_EQ(changes, 2);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

}  // namespace
