#pragma once
// The store-services software-updates database: the application updates the
// store offers and what became of them. It is a file of its own that the
// downloads database attaches to every connection ("software_updates_db"),
// so a download's end can mark its update installed in the same transaction.
// Its one table, created under the name it is attached as:
//
//   software_update (pid INTEGER, bundle_id TEXT NOT NULL, bundle_version TEXT,
//       store_item_id INTEGER, store_software_version_id INTEGER, title TEXT,
//       artist_name TEXT, release_date REAL, update_state INTEGER NOT NULL DEFAULT 0,
//       install_date REAL, is_automatic INTEGER DEFAULT 0, update_data BLOB,
//       PRIMARY KEY (pid), UNIQUE (store_item_id))
//   index software_update_bundle_id (bundle_id)
//
// update_state: 0 available, 1 installed. Dates are seconds since 2001.
// update_data keeps the store's item dictionary (binary property list).

#include <string>
#include <string_view>

class VSSQLiteDatabase;

inline constexpr std::string_view VSSoftwareUpdatesDatabaseName = "software_updates_db";
inline constexpr int64_t VSSoftwareUpdateStateAvailable = 0;
inline constexpr int64_t VSSoftwareUpdateStateInstalled = 1;
// A purchase of the update is queued or being bought; its row's "purchase_id" names it.
inline constexpr int64_t VSSoftwareUpdateStatePurchasing = 3;

class VSSoftwareUpdatesDatabaseSchema {
public:
    // "/var/mobile/Library/com.orivane.melodexstore/softwareupdates.sqlitedb" on the host, its folder made.
    static std::string databasePath();
    // Creates the table and index in the schema of that name (the main one or an attached
    // one); false for a name that is not a plain SQL name or when a statement fails.
    static bool createSchemaInDatabase_withName(VSSQLiteDatabase* database, std::string_view schemaName);
};
