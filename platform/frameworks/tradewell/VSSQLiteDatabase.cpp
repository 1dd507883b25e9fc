#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSSQLiteCheckpointer.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>

OB_REGISTERS(VSSQLiteDatabase);

namespace {

// The key under which a database marks its queue, to know when work is already on it.
const char kDatabaseQueueKey = 0;

bool isDamage(int result) {
    int primary = result & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

bool VSVSQLiteResetDatabaseAtPath(const std::string& path) {
    std::error_code error;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return bool(file);
}

Ref<VSSQLiteDatabase> VSSQLiteDatabase::initWithDatabaseURL(const OBURL* url) {
    if (!url || !url->isFileURL()) return nullptr;
    return initWithDatabasePath(url->path());
}

Ref<VSSQLiteDatabase> VSSQLiteDatabase::initWithDatabasePath(const std::string& path) {
    Ref<VSSQLiteDatabase> database = adopt(new VSSQLiteDatabase(path));
    bool opened = false;
    database->dispatchBlockSync([&] { opened = database->open(); });
    return opened ? database : nullptr;
}

VSSQLiteDatabase::VSSQLiteDatabase(std::string path)
    : _path(std::move(path)),
      _queue(obDispatchQueueCreate("com.orivane.tradewell.VSSQLiteDatabase." +
                                       std::filesystem::path(_path).filename().string(),
                                   OBDispatchQueueSerial)) {
    obDispatchQueueSetSpecific(_queue.get(), &kDatabaseQueueKey, this);
}

VSSQLiteDatabase::~VSSQLiteDatabase() { close(); }

bool VSSQLiteDatabase::open() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Only the database's queue uses the connection, one block at a time: SQLite's own lock around
        // every call (each column read of a long answer) would guard nothing.
        int result = sqlite3_open_v2(_path.c_str(), &_connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (result != SQLITE_OK) {
            VSDebugLog(1, "VSSQLiteDatabase: cannot open %@: %s", _path, sqlite3_errstr(result));
            close();
            return false;
        }
        sqlite3_busy_timeout(_connection, 5000);
        // Double quotes name identifiers only: a string literal written with them is an error
        // here, not a guess that turns into a column name once such a column exists.
        sqlite3_db_config(_connection, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(_connection, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_extended_result_codes(_connection, 1);
        if (_checkpointer) _checkpointer->installOnConnection(_connection);
        // Read the schema now: a file that is not a database says so here, not in the middle of work.
        result = sqlite3_exec(_connection, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        if (!isDamage(result)) return true;
        VSDebugLog(0, "VSSQLiteDatabase: %@ is damaged (%s); starting it again empty", _path, sqlite3_errstr(result));
        close();
        VSVSQLiteResetDatabaseAtPath(_path);
    }
    return false;
}

void VSSQLiteDatabase::close() {
    // A checkpoint under way finishes first: the file may be emptied next.
    if (_checkpointer) _checkpointer->cancelAndWait();
    for (auto& [sql, statement] : _statementCache) sqlite3_finalize(statement);
    _statementCache.clear();
    _statementsInUse.clear();
    _keptIntegers.clear();
    if (_connection) sqlite3_close_v2(_connection);
    _connection = nullptr;
    _transactionDepth = 0;
}

bool VSSQLiteDatabase::isOnDatabaseQueue() const { return obDispatchGetSpecific(&kDatabaseQueueKey) == this; }

void VSSQLiteDatabase::runOnQueue(const std::function<void()>& block) {
    if (isOnDatabaseQueue()) {
        block();
        return;
    }
    obDispatchSync(_queue.get(), [&] {
        block();
        afterWork();
    });
}

void VSSQLiteDatabase::afterWork() {
    if (_needsReset && _transactionDepth == 0) resetDatabase();
}

void VSSQLiteDatabase::noteResult(int result) {
    if (!isDamage(result) || _needsReset) return;
    VSDebugLog(0, "VSSQLiteDatabase: %@ is damaged (%s); it is reset when the current work ends", _path,
               sqlite3_errstr(result));
    _needsReset = true;
}

void VSSQLiteDatabase::resetDatabase() {
    runOnQueue([&] {
        _needsReset = false;
        close();
        VSVSQLiteResetDatabaseAtPath(_path);
        if (open() && _setupBlock) _setupBlock(this);
    });
}

void VSSQLiteDatabase::dispatchBlockSync(const std::function<void()>& block) { runOnQueue(block); }

void VSSQLiteDatabase::dispatchBlockAsync(std::function<void()> block) {
    Ref<VSSQLiteDatabase> self(this);
    obDispatchAsync(_queue.get(), [self, block = std::move(block)] {
        block();
        self->afterWork();
    });
}

void VSSQLiteDatabase::dispatchAfter_block(OBDispatchTime when, std::function<void()> block) {
    Ref<VSSQLiteDatabase> self(this);
    obDispatchAfter(when, _queue.get(), [self, block = std::move(block)] {
        block();
        self->afterWork();
    });
}

Ref<OBDispatchSource> VSSQLiteDatabase::newDispatchSourceWithType(OBDispatchSourceType type) {
    return OBDispatchSource::make(type, 0, 0, _queue.get());
}

bool VSSQLiteDatabase::transactionStatement(const std::string& sql) {
    int result = sqlite3_exec(_connection, sql.c_str(), nullptr, nullptr, nullptr);
    noteResult(result);
    if (result != SQLITE_OK)
        VSDebugLog(1, "VSSQLiteDatabase: %@ failed on %@: %s", sql, _path, sqlite3_errmsg(_connection));
    return result == SQLITE_OK;
}

bool VSSQLiteDatabase::performTransactionWithBlock(const std::function<bool()>& block) {
    bool committed = false;
    runOnQueue([&] {
        if (!_connection) return;
        // A transaction inside another is a savepoint of it: its rollback undoes only its own work.
        int depth = _transactionDepth;
        std::string savepoint = obStringWithFormat("vs_savepoint_%d", depth);
        if (!transactionStatement(depth == 0 ? "BEGIN;" : "SAVEPOINT " + savepoint + ";")) return;
        ++_transactionDepth;
        bool answer = false;
        try {
            answer = block();
        } catch (...) {
            --_transactionDepth;
            transactionStatement(depth == 0 ? "ROLLBACK;" : "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint + ";");
            throw;
        }
        --_transactionDepth;
        if (!_connection) return;  // reset under the block
        if (answer) {
            committed = transactionStatement(depth == 0 ? "COMMIT;" : "RELEASE " + savepoint + ";");
            if (!committed && depth == 0) transactionStatement("ROLLBACK;");
        } else {
            transactionStatement(depth == 0 ? "ROLLBACK;" : "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint + ";");
        }
    });
    return committed;
}

int VSSQLiteDatabase::synchronousLevel() {
    sqlite3_stmt* statement = nullptr;
    int level = -1;
    if (sqlite3_prepare_v2(_connection, "PRAGMA synchronous", -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        level = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return level;
}

bool VSSQLiteDatabase::performTransactionWithoutWaitingForDiskWithBlock(const std::function<bool()>& block) {
    bool committed = false;
    runOnQueue([&] {
        // The level cannot change inside a transaction; only a stricter one than NORMAL is relaxed.
        const int level = _connection && _transactionDepth == 0 ? synchronousLevel() : -1;
        const bool relaxes = level > 1 && transactionStatement("PRAGMA synchronous = NORMAL;");
        struct Restore {
            VSSQLiteDatabase* database;
            bool relaxes;
            int level;
            ~Restore() {
                if (relaxes && database->_connection) database->transactionStatement(obStringWithFormat("PRAGMA synchronous = %d;", level));
            }
        } restore{this, relaxes, level};
        committed = performTransactionWithBlock(block);
    });
    return committed;
}

// A commit that waits syncs the log, so syncing the log stands for one: frames of commits that did not
// wait are in the log (or, once checkpointed, in the synced file).
bool VSSQLiteDatabase::syncCommittedWork() {
    bool synced = false;
    runOnQueue([&] {
        if (!_connection) return;
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(_connection, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK) return;
        synced = !log || !log->pMethods || log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
        if (!synced) VSDebugLog(0, "VSSQLiteDatabase: the write-ahead log of %@ could not be synced", _path);
    });
    return synced;
}

bool VSSQLiteDatabase::executeSQL(std::string_view sql) { return executeSQL_bindings(sql, {}); }

bool VSSQLiteDatabase::executeSQL_bindings(std::string_view sql, const OBArray& bindings) {
    bool ok = false;
    bool prepared = prepareStatement(sql, !bindings.empty(), 3, [&](VSSQLiteStatement* statement) {
        ok = statement->bindValues(bindings) && statement->stepToEnd();
        if (!ok) VSDebugLog(3, "VSSQLiteDatabase: \"%@\" failed: %s", std::string(sql), sqlite3_errmsg(_connection));
    });
    return prepared && ok;
}

bool VSSQLiteDatabase::prepareStatementForSQL_cache_usingBlock(std::string_view sql, bool cache,
                                                              const StatementBlock& block) {
    return prepareStatement(sql, cache, 1, block);
}

bool VSSQLiteDatabase::prepareStatement(std::string_view sql, bool cache, int failureLogLevel,
                                        const StatementBlock& block) {
    bool prepared = false;
    runOnQueue([&] {
        if (!_connection) return;
        sqlite3_stmt* statement = nullptr;
        auto cached = _statementCache.find(sql);
        // A cached statement that is lent out already (a block that prepares the same text
        // again) is not shared: the inner use gets one of its own.
        bool reuse = cache && cached != _statementCache.end() && !_statementsInUse.count(cached->second);
        if (reuse) {
            statement = cached->second;
        } else {
            int result = sqlite3_prepare_v2(_connection, sql.data(), int(sql.size()), &statement, nullptr);
            noteResult(result);
            if (result != SQLITE_OK) {
                VSDebugLog(failureLogLevel, "VSSQLiteDatabase: cannot prepare \"%@\": %s", std::string(sql),
                           sqlite3_errmsg(_connection));
                return;
            }
            if (cache && statement && cached == _statementCache.end() && _statementCache.size() < kMaximumCachedStatements)
                _statementCache.emplace(std::string(sql), statement);
            else cache = false;
        }
        prepared = true;
        _statementsInUse.insert(statement);
        Ref<VSSQLiteStatement> wrapper = VSSQLiteStatement::makeWithStatement(statement, std::string(sql));
        auto release = [&] {
            noteResult(wrapper->lastResultCode());
            _statementsInUse.erase(statement);
            if (!_connection) return;  // reset under the block: every statement is gone
            if (cache) wrapper->reset();
            else sqlite3_finalize(statement);
        };
        try {
            block(wrapper.get());
        } catch (...) {
            release();
            throw;
        }
        release();
    });
    return prepared;
}

int64_t VSSQLiteDatabase::dataVersion() {
    int64_t version = -1;
    prepareStatementForSQL_cache_usingBlock("PRAGMA data_version;", true, [&](VSSQLiteStatement* statement) {
        if (statement->statementHasRowAfterStepping()) version = statement->int64AtColumn(0);
    });
    return version;
}

std::optional<int64_t> VSSQLiteDatabase::keptIntegerForKey(std::string_view key) {
    std::optional<int64_t> kept;
    runOnQueue([&] {
        auto found = _keptIntegers.find(key);
        if (found == _keptIntegers.end()) return;
        int64_t version = dataVersion();
        if (version >= 0 && version == found->second.dataVersion) kept = found->second.value;
        else _keptIntegers.erase(found);
    });
    return kept;
}

void VSSQLiteDatabase::keepInteger_forKey(int64_t value, std::string_view key) {
    runOnQueue([&] {
        int64_t version = dataVersion();
        if (version < 0) return;
        _keptIntegers.insert_or_assign(std::string(key), KeptInteger{value, version});
    });
}

int32_t VSSQLiteDatabase::userVersion() {
    int32_t version = 0;
    prepareStatementForSQL_cache_usingBlock("PRAGMA user_version;", false, [&](VSSQLiteStatement* statement) {
        if (statement->statementHasRowAfterStepping()) version = int32_t(statement->int64AtColumn(0));
    });
    return version;
}

bool VSSQLiteDatabase::setUserVersion(int32_t version) {
    return executeSQL(obStringWithFormat("PRAGMA user_version = %d;", version));
}

int64_t VSSQLiteDatabase::lastInsertRowID() {
    int64_t rowID = 0;
    runOnQueue([&] { rowID = _connection ? sqlite3_last_insert_rowid(_connection) : 0; });
    return rowID;
}

int64_t VSSQLiteDatabase::changes() {
    int64_t count = 0;
    runOnQueue([&] { count = _connection ? sqlite3_changes(_connection) : 0; });
    return count;
}

void VSSQLiteDatabase::accessDatabaseUsingBlock(const std::function<void(sqlite3* connection)>& block) {
    runOnQueue([&] {
        if (_connection) block(_connection);
    });
}

void VSSQLiteDatabase::setCheckpointsOffQueue() {
    runOnQueue([&] {
        if (_checkpointer) return;
        _checkpointer = VSSQLiteCheckpointer::make(obDispatchQueueGetLabel(_queue.get()));
        if (_connection) _checkpointer->installOnConnection(_connection);
    });
}

void VSSQLiteDatabase::setSetupBlock(SetupBlock block) {
    runOnQueue([&] { _setupBlock = std::move(block); });
}

void VSSQLiteDatabase::obRegister(OBRegistry& r) { r.def<VSSQLiteDatabase, OBObject>("VSSQLiteDatabase"); }
