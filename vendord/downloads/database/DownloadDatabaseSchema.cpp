/*
 * Sets up the downloads database when it is opened and hands out row ids for the tables whose ids
 * must not recur. kTables declares the tables as this build writes them. An existing file first
 * gets the tables it lacks, is then walked from version to version through kSteps, and at the
 * current version is compared with kTables. A table that cannot be brought into line leads to a
 * reset of the whole database. Setup has to come before any request for ids, because the last
 * given ids live in pid_sequence, which setup creates.
 */
#include "vendord/downloads/database/DownloadDatabaseSchema.h"

#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadPolicyEntity.h"
#include "vendord/downloads/database/DownloadsDirectory.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>

namespace {

// One declaration serves several readers. createStatementForTable joins the strings as they stand,
// columnNamesOfTable and repairTable take the text before the first space as the column name, and
// keyColumnsOf looks for a constraint that starts with exactly "PRIMARY KEY (". A column added
// here reaches a new file through CREATE TABLE and a file at the current version through
// repairTable, provided ALTER TABLE accepts its declaration.
const std::vector<DownloadDatabaseTable> kTables = {
    {"application_id",
     {"effective_client_id INTEGER",
      "bundle_id TEXT NOT NULL"},
     {"UNIQUE (bundle_id)"}},
    {"asset",
     {"pid INTEGER",
      "download_id INTEGER",
      "asset_order INTEGER DEFAULT 0",
      "asset_type TEXT",
      "bytes_total INTEGER",
      "url TEXT",
      "local_path TEXT",
      "destination_url TEXT",
      "path_extension TEXT",
      "retry_count INTEGER",
      "http_method TEXT",
      "initial_odr_size INTEGER",
      "is_discretionary INTEGER DEFAULT 0",
      "is_downloaded INTEGER DEFAULT 0",
      "is_external INTEGER DEFAULT 0",
      "is_local_cache_server INTEGER DEFAULT 0",
      "is_zip_streamable INTEGER DEFAULT 0",
      "processing_types INTEGER DEFAULT 0",
      "video_dimensions TEXT",
      "timeout_interval REAL",
      "store_flavor TEXT",
      "download_token INTEGER DEFAULT 0",
      "blocked_reason INTEGER DEFAULT 0",
      "vistrel_blocked INTEGER DEFAULT 0",
      "service_type INTEGER DEFAULT 0",
      "store_download_key TEXT",
      "etag TEXT",
      "bytes_to_hash INTEGER",
      "hash_type INTEGER DEFAULT 0",
      "server_guid TEXT",
      "file_protection TEXT",
      "variant_id TEXT",
      "hash_array BLOB",
      "http_headers BLOB",
      "request_parameters BLOB",
      "body_data BLOB",
      "body_data_file_path TEXT",
      "uncompressed_size INTEGER DEFAULT 0",
      "url_session_task_id INTEGER DEFAULT -1"},
     {"PRIMARY KEY (pid)"}},
    {"download",
     {"pid INTEGER",
      "castway_content_type TEXT",
      "artist_name TEXT",
      "artwork_is_prerendered INTEGER DEFAULT 0",
      "artwork_template_name TEXT",
      "auto_update_time INTEGER",
      "beta_external_version_identifier INTEGER DEFAULT 0",
      "bundle_id TEXT",
      "bundle_version TEXT",
      "cancel_if_duplicate INTEGER DEFAULT 0",
      "cancel_on_failure INTEGER DEFAULT 0",
      "cancel_url TEXT",
      "client_id TEXT",
      "collection_artist_name TEXT",
      "collection_group_count INTEGER",
      "collection_item_count INTEGER",
      "collection_name TEXT",
      "composer_name TEXT",
      "diverted_job_id INTEGER",
      "document_target_id TEXT",
      "download_permalink TEXT",
      "quenby_transfer_type INTEGER DEFAULT 0",
      "duration_in_ms INTEGER DEFAULT 0",
      "effective_client_id INTEGER DEFAULT 0",
      "enable_extensions INTEGER DEFAULT 0",
      "episode_id TEXT",
      "episode_sort_id INTEGER",
      "handler_id INTEGER DEFAULT 0",
      "has_messages_extension INTEGER DEFAULT 0",
      "hls_playlist_url TEXT",
      "genre_name TEXT",
      "index_in_collection INTEGER DEFAULT 0",
      "index_in_collection_group INTEGER",
      "is_automatic INTEGER DEFAULT 0",
      "is_compilation INTEGER DEFAULT 0",
      "is_device_based_lotwise INTEGER DEFAULT 0",
      "is_diverted INTEGER DEFAULT 0",
      "is_explicit INTEGER DEFAULT 0",
      "is_from_store INTEGER DEFAULT 0",
      "is_hd INTEGER DEFAULT 0",
      "is_private INTEGER DEFAULT 0",
      "is_purchase INTEGER DEFAULT 0",
      "is_redownload INTEGER DEFAULT 0",
      "is_restore INTEGER DEFAULT 0",
      "is_sample INTEGER DEFAULT 0",
      "is_shared INTEGER DEFAULT 0",
      "is_store_queued INTEGER DEFAULT 0",
      "is_tv_template INTEGER DEFAULT 0",
      "kind TEXT",
      "launch_prohibited INTEGER DEFAULT 0",
      "library_id TEXT",
      "loading_priority REAL",
      "long_description TEXT",
      "long_season_description TEXT",
      "messages_artwork_url TEXT",
      "network_name TEXT",
      "order_key DOUBLE DEFAULT 0",
      "order_seed INTEGER DEFAULT 0",
      "override_audit_token_data BLOB",
      "page_progression_direction TEXT",
      "podcast_episode_guid TEXT",
      "podcast_feed_url TEXT",
      "podcast_type TEXT",
      "policy_id INTEGER DEFAULT 0",
      "priority INTEGER DEFAULT 0",
      "preferred_asset_flavor TEXT",
      "purchase_id INTEGER DEFAULT 0",
      "rate_limit INTEGER",
      "reason INTEGER DEFAULT 0",
      "ref_app TEXT",
      "ref_url TEXT",
      "release_date INTEGER",
      "release_year INTEGER",
      "season_number INTEGER",
      "series_name TEXT",
      "software_type TEXT",
      "short_description TEXT",
      "suppress_error_dialogs INTEGER NOT NULL DEFAULT 0",
      "store_account_id INTEGER",
      "store_account_name TEXT",
      "store_artist_id INTEGER",
      "store_cohort TEXT",
      "store_collection_id INTEGER",
      "store_composer_id INTEGER",
      "store_download_key TEXT",
      "store_front_id TEXT",
      "store_genre_id INTEGER",
      "store_item_id INTEGER",
      "store_match_status INTEGER NOT NULL DEFAULT 0",
      "store_metadata BLOB",
      "store_publication_version INTEGER DEFAULT 0",
      "store_preorder_id INTEGER",
      "store_purchase_date INTEGER",
      "store_redownload_parameters TEXT",
      "store_redownload_status INTEGER NOT NULL DEFAULT 0",
      "store_talevo_id INTEGER",
      "store_software_version_id INTEGER",
      "store_transaction_id TEXT",
      "store_url TEXT",
      "store_xid TEXT",
      "thumbnail_kioskly_binding_edge TEXT",
      "thumbnail_kioskly_binding_type TEXT",
      "thumbnail_url TEXT",
      "timeout_interval REAL",
      "title TEXT",
      "transaction_id INTEGER DEFAULT 0",
      "variant_id TEXT"},
     {"PRIMARY KEY (pid)"}},
    {"download_policy",
     {"pid INTEGER",
      "policy_data BLOB"},
     {"PRIMARY KEY (pid)"}},
    {"download_state",
     {"pid INTEGER",
      "download_id INTEGER",
      "phase TEXT",
      "is_restricted INTEGER DEFAULT 0",
      "restore_state INTEGER DEFAULT 0",
      "blocked_reason INTEGER NOT NULL DEFAULT 0",
      "can_pause INTEGER DEFAULT 1",
      "can_cancel INTEGER DEFAULT 1",
      "can_prioritize INTEGER DEFAULT 1",
      "is_server_finished INTEGER DEFAULT 0",
      "has_restore_data INTEGER DEFAULT -1",
      "last_odr_action INTEGER DEFAULT 0",
      "restore_data_size INTEGER DEFAULT 0",
      "store_queue_refresh_count INTEGER DEFAULT 0",
      "did_restore_data INTEGER DEFAULT 0",
      "auto_update_state INTEGER NOT NULL DEFAULT 0",
      "download_error BLOB",
      "restore_error BLOB"},
     {"PRIMARY KEY (pid)"}},
    {"finished_download",
     {"pid INTEGER",
      "finish_url TEXT",
      "store_account_id INTEGER NOT NULL",
      "store_item_id INTEGER",
      "store_transaction_id TEXT"},
     {"PRIMARY KEY (pid)"}},
    {"persistent_download",
     {"download_id INTEGER",
      "manager_id INTEGER"},
     {"PRIMARY KEY (download_id, manager_id)"}},
    {"persistent_manager",
     {"pid INTEGER",
      "client_id TEXT",
      "filters_external_downloads INTEGER DEFAULT 0",
      "migration_version INTEGER DEFAULT 0",
      "wake_up_on_finish INTEGER DEFAULT 0",
      "persistence_id TEXT"},
     {"PRIMARY KEY (pid)"}},
    {"persistent_manager_kind",
     {"pid INTEGER",
      "manager_id INTEGER",
      "download_kind TEXT"},
     {"PRIMARY KEY (pid)"}},
    {"preorder",
     {"pid INTEGER",
      "artist_name TEXT",
      "kind TEXT",
      "release_date INTEGER",
      "release_date_string TEXT",
      "store_account_id INTEGER",
      "store_item_id INTEGER",
      "store_preorder_id INTEGER",
      "title TEXT",
      "image_collection_data BLOB"},
     {"PRIMARY KEY (pid)"}},
    {"canceled_preorder",
     {"pid INTEGER",
      "store_account_id INTEGER NOT NULL DEFAULT 0",
      "store_item_id INTEGER NOT NULL DEFAULT 0"},
     {"PRIMARY KEY (pid)"}},
    {"client",
     {"pid INTEGER",
      "audit_token_data BLOB",
      "client_type INTEGER DEFAULT 0",
      "client_id TEXT NOT NULL"},
     {"PRIMARY KEY (pid)", "UNIQUE (client_id)"}},
    {"purchase",
     {"pid INTEGER",
      "batch_id INTEGER DEFAULT 0",
      "client_id INTEGER DEFAULT 0",
      "order_id DOUBLE DEFAULT 0",
      "state INTEGER DEFAULT 0",
      "encoded_data BLOB",
      "encoded_error BLOB",
      "encoded_response BLOB"},
     {"PRIMARY KEY (pid)"}},
    {"purchase_manager",
     {"pid INTEGER",
      "client_id_header TEXT",
      "manager_id TEXT",
      "process_id TEXT",
      "url_bag_type TEXT"},
     {"PRIMARY KEY (pid)"}},
    {"application_workspace_state",
     {"pid INTEGER",
      "bundle_id TEXT NOT NULL",
      "download_id INTEGER",
      "expected_phase TEXT NOT NULL DEFAULT 0",
      "retry_count INTEGER NOT NULL DEFAULT 0",
      "time_updated INTEGER NOT NULL DEFAULT 0",
      "transaction_id INTEGER"},
     {"PRIMARY KEY (pid)", "UNIQUE (bundle_id)"}},
    {"trnsaction",
     {"pid INTEGER",
      "bundle_id TEXT",
      "type INTEGER DEFAULT 0"},
     {"PRIMARY KEY (pid)"}},
    // The largest id each table below ever gave a row (kSequencedTables): SQLite's own choice is the
    // largest id now in the table plus one, so the id of a finished download would come round again.
    {"pid_sequence",
     {"name TEXT NOT NULL",
      "seq INTEGER NOT NULL DEFAULT 0"},
     {"PRIMARY KEY (name)"}},
};

// Tables whose ids name things outside the file: a download's folder, an asset's installed name.
constexpr std::string_view kSequencedTables[] = {"download", "asset"};

// Made right after its table, before "trnsaction".
constexpr std::string_view kWorkspaceStateIndex =
    "CREATE INDEX IF NOT EXISTS application_workspace_state_bundle_id ON application_workspace_state (bundle_id);";
// IF NOT EXISTS looks at the name alone, so a changed definition under an old name would leave
// existing files with the old index. A statement whose column the file lacks fails without
// stopping the others.
constexpr std::string_view kIndices[] = {
    "CREATE INDEX IF NOT EXISTS asset_download_id ON asset (download_id);",
    "CREATE INDEX IF NOT EXISTS download_priority_order_key ON download (priority DESC, order_key ASC);",
    "CREATE INDEX IF NOT EXISTS download_is_restore ON download (is_restore);",
    "CREATE INDEX IF NOT EXISTS download_kind ON download (kind);",
    "CREATE INDEX IF NOT EXISTS preorder_preorder_id ON preorder (store_preorder_id);",
    // The purchase queue's next purchase without sorting every waiting row, and a purchase's placeholder
    // without reading every download. Made at every open, after the walk (which adds "purchase_id"), so a
    // file of an earlier build gains them without a version step, and that build opens it unchanged.
    "CREATE INDEX IF NOT EXISTS purchase_state_order_id ON purchase (state, order_id);",
    "CREATE INDEX IF NOT EXISTS download_purchase_id ON download (purchase_id);",
    // A purchase's existing download and a store download's row, by item, without reading every download.
    "CREATE INDEX IF NOT EXISTS download_store_item_id ON download (store_item_id);",
    // The greatest order key, which every added download follows, without reading every download.
    "CREATE INDEX IF NOT EXISTS download_order_key ON download (order_key);",
};

struct SeedRow {
    int64_t effectiveClientID;
    std::string_view bundleID;
};
// Two bundles share the number 2, which the table permits because only bundle_id is UNIQUE there.
constexpr SeedRow kSeedRows[] = {
    {1, "com.orivane.Gallimart"}, {3, "com.orivane.Folians"}, {2, "com.orivane.Pocketmart"},
    {4, "com.orivane.Music"},     {2, "com.orivane.videos"},
};

// Runs for a new file, after a reset and in the step to 7012. If a bundle already has a row, the
// UNIQUE constraint refuses the second one and the existing number stays.
void insertSeedRows(VSSQLiteDatabase* database) {
    // Bound, not pasted: a bundle identifier is data, whatever its characters.
    for (const auto& row : kSeedRows)
        database->executeSQL_bindings("INSERT INTO application_id (effective_client_id, bundle_id) VALUES (?, ?)",
                                      {row.effectiveClientID, std::string(row.bundleID)});
}

// The table normally exists by now, because createTables runs before the walk; both statements say
// IF NOT EXISTS and then change nothing. The lookup result is dereferenced unchecked, so the name
// here has to stay the one in kTables.
void createApplicationWorkspaceState(VSSQLiteDatabase* database) {
    database->executeSQL(DownloadDatabaseSchema::createStatementForTable(*DownloadDatabaseSchema::tableNamed("application_workspace_state")));
    database->executeSQL(kWorkspaceStateIndex);
}

// An UPDATE touches only a row that is there: a table without this bundle gains none, and one
// filled by insertSeedRows already holds 4. Two steps call this, the one from 8301 and the one
// from 9000 to 9002, so both branches that meet at 9003 are covered.
void renumberMusicClient(VSSQLiteDatabase* database) {
    database->executeSQL_bindings("UPDATE application_id SET effective_client_id=? WHERE bundle_id=?",
                                  {int64_t(4), std::string("com.orivane.Music")});
}

// Each download's nine per-network size limits, and its assets' plugged-in flag, become one stored policy.
void migrateSizeLimitsToPolicies(VSSQLiteDatabase* database) {
    struct Limit {
        const char* column;
        int64_t networkType;
    };
    // Position links the lists: limits[i], columns[i] and values[i] speak of the same column, so
    // columns must be filled in this order. kTables does not declare these columns; they are found
    // only in files that come from an older version.
    static const Limit limits[] = {{"size_limit_2G", 1}, {"size_limit_3G", 2}, {"size_limit_4G", 3},
                                   {"size_limit_5G", 4}, {"size_limit_6G", 5}, {"size_limit_7G", 6},
                                   {"size_limit_8G", 7}, {"size_limit_9G", 8}, {"size_limit_WiFi", 1000}};
    std::vector<std::string> columns;
    std::vector<Ref<VSSQLitePredicate>> anyLimit;
    for (const auto& limit : limits) {
        columns.emplace_back(limit.column);
        anyLimit.push_back(VSSQLiteNullPredicate::isNotNullPredicateWithProperty(limit.column));
    }
    // Keyed by download id, so the pass over downloads and the pass over assets meet in one policy
    // per download. Nothing is written until both are done, because a policy is stored as a single
    // archive and storing it earlier would leave out the rule an asset adds.
    std::map<int64_t, Ref<VSDownloadPolicy>> policies;
    // The conditions are alternatives: one limit that is not NULL brings a download in. A download
    // with nine NULL limits is passed over here and gets a policy only if the asset pass finds it;
    // otherwise its policy_id stays at the default 0 that this step's ALTER TABLE declares.
    auto downloads = DownloadEntity::queryWithDatabase_predicate(
        database, VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates(std::move(anyLimit)));
    downloads->enumeratePersistentIDsAndProperties_usingBlock(columns, [&](int64_t pid, const OBArray& values, bool*) {
        // Grouping by limit gives one rule per distinct value instead of nine. With size_limit_3G
        // at 100, size_limit_WiFi at 500 and the others NULL, limit 0 collects the types 1, 3, 4,
        // 5, 6, 7 and 8, limit 100 gets type 2 and limit 500 gets type 1000, which makes three
        // rules.
        std::map<int64_t, std::set<int64_t>> typesByLimit;
        for (size_t i = 0; i < columns.size(); ++i)
            typesByLimit[values[i].longLongValue()].insert(limits[i].networkType);  // a NULL limit counts as 0
        Ref<VSDownloadPolicy> policy = VSDownloadPolicy::make();
        for (auto& [limit, types] : typesByLimit) {
            auto rule = VSDownloadPolicyRule::make();
            rule->setDownloadSizeLimit(limit);
            rule->setNetworkTypes(std::move(types));
            policy->setPolicyRule(rule.get());
        }
        policies[pid] = policy;
    });
    // Has to follow the pass over downloads, which assigns policies[pid] outright. In the other
    // order that assignment would throw away the power rule added here.
    auto pluggedIn = DownloadAssetEntity::queryWithDatabase_predicate(
        database, VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("requires_device_plugged_in", 1));
    pluggedIn->enumeratePersistentIDsAndProperties_usingBlock({"download_id"}, [&](int64_t, const OBArray& values, bool*) {
        // An asset row may name no download. Without this test its NULL would be filed under id 0.
        if (values[0].isNull()) return;
        // For a download that had no limits, operator[] makes an empty Ref, which the next line
        // replaces with a new policy. Binding by reference is what makes the replacement land in
        // the map. Several flagged assets of one download add their rule to the same policy.
        Ref<VSDownloadPolicy>& policy = policies[values[0].longLongValue()];
        if (!policy) policy = VSDownloadPolicy::make();
        auto rule = VSDownloadPolicyRule::make();
        rule->setPowerStates(2);
        policy->unionPolicyRule(rule.get());
    });
    for (const auto& [downloadID, policy] : policies) {
        auto data = policy->copyArchivedData();
        // A policy that yields no archive is skipped, and its download keeps the policy_id it had.
        if (!data) continue;
        // The policy row is made first because the download has to store its new id. Two downloads
        // with equal rules still get separate rows. If the row cannot be made, the download is
        // left alone rather than pointed at a row that does not exist.
        auto row = DownloadPolicyEntity::initWithPropertyValues_inDatabase(OBDictionary{{"policy_data", *data}}, database);
        if (row) DownloadEntity::initWithPersistentID_inDatabase(downloadID, database)->setValue_forProperty(row->persistentID(), "policy_id");
    }
}

// A file whose version is listed in "from" is taken to "to". Several versions can share a step, as
// 5101 and 5102 do on the way to 6000. The statements run before the function in "then", which may
// therefore use the columns they add: migrateSizeLimitsToPolicies writes policy_id, which its own
// step creates.
struct MigrationStep {
    std::vector<int32_t> from;
    // Has to be greater than the versions in "from". The walk loops while the version is below the
    // current one, so a step that led to its own start would repeat without end.
    int32_t to;
    std::vector<std::string_view> statements;
    void (*then)(VSSQLiteDatabase*);
};

// One step per version; a step's statements may fail (a column a newer CREATE TABLE made
// already), and the version moves on all the same.
const std::vector<MigrationStep> kSteps = {
    {{0}, 5000, {}, nullptr},
    {{5000}, 5001, {"ALTER TABLE download ADD COLUMN store_account_name TEXT;"}, nullptr},
    {{5001}, 5002, {"ALTER TABLE download ADD COLUMN suppress_error_dialogs INTEGER NOT NULL DEFAULT 0;"}, nullptr},
    {{5002}, 5003, {"ALTER TABLE download_state ADD COLUMN blocked_reason INTEGER NOT NULL DEFAULT 0;"}, nullptr},
    {{5003}, 5004, {"ALTER TABLE download ADD COLUMN store_match_status INTEGER NOT NULL DEFAULT 0;", "ALTER TABLE download ADD COLUMN store_redownload_status INTEGER NOT NULL DEFAULT 0;"}, nullptr},
    {{5004}, 5005, {"ALTER TABLE download ADD COLUMN is_store_queued INTEGER DEFAULT 0;"}, nullptr},
    {{5005}, 5006, {"ALTER TABLE download ADD COLUMN store_redownload_parameters TEXT;"}, nullptr},
    {{5006}, 5007, {"ALTER TABLE download ADD COLUMN thumbnail_kioskly_binding_edge TEXT;", "ALTER TABLE download ADD COLUMN thumbnail_kioskly_binding_type TEXT;"}, nullptr},
    {{5007}, 5008, {"ALTER TABLE download ADD COLUMN is_cellular_restricted INTEGER DEFAULT 0;"}, nullptr},
    {{5008}, 5009, {"ALTER TABLE asset ADD COLUMN requires_device_plugged_in INTEGER DEFAULT 0;"}, nullptr},
    {{5009}, 5010, {"ALTER TABLE download ADD COLUMN cancel_on_failure INTEGER DEFAULT 0;"}, nullptr},
    {{5010}, 5100, {"ALTER TABLE download ADD COLUMN size_limit_4G INTEGER;", "ALTER TABLE download ADD COLUMN size_limit_5G INTEGER;", "ALTER TABLE download ADD COLUMN size_limit_6G INTEGER;", "ALTER TABLE download ADD COLUMN size_limit_7G INTEGER;", "ALTER TABLE download ADD COLUMN size_limit_8G INTEGER;", "ALTER TABLE download ADD COLUMN size_limit_9G INTEGER;"}, nullptr},
    {{5100}, 5101, {"ALTER TABLE persistent_manager ADD COLUMN migration_version INTEGER DEFAULT 0;"}, nullptr},
    {{5101, 5102}, 6000, {"ALTER TABLE asset ADD COLUMN download_token INTEGER DEFAULT 0;"}, nullptr},
    {{6000}, 6001, {"ALTER TABLE download ADD COLUMN policy_id INTEGER DEFAULT 0;"}, migrateSizeLimitsToPolicies},
    {{6001}, 6002, {"ALTER TABLE download ADD COLUMN preferred_asset_flavor TEXT;"}, nullptr},
    {{6002}, 6003, {"ALTER TABLE download ADD COLUMN cancel_if_duplicate INTEGER DEFAULT 0;"}, nullptr},
    {{6003}, 6004, {}, nullptr},
    {{6004}, 6005, {"ALTER TABLE asset ADD COLUMN etag TEXT;"}, nullptr},
    {{6005}, 6006, {"ALTER TABLE asset ADD COLUMN blocked_reason INTEGER DEFAULT 0;", "ALTER TABLE asset ADD COLUMN store_download_key TEXT;"}, nullptr},
    {{6006}, 6007, {"ALTER TABLE download_state ADD COLUMN is_server_finished INTEGER DEFAULT 0;"}, nullptr},
    {{6007}, 6008, {"ALTER TABLE asset ADD COLUMN service_type INTEGER DEFAULT 0;"}, nullptr},
    {{6008}, 6009, {"ALTER TABLE asset ADD COLUMN is_hash_verified INTEGER DEFAULT 0;"}, nullptr},
    {{6009}, 6010, {"ALTER TABLE download ADD COLUMN store_url TEXT;"}, nullptr},
    {{6010}, 6011, {"ALTER TABLE download_state ADD COLUMN has_restore_data INTEGER DEFAULT -1;", "ALTER TABLE download_state ADD COLUMN restore_data_size INTEGER DEFAULT 0;"}, nullptr},
    {{6011}, 6012, {"ALTER TABLE download_state ADD COLUMN store_queue_refresh_count INTEGER DEFAULT 0;"}, nullptr},
    {{6012}, 6013, {"ALTER TABLE download_state ADD COLUMN did_restore_data INTEGER DEFAULT 0;"}, nullptr},
    {{6013}, 6014, {"ALTER TABLE download ADD COLUMN is_explicit INTEGER DEFAULT 0;"}, nullptr},
    {{6014}, 6100, {"ALTER TABLE download ADD COLUMN page_progression_direction TEXT;"}, nullptr},
    {{6100}, 7000, {"ALTER TABLE asset ADD COLUMN asset_order INTEGER DEFAULT 0;", "ALTER TABLE asset ADD COLUMN is_local_cache_server INTEGER DEFAULT 0;", "ALTER TABLE asset ADD COLUMN server_guid TEXT;"}, nullptr},
    {{7000}, 7002, {"ALTER TABLE download ADD COLUMN purchase_id INTEGER DEFAULT 0;"}, nullptr},
    {{7001}, 7002, {"ALTER TABLE download ADD COLUMN page_progression_direction TEXT;"}, nullptr},
    {{7002}, 7003, {"ALTER TABLE download ADD COLUMN auto_update_time INTEGER;", "ALTER TABLE download_state ADD COLUMN auto_update_state INTEGER NOT NULL DEFAULT 0;"}, nullptr},
    {{7003}, 7004, {"ALTER TABLE download ADD COLUMN is_hd INTEGER DEFAULT 0;"}, nullptr},
    {{7004}, 7005, {"ALTER TABLE asset ADD COLUMN is_zip_streamable INTEGER DEFAULT 0;", "ALTER TABLE asset ADD COLUMN uncompressed_size INTEGER DEFAULT 0;"}, nullptr},
    {{7005}, 7006, {"ALTER TABLE client ADD COLUMN audit_token_data BLOB;"}, nullptr},
    {{7006}, 7008, {"ALTER TABLE asset ADD COLUMN body_data_file_path TEXT;"}, nullptr},
    {{7007}, 7008, {"ALTER TABLE asset ADD COLUMN body_data_file_path TEXT;"}, nullptr},
    {{7008}, 7009, {"ALTER TABLE download_state ADD COLUMN can_cancel INTEGER DEFAULT 1;", "ALTER TABLE download_state ADD COLUMN can_prioritize INTEGER DEFAULT 1;"}, nullptr},
    {{7009}, 7010, {"ALTER TABLE download ADD COLUMN override_audit_token_data BLOB;"}, nullptr},
    {{7010}, 7011, {}, createApplicationWorkspaceState},
    {{7011}, 7012, {"ALTER TABLE download ADD COLUMN effective_client_id INTEGER DEFAULT 0;", "ALTER TABLE download ADD COLUMN order_seed INTEGER DEFAULT 0;", "UPDATE download SET priority=1 WHERE priority>1;", "UPDATE download SET priority=-1 WHERE priority<0;", "UPDATE download SET priority=-2 WHERE is_restore=1;"}, insertSeedRows},
    {{7012}, 7013, {"ALTER TABLE asset ADD COLUMN is_downloaded INTEGER DEFAULT 0;"}, nullptr},
    {{7013}, 7014, {"ALTER TABLE download ADD COLUMN quenby_transfer_type INTEGER DEFAULT 0;"}, nullptr},
    {{7014}, 7015, {"ALTER TABLE download ADD COLUMN castway_content_type TEXT;"}, nullptr},
    {{7015}, 7100, {"ALTER TABLE asset ADD COLUMN hash_type INTEGER DEFAULT 0;"}, nullptr},
    {{7100}, 8000, {"ALTER TABLE asset ADD COLUMN url_session_task_id INTEGER DEFAULT -1;"}, nullptr},
    {{8000}, 8001, {"ALTER TABLE asset ADD COLUMN processing_types INTEGER DEFAULT 0;"}, nullptr},
    {{8001}, 8002, {}, nullptr},
    {{8002}, 8003, {"ALTER TABLE asset ADD COLUMN file_protection TEXT;"}, nullptr},
    {{8003}, 8004, {"ALTER TABLE asset ADD COLUMN is_discretionary INTEGER DEFAULT 0;"}, nullptr},
    {{8004}, 8005, {"ALTER TABLE asset ADD COLUMN vistrel_blocked INTEGER DEFAULT 0;"}, nullptr},
    {{8005}, 8006, {"ALTER TABLE download ADD COLUMN store_cohort TEXT;"}, nullptr},
    {{8006}, 8300, {"ALTER TABLE download ADD COLUMN ref_app TEXT;", "ALTER TABLE download ADD COLUMN ref_url TEXT;"}, nullptr},
    {{8300}, 8301, {"ALTER TABLE download ADD COLUMN reason INTEGER DEFAULT 0;"}, nullptr},
    {{8301}, 8302, {}, renumberMusicClient},
    {{8302}, 8303, {}, nullptr},
    {{8303}, 9003, {"ALTER TABLE asset ADD COLUMN variant_id TEXT;"}, nullptr},
    {{9000, 9001, 9002}, 9003, {"ALTER TABLE download ADD COLUMN reason INTEGER DEFAULT 0;"}, renumberMusicClient},
    {{9003}, 9004, {"ALTER TABLE download ADD COLUMN loading_priority REAL;", "ALTER TABLE download ADD COLUMN rate_limit INTEGER;", "ALTER TABLE download ADD COLUMN timeout_interval REAL;"}, nullptr},
    {{9004}, 9005, {"ALTER TABLE download ADD COLUMN variant_id TEXT;", "ALTER TABLE download ADD COLUMN beta_external_version_identifier INTEGER DEFAULT 0;"}, nullptr},
    {{9005}, 9006, {"ALTER TABLE download_state ADD COLUMN last_odr_action INTEGER DEFAULT 0;"}, nullptr},
    {{9006}, 9007, {"ALTER TABLE asset ADD COLUMN initial_odr_size INTEGER;"}, nullptr},
    {{9007}, 9008, {"ALTER TABLE download ADD COLUMN is_tv_template INTEGER DEFAULT 0;", "ALTER TABLE download ADD COLUMN is_device_based_lotwise INTEGER DEFAULT 0;"}, nullptr},
    {{9008}, 9300, {"ALTER TABLE download ADD COLUMN is_shared INTEGER DEFAULT 0;"}, nullptr},
    {{9300}, 9301, {"ALTER TABLE download ADD COLUMN transaction_id INTEGER DEFAULT 0;", "ALTER TABLE application_workspace_state ADD COLUMN transaction_id INTEGER;"}, nullptr},
    {{9301}, 9302, {"ALTER TABLE download ADD COLUMN store_publication_version INTEGER DEFAULT 0;", "ALTER TABLE download ADD COLUMN download_permalink TEXT;"}, nullptr},
    {{9302}, 10000, {"ALTER TABLE download ADD COLUMN is_diverted INTEGER DEFAULT 0;", "ALTER TABLE download ADD COLUMN diverted_job_id INTEGER;"}, nullptr},
    {{10000}, 10001, {"ALTER TABLE download ADD COLUMN hls_playlist_url TEXT;"}, nullptr},
    {{10001}, 10002, {"ALTER TABLE download ADD COLUMN has_messages_extension INTEGER DEFAULT 0;", "ALTER TABLE download ADD COLUMN launch_prohibited INTEGER DEFAULT 0;", "ALTER TABLE download ADD COLUMN messages_artwork_url TEXT;"}, nullptr},
    {{10002}, 10003, {"ALTER TABLE download ADD COLUMN enable_extensions INTEGER DEFAULT 0;"}, nullptr},
    {{10003}, 10004, {"ALTER TABLE download ADD COLUMN launch_prohibited INTEGER DEFAULT 0;"}, nullptr},
};

// Versions are not consecutive, and two can lead to the same place by different statements, as
// 7000 and 7001 do to 7002. The first match wins, so a version listed twice would use the earlier
// step. The pointer stays valid because kSteps is constant. Null means that no step starts here,
// which the walk treats as a failure.
const MigrationStep* stepFromVersion(int32_t version) {
    for (const auto& step : kSteps)
        for (int32_t from : step.from)
            if (from == version) return &step;
    return nullptr;
}

// Body of the SQL function VNDDGetAssetPath, which takes a download id and an asset id. For asset
// 34 the result is the folder of the download followed by "/34". A NULL argument gives NULL, since
// SQLite would read it as the integer 0 and the path would belong to an id nobody passed.
void getAssetPath(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    int64_t downloadID = sqlite3_value_int64(arguments[0]);
    int64_t assetID = sqlite3_value_int64(arguments[1]);
    std::string folder = DownloadDirectoryPathForDownloadID(downloadID, true);
    // With an empty folder the join below would give "/34", a path at the root of the file system,
    // so the result is NULL instead.
    if (folder.empty()) {
        sqlite3_result_null(context);
        return;
    }
    std::string path = folder + "/" + std::to_string(assetID);
    // SQLITE_TRANSIENT makes SQLite take its own copy at once; the buffer of the local string is
    // gone when this function returns.
    sqlite3_result_text(context, path.data(), int(path.size()), SQLITE_TRANSIENT);
}

}  // namespace

const std::vector<DownloadDatabaseTable>& DownloadDatabaseSchema::tables() { return kTables; }

// The comparison is exact, case included. The pointer refers into kTables and stays valid for the
// life of the program. An unknown name gives null, which a caller has to expect unless it knows
// the name is listed.
const DownloadDatabaseTable* DownloadDatabaseSchema::tableNamed(std::string_view name) {
    for (const auto& table : kTables)
        if (table.name == name) return &table;
    return nullptr;
}

// In "bundle_id TEXT NOT NULL" the first space is at position 9, so the name is the first nine
// characters. The names come in the order of kTables, which need not be the order inside an older
// file, where ALTER TABLE appends. An unknown table gives an empty list.
std::vector<std::string> DownloadDatabaseSchema::columnNamesOfTable(std::string_view name) {
    std::vector<std::string> names;
    if (const DownloadDatabaseTable* table = tableNamed(name))
        for (auto column : table->columns) names.emplace_back(column.substr(0, column.find(' ')));
    return names;
}

// These are columns a migrated file may still hold although kTables does not declare them; several
// are added by steps in kSteps. repairTable exempts them when it looks for foreign columns that
// would block a write. The lists are static, so the returned reference stays valid.
const std::vector<std::string>& DownloadDatabaseSchema::legacyColumnsOfTable(std::string_view name) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> download = {
        "is_cellular_restricted", "size_limit_2G", "size_limit_3G", "size_limit_4G", "size_limit_5G", "size_limit_6G",
        "size_limit_7G",          "size_limit_8G", "size_limit_9G", "size_limit_WiFi"};
    static const std::vector<std::string> asset = {"requires_device_plugged_in", "is_hash_verified"};
    if (name == "download") return download;
    if (name == "asset") return asset;
    return none;
}

// For download_policy this gives "CREATE TABLE IF NOT EXISTS download_policy (pid INTEGER,
// policy_data BLOB, PRIMARY KEY (pid));". Constraints must follow the columns in SQLite, and each
// brings its own leading comma, so a table needs at least one column. A table that is already
// there is left as it is, whatever its columns; the steps and repairTable bring it up to date.
std::string DownloadDatabaseSchema::createStatementForTable(const DownloadDatabaseTable& table) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + std::string(table.name) + " (";
    bool first = true;
    for (auto part : table.columns) {
        sql += (first ? "" : ", ") + std::string(part);
        first = false;
    }
    for (auto part : table.constraints) sql += ", " + std::string(part);
    return sql + ");";
}

std::string DownloadDatabaseSchema::databasePath() { return DownloadsRootDirectoryPath() + "/" + std::string(DownloadDatabaseFileName); }

namespace {

// Also run on existing files, before the walk: a table the file lacks appears at once in its
// newest form, while one that is there keeps its old columns for the steps to extend.
void createTables(VSSQLiteDatabase* database) {
    // The results are not looked at: a statement that fails does not stop the setup.
    for (const auto& table : kTables) {
        // This relies on application_workspace_state standing before trnsaction in kTables. If the
        // order were reversed, the index statement would run before its table existed in a new
        // file and fail unnoticed.
        if (table.name == "trnsaction") database->executeSQL(kWorkspaceStateIndex);
        database->executeSQL(DownloadDatabaseSchema::createStatementForTable(table));
    }
}

// A column as the file declares it.
struct FileColumn {
    std::string type;
    bool notNull = false;
    bool hasDefault = false;
    int64_t keyPosition = 0;  // 0: not in the primary key
};

std::map<std::string, FileColumn> columnsInFile(VSSQLiteDatabase* database, std::string_view table) {
    std::map<std::string, FileColumn> columns;
    database->prepareStatementForSQL_cache_usingBlock("PRAGMA table_info(" + std::string(table) + ")", false, [&](VSSQLiteStatement* statement) {
        while (statement->statementHasRowAfterStepping())
            columns[statement->stringAtColumn(1)] = {statement->stringAtColumn(2), statement->int64AtColumn(3) != 0,
                                                     !statement->valueAtColumn(4).isNull(), statement->int64AtColumn(5)};
    });
    return columns;
}

// The columns "PRIMARY KEY (a, b)" names, in order.
std::vector<std::string> keyColumnsOf(const DownloadDatabaseTable& table) {
    std::vector<std::string> key;
    constexpr std::string_view prefix = "PRIMARY KEY (";
    for (std::string_view constraint : table.constraints) {
        // Skips the UNIQUE constraints, which say nothing about how rows are identified. A table
        // without a primary key, such as application_id, ends with an empty list.
        if (!constraint.starts_with(prefix)) continue;
        // In "PRIMARY KEY (download_id, manager_id)" the prefix takes 13 characters and the
        // closing bracket is at 36, so names holds the 23 characters between them.
        std::string_view names = constraint.substr(prefix.size(), constraint.find(')') - prefix.size());
        for (size_t at = 0; at <= names.size();) {
            // When no comma is left, find returns npos and the minimum turns it into the end of
            // the text. For the 23 characters above, the first round stops at 11 and takes
            // download_id; the second starts at 12, stops at 23 and takes manager_id without its
            // leading space. Then "at" is 24, past the size, and the loop ends.
            size_t comma = std::min(names.find(',', at), names.size());
            std::string_view name = names.substr(at, comma - at);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            key.emplace_back(name);
            at = comma + 1;
        }
    }
    return key;
}

// The parameter is an unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold. SQLite ignores case in a declared type, so "integer" in a file has to count
// as INTEGER.
std::string uppercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Why the file's table cannot take the rows of ours (empty when it can), after adding the columns it lacks.
std::string repairTable(VSSQLiteDatabase* database, const DownloadDatabaseTable& table) {
    // Read once, before any column is added, so it describes the file as it was found. The last
    // loop can still use it, because the columns added in between are our own and need no check
    // there.
    std::map<std::string, FileColumn> found = columnsInFile(database, table.name);
    std::vector<std::string> key = keyColumnsOf(table), foundKey;
    // The map runs in alphabetical order, so the key is put together by position instead. For
    // persistent_download, download_id goes to index 0 and manager_id to index 1, whichever is met
    // first, and the list grows to the highest position seen.
    for (const auto& [name, column] : found)
        if (column.keyPosition > 0) {
            if (foundKey.size() < size_t(column.keyPosition)) foundKey.resize(size_t(column.keyPosition));
            foundKey[size_t(column.keyPosition - 1)] = name;
        }
    // The order of the columns counts as well as their names. Where no primary key is declared,
    // both lists are empty and match. ALTER TABLE cannot change a primary key in SQLite, so a
    // difference is reported instead of repaired.
    if (foundKey != key) return "its key is not the one its rows are named by";
    // A single "pid" key is the row id only when it is declared INTEGER.
    if (key == std::vector<std::string>{"pid"} && uppercase(found["pid"].type) != "INTEGER") return "its pid is not the row id";
    std::set<std::string> ours;
    for (std::string_view declaration : table.columns) {
        std::string name(declaration.substr(0, declaration.find(' ')));
        ours.insert(name);
        // A column that is present is accepted by its name; its type, default and NOT NULL flag
        // are not compared with the declaration. The type of a single pid key, tested above, is
        // the exception.
        if (found.count(name)) continue;
        // SQLite refuses to add a NOT NULL column without a default to a table that holds rows,
        // since those rows would have no value for it. The client_id of the client table is
        // declared that way: if it were missing from a table with rows, the answer would be a
        // reset.
        if (!database->executeSQL("ALTER TABLE " + std::string(table.name) + " ADD COLUMN " + std::string(declaration) + ";"))
            return "the column " + name + " it lacks cannot be added";
        VSDebugLog(1, "DownloadDatabaseSchema: added the column %@ the %@ table lacked", name, table.name);
    }
    const auto& legacy = DownloadDatabaseSchema::legacyColumnsOfTable(table.name);
    // Looks for columns that only the file knows. Our INSERT statements do not name them, so one
    // that is NOT NULL and has no default would make every insertion fail. A foreign column that
    // allows NULL or has a default does no harm and stays.
    for (const auto& [name, column] : found)
        if (!ours.count(name) && std::find(legacy.begin(), legacy.end(), name) == legacy.end() && column.notNull && !column.hasDefault)
            return "its column " + name + " needs a value no write gives";
    return {};
}

// Every table dropped and made anew, with the seed rows and the current version; the ids the sequenced tables
// gave are kept, so a reset never gives one again.
void resetTables(VSSQLiteDatabase* database) {
    // The ids have to be taken before the drop, because both of their sources, pid_sequence and
    // the largest pid in the table, go with it. Passing 0 draws the next id: if 41 was the last
    // one given, 42 is drawn and later written back, and the first download after the reset gets
    // 43.
    std::map<std::string, int64_t> given;
    for (std::string_view table : kSequencedTables)
        given[std::string(table)] = DownloadDatabaseSchema::newPersistentIDForTable_chosen_inDatabase(table, 0, database);
    // Dropping a table drops its indices too. createTables makes the one on
    // application_workspace_state again, and createSchemaInDatabase runs kIndices after the
    // repair.
    for (const auto& table : kTables) database->executeSQL("DROP TABLE IF EXISTS " + std::string(table.name) + ";");
    createTables(database);
    insertSeedRows(database);
    // pid_sequence is new and empty at this point, and the emptied tables have no largest pid to
    // fall back on, so without these rows the numbering would start again at 1.
    for (const auto& [table, id] : given)
        database->executeSQL_bindings("INSERT OR REPLACE INTO pid_sequence (name, seq) VALUES (?, ?)", {table, id});
    database->setUserVersion(DownloadDatabaseSchemaCurrentVersion);
}

}  // namespace

// Brings a file of any state to the point where this build can use it, as far as that is possible;
// it reports nothing to the caller. The order matters: find out whether the file is new, create
// missing tables, migrate, repair, and add the indices, which need the columns that migration and
// repair supply.
void DownloadDatabaseSchema::createSchemaInDatabase(VSSQLiteDatabase* database) {
    // Has to be asked before createTables, after which a new file has a download table as well.
    // The answer separates an old file, which is walked and repaired, from a new one, which only
    // needs its seed rows and version.
    bool existing = false;
    database->prepareStatementForSQL_cache_usingBlock("SELECT name FROM sqlite_master WHERE name='download';", false,
                                                      [&](VSSQLiteStatement* statement) {
                                                          existing = statement->statementHasRowAfterStepping();
                                                      });
    // The setting can affect only a file that has no content yet, so it comes before the first
    // CREATE TABLE.
    database->executeSQL("PRAGMA legacy_file_format = 0;");
    createTables(database);
    // The version is read again because a successful walk also covers files newer than this build,
    // and their tables must not be measured against kTables. A failed walk skips the repair too:
    // the tables then belong to an older version, and a reset on account of that would discard
    // their rows.
    if (existing && _migrateToCurrentUserVersionUsingDatabase(database) && database->userVersion() == DownloadDatabaseSchemaCurrentVersion)
        _repairTablesOfCurrentVersionInDatabase(database);
    // Has to follow the repair, since a reset removes the indices along with the tables.
    for (auto index : kIndices) database->executeSQL(index);
    // An existing file got its seed rows from the step to 7012 or from a reset, and its version
    // from the walk.
    if (existing) return;
    // A new file skips the walk, because createTables already made the newest tables, so the rows
    // the walk would have inserted are inserted here.
    insertSeedRows(database);
    database->setUserVersion(DownloadDatabaseSchemaCurrentVersion);
}

// False means that the database was reset and its rows are gone, not that it cannot be used. The
// loop stops at the first table beyond repair, because the reset makes all the tables anew and
// leaves nothing to check.
bool DownloadDatabaseSchema::_repairTablesOfCurrentVersionInDatabase(VSSQLiteDatabase* database) {
    for (const auto& table : kTables) {
        std::string why = repairTable(database, table);
        if (why.empty()) continue;
        VSDebugLog(0, "DownloadDatabaseSchema: the %@ table of the downloads database cannot be written: %@; the database is reset",
                   table.name, why);
        resetTables(database);
        return false;
    }
    return true;
}

namespace {

// The result is 0 when the values cannot be bound or the query has no row. As an id it means that
// none has been given yet, so the first one handed out is 1.
int64_t integerOfQuery(VSSQLiteDatabase* database, const std::string& sql, const OBArray& bindings) {
    int64_t value = 0;
    database->prepareStatementForSQL_cache_usingBlock(sql, true, [&](VSSQLiteStatement* statement) {
        if (statement->bindValues(bindings) && statement->statementHasRowAfterStepping()) value = statement->int64AtColumn(0);
    });
    return value;
}

// Both functions that give ids ask this first. It also limits the names that lastGivenIDOfTable
// pastes into its SQL to those in kSequencedTables; a table name cannot be bound as a parameter.
bool isSequenced(std::string_view table) {
    return std::find(std::begin(kSequencedTables), std::end(kSequencedTables), table) != std::end(kSequencedTables);
}

// The last id the table's sequence gave. What this connection gave last is kept while no other one commits (a
// merge of thousands of rows asks once); a rolled-back id is then skipped, never given again.
int64_t lastGivenIDOfTable(const std::string& table, VSSQLiteDatabase* database) {
    // The kept number saves both queries below. The key carries the table name, so download and
    // asset do not share a number.
    if (std::optional<int64_t> kept = database->keptIntegerForKey("pid_sequence." + table)) return *kept;
    // The table's own largest too: a build that knew no sequence may have added rows since.
    return std::max(integerOfQuery(database, "SELECT seq FROM pid_sequence WHERE name = ?", {table}),
                    integerOfQuery(database, "SELECT MAX(pid) FROM " + table, {}));
}

// False without the sequence (a file whose setup failed).
bool setLastGivenIDOfTable(const std::string& table, int64_t id, VSSQLiteDatabase* database) {
    // The name is the primary key of pid_sequence, so OR REPLACE keeps one row per table. The kept
    // copy changes only after the write has succeeded; otherwise later ids would build on a number
    // the file does not hold.
    if (!database->executeSQL_bindings("INSERT OR REPLACE INTO pid_sequence (name, seq) VALUES (?, ?)", {table, id})) return false;
    database->keepInteger_forKey(id, "pid_sequence." + table);
    return true;
}

}  // namespace

// A chosen id above 0 is used as it is, and 0 asks for the next one. If 41 was given last, 0
// returns and records 42, while 50 returns and records 50. For a table without a sequence the
// chosen value comes back unchanged and nothing is recorded.
int64_t DownloadDatabaseSchema::newPersistentIDForTable_chosen_inDatabase(std::string_view table, int64_t chosen, VSSQLiteDatabase* database) {
    if (!isSequenced(table)) return chosen;
    const std::string name(table);
    int64_t given = lastGivenIDOfTable(name, database);
    // What is recorded is the larger of the last given id and this one, so the sequence does not
    // move back. With 41 given last and 7 chosen, the row gets 7, 41 stays recorded and the next
    // free id is still 42.
    int64_t id = chosen > 0 ? chosen : given + 1;
    // Without its sequence the id stays SQLite's choice.
    return setLastGivenIDOfTable(name, std::max(given, id), database) ? id : chosen;
}

// Reserves a run of ids with a single write. With 41 given last and a count of 3, it records 44
// and returns 42, which leaves 42, 43 and 44 to the caller; those it does not use are skipped. A
// result of 0 means that nothing was reserved: the table has no sequence, the count is not
// positive, or the write failed.
int64_t DownloadDatabaseSchema::firstOfNewPersistentIDsForTable_count_inDatabase(std::string_view table, int64_t count,
                                                                                 VSSQLiteDatabase* database) {
    if (!isSequenced(table) || count <= 0) return 0;
    const std::string name(table);
    int64_t given = lastGivenIDOfTable(name, database);
    return setLastGivenIDOfTable(name, given + count, database) ? given + 1 : 0;
}

// SQLite keeps such functions per connection and not in the file, so a connection whose SQL names
// VNDDGetAssetPath needs this call first.
void DownloadDatabaseSchema::createFunctionsInDatabase(VSSQLiteDatabase* database) {
    database->accessDatabaseUsingBlock([](sqlite3* connection) {
        // The 2 is the number of arguments SQLite enforces, which is why getAssetPath can read
        // both without looking at the count. Giving a function but no step or final callback makes
        // it a scalar function, not an aggregate.
        int result = sqlite3_create_function_v2(connection, "VNDDGetAssetPath", 2, SQLITE_ANY, nullptr, getAssetPath,
                                                nullptr, nullptr, nullptr);
        if (result != SQLITE_OK) VSDebugLog(1, "DownloadDatabaseSchema: cannot register VNDDGetAssetPath: %d", result);
    });
}

// True means that the file is not behind this build, which is less than being at the current
// version: a newer file passes without a single step. A file at 7006 goes to 7008, then 7009, and
// so on, with its new version stored after each step.
bool DownloadDatabaseSchema::_migrateToCurrentUserVersionUsingDatabase(VSSQLiteDatabase* database) {
    int32_t version = database->userVersion();
    // Compared unsigned: a negative version reads as a large one and is left alone.
    while (uint32_t(version) < uint32_t(DownloadDatabaseSchemaCurrentVersion)) {
        const MigrationStep* step = stepFromVersion(version);
        // Reached by a file whose version no step starts from, such as 5500, or when the current
        // version is raised without adding a step from the one before it.
        if (!step) {
            VSDebugLog(0, "No database migration function for %d => %d", version, DownloadDatabaseSchemaCurrentVersion);
            // The file stays at its version with tables of that version: writes of what
            // later versions added fail until it is replaced.
            VSDebugLog(0, "DownloadDatabaseSchema: the downloads database stays at version %d; writes that need a newer "
                          "schema will fail", version);
            return false;
        }
        for (auto statement : step->statements) database->executeSQL(statement);
        if (step->then) step->then(database);
        version = step->to;
        // Stored after each step, so a later open continues from the last version recorded. If it
        // cannot be stored, the walk stops instead of going on with steps the file would not
        // remember.
        if (!database->setUserVersion(version)) {
            VSDebugLog(0, "Database migration failed for version: %d", version);
            return false;
        }
    }
    return true;
}
