/*
 * Turns property names into SQL for every kind of entity, using the tables that each subclass
 * supplies. Names are looked up in that fixed list, so statements are built from its table and
 * column names while values and identifiers are bound. Reads convert stored values with readAs,
 * and writes and predicates convert with storedAs. Queries go through a writer connection, so
 * inside a transaction they see what it has already written. Changes run in a library transaction
 * that first checks the entity is there and records the change last.
 */
#include "VM3Entity.h"

#include "VM3ComparisonPredicate.h"
#include "VM3DatabaseConnection.h"
#include "VM3DatabaseResult.h"
#include "VM3MediaLibrary.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"

#include <map>
#include <optional>

OB_REGISTERS(VM3Entity);

namespace {

// Gives a column's value the type its property promises. A missing Text reads as "", while
// NullableText keeps it null.
OBValue readAs(const OBValue& stored, VM3PropertyColumn::Kind kind) {
    switch (kind) {
        case VM3PropertyColumn::Integer: return OBValue(stored.longLongValue());
        case VM3PropertyColumn::Real: return OBValue(stored.doubleValue());
        case VM3PropertyColumn::Boolean: return OBValue(stored.longLongValue() != 0);
        case VM3PropertyColumn::Text: return OBValue(stored.isString() ? stored.string() : std::string());
        case VM3PropertyColumn::NullableText: return stored.isString() ? stored : OBValue();
    }
    return {};
}

// The value as its column stores it; nothing when it is not of the column's type.
std::optional<OBValue> storedAs(const OBValue& value, VM3PropertyColumn::Kind kind) {
    switch (kind) {
        case VM3PropertyColumn::Integer:
        case VM3PropertyColumn::Boolean:
            if (!value.isNumber()) return std::nullopt;
            // Booleans are stored as 0 or 1, whatever number was given.
            return kind == VM3PropertyColumn::Boolean ? OBValue(int64_t(value.boolValue())) : OBValue(value.longLongValue());
        case VM3PropertyColumn::Real:
            // A date goes into a Real column as seconds since the reference date, and readAs gives
            // it back as a plain number.
            if (value.isDate()) return OBValue(value.date().timeIntervalSinceReferenceDate());
            if (!value.isNumber()) return std::nullopt;
            return OBValue(value.doubleValue());
        case VM3PropertyColumn::Text:
            if (!value.isString()) return std::nullopt;
            return value;
        case VM3PropertyColumn::NullableText:
            if (!value.isString() && !value.isNull()) return std::nullopt;
            return value;
    }
    return std::nullopt;
}

}  // namespace

const VM3PropertyColumn* VM3EntityTables::column(std::string_view property) const {
    for (const auto& c : columns)
        if (c.property == property) return &c;
    return nullptr;
}

std::string VM3EntityTables::keyColumn(const char* table) const {
    // The names are compared by content, not by pointer, because setValues_forProperties_count
    // passes a table name copied into a std::string.
    return std::string(table) + (std::string_view(table) == mainTable ? ".persistent_id" : ".item_pid");
}

// With main table "a" and side table "b" this gives "a JOIN b ON b.item_pid = a.persistent_id".
// The join is an inner one, so an entity lacking its row in a side table is not found at all.
std::string VM3EntityTables::from() const {
    std::string sql = mainTable;
    for (const char* side : sideTables) sql += std::string(" JOIN ") + side + " ON " + keyColumn(side) + " = " + keyColumn(mainTable);
    return sql;
}

VM3Entity::VM3Entity(int64_t persistentID, Ref<VM3MediaLibrary> library)
    : _persistentID(persistentID), _library(std::move(library)) {}

bool VM3Entity::existsInLibrary() {
    const VM3EntityTables& t = tables();
    Ref<VM3DatabaseResult> r = VM3DatabaseConnection::makeWriter(_library->store())
                                   ->executeQuery_withParameters("SELECT 1 FROM " + t.from() + " WHERE " + t.keyColumn(t.mainTable) + " = ?",
                                                                 {OBValue(_persistentID)});
    // A query that fails counts as not existing.
    return r && r->rowCount() == 1;
}

OBValue VM3Entity::valueForProperty(std::string_view property) {
    OBValue value;
    getValues_forProperties_count(&value, &property, 1);
    return value;
}

// Reads all the properties with one statement. Each value is set to null first, and stays null if
// its name is unknown, the query fails or the entity is gone.
void VM3Entity::getValues_forProperties_count(OBValue* values, const std::string_view* properties, size_t count) {
    const VM3EntityTables& t = tables();
    std::string select;
    std::vector<const VM3PropertyColumn*> columns;
    for (size_t i = 0; i < count; ++i) {
        values[i] = OBValue();
        if (const VM3PropertyColumn* c = t.column(properties[i])) {
            select += std::string(select.empty() ? "" : ", ") + c->table + "." + c->column;
            columns.push_back(c);
        } else {
            columns.push_back(nullptr);
        }
    }
    // With no known name there is nothing to select, and "SELECT  FROM" would not prepare.
    if (select.empty()) return;
    Ref<VM3DatabaseResult> r = VM3DatabaseConnection::makeWriter(_library->store())
                                   ->executeQuery_withParameters("SELECT " + select + " FROM " + t.from() + " WHERE " +
                                                                     t.keyColumn(t.mainTable) + " = ?",
                                                                 {OBValue(_persistentID)});
    if (!r || r->rowCount() != 1) return;
    const VM3DatabaseResult::Row& row = r->rows()[0];
    // k counts only the selected columns. If the second of three names is unknown, values[0] takes
    // row[0], values[1] stays null and values[2] takes row[1].
    for (size_t i = 0, k = 0; i < count; ++i)
        if (columns[i]) values[i] = readAs(row[k++], columns[i]->kind);
}

bool VM3Entity::setValue_forProperty(const OBValue& value, std::string_view property) {
    return setValues_forProperties_count(&value, &property, 1);
}

bool VM3Entity::setValues_forProperties_count(const OBValue* values, const std::string_view* properties, size_t count) {
    const VM3EntityTables& t = tables();
    // Grouped by table because an UPDATE writes a single table. All names and values are checked
    // while this is filled, so a bad one returns before the transaction begins.
    std::map<std::string, std::pair<std::string, OBArray>> updates;  // table → assignments, values
    for (size_t i = 0; i < count; ++i) {
        const VM3PropertyColumn* c = t.column(properties[i]);
        if (!c) return false;
        std::optional<OBValue> stored = storedAs(values[i], c->kind);
        if (!stored) return false;
        auto& [assignments, bound] = updates[c->table];
        assignments += std::string(assignments.empty() ? "" : ", ") + c->column + " = ?";
        bound.push_back(*stored);
    }
    return _library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection* writer) {
        // Needed because an UPDATE of a missing row succeeds without changing anything.
        if (!existsInLibrary()) return false;
        for (auto& [table, update] : updates) {
            // The identifier goes last, to match the "?" of the WHERE clause after those of the
            // assignments. This extends the captured list, so the block is good for one run only.
            update.second.push_back(OBValue(_persistentID));
            if (!writer->executeUpdate_withParameters("UPDATE " + table + " SET " + update.first + " WHERE " +
                                                          t.keyColumn(table.c_str()) + " = ?",
                                                      update.second))
                return false;
        }
        recordChange(false);
        return true;
    });
}

bool VM3Entity::deleteFromLibrary() {
    return _library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection* writer) {
        // removeRows runs only for an entity that is there, and in the same transaction as the
        // check.
        return existsInLibrary() && removeRows(writer);
    });
}

// Tells the store which entity changed, with the media types of its items joined into one mask.
// The types are queried at the time of the call, so a subclass whose statement reads rows it is
// deleting must mind the order; no rows gives 0.
void VM3Entity::recordChange(bool deleted) {
    const VM3EntityTables& t = tables();
    uint64_t types = 0;
    if (t.mediaTypesSQL)
        if (Ref<VM3DatabaseResult> r = VM3DatabaseConnection::makeWriter(_library->store())
                                           ->executeQuery_withParameters(t.mediaTypesSQL, {OBValue(_persistentID)}))
            for (const auto& row : r->rows()) types |= OBMediaLibraryStore::queryMediaTypeForImportedType(row[0].longLongValue());
    _library->store()->recordEntityChange(t.changeKind, _persistentID, deleted, types);
}

std::vector<int64_t> VM3Entity::persistentIDsMatching(const VM3EntityTables& t, VM3MediaLibrary* library,
                                                      const VM3ComparisonPredicate* predicate, size_t limit) {
    const VM3PropertyColumn* c = predicate ? t.column(predicate->property()) : nullptr;
    if (!c || !library) return {};
    // A null value skips storedAs, which would refuse it for most kinds. The optional then holds a
    // null, unlike the empty one that means a wrong type.
    std::optional<OBValue> value = predicate->value().isNull() ? OBValue() : storedAs(predicate->value(), c->kind);
    if (!value) return {};
    // IS matches NULL with NULL, where "=" would not. A missing Text is therefore found by a null
    // predicate and not by "", though it reads as "". Ordering by key makes firstMatching return
    // the lowest identifier when several entities match.
    Ref<VM3DatabaseResult> r = VM3DatabaseConnection::makeWriter(library->store())
                                   ->executeQuery_withParameters("SELECT " + t.keyColumn(t.mainTable) + " FROM " + t.from() +
                                                                     " WHERE " + c->table + "." + c->column + " IS ? ORDER BY " +
                                                                     t.keyColumn(t.mainTable) + " LIMIT ?",
                                                                 {*value, OBValue(int64_t(limit))});
    std::vector<int64_t> pids;
    if (r)
        for (const auto& row : r->rows()) pids.push_back(row[0].longLongValue());
    return pids;
}

void VM3Entity::obRegister(OBRegistry& r) {
    r.def<VM3Entity, OBObject>("VM3Entity")
        .factory(nullptr)
        .exposed("persistentID", &VM3Entity::persistentID)
        .exposed("deleteFromLibrary", &VM3Entity::deleteFromLibrary)
        .exposed("existsInLibrary", &VM3Entity::existsInLibrary);
}
