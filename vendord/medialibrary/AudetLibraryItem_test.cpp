/*
 * Checks a library item on its own, with no media library open: the media type chosen for a kind,
 * the metadata it hands out, its copies, and what it reads from a file. Items are filled through
 * setters or a dictionary and read back through getters, where the adjustments show.
 */
#include "vendord/medialibrary/AudetLibraryItem.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/medialibrary/AudetLibraryTestSupport.h"

#include <gtest/gtest.h>

TEST(AudetLibraryItem, MediaTypesFollowTheKindAndThePodcastType) {
    struct Case {
        std::string_view kind;
        bool course;
        int64_t mediaType;
    };
    // A course differs by its podcast type, not its kind, so both podcast kinds appear twice.
    // Music video is the one value with two bits, 1032 = 1024 + 8.
    const Case cases[] = {{VSDownloadKindPodcast, false, 4},       {VSDownloadKindPodcast, true, 32},
                          {VSDownloadKindVideoPodcast, false, 256}, {VSDownloadKindVideoPodcast, true, 4096},
                          {VSDownloadKindAudiobook, false, 2},      {VSDownloadKindMovie, false, 2048},
                          {VSDownloadKindTelevisionEpisode, false, 512}, {VSDownloadKindMusicVideo, false, 1032},
                          {VSDownloadKindMusic, false, 8},          {VSDownloadKindRingtone, false, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind));
        Ref<StoreDownload> metadata = AudetTestSong("t", 1, c.kind);
        if (c.course) metadata->setValue_forMetadataKey(std::string(VSDownloadPodcastTypeCourse), VSDownloadMetadataKeyPodcastType);
        EXPECT_EQ(AudetLibraryItem::mediaTypeForStoreDownload(metadata.get()), c.mediaType);
    }
}

TEST(AudetLibraryItem, HandsOutMetadataAdjustedToTheFileAndCopiesDeeply) {
    struct Case {
        double duration;
        int64_t assetType;
        std::string_view kind;
        OBValue milliseconds;
        std::string_view handedKind;
    };
    // Row one gives 90.5 * 1000 = 90500 ms and, being audio, turns the video podcast into a
    // podcast. In row two, 5000000 s would be 5000000000 ms, above 4294967295, so the duration
    // stays missing. Row three has neither a duration nor an asset type, so nothing is adjusted.
    const Case cases[] = {
        {90.5, 1, VSDownloadKindVideoPodcast, OBValue(int64_t(90500)), VSDownloadKindPodcast},
        {5000000, 2, VSDownloadKindPodcast, OBValue(), VSDownloadKindVideoPodcast},  // past 32-bit milliseconds: kept
        {0, 0, VSDownloadKindPodcast, OBValue(), VSDownloadKindPodcast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Ref<AudetLibraryItem> item = AudetLibraryItem::make();
        item->setItemMetadata(AudetTestSong("Episode", 5, c.kind).get());
        item->setDurationInSeconds(c.duration);
        item->setAssetType(c.assetType);
        Ref<StoreDownload> handed = item->itemMetadata();
        EXPECT_EQ(handed->valueForMetadataKey(VSDownloadMetadataKeyDurationInMilliseconds), c.milliseconds);
        EXPECT_EQ(handed->kind(), c.handedKind);
    }

    // With no media path and the default update type this is a placeholder; protection type 5 is
    // neither 1 nor 2, so it reads as 0.
    Ref<AudetLibraryItem> item = AudetLibraryItem::initWithDictionary(OBValue::dictionary(
        {{"itemDownloadIdentifier", "77"}, {"itemMetadata", OBValue(AudetTestSong("Song", 9))}, {"protectionType", int64_t(5)}}));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isDownloading());
    EXPECT_EQ(item->protectionType(), 0);
    item->setValue_forAdditionalEntityProperty(OBValue(OBArray{OBValue("x")}), "extra");
    Ref<AudetLibraryItem> copy = item->copy();
    // Changing the original after the copy shows that the two do not share a dictionary.
    item->setValue_forAdditionalEntityProperty(OBValue(), "extra");
    item->itemMetadata()->setTitle("changed outside");
    EXPECT_EQ(copy->additionalEntityProperties()["extra"][0].string(), "x");
    EXPECT_TRUE(item->additionalEntityProperties().empty());
    EXPECT_EQ(copy->itemMetadata()->title(), "Song");
    EXPECT_EQ(copy->itemDownloadIdentifier(), "77");
    copy->setItemMediaPath("/var/mobile/Media/Purchases/a.m4a");
    EXPECT_FALSE(copy->isDownloading());
}

TEST(AudetLibraryItem, ReadsAnAudioFilesTypeAndDurationAndLeavesOtherFilesAlone) {
    OBTemporaryDeviceRoot root;
    const std::string audio = root.path() + "/tone.wav", text = root.path() + "/notes.txt";
    AudetTestWriteWAV(audio, 2.0);
    std::ofstream(text) << "not media";
    Ref<AudetLibraryItem> item = AudetLibraryItem::make();
    item->loadPropertiesFromMediaPath(audio);
    EXPECT_EQ(item->assetType(), AudetLibraryItemAssetTypeAudio);
    EXPECT_NEAR(item->durationInSeconds(), 2.0, 0.01);
    // Seven is a length neither file has, so keeping it proves that a failed open does not reset
    // the field.
    item->setDurationInSeconds(7);
    item->loadPropertiesFromMediaPath(text);
    EXPECT_EQ(item->durationInSeconds(), 7);
}
