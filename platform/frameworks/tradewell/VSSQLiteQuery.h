#pragma once
// A query of Tradewell's SQLite layer run against one database: the rows of
// an entity that match its descriptor, in its order, enumerated as ids, as ids
// with property values, or as memory entities; counted; or deleted.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;
class VSMemoryEntity;
class VSSQLiteDatabase;
class VSSQLiteQueryDescriptor;
class VSSQLiteStatement;
struct VSSQLiteSQLBuilder;

class VSSQLiteQuery : public OBObject {
public:
    using IDBlock = std::function<void(int64_t persistentID, bool* stop)>;
    using IDAndValuesBlock = std::function<void(int64_t persistentID, const OBArray& values, bool* stop)>;
    using MemoryEntityBlock = std::function<void(VSMemoryEntity* entity, bool* stop)>;
    // The row itself: property i is column i + 1 (read while the block runs).
    using IDAndRowBlock = std::function<void(int64_t persistentID, const VSSQLiteStatement* row, bool* stop)>;

    static Ref<VSSQLiteQuery> queryWithDatabase_descriptor(VSSQLiteDatabase* database, const VSSQLiteQueryDescriptor* descriptor);

    VSSQLiteDatabase* database() const noexcept { return _database.get(); }
    const VSSQLiteQueryDescriptor* descriptor() const noexcept { return _descriptor.get(); }

    // Each answers false when the query cannot run (an unknown property, a failing statement).
    bool enumeratePersistentIDsUsingBlock(const IDBlock& block);
    bool enumeratePersistentIDsAndProperties_usingBlock(const std::vector<std::string>& properties, const IDAndValuesBlock& block);
    // The same rows with their columns left where SQLite keeps them, for a reader that copies
    // them straight to where they go (a reply's bytes) instead of into values.
    bool enumeratePersistentIDsAndRows_usingBlock(const std::vector<std::string>& properties, const IDAndRowBlock& block);
    bool enumerateMemoryEntitiesWithProperties_usingBlock(const std::vector<std::string>& properties,
                                                          const MemoryEntityBlock& block);
    int64_t countOfEntities();
    std::vector<int64_t> copyEntityIdentifiers();
    // Deletes every matching row as its entity class deletes one (with the rows that go with it).
    bool deleteAllEntities();

    // "SELECT <the entity's pid>, <properties…> FROM … WHERE … ORDER BY … LIMIT …" with its
    // bindings; false for an unknown property. With `withPersistentID` false only the properties,
    // each inside the aggregate function when one is named ("MAX").
    static bool buildSelect(const VSSQLiteQueryDescriptor& descriptor, const std::vector<std::string>& properties,
                            bool withPersistentID, VSSQLiteSQLBuilder& builder, std::string_view aggregate = {});

    static void obRegister(OBRegistry&);

private:
    VSSQLiteQuery() = default;
    Ref<VSSQLiteDatabase> _database;
    Ref<VSSQLiteQueryDescriptor> _descriptor;
};
