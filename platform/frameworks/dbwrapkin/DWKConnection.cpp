/*
 * Runs SQL on one SQLite handle under a recursive lock, turning format-style statements into
 * bound, cached prepared ones. executeSQL and enumerateRows go through requireOpen, prepare and
 * step, and release then hands the statement back; executeRawSQL goes straight to SQLite after
 * committing an open batch. With batching on, writes gather in a transaction that ends by count,
 * timer, flush, raw statement or close, so a write that succeeded may not be committed yet.
 * Failures are kept in _lastError, which later calls clear, so it has to be read before the
 * connection is used again.
 */
#include "platform/frameworks/dbwrapkin/DWKConnection.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <list>
#include <unordered_map>

OB_REGISTERS(DWKConnection);

namespace {

const Ref<OBLog>& traceLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.dbwrapkin", "trace");
    return log;
}

// Failures the caller cannot handle where they happen: they go to the error handler.
bool reachesHandler(int rc) {
    // Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xFF is 10, SQLITE_IOERR.
    switch (rc & 0xFF) {
        case SQLITE_CANTOPEN:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_IOERR:
            return true;
        default:
            return false;
    }
}

Ref<OBError> makeError(int64_t code, std::string message, const std::string* statement, int extended = 0) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), std::move(message));
    // Zero means the error was raised here and not by SQLite, so there is no extended code to pass
    // on.
    if (extended) info.set(std::string(DWKSQLiteExtendedCodeKey), int64_t(extended));
    if (statement) info.set(std::string(DWKSQLiteStatementKey), *statement);
    return OBError::make(std::string(DWKSQLiteErrorDomain), code, std::move(info));
}

// Each "%@", "%lu", "%d" … of the statement becomes a "?" to bind; "%%" is a percent sign.
std::optional<std::string> placeholders(std::string_view sql, size_t* outCount) {
    // For example "a = %lu AND b LIKE %@" becomes "a = ? AND b LIKE ?" with a count of 2. A "?"
    // written directly in the statement is copied but not counted.
    std::string out;
    out.reserve(sql.size());
    size_t count = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < sql.size() && sql[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Length modifiers are skipped and the letter itself is dropped: the type bound later
        // comes from the argument's kind, not from the format.
        size_t j = i + 1;
        while (j < sql.size() && (sql[j] == 'l' || sql[j] == 'h' || sql[j] == 'z' || sql[j] == 'q')) ++j;
        // A lone percent sign refuses the whole statement: in LIKE 'a%' a quote follows it, so the
        // pattern has to be written 'a%%'.
        if (j >= sql.size() || !std::strchr("@duixf", sql[j])) return std::nullopt;
        out += '?';
        ++count;
        i = j;
    }
    *outCount = count;
    return out;
}

bool isPragmaOrTransactionControl(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    auto startsWith = [&](std::string_view word) {
        if (text.size() - i < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(text[i + k])) != word[k]) return false;
        return true;
    };
    return startsWith("PRAGMA") || startsWith("BEGIN") || startsWith("COMMIT") || startsWith("END") ||
           startsWith("ROLLBACK") || startsWith("VACUUM") || startsWith("SAVEPOINT") || startsWith("RELEASE");
}

// Binds by the kind of the value. A Bool goes in as an integer and a Date as seconds since the
// reference date; the kind itself is not stored, so whoever reads the column must know what it
// meant.
int bindValue(sqlite3_stmt* statement, int index, const OBValue& value, Ref<OBError>* outError) {
    switch (value.kind()) {
        case OBValue::Kind::Null:
            return sqlite3_bind_null(statement, index);
        case OBValue::Kind::Bool:
        case OBValue::Kind::Integer:
            return sqlite3_bind_int64(statement, index, value.longLongValue());
        case OBValue::Kind::Real:
            return sqlite3_bind_double(statement, index, value.doubleValue());
        case OBValue::Kind::Date:
            return sqlite3_bind_double(statement, index, value.date().timeIntervalSinceReferenceDate());
        case OBValue::Kind::String:
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on
            // how long the value lives.
            return sqlite3_bind_text64(statement, index, value.string().data(), value.string().size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        case OBValue::Kind::Data:
            return sqlite3_bind_blob64(statement, index, value.data().bytes(), value.data().length(),
                                       SQLITE_TRANSIENT);
        case OBValue::Kind::Object: {
            // Objects are stored as their keyed archive.
            auto archive = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(value, true, outError);
            // The archiver's own error is in outError by now, and prepare reports that one in
            // preference to this code. The copy made below is essential, since the archive is gone
            // once this function returns.
            if (!archive) return SQLITE_MISMATCH;
            return sqlite3_bind_blob64(statement, index, archive->bytes(), archive->length(), SQLITE_TRANSIENT);
        }
        default:
            return SQLITE_MISMATCH;
    }
}

}  // namespace

// Prepared statements by their text, most recently used first.
struct DWKConnection::Cache {
    struct Entry {
        std::string text;
        sqlite3_stmt* statement;
        // Set from prepare until release. A statement in use must not be handed out again or
        // evicted, as that would reset or free it in the middle of its rows.
        bool inUse;
    };
    std::list<Entry> entries;
    // List iterators stay valid while entries are moved to the front, which is what lets the map
    // hold them.
    std::unordered_map<std::string, std::list<Entry>::iterator> byText;
};

// --- Rows ---------------------------------------------------------------------

int DWKRow::columnCount() const { return sqlite3_column_count(_statement); }
// The typed getters turn NULL into 0, 0.0 or an empty value, so this is the way to tell them
// apart.
bool DWKRow::isNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }
int64_t DWKRow::integer(int column) const { return sqlite3_column_int64(_statement, column); }
double DWKRow::real(int column) const { return sqlite3_column_double(_statement, column); }

// The text is fetched before its length because fetching may convert the column, and the length
// has to be that of the converted text. Using the length also keeps embedded zero bytes.
std::string DWKRow::string(int column) const {
    const unsigned char* text = sqlite3_column_text(_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(_statement, column)))
                : std::string();
}

// SQLite gives a null pointer for a zero-length blob as well as for NULL, so both come back empty.
OBData DWKRow::data(int column) const {
    const void* bytes = sqlite3_column_blob(_statement, column);
    return bytes ? OBData(bytes, size_t(sqlite3_column_bytes(_statement, column))) : OBData();
}

// Chooses by the stored type, read before any getter runs, since a getter may convert the column
// in place.
OBValue DWKRow::value(int column) const {
    switch (sqlite3_column_type(_statement, column)) {
        case SQLITE_INTEGER: return OBValue(integer(column));
        case SQLITE_FLOAT: return OBValue(real(column));
        case SQLITE_TEXT: return OBValue(string(column));
        case SQLITE_BLOB: return OBValue(data(column));
        default: return OBValue();
    }
}

Ref<OBObject> DWKRow::objectOfClass(int column, const OBClass* cls, Ref<OBError>* outError) const {
    // NULL is refused here as well, so an absent object in a row that exists is an error and not
    // an empty result.
    if (sqlite3_column_type(_statement, column) != SQLITE_BLOB) {
        obSetError(outError, obCoderError(OBCoderReadCorruptError, "The column holds no archived object."));
        return nullptr;
    }
    OBValue object = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error(cls, data(column), outError);
    return object.object();
}

// --- The connection -------------------------------------------------------------

DWKConnection::DWKConnection(std::string label) : _label(std::move(label)), _cache(new Cache) {}

Ref<DWKConnection> DWKConnection::make(std::string label) { return adopt(new DWKConnection(std::move(label))); }

// Commits before finalising and closing, because closing a handle with an open transaction rolls
// it back. The pending timer holds only a weak reference, so it cannot keep the connection from
// getting here.
DWKConnection::~DWKConnection() {
    if (_db) {
        commitBatch();
        finaliseStatements();
        sqlite3_close_v2(_db);
    }
    delete _cache;
}

std::string DWKConnection::description() const {
    return obStringWithFormat("<DWKConnection: %p %@ %@>", this, _label, _path);
}

// The handler runs on the failing call's thread with the lock held; the lock is recursive, so it
// may call the connection again.
void DWKConnection::setErrorHandler(ErrorHandler handler) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _errorHandler = std::move(handler);
}

// The setting is read when the database is opened, so it has to be made before openAtPath to have
// an effect on that handle.
void DWKConnection::setTracing(bool tracing) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _tracing = tracing;
}

bool DWKConnection::isOpen() const {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    return _db != nullptr;
}

Ref<OBError> DWKConnection::lastError() const {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    return _lastError;
}

// Lets callers tell an empty result from a real failure, since fetchFirstRow returns false for
// both.
bool DWKConnection::isNotFoundError(const OBError* error) {
    return error && error->domain() == DWKSQLiteErrorDomain && error->code() == DWKSQLiteNotFoundError;
}

// Records an error without telling the error handler; the false result lets callers return it
// directly.
bool DWKConnection::failWith(Ref<OBError> error) {
    _lastError = std::move(error);
    return false;
}

// Reads the message and extended code from the handle, so it must run before another SQLite call
// on that handle replaces them. Without a handle, the text comes from the code alone.
bool DWKConnection::fail(int rc, const std::string* statement) {
    std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
    int extended = _db ? sqlite3_extended_errcode(_db) : rc;
    Ref<OBError> error = makeError(rc & 0xFF, message, statement, extended);
    _lastError = error;
    if (_errorHandler && reachesHandler(rc)) _errorHandler(this, statement, error.get());
    return false;
}

// Entry check of the statement calls. It also clears the last error, so code that needs an earlier
// error has to save it before calling one of them.
bool DWKConnection::requireOpen(const char* method) {
    _lastError = nullptr;
    if (_db) return true;
    OB_REPORT(method, "connection %s used while closed", _label.c_str());
    if (_useAfterCloseIsFatal) std::abort();
    return failWith(makeError(SQLITE_MISUSE, "The connection is closed.", nullptr));
}

bool DWKConnection::openAtPath_flags_error(const std::string& path, int flags, Ref<OBError>* outError) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _lastError = nullptr;
    // An open connection stays on its present database, even when the path or flags differ.
    if (_db) return true;
    _path = path;
    _readOnly = !(flags & DWKOpenReadWrite);
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking for the handle, so access to _db relies on _lock.
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It carries the error text and
        // still has to be closed, which is done only after fail has read it.
        _db = db;  // for the message
        fail(rc, nullptr);
        _db = nullptr;
        sqlite3_close_v2(db);
        return obSetError(outError, _lastError);
    }
    // From here on result codes may carry extended bits, which is why they are masked with 0xFF
    // before being compared.
    sqlite3_extended_result_codes(db, 1);
    _db = db;
    if (_tracing) {
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void* sql) {
                // The statement as written: bound values never reach the log.
                auto* self = static_cast<DWKConnection*>(context);
                const char* text = static_cast<const char*>(sql);
                // SQLite reports trigger steps as text beginning with "--"; these are left out of
                // the log.
                if (text && std::strncmp(text, "--", 2) != 0) traceLog()->debug("[%@] %s", self->_label, text);
                return 0;
            },
            this);
    }
    return true;
}

bool DWKConnection::setupPragmas(Ref<OBError>* outError) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!requireOpen("-[DWKConnection setupPragmas]")) return obSetError(outError, _lastError);
    // Waits up to 10 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(_db, 10000);
    // SQLite keeps this setting per handle, so it has to be made again after each open. It is
    // ignored inside a transaction, and executeRawSQL ends any batch first.
    if (!executeRawSQL("PRAGMA foreign_keys = ON")) return obSetError(outError, _lastError);
    return true;
}

bool DWKConnection::close(Ref<OBError>* outError) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _lastError = nullptr;
    if (!_db) return true;
    bool committed = commitBatch();
    // Kept aside because a failing close would overwrite it. The handle goes away even if the
    // commit failed, and the uncommitted changes with it, so the caller has to be told.
    Ref<OBError> commitError = _lastError;
    finaliseStatements();
    // sqlite3_close refuses while a statement is still unfinalised, hence the finalising before
    // it. The fallback, sqlite3_close_v2, lets the handle linger until the last statement is gone.
    int rc = sqlite3_close(_db);
    if (rc != SQLITE_OK) {
        fail(rc, nullptr);
        sqlite3_close_v2(_db);
    }
    _db = nullptr;
    if (rc != SQLITE_OK) return obSetError(outError, _lastError);
    if (!committed) {
        _lastError = commitError;
        return obSetError(outError, commitError);
    }
    return true;
}

// The hook belongs to the open handle, so the handler has to be set after opening, and again after
// a reopen.
void DWKConnection::setLogCommitHandler(LogCommitHandler handler) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!requireOpen("-[DWKConnection setLogCommitHandler:]")) return;
    _logCommitHandler = std::move(handler);
    if (!_logCommitHandler) {
        // Automatic checkpoints use the same hook slot, so this call also removes the hook
        // installed below.
        sqlite3_wal_autocheckpoint(_db, 1000);  // SQLite's own
        return;
    }
    // Replaces SQLite's automatic checkpoints: after a commit in WAL mode the log is checkpointed
    // only if the handler returns true. The passive mode does not wait for readers or writers.
    sqlite3_wal_hook(
        _db,
        [](void* context, sqlite3* db, const char* name, int pages) {
            if (static_cast<DWKConnection*>(context)->_logCommitHandler(pages))
                sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return SQLITE_OK;
        },
        this);
}

// Gives the batch timer a queue of its own; without one it fires on the global queue. Batches
// begun earlier keep the queue they were scheduled on.
void DWKConnection::useSerialQueue() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_queue) _queue = obDispatchQueueCreate("com.orivane.dbwrapkin." + _label);
}

void DWKConnection::finaliseStatements() {
    for (auto& entry : _cache->entries) sqlite3_finalize(entry.statement);
    _cache->entries.clear();
    _cache->byText.clear();
}

// Returns a statement bound and marked in use, or null with the last error set. Whoever gets it
// must pass it to release, which step does.
sqlite3_stmt* DWKConnection::prepare(std::string_view sql, const OBArray& args, std::string* outText) {
    size_t count = 0;
    auto text = placeholders(sql, &count);
    // Checked before SQLite sees the text, because SQLite would silently treat unbound parameters
    // as NULL.
    if (!text || count != args.size()) {
        OB_REPORT("-[DWKConnection prepare]", "statement and arguments disagree (%zu arguments): %.*s", args.size(),
                  int(sql.size()), sql.data());
        failWith(makeError(SQLITE_RANGE, "The statement's parameters and arguments disagree.", nullptr));
        return nullptr;
    }
    *outText = *text;
    sqlite3_stmt* statement = nullptr;
    auto found = _cache->byText.find(*text);
    if (found != _cache->byText.end() && !found->second->inUse) {
        _cache->entries.splice(_cache->entries.begin(), _cache->entries, found->second);
        statement = found->second->statement;
        found->second->inUse = true;
    } else {
        // Reached when the text is new, or when its cached statement is still being stepped, as
        // when a row callback runs the same SQL. The second copy is not cached, so release
        // finalises it.
        int rc = sqlite3_prepare_v2(_db, text->c_str(), int(text->size()), &statement, nullptr);
        if (rc != SQLITE_OK) {
            fail(rc, outText);
            return nullptr;
        }
        if (found == _cache->byText.end() && _maximumCachedStatements > 0) {
            _cache->entries.push_front({*text, statement, true});
            _cache->byText[*text] = _cache->entries.begin();
            // With a limit of 2 and C joining B and A, A at the back goes. An entry in use at the
            // back stops the loop, so the cache can exceed its limit for a while; the new entry is
            // in use and cannot evict itself.
            while (_cache->entries.size() > _maximumCachedStatements && !_cache->entries.back().inUse) {
                sqlite3_finalize(_cache->entries.back().statement);
                _cache->byText.erase(_cache->entries.back().text);
                _cache->entries.pop_back();
            }
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        Ref<OBError> bindError;
        int rc = bindValue(statement, int(i + 1), args[i], &bindError);
        if (rc != SQLITE_OK) {
            if (bindError) failWith(bindError);
            else fail(rc, outText);
            // Puts a partly bound statement back clean, or finalises it if it was not cached.
            release(statement);
            return nullptr;
        }
    }
    return statement;
}

// Resetting ends the statement's hold on its read or write, and clearing drops the bound copies,
// so the next user does not inherit old values.
void DWKConnection::release(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (auto& entry : _cache->entries) {
        if (entry.statement == statement) {
            entry.inUse = false;
            return;
        }
    }
    sqlite3_finalize(statement);  // not cached: made for one use
}

bool DWKConnection::step(sqlite3_stmt* statement, const std::string& text,
                         const std::function<bool(const DWKRow&)>& each) {
    // The statement goes back to the cache however the stepping ends, a callback's exception included.
    struct Release {
        DWKConnection* connection;
        sqlite3_stmt* statement;
        ~Release() { connection->release(statement); }
    } releaser{this, statement};
    bool writes = !sqlite3_stmt_readonly(statement);
    bool control = isPragmaOrTransactionControl(text);
    // An ordinary write joins or opens a batch before its first step. A control statement that
    // writes ends the batch instead: VACUUM, for one, fails inside a transaction.
    if (writes && !_readOnly && !(control ? commitBatch() : beginBatchIfNeeded())) return false;
    for (;;) {
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            // The row reads straight from the statement, so it is valid only during the callback.
            // A false answer ends the stepping early and still counts as success.
            if (each && !each(DWKRow(statement))) break;
            continue;
        }
        if (rc == SQLITE_DONE) break;
        return fail(rc, &text);
    }
    // Counted only once the statement has succeeded, so a failed write does not bring the batch
    // closer to its commit.
    if (writes && _inBatch && !control) noteBatchedChange();
    return true;
}

bool DWKConnection::executeSQL(std::string_view sql, const OBArray& args) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!requireOpen("-[DWKConnection executeSQL:]")) return false;
    std::string text;
    sqlite3_stmt* statement = prepare(sql, args, &text);
    return statement && step(statement, text, nullptr);
}

// Takes the text as it is: percent signs stay, nothing is bound or cached, and several statements
// may be given at once.
bool DWKConnection::executeRawSQL(std::string_view sql) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!requireOpen("-[DWKConnection executeRawSQL:]")) return false;
    // A batch is an open transaction, so a BEGIN run inside it would fail.
    if (!commitBatch()) return false;
    std::string text(sql);
    int rc = sqlite3_exec(_db, text.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || fail(rc, &text);
}

bool DWKConnection::enumerateRows(std::string_view sql, const OBArray& args,
                                  const std::function<bool(const DWKRow&)>& each) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!requireOpen("-[DWKConnection enumerateRows:]")) return false;
    std::string text;
    sqlite3_stmt* statement = prepare(sql, args, &text);
    return statement && step(statement, text, each);
}

bool DWKConnection::fetchFirstRow(std::string_view sql, const OBArray& args,
                                  const std::function<void(const DWKRow&)>& first) {
    // Held across both steps so that another thread cannot replace the last error between them;
    // enumerateRows takes the lock again.
    std::lock_guard<std::recursive_mutex> guard(_lock);
    bool found = false;
    bool ok = enumerateRows(sql, args, [&](const DWKRow& row) {
        found = true;
        if (first) first(row);
        return false;
    });
    if (!ok) return false;
    // Goes through failWith, so a missing row does not reach the error handler.
    if (!found) return failWith(makeError(DWKSQLiteNotFoundError, "No row.", nullptr));
    return true;
}

Ref<OBObject> DWKConnection::fetchObjectOfClass_sql_args(const OBClass* cls, std::string_view sql,
                                                         const OBArray& args) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    Ref<OBObject> object;
    Ref<OBError> error;
    if (!fetchFirstRow(sql, args, [&](const DWKRow& row) { object = row.objectOfClass(0, cls, &error); })) return nullptr;
    // The row itself was fetched without trouble, so a decoding error has to be recorded
    // separately. A null result is explained by the last error.
    if (error) failWith(error);
    return object;
}

std::optional<int64_t> DWKConnection::userVersion() {
    std::optional<int64_t> version;
    if (!fetchFirstRow("PRAGMA user_version", {}, [&](const DWKRow& row) { version = row.integer(0); }))
        return std::nullopt;
    return version;
}

bool DWKConnection::setUserVersion(int64_t version) {
    return executeRawSQL("PRAGMA user_version = " + std::to_string(version));
}

// Holds the lock throughout, so statements from other threads cannot slip into the transaction.
// Without the transaction flag the action simply runs under the lock and nothing is undone on
// failure.
bool DWKConnection::performWithFlags_action(int flags, const std::function<bool(Ref<OBError>*)>& action,
                                            Ref<OBError>* outError) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!requireOpen("-[DWKConnection performWithFlags:action:]")) return obSetError(outError, _lastError);
    bool transaction = flags & DWKPerformTransaction;
    // IMMEDIATE takes the write lock now; a plain BEGIN waits until the first write, which can
    // then fail as busy halfway through the action.
    if (transaction && !executeRawSQL(flags & DWKPerformImmediate ? "BEGIN IMMEDIATE" : "BEGIN"))
        return obSetError(outError, _lastError);
    Ref<OBError> actionError;
    bool ok = action(&actionError);
    if (!transaction) return ok || obSetError(outError, actionError);
    if (ok) {
        if (executeRawSQL("COMMIT")) return true;
        Ref<OBError> commitError = _lastError;
        // A busy COMMIT leaves the transaction open, while some other failures have already rolled
        // it back, so autocommit is checked first. The error was saved because ROLLBACK clears the
        // last one.
        if (!sqlite3_get_autocommit(_db)) executeRawSQL("ROLLBACK");
        _lastError = commitError;
        return obSetError(outError, commitError);
    }
    executeRawSQL("ROLLBACK");
    _lastError = actionError;
    return obSetError(outError, actionError);
}

// --- Batches --------------------------------------------------------------------

void DWKConnection::setBatchingWithDelay_changeCount(double seconds, int changes) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    // Turning batching off must not leave changes waiting in an open transaction.
    if (changes <= 0) commitBatch();
    _batchDelay = seconds;
    _batchCount = changes > 0 ? changes : 0;
}

bool DWKConnection::beginBatchIfNeeded() {
    // With autocommit off and no batch, a caller's transaction is open. Its writes join that one,
    // and the caller decides when it commits.
    if (_batchCount == 0 || _inBatch || !sqlite3_get_autocommit(_db)) return true;
    int rc = sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        static const std::string begin = "BEGIN";
        return fail(rc, &begin);
    }
    _inBatch = true;
    _batchedChanges = 0;
    // Gives each batch a number, by which a late timer can tell that its own batch has ended.
    ++_batchGeneration;
    scheduleBatchTimer();
    return true;
}

void DWKConnection::noteBatchedChange() {
    // With a count of 3, the first write opens the batch and the third commits it.
    if (++_batchedChanges >= _batchCount) commitBatch();
}

bool DWKConnection::commitBatch() {
    if (!_inBatch || !_db) return true;
    // Cleared before COMMIT so that an error handler calling back into the connection does not try
    // to commit the same batch again.
    _inBatch = false;
    int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    static const std::string commit = "COMMIT";
    fail(rc, &commit);
    // A commit that could not finish keeps its changes pending for the next try.
    if (!sqlite3_get_autocommit(_db)) _inBatch = true;
    return false;
}

// Commits the changes gathered so far without waiting for the count or the timer; with no batch
// open it succeeds at once.
bool DWKConnection::flush(Ref<OBError>* outError) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _lastError = nullptr;
    return commitBatch() || obSetError(outError, _lastError);
}

void DWKConnection::scheduleBatchTimer() {
    // Without a delay a batch ends only by its count or by a call that commits it.
    if (_batchDelay <= 0) return;
    Weak<DWKConnection> weak(this);
    uint64_t generation = _batchGeneration;
    OBDispatchQueue* queue = _queue ? _queue.get() : obDispatchGetGlobalQueue();
    obDispatchAfterSeconds(_batchDelay, queue, [weak, generation] {
        Ref<DWKConnection> self = weak.lock();
        if (!self) return;
        std::lock_guard<std::recursive_mutex> guard(self->_lock);
        // If batch 1 filled up early and batch 2 is open, the timer of batch 1 finds generation 2
        // and leaves it alone, so batch 2 gets its full delay.
        if (self->_inBatch && self->_batchGeneration == generation) self->commitBatch();
    });
}

void DWKConnection::obRegister(OBRegistry& r) { r.def<DWKConnection, OBObject>("DWKConnection").factory({}); }
