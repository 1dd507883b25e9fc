#pragma once
// Rows of one entity's table added one after another inside a write, as the entity's own insert adds
// them, with the statement's text made once for each run of rows that name the same columns and no
// copy of a row's values. A row with values of a joined table, or a name the entity refuses, goes
// through the entity's insert.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;
class VSSQLiteDatabase;
class VSSQLiteEntityDescription;

class DownloadsRowInserter : public OBObject {
public:
    static Ref<DownloadsRowInserter> initWithEntityClass(const VSSQLiteEntityDescription* entityClass);

    // The new row's id, 0 on failure; a "pid" among the values is not taken, `chosen` (above 0) is.
    int64_t insertRowWithPropertyValues_inDatabase_chosenPersistentID(const OBDictionary& values, VSSQLiteDatabase* database,
                                                                      int64_t chosen);

    static void obRegister(OBRegistry&);

private:
    DownloadsRowInserter() = default;
    bool _namesLastColumns(const OBDictionary& values, bool chosen) const;
    bool _makeStatementForValues(const OBDictionary& values, bool chosen);

    const VSSQLiteEntityDescription* _entityClass = nullptr;
    std::vector<std::string> _names;  // the last row's property names, in order, "pid" left out
    bool _chosen = false;
    std::string _sql;  // empty: the last row went through the entity's insert
};
