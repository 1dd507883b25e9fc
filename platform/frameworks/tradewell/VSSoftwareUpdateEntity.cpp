/*
 * Describes the "software_update" table to the SQLite entity layer: its columns, and how to make
 * an entity from a row's id.
 */
#include "platform/frameworks/tradewell/VSSoftwareUpdateEntity.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSSoftwareUpdateEntity);

const VSSQLiteEntityDescription* VSSoftwareUpdateEntity::entityClass() {
    // Built on the first call and never freed, so the bare pointers that query descriptors keep to
    // it stay valid.
    static const VSSQLiteEntityDescription* description = [] {
        VSSQLiteEntityDescription::Configuration c;
        c.className = "VSSoftwareUpdateEntity";
        c.table = "software_update";
        // These names must match the table that VSSoftwareUpdatesDatabaseSchema creates; a new
        // column has to be added in both places.
        c.columns = {"pid", "bundle_id", "bundle_version", "store_item_id", "store_software_version_id", "title",
                     "artist_name", "release_date", "update_state", "install_date", "is_automatic", "update_data", "purchase_id"};
        c.factory = [](int64_t pid, VSSQLiteDatabase* database) -> Ref<VSSQLiteEntity> {
            return initWithPersistentID_inDatabase(pid, database);
        };
        return new VSSQLiteEntityDescription(std::move(c));
    }();
    return description;
}

void VSSoftwareUpdateEntity::obRegister(OBRegistry& r) {
    r.def<VSSoftwareUpdateEntity, VSSQLiteEntity>("VSSoftwareUpdateEntity");
}
