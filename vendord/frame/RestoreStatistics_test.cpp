#include "vendord/frame/RestoreStatistics.h"

#include "platform/core/OBError.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/system/PSAggregateStatistics.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
int64_t counter(const std::string& suffix) {
    return PSAggregateStatistics::valueForScalarKey(std::string(RestoreStatisticsPrefix) + "." + suffix);
}
}  // namespace

TEST(RestoreStatistics, AccountsStoreFrontsAndItemKindsCountOncePerDevice) {
    OBTemporaryDeviceRoot root;
    RestoreStatistics::addItemsWithKind_count("ebook", 5);
    RestoreStatistics::addItemsWithKind_count("ebook", 7);
    RestoreStatistics::addItemsWithKind_count("audiobook", 2);
    EXPECT_EQ(counter("itemCount.total"), 7);
    EXPECT_EQ(counter("itemCount.ebook"), 5);
    RestoreStatistics::addAccountWithAccountID(OBValue(42LL));
    RestoreStatistics::addAccountWithAccountID(OBValue(42LL));
    RestoreStatistics::addAccountWithAccountID(OBValue());
    RestoreStatistics::addStoreFrontWithStoreFrontID(OBValue("143441-1,29"));
    EXPECT_EQ(counter("accountCount"), 1);
    EXPECT_EQ(counter("storeFrontCount"), 1);
    EXPECT_EQ(OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->objectForKey("RestoreAccountIDs"),
              OBValue(OBArray{OBValue(42LL)}));
}

TEST(RestoreStatistics, FailuresCountByKindAndByErrorWhenThereIsOne) {
    OBTemporaryDeviceRoot root;
    RestoreStatistics::addHardFailureWithKind_error("ebook", nullptr);
    Ref<OBError> error = OBError::make("VSErrorDomain", -1);
    RestoreStatistics::addTransferFailureWithKind_error("ebook", error.get());
    RestoreStatistics::addSuccessfulRestoreWithKind("ebook");
    EXPECT_EQ(counter("hardError.ebook.total"), 1);
    EXPECT_EQ(PSAggregateStatistics::allScalars().size(), 4u);  // hard total, transfer total and by error, success
    EXPECT_EQ(counter("transferError.ebook.VSErrorDomain.-1"), 1);
    EXPECT_EQ(counter("transferError.ebook.total"), 1);
    EXPECT_EQ(counter("successCount.ebook"), 1);
}

TEST(RestoreStatistics, ConcurrentUpdatesOfOneListNeitherLoseNorDoubleCount) {
    OBTemporaryDeviceRoot root;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i) {
                RestoreStatistics::addAccountWithAccountID(OBValue(static_cast<long long>(t * 10 + i)));
                RestoreStatistics::addAccountWithAccountID(OBValue(static_cast<long long>(i)));  // shared by all
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter("accountCount"), 80);
    OBValue stored = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->objectForKey("RestoreAccountIDs");
    EXPECT_EQ(stored.array().size(), 80u);
}
