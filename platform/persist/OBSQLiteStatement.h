#pragma once
// A statement held as SQLite's own handle, for the reads that run once per row:
// each column comes straight from the handle, with no wrapper made for it.
// Failures come as SQLite::Exception, as the engine's other statements' do.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class OBAttributeDescription;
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
    // True at a row, false past the last one.
    bool step();

    // The current row's columns.
    int64_t integer(int column) const;
    // A column's value as the attribute holds it.
    OBValue value(int column, const OBAttributeDescription* attribute) const;
    // A column holding a primary key: the key, or 0 for null.
    int64_t key(int column) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};
