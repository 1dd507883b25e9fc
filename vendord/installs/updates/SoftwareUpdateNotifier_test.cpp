#include "vendord/installs/updates/SoftwareUpdateNotifier.h"

#include "platform/dispatch/OBClock.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/installs/bulletins/BulletinBoard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
class SoftwareUpdateNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    static std::vector<std::pair<std::string, std::string>> bulletins(BulletinBoard* board) {
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& b : board->gallimartSection()->existingBulletins()) shown.emplace_back(b->recordID(), b->message().value_or(""));
        return shown;
    }
    OBTemporaryDeviceRoot root;
};
}  // namespace

TEST_F(SoftwareUpdateNotifierTest, DayNumbersFloorAndSaturate) {
    struct Case {
        double time;
        int64_t day;
    } cases[] = {
        {0, 0}, {86399, 0}, {86400, 1}, {-1, -1}, {-86400, -1}, {-86401, -2},
        {1e300, std::numeric_limits<int64_t>::max()}, {-1e300, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()}, {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SoftwareUpdateNotifier::dayNumberForTime(c.time), c.day) << c.time;
}

TEST_F(SoftwareUpdateNotifierTest, EachDayIsOneBulletinWhoseTextNamesItsTitles) {
    struct Case {
        std::vector<std::string> unread, read;
        std::string message;
    } cases[] = {
        {{"Atlas"}, {}, "Atlas was updated."},
        {{"Atlas"}, {"Beacon"}, "Atlas and Beacon were updated."},
        {{"Atlas", "Beacon"}, {"Comet", "Delta"}, "Atlas and 3 other apps were updated."},
        {{"100% %@ %n"}, {}, "100% %@ %n was updated."},
    };
    for (const auto& c : cases) {
        auto info = SoftwareUpdateBulletinInfo::init();
        for (const auto& t : c.read) info->addReadTitle(t);
        for (const auto& t : c.unread) info->addUnreadTitle(t);
        Ref<Bulletin> bulletin = info->newBulletin();
        ASSERT_TRUE(bulletin);
        EXPECT_EQ(bulletin->message().value_or(""), c.message);
        EXPECT_EQ(bulletin->title().value_or(""), "Apps Updated");
        EXPECT_EQ(bulletin->launchURL()->absoluteString(), "mdxs-appss://?action=updates");
    }
    EXPECT_FALSE(SoftwareUpdateBulletinInfo::init()->newBulletin());
}

TEST_F(SoftwareUpdateNotifierTest, AnExistingBulletinOfADayIsUpdatedUnderItsRecordAndReadDaysPostNothing) {
    OBManualClockScope clock(10 * 86400 + 100);
    Ref<BulletinBoard> board = BulletinBoard::init();
    auto notifier = SoftwareUpdateNotifier::init();
    notifier->addUnreadTitle_withInstallTime("Atlas", 10 * 86400 + 50);
    notifier->addUnreadTitle_withInstallTime(std::nullopt, 10 * 86400 + 60);
    notifier->addReadTitle_withInstallTime("Old", 3 * 86400);  // a day of read titles only
    notifier->updateNotificationCenter(board.get());
    auto first = bulletins(board.get());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].second, "Atlas was updated.");

    notifier->addUnreadTitle_withInstallTime("Beacon", 10 * 86400 + 70);
    notifier->updateNotificationCenter(board.get());
    auto second = bulletins(board.get());
    ASSERT_EQ(second.size(), 1u) << "no second bulletin for the day";
    EXPECT_EQ(second[0].first, first[0].first);
    EXPECT_EQ(second[0].second, "Atlas and Beacon were updated.");
}
