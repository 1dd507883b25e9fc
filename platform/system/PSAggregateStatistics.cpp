/*
 * Keeps named integer counters in one SQLite table, reached through a single connection that the
 * whole process shares. The public calls check the key, then pass fixed SQL text to `run`, which
 * takes the connection's lock, opens the store when needed, binds the parameters and steps the
 * statement to its end. Writers return whether that succeeded. Readers ignore the result, so a
 * store that cannot be opened reads as 0 or as an empty dictionary.
 */
#include "platform/system/PSAggregateStatistics.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <sqlite3.h>

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS scalars (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

// One connection per process, opened again when the device root changes (tests).
struct Connection {
    std::mutex lock;
    std::string path;
    sqlite3* db = nullptr;

    // Call with `lock` held. The handle stays owned by the connection, so callers must not close
    // it. After a failure `db` is null, so the next call tries again even for the same path.
    sqlite3* open() {
        std::string wanted = PSAggregateStatistics::storePath();
        if (db && path == wanted) return db;
        sqlite3_close(db);
        db = nullptr;
        path = wanted;
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(wanted).parent_path(), ignored);
        if (sqlite3_open_v2(wanted.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails, and it still has to be
            // closed.
            sqlite3_close(db);
            return db = nullptr;
        }
        // Other programs count at the same time: wait for their writes rather than fail.
        sqlite3_busy_timeout(db, 30000);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return db = nullptr;
        }
        return db;
    }
};

Connection& connection() {
    // Never deleted, so counting still works while other static objects are being destroyed at
    // exit.
    static Connection* shared = new Connection;
    return *shared;
}

// A NUL is refused because `allScalars` reads keys back as C strings, which would end at it.
bool validKey(std::string_view key) {
    return !key.empty() && key.size() <= PSAggregateStatistics::kMaximumKeyLength &&
           key.find('\0') == std::string_view::npos;
}

// Runs one statement with the key (and value) bound; `row` sees each result row.
bool run(const char* sql, std::string_view key, const int64_t* value,
         const std::function<void(sqlite3_stmt*)>& row = {}) {
    Connection& c = connection();
    // Held until the statement is finalized, `row` calls included: a `row` that called back into
    // this class would deadlock.
    std::lock_guard lock(c.lock);
    sqlite3* db = c.open();
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
    int index = 1;
    // With a key, the key is ?1 and the value ?2. An empty key means the statement takes none.
    if (!key.empty()) sqlite3_bind_text(statement, index++, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (value) sqlite3_bind_int64(statement, index, *value);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        if (row) row(statement);
    sqlite3_finalize(statement);
    return step == SQLITE_DONE;
}

}  // namespace

std::string PSAggregateStatistics::storePath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/AggregateStatistics/Scalars.sqlite");
}

bool PSAggregateStatistics::addValue_forScalarKey(int64_t value, std::string_view key) {
    // `value` is the stored number and `excluded.value` the new one: 5 stored and -2 added leaves
    // 3.
    return validKey(key) && run("INSERT INTO scalars (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = value + excluded.value",
                                key, &value);
}

bool PSAggregateStatistics::setValue_forScalarKey(int64_t value, std::string_view key) {
    return validKey(key) && run("INSERT INTO scalars (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                key, &value);
}

int64_t PSAggregateStatistics::valueForScalarKey(std::string_view key) {
    int64_t result = 0;
    if (validKey(key))
        run("SELECT value FROM scalars WHERE key = ?1", key, nullptr,
            [&](sqlite3_stmt* s) { result = sqlite3_column_int64(s, 0); });
    return result;
}

OBDictionary PSAggregateStatistics::allScalars() {
    OBDictionary scalars;
    run("SELECT key, value FROM scalars ORDER BY key", {}, nullptr, [&](sqlite3_stmt* s) {
        scalars.set(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), OBValue(sqlite3_column_int64(s, 1)));
    });
    return scalars;
}

OB_REGISTERS(PSAggregateStatistics);

void PSAggregateStatistics::obRegister(OBRegistry& r) {
    r.def<PSAggregateStatistics, OBObject>("PSAggregateStatistics").factory(nullptr);
}
