/*
 * Keeps passwords and keys as rows of one SQLite database, with the value of each row sealed under
 * the key of its accessibility class. The public calls turn a dictionary into a Request with
 * parse, take _lock and run one transaction, in which selectRows loads rows, classStatus checks
 * that their class is open, and seal or unseal handles the value. copyMatching, update and remove
 * share that path through withMatches, while add, export and import, and the token key calls build
 * their own. Opening has a fixed order: database file, device key, connection, schema, then class
 * keys, which seal and unseal depend on.
 */
#include "platform/system/keychain/VaultryStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/system/keychain/PSLocalAuthenticationContext.h"
#include "platform/system/keychain/VaultryAccessControl.h"
#include "platform/system/keychain/VaultryConstants.h"
#include "platform/system/keychain/VaultryDeviceKey.h"
#include "platform/system/keychain/VaultryKey.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

OB_REGISTERS(VaultryStore);

namespace {

// Tells parse which dictionary it reads, and so which keys it accepts: return flags belong to
// queries and adds, a match limit only to queries, value data to everything but queries.
// UseChanges also means that the table was chosen beforehand.
enum Use { UseQuery, UseAdd, UseChanges, UseImport };

// How long SQLite retries when another connection holds a lock it needs: 10000 ms is ten seconds,
// after which the call fails and the caller gets kVaultryStatusIO.
constexpr int kBusyMilliseconds = 10000;

// Run at each opening. IF NOT EXISTS leaves a table that is already there as it stands, so a
// column added here does not reach existing databases. The UNIQUE constraints are what makes
// execute report a duplicate item, and the data column holds the sealed bytes, not the plain
// value.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS classkeys (class INTEGER PRIMARY KEY, wrapped BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS genp (rowid INTEGER PRIMARY KEY, svce TEXT NOT NULL, acct TEXT NOT NULL, "
    "agrp TEXT NOT NULL, labl TEXT NOT NULL, pdmn INTEGER NOT NULL, data BLOB NOT NULL, "
    "UNIQUE (svce, acct, agrp))",
    "CREATE TABLE IF NOT EXISTS keys (rowid INTEGER PRIMARY KEY, labl TEXT NOT NULL, klbl BLOB NOT NULL, "
    "agrp TEXT NOT NULL, pdmn INTEGER NOT NULL, kcls TEXT NOT NULL, type TEXT NOT NULL, bsiz INTEGER NOT NULL, "
    "tkid TEXT NOT NULL, data BLOB NOT NULL, acfl INTEGER NOT NULL DEFAULT 0, unus INTEGER NOT NULL DEFAULT 0, "
    "pubk BLOB NOT NULL DEFAULT x'', UNIQUE (labl, klbl, agrp))",
};

// Items an export carries: not "this device only", not on the token.
constexpr std::string_view kExportable = " AND pdmn IN (1, 2)";

// The genp table lacks the last three columns, so constants stand in for them. Both tables then
// give rows of the same shape, and selectRows can read them at the same offsets. The empty blob
// makes Row::onToken false for each password.
std::string trailingColumns(const VaultryTable& table) {
    return table.isKeys() ? ", data, acfl, unus, pubk" : ", data, 0, 0, x''";
}

// selectRows and insertRow both take their column order from here, and it is the order of
// table.columns(). Values are bound and read back by position, so the two must not drift apart.
std::string columnList(const VaultryTable& table) {
    std::string sql;
    for (const auto& c : table.columns()) {
        if (!sql.empty()) sql += ", ";
        sql += c.sql;
    }
    return sql;
}

// Parameter indexes start at 1 in SQLite. SQLITE_TRANSIENT makes SQLite copy the bytes, so the
// value may go away before the statement runs.
void bind(sqlite3_stmt* s, int index, const OBValue& v) {
    // SQLite binds NULL when a blob pointer is null, whatever the length, and the NOT NULL data
    // column would refuse that. An empty blob therefore needs some valid address, of which zero
    // bytes are read.
    static const uint8_t empty = 0;
    if (v.isString()) {
        sqlite3_bind_text(s, index, v.string().data(), int(v.string().size()), SQLITE_TRANSIENT);
    } else if (v.isData()) {
        const OBData& d = v.data();
        sqlite3_bind_blob(s, index, d.empty() ? &empty : d.bytes(), int(d.length()), SQLITE_TRANSIENT);
    } else {
        // Whatever is neither string nor data is bound as an integer, so a null value does not
        // become SQL NULL here.
        sqlite3_bind_int64(s, index, v.longLongValue());
    }
}

OBValue column(sqlite3_stmt* s, int index, VaultryTable::Kind kind) {
    if (kind == VaultryTable::Kind::Text) {
        // The text is fetched before its byte count, because sqlite3_column_text may convert the
        // column and the count must be that of the converted text.
        const unsigned char* text = sqlite3_column_text(s, index);
        return OBValue(std::string(text ? reinterpret_cast<const char*>(text) : "", size_t(sqlite3_column_bytes(s, index))));
    }
    if (kind == VaultryTable::Kind::Bytes) {
        const void* blob = sqlite3_column_blob(s, index);
        return OBValue(OBData(blob, size_t(sqlite3_column_bytes(s, index))));
    }
    return OBValue(int64_t(sqlite3_column_int64(s, index)));
}

OBData blobColumn(sqlite3_stmt* s, int index) {
    return OBData(sqlite3_column_blob(s, index), size_t(sqlite3_column_bytes(s, index)));
}

// Resets a cached statement when its use ends.
struct Using {
    // Borrowed from the statement cache: the destructor resets it but does not finalize it, so the
    // next caller can bind and step it again. Without the reset, a SELECT left halfway would keep
    // its read open past the end of the transaction.
    sqlite3_stmt* s;
    ~Using() {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

// Return flags may come as a boolean or as a number; anything else makes parse refuse the
// dictionary.
bool isFlag(const OBValue& v) { return v.isBool() || v.isInteger(); }

// Needs a complete set of values, since the accessibility column picks the class key. Values
// straight from parse may still have a null there and must go through completed first.
int accessibilityOf(const VaultryTable& table, const VaultryTable::Values& complete) {
    return int(complete[table.accessibilityIndex()].longLongValue());
}

// Fills each column the caller did not name with the table's default. The columns are NOT NULL,
// and sealing needs the accessibility and the identity settled before the row is written.
VaultryTable::Values completed(const VaultryTable& table, const VaultryTable::Values& named) {
    VaultryTable::Values out(table.columns().size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = named[i].isNull() ? table.defaultValue(i) : named[i];
    return out;
}

// The process's open store and the root it belongs to; a change of root opens another.
struct Current {
    // Held while a store is being opened as well, so two threads asking at once do not open two
    // connections.
    std::mutex lock;
    Ref<VaultryStore> store;
    std::string root;
};
// Allocated once and not destroyed at exit, so it can still be used while static objects are torn
// down. The store it holds is therefore not closed by process exit.
Current& current() {
    static Current* c = new Current;
    return *c;
}

}  // namespace

struct VaultryStore::Request {
    // Null until parse or the caller chooses a table. For UseChanges it must be set before parse
    // runs.
    const VaultryTable* table = nullptr;
    // One slot for each entry of table->columns(), in the same order. Null means that the caller
    // did not name the attribute, which differs from naming it with an empty value.
    VaultryTable::Values values;
    bool returnData = false, returnAttributes = false, returnRef = false;
    int64_t limit = 1;  // 0: all
    Ref<PSLocalAuthenticationContext> context;
    // Absent and empty are different: in an update, absent keeps the stored value and empty data
    // replaces it with nothing.
    std::optional<OBData> value;
    Ref<VaultryAccessControl> accessControl;
};

struct VaultryStore::Row {
    int64_t rowid = 0;
    VaultryTable::Values values;  // complete
    // Still encrypted as read from the table. Rows are unsealed one at a time, only where the
    // plain value is needed.
    OBData sealed;
    uint64_t flags = 0;
    bool unusable = false;
    OBData publicPoint;
    // The stored public point is the only mark of a token key, so a token key inserted without one
    // would be treated as an ordinary key.
    bool onToken() const { return !publicPoint.empty(); }
};

// Opens the store on first use and again when the device root path changes. A failed opening is
// not kept: the previous store and root stay in place, and the next call tries again. Callers that
// still hold a Ref to the store of an earlier root keep it alive.
Ref<VaultryStore> VaultryStore::current(int* outStatus) {
    Current& c = ::current();
    std::lock_guard<std::mutex> guard(c.lock);
    std::string root = OBDeviceRoot::path();
    if (!c.store || c.root != root) {
        Ref<VaultryStore> store = adopt(new VaultryStore());
        if (int status = store->open(root); status != kVaultryStatusSuccess) {
            if (outStatus) *outStatus = status;
            return nullptr;
        }
        c.store = store;
        c.root = root;
    }
    if (outStatus) *outStatus = kVaultryStatusSuccess;
    return c.store;
}

VaultryStore::~VaultryStore() {
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY while any prepared statement is
    // left, and the connection would stay open.
    for (auto& [sql, s] : _statements) sqlite3_finalize(s);
    if (_db) sqlite3_close(_db);
}

// Runs before the store is handed to anyone, which is why it works without _lock. On any failure
// the caller drops the object, and the destructor closes whatever was opened so far.
int VaultryStore::open(const std::string& root) {
    _root = root;
    std::string path = OBDeviceRoot::hostPath(kPath);
    if (!VaultryDeviceKey::makeFolder(path.substr(0, path.rfind('/')))) return kVaultryStatusIO;
    // Made 0600 before the store opens it; its journal files take the same bits.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return kVaultryStatusIO;
    ::close(fd);
    auto deviceKey = VaultryDeviceKey::load();
    if (!deviceKey) return kVaultryStatusIO;
    _deviceKey = *deviceKey;
    // There is no SQLITE_OPEN_CREATE, because the file was made above with its permissions; SQLite
    // takes an empty file as an empty database. NOMUTEX leaves out SQLite's own locking, so _lock
    // must cover each use of the connection once the store is shared.
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return kVaultryStatusIO;
    sqlite3_busy_timeout(_db, kBusyMilliseconds);
    // The journal stays when the last program closes the store: the backup agent reads its date to tell
    // whether the keychain changed.
    int persist = 1;
    sqlite3_file_control(_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    if (sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) return kVaultryStatusIO;
    // The schema step also puts the class keys into the table, so it must come before they are
    // read.
    if (int status = createSchema(); status != kVaultryStatusSuccess) return status;
    return loadClassKeys();
}

// All of it is one write transaction, so two programs opening a new store at the same moment run
// it one after the other and the second finds everything in place.
int VaultryStore::createSchema() {
    return transaction(true, [&] {
        for (const char* sql : kSchema)
            if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return kVaultryStatusIO;
        // Every class key is made once, by whichever program comes first.
        for (int cls = VaultryAccessibility::kFirst; cls <= VaultryAccessibility::kLast; ++cls) {
            // A fresh key is made on each opening, and INSERT OR IGNORE drops it when the class
            // already has one. Overwriting the stored key instead would make every value sealed
            // under it unreadable. For the same reason the keys in use are those loadClassKeys
            // reads back, not the ones made here.
            auto key = OBSymmetricKey::random();
            OBData wrapped;
            if (!key || !_deviceKey.wrap(key->bytes(), &wrapped)) return kVaultryStatusIO;
            if (int status = execute("INSERT OR IGNORE INTO classkeys (class, wrapped) VALUES (?, ?)",
                                     {OBValue(int64_t(cls)), OBValue(wrapped)});
                status != kVaultryStatusSuccess)
                return status;
        }
        return kVaultryStatusSuccess;
    });
}

int VaultryStore::loadClassKeys() {
    sqlite3_stmt* s = statement("SELECT class, wrapped FROM classkeys");
    if (!s) return kVaultryStatusIO;
    Using use{s};
    while (sqlite3_step(s) == SQLITE_ROW) {
        OBSymmetricKey key;
        // A store that another device key wrapped cannot be opened here.
        if (!_deviceKey.unwrap(blobColumn(s, 1), &key.bytes())) return kVaultryStatusDecode;
        _classKeys[int(sqlite3_column_int64(s, 0))] = key;
    }
    // Also catches a read that stopped early: the loop ends on an error just as on the last row,
    // and the missing class then shows in the count.
    return _classKeys.size() == size_t(VaultryAccessibility::kLast) ? kVaultryStatusSuccess : kVaultryStatusDecode;
}

// Returns the cached statement for this exact text, preparing it on first use. The cache owns it
// until the destructor, so callers wrap it in Using and must not finalize it. Two overlapping uses
// of the same text would share one cursor.
sqlite3_stmt* VaultryStore::statement(const std::string& sql) {
    auto it = _statements.find(sql);
    if (it != _statements.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), int(sql.size()), &s, nullptr) != SQLITE_OK) return nullptr;
    _statements.emplace(sql, s);
    return s;
}

// For statements that give no rows: only SQLITE_DONE counts as success. Changing nothing is
// success too, such as a DELETE that finds no row or an ignored INSERT.
int VaultryStore::execute(const std::string& sql, const std::vector<OBValue>& binds) {
    sqlite3_stmt* s = statement(sql);
    if (!s) return kVaultryStatusIO;
    Using use{s};
    for (size_t i = 0; i < binds.size(); ++i) bind(s, int(i + 1), binds[i]);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return kVaultryStatusSuccess;
    // Only a broken UNIQUE constraint means a duplicate. Any other failure, a NOT NULL violation
    // included, is reported as an I/O error.
    return sqlite3_extended_errcode(_db) == SQLITE_CONSTRAINT_UNIQUE ? kVaultryStatusDuplicateItem : kVaultryStatusIO;
}

// Commits if the body returns success and rolls back otherwise, passing on the body's status. The
// body must not start another transaction, as SQLite does not nest BEGIN.
int VaultryStore::transaction(bool write, const std::function<int()>& body) {
    // IMMEDIATE takes the write lock at the start. With a plain BEGIN, a body that reads and then
    // writes could find that another program had written in between, and its write would fail
    // without the busy time-out helping.
    if (sqlite3_exec(_db, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return kVaultryStatusIO;
    int status = body();
    if (status == kVaultryStatusSuccess && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return status;
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // A body that succeeded but could not be committed has stored nothing, so its success becomes
    // an I/O error.
    return status == kVaultryStatusSuccess ? kVaultryStatusIO : status;
}

// Checks a dictionary strictly: a key that is unknown, of the wrong type or not allowed for this
// use fails the whole call. out starts as a fresh Request, and its contents count only on success.
int VaultryStore::parse(const OBDictionary& dictionary, int use, Request* out) const {
    if (use != UseChanges) {
        const OBValue* itemClass = dictionary.find(kVaultryClass);
        out->table = itemClass ? VaultryTable::forClass(*itemClass) : nullptr;
    }
    if (!out->table) return kVaultryStatusParameter;
    const VaultryTable& table = *out->table;
    out->values.assign(table.columns().size(), OBValue());
    for (const auto& [key, value] : dictionary) {
        bool querying = use == UseQuery, adding = use == UseAdd;
        bool ok = true;
        if (key == kVaultryClass) {
            ok = use != UseChanges;
        } else if (key == kVaultryReturnData || key == kVaultryReturnAttributes || key == kVaultryReturnRef) {
            ok = (querying || adding) && isFlag(value);
            bool on = ok && value.boolValue();
            if (key == kVaultryReturnData) out->returnData = on;
            else if (key == kVaultryReturnAttributes) out->returnAttributes = on;
            else out->returnRef = on;
        } else if (key == kVaultryMatchLimit) {
            // Accepts the two named limits or an integer from 1 up. An integer 0 is refused, so
            // the internal 0 for "all" can come only from kVaultryMatchLimitAll.
            ok = querying && (value.isString() ? value.string() == kVaultryMatchLimitOne ||
                                                     value.string() == kVaultryMatchLimitAll
                                               : value.isInteger() && value.longLongValue() >= 1);
            if (ok) out->limit = value.isString() ? (value.string() == kVaultryMatchLimitAll ? 0 : 1) : value.longLongValue();
        } else if (key == kVaultryUseAuthenticationContext) {
            out->context = value.objectAs<PSLocalAuthenticationContext>();
            ok = querying && out->context;
        } else if (key == kVaultryUseOperationPrompt) {
            // Checked for its type and then dropped; nothing of it is kept in the request.
            ok = querying && value.isString();
        } else if (key == kVaultryValueData) {
            // The longest accepted value is 1 << 20, or 1048576 bytes; one byte more is a
            // parameter error.
            ok = !querying && value.isData() && value.data().length() <= kMaximumValueLength;
            if (ok) out->value = value.data();
        } else if (key == kVaultryAttrAccessControl) {
            out->accessControl = value.objectAs<VaultryAccessControl>();
            // An access control that asks for biometry is accepted for keys only.
            ok = adding && out->accessControl && !(out->accessControl->requiresBiometry() && !table.isKeys());
        } else if (key == kVaultryAttrIsPermanent) {
            ok = adding && isFlag(value);
        } else if (auto index = table.columnFor(key)) {
            // Only key generation puts a key on the token.
            ok = table.normalize(*index, value, &out->values[*index]) &&
                 !(key == kVaultryAttrTokenID && use != UseQuery && !value.string().empty());
        } else {
            ok = false;
        }
        if (!ok) return kVaultryStatusParameter;
    }
    // Done after the loop so that the access control's accessibility wins over one named as an
    // attribute, whatever order the dictionary gives them in.
    if (out->accessControl)
        table.normalize(table.accessibilityIndex(), OBValue(out->accessControl->accessibility()),
                        &out->values[table.accessibilityIndex()]);
    if (out->returnRef && !table.isKeys()) return kVaultryStatusParameter;
    return kVaultryStatusSuccess;
}

// Loads all matching rows into memory and releases the statement before returning, so callers can
// then change the same table while they walk the rows. Rows come in rowid order, which makes a
// limit of 1 pick the matching row with the lowest rowid.
int VaultryStore::selectRows(const Request& request, bool withLimit, std::vector<Row>* rows) {
    const VaultryTable& table = *request.table;
    std::vector<OBValue> binds;
    std::string sql = "SELECT rowid, " + columnList(table) + trailingColumns(table) + " FROM " +
                      std::string(table.name()) + " WHERE 1" + table.whereClause(request.values, &binds) +
                      " ORDER BY rowid";
    // The limit is bound too, so the statements cached stay few whatever limits callers ask.
    sql += " LIMIT ?";
    // SQLite reads a negative LIMIT as none. A limit of 5 is bound as 5; a limit of 0, or a call
    // without withLimit, is bound as -1.
    binds.push_back(OBValue(int64_t(withLimit && request.limit > 0 ? request.limit : -1)));
    sqlite3_stmt* s = statement(sql);
    if (!s) return kVaultryStatusIO;
    Using use{s};
    for (size_t i = 0; i < binds.size(); ++i) bind(s, int(i + 1), binds[i]);
    int rc;
    const int n = int(table.columns().size());
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Row row;
        row.rowid = sqlite3_column_int64(s, 0);
        for (int i = 0; i < n; ++i) row.values.push_back(column(s, i + 1, table.columns()[size_t(i)].kind));
        // The offsets follow the SELECT list. With 5 table columns, the rowid is at 0, the
        // attributes at 1 to 5, the sealed data at 6, the flags at 7, the unusable mark at 8 and
        // the public point at 9.
        row.sealed = blobColumn(s, n + 1);
        row.flags = uint64_t(sqlite3_column_int64(s, n + 2));
        row.unusable = sqlite3_column_int64(s, n + 3) != 0;
        row.publicPoint = blobColumn(s, n + 4);
        rows->push_back(std::move(row));
    }
    // The last step result tells the end of the rows from an error; on an error, rows may hold
    // only part of the matches.
    return rc == SQLITE_DONE ? kVaultryStatusSuccess : kVaultryStatusIO;
}

// One row in a closed class fails the whole set, with the status of the first such row. Callers
// run it before acting, so a locked item is reported rather than left out.
int VaultryStore::closedStatus(const VaultryTable& table, const std::vector<Row>& rows,
                               const VaultryAccessibility::LockState& state) const {
    for (const Row& row : rows)
        if (int status = classStatus(accessibilityOf(table, row.values), state); status != kVaultryStatusSuccess)
            return status;
    return kVaultryStatusSuccess;
}

// A class number that is not known gives a decode error, as the stored row makes no sense; a known
// class that is closed gives interaction not allowed.
int VaultryStore::classStatus(int accessibility, const VaultryAccessibility::LockState& state) {
    auto c = VaultryAccessibility::fromNumber(accessibility);
    if (!c) return kVaultryStatusDecode;
    return VaultryAccessibility::isOpen(*c, state) ? kVaultryStatusSuccess : kVaultryStatusInteractionNotAllowed;
}

// The associated data is computed from the row's own values and must be the same when the value is
// opened. A change to an identity column therefore needs a new seal, as update does; changing the
// column alone would leave a value that no longer opens.
std::optional<OBData> VaultryStore::seal(const VaultryTable& table, const VaultryTable::Values& complete,
                                         const OBData& value) const {
    auto key = _classKeys.find(accessibilityOf(table, complete));
    if (key == _classKeys.end()) return std::nullopt;
    return key->second.seal(value, table.associatedData(complete));
}

// Gives nothing both when the class has no key and when the sealed bytes do not match the row's
// values. Callers report either as a decode error.
std::optional<OBData> VaultryStore::unseal(const VaultryTable& table, const Row& row) const {
    auto key = _classKeys.find(accessibilityOf(table, row.values));
    if (key == _classKeys.end()) return std::nullopt;
    return key->second.open(row.sealed, table.associatedData(row.values));
}

int VaultryStore::insertRow(const VaultryTable& table, const VaultryTable::Values& complete, const OBData& value,
                            bool orIgnore, uint64_t flags, const OBData& publicPoint) {
    auto sealed = seal(table, complete, value);
    if (!sealed) return kVaultryStatusIO;
    std::vector<OBValue> binds(complete.begin(), complete.end());
    binds.push_back(std::move(*sealed));
    std::string columns = columnList(table) + ", data";
    std::string marks;
    // The loop runs one past the columns, for the data value: 5 columns give 6 marks, and a key
    // row gets 2 more, 8 in all. The unus column is left to its default of 0, so a new key starts
    // out usable.
    for (size_t i = 0; i <= table.columns().size(); ++i) marks += i ? ", ?" : "?";
    if (table.isKeys()) {
        columns += ", acfl, pubk";
        marks += ", ?, ?";
        binds.push_back(OBValue(int64_t(flags)));
        binds.push_back(OBValue(publicPoint));
    }
    return execute(std::string(orIgnore ? "INSERT OR IGNORE" : "INSERT") + " INTO " + std::string(table.name()) +
                       " (" + columns + ") VALUES (" + marks + ")",
                   binds);
}

// Touches status only on failure, so the caller must set it to success beforehand.
OBValue VaultryStore::rowResult(const Request& request, Row& row, int* status) {
    const VaultryTable& table = *request.table;
    OBValue data, ref;
    if (request.returnData) {
        // A private key on the token is never given out.
        if (row.onToken()) {
            *status = kVaultryStatusParameter;
            return {};
        }
        auto plain = unseal(table, row);
        if (!plain) {
            *status = kVaultryStatusDecode;
            return {};
        }
        data = std::move(*plain);
    }
    if (request.returnRef)
        ref = VaultryKey::makePrivate(row.rowid, row.values, accessibilityOf(table, row.values), row.flags,
                                      row.publicPoint, request.context);
    // A single requested form is returned bare: the data alone or the reference alone. Asking for
    // attributes, or for data and reference together, gives a dictionary.
    if (!request.returnAttributes && !(request.returnData && request.returnRef)) return request.returnRef ? ref : data;
    OBDictionary attributes;
    if (request.returnAttributes) {
        attributes.set(std::string(kVaultryClass), OBValue(table.itemClass()));
        for (size_t i = 0; i < table.columns().size(); ++i)
            attributes.set(std::string(table.columns()[i].attribute), table.attributeValue(i, row.values[i]));
    }
    if (request.returnData) attributes.set(std::string(kVaultryValueData), data);
    if (request.returnRef) attributes.set(std::string(kVaultryValueRef), ref);
    return OBValue(std::move(attributes));
}

int VaultryStore::resultFor(const Request& request, std::vector<Row>& rows, OBValue* result) {
    // With nothing asked for, or nowhere to put it, the match itself is the answer and no value is
    // unsealed.
    if (!(request.returnData || request.returnAttributes || request.returnRef) || !result) return kVaultryStatusSuccess;
    int status = kVaultryStatusSuccess;
    // The shape follows the limit asked, not the number found: a limit of 1 gives one result,
    // while a limit of 5 that matches a single row still gives an array, of one element. rows must
    // not be empty here.
    if (request.limit == 1) {
        OBValue one = rowResult(request, rows.front(), &status);
        if (status == kVaultryStatusSuccess) *result = std::move(one);
        return status;
    }
    OBArray all;
    for (Row& row : rows) {
        all.push_back(rowResult(request, row, &status));
        if (status != kVaultryStatusSuccess) return status;
    }
    *result = OBValue(std::move(all));
    return kVaultryStatusSuccess;
}

// The body runs with _lock held and the transaction open, on at least one row, all in open
// classes. It must not call a public method of the store, as _lock is not recursive. Any failure
// it returns undoes what it wrote.
int VaultryStore::withMatches(const OBDictionary& query, bool write, bool withLimit,
                             const std::function<int(Request&, std::vector<Row>&,
                                                     const VaultryAccessibility::LockState&)>& body) {
    Request request;
    if (int status = parse(query, UseQuery, &request); status != kVaultryStatusSuccess) return status;
    // Read once, so the rows found and any class they are moved to are judged by the same lock
    // state.
    auto state = VaultryAccessibility::LockState::current();
    std::lock_guard<std::mutex> guard(_lock);
    return transaction(write, [&] {
        std::vector<Row> rows;
        if (int status = selectRows(request, withLimit, &rows); status != kVaultryStatusSuccess) return status;
        if (rows.empty()) return kVaultryStatusItemNotFound;
        if (int status = closedStatus(*request.table, rows, state); status != kVaultryStatusSuccess) return status;
        return body(request, rows, state);
    });
}

int VaultryStore::deleteRow(const VaultryTable& table, int64_t rowid) {
    return execute("DELETE FROM " + std::string(table.name()) + " WHERE rowid = ?", {OBValue(rowid)});
}

// The limit applies before the class check, so a closed item beyond the limit does not make the
// call fail.
int VaultryStore::copyMatching(const OBDictionary& query, OBValue* result) {
    return withMatches(query, false, true, [&](Request& request, std::vector<Row>& rows, const auto&) {
        return resultFor(request, rows, result);
    });
}

// The insert and the read back share one transaction: if the requested result cannot be made, the
// new item is rolled back too. A duplicate is found by the insert itself, not by a search
// beforehand.
int VaultryStore::add(const OBDictionary& attributes, OBValue* result) {
    Request request;
    if (int status = parse(attributes, UseAdd, &request); status != kVaultryStatusSuccess) return status;
    const VaultryTable& table = *request.table;
    VaultryTable::Values complete = completed(table, request.values);
    auto state = VaultryAccessibility::LockState::current();
    if (int status = classStatus(accessibilityOf(table, complete), state); status != kVaultryStatusSuccess)
        return status;
    // An access control without flags is accepted; it then only sets the accessibility, which
    // parse has already put into the values.
    uint64_t flags = request.accessControl ? request.accessControl->flags() : 0;
    if (flags != 0) return kVaultryStatusParameter;  // access-controlled keys are made on the token only
    std::lock_guard<std::mutex> guard(_lock);
    return transaction(true, [&] {
        OBData value = request.value.value_or(OBData());
        if (int status = insertRow(table, complete, value, false); status != kVaultryStatusSuccess) return status;
        if (!(request.returnData || request.returnAttributes || request.returnRef)) return kVaultryStatusSuccess;
        // What the caller asked back comes from the row as stored, found by its identity.
        Request stored = request;
        // Only the identity columns are kept as conditions; the others are set to null and so
        // leave the search.
        for (size_t i = 0; i < complete.size(); ++i)
            stored.values[i] = table.columns()[i].identity ? complete[i] : OBValue();
        std::vector<Row> rows;
        if (int status = selectRows(stored, true, &rows); status != kVaultryStatusSuccess) return status;
        return rows.empty() ? kVaultryStatusIO : resultFor(request, rows, result);
    });
}

// Applies to all matches, whatever limit the query names. If two matched rows are given the same
// identity, the second one breaks the UNIQUE constraint and neither is changed.
int VaultryStore::update(const OBDictionary& query, const OBDictionary& changes) {
    Request change;
    // The changes may not name a class, so the table comes from the query. It must be set before
    // parse, which needs it to recognise the columns; a missing class stays null and parse refuses
    // it.
    change.table = VaultryTable::forClass(query.find(kVaultryClass) ? *query.find(kVaultryClass) : OBValue());
    if (int status = parse(changes, UseChanges, &change); status != kVaultryStatusSuccess) return status;
    return withMatches(query, true, false, [&](Request& request, std::vector<Row>& rows, const auto& state) {
        const VaultryTable& table = *request.table;
        for (Row& row : rows) {
            // The private key of a token key cannot be replaced, but its attributes can still
            // change.
            if (change.value && row.onToken()) return kVaultryStatusParameter;
            VaultryTable::Values next = row.values;
            for (size_t i = 0; i < next.size(); ++i)
                if (!change.values[i].isNull()) next[i] = change.values[i];
            // The class the item moves to must be open as well, not only the one it leaves.
            if (int status = classStatus(accessibilityOf(table, next), state); status != kVaultryStatusSuccess)
                return status;
            // Even a change of attributes alone unseals and seals again, since the new values may
            // call for another class key or other associated data.
            auto plain = change.value ? change.value : unseal(table, row);
            if (!plain) return kVaultryStatusDecode;
            auto sealed = seal(table, next, *plain);
            // Only a plain value unsealed in this round is wiped. One given by the caller is
            // needed again for the next row.
            if (!change.value) OBSymmetricKey::wipe(*plain);
            if (!sealed) return kVaultryStatusIO;
            std::string sql = "UPDATE " + std::string(table.name()) + " SET ";
            for (const auto& c : table.columns()) sql += std::string(c.sql) + " = ?, ";
            sql += "data = ? WHERE rowid = ?";
            // Bound in the order of the SET list: the columns, the sealed data, then the rowid for
            // the WHERE.
            std::vector<OBValue> binds(next.begin(), next.end());
            binds.push_back(std::move(*sealed));
            binds.push_back(OBValue(row.rowid));
            if (int status = execute(sql, binds); status != kVaultryStatusSuccess) return status;
        }
        return kVaultryStatusSuccess;
    });
}

// Deletes each match and ignores a limit in the query; a query that names only a class empties
// that table. If one of three matches is in a closed class, none is deleted.
int VaultryStore::remove(const OBDictionary& query) {
    return withMatches(query, true, false, [&](Request& request, std::vector<Row>& rows, const auto&) {
        for (const Row& row : rows)
            if (int status = deleteRow(*request.table, row.rowid); status != kVaultryStatusSuccess) return status;
        return kVaultryStatusSuccess;
    });
}

// Picks the rows that export and import both work on, so what an import deletes is by the same
// rule what an export would have carried. The caller holds _lock and has a transaction open.
int VaultryStore::selectExportable(const VaultryTable& table, std::vector<Row>* rows) {
    Request all;
    all.table = &table;
    all.values.assign(table.columns().size(), OBValue());
    all.limit = 0;
    std::vector<Row> found;
    if (int status = selectRows(all, false, &found); status != kVaultryStatusSuccess) return status;
    for (Row& row : found) {
        auto c = VaultryAccessibility::fromNumber(accessibilityOf(table, row.values));
        if (c && !VaultryAccessibility::isThisDeviceOnly(*c) && !row.onToken()) rows->push_back(std::move(row));
    }
    return kVaultryStatusSuccess;
}

// Both tables are read in one transaction, so the export shows a single state of the store even
// while other programs write. One item in a closed class fails the export instead of being left
// out, and out is to be used only on success.
int VaultryStore::exportableItems(OBArray* out) {
    auto state = VaultryAccessibility::LockState::current();
    std::lock_guard<std::mutex> guard(_lock);
    return transaction(false, [&] {
        for (const VaultryTable* table : {&VaultryTable::genericPasswords(), &VaultryTable::keys()}) {
            std::vector<Row> rows;
            if (int status = selectExportable(*table, &rows); status != kVaultryStatusSuccess) return status;
            if (int status = closedStatus(*table, rows, state); status != kVaultryStatusSuccess) return status;
            Request request;
            request.table = table;
            request.returnData = request.returnAttributes = true;
            for (Row& row : rows) {
                int status = kVaultryStatusSuccess;
                out->push_back(rowResult(request, row, &status));
                if (status != kVaultryStatusSuccess) return status;
            }
        }
        return kVaultryStatusSuccess;
    });
}

// The items are parsed and checked before the transaction starts, so a malformed one fails the
// import with nothing deleted. The dictionaries have the form exportableItems gives: class,
// attributes and value data.
int VaultryStore::replaceExportableItems(const OBArray& items) {
    struct Incoming {
        const VaultryTable* table;
        VaultryTable::Values complete;
        OBData value;
    };
    std::vector<Incoming> incoming;
    auto state = VaultryAccessibility::LockState::current();
    for (const OBValue& item : items) {
        Request request;
        if (!item.isDictionary() || parse(item.dictionary(), UseImport, &request) != kVaultryStatusSuccess)
            return kVaultryStatusDecode;
        VaultryTable::Values complete = completed(*request.table, request.values);
        auto c = VaultryAccessibility::fromNumber(accessibilityOf(*request.table, complete));
        if (VaultryAccessibility::isThisDeviceOnly(*c)) continue;  // never replaced
        if (int status = classStatus(*c, state); status != kVaultryStatusSuccess) return status;
        incoming.push_back({request.table, std::move(complete), request.value.value_or(OBData())});
    }
    std::lock_guard<std::mutex> guard(_lock);
    int status = transaction(true, [&] {
        // The old items go before the new ones come in. In the other order, an import with the
        // same identity as an item about to be deleted would be ignored, and then both would be
        // gone.
        for (const VaultryTable* table : {&VaultryTable::genericPasswords(), &VaultryTable::keys()}) {
            std::vector<Row> rows;
            if (int status = selectExportable(*table, &rows); status != kVaultryStatusSuccess) return status;
            if (int status = closedStatus(*table, rows, state); status != kVaultryStatusSuccess) return status;
            for (const Row& row : rows)
                if (int status = deleteRow(*table, row.rowid); status != kVaultryStatusSuccess) return status;
        }
        // An imported item whose identity a surviving item holds leaves that item as it is.
        for (const Incoming& in : incoming)
            if (int status = insertRow(*in.table, in.complete, in.value, true); status != kVaultryStatusSuccess)
                return status;
        return kVaultryStatusSuccess;
    });
    // Runs after a rollback as well, as the plain values are no longer needed either way.
    for (Incoming& in : incoming) OBSymmetricKey::wipe(in.value);
    return status;
}

// complete must have each column filled and publicPoint must not be empty, since findTokenKey
// accepts only rows that have one.
int VaultryStore::insertTokenKey(VaultryTable::Values complete, uint64_t flags, const OBData& privateKey,
                                 const OBData& publicPoint, int64_t* outRowid) {
    const VaultryTable& table = VaultryTable::keys();
    auto state = VaultryAccessibility::LockState::current();
    if (int status = classStatus(accessibilityOf(table, complete), state); status != kVaultryStatusSuccess)
        return status;
    std::lock_guard<std::mutex> guard(_lock);
    return transaction(true, [&] {
        // A plain INSERT, so a duplicate fails. An ignored insert would count as success and leave
        // the last rowid pointing at some earlier row.
        if (int status = insertRow(table, complete, privateKey, false, flags, publicPoint);
            status != kVaultryStatusSuccess)
            return status;
        *outRowid = sqlite3_last_insert_rowid(_db);
        return kVaultryStatusSuccess;
    });
}

// Looks the key up by identity and then asks for the same rowid. SQLite may give the rowid of a
// deleted row to a new one, so the rowid alone could lead to a different item. Called with _lock
// held and a transaction open.
int VaultryStore::findTokenKey(const VaultryKey& key, Row* out) {
    Request request;
    request.table = &VaultryTable::keys();
    request.values = key.identity();
    for (size_t i = 0; i < request.values.size(); ++i)
        if (!request.table->columns()[i].identity) request.values[i] = OBValue();
    std::vector<Row> rows;
    if (int status = selectRows(request, false, &rows); status != kVaultryStatusSuccess) return status;
    for (Row& row : rows)
        if (row.rowid == key.rowid()) {
            if (!row.onToken()) return kVaultryStatusParameter;
            *out = std::move(row);
            return kVaultryStatusSuccess;
        }
    return kVaultryStatusItemNotFound;
}

// The closure runs with _lock held, so it must not call back into the store; setTokenKeyUnusable,
// for one, has to wait until this returns. outUnusable is written only when the key is unusable,
// so the caller sets it to false first.
int VaultryStore::useTokenKey(const VaultryKey& key, bool* outUnusable,
                              const std::function<int(const OBData& privateKey)>& use) {
    auto state = VaultryAccessibility::LockState::current();
    std::lock_guard<std::mutex> guard(_lock);
    return transaction(false, [&] {
        Row row;
        if (int status = findTokenKey(key, &row); status != kVaultryStatusSuccess) return status;
        if (int status = classStatus(accessibilityOf(VaultryTable::keys(), row.values), state);
            status != kVaultryStatusSuccess)
            return status;
        // Checked after the class, so a closed key reports interaction not allowed even if it is
        // also marked unusable.
        if (row.unusable) {
            *outUnusable = true;
            return kVaultryStatusAuthentication;
        }
        auto privateKey = unseal(VaultryTable::keys(), row);
        if (!privateKey) return kVaultryStatusDecode;
        // The closure's status becomes the result of the call. The private key is wiped right
        // after it, so the closure must not keep a reference to it.
        int status = use(*privateKey);
        OBSymmetricKey::wipe(*privateKey);
        return status;
    });
}

// Changes the mark alone and leaves the sealed private key untouched, so it works while the key's
// class is closed and can be undone by passing false.
int VaultryStore::setTokenKeyUnusable(const VaultryKey& key, bool unusable) {
    std::lock_guard<std::mutex> guard(_lock);
    return transaction(true, [&] {
        Row row;
        if (int status = findTokenKey(key, &row); status != kVaultryStatusSuccess) return status;
        return execute("UPDATE keys SET unus = ? WHERE rowid = ?", {OBValue(int64_t(unusable)), OBValue(row.rowid)});
    });
}

void VaultryStore::obRegister(OBRegistry& r) { r.def<VaultryStore, OBObject>("VaultryStore").factory({}); }
