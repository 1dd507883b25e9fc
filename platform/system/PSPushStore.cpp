/*
 * Keeps the tokens, ports, owners and held messages of the push service in one SQLite database, so
 * that they outlast the process. Opening makes or opens the file, sets aside one that does not
 * read, and takes in the earlier whole-file state before the store is handed out. Loading then
 * gives the contents back, with held messages only as a count per port; the messages themselves
 * stay in the table until they are taken one by one, oldest first. The changes share a cache of
 * prepared statements on one connection, and each is a transaction of its own except while the
 * earlier state is taken in.
 */
#include "platform/system/PSPushStore.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(PSPushStore);

namespace {

// Runs at each open, hence IF NOT EXISTS. A port has one row in ports, so one environment at a
// time, yet may have a token in each environment, as tokens are keyed by both. The ids in held
// only grow, so a port's smallest id is its oldest message, which the index finds without a scan.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS tokens (environment TEXT NOT NULL, port TEXT NOT NULL, token BLOB NOT NULL,"
    " PRIMARY KEY (environment, port));"
    "CREATE TABLE IF NOT EXISTS ports (port TEXT PRIMARY KEY, environment TEXT NOT NULL, topics TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS owners (port TEXT PRIMARY KEY, user INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS held (id INTEGER PRIMARY KEY AUTOINCREMENT, port TEXT NOT NULL, topic TEXT NOT NULL,"
    " payload TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS held_by_port ON held (port, id);";

const Ref<OBLog>& storeLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.pushd", "store");
    return log;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's text may go away before
// the statement is stepped.
void bind(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}
void bind(sqlite3_stmt* s, int index, int64_t number) { sqlite3_bind_int64(s, index, number); }
void bind(sqlite3_stmt* s, int index, const OBData& data) {
    sqlite3_bind_blob(s, index, data.bytes(), int(data.length()), SQLITE_TRANSIENT);
}

// SQLite numbers parameters from 1, and the comma fold runs left to right, so the values must come
// in the order of the question marks: for a token, environment is 1, port 2 and token 3.
template <class... Values>
void bindAll(sqlite3_stmt* s, const Values&... values) {
    int index = 0;
    (bind(s, ++index, values), ...);
}

// The text is asked for before its byte count, because fetching it may convert the value and
// change the count. SQL NULL comes back as an empty string.
std::string column(sqlite3_stmt* s, int index) {
    const unsigned char* text = sqlite3_column_text(s, index);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(s, index))) : std::string();
}

// Topics are words without commas: kept as one comma-joined text.
std::string joined(const std::vector<std::string>& topics) {
    std::string text;
    for (const std::string& t : topics) text += (text.empty() ? "" : ",") + t;
    return text;
}
// Empty pieces are skipped: "a,,b" gives "a" and "b", and an empty text gives no topics, so a port
// without topics survives the round trip through joined.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> topics;
    for (size_t start = 0; start < text.size();) {
        size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) topics.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return topics;
}

// Runs a prepared statement to its end, `row` seeing each result row; false on an error.
template <class Row>
bool step(sqlite3_stmt* s, Row row) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    // Reset on failure too, so that the cached statement can be bound again; the result is judged
    // by the code of the last step, taken before this.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}
bool step(sqlite3_stmt* s) {
    return step(s, [](sqlite3_stmt*) {});
}

// The store's database, made for the user alone, with its tables; null with the SQLite code of the failure.
sqlite3* openDatabase(const std::string& path, int* code) {
    // Made before SQLite sees it: tokens are secrets, and its journal takes the same mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The mode given to open counts only when the file is made, so fchmod also tightens a file
    // that was already there. The code set on failure is not one that makes open() move the file
    // aside.
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        if (fd >= 0) ::close(fd);
        storeLog()->error("Could not make the push state %@", path);
        *code = SQLITE_CANTOPEN;
        return nullptr;
    }
    ::close(fd);
    // SQLite opens the file only after the descriptor above is closed: closing it later would
    // release the POSIX locks this process holds on the file. Opening reads little or nothing, so
    // a file of garbage usually shows at the first statements, as SQLITE_NOTADB.
    sqlite3* db = nullptr;
    *code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // Written ahead and checkpointed now and then: a change costs one append, not a rewrite.
    if (*code == SQLITE_OK) *code = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (*code == SQLITE_OK) *code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (*code == SQLITE_OK) return db;
    storeLog()->error("Could not open the push state %@: %@", path, std::string(db ? sqlite3_errmsg(db) : "no memory"));
    // A failed open can still leave a handle to close, and closing null does nothing. The message
    // above belongs to the handle, so it is logged first.
    sqlite3_close(db);
    return nullptr;
}

}  // namespace

Ref<PSPushStore> PSPushStore::open(const std::string& path, const std::string& earlierStatePath) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    int code = SQLITE_OK;
    sqlite3* db = openDatabase(path, &code);
    // Only these two codes mean that the content is bad. After other failures, such as a file that
    // cannot be opened, the state stays where it is and the caller gets null.
    if (!db && (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)) {
        // A state that does not read is kept aside, never served from or written over: the service starts afresh.
        storeLog()->error("The push state %@ does not read; it is kept aside and the service starts afresh", path);
        std::rename(path.c_str(), (path + ".unreadable").c_str());
        // SQLite finds these journals by the database's name, so left behind they would be taken
        // for those of the new file.
        for (const char* journal : {"-wal", "-shm"}) ::unlink((path + journal).c_str());
        db = openDatabase(path, &code);
    }
    if (!db) return nullptr;
    Ref<PSPushStore> store = adopt(new PSPushStore(db));
    if (!store->takeIn(earlierStatePath)) return nullptr;
    return store;
}

PSPushStore::~PSPushStore() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, s] : _statements) sqlite3_finalize(s);
    sqlite3_close(_db);
}

// Prepares each text once and hands out the same statement afterwards, so a use must be stepped to
// its end before the same text is asked for again. When preparing fails the entry is erased and
// null returned, as the reference into the map is then no longer valid.
sqlite3_stmt* PSPushStore::statement(const char* sql) {
    sqlite3_stmt*& s = _statements[sql];
    if (!s && sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        failed("prepare");
        _statements.erase(sql);
        return nullptr;
    }
    return s;
}

// Returns false so that callers can write "step(s) || failed(...)". The text is the connection's
// latest error, so call it before any other SQLite call.
bool PSPushStore::failed(const char* doing) {
    storeLog()->error("Push state: could not %@: %@", std::string(doing), std::string(sqlite3_errmsg(_db)));
    return false;
}

// The earlier whole-file state, in one transaction: its tokens, ports (they had no owner) and held messages.
bool PSPushStore::takeIn(const std::string& earlierStatePath) {
    struct stat st;
    // No earlier file is the usual case and counts as success.
    if (::lstat(earlierStatePath.c_str(), &st) != 0) return true;
    OBValue state = OBPropertyListSerialization::propertyListWithContentsOfFile(earlierStatePath, 0, nullptr, nullptr);
    if (sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("begin");
    bool ok = true;
    if (state["Tokens"].isDictionary())
        for (const auto& [key, token] : state["Tokens"].dictionary()) {
            // The key is split at its first space: "production kept" has it at 10, giving
            // environment "production" and port "kept".
            std::string name(key);
            size_t space = name.find(' ');
            if (space != std::string::npos && token.isData())
                ok = ok && setToken(name.substr(0, space), name.substr(space + 1), token.data());
        }
    if (state["Ports"].isDictionary())
        for (const auto& [key, entry] : state["Ports"].dictionary()) {
            std::string port(key);
            // The count of 0 is not stored; load() counts the held rows instead.
            Port p{entry["Environment"].string(), {}, 0};
            if (entry["Topics"].isArray())
                for (const OBValue& t : entry["Topics"].array()) p.topics.push_back(t.string());
            ok = ok && setPort(port, p);
            if (entry["Held"].isArray())
                for (const OBValue& m : entry["Held"].array()) ok = ok && hold(port, m["Topic"].string(), m["Payload"].string());
        }
    // After the first failure the remaining writes are skipped and the rollback leaves nothing
    // half taken in. The earlier file is removed only once the commit has succeeded, so a failed
    // attempt can be made again at the next open.
    if (!ok || sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed("take in the earlier state");
    }
    // Kept in the store from now on: the old copy of the secrets goes.
    ::unlink(earlierStatePath.c_str());
    ::unlink((earlierStatePath + ".new").c_str());
    return true;
}

PSPushStore::Contents PSPushStore::load() {
    Contents c;
    if (sqlite3_stmt* s = statement("SELECT environment, port, token FROM tokens"))
        step(s, [&](sqlite3_stmt* row) {
            const void* bytes = sqlite3_column_blob(row, 2);
            c.tokens[{column(row, 0), column(row, 1)}] = OBData(bytes, bytes ? size_t(sqlite3_column_bytes(row, 2)) : 0);
        });
    if (sqlite3_stmt* s = statement("SELECT port, environment, topics FROM ports"))
        step(s, [&](sqlite3_stmt* row) { c.ports[column(row, 0)] = Port{column(row, 1), split(column(row, 2)), 0}; });
    if (sqlite3_stmt* s = statement("SELECT port, user FROM owners"))
        step(s, [&](sqlite3_stmt* row) { c.owners[column(row, 0)] = uid_t(sqlite3_column_int64(row, 1)); });
    // Must follow the ports query, since counts are put only on ports already loaded. A port with
    // nothing held has no row here and keeps its 0.
    if (sqlite3_stmt* s = statement("SELECT port, count(*) FROM held GROUP BY port"))
        step(s, [&](sqlite3_stmt* row) {
            auto port = c.ports.find(column(row, 0));
            if (port != c.ports.end()) port->second.held = size_t(sqlite3_column_int64(row, 1));
        });
    return c;
}

bool PSPushStore::setToken(std::string_view environment, std::string_view port, const OBData& token) {
    sqlite3_stmt* s = statement("INSERT OR REPLACE INTO tokens (environment, port, token) VALUES (?, ?, ?)");
    if (!s) return false;
    bindAll(s, environment, port, token);
    return step(s) || failed("keep a token");
}

bool PSPushStore::setPort(std::string_view port, const Port& entry) {
    sqlite3_stmt* s = statement("INSERT OR REPLACE INTO ports (port, environment, topics) VALUES (?, ?, ?)");
    if (!s) return false;
    // The joined text is a temporary that lives until bindAll returns, which is enough because
    // bind has SQLite copy it.
    bindAll(s, port, std::string_view(entry.environment), std::string_view(joined(entry.topics)));
    return step(s) || failed("keep a port");
}

bool PSPushStore::setOwner(std::string_view port, uid_t user) {
    sqlite3_stmt* s = statement("INSERT OR REPLACE INTO owners (port, user) VALUES (?, ?)");
    if (!s) return false;
    bindAll(s, port, int64_t(user));
    return step(s) || failed("keep a port's owner");
}

// Only adds the row; no limit is applied here, so the caller has to make room with dropOldestHeld.
bool PSPushStore::hold(std::string_view port, std::string_view topic, std::string_view payload) {
    sqlite3_stmt* s = statement("INSERT INTO held (port, topic, payload) VALUES (?, ?, ?)");
    if (!s) return false;
    bindAll(s, port, topic, payload);
    return step(s) || failed("hold a message");
}

// With ids 7, 9 and 12 held for the port, 7 goes. With none held, min(id) is NULL, no row matches,
// and the result is still true.
bool PSPushStore::dropOldestHeld(std::string_view port) {
    sqlite3_stmt* s = statement("DELETE FROM held WHERE id = (SELECT min(id) FROM held WHERE port = ?)");
    if (!s) return false;
    bindAll(s, port);
    return step(s) || failed("drop a held message");
}

// One statement both deletes the row and returns it, so a message cannot be read and then left
// behind to be sent twice. Nothing held gives none without an error being logged.
std::optional<std::pair<std::string, std::string>> PSPushStore::takeOldestHeld(std::string_view port) {
    sqlite3_stmt* s = statement("DELETE FROM held WHERE id = (SELECT min(id) FROM held WHERE port = ?) RETURNING topic, payload");
    if (!s) return std::nullopt;
    bindAll(s, port);
    std::optional<std::pair<std::string, std::string>> message;
    if (!step(s, [&](sqlite3_stmt* row) { message.emplace(column(row, 0), column(row, 1)); })) failed("take a held message");
    return message;
}

void PSPushStore::obRegister(OBRegistry& r) { r.def<PSPushStore, OBObject>("PSPushStore"); }
