#include "vendord/accounts/AccountCacheDBClient.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace {

// The media library's file as it writes it, with rows the test chooses.
void writeCache(const std::string& path, const char* rows) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE account (dsid, orivane_id TEXT NOT NULL)", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(AccountCacheDBClient, FindsTheFirstRowsDSIDForANameBoundNotPasted) {
    OBTemporaryDeviceRoot root;
    writeCache(AccountCacheDBClient::defaultDatabasePath(),
               "INSERT INTO account VALUES (11, 'reader@example.com');"
               "INSERT INTO account VALUES (12, 'reader@example.com');"
               "INSERT INTO account VALUES (13, 'o''brien\"@example.com');"
               "INSERT INTO account VALUES ('14', 'text@example.com');");
    auto client = AccountCacheDBClient::make();
    const std::pair<std::string, OBValue> cases[] = {
        {"reader@example.com", OBValue(int64_t(11))},
        {"o'brien\"@example.com", OBValue(int64_t(13))},
        {"text@example.com", OBValue("14")},
        {"' OR 1=1 --", OBValue()},
        {"nobody@example.com", OBValue()},
    };
    for (const auto& [name, dsid] : cases) EXPECT_EQ(client->dSIDForOrivaneID(name), dsid) << name;
}

TEST(AccountCacheDBClient, AMissingOrDamagedFileAnswersNothingAndIsLeftAsItIs) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(AccountCacheDBClient::make()->dSIDForOrivaneID("a").isNull());
    EXPECT_FALSE(std::filesystem::exists(AccountCacheDBClient::defaultDatabasePath()));
    std::filesystem::create_directories(std::filesystem::path(AccountCacheDBClient::defaultDatabasePath()).parent_path());
    FILE* f = fopen(AccountCacheDBClient::defaultDatabasePath().c_str(), "w");
    fputs("damaged, not a database file at all, but long enough to be read as one", f);
    fclose(f);
    EXPECT_TRUE(AccountCacheDBClient::make()->dSIDForOrivaneID("a").isNull());
    EXPECT_GT(std::filesystem::file_size(AccountCacheDBClient::defaultDatabasePath()), 0u);
}

}  // namespace
