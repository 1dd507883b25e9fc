#pragma once
// The class side of an entity of Tradewell's SQLite layer: its table, the
// tables it joins, what its property names stand for in SQL, which rows of
// other tables go with a row, and the maps between the property names clients
// use and its own. Every name a query or a write may use is in these maps: a
// name that is not there is refused, so nothing from outside ever becomes SQL
// text. Each entity class builds its description once, on first use.

#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class VSSQLiteDatabase;
class VSSQLiteEntity;
class VSMemoryEntity;

// "LEFT OUTER JOIN <table> ON <entity table>.<localColumn> = <table>.<foreignColumn>"
struct VSSQLiteJoin {
    std::string table;
    std::string localColumn;
    std::string foreignColumn;
};

// What a property name stands for: an SQL expression over the entity's table and
// its joins, and the column a write goes to ("" when the property is read-only).
struct VSSQLiteProperty {
    std::string sql;
    std::string table;   // the joined table it needs, "" for the entity's own
    std::string column;  // in `table` (or the entity's own table); "" read-only
};

class VSSQLiteEntityDescription {
public:
    using EntityFactory = std::function<Ref<VSSQLiteEntity>(int64_t persistentID, VSSQLiteDatabase* database)>;
    // A client value about to be written under a database property: false drops it.
    using ClientValueFilter = std::function<bool(const std::string& property, OBValue& value)>;

    struct Configuration {
        std::string className;
        std::string table;
        std::vector<std::string> columns;  // the table's own columns ("pid" among them, usually)
        // The column that names a row: "pid", or "ROWID" for a table without one.
        std::string persistentIDColumn = "pid";
        std::vector<VSSQLiteJoin> joins;
        // Columns of joined tables, each readable and writable as "<table>.<column>".
        std::vector<std::pair<std::string, std::string>> joinedColumns;
        // Other property names, each with what it stands for: an SQL expression, the joined
        // table it needs and the column a write goes to (empty for read-only). A name may
        // differ from its SQL (a name written with double quotes has single-quoted SQL).
        std::vector<std::pair<std::string, VSSQLiteProperty>> expressions;
        std::vector<std::string> foreignDatabaseTablesToDelete;
        std::map<std::string, std::string, std::less<>> foreignKeyColumns;  // table → column naming this row
        std::map<std::string, std::string, std::less<>> clientGetMap;        // client property → database property
        std::map<std::string, std::string, std::less<>> clientSetOverrides;  // where writes differ from reads
        ClientValueFilter clientValueFilter;
        std::string memoryEntityClassName;  // found by name at run time; VSMemoryEntity when absent
        EntityFactory factory;
    };

    explicit VSSQLiteEntityDescription(Configuration configuration);

    const std::string& className() const noexcept { return _c.className; }
    const std::string& databaseTable() const noexcept { return _c.table; }
    const std::vector<std::string>& columns() const noexcept { return _c.columns; }
    const std::string& persistentIDColumn() const noexcept { return _c.persistentIDColumn; }
    const std::vector<std::string>& foreignDatabaseTablesToDelete() const noexcept { return _c.foreignDatabaseTablesToDelete; }
    // "" when the table names no row of this entity.
    std::string foreignKeyColumnForTable(std::string_view table) const;
    const VSSQLiteJoin* joinForTable(std::string_view table) const;
    // The join clause a property needs, "" for none.
    std::string joinClauseForProperty(std::string_view property) const;
    std::string joinClauseForTable(std::string_view table) const;
    std::string foreignDatabaseTableForProperty(std::string_view property) const;
    std::string foreignDatabaseColumnForProperty(std::string_view property) const;
    // Null for a name the entity does not know.
    const VSSQLiteProperty* disambiguatedSQLForProperty(std::string_view property) const;

    // "" for a client property without a database property.
    std::string databasePropertyToGetClientProperty(std::string_view clientProperty) const;
    std::string databasePropertyToSetClientProperty(std::string_view clientProperty) const;
    // Client property names to database properties by the set map; unknown keys are dropped.
    OBDictionary copyDatabaseDictionaryToSetClientDictionary(const OBDictionary& clientValues) const;

    Ref<VSSQLiteEntity> newEntity(int64_t persistentID, VSSQLiteDatabase* database) const;
    Ref<VSMemoryEntity> newMemoryEntity() const;

private:
    Configuration _c;
    std::map<std::string, VSSQLiteProperty, std::less<>> _properties;
};
