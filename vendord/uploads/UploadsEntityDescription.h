#pragma once
// The description of one entity of the uploads database: its class, table
// and columns, the tables whose rows go with it, extra read-only expressions.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

#include <string>
#include <utility>
#include <vector>

template <class Entity>
const VSSQLiteEntityDescription* UploadsEntityDescription(
    std::string className, std::string table, std::vector<std::string> columns,
    std::vector<std::pair<std::string, VSSQLiteProperty>> expressions = {}) {
    VSSQLiteEntityDescription::Configuration c;
    c.className = std::move(className);
    c.table = std::move(table);
    c.columns = std::move(columns);
    c.expressions = std::move(expressions);
    c.factory = [](int64_t pid, VSSQLiteDatabase* database) -> Ref<VSSQLiteEntity> {
        return Entity::initWithPersistentID_inDatabase(pid, database);
    };
    return new VSSQLiteEntityDescription(std::move(c));
}
