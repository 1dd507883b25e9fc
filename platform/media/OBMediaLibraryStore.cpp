/*
 * Keeps the media library in one SQLite file and hands out its rows as plain records. Opening
 * takes a file lock, checks the database, sets a damaged one aside and upgrades the schema before
 * the store is handed out. Adding, removing and changing items runs inside performWrite, which
 * raises the revision once, lets the block log its entity changes under that revision, and posts
 * the change notification after the commit. One lock guards the connection; nested calls take it
 * again on the same thread, so it has to be re-entrant. Property names reach the SQL through fixed
 * tables, and values are bound.
 */
#include "OBMediaLibraryStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBClock.h"
#include "platform/system/PSNotifyCenter.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(OBMediaLibraryStore);

namespace fs = std::filesystem;

namespace {

// Held while a process opens, checks, repairs or sets up the library.
class OpeningLock {
public:
    explicit OpeningLock(const std::string& path)
        : _fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        // flock waits until the other holder is done; a signal can interrupt the wait, which is
        // then started again.
        if (_fd >= 0)
            while (::flock(_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    // Closing the descriptor releases the lock. The lock file stays, since removing it could leave
    // one process locking the removed file while another locks a new one under the same name.
    ~OpeningLock() {
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would close the same descriptor twice, and the first close would already release the
    // lock.
    OpeningLock(const OpeningLock&) = delete;
    OpeningLock& operator=(const OpeningLock&) = delete;

private:
    int _fd;
};

constexpr const char* kLibraryFile = "MediaLibrary.sqlitedb";
constexpr const char* kAccountFile = "AccountCache.sqlitedb";
constexpr const char* kMediaFolder = "/var/mobile/Media";

// The version 1 tables. DETAIL_COLUMNS is a placeholder that schemaSQL replaces, so this text is
// not valid SQL as it stands. Libraries already in use are changed by the later steps, not by
// edits here: CREATE TABLE IF NOT EXISTS leaves an existing table as it is.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS library_property (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS base_location (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS artwork (token TEXT PRIMARY KEY, relative_path TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS album (persistent_id INTEGER PRIMARY KEY, title TEXT NOT NULL, artist TEXT NOT NULL DEFAULT '',
                                  artwork_token TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS album_title ON album (title);
CREATE TABLE IF NOT EXISTS item (persistent_id INTEGER PRIMARY KEY, media_type INTEGER NOT NULL,
                                 title TEXT NOT NULL DEFAULT '', artist TEXT NOT NULL DEFAULT '',
                                 album_pid INTEGER NOT NULL REFERENCES album (persistent_id),
                                 track_number INTEGER NOT NULL DEFAULT 0, track_count INTEGER NOT NULL DEFAULT 0,
                                 duration REAL NOT NULL DEFAULT 0, base_location_id INTEGER REFERENCES base_location (id),
                                 location TEXT NOT NULL DEFAULT '', bookmark_time REAL NOT NULL DEFAULT 0,
                                 has_been_played INTEGER NOT NULL DEFAULT 0, play_count INTEGER NOT NULL DEFAULT 0,
                                 last_played_date REAL NOT NULL DEFAULT 0, artwork_token TEXT NOT NULL DEFAULT '',
                                 store_item_id INTEGER NOT NULL DEFAULT 0 DETAIL_COLUMNS);
CREATE INDEX IF NOT EXISTS item_album ON item (album_pid, track_number);
CREATE TABLE IF NOT EXISTS chapter (item_pid INTEGER NOT NULL REFERENCES item (persistent_id) ON DELETE CASCADE,
                                    kind INTEGER NOT NULL, chapter_index INTEGER NOT NULL, title TEXT NOT NULL DEFAULT '',
                                    start_time REAL NOT NULL, duration REAL NOT NULL, artwork_token TEXT NOT NULL DEFAULT '',
                                    url TEXT NOT NULL DEFAULT '', PRIMARY KEY (item_pid, kind, chapter_index));
CREATE TABLE IF NOT EXISTS container (persistent_id INTEGER PRIMARY KEY, name TEXT NOT NULL, kind INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS entity_change (id INTEGER PRIMARY KEY, revision INTEGER NOT NULL, kind INTEGER NOT NULL,
                                          persistent_id INTEGER NOT NULL, deleted INTEGER NOT NULL,
                                          media_types INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS entity_change_revision ON entity_change (revision);
)";

// Version 2: the writer's tables. Store values move out of item into item_store (keyed by item_pid, so its
// ROWID is the item's), listening stats into item_stats; albums gain their representative item, playlists
// their cloud identifier, all three a liked state. album_pid and container_pid are the persistent_id
// columns under the names the writer's statements use (computed, not stored twice).
constexpr const char* kSchemaStep2 = R"(
CREATE TABLE item_store (item_pid INTEGER PRIMARY KEY REFERENCES item (persistent_id) ON DELETE CASCADE,
                         store_item_id INTEGER NOT NULL DEFAULT 0, subscription_store_item_id INTEGER NOT NULL DEFAULT 0,
                         store_playlist_id INTEGER NOT NULL DEFAULT 0, store_talevo_id INTEGER NOT NULL DEFAULT 0,
                         is_subscription INTEGER NOT NULL DEFAULT 0, purchase_history_id INTEGER NOT NULL DEFAULT 0,
                         store_family_account_id INTEGER NOT NULL DEFAULT 0, is_ota_purchased INTEGER NOT NULL DEFAULT 0,
                         download_identifier TEXT, needs_restore INTEGER NOT NULL DEFAULT 0);
INSERT INTO item_store (item_pid, store_item_id, store_playlist_id) SELECT persistent_id, store_item_id, store_playlist_id FROM item;
CREATE INDEX item_store_store_item_id ON item_store (store_item_id);
CREATE INDEX item_store_subscription_store_item_id ON item_store (subscription_store_item_id);
CREATE INDEX item_store_store_playlist_id ON item_store (store_playlist_id);
CREATE INDEX item_store_download_identifier ON item_store (download_identifier);
CREATE TABLE item_stats (item_pid INTEGER PRIMARY KEY REFERENCES item (persistent_id) ON DELETE CASCADE,
                         liked_state INTEGER NOT NULL DEFAULT 0, keep_local INTEGER NOT NULL DEFAULT 0);
INSERT INTO item_stats (item_pid) SELECT persistent_id FROM item;
ALTER TABLE item DROP COLUMN store_item_id;
ALTER TABLE item DROP COLUMN store_playlist_id;
ALTER TABLE item ADD COLUMN protection_type INTEGER NOT NULL DEFAULT 0;
ALTER TABLE album ADD COLUMN representative_item_pid INTEGER NOT NULL DEFAULT 0;
ALTER TABLE album ADD COLUMN liked_state INTEGER NOT NULL DEFAULT 0;
ALTER TABLE album ADD COLUMN store_album_id INTEGER NOT NULL DEFAULT 0;
ALTER TABLE album ADD COLUMN album_pid INTEGER GENERATED ALWAYS AS (persistent_id) VIRTUAL;
UPDATE album SET representative_item_pid = COALESCE((SELECT persistent_id FROM item WHERE item.album_pid = album.persistent_id
                                                     ORDER BY track_number, persistent_id LIMIT 1), 0);
ALTER TABLE container ADD COLUMN cloud_global_id TEXT NOT NULL DEFAULT '';
ALTER TABLE container ADD COLUMN liked_state INTEGER NOT NULL DEFAULT 0;
ALTER TABLE container ADD COLUMN container_pid INTEGER GENERATED ALWAYS AS (persistent_id) VIRTUAL;
CREATE INDEX container_cloud_global_id ON container (cloud_global_id);
CREATE TABLE database_property (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

// Version 3: when each part was last listened to (seconds since 2001, 0 never), which the book's position reads
// to find the part a multi-part book stopped in.
constexpr const char* kSchemaStep3 = R"(
ALTER TABLE item ADD COLUMN date_accessed REAL NOT NULL DEFAULT 0;
)";

// Descriptive item values, each a column of its own.
struct DetailColumn {
    const char* property;
    const char* column;
    // Decides the SQL type and default in schemaSQL, the way insertItem binds the value and the
    // way itemDetails reads it back.
    enum Kind { Text, Integer, Real } kind;
    const char* table = "item";  // item, or item_store for store values
    bool inItem() const { return std::strcmp(table, "item") == 0; }
};

// The order of this list is shared by the column list, the placeholders, the binds and the reads,
// which all loop over it. A new entry changes the version 1 table only, so libraries already made
// need a schema step that adds the column.
const std::vector<DetailColumn>& detailColumns() {
    static const auto* columns = new std::vector<DetailColumn>{
        {"storeAccountID", "store_account_id", DetailColumn::Integer},
        {"storePlaylistID", "store_playlist_id", DetailColumn::Integer, "item_store"},
        {"sortTitle", "sort_title", DetailColumn::Text},
        {"sortArtist", "sort_artist", DetailColumn::Text},
        {"sortAlbumTitle", "sort_album_title", DetailColumn::Text},
        {"sortAlbumArtist", "sort_album_artist", DetailColumn::Text},
        {"genre", "genre", DetailColumn::Text},
        {"comments", "comments", DetailColumn::Text},
        {"isExplicit", "is_explicit", DetailColumn::Integer},
        {"fileSize", "file_size", DetailColumn::Integer},
        {"rating", "rating", DetailColumn::Integer},
        {"releaseDate", "release_date", DetailColumn::Real},
        {"purchaseDate", "purchase_date", DetailColumn::Real},
        {"shortDescription", "short_description", DetailColumn::Text},
        {"longDescription", "long_description", DetailColumn::Text},
    };
    return *columns;
}

// The version 1 tables; kSchemaStep2 then brings them to the present version.
std::string schemaSQL() {
    // Columns of item_store are included too: version 1 kept store_playlist_id in item, and step 2
    // copies it from there before dropping it. A text entry becomes, for example, ", sort_title
    // TEXT NOT NULL DEFAULT ''".
    std::string details;
    for (const auto& d : detailColumns())
        details += std::string(",\n    ") + d.column + (d.kind == DetailColumn::Text ? " TEXT NOT NULL DEFAULT ''"
                                                   : d.kind == DetailColumn::Integer ? " INTEGER NOT NULL DEFAULT 0"
                                                                                     : " REAL NOT NULL DEFAULT 0");
    std::string sql = kSchema;
    sql.replace(sql.find(" DETAIL_COLUMNS"), std::strlen(" DETAIL_COLUMNS"), details);
    return sql;
}

// The detail columns of the item table (insertion), or of item and item_store qualified (reads).
std::string detailColumnList(bool qualified) {
    // Each name is preceded by a comma, so the list can follow other columns directly;
    // itemDetails, where it comes first, cuts the two leading characters. Unqualified it begins ",
    // store_account_id, sort_title", without store_playlist_id; qualified it begins ",
    // item.store_account_id, item_store.store_playlist_id".
    std::string list;
    for (const auto& d : detailColumns())
        if (qualified || d.inItem()) list += std::string(", ") + (qualified ? std::string(d.table) + "." : "") + d.column;
    return list;
}

// Filterable properties and the column each stands for; nothing else reaches the SQL.
const std::vector<std::pair<std::string, std::string>>& propertyColumns() {
    // The columns are qualified because itemsSQL joins several tables, and both item and album
    // have a title and an artist. The media type is not here: it is filtered by a mask of its own.
    static const auto* table = new std::vector<std::pair<std::string, std::string>>{
        {"persistentID", "item.persistent_id"},   {"title", "item.title"},
        {"artist", "item.artist"},                {"albumTitle", "album.title"},
        {"albumArtist", "album.artist"},          {"albumPersistentID", "item.album_pid"},
        {"hasBeenPlayed", "item.has_been_played"}, {"storeItemID", "item_store.store_item_id"},
        {"trackNumber", "item.track_number"},     {"storePlaylistID", "item_store.store_playlist_id"},
    };
    return *table;
}

const std::string* columnFor(std::string_view property) {
    // The pointer leads into a table that is never destroyed, so it stays valid. Null means the
    // property cannot be filtered on, which callers must check before they build SQL.
    for (const auto& [name, column] : propertyColumns())
        if (name == property) return &column;
    return nullptr;
}

// Writable item values and their columns.
const std::map<std::string, std::string, std::less<>>& writableColumns() {
    // setItemValues pastes these column names into its UPDATE, so a property must be found here
    // before it is used. The columns are all NOT NULL, and a null value therefore makes the write
    // fail.
    static const auto* table = new std::map<std::string, std::string, std::less<>>{
        {"bookmarkTime", "bookmark_time"}, {"hasBeenPlayed", "has_been_played"},
        {"playCount", "play_count"},       {"lastPlayedDate", "last_played_date"},
        {"dateAccessed", "date_accessed"}};
    return *table;
}

// Pairs the single type stored with an item with the query type, which is tested as a bit mask.
// Imported types missing here map to 0, so a query with a media-type mask does not find such
// items.
const std::vector<std::pair<int64_t, uint64_t>>& mediaTypeMap() {
    static const auto* map = new std::vector<std::pair<int64_t, uint64_t>>{
        {OBImportedMediaTypeMusic, OBMediaTypeMusic},
        {OBImportedMediaTypePodcast, OBMediaTypePodcast},
        {OBImportedMediaTypeAudiobook, OBMediaTypeAudioBook},
        {OBImportedMediaTypeAudioCourse, OBMediaTypeAudioCourse},
        {OBImportedMediaTypeMovie, OBMediaTypeMovie},
        {OBImportedMediaTypeTelevisionEpisode, OBMediaTypeTVShow},
        {OBImportedMediaTypeVideoPodcast, OBMediaTypeVideoPodcast},
        {OBImportedMediaTypeMusicVideo, OBMediaTypeMusicVideo},
        {OBImportedMediaTypeVideoCourse, OBMediaTypeVideoCourse},
    };
    return *map;
}

int64_t newPersistentID() {
    // One generator per thread, so no lock is needed to draw a number.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    int64_t pid = 0;
    while (pid == 0) pid = int64_t(random() >> 1);
    // The shift clears the top bit, so the result is never negative. 0 is drawn again because it
    // has a meaning elsewhere: an item without an identifier yet, an album that could not be made,
    // an album without a representative item.
    return pid;
}

OBLog& storeLog() {
    static OBLog* log = OBLog::logWithSubsystem_category("com.orivane.media", "library").leak();
    return *log;
}

// Whether a path is inside a folder once links are followed (the file itself need not exist).
bool isInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Compares whole path components, not characters: /x/MediaOld is not inside /x/Media, though
    // the text begins the same. The folder counts as inside itself. A path that cannot be resolved
    // is treated as outside.
    auto [b, r] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    return b == base.end();
}

bool isPlainRelative(const std::string& relative) {
    if (relative.empty() || relative.front() == '/') return false;
    // Refuses ".." as a component wherever it stands, so "a/../b" is refused too, while a name
    // such as "a..b" passes. Links are not looked at here; isInside follows them.
    for (const auto& part : fs::path(relative))
        if (part == "..") return false;
    return true;
}

}  // namespace

// A prepared statement, finalised when done with.
struct OBMediaLibraryStore::Statement {
    sqlite3_stmt* s = nullptr;
    // The position of the next bind, counted from 1 as SQLite does. Each bind moves it on, so
    // binds must come in the order of the question marks.
    int next = 1;
    // A failed prepare leaves s null. Binds then have no effect, and step and run answer false, so
    // callers can chain the calls and test only the last result. Only the first statement of the
    // text is prepared; several at once go through exec.
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
    Statement& bind(int64_t v) {
        sqlite3_bind_int64(s, next++, v);
        return *this;
    }
    Statement& bind(double v) {
        sqlite3_bind_double(s, next++, v);
        return *this;
    }
    Statement& bind(const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be
        // passed. The length is given, so zero bytes inside the text are kept.
        sqlite3_bind_text(s, next++, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(const OBValue& v) {
        if (v.isString()) return bind(v.string());
        // Reals are tested before numbers in general, so that 12.5 is not bound as the integer 12.
        // What is neither string nor number, a date included, is bound as NULL.
        if (v.isReal()) return bind(v.doubleValue());
        if (v.isNumber()) return bind(v.longLongValue());
        sqlite3_bind_null(s, next++);
        return *this;
    }
    // True only while there is a row to read. The end of the rows and an error both give false.
    bool step() { return s && sqlite3_step(s) == SQLITE_ROW; }
    bool run() {
        if (!s) return false;
        const int rc = sqlite3_step(s);
        // A row also counts as success, for statements that return something; what they return is
        // not read.
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    int64_t integer(int i) { return sqlite3_column_int64(s, i); }
    double real(int i) { return sqlite3_column_double(s, i); }
    std::string text(int i) {
        // The text is fetched before its length, because asking for the text may convert the value
        // and change the byte count. NULL becomes an empty string.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return t ? std::string(t, size_t(sqlite3_column_bytes(s, i))) : std::string();
    }
};

std::string OBMediaLibraryStore::defaultFolder() { return OBDeviceRoot::hostPath("/var/mobile/Library/MediaLibrary"); }

Ref<OBMediaLibraryStore> OBMediaLibraryStore::openDefault(Ref<OBError>* error) { return openInFolder(defaultFolder(), error); }

Ref<OBMediaLibraryStore> OBMediaLibraryStore::openInFolder(const std::string& folder, Ref<OBError>* error) {
    Ref<OBMediaLibraryStore> store = adopt(new OBMediaLibraryStore(folder));
    // When opening fails, the only reference goes away here and the destructor closes whatever was
    // opened.
    return store->open(error) ? store : nullptr;
}

OBMediaLibraryStore::~OBMediaLibraryStore() {
    // Cached statements are finalised first. sqlite3_close_v2 also accepts statements that callers
    // still own: the connection then lives on until the last of them is finalised.
    finalizeStatements();
    if (_db) sqlite3_close_v2(_db);
}

void OBMediaLibraryStore::finalizeStatements() {
    for (auto& [sql, statement] : _statements) sqlite3_finalize(statement);
    // Emptied so that a second call, such as the destructor's after keepDamagedAside, does not
    // finalise the same statements again.
    _statements.clear();
}

// Statements are cached by their exact SQL text. With owned false the store keeps the statement
// and finalises it itself; with owned true the cache was full and the caller must finalise it. A
// cached statement is returned without being reset here. Null means the SQL could not be prepared.
sqlite3_stmt* OBMediaLibraryStore::preparedStatement(const std::string& sql, bool* owned) {
    std::lock_guard g(_lock);
    *owned = false;
    if (auto found = _statements.find(sql); found != _statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    // The tail is what follows the first statement. Anything left there refuses the whole text, so
    // "SELECT 1;" is accepted and "SELECT 1; SELECT 2" is not.
    if (sqlite3_prepare_v3(_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, &tail) != SQLITE_OK ||
        !statement || (tail && *tail)) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (_statements.size() < MaximumCachedStatements) _statements.emplace(sql, statement);
    else *owned = true;
    return statement;
}

int64_t OBMediaLibraryStore::makePersistentID() { return newPersistentID(); }

uint64_t OBMediaLibraryStore::queryMediaTypeForImportedType(int64_t importedType) {
    for (const auto& [imported, query] : mediaTypeMap())
        if (imported == importedType) return query;
    return 0;
}

bool OBMediaLibraryStore::isFilterableProperty(std::string_view property) { return columnFor(property) != nullptr; }

std::vector<std::string> OBMediaLibraryStore::detailProperties() {
    std::vector<std::string> names;
    for (const auto& d : detailColumns()) names.push_back(d.property);
    return names;
}

std::vector<std::string> OBMediaLibraryStore::filterableProperties() {
    std::vector<std::string> names;
    for (const auto& p : propertyColumns()) names.push_back(p.first);
    return names;
}

// Reads the error of the most recent call on the connection, so it must be asked for directly
// after the failure, before a ROLLBACK or another statement replaces it.
Ref<OBError> OBMediaLibraryStore::sqliteError(const std::string& what) const {
    return OBError::make(std::string(OBMediaLibraryErrorDomain), _db ? sqlite3_errcode(_db) : SQLITE_ERROR,
                         what + ": " + (_db ? sqlite3_errmsg(_db) : "cannot open the library"));
}

bool OBMediaLibraryStore::exec(const char* sql, Ref<OBError>* error) {
    // Runs all statements of the text in turn and stops at the first that fails; those before it
    // stay done unless a transaction around them is rolled back.
    if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (error) *error = sqliteError(sql);
    return false;
}

bool OBMediaLibraryStore::openFile(Ref<OBError>* error) {
    const std::string path = _folder + "/" + kLibraryFile;
    // SQLite usually gives a connection even when opening fails. It stays in _db, so that
    // sqliteError can read the message and open or the destructor can close it.
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        if (error) *error = sqliteError("open " + path);
        return false;
    }
    sqlite3_busy_timeout(_db, 10000);
    return exec("PRAGMA journal_mode=WAL", error) && exec("PRAGMA foreign_keys=ON", error);
}

// Damaged: the file is no database, or the database fails its check. A database another process
// is making or checking is not damaged: opening holds a lock every process of the root takes.
bool OBMediaLibraryStore::open(Ref<OBError>* error) {
    std::error_code ec;
    fs::create_directories(_folder + "/Artwork", ec);
    OpeningLock lock(_folder + "/" + kLibraryFile + ".lock");
    // Two rounds at most: the first may find a damaged file and move it aside, the second then
    // starts with a new one. Any other failure ends the loop in the first round.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (_db) sqlite3_close_v2(_db);
        _db = nullptr;
        Ref<OBError> failure;
        bool damaged = false;
        if (!openFile(&failure)) {
            damaged = failure && (failure->code() == SQLITE_NOTADB || failure->code() == SQLITE_CORRUPT);
        } else {
            // Stays empty when the check gave no row at all, which is an error of the statement
            // and not a finding about the database.
            std::optional<std::string> verdict;
            {
                Statement check(_db, "PRAGMA quick_check");  // done before the schema's write begins
                if (check.step()) verdict = check.text(0);
            }
            if (!verdict) {
                failure = sqliteError("check");
                // Only these two codes speak of the file's contents. A busy or unreadable file
                // must not be moved aside, because its data may be intact.
                damaged = failure->code() == SQLITE_NOTADB || failure->code() == SQLITE_CORRUPT;
            } else if (*verdict != "ok") {
                damaged = true;
            } else {
                struct stat st {};
                // Remembered while the opening lock is held, so it belongs to the file just opened
                // and checked; isReplaced compares against it later.
                if (::stat((_folder + "/" + kLibraryFile).c_str(), &st) == 0) _inode = uint64_t(st.st_ino);
                // A schema failure is returned as it is and does not count as damage: a library of
                // a newer version, for example, stays where it is.
                return createSchema(error);
            }
        }
        if (!damaged || attempt == 1) {
            if (error) *error = failure ? failure : sqliteError("check");
            return false;
        }
        keepDamagedAside();
    }
    return false;
}

void OBMediaLibraryStore::keepDamagedAside() {
    finalizeStatements();
    // Closed before the rename, so that this connection no longer works on the file under its old
    // name.
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    const std::string base = _folder + "/" + kLibraryFile;
    // The new UUID gives each damaged file a name of its own, so one kept earlier is not
    // overwritten.
    const std::string aside = base + ".damaged-" + OBUUID::make()->UUIDString();
    std::error_code ec;
    fs::rename(base, aside, ec);
    // The write-ahead log and its index belong to the old database. Left in place, they would be
    // found beside the new file of the same name. Errors are ignored, since the files are often
    // absent.
    fs::remove(base + "-wal", ec);
    fs::remove(base + "-shm", ec);
    storeLog().fault("the media library was damaged: kept aside as %@; a new library with a new sync validity is made, "
                     "readers start again from 0", aside);
}

bool OBMediaLibraryStore::createSchema(Ref<OBError>* error) {
    std::lock_guard g(_lock);
    // IMMEDIATE takes the write lock before the version is read, so no other connection can change
    // the schema between the reading and the upgrade. All steps and the new version number are in
    // this one transaction: an upgrade that fails leaves the library as it was.
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    Statement version(_db, "PRAGMA user_version");
    const int64_t found = version.step() ? version.integer(0) : 0;
    // The usual case: nothing was written, and the commit just ends the transaction.
    if (found == SchemaVersion) return exec("COMMIT", error);
    if (found > SchemaVersion) {
        exec("ROLLBACK");
        if (error) *error = OBError::make(std::string(OBMediaLibraryErrorDomain), 1, "the library is of a newer version");
        return false;
    }
    bool ok = true;
    // A new file reads as version 0 and runs all the steps; version 1 starts at step 2, and
    // version 2 runs only step 3.
    if (found < 1) {
        ok = exec(schemaSQL().c_str(), error);
        // The sync validity is made once, with the library. OR IGNORE keeps a value that is
        // already there, because a new one would tell readers that this is another library.
        ok = ok && Statement(_db, "INSERT OR IGNORE INTO library_property (key, value) VALUES ('sync_validity', ?)")
                       .bind(OBUUID::make()->UUIDString())
                       .run();
        ok = ok && exec("INSERT OR IGNORE INTO library_property (key, value) VALUES ('revision', '0')", error);
    }
    if (found < 2) ok = ok && exec(kSchemaStep2, error);
    // Needs no test of its own: the present version and newer ones have already returned above.
    ok = ok && exec(kSchemaStep3, error);
    ok = ok && exec(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str(), error);
    if (!ok) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT", error);
}

bool OBMediaLibraryStore::isReplaced() const {
    struct stat st {};
    // A file that is gone counts as replaced. When another process moves a damaged library aside,
    // the path leads to a new file with another inode, while this connection still holds the old
    // one.
    return ::stat((_folder + "/" + kLibraryFile).c_str(), &st) != 0 || uint64_t(st.st_ino) != _inode;
}

std::string OBMediaLibraryStore::syncValidity() {
    std::lock_guard g(_lock);
    Statement s(_db, "SELECT value FROM library_property WHERE key = 'sync_validity'");
    return s.step() ? s.text(0) : std::string();
}

int64_t OBMediaLibraryStore::revision() {
    std::lock_guard g(_lock);
    // The value column is text, so the number is cast; compared as text, "9" would come after
    // "10".
    Statement s(_db, "SELECT CAST(value AS INTEGER) FROM library_property WHERE key = 'revision'");
    return s.step() ? s.integer(0) : 0;
}

// Belongs inside a write transaction: the update and the read are two statements, and a rollback
// has to take the number back. performWrite calls it once for its outermost write.
int64_t OBMediaLibraryStore::bumpRevision() {
    Statement(_db, "UPDATE library_property SET value = CAST(value AS INTEGER) + 1 WHERE key = 'revision'").run();
    Statement s(_db, "SELECT CAST(value AS INTEGER) FROM library_property WHERE key = 'revision'");
    return s.step() ? s.integer(0) : 0;
}

void OBMediaLibraryStore::recordEntityChange(int64_t kind, int64_t pid, bool deleted, uint64_t mediaTypes) {
    // Uses the revision set by the outermost performWrite, so it must be called inside one. All
    // changes of one write carry the same revision and are told apart by the row id, which gives
    // their order.
    Statement(_db, "INSERT INTO entity_change (revision, kind, persistent_id, deleted, media_types) VALUES (?, ?, ?, ?, ?)")
        .bind(_writeRevision)
        .bind(kind)
        .bind(pid)
        .bind(int64_t(deleted))
        .bind(int64_t(mediaTypes))
        .run();
}

bool OBMediaLibraryStore::commitAndAnnounce(Ref<OBError>* error) {
    if (!exec("COMMIT", error)) {
        // A COMMIT that fails can leave the transaction open, and the next BEGIN would then be
        // refused.
        exec("ROLLBACK");
        return false;
    }
    // Posted only after the commit, so that a listener that reads at once finds the new rows.
    PSNotifyCenter::shared()->post(OBMediaLibraryChangedNotifyName);
    return true;
}

// A write inside another is a savepoint of the outer transaction: its failure undoes only itself, and the
// outermost write commits (or rolls back) everything once, with one revision.
bool OBMediaLibraryStore::performWrite(const std::function<bool()>& block, Ref<OBError>* error) {
    std::lock_guard g(_lock);
    // The depth tells an outer write from one made inside its block. It can be trusted for this
    // because the lock is held for the whole write, so other threads wait and only the same thread
    // can get here again.
    const bool outermost = _writeDepth == 0;
    const std::string savepoint = "write" + std::to_string(_writeDepth);
    if (!exec(outermost ? "BEGIN IMMEDIATE" : ("SAVEPOINT " + savepoint).c_str(), error)) return false;
    // Done first, so every change logged by the block has the new revision. With revision 41
    // stored, the write and all writes nested in it log under 42; if the outermost write rolls
    // back, 41 stands again.
    if (outermost) _writeRevision = bumpRevision();
    ++_writeDepth;
    bool ok = false;
    try {
        ok = block();
    } catch (...) {
        // The depth is lowered on this path too; otherwise the next write would take itself for a
        // nested one and never commit.
        --_writeDepth;
        exec(outermost ? "ROLLBACK" : ("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint).c_str());
        throw;
    }
    --_writeDepth;
    if (!outermost) {
        // ROLLBACK TO undoes the changes but keeps the savepoint, so the RELEASE below is needed
        // after success and failure alike. The outer block sees the false and decides whether its
        // own work goes on.
        if (!ok) exec(("ROLLBACK TO " + savepoint).c_str());
        exec(("RELEASE " + savepoint).c_str());
        return ok;
    }
    if (!ok) {
        exec("ROLLBACK");
        return false;
    }
    return commitAndAnnounce(error);
}

// Lends the store's own connection for the length of the block, with the lock held. Called from
// inside a write on the same thread, the block also sees the changes not yet committed.
void OBMediaLibraryStore::performRead(const std::function<void(sqlite3*)>& block) {
    std::lock_guard g(_lock);
    block(_db);
}

// The caller owns the connection and has to close it. It is separate from the store's and not
// covered by its lock; with the write-ahead log, its reads do not hold up a writer and show only
// committed data.
sqlite3* OBMediaLibraryStore::openReaderConnection(Ref<OBError>* error) const {
    sqlite3* reader = nullptr;
    const std::string path = _folder + "/" + kLibraryFile;
    if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        if (error) *error = OBError::make(std::string(OBMediaLibraryErrorDomain), 6, "cannot open a reader of " + path);
        // A failed open may still have given a connection, which has to be closed; closing null
        // does nothing.
        sqlite3_close_v2(reader);
        return nullptr;
    }
    sqlite3_busy_timeout(reader, 10000);
    return reader;
}

std::string OBMediaLibraryStore::databasePath() const { return _folder + "/" + kLibraryFile; }

// The title alone decides which album is meant; the artist is stored only when the album is made.
// If several albums share the title, the one with the lowest identifier is taken, so the answer
// stays the same from call to call. 0 means the album could not be made.
int64_t OBMediaLibraryStore::albumNamed(const std::string& title, const std::string& artist) {
    Statement find(_db, "SELECT persistent_id FROM album WHERE title = ? ORDER BY persistent_id LIMIT 1");
    find.bind(title);
    if (find.step()) return find.integer(0);
    const int64_t pid = newPersistentID();
    if (!Statement(_db, "INSERT INTO album (persistent_id, title, artist) VALUES (?, ?, ?)").bind(pid).bind(title).bind(artist).run())
        return 0;
    return pid;
}

int64_t OBMediaLibraryStore::baseLocationID(const std::string& devicePath) {
    std::lock_guard g(_lock);
    // The path is unique in the table, so a known one is ignored here and the SELECT finds the row
    // in both cases.
    Statement(_db, "INSERT OR IGNORE INTO base_location (path) VALUES (?)").bind(devicePath).run();
    Statement s(_db, "SELECT id FROM base_location WHERE path = ?");
    s.bind(devicePath);
    return s.step() ? s.integer(0) : 0;
}

bool OBMediaLibraryStore::isMediaFolder(const std::string& devicePath) {
    // Both sides are mapped to host paths before they are compared, and links are followed, so a
    // link that leads out of the Media folder is refused.
    return isInside(OBDeviceRoot::hostPath(devicePath), OBDeviceRoot::hostPath(kMediaFolder));
}

// Runs inside performWrite, which undoes the rows already added when it answers false. The order
// matters: item_store, item_stats and chapter refer to the item by foreign key, so the item row
// comes first.
bool OBMediaLibraryStore::insertItem(Item& item, int64_t album, Ref<OBError>* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = sqliteError(what);
        return false;
    };
    if (!item.baseLocation.empty() && !isMediaFolder(item.baseLocation))
        return fail("base location outside the Media folder");
    // The new identifier is written back into the caller's item, where addItemsToAlbum reads it.
    // An identifier that is given is kept, and a duplicate fails on the primary key.
    if (!item.persistentID) item.persistentID = newPersistentID();
    const int64_t pid = item.persistentID;
    // 0 stands for no base location; NULLIF in the INSERT turns it into NULL, because a 0 would
    // break the reference to base_location.
    const int64_t base = item.baseLocation.empty() ? 0 : baseLocationID(item.baseLocation);
    std::string marks;
    for (const auto& d : detailColumns())
        if (d.inItem()) marks += ", ?";
    // There are 16 fixed placeholders and one for each detail column of item, 14 at present.
    // Column list, placeholders and binds must agree in number and order, as SQLite would accept
    // two swapped values without complaint.
    Statement insert(_db, "INSERT INTO item (persistent_id, media_type, title, artist, album_pid, track_number, track_count, "
                          "duration, base_location_id, location, bookmark_time, has_been_played, play_count, "
                          "last_played_date, date_accessed, artwork_token" + detailColumnList(false) +
                          ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULLIF(?, 0), ?, ?, ?, ?, ?, ?, ?" + marks + ")");
    insert.bind(pid).bind(item.mediaType).bind(item.title).bind(item.artist).bind(album).bind(item.trackNumber);
    insert.bind(item.trackCount).bind(item.duration).bind(base).bind(item.location).bind(item.bookmarkTime);
    insert.bind(int64_t(item.hasBeenPlayed)).bind(item.playCount).bind(item.lastPlayedDate).bind(item.dateAccessed);
    insert.bind(item.artworkToken);
    for (const auto& d : detailColumns()) {
        if (!d.inItem()) continue;
        const OBValue& v = item.details[d.property];
        // The column is NOT NULL, so a missing text is stored as an empty string.
        if (d.kind == DetailColumn::Text) insert.bind(v.isString() ? v.string() : std::string());
        else if (d.kind == DetailColumn::Integer) insert.bind(v.longLongValue());
        else insert.bind(v.isDate() ? v.date().timeIntervalSinceReferenceDate() : v.doubleValue());
    }
    if (!insert.run()) return fail("add item");
    // items() joins item_store with an inner join, so an item without this row would not be found
    // by any query.
    if (!Statement(_db, "INSERT INTO item_store (item_pid, store_item_id, store_playlist_id) VALUES (?, ?, ?)")
             .bind(pid)
             .bind(item.storeItemID)
             .bind(item.details["storePlaylistID"].longLongValue())
             .run() ||
        !Statement(_db, "INSERT INTO item_stats (item_pid) VALUES (?)").bind(pid).run())
        return fail("add item");
    if (!replaceChapters(pid, item.chapters, error)) return false;
    // Only an album without a representative gets one, so the first item added to a new album
    // takes the place and later ones leave it.
    Statement(_db, "UPDATE album SET representative_item_pid = ? WHERE persistent_id = ? AND representative_item_pid = 0")
        .bind(pid)
        .bind(album)
        .run();
    recordEntityChange(OBMediaLibraryEntityItem, pid, false, queryMediaTypeForImportedType(item.mediaType));
    return true;
}

// Replaces the chapters of all kinds at once; an empty list just deletes them. It opens no
// transaction itself, so the delete and the inserts hold together only inside a performWrite, such
// as the one around insertItem.
bool OBMediaLibraryStore::replaceChapters(int64_t itemPersistentID, const std::vector<Chapter>& chapters, Ref<OBError>* error) {
    std::lock_guard g(_lock);
    bool ok = Statement(_db, "DELETE FROM chapter WHERE item_pid = ?").bind(itemPersistentID).run();
    for (size_t i = 0; ok && i < chapters.size(); ++i) {
        const Chapter& c = chapters[i];
        Statement ch(_db, "INSERT INTO chapter (item_pid, kind, chapter_index, title, start_time, duration, artwork_token, url) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // The index is the position in the whole list, not within a kind. Kinds 1, 2, 1 get the
        // indexes 0, 1, 2; reading kind 1 finds 0 and 2, still in order.
        ok = ch.bind(itemPersistentID).bind(c.kind).bind(int64_t(i)).bind(c.title).bind(c.start).bind(c.duration).bind(c.artworkToken).bind(c.url).run();
    }
    if (!ok && error) *error = sqliteError("add chapter");
    return ok;
}

std::optional<std::vector<int64_t>> OBMediaLibraryStore::addItemsToAlbum(const std::string& albumTitle,
                                                                          const std::string& albumArtist,
                                                                          std::vector<Item> items, Ref<OBError>* error) {
    // Filled in the order of the items given, and returned only if the whole write was committed.
    // An empty list gives an empty result, not a failure, and the album is found or made all the
    // same.
    std::vector<int64_t> pids;
    const bool ok = performWrite([&] {
        const int64_t album = albumNamed(albumTitle, albumArtist);
        if (album == 0) {
            if (error) *error = sqliteError("add album");
            return false;
        }
        uint64_t albumTypes = 0;
        for (auto& item : items) {
            if (!insertItem(item, album, error)) return false;
            // The album's change carries the types of all items added in this call, so one that
            // adds a podcast and an audiobook is logged with both.
            albumTypes |= queryMediaTypeForImportedType(item.mediaType);
            pids.push_back(item.persistentID);
        }
        recordEntityChange(OBMediaLibraryEntityAlbum, album, false, albumTypes);
        return true;
    }, error);
    if (!ok) return std::nullopt;
    return pids;
}

bool OBMediaLibraryStore::removeItems(const std::vector<int64_t>& persistentIDs, Ref<OBError>* error) {
    std::vector<std::string> files;
    return performWrite([&] {
        for (int64_t pid : persistentIDs) {
            // The record is read before the row is deleted, because its album, type and location
            // are needed afterwards. It takes the store's lock again on the same thread.
            std::vector<Item> found = items({{"persistentID", {OBValue(pid)}}}, 0);
            // Unknown identifiers are passed over. One that is listed twice is no longer found the
            // second time, so it is removed and logged once.
            if (found.empty()) continue;
            const Item& item = found[0];
            // Rows deleted through the foreign keys are not counted by sqlite3_changes, so exactly
            // 1 is expected however many chapters the item had.
            if (!Statement(_db, "DELETE FROM item WHERE persistent_id = ?").bind(pid).run() || sqlite3_changes(_db) != 1) {
                if (error) *error = sqliteError("remove item");
                return false;
            }
            const uint64_t types = queryMediaTypeForImportedType(item.mediaType);
            recordEntityChange(OBMediaLibraryEntityItem, pid, true, types);
            Statement left(_db, "SELECT MIN(persistent_id) FROM item WHERE album_pid = ?");
            left.bind(item.albumPersistentID);
            // MIN over no rows is NULL, which reads as 0. No identifier made by newPersistentID is
            // 0, so 0 means the album is now empty and is deleted.
            const int64_t remaining = left.step() ? left.integer(0) : 0;
            if (remaining == 0) Statement(_db, "DELETE FROM album WHERE persistent_id = ?").bind(item.albumPersistentID).run();
            else
                Statement(_db, "UPDATE album SET representative_item_pid = ? WHERE persistent_id = ? AND representative_item_pid = ?")
                    .bind(remaining)
                    .bind(item.albumPersistentID)
                    .bind(pid)
                    .run();
            recordEntityChange(OBMediaLibraryEntityAlbum, item.albumPersistentID, remaining == 0, types);
            // The path is only noted here. The files go after the rows of all items are done, so
            // an SQL error up to then rolls back with no file touched.
            if (std::string path = hostPathForItem(item); !path.empty()) files.push_back(path);
        }
        // The files go before the rows are committed: a file that stays keeps its row.
        for (const auto& path : files) {
            // A file that is already gone counts as removed; otherwise its row could never be
            // deleted.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
                if (error)
                    *error = OBError::make(std::string(OBMediaLibraryErrorDomain), errno,
                                           "cannot remove " + path + ": " + std::strerror(errno));
                return false;
            }
        }
        return true;
    }, error);
}

bool OBMediaLibraryStore::setItemValues(int64_t persistentID, const OBDictionary& values, Ref<OBError>* error) {
    for (const auto& [key, value] : values) {
        // All names are checked before the write begins, so one wrong name leaves every value as
        // it was and uses up no revision. It also means the lookup inside the write always finds
        // its column.
        if (!writableColumns().count(key)) {
            if (error) *error = OBError::make(std::string(OBMediaLibraryErrorDomain), 2, "not a writable property: " + key);
            return false;
        }
    }
    return performWrite([&] {
        // An UPDATE that matches no row is no error in SQLite, so a missing item has to be found
        // out here. The type is needed for the change log as well.
        const std::optional<int64_t> mediaType = itemMediaType(persistentID, error);
        if (!mediaType) return false;
        for (const auto& [key, value] : values) {
            const std::string& column = writableColumns().find(key)->second;
            // Only the column name is put into the text, and it comes from the fixed table; the
            // value is bound.
            if (!Statement(_db, "UPDATE item SET " + column + " = ? WHERE persistent_id = ?").bind(value).bind(persistentID).run()) {
                if (error) *error = sqliteError("write " + key);
                return false;
            }
        }
        recordEntityChange(OBMediaLibraryEntityItem, persistentID, false, queryMediaTypeForImportedType(*mediaType));
        return true;
    }, error);
}

// Tells a missing item (nothing, error code 3) from one whose type is 0.
std::optional<int64_t> OBMediaLibraryStore::itemMediaType(int64_t persistentID, Ref<OBError>* error) {
    Statement type(_db, "SELECT media_type FROM item WHERE persistent_id = ?");
    type.bind(persistentID);
    if (type.step()) return type.integer(0);
    if (error) *error = OBError::make(std::string(OBMediaLibraryErrorDomain), 3, "no such item");
    return std::nullopt;
}

std::optional<int64_t> OBMediaLibraryStore::incrementPlayCount(int64_t persistentID, double playedDate, Ref<OBError>* error) {
    std::optional<int64_t> count;
    const bool ok = performWrite([&] {
        const std::optional<int64_t> mediaType = itemMediaType(persistentID, error);
        if (!mediaType) return false;
        // The count is raised in the database and not from the caller's copy, so plays counted
        // elsewhere are kept: with 4 stored and a stale copy of 3, the result is 5.
        Statement update(_db, "UPDATE item SET play_count = play_count + 1, last_played_date = ? WHERE persistent_id = ? "
                              "RETURNING play_count");
        update.bind(playedDate).bind(persistentID);
        // With RETURNING, the first step makes the change and gives the new count as a row. The
        // statement is finalised at the end of the block, before the commit.
        if (!update.step()) {
            if (error) *error = sqliteError("count a play");
            return false;
        }
        count = update.integer(0);
        recordEntityChange(OBMediaLibraryEntityItem, persistentID, false, queryMediaTypeForImportedType(*mediaType));
        return true;
    }, error);
    // The count was read inside the write, so it is passed on only when the commit succeeded.
    return ok ? count : std::nullopt;
}

// Takes filters that items() has already checked, because the column is looked up without a test
// for null. WHERE 1 lets every condition begin with AND. A filter with two values on persistentID
// adds " AND item.persistent_id IN (?, ?)".
std::string OBMediaLibraryStore::itemsSQL(const std::vector<Filter>& filters, uint64_t mediaTypes) const {
    std::string sql =
        "SELECT item.persistent_id, item.media_type, item.title, item.artist, item.album_pid, album.title, album.artist, "
        "item.track_number, item.track_count, item.duration, item.location, COALESCE(base_location.path, ''), "
        "item.bookmark_time, item.has_been_played, item.play_count, item.last_played_date, item.artwork_token, "
        "item_store.store_item_id, COALESCE(item_stats.liked_state, 0), item.date_accessed FROM item JOIN album ON album.persistent_id = item.album_pid "
        "JOIN item_store ON item_store.item_pid = item.persistent_id LEFT JOIN item_stats ON item_stats.item_pid = item.persistent_id "
        "LEFT JOIN base_location ON base_location.id = item.base_location_id WHERE 1";
    for (const auto& f : filters) {
        sql += " AND " + *columnFor(f.property) + " IN (";
        for (size_t i = 0; i < f.values.size(); ++i) sql += i ? ", ?" : "?";
        sql += ")";
    }
    // 0 means all types and adds no condition. The numbers come from the table above, so they can
    // stand in the text unbound.
    if (mediaTypes) {
        sql += " AND item.media_type IN (";
        bool first = true;
        for (const auto& [imported, query] : mediaTypeMap())
            if (query & mediaTypes) {
                sql += (first ? "" : ", ") + std::to_string(imported);
                first = false;
            }
        // A mask that fits no known type becomes IN (NULL), which matches nothing; leaving the
        // condition out would return every item.
        sql += first ? "NULL)" : ")";
    }
    // The album identifier comes after the title so that two albums of the same title do not mix
    // their parts, and the item identifier settles equal track numbers.
    return sql + " ORDER BY album.title, album.persistent_id, item.track_number, item.persistent_id";
}

std::vector<OBMediaLibraryStore::Item> OBMediaLibraryStore::items(const std::vector<Filter>& filters, uint64_t mediaTypes,
                                                                  Ref<OBError>* error) {
    for (const auto& f : filters) {
        // A filter without values is refused as well, not read as "no restriction". The answer is
        // then empty, and only the error tells this from a query that found nothing.
        if (!columnFor(f.property) || f.values.empty()) {
            if (error) *error = OBError::make(std::string(OBMediaLibraryErrorDomain), 4, "not a filterable property: " + f.property);
            return {};
        }
    }
    std::lock_guard g(_lock);
    Statement s(_db, itemsSQL(filters, mediaTypes));
    // Bound in the same nested order in which itemsSQL writes the question marks.
    for (const auto& f : filters)
        for (const auto& v : f.values) s.bind(v);
    std::vector<Item> found;
    while (s.step()) {
        // The numbers below are the positions in the SELECT of itemsSQL; a column added in the
        // middle there shifts all that follow. The descriptive values are not read here but by
        // itemDetails.
        Item i;
        i.persistentID = s.integer(0);
        i.mediaType = s.integer(1);
        i.title = s.text(2);
        i.artist = s.text(3);
        i.albumPersistentID = s.integer(4);
        i.albumTitle = s.text(5);
        i.albumArtist = s.text(6);
        i.trackNumber = s.integer(7);
        i.trackCount = s.integer(8);
        i.duration = s.real(9);
        i.location = s.text(10);
        i.baseLocation = s.text(11);
        i.bookmarkTime = s.real(12);
        i.hasBeenPlayed = s.integer(13) != 0;
        i.playCount = s.integer(14);
        i.lastPlayedDate = s.real(15);
        i.artworkToken = s.text(16);
        i.storeItemID = s.integer(17);
        i.likedState = s.integer(18);
        i.dateAccessed = s.real(19);
        found.push_back(std::move(i));
    }
    return found;
}

OBDictionary OBMediaLibraryStore::itemDetails(int64_t persistentID) {
    std::lock_guard g(_lock);
    // Cuts the ", " with which the list begins. persistent_id needs no table name, because
    // item_store calls its key item_pid.
    Statement s(_db, "SELECT " + detailColumnList(true).substr(2) +
                         " FROM item JOIN item_store ON item_store.item_pid = item.persistent_id WHERE persistent_id = ?");
    s.bind(persistentID);
    OBDictionary details;
    // An unknown item gives an empty dictionary, while a known one has all the properties, with
    // defaults for those never set.
    if (!s.step()) return details;
    int c = 0;
    for (const auto& d : detailColumns()) {
        // Dates come back as plain numbers of seconds, the form insertItem stored them in.
        details.set(d.property, d.kind == DetailColumn::Text      ? OBValue(s.text(c))
                                : d.kind == DetailColumn::Integer ? OBValue(s.integer(c))
                                                                  : OBValue(s.real(c)));
        ++c;
    }
    return details;
}

std::vector<OBMediaLibraryStore::Chapter> OBMediaLibraryStore::chapters(int64_t itemPersistentID, int64_t kind) {
    std::lock_guard g(_lock);
    Statement s(_db, "SELECT kind, title, start_time, duration, artwork_token, url FROM chapter "
                     "WHERE item_pid = ? AND kind = ? ORDER BY chapter_index");
    s.bind(itemPersistentID).bind(kind);
    std::vector<Chapter> found;
    while (s.step()) found.push_back({s.integer(0), s.text(1), s.real(2), s.real(3), s.text(4), s.text(5)});
    return found;
}

std::vector<OBMediaLibraryStore::Change> OBMediaLibraryStore::changesAfter(int64_t revision) {
    std::lock_guard g(_lock);
    // Strictly greater, so a reader that passes the last revision it has seen gets no change
    // twice. The row id keeps the changes of one revision in the order they were logged.
    Statement s(_db, "SELECT revision, kind, persistent_id, deleted, media_types FROM entity_change WHERE revision > ? ORDER BY id");
    s.bind(revision);
    std::vector<Change> found;
    while (s.step()) found.push_back({s.integer(0), s.integer(1), s.integer(2), s.integer(3) != 0, uint64_t(s.integer(4))});
    return found;
}

// An empty answer means there is no usable file: no base location, a location that is absolute or
// contains "..", or a path that leaves the Media folder. removeItems then deletes the row without
// touching a file.
std::string OBMediaLibraryStore::hostPathForItem(const Item& item) const {
    if (item.baseLocation.empty() || !isPlainRelative(item.location)) return {};
    const fs::path media = OBDeviceRoot::hostPath(kMediaFolder);
    const fs::path base = OBDeviceRoot::hostPath(item.baseLocation);
    const fs::path file = base / item.location;
    // Both are checked after following links, since either the base folder or something below it
    // may be a link. The path returned is the one before links are resolved.
    return isInside(base, media) && isInside(file, media) ? file.string() : std::string();
}

// Answers the token by which the artwork is found again, or an empty string on failure. The file
// is written before the row, so a row is not added for a file that could not be written. The lock
// is taken only for the row, not for writing the file.
std::string OBMediaLibraryStore::storeArtwork(const std::string& bytes, const std::string& extension, Ref<OBError>* error) {
    const std::string token = OBUUID::make()->UUIDString();
    const std::string relative = token + "." + extension;
    std::ofstream out(artworkFolder() + "/" + relative, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing writes out what is still buffered, so a full disk shows in the stream's state, which
    // is tested below.
    out.close();
    std::lock_guard g(_lock);
    if (!out || !Statement(_db, "INSERT INTO artwork (token, relative_path) VALUES (?, ?)").bind(token).bind(relative).run()) {
        if (error) *error = sqliteError("store artwork");
        return {};
    }
    return token;
}

std::string OBMediaLibraryStore::hostPathForArtwork(const std::string& token) {
    std::lock_guard g(_lock);
    Statement s(_db, "SELECT relative_path FROM artwork WHERE token = ?");
    s.bind(token);
    if (!s.step()) return {};
    const std::string relative = s.text(0);
    // The stored path is checked like an item's location, first as text and then with links
    // followed, so the answer stays inside the artwork folder.
    if (!isPlainRelative(relative)) return {};
    const fs::path path = fs::path(artworkFolder()) / relative;
    return isInside(path, artworkFolder()) ? path.string() : std::string();
}

// The account is kept in a database file of its own, opened for this call only. All rows are
// deleted before the insert, so it holds one account at a time.
bool OBMediaLibraryStore::setAccount(int64_t dsid, const std::string& orivaneID, Ref<OBError>* error) {
    sqlite3* db = nullptr;
    const std::string path = _folder + "/" + kAccountFile;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    if (ok) sqlite3_busy_timeout(db, 10000);
    ok = ok && sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS account (dsid INTEGER PRIMARY KEY, orivane_id TEXT NOT NULL)",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "DELETE FROM account", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The statement is a temporary and is finalised at the end of this line. That has to happen
    // before the sqlite3_close below, which refuses to close a connection with open statements.
    ok = ok && Statement(db, "INSERT INTO account (dsid, orivane_id) VALUES (?, ?)").bind(dsid).bind(orivaneID).run();
    if (!ok && error) *error = OBError::make(std::string(OBMediaLibraryErrorDomain), 5, "cannot write " + path);
    sqlite3_close(db);
    return ok;
}

std::optional<std::pair<int64_t, std::string>> OBMediaLibraryStore::account() {
    sqlite3* db = nullptr;
    const std::string path = _folder + "/" + kAccountFile;
    std::optional<std::pair<int64_t, std::string>> found;
    // Opened read-only, so a missing file is not created and simply means that no account is
    // known. The statement ends with this block, before the connection is closed.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        Statement s(db, "SELECT dsid, orivane_id FROM account LIMIT 1");
        if (s.step()) found = std::make_pair(s.integer(0), s.text(1));
    }
    sqlite3_close(db);
    return found;
}

void OBMediaLibraryStore::obRegister(OBRegistry& r) { r.def<OBMediaLibraryStore, OBObject>("OBMediaLibraryStore").factory(nullptr); }
