#include "platform/frameworks/tradewell/VSSoftwareUpdatesDatabaseSchema.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"

#include <cctype>
#include <filesystem>

namespace {

bool isPlainName(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

std::string VSSoftwareUpdatesDatabaseSchema::databasePath() {
    std::string folder = OBDeviceRoot::hostPath("/var/mobile/Library/com.orivane.melodexstore");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/softwareupdates.sqlitedb";
}

bool VSSoftwareUpdatesDatabaseSchema::createSchemaInDatabase_withName(VSSQLiteDatabase* database, std::string_view schemaName) {
    // The schema name is part of the statements' text, so it must be a plain name.
    if (!database || !isPlainName(schemaName)) return false;
    std::string schema(schemaName);
    bool created = database->executeSQL(
        "CREATE TABLE IF NOT EXISTS " + schema +
        ".software_update (pid INTEGER, bundle_id TEXT NOT NULL, bundle_version TEXT, store_item_id INTEGER, "
        "store_software_version_id INTEGER, title TEXT, artist_name TEXT, release_date REAL, "
        "update_state INTEGER NOT NULL DEFAULT 0, install_date REAL, is_automatic INTEGER DEFAULT 0, update_data BLOB, "
        "purchase_id INTEGER DEFAULT 0, PRIMARY KEY (pid), UNIQUE (store_item_id));");
    // A file made before updates named the purchase that is buying them; fails harmlessly when it has the column.
    database->executeSQL("ALTER TABLE " + schema + ".software_update ADD COLUMN purchase_id INTEGER DEFAULT 0;");
    return database->executeSQL("CREATE INDEX IF NOT EXISTS " + schema +
                                ".software_update_bundle_id ON software_update (bundle_id);") &&
           created;
}
