/*
 * Inserts rows one by one and keeps the text of the last INSERT, so a run of rows with the same
 * property names builds it once. Each insert first compares the row's names with those kept, makes
 * a new statement when they differ, and falls back to the entity's own insert when no plain
 * statement can be made. Column text, placeholders and bindings must keep one order: the chosen id
 * first, then the values as the dictionary yields them.
 */
#include "vendord/downloads/database/DownloadsRowInserter.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteEntityDescription.h"

OB_REGISTERS(DownloadsRowInserter);

Ref<DownloadsRowInserter> DownloadsRowInserter::initWithEntityClass(const VSSQLiteEntityDescription* entityClass) {
    Ref<DownloadsRowInserter> inserter = adopt(new DownloadsRowInserter());
    inserter->_entityClass = entityClass;
    return inserter;
}

bool DownloadsRowInserter::_namesLastColumns(const OBDictionary& values, bool chosen) const {
    if (_sql.empty() || chosen != _chosen) return false;
    size_t i = 0;
    for (const auto& [name, value] : values) {
        if (name == VSSQLEntityPropertyPersistentID) continue;
        // The size test comes first, so a row with more names than the last one isn't compared
        // past the end; the final test catches a row with fewer.
        if (i == _names.size() || _names[i] != name) return false;
        ++i;
    }
    return i == _names.size();
}

bool DownloadsRowInserter::_makeStatementForValues(const OBDictionary& values, bool chosen) {
    // Cleared before anything can be refused: an empty _sql keeps the next row from matching a
    // half-filled _names.
    _sql.clear();
    _names.clear();
    std::string columns = chosen ? _entityClass->persistentIDColumn() : std::string();
    size_t count = chosen ? 1 : 0;
    for (const auto& [name, value] : values) {
        if (name == VSSQLEntityPropertyPersistentID) continue;
        const VSSQLiteProperty* property = _entityClass->disambiguatedSQLForProperty(name);
        if (!property || property->column.empty() || !property->table.empty()) return false;
        columns += (columns.empty() ? "" : ", ") + property->column;
        _names.emplace_back(name);
        ++count;
    }
    std::string placeholders;
    for (size_t i = 0; i < count; ++i) placeholders += i ? ", ?" : "?";
    // With a chosen id, "kind" and "title", count is 3 and the placeholders are "?, ?, ?". A row
    // with no columns needs DEFAULT VALUES, as SQLite takes no empty column list.
    _sql = "INSERT INTO " + _entityClass->databaseTable() + (count ? " (" + columns + ") VALUES (" + placeholders + ")" : " DEFAULT VALUES");
    _chosen = chosen;
    return true;
}

int64_t DownloadsRowInserter::insertRowWithPropertyValues_inDatabase_chosenPersistentID(const OBDictionary& values,
                                                                                       VSSQLiteDatabase* database, int64_t chosen) {
    if (!database) return 0;
    if (!_namesLastColumns(values, chosen > 0) && !_makeStatementForValues(values, chosen > 0))
        return VSSQLiteEntity::insertRowWithPropertyValues(_entityClass, values, database, chosen);
    OBArray bindings;
    bindings.reserve(values.size() + 1);
    if (chosen > 0) bindings.push_back(chosen);
    for (const auto& [name, value] : values)
        if (name != VSSQLEntityPropertyPersistentID) bindings.push_back(value);
    // On the database's queue, so the id read after the statement is its own.
    int64_t persistentID = 0;
    database->dispatchBlockSync([&] {
        if (database->executeSQL_bindings(_sql, bindings)) persistentID = database->lastInsertRowID();
    });
    return persistentID;
}

void DownloadsRowInserter::obRegister(OBRegistry& r) { r.def<DownloadsRowInserter, OBObject>("DownloadsRowInserter"); }
