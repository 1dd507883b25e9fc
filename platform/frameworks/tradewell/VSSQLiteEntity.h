#pragma once
// One row of an entity of Tradewell's SQLite layer, named by its 64-bit
// persistent id, in one database. Property names are those of the entity's
// description: its own columns, columns of joined tables ("download_state.phase",
// whose row is made when it is first written) and the expressions it knows.
// Reads and writes run on the database's queue. A subclass names its
// description with `entityClass()` and derives through VSSQLiteEntityOf to get
// its typed class-side operations.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteEntityDescription.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSSQLiteDatabase;
class VSSQLiteEntityDescription;
class VSSQLitePredicate;
class VSSQLiteQuery;

class VSSQLiteEntity : public OBObject {
public:
    int64_t persistentID() const noexcept { return _persistentID; }
    VSSQLiteDatabase* database() const noexcept { return _database.get(); }
    const VSSQLiteEntityDescription* entityClass() const noexcept { return _entityClass; }

    bool existsInDatabase();
    OBValue valueForProperty(std::string_view property);
    // In the order asked for; null for NULL, a missing row or an unknown property.
    OBArray getValues_forProperties(const std::vector<std::string>& properties);
    bool setValue_forProperty(const OBValue& value, std::string_view property);
    // One write of every value (a null value writes NULL); false when a name is unknown or
    // read-only, or a statement fails: then nothing of it is written.
    bool setValuesWithDictionary(const OBDictionary& values);
    // Deletes the row and the rows of the tables that go with it.
    virtual bool deleteFromDatabase();

    // Inserts a row (own columns first, then the joined rows); its id, or 0 on failure.
    // A "pid" among the values is not taken: a new row gets a new id, or the chosen one when it is
    // given (above 0), and then an id another row has fails the insert.
    static int64_t insertRowWithPropertyValues(const VSSQLiteEntityDescription* entityClass, const OBDictionary& values,
                                               VSSQLiteDatabase* database, int64_t chosenPersistentID = 0);
    static Ref<VSSQLiteQuery> queryWithDatabase_predicate_orderingProperties(const VSSQLiteEntityDescription* entityClass,
                                                                            VSSQLiteDatabase* database,
                                                                            Ref<VSSQLitePredicate> predicate,
                                                                            std::vector<std::string> orderingProperties);
    static Ref<VSSQLiteEntity> anyInDatabase_predicate(const VSSQLiteEntityDescription* entityClass,
                                                       VSSQLiteDatabase* database, Ref<VSSQLitePredicate> predicate);
    // The largest (smallest) value of the property among the matching rows; null for none.
    static OBValue maxValueForProperty_predicate_database(const VSSQLiteEntityDescription* entityClass,
                                                          std::string_view property, Ref<VSSQLitePredicate> predicate,
                                                          VSSQLiteDatabase* database);
    static OBValue minValueForProperty_predicate_database(const VSSQLiteEntityDescription* entityClass,
                                                          std::string_view property, Ref<VSSQLitePredicate> predicate,
                                                          VSSQLiteDatabase* database);

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    VSSQLiteEntity(const VSSQLiteEntityDescription* entityClass, int64_t persistentID, VSSQLiteDatabase* database);
    // The row's own-table value that joins a table's row to it.
    OBValue localValueForJoinColumn(const std::string& column);

private:
    static OBValue aggregate(const char* function, const VSSQLiteEntityDescription* entityClass, std::string_view property,
                             Ref<VSSQLitePredicate> predicate, VSSQLiteDatabase* database);
    bool writeJoinedValues(const std::string& table, const std::vector<std::pair<std::string, OBValue>>& values);

    const VSSQLiteEntityDescription* _entityClass;
    int64_t _persistentID;
    Ref<VSSQLiteDatabase> _database;
};

// The class-side operations of an entity class, typed as it.
template <class Derived>
class VSSQLiteEntityOf : public VSSQLiteEntity {
public:
    static Ref<Derived> initWithPersistentID_inDatabase(int64_t persistentID, VSSQLiteDatabase* database) {
        return adopt(new Derived(persistentID, database));
    }
    static Ref<Derived> initWithPropertyValues_inDatabase(const OBDictionary& values, VSSQLiteDatabase* database,
                                                         int64_t chosenPersistentID = 0) {
        int64_t persistentID = insertRowWithPropertyValues(Derived::entityClass(), values, database, chosenPersistentID);
        return persistentID ? initWithPersistentID_inDatabase(persistentID, database) : nullptr;
    }
    static Ref<VSSQLiteQuery> queryWithDatabase_predicate(VSSQLiteDatabase* database, Ref<VSSQLitePredicate> predicate,
                                                          std::vector<std::string> orderingProperties = {}) {
        return queryWithDatabase_predicate_orderingProperties(Derived::entityClass(), database, std::move(predicate),
                                                              std::move(orderingProperties));
    }
    static Ref<Derived> anyInDatabase_predicate(VSSQLiteDatabase* database, Ref<VSSQLitePredicate> predicate) {
        return obCast<Derived>(VSSQLiteEntity::anyInDatabase_predicate(Derived::entityClass(), database, std::move(predicate)));
    }
    static OBDictionary copyDatabaseDictionaryToSetClientDictionary(const OBDictionary& clientValues) {
        return Derived::entityClass()->copyDatabaseDictionaryToSetClientDictionary(clientValues);
    }
    static OBValue maxValueForProperty_predicate_database(std::string_view property, Ref<VSSQLitePredicate> predicate,
                                                          VSSQLiteDatabase* database) {
        return VSSQLiteEntity::maxValueForProperty_predicate_database(Derived::entityClass(), property, std::move(predicate),
                                                                      database);
    }
    static OBValue minValueForProperty_predicate_database(std::string_view property, Ref<VSSQLitePredicate> predicate,
                                                          VSSQLiteDatabase* database) {
        return VSSQLiteEntity::minValueForProperty_predicate_database(Derived::entityClass(), property, std::move(predicate),
                                                                      database);
    }

protected:
    VSSQLiteEntityOf(int64_t persistentID, VSSQLiteDatabase* database)
        : VSSQLiteEntity(Derived::entityClass(), persistentID, database) {}
};
