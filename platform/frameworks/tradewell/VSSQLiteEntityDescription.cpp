/*
 * Holds the fixed facts about one entity, namely its table, columns, joins and client names, and
 * answers lookups on them. The constructor flattens the configuration into one map from property
 * name to SQL, table and column, which the join and column lookups then search. VSSQLiteEntity
 * relies on two conventions in that map: an empty table means the entity's own, and an empty
 * column means read-only. Client names are mapped separately, before a write, and the factories
 * build the matching entity objects.
 */
#include "platform/frameworks/tradewell/VSSQLiteEntityDescription.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSMemoryEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

// Later entries replace earlier ones of the same name, so an expression wins over a column. For
// table item, the column name becomes the SQL "item.name" with an empty table and the column name.
VSSQLiteEntityDescription::VSSQLiteEntityDescription(Configuration configuration) : _c(std::move(configuration)) {
    for (const auto& column : _c.columns) _properties[column] = {_c.table + "." + column, "", column};
    _properties["ROWID"] = {_c.table + ".ROWID", "", ""};
    // "pid" names the row in every entity, a column of that name or not.
    if (!_properties.count("pid")) _properties["pid"] = {_c.table + "." + _c.persistentIDColumn, "", ""};
    for (const auto& [table, column] : _c.joinedColumns) {
        std::string name = table + "." + column;
        // A joined property's name is also its SQL, as in "download_state.phase", so the query
        // must carry that table's join.
        _properties[name] = {name, table, column};
    }
    for (const auto& [name, expression] : _c.expressions) _properties[name] = expression;
}

std::string VSSQLiteEntityDescription::foreignKeyColumnForTable(std::string_view table) const {
    auto it = _c.foreignKeyColumns.find(table);
    // Empty means no key column is known; deleteFromDatabase then skips the table.
    return it == _c.foreignKeyColumns.end() ? std::string() : it->second;
}

// The pointer leads into this description's own list and lives no longer than it. Null means that
// the table is not joined.
const VSSQLiteJoin* VSSQLiteEntityDescription::joinForTable(std::string_view table) const {
    for (const auto& join : _c.joins)
        if (join.table == table) return &join;
    return nullptr;
}

std::string VSSQLiteEntityDescription::joinClauseForTable(std::string_view table) const {
    const VSSQLiteJoin* join = joinForTable(table);
    if (!join) return {};
    // An outer join keeps entities whose joined row has not been made yet, with its columns
    // reading as NULL; an inner join would drop them from results. For item joined on pid to
    // state.item_pid it gives "LEFT OUTER JOIN state ON item.pid = state.item_pid".
    return "LEFT OUTER JOIN " + join->table + " ON " + _c.table + "." + join->localColumn + " = " + join->table + "." +
           join->foreignColumn;
}

std::string VSSQLiteEntityDescription::joinClauseForProperty(std::string_view property) const {
    const VSSQLiteProperty* p = disambiguatedSQLForProperty(property);
    return p && !p->table.empty() ? joinClauseForTable(p->table) : std::string();
}

std::string VSSQLiteEntityDescription::foreignDatabaseTableForProperty(std::string_view property) const {
    const VSSQLiteProperty* p = disambiguatedSQLForProperty(property);
    // Empty stands both for an own property and for an unknown one; disambiguatedSQLForProperty
    // tells them apart by returning null.
    return p ? p->table : std::string();
}

std::string VSSQLiteEntityDescription::foreignDatabaseColumnForProperty(std::string_view property) const {
    const VSSQLiteProperty* p = disambiguatedSQLForProperty(property);
    return p && !p->table.empty() ? p->column : std::string();
}

const VSSQLiteProperty* VSSQLiteEntityDescription::disambiguatedSQLForProperty(std::string_view property) const {
    auto it = _properties.find(property);
    return it == _properties.end() ? nullptr : &it->second;
}

std::string VSSQLiteEntityDescription::databasePropertyToGetClientProperty(std::string_view clientProperty) const {
    auto it = _c.clientGetMap.find(clientProperty);
    return it == _c.clientGetMap.end() ? std::string() : it->second;
}

std::string VSSQLiteEntityDescription::databasePropertyToSetClientProperty(std::string_view clientProperty) const {
    auto it = _c.clientSetOverrides.find(clientProperty);
    // A name without an override is written where it is read. An override to an empty string makes
    // the property unsettable, as the copy below drops it.
    return it == _c.clientSetOverrides.end() ? databasePropertyToGetClientProperty(clientProperty) : it->second;
}

OBDictionary VSSQLiteEntityDescription::copyDatabaseDictionaryToSetClientDictionary(const OBDictionary& clientValues) const {
    OBDictionary values;
    for (const auto& [key, value] : clientValues) {
        std::string property = databasePropertyToSetClientProperty(key);
        if (property.empty()) {
            VSDebugLog(2, "%@: Dropping unknown client property: %@", _c.className, key);
            continue;
        }
        // The filter works on a copy, so the client's dictionary stays as it was. When it returns
        // false, the pair is left out.
        OBValue kept = value;
        if (_c.clientValueFilter && !_c.clientValueFilter(property, kept)) continue;
        values.set(std::move(property), std::move(kept));
    }
    return values;
}

Ref<VSSQLiteEntity> VSSQLiteEntityDescription::newEntity(int64_t persistentID, VSSQLiteDatabase* database) const {
    // Null when no factory is configured, so callers must be ready for it.
    return _c.factory ? _c.factory(persistentID, database) : nullptr;
}

// The class is looked up by name at run time. An empty name, an unknown class or an instance of
// another type all end in a plain VSMemoryEntity.
Ref<VSMemoryEntity> VSSQLiteEntityDescription::newMemoryEntity() const {
    if (OBClass* cls = _c.memoryEntityClassName.empty() ? nullptr : obClassNamed(_c.memoryEntityClassName))
        if (auto entity = obCast<VSMemoryEntity>(cls->makeInstance())) return entity;
    return VSMemoryEntity::make();
}
