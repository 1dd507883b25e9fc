/*
 * Turns reads and writes of named properties into SQL for one row, with the entity description
 * supplying tables, columns and joins. A write is first sorted by table, then sent as one UPDATE
 * or INSERT per table; values are bound, while table and column names from the description are
 * joined into the text. Reads go through a query limited to the row's id, and aggregates build
 * their own SELECT. Work that may take more than one statement runs in a transaction, and a lone
 * own-table write runs on the database's queue without one.
 */
#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteEntityDescription.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <algorithm>
#include <map>

OB_REGISTERS(VSSQLiteEntity);

namespace {

// Values to write, split by the table they go to ("" for the entity's own).
using Split = std::map<std::string, std::vector<std::pair<std::string, OBValue>>>;

// Resolves every name before any SQL runs, so one bad name refuses the whole write. A property
// without a column, such as an expression or ROWID, can be read but not written. For example,
// "name" and "download_state.phase" become an entry under "" with column name and one under
// "download_state" with column phase.
bool splitWrite(const VSSQLiteEntityDescription& entity, const OBDictionary& values, Split& split) {
    for (const auto& [name, value] : values) {
        const VSSQLiteProperty* property = entity.disambiguatedSQLForProperty(name);
        if (!property || property->column.empty()) {
            VSDebugLog(1, "%@: Refusing to write %@ property: %@", entity.className(),
                       std::string(property ? "read-only" : "unknown"), name);
            return false;
        }
        split[property->table].emplace_back(property->column, value);
    }
    return true;
}

// A count of 3 gives "?, ?, ?" and 0 gives an empty string, for which insertRowWithPropertyValues
// uses another form of INSERT.
std::string placeholders(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += i ? ", ?" : "?";
    return text;
}

}  // namespace

// Touches no database, so an entity can name a row that does not exist; existsInDatabase tells.
// The description is held by plain pointer and must outlive the entity, while the database is held
// by reference.
VSSQLiteEntity::VSSQLiteEntity(const VSSQLiteEntityDescription* entityClass, int64_t persistentID, VSSQLiteDatabase* database)
    : _entityClass(entityClass), _persistentID(persistentID), _database(database) {}

std::string VSSQLiteEntity::description() const {
    return obStringWithFormat("<%@: %p> %@ %lld", obClass()->name(), this, _entityClass->databaseTable(),
                              (long long)_persistentID);
}

bool VSSQLiteEntity::existsInDatabase() {
    bool exists = false;
    std::string sql = "SELECT 1 FROM " + _entityClass->databaseTable() + " WHERE " + _entityClass->persistentIDColumn() + " = ?";
    _database->prepareStatementForSQL_cache_usingBlock(sql, true, [&](VSSQLiteStatement* statement) {
        // A failed bind stops before the step, so it answers false like a missing row.
        exists = statement->bindValue_atIndex(_persistentID, 1) && statement->statementHasRowAfterStepping();
    });
    return exists;
}

OBValue VSSQLiteEntity::valueForProperty(std::string_view property) {
    // Indexing is valid for a missing row too, since the array then still holds one null.
    return getValues_forProperties({std::string(property)})[0];
}

OBArray VSSQLiteEntity::getValues_forProperties(const std::vector<std::string>& properties) {
    // One null per property asked for. The block replaces the array only when the row is found, so
    // a missing row answers all nulls.
    OBArray values(properties.size());
    if (properties.empty()) return values;
    // "pid" works for every entity, since each description defines it whatever the id column is
    // called.
    auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(
        _entityClass, VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("pid", _persistentID));
    descriptor->setLimitCount(1);
    auto query = VSSQLiteQuery::queryWithDatabase_descriptor(_database.get(), descriptor.get());
    query->enumeratePersistentIDsAndProperties_usingBlock(properties, [&](int64_t, const OBArray& row, bool*) { values = row; });
    return values;
}

bool VSSQLiteEntity::setValue_forProperty(const OBValue& value, std::string_view property) {
    OBDictionary values;
    values.set(std::string(property), value);
    // Goes through the dictionary write, so the same refusals and the same transaction rule apply
    // to a single value.
    return setValuesWithDictionary(values);
}

OBValue VSSQLiteEntity::localValueForJoinColumn(const std::string& column) {
    // The id is already known, so joining on it costs no query. Another column is read from the
    // row and comes back null when the row is missing or holds NULL.
    if (column == "pid") return OBValue(_persistentID);
    return valueForProperty(column);
}

// Updates the joined row and inserts it if there was none. It can take two statements, so both
// callers run it inside their transaction, where a failure here undoes their earlier writes as
// well.
bool VSSQLiteEntity::writeJoinedValues(const std::string& table, const std::vector<std::pair<std::string, OBValue>>& values) {
    const VSSQLiteJoin* join = _entityClass->joinForTable(table);
    if (!join) return false;
    OBValue key = localValueForJoinColumn(join->localColumn);
    // In SQL a NULL key equals nothing: the UPDATE would match no row and the INSERT would make
    // one that no entity joins to.
    if (key.isNull()) {
        VSDebugLog(1, "%@: No %@ to join %@ to row %lld", _entityClass->className(), join->localColumn, table,
                   (long long)_persistentID);
        return false;
    }
    std::string assignments;
    OBArray bindings;
    for (const auto& [column, value] : values) {
        assignments += (assignments.empty() ? "" : ", ") + column + " = ?";
        bindings.push_back(value);
    }
    // The key goes last because its placeholder, in the WHERE clause, comes after those of the
    // assignments.
    bindings.push_back(key);
    if (!_database->executeSQL_bindings("UPDATE " + table + " SET " + assignments + " WHERE " + join->foreignColumn + " = ?",
                                        bindings))
        return false;
    // Must be read before any other statement runs on the connection. SQLite counts the rows an
    // UPDATE matched, even if the values were the same, so 0 means that there is no joined row.
    if (_database->changes() > 0) return true;
    // The joined row does not exist yet: it is made with this write.
    std::string columns = join->foreignColumn;
    // Here the key comes first, in step with the column list, which starts with the foreign
    // column.
    OBArray inserted{key};
    for (const auto& [column, value] : values) {
        columns += ", " + column;
        inserted.push_back(value);
    }
    return _database->executeSQL_bindings(
        "INSERT INTO " + table + " (" + columns + ") VALUES (" + placeholders(inserted.size()) + ")", inserted);
}

bool VSSQLiteEntity::setValuesWithDictionary(const OBDictionary& values) {
    Split split;
    if (!splitWrite(*_entityClass, values, split)) return false;
    // Nothing to write counts as success and does not reach the database.
    if (split.empty()) return true;
    // One statement is atomic already: a savepoint around it would only copy the pages it touches.
    auto write = [&] {
        // The map is sorted and "" comes first, so the entity's own columns are written before
        // joined tables. If one of them is the column a join uses, writeJoinedValues then reads
        // its new value as the key.
        for (const auto& [table, columns] : split) {
            if (!table.empty()) {
                if (!writeJoinedValues(table, columns)) return false;
                continue;
            }
            std::string assignments;
            OBArray bindings;
            for (const auto& [column, value] : columns) {
                assignments += (assignments.empty() ? "" : ", ") + column + " = ?";
                bindings.push_back(value);
            }
            bindings.push_back(_persistentID);
            // Success means the statement ran, not that it matched: for a row that does not exist
            // this is still true and writes nothing.
            if (!_database->executeSQL_bindings("UPDATE " + _entityClass->databaseTable() + " SET " + assignments + " WHERE " +
                                                    _entityClass->persistentIDColumn() + " = ?",
                                                bindings))
                return false;
        }
        return true;
    };
    // Only a split whose single entry is "" skips the transaction. A single joined table still
    // needs one, as it may take an UPDATE and then an INSERT.
    if (split.size() > 1 || !split.begin()->first.empty()) return _database->performTransactionWithBlock(write);
    bool written = false;
    _database->dispatchBlockSync([&] { written = write(); });
    return written;
}

// Inserts the own-table row first, since joined rows need its id or columns for their key, then
// writes each joined table through a temporary entity. Everything stands or falls together.
int64_t VSSQLiteEntity::insertRowWithPropertyValues(const VSSQLiteEntityDescription* entityClass, const OBDictionary& values,
                                                    VSSQLiteDatabase* database, int64_t chosenPersistentID) {
    if (!entityClass || !database) return 0;
    OBDictionary kept = values;
    // Removed before the names are checked, because "pid" may be read-only and would then refuse
    // the whole insert.
    kept.erase(VSSQLEntityPropertyPersistentID);
    Split split;
    if (!splitWrite(*entityClass, kept, split)) return 0;
    int64_t persistentID = 0;
    // The row exists only once its transaction committed: a failed COMMIT answers no row.
    auto insert = [&] {
        // Indexing adds an empty entry when no own column was given, and the row is then inserted
        // without one. The loop over joined tables skips this entry.
        const auto& own = split[""];
        std::string columns;
        OBArray bindings;
        if (chosenPersistentID > 0) {
            columns = entityClass->persistentIDColumn();
            bindings.push_back(chosenPersistentID);
        }
        for (const auto& [column, value] : own) {
            columns += (columns.empty() ? "" : ", ") + column;
            bindings.push_back(value);
        }
        // With id column pid, a chosen id of 7 and one value for name, this gives "(pid, name)
        // VALUES (?, ?)". With nothing to bind it falls back to DEFAULT VALUES, as SQLite takes no
        // empty column list.
        std::string sql = "INSERT INTO " + entityClass->databaseTable() +
                          (bindings.empty() ? " DEFAULT VALUES" : " (" + columns + ") VALUES (" + placeholders(bindings.size()) + ")");
        if (!database->executeSQL_bindings(sql, bindings)) return false;
        // Read before the joined tables are written, since an INSERT there would replace it with
        // that row's id.
        persistentID = database->lastInsertRowID();
        Ref<VSSQLiteEntity> entity = entityClass->newEntity(persistentID, database);
        // A description without a factory yields no entity; a plain one is enough to write the
        // joined rows.
        if (!entity) entity = adopt(new VSSQLiteEntity(entityClass, persistentID, database));
        for (const auto& [table, joined] : split)
            if (!table.empty() && !entity->writeJoinedValues(table, joined)) {
                persistentID = 0;
                return false;
            }
        return true;
    };
    // A row of its own table alone is one statement, atomic without a savepoint around it; on the queue
    // all the same, so the id read after it is its own.
    bool joined = std::any_of(split.begin(), split.end(), [](const auto& part) { return !part.first.empty(); });
    bool committed = false;
    if (joined) committed = database->performTransactionWithBlock(insert);
    else database->dispatchBlockSync([&] { committed = insert(); });
    return committed ? persistentID : 0;
}

// Removes dependent rows before the row they point to, the order foreign key constraints would ask
// for, and all in one transaction, so a failure part way leaves everything in place.
bool VSSQLiteEntity::deleteFromDatabase() {
    return _database->performTransactionWithBlock([&] {
        for (const auto& table : _entityClass->foreignDatabaseTablesToDelete()) {
            std::string column = _entityClass->foreignKeyColumnForTable(table);
            // A listed table with no known key column is passed over, since nothing says which of
            // its rows belong to this one.
            if (column.empty()) continue;
            if (!_database->executeSQL_bindings("DELETE FROM " + table + " WHERE " + column + " = ?", {_persistentID}))
                return false;
        }
        return _database->executeSQL_bindings(
            "DELETE FROM " + _entityClass->databaseTable() + " WHERE " + _entityClass->persistentIDColumn() + " = ?",
            {_persistentID});
    });
}

Ref<VSSQLiteQuery> VSSQLiteEntity::queryWithDatabase_predicate_orderingProperties(const VSSQLiteEntityDescription* entityClass,
                                                                                 VSSQLiteDatabase* database,
                                                                                 Ref<VSSQLitePredicate> predicate,
                                                                                 std::vector<std::string> orderingProperties) {
    auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(entityClass, std::move(predicate));
    descriptor->setOrderingProperties(std::move(orderingProperties));
    return VSSQLiteQuery::queryWithDatabase_descriptor(database, descriptor.get());
}

// No ordering is set, so which of several matching rows is returned is up to SQLite. Null means no
// match, or a description that has no factory.
Ref<VSSQLiteEntity> VSSQLiteEntity::anyInDatabase_predicate(const VSSQLiteEntityDescription* entityClass,
                                                            VSSQLiteDatabase* database, Ref<VSSQLitePredicate> predicate) {
    auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(entityClass, std::move(predicate));
    descriptor->setLimitCount(1);
    Ref<VSSQLiteEntity> found;
    auto query = VSSQLiteQuery::queryWithDatabase_descriptor(database, descriptor.get());
    if (query)
        query->enumeratePersistentIDsUsingBlock([&](int64_t pid, bool*) { found = entityClass->newEntity(pid, database); });
    return found;
}

// The function name is put into the SQL as it stands, so it must stay a literal from the callers
// below and not come from data.
OBValue VSSQLiteEntity::aggregate(const char* function, const VSSQLiteEntityDescription* entityClass, std::string_view property,
                                  Ref<VSSQLitePredicate> predicate, VSSQLiteDatabase* database) {
    if (!entityClass || !database) return {};
    auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(entityClass, std::move(predicate));
    VSSQLiteSQLBuilder select;
    if (!VSSQLiteQuery::buildSelect(*descriptor, {std::string(property)}, false, select, function)) return {};
    OBValue result;
    database->prepareStatementForSQL_cache_usingBlock(select.sql, true, [&](VSSQLiteStatement* statement) {
        // MAX and MIN over no rows still yield one row holding NULL, so an empty match reads as
        // null and not as a failed step.
        if (statement->bindValues(select.bindings) && statement->statementHasRowAfterStepping())
            result = statement->valueAtColumn(0);
    });
    return result;
}

OBValue VSSQLiteEntity::maxValueForProperty_predicate_database(const VSSQLiteEntityDescription* entityClass,
                                                               std::string_view property, Ref<VSSQLitePredicate> predicate,
                                                               VSSQLiteDatabase* database) {
    return aggregate("MAX", entityClass, property, std::move(predicate), database);
}

OBValue VSSQLiteEntity::minValueForProperty_predicate_database(const VSSQLiteEntityDescription* entityClass,
                                                               std::string_view property, Ref<VSSQLitePredicate> predicate,
                                                               VSSQLiteDatabase* database) {
    return aggregate("MIN", entityClass, property, std::move(predicate), database);
}

void VSSQLiteEntity::obRegister(OBRegistry& r) { r.def<VSSQLiteEntity, OBObject>("VSSQLiteEntity"); }
