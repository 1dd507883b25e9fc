/*
 * Wraps a prepared SQLite statement for binding, stepping and reading. Values are bound before the
 * first step, columns are read only after a step that gave a row, and reset comes before the
 * statement is bound again. Each step leaves its code in _lastResult, by which callers tell the
 * end of the rows from a failure.
 */
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreValueWriter.h"

#include <sqlite3.h>

OB_REGISTERS(VSSQLiteStatement);

// The pointer is borrowed: this class doesn't finalize it. The text is kept for the log line of a
// failed step.
Ref<VSSQLiteStatement> VSSQLiteStatement::makeWithStatement(sqlite3_stmt* statement, std::string sql) {
    Ref<VSSQLiteStatement> wrapper = adopt(new VSSQLiteStatement());
    wrapper->_statement = statement;
    wrapper->_sql = std::move(sql);
    return wrapper;
}

// Text and data are bound as SQLITE_TRANSIENT, so SQLite copies the bytes at once and the value
// may go away before the step. An index outside the statement's parameters makes SQLite return an
// error, hence false.
bool VSSQLiteStatement::bindValue_atIndex(const OBValue& value, int index) {
    int result = SQLITE_OK;
    switch (value.kind()) {
    case OBValue::Kind::Null: result = sqlite3_bind_null(_statement, index); break;
    case OBValue::Kind::Bool: result = sqlite3_bind_int(_statement, index, value.boolValue() ? 1 : 0); break;
    case OBValue::Kind::Integer:
        result = sqlite3_bind_int64(_statement, index, sqlite3_int64(value.longLongValue()));
        break;
    case OBValue::Kind::Real: result = sqlite3_bind_double(_statement, index, value.doubleValue()); break;
    case OBValue::Kind::String:
        result = sqlite3_bind_text(_statement, index, value.string().data(), int(value.string().size()), SQLITE_TRANSIENT);
        break;
    case OBValue::Kind::Data:
        // Empty data stays a blob: a null pointer would bind NULL.
        result = value.data().length() == 0
                     ? sqlite3_bind_zeroblob(_statement, index, 0)
                     : sqlite3_bind_blob(_statement, index, value.data().bytes(), int(value.data().length()), SQLITE_TRANSIENT);
        break;
    case OBValue::Kind::Date:
        // Stored as a plain real, so valueAtColumn later gives a number, not a date.
        result = sqlite3_bind_double(_statement, index, value.date().timeIntervalSinceReferenceDate());
        break;
    default: return false;
    }
    return result == SQLITE_OK;
}

// values[0] goes to position 1. The first failure ends the loop with the earlier values still
// bound. The count isn't compared with the number of "?" marks.
bool VSSQLiteStatement::bindValues(const OBArray& values) {
    for (size_t i = 0; i < values.size(); ++i)
        if (!bindValue_atIndex(values[i], int(i + 1))) return false;
    return true;
}

bool VSSQLiteStatement::statementHasRowAfterStepping() {
    _lastResult = sqlite3_step(_statement);
    if (_lastResult == SQLITE_ROW) return true;
    // SQLITE_DONE is the normal end and isn't logged. The message is fetched right away, since a
    // later call on the same connection can replace it.
    if (_lastResult != SQLITE_DONE)
        VSDebugLog(1, "VSSQLiteStatement: step failed (%d: %s): %@", _lastResult,
                   sqlite3_errmsg(sqlite3_db_handle(_statement)), _sql);
    return false;
}

bool VSSQLiteStatement::stepToEnd() {
    // Rows that do come are stepped over unread.
    while (statementHasRowAfterStepping()) {
    }
    return _lastResult == SQLITE_DONE;
}

int VSSQLiteStatement::columnCount() const { return sqlite3_column_count(_statement); }

OBValue VSSQLiteStatement::valueAtColumn(int column) const {
    // SQLite types each value, not the column, so one column can give different kinds from row to
    // row. The type is asked for before any read, because a converting read would make it
    // unreliable.
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER: return OBValue(int64_t(sqlite3_column_int64(_statement, column)));
    case SQLITE_FLOAT: return OBValue(sqlite3_column_double(_statement, column));
    case SQLITE_TEXT: return stringAtColumn(column);
    case SQLITE_BLOB: {
        // An empty blob comes back as a null pointer with length 0.
        const void* bytes = sqlite3_column_blob(_statement, column);
        int length = sqlite3_column_bytes(_statement, column);
        return OBValue(OBData(static_cast<const uint8_t*>(bytes), size_t(length)));
    }
    default: return OBValue();
    }
}

// The cases must stay in step with valueAtColumn, so that both forms of a row agree. Text and
// blobs are passed straight from SQLite's own memory.
void VSSQLiteStatement::writeColumn_toWyre(int column, VSWyreValueWriter& writer) const {
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER: writer.writeInteger(sqlite3_column_int64(_statement, column)); return;
    case SQLITE_FLOAT: writer.writeReal(sqlite3_column_double(_statement, column)); return;
    case SQLITE_TEXT: writer.writeString(textAtColumn(column)); return;
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(_statement, column);
        writer.writeData(bytes, size_t(sqlite3_column_bytes(_statement, column)));
        return;
    }
    default: writer.writeNull();
    }
}

// NULL reads as 0 here; use valueAtColumn where the difference matters.
int64_t VSSQLiteStatement::int64AtColumn(int column) const { return sqlite3_column_int64(_statement, column); }

std::string VSSQLiteStatement::stringAtColumn(int column) const { return std::string(textAtColumn(column)); }

std::string_view VSSQLiteStatement::textAtColumn(int column) const {
    const unsigned char* text = sqlite3_column_text(_statement, column);
    // NULL gives an empty view, the same as empty text.
    if (!text) return {};
    // The length is in bytes and is asked for after the text, since fetching the text may convert
    // the value.
    return std::string_view(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(_statement, column)));
}

void VSSQLiteStatement::reset() {
    sqlite3_reset(_statement);
    // sqlite3_reset keeps the bindings, so without this call old values would carry over into the
    // next run.
    sqlite3_clear_bindings(_statement);
    _lastResult = 0;
}

void VSSQLiteStatement::obRegister(OBRegistry& r) { r.def<VSSQLiteStatement, OBObject>("VSSQLiteStatement"); }
