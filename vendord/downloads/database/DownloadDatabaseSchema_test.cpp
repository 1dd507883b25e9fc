// The file format of the downloads database, read back with SQLite's own
// pragmas: a new file, and files of every earlier version walked forward.
#include "vendord/downloads/database/DownloadDatabaseSchema.h"

#include "platform/core/OBLog.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace {

// The current schema as the file format gives it: per table, (column, type, not null, default, key position).
struct ExpectedColumn {
    const char* name;
    // The type as declared, not its affinity: DOUBLE and REAL store the same kind of number, yet
    // swapping one for the other fails the comparison.
    const char* type;
    // 1 where the column is declared NOT NULL. The pid keys carry 0, because being the primary key
    // does not set this flag in table_info.
    int notNull;
    // The text of the DEFAULT expression as SQLite reports it, so a number is held as text too. A
    // column with no text here is expected to have no default, which the raw reader shows as NULL.
    const char* defaultValue;
    // The place in the primary key counted from 1, and 0 for a column outside it. Only
    // persistent_download has a key of two columns: download_id is 1 and manager_id is 2.
    int primaryKey;
};
struct ExpectedTable {
    const char* name;
    // Compared as a sequence for a new file, so the order of declaration counts there. For
    // migrated files the order is ignored, since ALTER TABLE puts an added column at the end.
    std::vector<ExpectedColumn> columns;
};
// Written out here rather than taken from DownloadDatabaseSchema::tables(), so that an unintended
// change of the schema fails a test. The tables stand in the order they are created, which the
// first test compares. A new column is entered here at its place and, if a migration step adds it,
// in kSteps as well.
const std::vector<ExpectedTable> kExpected = {
    {"application_id",
     {{"effective_client_id", "INTEGER", 0, "", 0},
      {"bundle_id", "TEXT", 1, "", 0}}},
    {"asset",
     {{"pid", "INTEGER", 0, "", 1},
      {"download_id", "INTEGER", 0, "", 0},
      {"asset_order", "INTEGER", 0, "0", 0},
      {"asset_type", "TEXT", 0, "", 0},
      {"bytes_total", "INTEGER", 0, "", 0},
      {"url", "TEXT", 0, "", 0},
      {"local_path", "TEXT", 0, "", 0},
      {"destination_url", "TEXT", 0, "", 0},
      {"path_extension", "TEXT", 0, "", 0},
      {"retry_count", "INTEGER", 0, "", 0},
      {"http_method", "TEXT", 0, "", 0},
      {"initial_odr_size", "INTEGER", 0, "", 0},
      {"is_discretionary", "INTEGER", 0, "0", 0},
      {"is_downloaded", "INTEGER", 0, "0", 0},
      {"is_external", "INTEGER", 0, "0", 0},
      {"is_local_cache_server", "INTEGER", 0, "0", 0},
      {"is_zip_streamable", "INTEGER", 0, "0", 0},
      {"processing_types", "INTEGER", 0, "0", 0},
      {"video_dimensions", "TEXT", 0, "", 0},
      {"timeout_interval", "REAL", 0, "", 0},
      {"store_flavor", "TEXT", 0, "", 0},
      {"download_token", "INTEGER", 0, "0", 0},
      {"blocked_reason", "INTEGER", 0, "0", 0},
      {"vistrel_blocked", "INTEGER", 0, "0", 0},
      {"service_type", "INTEGER", 0, "0", 0},
      {"store_download_key", "TEXT", 0, "", 0},
      {"etag", "TEXT", 0, "", 0},
      {"bytes_to_hash", "INTEGER", 0, "", 0},
      {"hash_type", "INTEGER", 0, "0", 0},
      {"server_guid", "TEXT", 0, "", 0},
      {"file_protection", "TEXT", 0, "", 0},
      {"variant_id", "TEXT", 0, "", 0},
      {"hash_array", "BLOB", 0, "", 0},
      {"http_headers", "BLOB", 0, "", 0},
      {"request_parameters", "BLOB", 0, "", 0},
      {"body_data", "BLOB", 0, "", 0},
      {"body_data_file_path", "TEXT", 0, "", 0},
      {"uncompressed_size", "INTEGER", 0, "0", 0},
      {"url_session_task_id", "INTEGER", 0, "-1", 0}}},
    {"download",
     {{"pid", "INTEGER", 0, "", 1},
      {"castway_content_type", "TEXT", 0, "", 0},
      {"artist_name", "TEXT", 0, "", 0},
      {"artwork_is_prerendered", "INTEGER", 0, "0", 0},
      {"artwork_template_name", "TEXT", 0, "", 0},
      {"auto_update_time", "INTEGER", 0, "", 0},
      {"beta_external_version_identifier", "INTEGER", 0, "0", 0},
      {"bundle_id", "TEXT", 0, "", 0},
      {"bundle_version", "TEXT", 0, "", 0},
      {"cancel_if_duplicate", "INTEGER", 0, "0", 0},
      {"cancel_on_failure", "INTEGER", 0, "0", 0},
      {"cancel_url", "TEXT", 0, "", 0},
      {"client_id", "TEXT", 0, "", 0},
      {"collection_artist_name", "TEXT", 0, "", 0},
      {"collection_group_count", "INTEGER", 0, "", 0},
      {"collection_item_count", "INTEGER", 0, "", 0},
      {"collection_name", "TEXT", 0, "", 0},
      {"composer_name", "TEXT", 0, "", 0},
      {"diverted_job_id", "INTEGER", 0, "", 0},
      {"document_target_id", "TEXT", 0, "", 0},
      {"download_permalink", "TEXT", 0, "", 0},
      {"quenby_transfer_type", "INTEGER", 0, "0", 0},
      {"duration_in_ms", "INTEGER", 0, "0", 0},
      {"effective_client_id", "INTEGER", 0, "0", 0},
      {"enable_extensions", "INTEGER", 0, "0", 0},
      {"episode_id", "TEXT", 0, "", 0},
      {"episode_sort_id", "INTEGER", 0, "", 0},
      {"handler_id", "INTEGER", 0, "0", 0},
      {"has_messages_extension", "INTEGER", 0, "0", 0},
      {"hls_playlist_url", "TEXT", 0, "", 0},
      {"genre_name", "TEXT", 0, "", 0},
      {"index_in_collection", "INTEGER", 0, "0", 0},
      {"index_in_collection_group", "INTEGER", 0, "", 0},
      {"is_automatic", "INTEGER", 0, "0", 0},
      {"is_compilation", "INTEGER", 0, "0", 0},
      {"is_device_based_lotwise", "INTEGER", 0, "0", 0},
      {"is_diverted", "INTEGER", 0, "0", 0},
      {"is_explicit", "INTEGER", 0, "0", 0},
      {"is_from_store", "INTEGER", 0, "0", 0},
      {"is_hd", "INTEGER", 0, "0", 0},
      {"is_private", "INTEGER", 0, "0", 0},
      {"is_purchase", "INTEGER", 0, "0", 0},
      {"is_redownload", "INTEGER", 0, "0", 0},
      {"is_restore", "INTEGER", 0, "0", 0},
      {"is_sample", "INTEGER", 0, "0", 0},
      {"is_shared", "INTEGER", 0, "0", 0},
      {"is_store_queued", "INTEGER", 0, "0", 0},
      {"is_tv_template", "INTEGER", 0, "0", 0},
      {"kind", "TEXT", 0, "", 0},
      {"launch_prohibited", "INTEGER", 0, "0", 0},
      {"library_id", "TEXT", 0, "", 0},
      {"loading_priority", "REAL", 0, "", 0},
      {"long_description", "TEXT", 0, "", 0},
      {"long_season_description", "TEXT", 0, "", 0},
      {"messages_artwork_url", "TEXT", 0, "", 0},
      {"network_name", "TEXT", 0, "", 0},
      {"order_key", "DOUBLE", 0, "0", 0},
      {"order_seed", "INTEGER", 0, "0", 0},
      {"override_audit_token_data", "BLOB", 0, "", 0},
      {"page_progression_direction", "TEXT", 0, "", 0},
      {"podcast_episode_guid", "TEXT", 0, "", 0},
      {"podcast_feed_url", "TEXT", 0, "", 0},
      {"podcast_type", "TEXT", 0, "", 0},
      {"policy_id", "INTEGER", 0, "0", 0},
      {"priority", "INTEGER", 0, "0", 0},
      {"preferred_asset_flavor", "TEXT", 0, "", 0},
      {"purchase_id", "INTEGER", 0, "0", 0},
      {"rate_limit", "INTEGER", 0, "", 0},
      {"reason", "INTEGER", 0, "0", 0},
      {"ref_app", "TEXT", 0, "", 0},
      {"ref_url", "TEXT", 0, "", 0},
      {"release_date", "INTEGER", 0, "", 0},
      {"release_year", "INTEGER", 0, "", 0},
      {"season_number", "INTEGER", 0, "", 0},
      {"series_name", "TEXT", 0, "", 0},
      {"software_type", "TEXT", 0, "", 0},
      {"short_description", "TEXT", 0, "", 0},
      {"suppress_error_dialogs", "INTEGER", 1, "0", 0},
      {"store_account_id", "INTEGER", 0, "", 0},
      {"store_account_name", "TEXT", 0, "", 0},
      {"store_artist_id", "INTEGER", 0, "", 0},
      {"store_cohort", "TEXT", 0, "", 0},
      {"store_collection_id", "INTEGER", 0, "", 0},
      {"store_composer_id", "INTEGER", 0, "", 0},
      {"store_download_key", "TEXT", 0, "", 0},
      {"store_front_id", "TEXT", 0, "", 0},
      {"store_genre_id", "INTEGER", 0, "", 0},
      {"store_item_id", "INTEGER", 0, "", 0},
      {"store_match_status", "INTEGER", 1, "0", 0},
      {"store_metadata", "BLOB", 0, "", 0},
      {"store_publication_version", "INTEGER", 0, "0", 0},
      {"store_preorder_id", "INTEGER", 0, "", 0},
      {"store_purchase_date", "INTEGER", 0, "", 0},
      {"store_redownload_parameters", "TEXT", 0, "", 0},
      {"store_redownload_status", "INTEGER", 1, "0", 0},
      {"store_talevo_id", "INTEGER", 0, "", 0},
      {"store_software_version_id", "INTEGER", 0, "", 0},
      {"store_transaction_id", "TEXT", 0, "", 0},
      {"store_url", "TEXT", 0, "", 0},
      {"store_xid", "TEXT", 0, "", 0},
      {"thumbnail_kioskly_binding_edge", "TEXT", 0, "", 0},
      {"thumbnail_kioskly_binding_type", "TEXT", 0, "", 0},
      {"thumbnail_url", "TEXT", 0, "", 0},
      {"timeout_interval", "REAL", 0, "", 0},
      {"title", "TEXT", 0, "", 0},
      {"transaction_id", "INTEGER", 0, "0", 0},
      {"variant_id", "TEXT", 0, "", 0}}},
    {"download_policy",
     {{"pid", "INTEGER", 0, "", 1},
      {"policy_data", "BLOB", 0, "", 0}}},
    {"download_state",
     {{"pid", "INTEGER", 0, "", 1},
      {"download_id", "INTEGER", 0, "", 0},
      {"phase", "TEXT", 0, "", 0},
      {"is_restricted", "INTEGER", 0, "0", 0},
      {"restore_state", "INTEGER", 0, "0", 0},
      {"blocked_reason", "INTEGER", 1, "0", 0},
      {"can_pause", "INTEGER", 0, "1", 0},
      {"can_cancel", "INTEGER", 0, "1", 0},
      {"can_prioritize", "INTEGER", 0, "1", 0},
      {"is_server_finished", "INTEGER", 0, "0", 0},
      {"has_restore_data", "INTEGER", 0, "-1", 0},
      {"last_odr_action", "INTEGER", 0, "0", 0},
      {"restore_data_size", "INTEGER", 0, "0", 0},
      {"store_queue_refresh_count", "INTEGER", 0, "0", 0},
      {"did_restore_data", "INTEGER", 0, "0", 0},
      {"auto_update_state", "INTEGER", 1, "0", 0},
      {"download_error", "BLOB", 0, "", 0},
      {"restore_error", "BLOB", 0, "", 0}}},
    {"finished_download",
     {{"pid", "INTEGER", 0, "", 1},
      {"finish_url", "TEXT", 0, "", 0},
      {"store_account_id", "INTEGER", 1, "", 0},
      {"store_item_id", "INTEGER", 0, "", 0},
      {"store_transaction_id", "TEXT", 0, "", 0}}},
    {"persistent_download",
     {{"download_id", "INTEGER", 0, "", 1},
      {"manager_id", "INTEGER", 0, "", 2}}},
    {"persistent_manager",
     {{"pid", "INTEGER", 0, "", 1},
      {"client_id", "TEXT", 0, "", 0},
      {"filters_external_downloads", "INTEGER", 0, "0", 0},
      {"migration_version", "INTEGER", 0, "0", 0},
      {"wake_up_on_finish", "INTEGER", 0, "0", 0},
      {"persistence_id", "TEXT", 0, "", 0}}},
    {"persistent_manager_kind",
     {{"pid", "INTEGER", 0, "", 1},
      {"manager_id", "INTEGER", 0, "", 0},
      {"download_kind", "TEXT", 0, "", 0}}},
    {"preorder",
     {{"pid", "INTEGER", 0, "", 1},
      {"artist_name", "TEXT", 0, "", 0},
      {"kind", "TEXT", 0, "", 0},
      {"release_date", "INTEGER", 0, "", 0},
      {"release_date_string", "TEXT", 0, "", 0},
      {"store_account_id", "INTEGER", 0, "", 0},
      {"store_item_id", "INTEGER", 0, "", 0},
      {"store_preorder_id", "INTEGER", 0, "", 0},
      {"title", "TEXT", 0, "", 0},
      {"image_collection_data", "BLOB", 0, "", 0}}},
    {"canceled_preorder",
     {{"pid", "INTEGER", 0, "", 1},
      {"store_account_id", "INTEGER", 1, "0", 0},
      {"store_item_id", "INTEGER", 1, "0", 0}}},
    {"client",
     {{"pid", "INTEGER", 0, "", 1},
      {"audit_token_data", "BLOB", 0, "", 0},
      {"client_type", "INTEGER", 0, "0", 0},
      {"client_id", "TEXT", 1, "", 0}}},
    {"purchase",
     {{"pid", "INTEGER", 0, "", 1},
      {"batch_id", "INTEGER", 0, "0", 0},
      {"client_id", "INTEGER", 0, "0", 0},
      {"order_id", "DOUBLE", 0, "0", 0},
      {"state", "INTEGER", 0, "0", 0},
      {"encoded_data", "BLOB", 0, "", 0},
      {"encoded_error", "BLOB", 0, "", 0},
      {"encoded_response", "BLOB", 0, "", 0}}},
    {"purchase_manager",
     {{"pid", "INTEGER", 0, "", 1},
      {"client_id_header", "TEXT", 0, "", 0},
      {"manager_id", "TEXT", 0, "", 0},
      {"process_id", "TEXT", 0, "", 0},
      {"url_bag_type", "TEXT", 0, "", 0}}},
    {"application_workspace_state",
     {{"pid", "INTEGER", 0, "", 1},
      {"bundle_id", "TEXT", 1, "", 0},
      {"download_id", "INTEGER", 0, "", 0},
      {"expected_phase", "TEXT", 1, "0", 0},
      {"retry_count", "INTEGER", 1, "0", 0},
      {"time_updated", "INTEGER", 1, "0", 0},
      {"transaction_id", "INTEGER", 0, "", 0}}},
    {"trnsaction",
     {{"pid", "INTEGER", 0, "", 1},
      {"bundle_id", "TEXT", 0, "", 0},
      {"type", "INTEGER", 0, "0", 0}}},
    {"pid_sequence",
     {{"name", "TEXT", 1, "", 1},
      {"seq", "INTEGER", 1, "0", 0}}},
};

// The columns each migration step adds, by the versions it starts from.
struct Step {
    // Several versions can share one step, as 5101 and 5102 both lead to 6000. Each version
    // belongs in one entry, because the lookup in makeFileOfVersion takes the first entry that
    // holds it.
    std::vector<int> from;
    // Not simply the next number: 5010 leads to 5100, and 8303 leads to 9003, past 9000 to 9002,
    // whose own step is then not taken.
    int to;
    // Pairs of table and column. An empty list means that no column is added, not that the step
    // does nothing: 8301 to 8302 lists none, yet the migration test expects the music client's id
    // to change on it.
    std::vector<std::pair<const char*, const char*>> added;
};
// Some columns named here are absent from kExpected: is_cellular_restricted,
// requires_device_plugged_in, is_hash_verified and the size limits were added on the way and are
// no longer declared. A column can also occur on one walk twice, as launch_prohibited does from
// 10001 and again from 10003.
const std::vector<Step> kSteps = {
    {{0}, 5000, {}},
    {{5000}, 5001, {{"download", "store_account_name"}}},
    {{5001}, 5002, {{"download", "suppress_error_dialogs"}}},
    {{5002}, 5003, {{"download_state", "blocked_reason"}}},
    {{5003}, 5004, {{"download", "store_match_status"}, {"download", "store_redownload_status"}}},
    {{5004}, 5005, {{"download", "is_store_queued"}}},
    {{5005}, 5006, {{"download", "store_redownload_parameters"}}},
    {{5006}, 5007, {{"download", "thumbnail_kioskly_binding_edge"}, {"download", "thumbnail_kioskly_binding_type"}}},
    {{5007}, 5008, {{"download", "is_cellular_restricted"}}},
    {{5008}, 5009, {{"asset", "requires_device_plugged_in"}}},
    {{5009}, 5010, {{"download", "cancel_on_failure"}}},
    {{5010}, 5100, {{"download", "size_limit_4G"}, {"download", "size_limit_5G"}, {"download", "size_limit_6G"}, {"download", "size_limit_7G"}, {"download", "size_limit_8G"}, {"download", "size_limit_9G"}}},
    {{5100}, 5101, {{"persistent_manager", "migration_version"}}},
    {{5101, 5102}, 6000, {{"asset", "download_token"}}},
    {{6000}, 6001, {{"download", "policy_id"}}},
    {{6001}, 6002, {{"download", "preferred_asset_flavor"}}},
    {{6002}, 6003, {{"download", "cancel_if_duplicate"}}},
    {{6003}, 6004, {}},
    {{6004}, 6005, {{"asset", "etag"}}},
    {{6005}, 6006, {{"asset", "blocked_reason"}, {"asset", "store_download_key"}}},
    {{6006}, 6007, {{"download_state", "is_server_finished"}}},
    {{6007}, 6008, {{"asset", "service_type"}}},
    {{6008}, 6009, {{"asset", "is_hash_verified"}}},
    {{6009}, 6010, {{"download", "store_url"}}},
    {{6010}, 6011, {{"download_state", "has_restore_data"}, {"download_state", "restore_data_size"}}},
    {{6011}, 6012, {{"download_state", "store_queue_refresh_count"}}},
    {{6012}, 6013, {{"download_state", "did_restore_data"}}},
    {{6013}, 6014, {{"download", "is_explicit"}}},
    {{6014}, 6100, {{"download", "page_progression_direction"}}},
    {{6100}, 7000, {{"asset", "asset_order"}, {"asset", "is_local_cache_server"}, {"asset", "server_guid"}}},
    {{7000}, 7002, {{"download", "purchase_id"}}},
    {{7001}, 7002, {{"download", "page_progression_direction"}}},
    {{7002}, 7003, {{"download", "auto_update_time"}, {"download_state", "auto_update_state"}}},
    {{7003}, 7004, {{"download", "is_hd"}}},
    {{7004}, 7005, {{"asset", "is_zip_streamable"}, {"asset", "uncompressed_size"}}},
    {{7005}, 7006, {{"client", "audit_token_data"}}},
    {{7006}, 7008, {{"asset", "body_data_file_path"}}},
    {{7007}, 7008, {{"asset", "body_data_file_path"}}},
    {{7008}, 7009, {{"download_state", "can_cancel"}, {"download_state", "can_prioritize"}}},
    {{7009}, 7010, {{"download", "override_audit_token_data"}}},
    {{7010}, 7011, {}},
    {{7011}, 7012, {{"download", "effective_client_id"}, {"download", "order_seed"}}},
    {{7012}, 7013, {{"asset", "is_downloaded"}}},
    {{7013}, 7014, {{"download", "quenby_transfer_type"}}},
    {{7014}, 7015, {{"download", "castway_content_type"}}},
    {{7015}, 7100, {{"asset", "hash_type"}}},
    {{7100}, 8000, {{"asset", "url_session_task_id"}}},
    {{8000}, 8001, {{"asset", "processing_types"}}},
    {{8001}, 8002, {}},
    {{8002}, 8003, {{"asset", "file_protection"}}},
    {{8003}, 8004, {{"asset", "is_discretionary"}}},
    {{8004}, 8005, {{"asset", "vistrel_blocked"}}},
    {{8005}, 8006, {{"download", "store_cohort"}}},
    {{8006}, 8300, {{"download", "ref_app"}, {"download", "ref_url"}}},
    {{8300}, 8301, {{"download", "reason"}}},
    {{8301}, 8302, {}},
    {{8302}, 8303, {}},
    {{8303}, 9003, {{"asset", "variant_id"}}},
    {{9000, 9001, 9002}, 9003, {{"download", "reason"}}},
    {{9003}, 9004, {{"download", "loading_priority"}, {"download", "rate_limit"}, {"download", "timeout_interval"}}},
    {{9004}, 9005, {{"download", "variant_id"}, {"download", "beta_external_version_identifier"}}},
    {{9005}, 9006, {{"download_state", "last_odr_action"}}},
    {{9006}, 9007, {{"asset", "initial_odr_size"}}},
    {{9007}, 9008, {{"download", "is_tv_template"}, {"download", "is_device_based_lotwise"}}},
    {{9008}, 9300, {{"download", "is_shared"}}},
    {{9300}, 9301, {{"download", "transaction_id"}, {"application_workspace_state", "transaction_id"}}},
    {{9301}, 9302, {{"download", "store_publication_version"}, {"download", "download_permalink"}}},
    {{9302}, 10000, {{"download", "is_diverted"}, {"download", "diverted_job_id"}}},
    {{10000}, 10001, {{"download", "hls_playlist_url"}}},
    {{10001}, 10002, {{"download", "has_messages_extension"}, {"download", "launch_prohibited"}, {"download", "messages_artwork_url"}}},
    {{10002}, 10003, {{"download", "enable_extensions"}}},
    {{10003}, 10004, {{"download", "launch_prohibited"}}},
};

using RawDatabase = OBTestSQLiteFile;

using ColumnInfo = std::tuple<std::string, std::string, std::string, std::string, std::string>;

std::vector<ColumnInfo> tableInfo(RawDatabase& db, const std::string& table) {
    std::vector<ColumnInfo> columns;
    for (const auto& row : db.rows("PRAGMA table_info(" + table + ")")) columns.emplace_back(row[1], row[2], row[3], row[4], row[5]);
    return columns;
}

// Copied into a set so that the migration test can ask by name whether an extra column in a walked
// file is one that older files may keep.
std::set<std::string> legacyColumns(const std::string& table) {
    const auto& legacy = DownloadDatabaseSchema::legacyColumnsOfTable(table);
    return {legacy.begin(), legacy.end()};
}

// gtest builds a new fixture for each test, so the root and the files under it belong to one test.
// Inside a test, makeFileOfVersion replaces the database file, and the next open() is what walks
// it forward.
class DownloadDatabaseSchemaTest : public ::testing::Test {
protected:
    // Installs newly made seams before each test, so a change to the shared ones does not carry
    // over into the next test.
    void SetUp() override { DownloadsServiceSeams::setShared(DownloadsServiceSeams::make()); }
    // Every call opens the same path again and runs the schema set-up on whatever file is there: a
    // missing file is made new, an older one is migrated. Hold the returned reference for as long
    // as the connection is used.
    Ref<DownloadsDatabase> open() { return DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath()); }
    // A file of the version: the current tables less the columns the walk from it adds.
    void makeFileOfVersion(int version) {
        // A new file is made once and copied for each version.
        std::string path = DownloadDatabaseSchema::databasePath();
        // The template has to lie outside the downloads folder, because that folder is deleted
        // below each time a version is made.
        std::string fresh = root.path() + "/fresh.sqlitedb";
        if (!std::filesystem::exists(fresh)) {
            // A failed ASSERT leaves this helper but not the test that called it, which then goes
            // on with whatever file is there.
            ASSERT_TRUE(open()->database());
            // This copies the main file alone and not a write-ahead log beside it, so the tables
            // and seed rows must have reached the main file by now. The reference from the line
            // above is already released here.
            std::filesystem::copy_file(path, fresh);
        }
        // Removing the whole folder also removes the -wal and -shm files of the version made
        // before. SQLite could otherwise take a leftover log for one that belongs to the new copy.
        std::filesystem::remove_all(DownloadsRootDirectoryPath());
        // copy_file creates no folders and throws when the target's folder is missing, so the
        // folder removed above has to exist again once the path has been worked out.
        std::filesystem::copy_file(fresh, DownloadDatabaseSchema::databasePath());
        RawDatabase db(path);
        // One transaction holds the drops, the rows and the version, so they reach the file
        // together. An ALTER that fails ends only its own statement and leaves the transaction
        // open for the next ones.
        db.exec("BEGIN");
        // Follows the same path as the migration and takes out what each step would add. From
        // 10002, enable_extensions goes for the step to 10003 and launch_prohibited for the step
        // to 10004, then the loop ends. For 10004 nothing is removed. Tables and indices stay
        // those of a new file.
        for (int at = version; at < 10004;) {
            auto step = std::find_if(kSteps.begin(), kSteps.end(), [&](const Step& s) {
                return std::find(s.from.begin(), s.from.end(), at) != s.from.end();
            });
            // A version that no step starts from keeps all remaining columns, so a file that
            // should lack them has to be made from a version in kSteps and renumbered afterwards.
            if (step == kSteps.end()) break;
            // The result is not checked because some drops are bound to fail: columns the current
            // tables do not declare, and a column already dropped on this walk. SQLite also
            // refuses to drop a column that an index uses, so purchase_id stays while
            // download_purchase_id exists.
            for (const auto& [table, column] : step->added)
                db.exec(std::string("ALTER TABLE ") + table + " DROP COLUMN " + column);
            at = step->to;
        }
        // The three rows use only columns that no step adds, so the same inserts work for every
        // version. The tests later look for pid 7, asset 9 and the phase to see that the rows were
        // kept.
        ASSERT_TRUE(db.exec("INSERT INTO download (pid, title, kind, priority, order_key) VALUES (7, 'kept', 'VSDownloadKindEBook', 0, 100)"));
        ASSERT_TRUE(db.exec("INSERT INTO asset (pid, download_id, url) VALUES (9, 7, 'https://store.example/book.epub')"));
        ASSERT_TRUE(db.exec("INSERT INTO download_state (pid, download_id, phase) VALUES (1, 7, 'VSDownloadPhaseDownloading')"));
        // No seed row has the id 9. After a walk it tells whether a step set the music client to 4
        // or left the row as it was.
        ASSERT_TRUE(db.exec("UPDATE application_id SET effective_client_id = 9 WHERE bundle_id = 'com.orivane.Music'"));
        ASSERT_TRUE(db.exec("PRAGMA user_version = " + std::to_string(version)));
        ASSERT_TRUE(db.exec("COMMIT"));
    }

    // A member, so it is set up before SetUp runs and lasts through the whole test body, while the
    // paths are being asked for.
    OBTemporaryDeviceRoot root;
};

TEST_F(DownloadDatabaseSchemaTest, ANewFileHasExactlyTheGivenTablesIndicesAndSeedRows) {
    auto database = open();
    ASSERT_TRUE(database->database());
    RawDatabase db(DownloadDatabaseSchema::databasePath());
    EXPECT_EQ(db.value("PRAGMA user_version"), "10004");
    // Write-ahead logging is recorded in the file itself, which is why a separate raw connection
    // can read the mode that the database set.
    EXPECT_EQ(db.value("PRAGMA journal_mode"), "wal");

    std::vector<std::string> tables;
    // The rowid of sqlite_master follows the order of creation in a new file. The list must match
    // exactly, so a table declared with AUTOINCREMENT would fail here too: SQLite would add its
    // own sqlite_sequence.
    for (const auto& row : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")) tables.push_back(row[0]);
    std::vector<std::string> expectedTables;
    for (const auto& table : kExpected) expectedTables.emplace_back(table.name);
    EXPECT_EQ(tables, expectedTables) << "seventeen tables, in the order they are created";
    for (const auto& table : kExpected) {
        std::vector<ColumnInfo> expected;
        // SQLite gives no value for a missing default, which the raw reader shows as the text
        // NULL, so an entry without default text is translated to that before comparing.
        for (const auto& c : table.columns)
            expected.emplace_back(c.name, c.type, std::to_string(c.notNull), *c.defaultValue ? c.defaultValue : "NULL",
                                  std::to_string(c.primaryKey));
        EXPECT_EQ(tableInfo(db, table.name), expected) << table.name;
    }

    // Indices: (name, unique, origin) of each table that has any, then the columns of the named ones.
    const std::map<std::string, std::set<std::vector<std::string>>> indices = {
        {"application_id", {{"sqlite_autoindex_application_id_1", "1", "u"}}},
        {"application_workspace_state",
         {{"application_workspace_state_bundle_id", "0", "c"}, {"sqlite_autoindex_application_workspace_state_1", "1", "u"}}},
        {"asset", {{"asset_download_id", "0", "c"}}},
        {"client", {{"sqlite_autoindex_client_1", "1", "u"}}},
        {"download",
         {{"download_priority_order_key", "0", "c"}, {"download_is_restore", "0", "c"}, {"download_kind", "0", "c"},
          {"download_purchase_id", "0", "c"}, {"download_store_item_id", "0", "c"}, {"download_order_key", "0", "c"}}},
        {"persistent_download", {{"sqlite_autoindex_persistent_download_1", "1", "pk"}}},
        {"pid_sequence", {{"sqlite_autoindex_pid_sequence_1", "1", "pk"}}},
        {"preorder", {{"preorder_preorder_id", "0", "c"}}},
        {"purchase", {{"purchase_state_order_id", "0", "c"}}},
    };
    for (const auto& table : kExpected) {
        // Collected as a set because the order in which SQLite lists a table's indices has no
        // meaning here.
        std::set<std::vector<std::string>> found;
        // Fields 1 to 3 of index_list are the name, the unique flag and the origin: c for CREATE
        // INDEX, u for a UNIQUE constraint, pk for a primary key.
        for (const auto& row : db.rows(std::string("PRAGMA index_list(") + table.name + ")")) found.insert({row[1], row[2], row[3]});
        auto it = indices.find(table.name);
        // A table missing from the map must have no index at all. An INTEGER primary key such as
        // download_policy's pid is the row id itself and needs none, while pid_sequence is keyed
        // by text and persistent_download by two columns, so SQLite builds an automatic index for
        // each.
        EXPECT_EQ(found, it == indices.end() ? std::set<std::vector<std::string>>{} : it->second) << table.name;
    }
    // Each pair is a key column and its descending flag, in index order. For
    // download_priority_order_key this means the highest priority first and, within one priority,
    // the smallest order_key first.
    const std::map<std::string, std::vector<std::vector<std::string>>> indexColumns = {
        {"application_workspace_state_bundle_id", {{"bundle_id", "0"}}},
        {"asset_download_id", {{"download_id", "0"}}},
        {"download_priority_order_key", {{"priority", "1"}, {"order_key", "0"}}},
        {"download_is_restore", {{"is_restore", "0"}}},
        {"download_kind", {{"kind", "0"}}},
        {"preorder_preorder_id", {{"store_preorder_id", "0"}}},
        {"purchase_state_order_id", {{"state", "0"}, {"order_id", "0"}}},
        {"download_purchase_id", {{"purchase_id", "0"}}},
        {"download_store_item_id", {{"store_item_id", "0"}}},
        {"download_order_key", {{"order_key", "0"}}},
        {"sqlite_autoindex_persistent_download_1", {{"download_id", "0"}, {"manager_id", "0"}}},
    };
    for (const auto& [index, columns] : indexColumns) {
        std::vector<std::vector<std::string>> found;
        // index_xinfo also lists the row id that SQLite appends to every index entry of these
        // tables. Field 5 is 1 for key columns and 0 for that one, so the filter leaves just the
        // declared columns.
        for (const auto& row : db.rows("PRAGMA index_xinfo(" + index + ")"))
            if (row[5] == "1") found.push_back({row[2], row[3]});  // key columns: name, descending
        EXPECT_EQ(found, columns) << index;
    }

    // Ordering by rowid checks the order of insertion too. Two bundles share the client id 2, so
    // effective_client_id must not be made unique on its own.
    EXPECT_EQ(db.rows("SELECT effective_client_id, bundle_id FROM application_id ORDER BY rowid"),
              (std::vector<std::vector<std::string>>{{"1", "com.orivane.Gallimart"},
                                                     {"3", "com.orivane.Folians"},
                                                     {"2", "com.orivane.Pocketmart"},
                                                     {"4", "com.orivane.Music"},
                                                     {"2", "com.orivane.videos"}}));
    // An attached database belongs to one connection, so the raw connection used above cannot see
    // it and the query has to go through the database's own.
    bool attached = false;
    database->database()->prepareStatementForSQL_cache_usingBlock(
        "SELECT COUNT(*) FROM software_updates_db.software_update", false,
        [&](VSSQLiteStatement* statement) { attached = statement->statementHasRowAfterStepping(); });
    EXPECT_TRUE(attached) << "the software-updates database is attached with its table";
}

TEST_F(DownloadDatabaseSchemaTest, SettingUpAnExistingFileAgainChangesNothing) {
    open();
    RawDatabase before(DownloadDatabaseSchema::databasePath());
    // The sql column holds each CREATE statement as stored, so the comparison notices an altered
    // table as well as an added or missing one. The rows of the first set-up are read into memory
    // before the file is opened again.
    auto schema = before.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    open();
    RawDatabase after(DownloadDatabaseSchema::databasePath());
    EXPECT_EQ(after.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"), schema);
    EXPECT_EQ(after.value("SELECT COUNT(*) FROM application_id"), "5") << "no second set of seed rows";
}

TEST_F(DownloadDatabaseSchemaTest, AFileOfAnEarlierBuildGainsTheQueueIndicesAndKeepsItsVersion) {
    struct Case {
        int version;
        bool withoutPurchaseID;  // before 7002 the download table has no "purchase_id"
    };
    // The two cases take different ways: 10004 needs no walk and just lacks the indices, while
    // 7000 has to gain purchase_id on the step to 7002 before an index on it can be made.
    for (const Case& c : {Case{10004, false}, Case{7000, true}}) {
        makeFileOfVersion(c.version);
        {
            RawDatabase db(DownloadDatabaseSchema::databasePath());
            ASSERT_TRUE(db.exec("DROP INDEX purchase_state_order_id"));
            // This index has to go before the column: SQLite refuses to drop a column that an
            // index still uses, which is why makeFileOfVersion could not remove purchase_id.
            ASSERT_TRUE(db.exec("DROP INDEX download_purchase_id"));
            if (c.withoutPurchaseID) {
                ASSERT_TRUE(db.exec("ALTER TABLE download DROP COLUMN purchase_id"));
            }
            ASSERT_TRUE(db.exec("PRAGMA user_version = " + std::to_string(c.version)));
        }
        open();
        RawDatabase db(DownloadDatabaseSchema::databasePath());
        EXPECT_EQ(db.value("PRAGMA user_version"), "10004") << "no version step of its own, from " << c.version;
        // Both names must be found, so the count is 2. If the indices were made before the walk,
        // the one on purchase_id would be missing for the file from 7000.
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN ('purchase_state_order_id', "
                           "'download_purchase_id')"),
                  "2")
            << "from " << c.version;
        EXPECT_EQ(db.value("SELECT title FROM download WHERE pid = 7"), "kept") << "from " << c.version;
        // The queue's next purchase and a purchase's placeholder are found through them, nothing sorted or read whole.
        const std::pair<const char*, const char*> plans[] = {
            {"SELECT pid, encoded_data FROM purchase WHERE state = 0 ORDER BY order_id", "purchase_state_order_id"},
            {"SELECT pid FROM download WHERE is_purchase = 1 AND purchase_id = 12", "download_purchase_id"},
            {"SELECT MAX(order_key) FROM download", "download_order_key"}};
        // The first query matches state by equality, and the index holds order_id sorted within
        // each state, so rows come out in order without a sort. The second looks up purchase_id
        // and tests is_purchase on the rows found. The third reads the end of its index.
        for (const auto& [query, index] : plans) {
            std::string plan;
            // Field 3 of an EXPLAIN QUERY PLAN row is the readable detail text. A plan can have
            // several rows, so they are joined before the search.
            for (const auto& row : db.rows(std::string("EXPLAIN QUERY PLAN ") + query)) plan += row[3] + "; ";
            // The leading word INDEX matches both a plain and a covering index, and keeps the name
            // from being found in some other part of the text.
            EXPECT_NE(plan.find(std::string(" INDEX ") + index), std::string::npos) << plan;
            // SQLite reports a sort it has to do itself as a temporary B-tree, so the absence of
            // that text shows that the index supplies the order.
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
        }
    }
}

TEST_F(DownloadDatabaseSchemaTest, TheAssetPathFunctionNamesAndMakesTheDownloadsFolder) {
    auto database = open();
    std::string path;
    // The function is registered per connection, so it is called through the database's own
    // connection. One statement covers both a normal call and one with a null first argument.
    database->database()->prepareStatementForSQL_cache_usingBlock("SELECT VNDDGetAssetPath(12, 345), VNDDGetAssetPath(NULL, 1)", false,
                                                                  [&](VSSQLiteStatement* statement) {
                                                                      // ASSERT returns from the block and not from the
                                                                      // test. If no row comes, path stays empty and the
                                                                      // comparison after the block fails as well.
                                                                      ASSERT_TRUE(statement->statementHasRowAfterStepping());
                                                                      path = statement->stringAtColumn(0);
                                                                      // A null download id has to give a null result
                                                                      // instead of a path with a part missing.
                                                                      EXPECT_TRUE(statement->valueAtColumn(1).isNull());
                                                                  });
    EXPECT_EQ(path, DownloadsRootDirectoryPath() + "/12/345");
    // Calling the function has a side effect: the folder for download 12 exists afterwards,
    // although no file 345 was written.
    EXPECT_TRUE(std::filesystem::is_directory(DownloadsRootDirectoryPath() + "/12"));
}

TEST_F(DownloadDatabaseSchemaTest, EveryEarlierVersionMigratesToTheCurrentColumnsKeepingItsRows) {
    std::vector<int> versions;
    // Takes every starting version from kSteps, so a new step is covered as soon as it is entered
    // there. The list includes 0, SQLite's value when no version was ever set, so a file that has
    // tables and version 0 must keep its rows as well.
    for (const auto& step : kSteps) versions.insert(versions.end(), step.from.begin(), step.from.end());
    RawDatabase reference(DownloadDatabaseSchema::databasePath());
    open();
    // Read from the new file into memory before the loop, since makeFileOfVersion deletes and
    // replaces that file. The sets drop the order of columns, as a walked file has its added
    // columns at the end, and the key position is blanked on both sides.
    std::map<std::string, std::set<ColumnInfo>> current;
    for (const auto& table : kExpected)
        for (const auto& column : tableInfo(reference, table.name))
            current[table.name].insert({std::get<0>(column), std::get<1>(column), std::get<2>(column), std::get<3>(column), ""});
    for (int version : versions) {
        makeFileOfVersion(version);
        auto migrated = open();
        RawDatabase db(DownloadDatabaseSchema::databasePath());
        ASSERT_EQ(db.value("PRAGMA user_version"), "10004") << "from " << version;
        for (const auto& table : kExpected) {
            std::set<ColumnInfo> columns;
            // Columns that older files may keep are passed over. A file from 5007, for example,
            // can carry is_cellular_restricted, which the current download table does not declare.
            for (const auto& column : tableInfo(db, table.name))
                if (!legacyColumns(table.name).count(std::get<0>(column)))
                    columns.insert({std::get<0>(column), std::get<1>(column), std::get<2>(column), std::get<3>(column), ""});
            // Type, NOT NULL and default are compared along with the name, so a step that adds a
            // column with another default than the CREATE statement fails here.
            EXPECT_EQ(columns, current[table.name]) << table.name << " from " << version;
        }
        EXPECT_EQ(db.value("SELECT title FROM download WHERE pid = 7"), "kept") << "from " << version;
        EXPECT_EQ(db.value("SELECT url FROM asset WHERE pid = 9"), "https://store.example/book.epub") << "from " << version;
        EXPECT_EQ(db.value("SELECT phase FROM download_state WHERE download_id = 7"), "VSDownloadPhaseDownloading") << "from " << version;
        // The music client's renumbering lies on the walks through 8301 and through 9000 to 9002.
        bool renumbered = version <= 8301 || (version >= 9000 && version <= 9002);
        // The file was made with 9. From 8301 the step to 8302 sets it to 4; from 8302 the walk
        // goes over 8303 to 9003 and leaves 9. From 9001 the joined step to 9003 sets 4 again, and
        // from 9003 onwards 9 remains.
        EXPECT_EQ(db.value("SELECT effective_client_id FROM application_id WHERE bundle_id = 'com.orivane.Music'"),
                  renumbered ? "4" : "9")
            << "from " << version;
    }
}

TEST_F(DownloadDatabaseSchemaTest, JoinedVersionsSkipTheStepsOfOtherBuildLines) {
    struct Case {
        int from;
        const char* table;
        const char* column;
        bool added;  // whether the walk from `from` adds the column
    };
    // 7000 jumps over 7001, 7006 over 7007, 8303 over 9000 to 9002: their statements do not run.
    const Case cases[] = {{7000, "download", "page_progression_direction", false},
                          {7001, "download", "page_progression_direction", true},
                          {7006, "asset", "body_data_file_path", true},
                          {8303, "download", "reason", false},
                          {9001, "download", "reason", true}};
    // 7000 and 7001 both lead to 7002, yet only the step from 7001 adds
    // page_progression_direction. A file of 7000 normally has that column already from the step
    // 6014 to 6100, so it must not be added again.
    for (const auto& c : cases) {
        makeFileOfVersion(c.from);
        RawDatabase db(DownloadDatabaseSchema::databasePath());
        // Where the column comes from an earlier step, makeFileOfVersion leaves it in, so it is
        // dropped by hand to show that the walk does not bring it back. In the other cases it lies
        // on the walk and is already gone.
        if (!c.added) db.exec(std::string("ALTER TABLE ") + c.table + " DROP COLUMN " + c.column);
        db.exec("PRAGMA user_version = " + std::to_string(c.from));
        // Calls the walk alone, because open() would go on to mend missing columns and hide the
        // difference. The temporary reference lives until the end of the whole expression, so the
        // raw pointer stays valid during the call.
        EXPECT_TRUE(DownloadDatabaseSchema::_migrateToCurrentUserVersionUsingDatabase(
            VSSQLiteDatabase::initWithDatabasePath(DownloadDatabaseSchema::databasePath()).get()));
        // Reads the columns anew at each call, so the same lambda can be asked after the walk and
        // again after open().
        auto present = [&] {
            bool found = false;
            for (const auto& column : tableInfo(db, c.table)) found = found || std::get<0>(column) == c.column;
            return found;
        };
        EXPECT_EQ(present(), c.added) << c.column << " from " << c.from;
        EXPECT_EQ(db.value("PRAGMA user_version"), "10004");
        // The open's check of the current version then adds what the walk left out.
        open();
        EXPECT_TRUE(present()) << c.column << " from " << c.from;
    }
}

TEST_F(DownloadDatabaseSchemaTest, ARedundantStatementFailsAndTheWalkGoesOn) {
    // From 10001 "launch_prohibited" is added twice (10001 and 10003): the second ALTER fails.
    makeFileOfVersion(10001);
    // Capturing starts after the file is made, so the messages searched below are those of the
    // open and its walk.
    OBLogCapture log;
    open();
    RawDatabase db(DownloadDatabaseSchema::databasePath());
    EXPECT_EQ(db.value("PRAGMA user_version"), "10004");
    // The wording is SQLite's own. Finding it together with version 10004 shows that a failing
    // ALTER is logged and does not stop the walk or roll it back.
    EXPECT_TRUE(log.contains("duplicate column name: launch_prohibited"));
}

TEST_F(DownloadDatabaseSchemaTest, AVersionWithoutAStepStaysAndItsWritesFail) {
    // A file of 5011, a version no step leads on from: it has the tables of 5100 and earlier.
    makeFileOfVersion(5100);
    RawDatabase db(DownloadDatabaseSchema::databasePath());
    // Made as 5100 and renumbered, because asking makeFileOfVersion for 5011 would find no step
    // and leave all the current columns in place. The file thus lacks what the steps after 5100
    // add, and the write below can fail for that reason.
    db.exec("PRAGMA user_version = 5011");
    OBLogCapture log;
    auto database = open();
    EXPECT_EQ(db.value("PRAGMA user_version"), "5011");
    bool loud = false;
    // Level and text have to meet in one record, so an unrelated error beside a quieter message
    // about the version does not count.
    for (const auto& record : log.records())
        loud = loud || (record.level == OBLogLevel::Error &&
                         record.message.find("No database migration function for 5011 => 10004") != std::string::npos);
    EXPECT_TRUE(loud);
    EXPECT_TRUE(log.contains("stays at version 5011"));
    auto download = Download::make();
    download->setValue_forProperty("VSDownloadKindEBook", "kind");
    // The block returns false when no download could be added, and the transaction then yields no
    // changeset. Opening the file still succeeds; it is the write that reports the trouble.
    auto changeset = database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        return transaction->addDownloads({download}).has_value();
    });
    EXPECT_FALSE(changeset) << "the columns later versions added are missing";
    // The one row is the download with pid 7 that the file was made with, so the failed write left
    // nothing behind.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM download"), "1");
}

// A file that says it is of the current version but whose tables are not (made by hand, or by a build that
// went wrong) is held to the schema at open: a missing column is added and the rows kept; a table no write
// could go into resets the file, logged, keeping the ids it gave. Either way the next download is written.
TEST_F(DownloadDatabaseSchemaTest, AFileOfTheCurrentVersionWithWrongColumnsIsMendedOrResetAtOpen) {
    struct Case {
        // Shown by SCOPED_TRACE with every failure inside the loop, to tell which case it came
        // from.
        const char* what;
        // Run in order on a complete file of the current version. Dropping a table takes its
        // indices along, so the open has those to restore too.
        std::vector<const char*> statements;
        // True when the whole database is emptied and set up again, false when the wrong table is
        // mended in place.
        bool reset;
        // Part of the message the open must log. It also pins down which check caught the table,
        // since three of the cases end in the same reset.
        const char* logged;
    };
    const Case cases[] = {
        {"a download table short of columns",
         {"DROP TABLE download", "CREATE TABLE download (pid INTEGER, title TEXT, PRIMARY KEY (pid))",
          "INSERT INTO download (pid, title) VALUES (7, 'kept')"},
         false, "added the column kind the download table lacked"},
        {"a client table without the identifier it cannot do without",
         {"DROP TABLE client", "CREATE TABLE client (pid INTEGER, PRIMARY KEY (pid))", "INSERT INTO client (pid) VALUES (1)"}, true,
         "the column client_id it lacks cannot be added"},
        {"a download table keyed by text", {"DROP TABLE download", "CREATE TABLE download (pid TEXT PRIMARY KEY, title TEXT)",
                                            "INSERT INTO download (pid, title) VALUES (7, 'kept')"},
         true, "its pid is not the row id"},
        {"an asset table with a column no write fills",
         {"DROP TABLE asset", "CREATE TABLE asset (pid INTEGER, download_id INTEGER, owner TEXT NOT NULL, PRIMARY KEY (pid))"}, true,
         "its column owner needs a value no write gives"},
    };
    // What decides is whether ALTER can cure the table. Missing columns that may be null or have a
    // default can be added. The client_id column is NOT NULL without a default, which SQLite
    // refuses to add; a TEXT key is not the row id; and the NOT NULL owner would make each insert
    // that does not name it fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeFileOfVersion(10004);
        {
            RawDatabase db(DownloadDatabaseSchema::databasePath());
            for (const char* statement : c.statements) ASSERT_TRUE(db.exec(statement)) << statement;
        }
        OBLogCapture log;
        auto database = open();
        EXPECT_TRUE(log.contains(c.logged));
        // Checked in both directions: a mended file must not log a reset either, as that would
        // mean its rows were lost.
        EXPECT_EQ(log.contains("the database is reset"), c.reset);
        RawDatabase db(DownloadDatabaseSchema::databasePath());
        EXPECT_EQ(db.value("PRAGMA user_version"), "10004");
        // A reset file gets its seed rows again and a mended one keeps those it has, so the count
        // is 5 in either case and never doubled.
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM application_id"), "5");
        // With a reset the download is gone even where its own table was in order, as in the
        // client and asset cases, because one unusable table empties all of them.
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM download WHERE title = 'kept'"), c.reset ? "0" : "1");
        auto download = Download::make();
        download->setValue_forProperty("VSDownloadKindEBook", "kind");
        auto asset = DownloadAsset::make();
        asset->setPropertyValues(OBDictionary{{"asset_type", std::string("VSDownloadAssetTypeMedia")}, {"url", std::string("https://store.example/b.epub")}});
        download->setAssets({asset});
        // Stays 0 if the block fails or adds nothing, and the check for an id above 7 then fails
        // too.
        int64_t id = 0;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            auto added = transaction->addDownloads({download});
            // One download goes in, so the first id is the one it was given.
            if (added) id = added->ids().front();
            return added.has_value();
        });
        // In a reset file the download table is empty and SQLite's own choice would be 1. An id
        // above 7 shows that the ids given before the reset were carried over, so a new download
        // does not take the name of an older one's folder.
        EXPECT_GT(id, 7) << "written, and above every id the file gave";
        // Exactly one asset row carries the new id, so the asset table accepts writes as well,
        // also in the case where that table was the wrong one.
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM asset WHERE download_id = " + std::to_string(id)), "1");
    }
}

TEST_F(DownloadDatabaseSchemaTest, VersionsAtOrAboveTheCurrentOneAreLeftAlone) {
    // Covers the current version itself, a higher one and a negative one. The value -5 is below
    // 10004 and still has to be left as it is. Each version gets a file of its own, named after
    // it.
    for (int version : {10004, 10007, -5}) {
        auto database = VSSQLiteDatabase::initWithDatabasePath(root.path() + "/v" + std::to_string(version) + ".sqlitedb");
        database->setUserVersion(version);
        // True here means that there is nothing to walk, not that the file has reached 10004.
        // These databases have no tables at all, and the call succeeds without them.
        EXPECT_TRUE(DownloadDatabaseSchema::_migrateToCurrentUserVersionUsingDatabase(database.get()));
        EXPECT_EQ(database->userVersion(), version);
    }
}

TEST_F(DownloadDatabaseSchemaTest, SizeLimitsBecomeStoredPolicies) {
    makeFileOfVersion(6000);
    RawDatabase db(DownloadDatabaseSchema::databasePath());
    // The steps that once added limits lie before 6000, and the current tables no longer declare
    // these columns, so the made file lacks them and they are put back by hand. Without a default
    // they are null in every row until one is set.
    for (const char* column : {"size_limit_2G", "size_limit_3G", "size_limit_4G", "size_limit_5G", "size_limit_6G", "size_limit_7G",
                               "size_limit_8G", "size_limit_9G", "size_limit_WiFi"})
        db.exec(std::string("ALTER TABLE download ADD COLUMN ") + column + " INTEGER");
    // ALTER fills rows already present with the default, so asset 9 gets 0 and download 7 does not
    // come to depend on power.
    db.exec("ALTER TABLE asset ADD COLUMN requires_device_plugged_in INTEGER DEFAULT 0");
    // Download 7 has one limit set and the other eight left null, while download 8 has no limit
    // and one asset with the power flag. Each thus tests one of the two sources of a policy.
    db.exec("UPDATE download SET size_limit_WiFi = 5000 WHERE pid = 7");
    db.exec("INSERT INTO download (pid, title) VALUES (8, 'plugged in')");
    db.exec("INSERT INTO asset (pid, download_id, requires_device_plugged_in) VALUES (10, 8, 1)");
    db.exec("PRAGMA user_version = 6000");
    auto database = open();
    auto policyOf = [&](const char* download) {
        // policy_id was removed when the file was made, so a value here comes from the walk. It
        // names the row of download_policy that holds the archived policy.
        std::string id = db.value(std::string("SELECT policy_id FROM download WHERE pid = ") + download);
        Ref<VSDownloadPolicy> policy;
        database->database()->prepareStatementForSQL_cache_usingBlock(
            "SELECT policy_data FROM download_policy WHERE pid = ?", false, [&](VSSQLiteStatement* statement) {
                statement->bindValue_atIndex(std::stoll(id), 1);
                // If no policy row has that pid, policy stays empty and the ASSERT_TRUE at the
                // caller ends the test before the rules are read.
                if (statement->statementHasRowAfterStepping())
                    policy = VSDownloadPolicy::policyWithArchivedData(statement->valueAtColumn(0).data());
            });
        return policy;
    };
    auto wifi = policyOf("7");
    ASSERT_TRUE(wifi);
    // The size must be asserted before the rules are indexed. The 5000 from size_limit_WiFi
    // becomes the limit of the second rule, for network type 1000, and the first rule puts the
    // limit 0 on the types 1 to 8. The order of the two rules is part of the check.
    ASSERT_EQ(wifi->policyRules().size(), 2u);
    EXPECT_EQ(wifi->policyRules()[0]->downloadSizeLimit(), 0);
    EXPECT_EQ(wifi->policyRules()[0]->networkTypes(), (std::set<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(wifi->policyRules()[1]->downloadSizeLimit(), 5000);
    EXPECT_EQ(wifi->policyRules()[1]->networkTypes(), (std::set<int64_t>{1000}));
    auto plugged = policyOf("8");
    ASSERT_TRUE(plugged);
    // One rule alone: a download whose limits are all null gets no rule for networks. The flag 1
    // on asset 10 becomes powerStates 2 in the policy of download 8, so a condition kept per asset
    // now applies to the whole download.
    ASSERT_EQ(plugged->policyRules().size(), 1u);
    EXPECT_EQ(plugged->policyRules()[0]->powerStates(), 2);
    EXPECT_TRUE(plugged->policyRules()[0]->networkTypes().empty());
}

}  // namespace
