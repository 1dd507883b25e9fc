/*
 * Turns a query descriptor into one SELECT and runs it against a database. buildSelect composes
 * the text and its bindings, and the row enumerator prepares, binds and steps the statement. The
 * other enumerators are layers over that one, each wrapping the caller's block to turn columns
 * into values or memory entities, or to pass on the id alone. Counting puts the same SELECT in a
 * subquery, and deleting collects the ids first and then deletes through the entity class.
 */
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSMemoryEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteEntityDescription.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <sqlite3.h>

OB_REGISTERS(VSSQLiteQuery);

Ref<VSSQLiteQuery> VSSQLiteQuery::queryWithDatabase_descriptor(VSSQLiteDatabase* database,
                                                               const VSSQLiteQueryDescriptor* descriptor) {
    // The other methods use the database, the descriptor and its entity class without checking
    // them, so a query that lacks one is refused here.
    if (!database || !descriptor || !descriptor->entityClass()) return nullptr;
    Ref<VSSQLiteQuery> query = adopt(new VSSQLiteQuery());
    query->_database = Ref<VSSQLiteDatabase>(database);
    // Later changes to the caller's descriptor don't reach this query. The predicate object itself
    // is shared between the two.
    query->_descriptor = descriptor->copy();
    return query;
}

// Appends to the builder, so text and bindings already there stay in front. Use the builder only
// after true: a table without a join clause is found when part of the text has already been
// appended. The entity class must be set, as it is dereferenced unchecked.
bool VSSQLiteQuery::buildSelect(const VSSQLiteQueryDescriptor& descriptor, const std::vector<std::string>& properties,
                                bool withPersistentID, VSSQLiteSQLBuilder& builder, std::string_view aggregate) {
    const VSSQLiteEntityDescription& entity = *descriptor.entityClass();
    // The columns and the conditions are written first; the joins they need go in between after.
    VSSQLiteSQLBuilder columns;
    columns.sql = descriptor.returnsDistinctEntities() ? "SELECT DISTINCT " : "SELECT ";
    if (withPersistentID) columns.sql += entity.databaseTable() + "." + entity.persistentIDColumn();
    for (size_t i = 0; i < properties.size(); ++i) {
        // With the id in front every property needs a comma before it, without it only the second
        // and later ones: "pid, a, b" against "a, b".
        if (withPersistentID || i) columns.sql += ", ";
        if (!aggregate.empty()) columns.sql += std::string(aggregate) + "(";
        if (!columns.appendProperty(entity, properties[i])) return false;
        if (!aggregate.empty()) columns.sql += ")";
    }
    VSSQLiteSQLBuilder conditions;
    // The conditions carry on with the tables the columns need, so that columns, predicate and
    // ordering share one collection and a table used by several of them is joined once.
    conditions.joinTables = std::move(columns.joinTables);
    if (descriptor.predicate()) {
        conditions.sql = " WHERE ";
        if (!descriptor.predicate()->appendSQL(entity, conditions)) return false;
    }
    const auto& ordering = descriptor.orderingProperties();
    for (size_t i = 0; i < ordering.size(); ++i) {
        conditions.sql += i ? ", " : " ORDER BY ";
        if (!conditions.appendProperty(entity, ordering[i])) return false;
        // The list of directions may be shorter than the properties: a and b with the single
        // direction Descending give "a DESC, b ASC".
        bool descending = i < descriptor.orderingDirections().size() &&
                          descriptor.orderingDirections()[i] == VSSQLiteOrdering::Descending;
        conditions.sql += descending ? " DESC" : " ASC";
    }
    if (descriptor.limitCount() > 0) {
        // Bindings match the "?" marks by position, so the limit, last in the text, must be pushed
        // after those of the predicate. A limit of zero or below adds neither.
        conditions.sql += " LIMIT ?";
        conditions.bindings.push_back(descriptor.limitCount());
    }
    builder.sql += columns.sql + " FROM " + entity.databaseTable();
    for (const auto& table : conditions.joinTables) {
        std::string join = entity.joinClauseForTable(table);
        if (join.empty()) return false;
        builder.sql += " " + join;
    }
    builder.sql += conditions.sql;
    builder.bindings.insert(builder.bindings.end(), conditions.bindings.begin(), conditions.bindings.end());
    builder.joinTables.insert(conditions.joinTables.begin(), conditions.joinTables.end());
    return true;
}

bool VSSQLiteQuery::enumeratePersistentIDsAndRows_usingBlock(const std::vector<std::string>& properties, const IDAndRowBlock& block) {
    VSSQLiteSQLBuilder select;
    if (!buildSelect(*_descriptor, properties, true, select)) return false;
    // Stays false unless the block below gets past binding and finishes its rows.
    bool ran = false;
    _database->prepareStatementForSQL_cache_usingBlock(select.sql, true, [&](VSSQLiteStatement* statement) {
        if (!statement->bindValues(select.bindings)) return;
        bool stop = false;
        while (!stop && statement->statementHasRowAfterStepping()) block(statement->int64AtColumn(0), statement, &stop);
        // A failed step ends the loop just as the last row does, and only the result code tells
        // them apart. A stop asked for by the block counts as success. On false, some rows may
        // already have been handed out.
        ran = stop || statement->lastResultCode() == SQLITE_DONE;
    });
    return ran;
}

bool VSSQLiteQuery::enumeratePersistentIDsAndProperties_usingBlock(const std::vector<std::string>& properties,
                                                                   const IDAndValuesBlock& block) {
    // One array serves all the rows and is overwritten for each, so a block that wants to keep the
    // values must copy them.
    OBArray values(properties.size());
    return enumeratePersistentIDsAndRows_usingBlock(properties, [&](int64_t pid, const VSSQLiteStatement* row, bool* stop) {
        // Column 0 is the persistent id, hence the shift by one.
        for (size_t i = 0; i < properties.size(); ++i) values[i] = row->valueAtColumn(int(i + 1));
        block(pid, values, stop);
    });
}

bool VSSQLiteQuery::enumeratePersistentIDsUsingBlock(const IDBlock& block) {
    // With no properties the SELECT has the id as its only column.
    return enumeratePersistentIDsAndProperties_usingBlock({}, [&](int64_t pid, const OBArray&, bool* stop) { block(pid, stop); });
}

bool VSSQLiteQuery::enumerateMemoryEntitiesWithProperties_usingBlock(const std::vector<std::string>& properties,
                                                                     const MemoryEntityBlock& block) {
    const VSSQLiteEntityDescription* entity = _descriptor->entityClass();
    return enumeratePersistentIDsAndProperties_usingBlock(properties, [&](int64_t pid, const OBArray& values, bool* stop) {
        Ref<VSMemoryEntity> memory = entity->newMemoryEntity();
        memory->setDatabaseID(pid);
        // NULL columns are skipped, so such a property stays as newMemoryEntity left it.
        for (size_t i = 0; i < properties.size(); ++i)
            if (!values[i].isNull()) memory->setValue_forProperty(values[i], properties[i]);
        // The local reference ends with this row. A block that keeps the entity must take a
        // reference of its own.
        block(memory.get(), stop);
    });
}

// Counting around the whole SELECT keeps DISTINCT and the limit in force: ten matching rows with a
// limit of 3 count as 3. A query that fails gives 0, the same as one without matches.
int64_t VSSQLiteQuery::countOfEntities() {
    VSSQLiteSQLBuilder select;
    if (!buildSelect(*_descriptor, {}, true, select)) return 0;
    int64_t count = 0;
    _database->prepareStatementForSQL_cache_usingBlock("SELECT COUNT(*) FROM (" + select.sql + ")", true,
                                                       [&](VSSQLiteStatement* statement) {
                                                           if (statement->bindValues(select.bindings) &&
                                                               statement->statementHasRowAfterStepping())
                                                               count = statement->int64AtColumn(0);
                                                       });
    return count;
}

std::vector<int64_t> VSSQLiteQuery::copyEntityIdentifiers() {
    std::vector<int64_t> identifiers;
    // The enumeration's result is not passed on, so a run that fails partway gives the ids read up
    // to then.
    enumeratePersistentIDsUsingBlock([&](int64_t pid, bool*) { identifiers.push_back(pid); });
    return identifiers;
}

bool VSSQLiteQuery::deleteAllEntities() {
    std::vector<int64_t> identifiers;
    // The ids are gathered before the first delete, so that no rows are removed while the SELECT
    // is still stepping over them. If the enumeration fails, nothing is deleted.
    if (!enumeratePersistentIDsUsingBlock([&](int64_t pid, bool*) { identifiers.push_back(pid); })) return false;
    bool deleted = true;
    // The delete stands before the && so that it still runs after an earlier one has failed; one
    // failure makes the result false. An id for which no entity is made is passed over and doesn't
    // change the result.
    for (int64_t pid : identifiers)
        if (auto entity = _descriptor->entityClass()->newEntity(pid, _database.get()))
            deleted = entity->deleteFromDatabase() && deleted;
    return deleted;
}

void VSSQLiteQuery::obRegister(OBRegistry& r) { r.def<VSSQLiteQuery, OBObject>("VSSQLiteQuery"); }
