/*
 * Puts a prepared SQLite statement through a cycle of two states. While reset it accepts bindings;
 * from the first step until the reset it gives out columns, and binding or reading in the wrong
 * state raises. The reset clears the bindings and reports the time since the first step to the
 * owner. SQLite's failures are raised through the owner, misuse is raised here, and both carry the
 * SQL text. The comparison at the end drives two statements side by side through the same methods.
 */
#include "RKSCacheStmt.h"

#include "arkivo/cloud/RKSCacheLikeObject.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <sqlite3.h>

OB_REGISTERS(RKSCacheStmt);

namespace {

constexpr const char* kFile = "RKSCacheStmt";

}  // namespace

// Takes over the prepared statement, which the destructor finalises; the caller must not finalise
// it as well.
Ref<RKSCacheStmt> RKSCacheStmt::initWithCache_SQL_stmt(RKSCacheLikeObject* cache, std::string SQL, sqlite3_stmt* stmt) {
    Ref<RKSCacheStmt> statement = adopt(new RKSCacheStmt());
    statement->_cache = cache;
    statement->_SQL = std::move(SQL);
    statement->_stmt = stmt;
    return statement;
}

// Ending must never end the process: both reports are logged, and the statement is finalised regardless.
RKSCacheStmt::~RKSCacheStmt() {
    if (!_reset) RK_LOG_ERROR(kFile, "-[RKSCacheStmt dealloc]", "Statement not reset after last use: \"%@\"", _SQL);
    // A non-OK result can merely repeat the error of the last step; SQLite frees the statement
    // either way.
    if (_stmt && sqlite3_finalize(_stmt) != SQLITE_OK)
        RK_LOG_ERROR(kFile, "-[RKSCacheStmt dealloc]", "Error finalizing prepared statement: \"%@\"", _SQL);
}

// For misuse by the caller, where the database has no error to add, so the owner isn't asked.
void RKSCacheStmt::failCheck(const std::string& message) const {
    throw OBException(OBInternalInconsistencyException, obStringWithFormat("%@: \"%@\"", message, _SQL));
}

void RKSCacheStmt::raise(const std::string& message) {
    std::string text = obStringWithFormat("%@: \"%@\"", message, _SQL);
    _cache->_raise(text);
    throw OBException(OBGenericException, text);  // an owner's _raise never returns
}

void RKSCacheStmt::requireReset() const {
    if (!_reset) failCheck("Statement is not reset");
}

void RKSCacheStmt::requireUnderWay() const {
    if (_reset) failCheck("Statement is reset");
}

// True means a row is ready, false that the rows have run out. After false the statement is still
// under way, and the caller must call reset() before binding again.
bool RKSCacheStmt::step() {
    // Only the first step after a reset takes the time, so the profile covers the whole run over
    // all rows.
    if (_reset) {
        _startTime = OBDate::now().timeIntervalSinceReferenceDate();
        _reset = false;
    }
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // A failed step leaves the statement ready for its next user: kept under way, a constraint failure
    // would refuse every later use of the same text on this connection.
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
    _startTime = 0;
    // Set before raising, so a later reset() by the caller returns at once and the failed run
    // isn't profiled.
    _reset = true;
    raise(obStringWithFormat("Failed to step (%d)", rc));
}

// Does nothing when already reset, so cleanup code can call it without asking.
void RKSCacheStmt::reset() {
    if (_reset) return;
    if (sqlite3_reset(_stmt) != SQLITE_OK) raise("Error resetting prepared statement");
    // SQLite's own reset keeps the bound values; without this, a parameter left unbound next time
    // would reuse the old one.
    if (sqlite3_clear_bindings(_stmt) != SQLITE_OK) raise("Error clearing prepared statement bindings");
    _cache->_profile_time(_SQL, OBDate::now().timeIntervalSinceReferenceDate() - _startTime);
    _startTime = 0;
    _reset = true;
}

// SQLite counts parameters from 1, but columns, in the readers below, from 0.
void RKSCacheStmt::bindInt_atIndex(int32_t value, int index) {
    requireReset();
    if (sqlite3_bind_int(_stmt, index, value) != SQLITE_OK) raise(obStringWithFormat("Error binding int at %d", index));
}

void RKSCacheStmt::bindInt64_atIndex(int64_t value, int index) {
    requireReset();
    if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) raise(obStringWithFormat("Error binding int64 at %d", index));
}

void RKSCacheStmt::bindInteger_atIndex(int64_t value, int index) {
    requireReset();
    if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK)
        raise(obStringWithFormat("Error binding integer at %d", index));
}

void RKSCacheStmt::bindBlob_atIndex(const std::optional<OBData>& value, int index) {
    requireReset();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the value may go away
    // before the first step. An absent value is bound as NULL.
    int rc = value ? sqlite3_bind_blob64(_stmt, index, value->bytes(), value->length(), SQLITE_TRANSIENT)
                   : sqlite3_bind_null(_stmt, index);
    if (rc != SQLITE_OK) raise(obStringWithFormat("Error binding blob at %d", index));
}

void RKSCacheStmt::bindText_atIndex(const std::optional<std::string>& value, int index) {
    requireReset();
    // Passing the size keeps text after an embedded zero byte, which a search for the terminator
    // would cut off.
    int rc = value ? sqlite3_bind_text64(_stmt, index, value->c_str(), value->size(), SQLITE_TRANSIENT, SQLITE_UTF8)
                   : sqlite3_bind_null(_stmt, index);
    if (rc != SQLITE_OK) raise(obStringWithFormat("Error binding text at %d", index));
}

int RKSCacheStmt::columnCount() {
    requireUnderWay();
    return sqlite3_column_count(_stmt);
}

int RKSCacheStmt::typeOfColumn(int column) {
    requireUnderWay();
    return sqlite3_column_type(_stmt, column);
}

int32_t RKSCacheStmt::intColumn(int column) {
    requireUnderWay();
    return sqlite3_column_int(_stmt, column);
}

int64_t RKSCacheStmt::int64Column(int column) {
    requireUnderWay();
    return sqlite3_column_int64(_stmt, column);
}

double RKSCacheStmt::doubleColumn(int column) {
    requireUnderWay();
    return sqlite3_column_double(_stmt, column);
}

std::optional<OBData> RKSCacheStmt::blobColumn(int column) {
    requireUnderWay();
    const void* bytes = sqlite3_column_blob(_stmt, column);
    int length = sqlite3_column_bytes(_stmt, column);
    // SQLite gives a null pointer for a blob of zero length, so an empty blob and NULL both come
    // back as absent.
    if (!bytes || length <= 0) return std::nullopt;
    return OBData(static_cast<const uint8_t*>(bytes), size_t(length));
}

std::optional<std::string> RKSCacheStmt::textColumn(int column) {
    requireUnderWay();
    // Asked for before the length, because this call may convert the value to UTF-8 and the length
    // must be that of the converted text.
    const unsigned char* text = sqlite3_column_text(_stmt, column);
    // Null stands for SQL NULL; empty text has a pointer and comes back as an empty string.
    if (!text) return std::nullopt;
    // Copied out, since SQLite's pointer is good only until the next step, reset or conversion.
    return std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(_stmt, column)));
}

OBValue RKSCacheStmt::valueOfColumn(int column) {
    // The type is read before the value, as SQLite leaves it undefined once a conversion has taken
    // place.
    switch (int type = typeOfColumn(column)) {
    case SQLITE_INTEGER: return OBValue(int64Column(column));
    case SQLITE_FLOAT: return OBValue(doubleColumn(column));
    case SQLITE_TEXT: return textColumn(column) ? OBValue(*textColumn(column)) : OBValue();
    case SQLITE_BLOB: return blobColumn(column) ? OBValue(*blobColumn(column)) : OBValue();
    case SQLITE_NULL: return OBValue();
    default: throw OBException(OBGenericException, obStringWithFormat("Unexpected column type: %d", type));
    }
}

// Compares row by row in the order delivered, so both queries need the same ordering. Both must be
// bound beforehand, and the first difference raises.
void RKSCacheStmt::verifyEqualToStmt_exceptColumnNumbers(RKSCacheStmt* other, const std::set<int>& skipped) {
    // Ends both runs on each way out, so the statements can be bound again after a mismatch too.
    struct ResetBoth {
        RKSCacheStmt* left;
        RKSCacheStmt* right;
        ~ResetBoth() {
            try {
                left->reset();
                right->reset();
            } catch (...) {
                // The verification's own failure is what the caller needs to hear.
            }
        }
    } resetBoth{this, other};
    while (step()) {
        if (!other->step()) failCheck("Fewer results on right-hand side");
        int count = columnCount(), otherCount = other->columnCount();
        if (count != otherCount) failCheck(obStringWithFormat("Column count doesn't match (%d != %d)", count, otherCount));
        for (int column = 0; column < count; ++column) {
            // Skipped numbers count from 0, like the other column numbers here.
            if (skipped.count(column)) continue;
            OBValue left = valueOfColumn(column), right = other->valueOfColumn(column);
            // Two nulls count as equal, unlike in SQL, where NULL = NULL is not true.
            if (left.isNull() && right.isNull()) continue;
            if (left.isNull() || right.isNull() || !(right == left)) {
                // The log gives the column's name and the raised error its number, so the two
                // together identify it.
                RK_LOG_ERROR(kFile, "-[RKSCacheStmt verifyEqualToStmt:exceptColumnNumbers:]",
                             "Column %s values don't match (%@ != %@)", sqlite3_column_name(_stmt, column),
                             right.description(), left.description());
                failCheck(obStringWithFormat("Column %d values don't match (%@ != %@)", column, right.description(),
                                             left.description()));
            }
        }
    }
    // The left side has run out. If it gave two rows and the right has a third, this step finds
    // it.
    if (other->step()) failCheck("Fewer results on left-hand side");
}

void RKSCacheStmt::obRegister(OBRegistry& r) { r.def<RKSCacheStmt, OBObject>("RKSCacheStmt"); }
