/*
 * Runs SQL for the rest of the library code, either on a reader handle that the connection owns or
 * on the store's own database. Both public calls go through execute, which picks the handle, and
 * then through run, which binds, steps and collects every row before the statement is reset or
 * finalized. A null _reader marks a writer, and _closed keeps a closed reader from being taken for
 * one. Failures are logged and come back as an absent result, distinct from an empty one.
 */
#include "VM3DatabaseConnection.h"

#include "VM3DatabaseResult.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"

#include <sqlite3.h>

OB_REGISTERS(VM3DatabaseConnection);

namespace {

OBLog& connectionLog() {
    static OBLog* log = OBLog::logWithSubsystem_category("com.orivane.vm3", "database").leak();
    return *log;
}

// Binds one value at a 1-based index. Reals are tested before the general number case, which would
// bind them as integers; dates become seconds since the reference date. SQLITE_TRANSIENT makes
// SQLite copy the text, so the value need not outlive the call. A value of another kind returns
// false, and run then never steps the statement.
bool bind(sqlite3_stmt* s, int index, const OBValue& v) {
    if (v.isNull()) return sqlite3_bind_null(s, index) == SQLITE_OK;
    if (v.isString()) return sqlite3_bind_text(s, index, v.string().data(), int(v.string().size()), SQLITE_TRANSIENT) == SQLITE_OK;
    if (v.isReal()) return sqlite3_bind_double(s, index, v.doubleValue()) == SQLITE_OK;
    if (v.isNumber()) return sqlite3_bind_int64(s, index, v.longLongValue()) == SQLITE_OK;
    if (v.isDate()) return sqlite3_bind_double(s, index, v.date().timeIntervalSinceReferenceDate()) == SQLITE_OK;
    return false;
}

OBValue column(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER: return OBValue(int64_t(sqlite3_column_int64(s, i)));
        case SQLITE_FLOAT: return OBValue(sqlite3_column_double(s, i));
        case SQLITE_TEXT:
            return OBValue(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), size_t(sqlite3_column_bytes(s, i))));
        case SQLITE_BLOB:
            return OBValue(OBData(static_cast<const uint8_t*>(sqlite3_column_blob(s, i)), size_t(sqlite3_column_bytes(s, i))));
        default: return OBValue();
    }
}

// Runs a prepared statement and leaves it reset; its rows, or nothing when it cannot run as given.
std::optional<std::vector<VM3DatabaseResult::Row>> run(sqlite3* db, sqlite3_stmt* s, const OBArray& parameters) {
    // A count mismatch stops here, since SQLite would otherwise read an unbound placeholder as
    // NULL.
    bool ok = sqlite3_bind_parameter_count(s) == int(parameters.size());
    for (size_t i = 0; ok && i < parameters.size(); ++i) ok = bind(s, int(i + 1), parameters[i]);
    std::vector<VM3DatabaseResult::Row> rows;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        VM3DatabaseResult::Row row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) row.push_back(column(s, c));
        rows.push_back(std::move(row));
    }
    // The loop ends on SQLITE_DONE or an error. Rows gathered before an error are dropped, so a
    // caller never sees part of an answer.
    ok = ok && rc == SQLITE_DONE;
    if (!ok) connectionLog().error("statement failed: %@", std::string(sqlite3_errmsg(db)));
    // The store's prepared statements are used again, so each must be left rewound and without
    // this run's values. The error text is read first, before the reset can change it.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!ok) return std::nullopt;
    return rows;
}

void refuse(sqlite3* db) { connectionLog().error("statement does not prepare as one statement: %@", std::string(sqlite3_errmsg(db))); }

// A reader prepares each statement for itself.
std::optional<std::vector<VM3DatabaseResult::Row>> runOnce(sqlite3* db, const std::string& sql, const OBArray& parameters) {
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    // Text left after the first statement is refused: "SELECT 1; SELECT 2" leaves a tail, while
    // "SELECT 1;" leaves none. Empty SQL prepares without error but gives a null statement, hence
    // the test of s.
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &s, &tail) != SQLITE_OK || !s || (tail && *tail)) {
        refuse(db);
        sqlite3_finalize(s);
        return std::nullopt;
    }
    auto rows = run(db, s, parameters);
    sqlite3_finalize(s);
    return rows;
}

}  // namespace

Ref<VM3DatabaseConnection> VM3DatabaseConnection::makeReader(Ref<OBMediaLibraryStore> store, Ref<OBError>* error) {
    sqlite3* reader = store->openReaderConnection(error);
    if (!reader) return nullptr;
    return adopt(new VM3DatabaseConnection(std::move(store), reader));
}

Ref<VM3DatabaseConnection> VM3DatabaseConnection::makeWriter(Ref<OBMediaLibraryStore> store) {
    return adopt(new VM3DatabaseConnection(std::move(store), nullptr));
}

VM3DatabaseConnection::~VM3DatabaseConnection() { close(); }

// Calling this again does nothing more. A writer has no handle here to close, so the store's
// database stays open.
void VM3DatabaseConnection::close() {
    std::lock_guard g(_lock);
    if (_reader) sqlite3_close_v2(_reader);
    _reader = nullptr;
    _closed = true;
}

// A reader is this connection's own; the writer is the store's, under the store's lock alone (a transaction's
// writes may come from the block holding that lock).
// A reader is this connection's own; the writer is the store's, under the store's lock alone (a transaction's
// writes may come from the block holding that lock), with the store's prepared statements.
std::optional<std::vector<VM3DatabaseResult::Row>> VM3DatabaseConnection::execute(const std::string& sql, const OBArray& parameters) {
    // A reader keeps the lock for the whole run, so close cannot take the handle away in the
    // middle of a statement.
    std::unique_lock g(_lock);
    if (_reader) return runOnce(_reader, sql, parameters);
    // Must come before the store is used: a closed reader also has a null _reader and would
    // otherwise run on the store's database.
    if (_closed) return std::nullopt;
    g.unlock();
    std::optional<std::vector<VM3DatabaseResult::Row>> rows;
    _store->performRead([&](sqlite3* db) {
        bool owned = false;
        sqlite3_stmt* s = _store->preparedStatement(sql, &owned);
        if (!s) {
            refuse(db);
            return;
        }
        rows = run(db, s, parameters);
        // Only a statement handed over as owned is finalized here; the others remain the store's.
        if (owned) sqlite3_finalize(s);
    });
    return rows;
}

Ref<VM3DatabaseResult> VM3DatabaseConnection::executeQuery_withParameters(const std::string& sql, const OBArray& parameters) {
    std::optional<std::vector<VM3DatabaseResult::Row>> rows = execute(sql, parameters);
    return rows ? VM3DatabaseResult::make(std::move(*rows)) : nullptr;
}

bool VM3DatabaseConnection::executeUpdate_withParameters(const std::string& sql, const OBArray& parameters) {
    // True means the statement ran, not that a row changed: an UPDATE that matches no row still
    // succeeds.
    return !isReadOnly() && execute(sql, parameters).has_value();
}

void VM3DatabaseConnection::obRegister(OBRegistry& r) {
    r.def<VM3DatabaseConnection, OBObject>("VM3DatabaseConnection")
        .factory(nullptr)
        .exposed("executeQuery:withParameters:", &VM3DatabaseConnection::executeQuery_withParameters);
}
