/*
 * Checks that both routes through createSchemaInDatabase lead to the same tables, that files at or
 * past the current version stay untouched, and where the database file lives. The main test builds
 * a version 5 file by hand from fixed SQL, upgrades it and compares its columns with those of a
 * new file. Databases are opened inside a temporary device root, which also decides what
 * databasePath returns.
 */
#include "vendord/uploads/DirectUploadDatabaseSchema.h"

#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The tables as a daemon of version 5 left them.
constexpr const char* kVersion5[] = {
    "CREATE TABLE artist (pid INTEGER,upload_id INTEGER NOT NULL,artist_id TEXT,name TEXT,PRIMARY KEY (pid));",
    "CREATE TABLE content_item (pid INTEGER,post_id INTEGER NOT NULL,item_id TEXT,type TEXT,PRIMARY KEY (pid));",
    "CREATE TABLE external_target (pid INTEGER,access_token TEXT,page_access_token TEXT,page_id TEXT,post_id INTEGER "
    "NOT NULL,service_type INTEGER NOT NULL,PRIMARY KEY (pid));",
    "CREATE TABLE post (pid INTEGER,account_id INTEGER NOT NULL,author_id TEXT,author_type TEXT,creation_time "
    "DOUBLE,failure_count INTEGER DEFAULT 0,message TEXT,source_app TEXT,PRIMARY KEY (pid));",
    "CREATE TABLE upload (pid INTEGER,asset_token TEXT,asset_token_type TEXT,asset_url TEXT NOT NULL,category_name "
    "TEXT,creation_time DOUBLE,description TEXT,error_code INTEGER,error_domain TEXT,error_message TEXT,failure_count "
    "INTEGER DEFAULT 0,is_explicit INTEGER DEFAULT 0,kind TEXT,owns_asset INTEGER DEFAULT 0,post_id INTEGER,source_app "
    "TEXT,state INTEGER DEFAULT 0,subtitle TEXT,thumbnail_url TEXT,title TEXT,uti TEXT NOT NULL,PRIMARY KEY (pid));",
    "INSERT INTO post (pid, account_id, message, creation_time) VALUES (7, 42, 'old post', 100);",
    "INSERT INTO upload (pid, asset_url, uti, post_id, state) VALUES (3, 'file:///a.jpg', 'public.jpeg', 7, 2);",
    "PRAGMA user_version = 5;",
};

// Gives each test its own temporary root plus helpers to open a database there, list its columns
// and read a single value.
class DirectUploadDatabaseSchemaTest : public ::testing::Test {
protected:
    // Different names keep the databases of one test apart, as with fresh.sqlitedb and
    // old.sqlitedb.
    Ref<VSSQLiteDatabase> open(const std::string& name) {
        return VSSQLiteDatabase::initWithDatabasePath(root.path() + "/" + name);
    }
    // Every table's columns with their declared types and defaults.
    static std::map<std::string, std::string> columns(VSSQLiteDatabase* database) {
        // Keyed by "table.column", so the comparison ignores column order, which ALTER TABLE
        // changes.
        std::map<std::string, std::string> result;
        // table_info gives no rows for a table that does not exist, so a database without these
        // tables yields an empty map.
        for (const char* table : {"artist", "content_item", "external_target", "post", "upload"})
            database->prepareStatementForSQL_cache_usingBlock(std::string("PRAGMA table_info(") + table + ")", false,
                                                              [&](VSSQLiteStatement* s) {
                                                                  // In table_info, column 1 is the name, 2 the
                                                                  // declared type and 4 the default:
                                                                  // post.poll_duration becomes "DOUBLE 10800". NOT
                                                                  // NULL and key flags are not compared.
                                                                  while (s->statementHasRowAfterStepping())
                                                                      result[std::string(table) + "." + s->stringAtColumn(1)] =
                                                                          s->stringAtColumn(2) + " " + s->stringAtColumn(4);
                                                              });
        return result;
    }
    // Returns the first column of the first row, or an empty string when the query finds no row.
    static std::string text(VSSQLiteDatabase* database, const std::string& sql) {
        std::string value;
        database->prepareStatementForSQL_cache_usingBlock(sql, false, [&](VSSQLiteStatement* s) {
            if (s->statementHasRowAfterStepping()) value = s->stringAtColumn(0);
        });
        return value;
    }
    OBTemporaryDeviceRoot root;
};

TEST_F(DirectUploadDatabaseSchemaTest, AFileOfVersionFiveIsBroughtToTheSameTablesAsANewOneKeepingItsRows) {
    auto fresh = open("fresh.sqlitedb");
    DirectUploadDatabaseSchema().createSchemaInDatabase(fresh.get());
    EXPECT_EQ(fresh->userVersion(), DirectUploadDatabaseSchemaVersion);
    // Columns of artist, content_item, external_target, post and upload in that order, 55 in all;
    // adding a column means raising its table's number.
    EXPECT_EQ(columns(fresh.get()).size(), 5u + 4u + 6u + 14u + 26u);

    auto old = open("old.sqlitedb");
    // Stops the test at the first statement that fails, since the upgrade would otherwise start
    // from a half-built file.
    for (const char* statement : kVersion5) ASSERT_TRUE(old->executeSQL(statement)) << statement;
    DirectUploadDatabaseSchema().createSchemaInDatabase(old.get());
    EXPECT_EQ(old->userVersion(), 13);
    EXPECT_EQ(columns(old.get()), columns(fresh.get()));
    // In SQL, joining text with NULL gives NULL, so this also shows that the old row received the
    // defaults of the new columns. 10800 reads back as 10800.0 because a DOUBLE column stores it
    // as a real number.
    EXPECT_EQ(text(old.get(), "SELECT message || ':' || poll_duration || ':' || is_failed FROM post WHERE pid = 7"),
              "old post:10800.0:0");
    // The 0 is the default added by the step from version 5; the 2 is the state inserted before
    // the upgrade.
    EXPECT_EQ(text(old.get(), "SELECT parent_upload_id || ':' || state FROM upload WHERE pid = 3"), "0:2");
}

TEST_F(DirectUploadDatabaseSchemaTest, AFileAtOurVersionOrANewerOneIsLeftAlone) {
    // 13 is the boundary, equal to the current version, and 20 stands for a newer file.
    for (int version : {13, 20}) {
        auto database = open("v" + std::to_string(version) + ".sqlitedb");
        ASSERT_TRUE(database->setUserVersion(version));
        DirectUploadDatabaseSchema().createSchemaInDatabase(database.get());
        EXPECT_EQ(database->userVersion(), version);
        // The files hold no tables beforehand, so any column found here would have been made by
        // the call.
        EXPECT_TRUE(columns(database.get()).empty()) << version;
    }
}

TEST_F(DirectUploadDatabaseSchemaTest, TheFileLivesInTheDaemonsLibraryFolderUnderTheRoot) {
    EXPECT_EQ(DirectUploadDatabaseSchema::databasePath(),
              root.path() + "/var/mobile/Library/com.orivane.vendord/uploads.sqlitedb");
}

}  // namespace
