#include "vendord/uploads/MediaSocialBulletinCoordinator.h"

#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/installs/bulletins/BulletinBoard.h"
#include "vendord/installs/bulletins/BulletinBoardSection.h"
#include "vendord/installs/bulletins/MediaSocialBulletin.h"
#include "vendord/uploads/MediaSocialErrorCoordinator.h"
#include "vendord/uploads/MediaSocialStrings.h"

#include <gtest/gtest.h>

namespace {

class MediaSocialBulletinCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        // The board lives for the process: earlier tests' bulletins go first.
        for (const auto& b : section()->existingBulletins()) section()->removeBulletinWithRecordID(b->recordID());
    }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    static Ref<MediaSocialBulletin> post(std::vector<std::string> types) {
        Ref<MediaSocialBulletin> bulletin = MediaSocialBulletin::init();
        bulletin->setMediaTypes(std::move(types));
        bulletin->setLaunchURL(OBURL::URLWithString("https://social.example/a"));
        return bulletin;
    }
    static BulletinBoardSection* section() { return BulletinBoard::bulletinBoard()->sectionWithIdentifier("com.orivane.Music"); }
    static std::vector<Ref<MediaSocialBulletin>> shown() {
        std::vector<Ref<MediaSocialBulletin>> out;
        for (const auto& b : section()->existingBulletins()) out.push_back(obCast<MediaSocialBulletin>(b));
        return out;
    }
    OBTemporaryDeviceRoot root;
    OBManualClockScope clock{100000};
};

TEST_F(MediaSocialBulletinCoordinatorTest, PostsWithinHalfAnHourMergeIntoTheNewestBulletin) {
    MediaSocialBulletinCoordinator::init()->updateWithBulletin(post({"song"}));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->message(), MediaSocialStrings::string("BANNER_MESSAGE_SONG_ONE"));
    EXPECT_EQ(shown()[0]->title(), MediaSocialStrings::string("BANNER_TITLE"));
    OBClock::shared().advance(600);
    MediaSocialBulletinCoordinator::init()->updateWithBulletin(post({"image"}));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->numberOfPosts(), 2);
    EXPECT_EQ(shown()[0]->mediaTypes(), (std::vector<std::string>{"song", "image"}));
    EXPECT_EQ(shown()[0]->message(), MediaSocialStrings::format("BANNER_MESSAGE_MULTI_TYPE_%@", {"2"}));
    EXPECT_FALSE(shown()[0]->launchURL());
}

TEST_F(MediaSocialBulletinCoordinatorTest, AfterHalfAnHourANewBulletinIsPostedAndOnlyTwoEarlierOnesStay) {
    for (int i = 0; i < 4; ++i) {
        MediaSocialBulletinCoordinator::init()->updateWithBulletin(post({"video"}));
        OBClock::shared().advance(1860);
    }
    ASSERT_EQ(shown().size(), 3u) << "each post after the window pruned the older ones";
    for (int i = 0; i < 2; ++i) {
        OBClock::shared().advance(60);
        MediaSocialBulletinCoordinator::init()->updateWithBulletin(post({"image"}));
    }
    // The first image post opened a new bulletin; the second joined it.
    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown().back()->message(), MediaSocialStrings::format("BANNER_MESSAGE_IMAGES_PLURAL_%@", {"2"}));
}

TEST(MediaSocialBulletinMessages, EachTypeAndCountHasItsText) {
    struct Case {
        std::vector<std::string> types;
        int64_t posts;
        std::optional<std::string> message;
    } cases[] = {
        {{"song"}, 1, MediaSocialStrings::string("BANNER_MESSAGE_SONG_ONE")},
        {{"image"}, 3, MediaSocialStrings::format("BANNER_MESSAGE_IMAGES_PLURAL_%@", {"3"})},
        {{"soundbite"}, 2, MediaSocialStrings::format("BANNER_MESSAGE_SOUND_BITES_PLURAL_%@", {"2"})},
        {{"video", "song"}, 1500, MediaSocialStrings::format("BANNER_MESSAGE_MULTI_TYPE_%@", {"1,500"})},
        {{"podcast"}, 1, std::nullopt},
        {{}, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaSocialBulletinCoordinator::_localizedMessageForMediaTypes_numberOfPosts(c.types, c.posts), c.message) << c.posts;
    ASSERT_TRUE(MediaSocialStrings::string("BANNER_MESSAGE_SONG_ONE"));
}

TEST(MediaSocialErrorDialogTexts, APostsTextIsShownOnOneLineAndCutAtFortyCharacters) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {std::string(50, 'a'), std::string(40, 'a') + "\u2026"},
        {std::string(40, 'b'), std::string(40, 'b')},
        {"two\nlines", "two lines"},
        {"  padded  ", "padded"},
        {std::string(39, 'c') + "\u00e9\u00e9", std::string(39, 'c') + "\u00e9\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(MediaSocialErrorCoordinator::shortenedText(c.text), c.shown) << c.text;
    EXPECT_EQ(MediaSocialErrorCoordinator::combinedMessage(1, 1), MediaSocialStrings::format("MEDIA_SOCIAL_COMBINED_ERROR_%@_POST_%@_UPLOAD", {"1", "1"}));
    EXPECT_EQ(MediaSocialErrorCoordinator::combinedMessage(2, 1500),
              MediaSocialStrings::format("MEDIA_SOCIAL_COMBINED_ERROR_%@_POSTS_%@_UPLOADS", {"2", "1,500"}));
    auto queue = obDispatchQueueCreate("errors", OBDispatchQueueSerial);
    EXPECT_FALSE(MediaSocialErrorCoordinator::initWithDispatchQueue(queue.get())->addDialogForUploadIdentifiers({7}));
}

}  // namespace
