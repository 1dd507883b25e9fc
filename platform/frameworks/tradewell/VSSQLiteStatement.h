#pragma once
// One prepared statement of a VSSQLiteDatabase, lent to a block: values are
// bound by position (never pasted into the text), rows are stepped, and
// columns read as values (integers, reals, text, blobs as data, NULL as null).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

struct sqlite3_stmt;
class OBRegistry;
class VSWyreValueWriter;

class VSSQLiteStatement : public OBObject {
public:
    static Ref<VSSQLiteStatement> makeWithStatement(sqlite3_stmt* statement, std::string sql);

    // Position 1 is the first "?". Dates bind as seconds since 2001, booleans as 0 or 1;
    // arrays, dictionaries and objects cannot be bound (false).
    bool bindValue_atIndex(const OBValue& value, int index);
    bool bindValues(const OBArray& values);
    // Steps once: true while a row is there. A failure (logged) ends the rows.
    bool statementHasRowAfterStepping();
    // Steps a statement that returns no rows to its end; true on success.
    bool stepToEnd();
    int lastResultCode() const noexcept { return _lastResult; }

    int columnCount() const;
    OBValue valueAtColumn(int column) const;
    int64_t int64AtColumn(int column) const;
    std::string stringAtColumn(int column) const;
    // The column's text where SQLite keeps it: valid until the next step or reset.
    std::string_view textAtColumn(int column) const;
    // The column as valueAtColumn reads it, written in the messaging's wire form without a value between.
    void writeColumn_toWyre(int column, VSWyreValueWriter& writer) const;

    // Ready to be run again: rows dropped, bindings cleared.
    void reset();
    const std::string& sql() const noexcept { return _sql; }
    sqlite3_stmt* statement() const noexcept { return _statement; }

    static void obRegister(OBRegistry&);

private:
    VSSQLiteStatement() = default;
    sqlite3_stmt* _statement = nullptr;  // owned by the database (cached) or by its lender
    std::string _sql;
    int _lastResult = 0;
};
