#pragma once
// The description of an entity over one table of the downloads database: its
// columns as the schema declares them, its factory, and whatever the entity
// adds (joins, maps, the tables that go with a row).

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteEntityDescription.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"

#include <functional>

template <class Entity>
const VSSQLiteEntityDescription* DownloadsMakeEntityClass(
    const char* className, const char* table,
    const std::function<void(VSSQLiteEntityDescription::Configuration&)>& configure = {}) {
    VSSQLiteEntityDescription::Configuration c;
    c.className = className;
    c.table = table;
    c.columns = DownloadDatabaseSchema::columnNamesOfTable(table);
    for (const auto& legacy : DownloadDatabaseSchema::legacyColumnsOfTable(table)) c.columns.push_back(legacy);
    c.factory = [](int64_t pid, VSSQLiteDatabase* database) -> Ref<VSSQLiteEntity> {
        return Entity::initWithPersistentID_inDatabase(pid, database);
    };
    if (configure) configure(c);
    return new VSSQLiteEntityDescription(std::move(c));
}
