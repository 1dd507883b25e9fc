/*
 * Keeps the search index in one SQLite database used for several apps, with rows told apart by app
 * and index name. Changes enter through apply, which wraps them and an optional client state in
 * one transaction; reads and reindex requests are single statements. Public methods that use an
 * open connection take _mutex, while the private helpers expect it to be held already. Statement
 * hands out cached prepared statements and resets them on leaving scope.
 */
#include "PSSearchIndexStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <sqlite3.h>

#include <filesystem>

OB_REGISTERS(PSSearchIndexStore);

namespace {

// items.id is also the rowid of the matching items_text row. No trigger or foreign key ties the
// two, so code that adds or removes an item must do both. The script runs at every open, and IF
// NOT EXISTS leaves existing tables alone, so a column added here does not reach a database
// already made.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY, app TEXT NOT NULL, name TEXT NOT NULL, uid TEXT NOT NULL,
                                  domain TEXT NOT NULL DEFAULT '', attributes BLOB, UNIQUE (app, name, uid));
CREATE VIRTUAL TABLE IF NOT EXISTS items_text USING fts5(title, display_name, contributors, description);
CREATE TABLE IF NOT EXISTS client_state (app TEXT NOT NULL, name TEXT NOT NULL, data BLOB, PRIMARY KEY (app, name));
CREATE TABLE IF NOT EXISTS announcements (id INTEGER PRIMARY KEY, app TEXT NOT NULL, name TEXT NOT NULL, uid TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS reindex_requests (id INTEGER PRIMARY KEY, app TEXT NOT NULL, identifiers TEXT,
                                             acknowledged INTEGER NOT NULL DEFAULT 0);
)";

// Announcements are kept for looking at, not for ever.
constexpr int kKeptAnnouncements = 10000;

// SQLite reports the connection's most recent call, so this must run before any clean-up on the
// same connection. The handle is null when SQLite could not even allocate one.
Ref<OBError> sqliteError(sqlite3* db) {
    return OBError::make("PSSearchIndexErrorDomain", db ? sqlite3_errcode(db) : SQLITE_ERROR,
                         db ? sqlite3_errmsg(db) : "cannot open the index");
}

std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// The text as one FTS5 phrase: quoted, its quotes doubled, so no query syntax comes through.
std::string phrase(const std::string& text) {
    std::string q = "\"";
    // The text a "b" c becomes "a ""b"" c". Being one phrase, its words must stand next to each
    // other in that order: red car does not match car red.
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

}  // namespace

// A prepared statement of the store's cache, reset for its next use when done with.
struct PSSearchIndexStore::Statement {
    sqlite3_stmt* s = nullptr;
    // SQLite counts parameters from 1, so the bind calls must follow the order of the question
    // marks.
    int next = 1;
    Statement(PSSearchIndexStore* store, const char* sql) {
        // The reference points into the cache, so a new statement is stored there directly. Two
        // live Statement objects with the same SQL would share one sqlite3_stmt and disturb each
        // other, so uses of one SQL string must not nest.
        sqlite3_stmt*& cached = store->_statements[sql];
        if (!cached) sqlite3_prepare_v3(store->_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr);
        s = cached;
    }
    ~Statement() {
        // A SELECT left without a reset would keep its read transaction open; clearing the
        // bindings lets go of the copied values.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s != nullptr; }
    Statement& bind(const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the result of
        // phrase() may be gone before the statement runs.
        sqlite3_bind_text(s, next++, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int64_t v) {
        sqlite3_bind_int64(s, next++, v);
        return *this;
    }
    Statement& bind(const OBData& v) {
        sqlite3_bind_blob(s, next++, v.bytes(), int(v.length()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindNull() {
        sqlite3_bind_null(s, next++);
        return *this;
    }
    // True for a row and false for both the end and an error, so a read loop stops the same way on
    // either. run() is its counterpart for statements that return no rows.
    bool step() { return s && sqlite3_step(s) == SQLITE_ROW; }
    bool run() { return s && sqlite3_step(s) == SQLITE_DONE; }
    std::string text(int column) const {
        // The text is fetched before its length, because fetching may convert the value and change
        // the byte count.
        auto* p = sqlite3_column_text(s, column);
        return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(s, column))) : "";
    }
    int64_t integer(int column) const { return sqlite3_column_int64(s, column); }
    OBData blob(int column) const {
        return OBData(sqlite3_column_blob(s, column), size_t(sqlite3_column_bytes(s, column)));
    }
    bool isNull(int column) const { return sqlite3_column_type(s, column) == SQLITE_NULL; }
};

std::string PSSearchIndexStore::defaultPath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/SearchIndex/index.sqlite");
}

Ref<PSSearchIndexStore> PSSearchIndexStore::open(const std::string& path, Ref<OBError>* error) {
    std::error_code ec;
    // A failure here is left to show up as a failed open below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    sqlite3* db = nullptr;
    // The file is created on first use, and a path that is a symbolic link is refused.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        if (error) *error = sqliteError(db);
        // A failed open can still leave a handle that must be closed, after the error has been
        // read from it.
        sqlite3_close(db);
        return nullptr;
    }
    // Another connection may hold the write lock, so a blocked statement waits up to 5 seconds
    // before it fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // From here the store owns the connection, so the early return below closes it through the
    // destructor.
    Ref<PSSearchIndexStore> store = adopt(new PSSearchIndexStore(db));
    if (!store->exec("PRAGMA journal_mode=WAL") || !store->exec(kSchema)) {
        if (error) *error = sqliteError(db);
        return nullptr;
    }
    return store;
}

PSSearchIndexStore::~PSSearchIndexStore() {
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    for (auto& [sql, statement] : _statements) sqlite3_finalize(statement);
    sqlite3_close(_db);
}

bool PSSearchIndexStore::exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A null list removes everything under the app and name, while an empty list removes nothing.
// Callers supply the transaction that keeps both tables in step.
bool PSSearchIndexStore::deleteItems(const std::string& app, const std::string& name,
                                     const std::vector<std::string>* identifiers) {
    auto remove = [&](Statement& select) {
        // The ids are collected first, since deleting from items while a SELECT still walks it
        // could skip rows or return them unpredictably.
        std::vector<int64_t> ids;
        while (select.step()) ids.push_back(select.integer(0));
        for (int64_t id : ids) {
            Statement text(this, "DELETE FROM items_text WHERE rowid = ?");
            Statement row(this, "DELETE FROM items WHERE id = ?");
            if (!text.bind(id).run() || !row.bind(id).run()) return false;
        }
        return true;
    };
    if (!identifiers) {
        Statement select(this, "SELECT id FROM items WHERE app = ? AND name = ?");
        select.bind(app).bind(name);
        return remove(select);
    }
    for (const auto& uid : *identifiers) {
        Statement select(this, "SELECT id FROM items WHERE app = ? AND name = ? AND uid = ?");
        select.bind(app).bind(name).bind(uid);
        if (!remove(select)) return false;
    }
    return true;
}

bool PSSearchIndexStore::indexItem(const std::string& app, const std::string& name, const PSSearchableItem& item) {
    const std::vector<std::string> uid{item.uniqueIdentifier()};
    // The old row goes first because (app, name, uid) is unique. An item indexed again therefore
    // gets a new row in both tables instead of an update.
    if (!deleteItems(app, name, &uid)) return false;
    PSSearchAttributeSet* set = item.attributeSet();
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(set->attributes()), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    if (!data) return false;
    Statement row(this, "INSERT INTO items (app, name, uid, domain, attributes) VALUES (?, ?, ?, ?, ?)");
    if (!row.bind(app).bind(name).bind(item.uniqueIdentifier()).bind(item.domainIdentifier()).bind(*data).run()) return false;
    Statement text(this, "INSERT INTO items_text (rowid, title, display_name, contributors, description) VALUES (?, ?, ?, ?, ?)");
    // The id has to be read before this insert runs, as the insert changes the connection's last
    // rowid. It gives the text row the same id as the item row.
    return text.bind(sqlite3_last_insert_rowid(_db))
        .bind(set->title())
        .bind(set->displayName())
        .bind(joined(set->contributors()))
        .bind(set->contentDescription())
        .run();
}

bool PSSearchIndexStore::applyChange(const std::string& app, const std::string& name, const PSSearchIndexChange& change) {
    switch (change.kind) {
    case PSSearchIndexChange::Kind::Index:
        for (const auto& item : change.items)
            if (item && !indexItem(app, name, *item)) return false;
        return true;
    case PSSearchIndexChange::Kind::Delete: return deleteItems(app, name, &change.identifiers);
    case PSSearchIndexChange::Kind::DeleteAll: return deleteItems(app, name, nullptr);
    case PSSearchIndexChange::Kind::Announce:
        for (const auto& uid : change.identifiers) {
            Statement s(this, "INSERT INTO announcements (app, name, uid) VALUES (?, ?, ?)");
            if (!s.bind(app).bind(name).bind(uid).run()) return false;
        }
        {
            // With a highest id of 10500, ids up to 500 go and at most 10000 stay. The limit is
            // shared by all apps and names; below 10000 the bound is not positive and nothing is
            // removed.
            Statement trim(this, "DELETE FROM announcements WHERE id <= (SELECT MAX(id) FROM announcements) - ?");
            return trim.bind(int64_t(kKeptAnnouncements)).run();
        }
    }
    return false;
}

bool PSSearchIndexStore::apply(const std::string& app, const std::string& name,
                               const std::vector<PSSearchIndexChange>& changes, const std::optional<OBData>& clientState,
                               Ref<OBError>* error) {
    std::lock_guard guard(_mutex);
    // Takes the write lock at the start, so waiting for another writer happens here and not
    // halfway through the changes.
    bool ok = exec("BEGIN IMMEDIATE");
    // After the first failure the remaining changes are skipped.
    for (const auto& change : changes) ok = ok && applyChange(app, name, change);
    if (ok && clientState) {
        // The primary key keeps one state for each app and name, and the new one replaces it.
        // Without a state given, the earlier one stays.
        Statement s(this, "INSERT OR REPLACE INTO client_state (app, name, data) VALUES (?, ?, ?)");
        ok = s.bind(app).bind(name).bind(*clientState).run();
    }
    if (ok) ok = exec("COMMIT");
    if (!ok) {
        // Read before the rollback, which would replace the connection's error. A failed COMMIT
        // comes through here too.
        if (error) *error = sqliteError(_db);
        exec("ROLLBACK");
    }
    return ok;
}

std::optional<OBData> PSSearchIndexStore::clientState(const std::string& app, const std::string& name) {
    std::lock_guard guard(_mutex);
    // Declared after the guard, so the statement is reset while the lock is still held.
    Statement s(this, "SELECT data FROM client_state WHERE app = ? AND name = ?");
    s.bind(app).bind(name);
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.blob(0);
}

// Reads columns by position, so a SELECT passed here must give uid, domain and attributes in that
// order.
std::vector<Ref<PSSearchableItem>> PSSearchIndexStore::rows(Statement& s) {
    std::vector<Ref<PSSearchableItem>> out;
    while (s.step()) {
        OBValue attributes = OBPropertyListSerialization::propertyListWithData_options_format_error(s.blob(2), 0, nullptr, nullptr);
        out.push_back(PSSearchableItem::initWithUniqueIdentifier_domainIdentifier_attributeSet(
            s.text(0), s.text(1), PSSearchAttributeSet::makeWithDictionary(attributes.dictionary())));
    }
    return out;
}

std::vector<Ref<PSSearchableItem>> PSSearchIndexStore::items(const std::string& app, const std::string& name) {
    std::lock_guard guard(_mutex);
    Statement s(this, "SELECT uid, domain, attributes FROM items WHERE app = ? AND name = ? ORDER BY uid");
    s.bind(app).bind(name);
    return rows(s);
}

// Searches all of the app's named indexes, unlike items(), which reads one. The text table has no
// app column, so the join supplies the filter; the best match comes first.
std::vector<Ref<PSSearchableItem>> PSSearchIndexStore::query(const std::string& app, const std::string& text, size_t limit) {
    std::lock_guard guard(_mutex);
    Statement s(this,
                "SELECT i.uid, i.domain, i.attributes FROM items_text t JOIN items i ON i.id = t.rowid "
                "WHERE items_text MATCH ? AND i.app = ? ORDER BY t.rank LIMIT ?");
    s.bind(phrase(text)).bind(app).bind(int64_t(limit));
    return rows(s);
}

std::vector<std::string> PSSearchIndexStore::announcements(const std::string& app, const std::string& name) {
    std::lock_guard guard(_mutex);
    Statement s(this, "SELECT uid FROM announcements WHERE app = ? AND name = ? ORDER BY id");
    s.bind(app).bind(name);
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.text(0));
    return out;
}

int64_t PSSearchIndexStore::addReindexRequest(const std::string& app,
                                              const std::optional<std::vector<std::string>>& identifiers) {
    std::lock_guard guard(_mutex);
    Statement s(this, "INSERT INTO reindex_requests (app, identifiers) VALUES (?, ?)");
    s.bind(app);
    if (identifiers) {
        OBArray a;
        for (const auto& id : *identifiers) a.emplace_back(id);
        auto json = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(std::move(a)), 0, nullptr);
        // Falling back to an empty array keeps a failed encoding from being stored as NULL, which
        // stands for a request to reindex everything.
        s.bind(json ? std::string(json->view()) : std::string("[]"));
    } else {
        s.bindNull();
    }
    // Row ids start at 1 here, so 0 can stand for failure.
    return s.run() ? sqlite3_last_insert_rowid(_db) : 0;
}

std::vector<PSSearchIndexReindexRequest> PSSearchIndexStore::pendingReindexRequests(const std::string& app) {
    std::lock_guard guard(_mutex);
    Statement s(this, "SELECT id, identifiers FROM reindex_requests WHERE app = ? AND acknowledged = 0 ORDER BY id");
    s.bind(app);
    std::vector<PSSearchIndexReindexRequest> out;
    while (s.step()) {
        // A NULL column sets all; a stored list, even an empty one, leaves it false and is decoded
        // below.
        PSSearchIndexReindexRequest r{s.integer(0), s.isNull(1), {}};
        if (!r.all) {
            OBValue ids = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(s.text(1)), 0, nullptr);
            for (const auto& v : ids.array()) r.identifiers.push_back(v.string());
        }
        out.push_back(std::move(r));
    }
    return out;
}

void PSSearchIndexStore::acknowledgeReindexRequest(int64_t requestID) {
    std::lock_guard guard(_mutex);
    // Acknowledging twice changes nothing further, and an unknown id matches no row.
    Statement s(this, "UPDATE reindex_requests SET acknowledged = 1 WHERE id = ?");
    s.bind(requestID).run();
}

bool PSSearchIndexStore::isReindexRequestAcknowledged(int64_t requestID) {
    std::lock_guard guard(_mutex);
    Statement s(this, "SELECT acknowledged FROM reindex_requests WHERE id = ?");
    s.bind(requestID);
    // An unknown id gives false, just like a request still waiting.
    return s.step() && s.integer(0) != 0;
}

void PSSearchIndexStore::obRegister(OBRegistry& r) {
    r.def<PSSearchIndexStore, OBObject>("PSSearchIndexStore");
}
