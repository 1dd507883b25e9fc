/*
 * Builds the five tables of the uploads database in a new file or upgrades an older file in place,
 * with the file's stored user version deciding which. Version 0 gets the full CREATE statements,
 * versions 1 to 12 run the steps from their own number onward, and both routes end by storing
 * version 13. The tables are thus described twice, so a new column belongs in its CREATE statement
 * and in a new step, together with a higher version constant. The two path functions just compute
 * strings under the device root.
 */
#include "vendord/uploads/DirectUploadDatabaseSchema.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kFolder = "/var/mobile/Library/com.orivane.vendord";

// An INTEGER primary key is SQLite's own row id, so an insert without a pid is given one. No
// foreign key ties upload_id to an upload, so deleting an upload has to delete its artists
// explicitly.
constexpr std::string_view kCreateArtist =
    "CREATE TABLE IF NOT EXISTS artist (pid INTEGER,upload_id INTEGER NOT NULL,artist_id TEXT,order_index INTEGER "
    "DEFAULT 0,name TEXT,PRIMARY KEY (pid));";
// Shared with the first upgrade step: a version 1 file gets this table in whatever form it has
// here.
constexpr std::string_view kCreateContentItem =
    "CREATE TABLE IF NOT EXISTS content_item (pid INTEGER,post_id INTEGER NOT NULL,item_id TEXT,type TEXT,PRIMARY KEY "
    "(pid));";
constexpr std::string_view kCreateExternalTarget =
    "CREATE TABLE IF NOT EXISTS external_target (pid INTEGER,access_token TEXT,page_access_token TEXT,page_id "
    "TEXT,post_id INTEGER NOT NULL,service_type INTEGER NOT NULL,PRIMARY KEY (pid));";
constexpr std::string_view kCreatePost =
    "CREATE TABLE IF NOT EXISTS post (pid INTEGER,account_id INTEGER NOT NULL,activity_id TEXT,author_id "
    "TEXT,author_type TEXT,creation_time DOUBLE,failure_count INTEGER DEFAULT 0,is_attributed INTEGER DEFAULT "
    "0,is_failed INTEGER DEFAULT 0,message TEXT,poll_count INTEGER DEFAULT 0,poll_interval DOUBLE DEFAULT "
    "0,poll_duration DOUBLE DEFAULT 10800,source_app TEXT,PRIMARY KEY (pid));";
// asset_url and uti are NOT NULL without a default, so SQLite refuses a row that lacks either. A
// parent_upload_id of 0 marks a top-level upload.
constexpr std::string_view kCreateUpload =
    "CREATE TABLE IF NOT EXISTS upload (pid INTEGER,album_id TEXT,asset_token TEXT,asset_token_type TEXT,asset_url "
    "TEXT NOT NULL,category_name TEXT,creation_time DOUBLE,description TEXT,error_code INTEGER,error_domain "
    "TEXT,error_message TEXT,failure_count INTEGER DEFAULT 0,is_explicit INTEGER DEFAULT 0,kind TEXT,owns_asset "
    "INTEGER DEFAULT 0,parent_relationship_type TEXT,parent_upload_id INTEGER DEFAULT 0,preview_frame_time DOUBLE "
    "DEFAULT 0,post_id INTEGER,source_app TEXT,state INTEGER DEFAULT 0,subtitle TEXT,thumbnail_url TEXT,title "
    "TEXT,upload_time DOUBLE,uti TEXT NOT NULL,PRIMARY KEY (pid));";

// What a file of version N needs to reach N + 1, for N from 1 to 12.
const std::vector<std::string_view> kSteps[] = {
    {kCreateContentItem, "ALTER TABLE post ADD COLUMN author_type TEXT;"},
    {"ALTER TABLE upload ADD COLUMN failure_count INTEGER DEFAULT 0;"},
    {"ALTER TABLE upload ADD COLUMN asset_token_type TEXT;"},
    {"ALTER TABLE upload ADD COLUMN owns_asset INTEGER DEFAULT 0;"},
    {"ALTER TABLE upload ADD COLUMN parent_relationship_type TEXT;",
     "ALTER TABLE upload ADD COLUMN parent_upload_id INTEGER DEFAULT 0;"},
    {"ALTER TABLE upload ADD COLUMN preview_frame_time DOUBLE DEFAULT 0;", "ALTER TABLE upload ADD COLUMN upload_time DOUBLE;"},
    {"ALTER TABLE post ADD COLUMN is_failed INTEGER DEFAULT 0;"},
    {"ALTER TABLE upload ADD COLUMN album_id TEXT;"},
    {"ALTER TABLE artist ADD COLUMN order_index INTEGER DEFAULT 0;"},
    {"ALTER TABLE post ADD COLUMN is_attributed INTEGER DEFAULT 0;"},
    {"ALTER TABLE post ADD COLUMN activity_id TEXT;", "ALTER TABLE post ADD COLUMN poll_count INTEGER DEFAULT 0;",
     "ALTER TABLE post ADD COLUMN poll_interval DOUBLE DEFAULT 0;"},
    {"ALTER TABLE post ADD COLUMN poll_duration DOUBLE DEFAULT 10800;"},
};

}  // namespace

std::string DirectUploadDatabaseSchema::databasePath() { return OBDeviceRoot::hostPath(std::string(kFolder)) + "/uploads.sqlitedb"; }

std::string DirectUploadDatabaseSchema::assetsFolderPath() { return OBDeviceRoot::hostPath(std::string(kFolder)) + "/Uploads"; }

// A version 5 file, for example, runs kSteps[4] to kSteps[11], eight steps. Added columns land at
// the end of a table, so column order differs between upgraded and new files and columns must be
// read by name.
void DirectUploadDatabaseSchema::createSchemaInDatabase(VSSQLiteDatabase* database) const {
    int32_t version = database->userVersion();
    // A version at or past ours is a file of a later daemon; below 0 is nothing we wrote.
    if (version >= DirectUploadDatabaseSchemaVersion || version < 0) return;
    // SQLite reports 0 for a file whose user version was never set.
    if (version == 0) {
        for (std::string_view statement : {kCreateArtist, kCreateContentItem, kCreateExternalTarget, kCreatePost, kCreateUpload})
            database->executeSQL(statement);
    } else {
        // A step that finds its column already there fails harmlessly.
        for (int32_t from = version; from < DirectUploadDatabaseSchemaVersion; ++from)
            for (std::string_view statement : kSteps[from - 1]) database->executeSQL(statement);
    }
    // Stored last, so a run cut short before this point starts again from the old version.
    database->setUserVersion(DirectUploadDatabaseSchemaVersion);
}
