/*
 * Holds one SQLite connection to the cache database and the plumbing that the cache's queries run
 * on. Opens are counted: the first one connects and brings the schema to the expected version, and
 * the last close drops the statements and the connection. SQL runs either as a script through
 * _exec or through _prepare, which keeps one statement per SQL text and insists that it was reset
 * after its last use. SQLite failures end in _raise, which throws and, for a corrupt file, first
 * closes and deletes the database. Properties, the configuration and the marks for refreshed
 * backups build on this.
 */
#include "RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKServiceCacheSchema.h"
#include "arkivo/cloud/RKServiceConfiguration.h"
#include "arkivo/files/RKDomainManager.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKSQLiteJournalSuffixes.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

OB_REGISTERS(RKServiceCache);

namespace {

constexpr const char* kFile = "RKServiceCache";
// Fifteen minutes. SQLite waits this long for another connection's lock before it reports the
// database as busy, which matters because transactions here are exclusive.
constexpr int kBusyTimeoutMilliseconds = 900000;

Ref<OBLog> sqlLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.Rekeep", "sql");
    return log;
}

bool sqlLogEnabled() { return sqlLog()->isEnabledForLevel(OBLogLevel::Debug); }

// A statement's first line, "..." after it when it has more.
std::string firstLine(std::string_view SQL) {
    // Leading blanks and newlines are skipped first, so a script that opens with an empty line
    // still shows its first words: "\n select a\n from b" gives "select a...". Text of nothing but
    // blanks gives an empty string.
    size_t start = SQL.find_first_not_of(" \n");
    if (start == std::string_view::npos) return {};
    SQL.remove_prefix(start);
    size_t end = SQL.find('\n');
    return end == std::string_view::npos ? std::string(SQL) : std::string(SQL.substr(0, end)) + "...";
}

// For the statement event SQLite passes the statement as the third argument. sqlite3_sql returns
// the text as prepared, with its question marks, so bound values are not part of the log line.
int traceStatement(unsigned, void*, void* statement, void*) {
    if (const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
        sqlLog()->write(OBLogLevel::Debug, "SQL: " + firstLine(text));
    return 0;
}

[[noreturn]] void failCheck(const std::string& message) {
    throw OBException(OBInternalInconsistencyException, message);
}

// Returns a reference into the caller's optional, which has to outlive its use.
const std::string& checkedKey(const std::optional<std::string>& key) {
    if (!key) failCheck("Null key");
    return *key;
}

}  // namespace

// Backups refreshed since a cache object for the path was last made, shared by that path's objects.
struct RKServiceCache::UpToDateSet {
    // Guards the identifiers of this one path; the map of paths has a lock of its own.
    std::mutex lock;
    std::set<std::string> UDIDs;

    // Creates the set on first use. Ownership is shared between the map and the cache objects.
    static std::shared_ptr<UpToDateSet> forPath(const std::string& path) {
        std::lock_guard g(mapLock());
        std::shared_ptr<UpToDateSet>& set = sets()[path];
        if (!set) set = std::make_shared<UpToDateSet>();
        return set;
    }
    // Cache objects that already hold the set keep it. One made later for this path gets a new set
    // and no longer shares marks with them.
    static void forget(const std::string& path) {
        std::lock_guard g(mapLock());
        sets().erase(path);
    }

private:
    static std::mutex& mapLock() {
        static std::mutex lock;
        return lock;
    }
    static std::map<std::string, std::shared_ptr<UpToDateSet>>& sets() {
        // Allocated and not deleted, so the map stays usable while other static objects are being
        // destroyed.
        static auto* sets = new std::map<std::string, std::shared_ptr<UpToDateSet>>();
        return *sets;
    }
};

void RKServiceCache::forgetPath(const std::string& path) { UpToDateSet::forget(path); }

std::string RKServiceCache::systemPath() { return (std::filesystem::path(RKGetCacheDir()) / "cache.db").string(); }

// Makes the object without opening the database. Creating one also clears the marks shared by its
// path, so existing objects for that path will report their backups as needing a refresh too.
Ref<RKServiceCache> RKServiceCache::cacheWithPath(std::string path) {
    Ref<RKServiceCache> cache = adopt(new RKServiceCache());
    cache->_path = std::move(path);
    cache->_domainManager = RKDomainManager::make(RKDomain::systemDomains());
    // Timing is collected only if the debug log was enabled at this moment; enabling it later does
    // not start it for this object.
    if (sqlLogEnabled()) cache->_countAndTimeBySQL.emplace();
    cache->_upToDateBackupUDIDs = UpToDateSet::forPath(cache->_path);
    std::lock_guard g(cache->_upToDateBackupUDIDs->lock);
    cache->_upToDateBackupUDIDs->UDIDs.clear();
    return cache;
}

// Setting the count to 1 makes close() really close, however many opens were left unmatched.
// Exceptions are caught because one that leaves a destructor ends the process.
RKServiceCache::~RKServiceCache() {
    try {
        if (_openCount > 0) {
            _openCount = 1;
            close();
        }
    } catch (const std::exception& e) {
        RK_LOG_ERROR(kFile, "-[RKServiceCache dealloc]", "Error closing cache db: %s", e.what());
    }
}

void RKServiceCache::setDomainManager(Ref<RKDomainManager> domainManager) { _domainManager = std::move(domainManager); }

// Nested opens only raise the count, and each needs its own close(). The count becomes 1 as the
// last step, so an open that fails on the way leaves it at 0.
void RKServiceCache::open() {
    if (_openCount >= 1) {
        if (!_db) failCheck("Missing handle for open cache db");
        ++_openCount;
        return;
    }
    std::string hostPath = OBDeviceRoot::hostPath(_path);
    std::string folder = std::filesystem::path(_path).parent_path().string();
    std::error_code error;
    std::filesystem::create_directories(OBDeviceRoot::hostPath(folder), error);
    if (error) _raise(obStringWithFormat("Error creating cache dir at %@: %@", folder, error.message()));
    RK_LOG_DEBUG(kFile, "-[RKServiceCache open]", "Opening cache db");
    // SQLite usually hands back a handle even when opening fails, and it has to be closed. The
    // handle is cleared before _raise, so the error text carries only the message given here.
    if (sqlite3_open(hostPath.c_str(), &_db) != SQLITE_OK) {
        sqlite3_close_v2(_db);
        _db = nullptr;
        _raise(obStringWithFormat("Error opening cache db at %@", _path));
    }
    try {
        prepareConnection();
    } catch (...) {
        // A connection that could not be made ready is no open cache: the next open starts afresh.
        dropConnection();
        throw;
    }
    _openCount = 1;
}

// The cached statements go first, then the connection. It can be called when there is no
// connection, as happens when _raise has already dropped it during a failed open.
void RKServiceCache::dropConnection() {
    _finalizeAll();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// Checks and builds the schema inside one exclusive transaction, so no other connection sees it
// half made. The properties script runs on each first open, ahead of the version check, because
// the version is read from that table.
void RKServiceCache::prepareConnection() {
    if (sqlite3_busy_timeout(_db, kBusyTimeoutMilliseconds) != SQLITE_OK) _raise("Error setting cache db busy timeout");
    if (sqlLogEnabled()) sqlite3_trace_v2(_db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    begin();
    _exec(RKServiceCachePropertiesScript);
    std::optional<std::string> version = propertyForKey("SchemaVersion");
    // A new database has no version, and an empty optional never equals a value, so it takes the
    // same branch as an outdated one, only without the drop.
    if (version == RKServiceCacheSchemaVersion) {
        end();
    } else {
        if (version) {
            RK_LOG_DEFAULT(kFile, "-[RKServiceCache open]", "Re-creating cache db because schema version changed (%@ != %@)",
                           *version, std::string(RKServiceCacheSchemaVersion));
            // Reading the version left a statement in the cache; it is released before the tables
            // are dropped.
            _finalizeAll();
            _exec(RKServiceCacheDropScript);
            _exec(RKServiceCachePropertiesScript);
        }
        createSchema();
        end();
    }
    // SQLite does not allow this setting to change inside a transaction, so it has to follow
    // end().
    _exec("pragma synchronous = normal");
    // A refresh rewrites every file row of a snapshot it rebuilds (staged, then moved): with the default
    // cache of 2 MiB the indexes of a large backup are read back from the file page by page.
    _exec("pragma cache_size = -16384");
}

// Runs within the transaction of prepareConnection, so the version is stored only together with
// the schema it describes.
void RKServiceCache::createSchema() {
    _exec(RKServiceCacheSchemaScript);
    setProperty_forKey(std::string(RKServiceCacheSchemaVersion), "SchemaVersion");
    setProperty_forKey(obStringWithFormat("%f", OBDate::now().timeIntervalSinceReferenceDate()), "Created");
}

// Only the close that matches the first open releases anything; the others just lower the count,
// and one call too many is ignored.
void RKServiceCache::close() {
    if (_openCount <= 0) return;
    if (_openCount == 1) {
        if (!_db) failCheck("Missing handle for open cache db");
        RK_LOG_DEBUG(kFile, "-[RKServiceCache close]", "Closing cache db");
        _finalizeAll();
        // Statements a caller still holds are finalised when they end; the connection closes then.
        if (sqlite3_close_v2(_db) != SQLITE_OK) _raise("Error closing database");
        _db = nullptr;
        _logProfile();
    }
    --_openCount;
}

// Takes the lock at once rather than at the first write. Transactions do not nest: a begin inside
// an open one fails, which also holds for inOwnTransaction and setConfiguration.
void RKServiceCache::begin() { _exec("begin exclusive"); }
void RKServiceCache::end() { _exec("end"); }
void RKServiceCache::rollback() { _exec("rollback"); }
void RKServiceCache::analyze() { _exec("analyze"); }
// SQLite refuses to vacuum inside a transaction, so none may be open.
void RKServiceCache::vacuum() { _exec("vacuum"); }

// Runs the work between begin and end, and on an exception rolls back and passes that same
// exception on.
void RKServiceCache::inOwnTransaction(const std::function<void()>& work) {
    begin();
    try {
        work();
    } catch (...) {
        try {
            rollback();
        } catch (...) {
            // The work's own failure is what the caller needs to hear.
        }
        throw;
    }
    end();
}

// Takes a script of several statements and discards the rows they return. Only scripts that
// succeed are entered in the profile.
void RKServiceCache::_exec(const std::string& script) {
    if (!_db) _raise("Database is closed");
    double start = OBDate::now().timeIntervalSinceReferenceDate();
    if (sqlite3_exec(_db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        _raise(obStringWithFormat("Error executing SQL: \"%@\"", script));
    _profile_time(script, OBDate::now().timeIntervalSinceReferenceDate() - start);
}

// Statements are kept by their exact SQL text, so callers that pass the same text share one
// object.
Ref<RKSCacheStmt> RKServiceCache::_prepare(const std::string& SQL) {
    if (!_db) _raise("Database is closed");
    if (auto found = _stmtsBySQL.find(SQL); found != _stmtsBySQL.end()) {
        // A statement still in use, for example by an outer loop over the same SQL, is refused
        // here. Handing it out would rebind or rewind the rows the other user is still reading.
        if (!found->second->isReset()) failCheck(obStringWithFormat("Statement not reset after last use: \"%@\"", SQL));
        return found->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, SQL.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        _raise(obStringWithFormat("Error preparing statement: %@", SQL));
    }
    Ref<RKSCacheStmt> statement = RKSCacheStmt::initWithCache_SQL_stmt(this, SQL, stmt);
    // The cache and the caller share the statement, so clearing the cache does not take it away
    // from a caller that still holds it.
    _stmtsBySQL[SQL] = statement;
    return statement;
}

// This is SQLite's value for the connection as a whole, so it has to be read before another insert
// runs.
int64_t RKServiceCache::_lastInsertRowID() {
    if (!_db) _raise("Database is closed");
    return sqlite3_last_insert_rowid(_db);
}

void RKServiceCache::_finalizeAll() { _stmtsBySQL.clear(); }

// Errors are ignored because a file that is already gone is the wanted outcome. The journal files
// go as well, since SQLite could otherwise apply a leftover one to a new database of the same
// name.
void RKServiceCache::_remove() {
    RK_LOG_INFO(kFile, "-[RKServiceCache _remove]", "Removing cache db");
    std::string hostPath = OBDeviceRoot::hostPath(_path);
    std::error_code ignored;
    std::filesystem::remove(hostPath, ignored);
    for (std::string_view suffix : RKSQLiteJournalSuffixes) std::filesystem::remove(hostPath + std::string(suffix), ignored);
}

// Throws in every case; callers rely on it not returning.
void RKServiceCache::_raise(const std::string& message) {
    std::string text = message;
    if (_db) {
        // The code and message belong to the connection, so they are copied before the code below
        // can close it.
        int code = sqlite3_errcode(_db);
        std::string detail = sqlite3_errmsg(_db);
        text += obStringWithFormat(" (%d(%d)/%s)", code, sqlite3_extended_errcode(_db), detail.c_str());
        if (!_corrupt && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)) {
            RK_LOG_DEFAULT(kFile, "-[RKServiceCache _raise:]", "Removing corrupt backup cache db (%d/%s)", code, detail.c_str());
            // Set before closing, because a failure in close() comes back into this method and
            // must not start the removal a second time.
            _corrupt = true;
            try {
                if (_openCount > 0) {
                    // One close then ends the connection even when opens are nested. With a count
                    // of 0 the failure came while opening, and the connection is dropped directly
                    // instead.
                    _openCount = 1;
                    close();
                } else {
                    dropConnection();
                }
            } catch (const std::exception& e) {
                RK_LOG_DEFAULT(kFile, "-[RKServiceCache _raise:]", "Error closing corrupt db: %s", e.what());
            }
            _remove();
        }
    }
    throw OBException(OBGenericException, text);
}

void RKServiceCache::_profile_time(const std::string& SQL, double seconds) {
    if (!_countAndTimeBySQL) return;
    auto& entry = (*_countAndTimeBySQL)[SQL];
    entry.first += 1;
    entry.second += seconds;
}

void RKServiceCache::_logProfile() {
    if (!_countAndTimeBySQL || !sqlLogEnabled()) return;
    std::vector<std::pair<std::string, std::pair<int64_t, double>>> rows(_countAndTimeBySQL->begin(), _countAndTimeBySQL->end());
    // The most frequent statements come first, and total time decides only between equal counts: 5
    // runs taking 0.1 s rank above 3 runs taking 9 s.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first : a.second.second > b.second.second;
    });
    sqlLog()->write(OBLogLevel::Debug, "SQL: Profile");
    for (const auto& [SQL, entry] : rows)
        sqlLog()->write(OBLogLevel::Debug, obStringWithFormat("SQL: %6ld  %6.3f s  %@", (long)entry.first, entry.second, firstLine(SQL)));
}

// Meant for statements whose rows are of no interest: one step runs them, and the reset makes the
// cached statement usable again.
void RKServiceCache::update(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind) {
    Ref<RKSCacheStmt> stmt = _prepare(SQL);
    bind(stmt.get());
    stmt->step();
    stmt->reset();
}

// A missing key and a stored NULL both return nothing. The value is taken before the reset, which
// ends the life of the row.
std::optional<std::string> RKServiceCache::propertyForKey(const std::optional<std::string>& key) {
    const std::string& name = checkedKey(key);
    Ref<RKSCacheStmt> stmt = _prepare("select value from Properties where key = ?");
    stmt->bindText_atIndex(name, 1);
    std::optional<std::string> value = stmt->step() ? stmt->textColumn(0) : std::nullopt;
    stmt->reset();
    return value;
}

// Setting no value removes the property. The key is checked first, so a null key throws in that
// case too.
void RKServiceCache::setProperty_forKey(const std::optional<std::string>& value, const std::optional<std::string>& key) {
    const std::string& name = checkedKey(key);
    if (!value) return removePropertyForKey(key);
    update("insert or replace into Properties values (?, ?)", [&](RKSCacheStmt* stmt) {
        stmt->bindText_atIndex(name, 1);
        stmt->bindText_atIndex(value, 2);
    });
}

void RKServiceCache::removePropertyForKey(const std::optional<std::string>& key) {
    const std::string& name = checkedKey(key);
    update("delete from Properties where key = ?", [&](RKSCacheStmt* stmt) { stmt->bindText_atIndex(name, 1); });
}

// Read back as a single-precision number, as the stored files have always been read.
OBDate RKServiceCache::creationDate() {
    // A float holds about seven digits, so the date is coarse: near 700000000 seconds the steps
    // are 64 apart, and 700000001 reads as 700000000. A missing property gives the reference date
    // itself.
    float seconds = std::strtof(propertyForKey("Created").value_or("0").c_str(), nullptr);
    return OBDate::withTimeIntervalSinceReferenceDate(double(seconds));
}

// Read from the database once and then kept in memory. If the stored text is not a dictionary, the
// property is removed and the configuration is built without a property list, so later objects do
// not stumble over it again.
Ref<RKServiceConfiguration> RKServiceCache::configuration() {
    if (_configuration) return _configuration;
    std::optional<OBDictionary> plist;
    if (std::optional<std::string> stored = propertyForKey("Configuration")) {
        Ref<OBError> error;
        OBValue value = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(*stored), 0,
                                                                                              nullptr, &error);
        if (value.isDictionary()) {
            plist = value.dictionary();
        } else {
            RK_LOG_DEFAULT(kFile, "-[RKServiceCache configuration]", "Error deserializing configuration from cache: %@",
                           error ? error->localizedDescription() : std::string("not a dictionary"));
            removePropertyForKey("Configuration");
        }
    }
    _configuration = RKServiceConfiguration::configurationWithPropertyList(std::move(plist));
    return _configuration;
}

// Stores the property list and the disabled domains in one transaction, so it must not be called
// inside another. The copy in memory is replaced only after end(), so a failed write leaves
// configuration() returning the previous one.
void RKServiceCache::setConfiguration(Ref<RKServiceConfiguration> configuration) {
    begin();
    if (const std::optional<OBDictionary>& plist = configuration->propertyList()) {
        Ref<OBError> error;
        std::optional<OBData> data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(*plist), OBPropertyListXMLFormat_v1_0, 0, &error);
        if (!data) failCheck(obStringWithFormat("Error serializing configuation: %@", error ? error->localizedDescription() : ""));
        setProperty_forKey(data->toString(), "Configuration");
    } else {
        removePropertyForKey("Configuration");
    }
    addDisabledDomainNames_restricted(configuration->domainNamesNotToBackUp(), true);
    end();
    _configuration = std::move(configuration);
}

void RKServiceCache::removeAccount() {
    removeAllBackups();
    removeAllFileChanges();
    removeAllDisabledDomains();
    removeAllRestores();
}

// The marks live in memory and not in the database, so a new process starts with every backup
// needing a refresh.
bool RKServiceCache::isRefreshNeededForBackupUDID(const std::string& backupUDID) {
    std::lock_guard g(_upToDateBackupUDIDs->lock);
    return !_upToDateBackupUDIDs->UDIDs.count(backupUDID);
}

void RKServiceCache::markUpToDate(const std::string& backupUDID) {
    std::lock_guard g(_upToDateBackupUDIDs->lock);
    _upToDateBackupUDIDs->UDIDs.insert(backupUDID);
}

// Takes back the mark for all cache objects sharing this path's set; a backup without a mark is
// left as it is.
void RKServiceCache::forceRefreshForBackupUDID(const std::string& backupUDID) {
    std::lock_guard g(_upToDateBackupUDIDs->lock);
    _upToDateBackupUDIDs->UDIDs.erase(backupUDID);
}

void RKServiceCache::obRegister(OBRegistry& r) { r.def<RKServiceCache, OBObject>("RKServiceCache"); }
