/*
 * Tests bulletins, sections and the board against preferences and a bulletin service used from
 * within the test process. Sections change their lists asynchronously, so the tests first read
 * through recordIDs, which waits for the section's queue, and then look at the stored list or at
 * what the service shows. Restarts are imitated by letting one board go and making another over
 * the same preferences.
 */
#include "vendord/installs/bulletins/BulletinBoard.h"

#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSBulletinService.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/installs/bulletins/MediaSocialBulletin.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }

class BulletinStorageTest : public ::testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    // Doubles as a barrier: existingBulletins runs synchronously on the section's queue, so posts,
    // updates and removals called before it have finished when it returns.
    static std::vector<std::string> recordIDs(BulletinBoardSection* section) {
        std::vector<std::string> ids;
        for (const auto& bulletin : section->existingBulletins()) ids.push_back(bulletin->recordID());
        return ids;
    }
    static Ref<Bulletin> bulletin(const std::string& recordID, double date = 0) {
        // Built from the stored form, which lets a test choose the record identifier and the
        // creation date.
        Ref<Bulletin> b = Bulletin::initWithBulletinDictionary(OBDictionary{{"rid", recordID}, {"date", OBDate::withTimeIntervalSinceReferenceDate(date)}});
        b->setTitle("Title " + recordID);
        return b;
    }
    // Reads the preferences directly and doesn't wait for the section's queue, so call recordIDs
    // first when changes are pending.
    static OBArray stored(const std::string& section) { return storeDefaults()->arrayForKey("Bulletins." + section); }
    // What the notification centre holds of a section, by record.
    static std::vector<std::string> shown(const std::string& section) {
        std::vector<std::string> ids;
        for (const auto& b : PSBulletinService::allBulletins())
            if (b[PSBulletinSectionIDKey].string() == section) ids.push_back(b[PSBulletinRecordIDKey].string());
        return ids;
    }
    // GoogleTest builds a new fixture for each test, so each test gets its own root.
    OBTemporaryDeviceRoot root;
};
using BulletinTest = BulletinStorageTest;
using BulletinBoardSectionTest = BulletinStorageTest;
using BulletinBoardTest = BulletinStorageTest;
}  // namespace

TEST_F(BulletinTest, StoredDictionariesComeBackKeyByKeyAndBadValuesKeepFreshOnes) {
    OBManualClockScope clock(1000);
    EXPECT_FALSE(Bulletin::initWithBulletinDictionary(OBValue("not a dictionary")));
    // Title, URL and date all have the wrong type and the record identifier is missing; the
    // bulletin is still made, with defaults in their place.
    Ref<Bulletin> fresh = Bulletin::initWithBulletinDictionary(OBDictionary{{"title", int64_t(5)}, {"url", int64_t(1)}, {"date", "yesterday"}});
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->recordID().empty()) << "a fresh record identifier";
    EXPECT_EQ(fresh->destinations(), 2u);
    // The unusable date gives way to the current time, which the manual clock holds at 1000.
    EXPECT_EQ(fresh->creationDate().timeIntervalSinceReferenceDate(), 1000);
    EXPECT_FALSE(fresh->title());
    EXPECT_FALSE(fresh->launchURL());

    Ref<Bulletin> full = Bulletin::bulletinWithTitle_message("Updates", "Two apps");
    full->setDestinations(14);
    full->setLaunchURL(OBURL::URLWithString("mdxs-appss://?action=updates"));
    full->setActionButtonTitle("Open");
    full->setActionButtonURL(OBURL::URLWithString("https://example.com/open"));
    // The round trip compares whole dictionaries as well as isEqual and hash, so a key lost in
    // either direction shows up.
    OBDictionary d = full->copyBulletinDictionary();
    Ref<Bulletin> back = Bulletin::initWithBulletinDictionary(d);
    EXPECT_EQ(back->copyBulletinDictionary(), d);
    EXPECT_TRUE(back->isEqual(full.get()));
    EXPECT_EQ(back->hash(), full->hash());
    EXPECT_EQ(d["url"].string(), "mdxs-appss://?action=updates");
    EXPECT_FALSE(d.contains("rid") && d["rid"].string().empty());

    // Texts that are no text or too long are not shown.
    Ref<Bulletin> texts = Bulletin::bulletinWithTitle_message(std::string(Bulletin::maximumTextBytes + 1, 'x'), "bad \xff\xfe");
    // The title is one byte over the limit, and the message holds bytes that are not valid UTF-8.
    EXPECT_FALSE(texts->title());
    EXPECT_FALSE(texts->message());
    // Exactly the maximum length is accepted, so the limit is inclusive.
    texts->setMessage(std::string(Bulletin::maximumTextBytes, 'y'));
    EXPECT_TRUE(texts->message());

    // A media-social bulletin keeps its media types and post count (at least one).
    Ref<MediaSocialBulletin> social = MediaSocialBulletin::initWithBulletinDictionary(
        OBDictionary{{"rid", "s1"}, {"mt", OBArray{OBValue("song"), OBValue(int64_t(3)), OBValue("album")}}, {"pnum", int64_t(0)}});
    // The number among the media types is skipped while the strings around it keep their order,
    // and a post count of 0 is raised to 1.
    EXPECT_EQ(social->mediaTypes(), (std::vector<std::string>{"song", "album"}));
    EXPECT_EQ(social->numberOfPosts(), 1);
    EXPECT_EQ(social->copyBulletinDictionary()["mt"].array().size(), 2u);
}

TEST_F(BulletinTest, ARequestHasAnActionButtonOnlyWithBothItsTitleAndURL) {
    Ref<Bulletin> b = Bulletin::bulletinWithTitle_message("T", "M");
    b->setActionButtonTitle("Open");
    // So far only the title is set; the URL that follows completes the pair.
    EXPECT_FALSE(b->newBulletinRequest().contains("PSBulletinSupplementaryActionsKey"));
    b->setActionButtonURL(OBURL::URLWithString("https://example.com/open"));
    OBDictionary request = b->newBulletinRequest();
    EXPECT_EQ(request["PSBulletinSupplementaryActionsKey"]["1"][0]["Identifier"].string(), "com.orivane.vendord");
    EXPECT_EQ(request[PSBulletinTitleKey].string(), "T");
    EXPECT_EQ(request[PSBulletinRecordIDKey].string(), b->recordID());
}

TEST_F(BulletinBoardSectionTest, PostsUpdatesAndRemovalsAreKeptAndReachTheService) {
    Ref<BulletinBoard> board = BulletinBoard::init();
    BulletinBoardSection* section = board->sectionWithIdentifier("com.example.section");
    ASSERT_TRUE(section);
    section->postBulletin(bulletin("a"));
    section->postBulletin(bulletin("b"));
    section->postBulletin(bulletin("a"));  // a second one of the same record
    // The section keeps both bulletins of record a, in posting order. This read also lets the
    // posts finish before the service is looked at.
    EXPECT_EQ(recordIDs(section), (std::vector<std::string>{"a", "b", "a"}));
    // The service holds one bulletin per record here: the second a takes the place of the first
    // and comes after b.
    EXPECT_EQ(shown("com.example.section"), (std::vector<std::string>{"b", "a"}));

    // An update replaces the first of its record; one not stored is added, though the service is only asked to modify it.
    Ref<Bulletin> changed = bulletin("b");
    changed->setTitle("Changed");
    section->updateBulletin(changed);
    section->updateBulletin(bulletin("c"));
    // The changed b stays at index 1, while c has no match and goes to the end.
    EXPECT_EQ(recordIDs(section), (std::vector<std::string>{"a", "b", "a", "c"}));
    EXPECT_EQ(shown("com.example.section"), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(stored("com.example.section")[1]["title"].string(), "Changed");

    // Withdrawal takes the earlier of a record, a clearing the later.
    section->removeBulletinWithRecordID("a");
    // The list was a, b, a, c; the removal takes index 0 and leaves the later a.
    EXPECT_EQ(recordIDs(section), (std::vector<std::string>{"b", "a", "c"}));
    section->postBulletin(bulletin("b"));
    // Called directly, as the notification centre would, so the test must put it on the section's
    // queue itself. From b, a, c, b the last b goes, and the number among the identifiers is
    // ignored.
    obDispatchSync(section->dispatchQueue(), [&] { section->bulletinsClearedWithRecordIDs({OBValue("b"), OBValue(int64_t(1))}); });
    EXPECT_EQ(recordIDs(section), (std::vector<std::string>{"b", "a", "c"}));
    // A record that isn't there leaves the list as it is.
    section->removeBulletinWithRecordID("missing");
    section->removeAllBulletins();
    // Must come before the two checks below, because reading the section waits for the removal to
    // finish.
    EXPECT_TRUE(recordIDs(section).empty());
    EXPECT_TRUE(stored("com.example.section").empty());
    EXPECT_TRUE(shown("com.example.section").empty());
}

TEST_F(BulletinBoardSectionTest, RequestsTakeTheOldestUpToTheCountAndLeaveOutEarlierThanTheSinceDate) {
    Ref<BulletinBoard> board = BulletinBoard::init();
    BulletinBoardSection* section = board->sectionWithIdentifier("com.example.requests");
    // Gives r1 to r5 the dates 100 to 500, so posting order and date order agree.
    for (int i = 1; i <= 5; ++i) section->postBulletin(bulletin("r" + std::to_string(i), i * 100));
    auto ask = [&](int64_t destination, int64_t count, std::optional<double> since) {
        OBDictionary parameters{{std::string(PSBulletinRequestDestinationKey), destination}, {std::string(PSBulletinRequestMaximumCountKey), count}};
        if (since) parameters.set(std::string(PSBulletinRequestSinceDateKey), OBDate::withTimeIntervalSinceReferenceDate(*since));
        std::vector<std::string> ids;
        obDispatchSync(section->dispatchQueue(), [&] {
            for (const auto& request : section->bulletinsWithRequestParameters(parameters)) ids.push_back(request[PSBulletinRecordIDKey].string());
        });
        return ids;
    };
    // The count picks r1, r2 and r3 first, then the date drops r1 at 100; r2 at exactly 200 stays.
    // r4 is late enough but lies beyond the count.
    EXPECT_EQ(ask(2, 3, 200), (std::vector<std::string>{"r2", "r3"}));
    EXPECT_EQ(ask(2, 3, std::nullopt), (std::vector<std::string>{"r1", "r2", "r3"}));
    EXPECT_TRUE(ask(4, 3, std::nullopt).empty()) << "only the publisher destination 2";
    // A negative count is taken as 0.
    EXPECT_TRUE(ask(2, -1, std::nullopt).empty());
}

TEST_F(BulletinBoardSectionTest, StoredListsAreBoundedAndMistypedEntriesSkipped) {
    OBArray many;
    // Makes m0 to m265, which with the mistyped entry after them is 267 entries, 11 more than a
    // section holds.
    for (size_t i = 0; i < BulletinBoardSection::maximumBulletins + 10; ++i) many.push_back(OBValue(OBDictionary{{"rid", "m" + std::to_string(i)}}));
    many.push_back(OBValue("not a bulletin"));
    storeDefaults()->setObject(OBValue(many), "Bulletins.com.example.many");
    storeDefaults()->setObject(OBValue("not a list"), "Bulletins.com.example.wrong");
    storeDefaults()->synchronize();
    // Made without a board: the null queue gives the section its own, and with no proxy set its
    // posts are stored only.
    auto section = BulletinBoardSection::initWithSectionIdentifier_dispatchQueue("com.example.many", nullptr);
    auto ids = recordIDs(section.get());
    // The cut keeps the last 256 entries, m11 to m265 and the mistyped one, which is then dropped,
    // leaving 255.
    EXPECT_EQ(ids.size(), BulletinBoardSection::maximumBulletins - 1) << "the newest that fit, the mistyped one skipped";
    EXPECT_EQ(ids.back(), "m265");
    // A stored value that isn't a list is read as no bulletins.
    EXPECT_TRUE(recordIDs(BulletinBoardSection::initWithSectionIdentifier_dispatchQueue("com.example.wrong", nullptr).get()).empty());
    for (int i = 0; i < 20; ++i) section->postBulletin(bulletin("p" + std::to_string(i)));
    // The first post fills the section to 256, and each of the other 19 pushes out the oldest.
    EXPECT_EQ(recordIDs(section.get()).size(), BulletinBoardSection::maximumBulletins);
}

TEST_F(BulletinBoardTest, ARestartBringsBackEverySectionWithItsBulletins) {
    {
        Ref<BulletinBoard> board = BulletinBoard::init();
        // Present without being asked for, which is why three sections are stored below though two
        // identifiers are requested.
        ASSERT_TRUE(board->gallimartSection());
        board->sectionWithIdentifier("com.orivane.Music")->postBulletin(MediaSocialBulletin::init());
        board->sectionWithIdentifier("com.example.push")->postBulletin(bulletin("push1"));
        board->gallimartSection()->postBulletin(bulletin("g1"));
        EXPECT_EQ(recordIDs(board->gallimartSection()), (std::vector<std::string>{"g1"}));
    }
    OBArray sections = storeDefaults()->arrayForKey("BulletinBoardSections");
    EXPECT_EQ(sections.size(), 3u) << "the asked-for sections and the application store's";
    // The extra number is a mistyped section identifier that the next board has to get past while
    // still restoring the three real ones.
    storeDefaults()->setObject(OBValue(OBArray{sections[0], sections[1], sections[2], OBValue(int64_t(7))}), "BulletinBoardSections");
    storeDefaults()->synchronize();

    Ref<BulletinBoard> again = BulletinBoard::init();
    EXPECT_EQ(recordIDs(again->sectionWithIdentifier("com.example.push")), (std::vector<std::string>{"push1"}));
    EXPECT_EQ(recordIDs(again->gallimartSection()), (std::vector<std::string>{"g1"}));
    auto music = again->sectionWithIdentifier("com.orivane.Music")->existingBulletins();
    ASSERT_EQ(music.size(), 1u);
    // Shows that the section rebuilt the stored dictionary as the derived class, not as a plain
    // Bulletin.
    EXPECT_TRUE(dynamic_cast<MediaSocialBulletin*>(music[0].get()));
    // Registered anew: a clearing in the notification centre reaches the section.
    ASSERT_TRUE(PSBulletinService::clearBulletin("com.example.push", "push1"));
    // The clearing reaches the section asynchronously, so this polls up to 200 times at 10 ms,
    // about two seconds, and stops once the list is empty.
    for (int i = 0; i < 200 && !recordIDs(again->sectionWithIdentifier("com.example.push")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(recordIDs(again->sectionWithIdentifier("com.example.push")).empty());
}

TEST_F(BulletinBoardTest, ABoardKeepsABoundedNumberOfSectionsAndNoneOnADeviceOfClassFour) {
    Ref<BulletinBoard> board = BulletinBoard::init();
    EXPECT_FALSE(board->sectionWithIdentifier(""));
    // Starts at 1 because the board's own Gallimart section already takes one place; 63 more make
    // the 64 allowed.
    for (size_t i = 1; i < BulletinBoard::maximumSections; ++i) ASSERT_TRUE(board->sectionWithIdentifier("com.example.s" + std::to_string(i)));
    EXPECT_FALSE(board->sectionWithIdentifier("com.example.one-too-many"));
    // The limit applies to making sections, not to finding them.
    EXPECT_TRUE(board->sectionWithIdentifier("com.example.s1")) << "an existing one is still answered";

    EXPECT_TRUE(BulletinBoard::deviceShowsBulletins());
    // Changed after the first check, so the second shows that the device class is looked up on
    // each call.
    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(int64_t(4)), "DeviceClassNumber"));
    EXPECT_FALSE(BulletinBoard::deviceShowsBulletins());
}
