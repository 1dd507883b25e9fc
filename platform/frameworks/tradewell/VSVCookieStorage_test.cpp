#include "platform/frameworks/tradewell/VSVCookieStorage.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

Ref<OBHTTPCookie> cookie(const std::string& name, const std::string& value, double maxAge = 3600) {
    OBDictionary properties{{std::string(OBHTTPCookieName), name}, {std::string(OBHTTPCookieValue), value},
                            {std::string(OBHTTPCookieDomain), ".store.example"}};
    if (maxAge != 0) properties.set(std::string(OBHTTPCookieMaximumAge), maxAge);
    return OBHTTPCookie::cookieWithProperties(properties);
}

}  // namespace

TEST(VSVCookieStorage, KeepsEachUsersCookiesAndReplacesOneOfTheSameName) {
    OBTemporaryDeviceRoot root;
    auto storage = VSVCookieStorage::sharedStorage();
    ASSERT_TRUE(storage);
    ASSERT_TRUE(storage->setCookies_forUserIdentifier({cookie("xp_ci", "first"), cookie("other", "o")}, 42));
    ASSERT_TRUE(storage->setCookies_forUserIdentifier({cookie("xp_ci", "device")}, -1));
    ASSERT_TRUE(storage->setCookies_forUserIdentifier({cookie("xp_ci", "second")}, 42));

    // Read again from the file, as another start of the daemon would.
    auto reopened = VSVCookieStorage::initWithDatabasePath(OBDeviceRoot::hostPath(VSVCookieStoragePath));
    EXPECT_EQ(reopened->allCookiesForUserIdentifier(42).size(), 2u);
    EXPECT_EQ(reopened->valueOfCookieNamed_forUserIdentifier("xp_ci", 42), "second");
    EXPECT_EQ(reopened->valueOfCookieNamed_forUserIdentifier("xp_ci", -1), "device");
    EXPECT_EQ(reopened->valueOfCookieNamed_forUserIdentifier("xp_ci", 7), "");
    auto mode = std::filesystem::status(OBDeviceRoot::hostPath(VSVCookieStoragePath)).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(VSVCookieStorage, ExpiredAndSessionCookiesAreNotAnswered) {
    OBTemporaryDeviceRoot root;
    auto storage = VSVCookieStorage::sharedStorage();
    ASSERT_TRUE(storage->setCookies_forUserIdentifier({cookie("gone", "g", -10), cookie("session", "s", 0), cookie("kept", "k")}, 1));
    auto cookies = storage->allCookiesForUserIdentifier(1);
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0]->name(), "kept");
    EXPECT_EQ(cookies[0]->domain(), ".store.example");
}

TEST(VSVCookieStorage, CookiesOfEveryUserCopyFromAnotherStorage) {
    OBTemporaryDeviceRoot root;
    auto live = VSVCookieStorage::initWithDatabasePath(root.path() + "/live.sqlitedb");
    auto staged = VSVCookieStorage::initWithDatabasePath(root.path() + "/staged.sqlitedb");
    ASSERT_TRUE(live->setCookies_forUserIdentifier({cookie("xp_ci", "device's")}, 42));
    ASSERT_TRUE(live->setCookies_forUserIdentifier({cookie("anon", "a")}, -1));
    ASSERT_TRUE(staged->setCookies_forUserIdentifier({cookie("xp_ci", "backup's"), cookie("kept", "k")}, 42));
    ASSERT_TRUE(staged->setCookiesFromCookieStorage(live.get()));
    EXPECT_EQ(staged->userIdentifiers(), (std::vector<int64_t>{-1, 42}));
    EXPECT_EQ(staged->valueOfCookieNamed_forUserIdentifier("xp_ci", 42), "device's");
    EXPECT_EQ(staged->valueOfCookieNamed_forUserIdentifier("kept", 42), "k");
    EXPECT_EQ(staged->valueOfCookieNamed_forUserIdentifier("anon", -1), "a");
}
