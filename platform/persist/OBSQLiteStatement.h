#pragma once
// A statement held as SQLite's own handle, for the reads and writes that run once per row:
// each column comes straight from the handle and each value is bound straight on it.
// Failures come as SQLite::Exception, as the engine's other statements' do.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class OBAttributeDescription;
class OBManagedObject;
class OBManagedObjectSlot;
class OBPropertyDescription;
struct sqlite3;
struct sqlite3_stmt;

class OBSQLiteStatement {
public:
    OBSQLiteStatement(sqlite3* db, const std::string& sql);
    ~OBSQLiteStatement();
    OBSQLiteStatement(const OBSQLiteStatement&) = delete;
    OBSQLiteStatement& operator=(const OBSQLiteStatement&) = delete;

    // Ready to run again: back at the start, every parameter unbound.
    void restart();
    // Binds as obSQLBindValue does (the value's text or bytes copied).
    void bind(int index, const OBValue& value);
    void bindAll(const std::vector<OBValue>& values);
    void bindInteger(int index, int64_t value);
    // Binds a property's value as the store keeps it (to-ones as the key they hold, transformable
    // values encoded), text and bytes where they are held: run() lets go of them before it returns.
    void bindStored(int index, const OBPropertyDescription* property, const OBValue& value);
    // The same from a slot, typed values bound as they are held; a to-one's object as the key
    // `keyOf` answers for it.
    void bindSlot(int index, const OBPropertyDescription* property, const OBManagedObjectSlot& slot,
                  int64_t (*keyOf)(const OBManagedObject*));
    // True at a row, false past the last one.
    bool step();
    // Runs a statement that answers no rows; the rows it changed. Back at the start after, every parameter unbound.
    int run();

    // The current row's columns.
    int64_t integer(int column) const;
    // A column's value as the attribute holds it.
    OBValue value(int column, const OBAttributeDescription* attribute) const;
    // A column holding a primary key: the key, or 0 for null.
    int64_t key(int column) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
    // The encoded transformable values bound, by parameter index, held until the statement runs again.
    std::vector<std::vector<uint8_t>> _encoded;
};
