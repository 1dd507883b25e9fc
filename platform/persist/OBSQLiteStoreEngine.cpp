/*
 * Keeps managed objects as rows of a SQLite database: open() checks the file and creates, verifies
 * or migrates its tables, then the engine answers fetches and writes rows and join-table pairs.
 * Prepared statements are cached by their SQL text, so asking for the same text again restarts a
 * run still in progress. Fetches report failures through outError and tell by `translated` whether
 * SQL could express the query, while begin(), commit() and the row-writing methods let
 * SQLite::Exception through. Z_PK holds a row's key and Z_OPT its version, which the checked
 * writes compare.
 */
#include "platform/persist/OBSQLiteStoreEngine.h"

#include "platform/core/OBError.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBManagedObjectSlot.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBRelationshipDescription.h"
#include "platform/persist/OBSQLTranslator.h"
#include "platform/persist/OBSQLiteSchema.h"
#include "platform/persist/OBSQLiteStatement.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/persist/OBStoreValueCoding.h"
#include "platform/persist/OBStringMatching.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The two Z_KEY values looked up in OB_METADATA: the metadata dictionary, and the model the tables
// were made for. Stores on disk already hold these strings, so changing one would leave its row
// unfound.
constexpr const char* kMetadataKey = "metadata";
constexpr const char* kModelKey = "model";
// How long SQLite keeps trying for a lock held by another connection before the call fails as
// busy.
constexpr int kBusyTimeoutMs = 5000;

// ob_fold(text, options): the text folded as the predicate options ask.
void sqlFold(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL stays NULL, so a comparison with the folded text behaves as it would with the bare
    // column.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // Asked after sqlite3_value_text, so that the length is that of the UTF-8 text even when the
    // argument had to be converted from a number.
    int length = sqlite3_value_bytes(argv[0]);
    std::string out = obFoldString(std::string_view(text ? text : "", size_t(length)), unsigned(sqlite3_value_int(argv[1])));
    // SQLite has to copy the result, as out is destroyed when the function returns.
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// ob_match(kind, text, pattern, options): 1 when the text begins with, ends with,
// contains or equals the pattern; 0 for anything that is not text.
void sqlMatch(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The answer is 0 and not NULL, so a NOT around the call is true for a row whose column is
    // NULL; with NULL such a row would drop out of both the test and its negation.
    if (sqlite3_value_type(argv[1]) != SQLITE_TEXT || sqlite3_value_type(argv[2]) != SQLITE_TEXT) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto view = [](sqlite3_value* v) {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(t ? t : "", size_t(sqlite3_value_bytes(v)));
    };
    // The first argument is cast without a check, so the SQL has to pass the number of an
    // OBStringMatchKind.
    bool m = obStringMatches(OBStringMatchKind(sqlite3_value_int(argv[0])), view(argv[1]), view(argv[2]),
                             unsigned(sqlite3_value_int(argv[3])));
    sqlite3_result_int(ctx, m ? 1 : 0);
}

Ref<OBError> corrupt(const std::string& path, const std::string& why) {
    return obPersistenceError(OBFileReadCorruptFileError, "The store file is damaged or is not a store: " + why,
                              {{std::string(OBFilePathErrorKey), OBValue(path)}});
}

// SQLite writes its header fields most significant byte first, whatever the machine: the bytes
// 0x10 0x00 give 4096. n may be at most 4, or the first bytes are shifted out.
uint32_t bigEndian(const unsigned char* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Catches what SQLite would only find when it reads the missing pages: a file
// that is not a database, or one cut short.
bool checkFileHeader(const std::string& path, Ref<OBError>* outError) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    // A missing or empty file is no error here, since opening it for writing makes a new store of
    // it. readMetadata(), which needs an existing file, tests for that before it calls this.
    if (ec || size == 0) return true;
    unsigned char header[100];
    std::ifstream in(path, std::ios::binary);
    if (size < sizeof header || !in.read(reinterpret_cast<char*>(header), sizeof header))
        return obSetError(outError, corrupt(path, "the file is shorter than a database header"));
    // Sixteen bytes are compared, so the string's closing NUL is part of the match, as it is part
    // of the file format.
    if (std::memcmp(header, "SQLite format 3", 16) != 0)
        return obSetError(outError, corrupt(path, "the file is not a SQLite database"));
    uint32_t pageSize = bigEndian(header + 16, 2);
    // The field has two bytes and cannot hold 65536, so the format writes that page size as 1.
    if (pageSize == 1) pageSize = 65536;
    uint32_t pages = bigEndian(header + 28, 4);
    // The page count at offset 28 counts only when the change counter at 24 equals the number at
    // 92; a writer that did not keep the count up to date leaves them different, and the size test
    // is then skipped.
    bool sizeIsValid = pages != 0 && bigEndian(header + 24, 4) == bigEndian(header + 92, 4);
    uintmax_t walSize = fs::file_size(path + "-wal", ec);
    // With frames in the write-ahead log, the newest pages may not be in the main file yet, so a
    // short main file is normal. A missing log sets ec and counts as having none.
    bool walHasFrames = !ec && walSize > 0;
    // With 4096-byte pages and a count of 10 the file needs 40960 bytes, so one of 36864 is
    // refused. The product is taken in 64 bits because 65536 pages of 65536 bytes would wrap to 0
    // in 32.
    if (sizeIsValid && !walHasFrames && uintmax_t(pages) * pageSize > size)
        return obSetError(outError, corrupt(path, "the file is truncated"));
    return true;
}

bool isPragmaWord(std::string_view s, bool allowEmpty) {
    if (s.empty()) return allowEmpty;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Writes keys as a JSON array for json_each(?), so 3, 7 and 12 become "[3,7,12]". One text
// parameter then carries any number of keys, and the statement's text, which is its cache key,
// stays the same. No keys give "[]", which matches no row.
std::string keyList(const std::vector<int64_t>& keys) {
    std::string out = "[";
    for (size_t i = 0; i < keys.size(); ++i) out += (i ? "," : "") + std::to_string(keys[i]);
    return out + "]";
}

// Both options have to be on: this engine migrates only by inferring the change from the stored
// model and the new one.
bool migrationAllowed(const OBDictionary& options) {
    return options[OBMigratePersistentStoresAutomaticallyOption].boolValue() &&
           options[OBInferMappingModelAutomaticallyOption].boolValue();
}

}  // namespace

OBSQLiteStoreEngine::~OBSQLiteStoreEngine() {
    // rollback() does not throw on a failing ROLLBACK, which a destructor could not let out.
    if (_inTransaction) rollback();
    // Prepared statements have to be finalized while their connection is still open.
    clearStatements();
}

// Turns a SQLite failure into an OBError that carries SQLite's own code and message. The caller's
// code is used unless SQLite reports damage or a file that is no database; those two become the
// corrupt-file error whatever the operation was. An empty `what`, as for a store in memory, leaves
// the path out.
Ref<OBError> OBSQLiteStoreEngine::errorFrom(const SQLite::Exception& e, int64_t code, const std::string& what) {
    int sqliteCode = e.getErrorCode();
    OBDictionary info{{std::string(OBSQLiteErrorCodeKey), OBValue(sqliteCode)},
                      {std::string(OBSQLiteErrorMessageKey), OBValue(std::string(e.what()))}};
    if (!what.empty()) info.set(std::string(OBFilePathErrorKey), OBValue(what));
    if (sqliteCode == SQLITE_CORRUPT || sqliteCode == SQLITE_NOTADB)
        return obPersistenceError(OBFileReadCorruptFileError,
                                  std::string("The store file is damaged or is not a store: ") + e.what(), std::move(info));
    return obPersistenceError(code, std::string("The store could not complete the operation: ") + e.what(), std::move(info));
}

// The engine is handed out only when both steps succeed, in this order, as prepareSchema() works
// on the connection openFile() made. On failure the unique_ptr destroys the half-open engine and
// outError tells why. The identifier passed in serves a new store; an existing one replaces it
// with the UUID in its metadata.
std::unique_ptr<OBSQLiteStoreEngine> OBSQLiteStoreEngine::open(const std::string& path, const OBDictionary& options,
                                                               OBManagedObjectModel* model, std::string identifier,
                                                               Ref<OBError>* outError) {
    std::unique_ptr<OBSQLiteStoreEngine> e(new OBSQLiteStoreEngine());
    e->_model = model;
    e->_path = path;
    e->_identifier = std::move(identifier);
    if (!e->openFile(path, options, outError) || !e->prepareSchema(options, outError)) return nullptr;
    return e;
}

bool OBSQLiteStoreEngine::openFile(const std::string& path, const OBDictionary& options, Ref<OBError>* outError) {
    bool readOnly = options[OBReadOnlyPersistentStoreOption].boolValue();
    if (!path.empty()) {
        if (!checkFileHeader(path, outError)) return false;
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        // A folder that exists already is not an error. A read-only open creates nothing and
        // leaves ec clear.
        if (!parent.empty() && !readOnly) fs::create_directories(parent, ec);
        if (ec)
            return obSetError(outError, obPersistenceError(OBFileWriteUnknownError,
                                                           "The store's folder could not be created: " + ec.message(),
                                                           {{std::string(OBFilePathErrorKey), OBValue(parent.string())}}));
    }
    const OBValue& pragmas = options[OBSQLitePragmasOption];
    for (const auto& [name, value] : pragmas.dictionary())
        if (!isPragmaWord(name, false) || !isPragmaWord(value.stringValue(), true))
            return obSetError(outError, obPersistenceError(OBPersistentStoreOpenError,
                                                           "The SQLite pragma '" + name + "' cannot be set to '" +
                                                               value.stringValue() + "'"));
    try {
        // The coordinator's lock already keeps the connection to one thread at a time: SQLite's
        // own lock around every call (each column read, each bind) would only repeat it.
        int flags = (readOnly ? SQLite::OPEN_READONLY : (SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)) |
                    SQLITE_OPEN_NOMUTEX;
        _db = std::make_unique<SQLite::Database>(path.empty() ? std::string(":memory:") : path, flags, kBusyTimeoutMs);
        sqlite3_create_function_v2(_db->getHandle(), "ob_fold", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlFold,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(_db->getHandle(), "ob_match", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqlMatch, nullptr, nullptr, nullptr);
        // Write-ahead logging is the default for a writable file; a journal_mode string in the
        // options replaces it. Read-only stores are left alone because changing the mode writes to
        // the file.
        if (!path.empty() && !readOnly && !pragmas["journal_mode"].isString()) _db->exec("PRAGMA journal_mode = WAL");
        for (const auto& [name, value] : pragmas.dictionary()) {
            if (name == "integrity_check") continue;
            _db->exec("PRAGMA " + name + " = " + value.stringValue());
        }
        if (pragmas.dictionary().contains("integrity_check")) {
            SQLite::Statement check(*_db, "PRAGMA integrity_check");
            // SQLite answers a single row "ok" for a sound database; otherwise the first row
            // describes a problem and becomes the error's text. No row at all also counts as
            // damage.
            std::string verdict = check.executeStep() ? check.getColumn(0).getString() : "no answer";
            if (verdict != "ok") return obSetError(outError, corrupt(path, verdict));
        }
    } catch (const SQLite::Exception& ex) {
        // The cached statements go before the connection they were prepared on.
        clearStatements();
        _db.reset();
        return obSetError(outError, errorFrom(ex, OBPersistentStoreOpenError, path));
    }
    return true;
}

// Makes the tables fit the model, in one transaction when the store is writable. A file without
// OB_METADATA gets new tables, provided it holds no others; one with equal version hashes is
// checked against the model; one with different hashes is migrated or refused. The failing returns
// roll back first, so a refused open leaves the tables as they were.
bool OBSQLiteStoreEngine::prepareSchema(const OBDictionary& options, Ref<OBError>* outError) {
    bool readOnly = options[OBReadOnlyPersistentStoreOption].boolValue();
    try {
        // The write lock is taken before the tables are looked at. Otherwise two connections
        // opening the same new file could both find it empty and both create the schema.
        if (!readOnly) begin();
        // A store in memory starts empty and is never opened again.
        const bool inMemory = _path.empty();
        bool hasMetadata = false, hasOtherTables = false;
        if (!inMemory) {
            // SQLite's own tables are left out, or they would make a database with no other tables
            // look like somebody else's.
            SQLite::Statement tables(*_db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
            while (tables.executeStep()) {
                if (tables.getColumn(0).getString() == "OB_METADATA") hasMetadata = true;
                else hasOtherTables = true;
            }
        }
        OBDictionary hashes = _model->entityVersionHashesByName();
        OBArray versionIdentifiers;
        for (const auto& id : _model->versionIdentifiers()) versionIdentifiers.push_back(OBValue(id));
        if (!hasMetadata) {
            // Tables without OB_METADATA belong to some other program and are not touched. A
            // read-only store cannot be given a schema, so an empty file ends here too.
            if (hasOtherTables || readOnly) {
                if (!readOnly) rollback();
                return obSetError(outError, obPersistenceError(OBPersistentStoreIncompatibleSchemaError,
                                                               "The file is a SQLite database of something else",
                                                               {{std::string(OBFilePathErrorKey), OBValue(_path)}}));
            }
            // Only a store in memory can be asked to go without indexes; a file gets them whatever
            // that option says.
            obSQLCreateSchema(*_db, _model, !(inMemory && options[OBInMemoryStoreWithoutIndexesOption].boolValue()));
            // The version hashes saved here are what the next open compares with its model to tell
            // whether the tables still fit.
            _metadata = OBDictionary{{std::string(OBStoreTypeKey), OBValue(std::string(OBSQLiteStoreType))},
                                     {std::string(OBStoreUUIDKey), OBValue(_identifier)},
                                     {std::string(OBStoreModelVersionHashesKey), OBValue(hashes)},
                                     {std::string(OBStoreModelVersionIdentifiersKey), OBValue(versionIdentifiers)}};
            writeMetadata(_metadata);
            // The model is kept for a later open to migrate from, which a store in memory never has.
            if (!inMemory) writeValue(kModelKey, OBValue(_model->dictionaryRepresentation()));
            commit();
            return true;
        }
        OBValue storedModel;
        SQLite::Statement read(*_db, "SELECT \"Z_KEY\", \"Z_VALUE\" FROM \"OB_METADATA\"");
        while (read.executeStep()) {
            std::string key = read.getColumn(0).getString();
            // The values are encoded blobs, not plain text. One that fails to decode ends the
            // open, as neither the hashes nor the model could be relied on for the choice below.
            auto value = obStoreDecodeValue(OBData(read.getColumn(1).getBlob(), size_t(read.getColumn(1).getBytes())));
            if (!value) {
                if (!readOnly) rollback();
                return obSetError(outError, corrupt(_path, "the store's metadata cannot be read"));
            }
            if (key == kMetadataKey) _metadata = value->dictionary();
            else if (key == kModelKey) storedModel = *value;
        }
        read.reset();
        // The stored UUID wins over the identifier given to open(), so a store keeps its identity
        // between openings.
        if (_metadata[OBStoreUUIDKey].isString()) _identifier = _metadata[OBStoreUUIDKey].string();
        // The whole dictionaries are compared, so one entity added, removed or changed is enough
        // to count as a different model.
        if (_metadata[OBStoreModelVersionHashesKey].dictionary() != hashes) {
            // Migration rewrites the file, so a read-only store with other hashes is refused even
            // when the options allow it.
            if (!migrationAllowed(options) || readOnly) {
                if (!readOnly) rollback();
                return obSetError(outError, obPersistenceError(OBPersistentStoreIncompatibleVersionHashError,
                                                               "The model used to open the store is incompatible with "
                                                               "the one used to create the store",
                                                               {{"metadata", OBValue(_metadata)},
                                                                {std::string(OBFilePathErrorKey), OBValue(_path)}}));
            }
            // An empty string means success; anything else names the problem. SQLite's schema
            // changes are transactional, so the rollback also undoes tables that were already
            // altered.
            std::string problem = obSQLMigrateSchema(*_db, storedModel, _model);
            if (!problem.empty()) {
                rollback();
                return obSetError(outError, obPersistenceError(OBMigrationError, "The store cannot be migrated: " + problem,
                                                               {{std::string(OBFilePathErrorKey), OBValue(_path)}}));
            }
            // Hashes, identifiers and the kept model are replaced in the transaction that changed
            // the tables. If they could be committed apart, a later open would migrate from a
            // model the tables no longer follow.
            _metadata.set(std::string(OBStoreModelVersionHashesKey), OBValue(hashes));
            _metadata.set(std::string(OBStoreModelVersionIdentifiersKey), OBValue(versionIdentifiers));
            writeMetadata(_metadata);
            writeValue(kModelKey, OBValue(_model->dictionaryRepresentation()));
        } else if (std::string problem = obSQLSchemaMismatch(*_db, _model); !problem.empty()) {
            // Made for this model but changed since: every fetch and save would fail inside.
            if (!readOnly) rollback();
            return obSetError(outError, obPersistenceError(OBPersistentStoreIncompatibleSchemaError,
                                                           "The store's tables do not hold its model: " + problem,
                                                           {{std::string(OBFilePathErrorKey), OBValue(_path)}}));
        } else if (!readOnly) {
            // Runs on each writable open whose model already matches, so it has to cope with
            // indexes left by an earlier open.
            obSQLCreateIndexes(*_db, _model);
        }
        if (!readOnly) commit();
        return true;
    } catch (const SQLite::Exception& ex) {
        // Roll back, finalize, close: the rollback needs the connection, and the statements must
        // not outlive it.
        if (_inTransaction) rollback();
        clearStatements();
        _db.reset();
        return obSetError(outError, errorFrom(ex, OBPersistentStoreOpenError, _path));
    }
}

// Reads the metadata dictionary over a short-lived read-only connection of its own, without
// comparing models, migrating or touching _db and the statement caches. Each path that returns
// nullopt reports an error first.
std::optional<OBDictionary> OBSQLiteStoreEngine::readMetadata(const std::string& path, Ref<OBError>* outError) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        obSetError(outError, obPersistenceError(OBFileReadNoSuchFileError, "There is no store file at the path",
                                                {{std::string(OBFilePathErrorKey), OBValue(path)}}));
        return std::nullopt;
    }
    if (!checkFileHeader(path, outError)) return std::nullopt;
    try {
        SQLite::Database db(path, SQLite::OPEN_READONLY, kBusyTimeoutMs);
        SQLite::Statement q(db, "SELECT \"Z_VALUE\" FROM \"OB_METADATA\" WHERE \"Z_KEY\" = ?");
        q.bind(1, kMetadataKey);
        if (q.executeStep()) {
            auto value = obStoreDecodeValue(OBData(q.getColumn(0).getBlob(), size_t(q.getColumn(0).getBytes())));
            // A missing row, an undecodable value and a value that is no dictionary all fall
            // through to the same corrupt-file error.
            if (value && value->isDictionary()) return value->dictionary();
        }
        obSetError(outError, corrupt(path, "the store's metadata cannot be read"));
    } catch (const SQLite::Exception& ex) {
        obSetError(outError, errorFrom(ex, OBPersistentStoreOperationError, path));
    }
    return std::nullopt;
}

void OBSQLiteStoreEngine::clearStatements() {
    // These pointers lead into _readings, which is emptied below; left set, the next insert would
    // use a destroyed statement. The layouts themselves are only text and stay usable.
    for (auto& [entity, l] : _layouts) l.insertStatement = nullptr;
    _statements.clear();
    _readings.clear();
}

// Returns the cached statement for this exact text, reset and with its bindings cleared. The
// reference is shared: a second call with the same text while rows are still being read starts
// that read over. If preparing throws, the slot stays empty and the next call tries again.
SQLite::Statement& OBSQLiteStoreEngine::statement(const std::string& sql) {
    auto& slot = _statements[sql];
    if (!slot) slot = std::make_unique<SQLite::Statement>(*_db, sql);
    else {
        // The last run's error was reported when it ran: answering it again here failed the next save.
        slot->tryReset();
        slot->clearBindings();
    }
    return *slot;
}

// The counterpart of statement() for the statements that run once per row, with its own cache. The
// same sharing rule holds: finish with the rows before asking for the same text again.
OBSQLiteStatement& OBSQLiteStoreEngine::reading(const std::string& sql) {
    auto& slot = _readings[sql];
    if (!slot) slot = std::make_unique<OBSQLiteStatement>(_db->getHandle(), sql);
    else slot->restart();
    return *slot;
}

void OBSQLiteStoreEngine::bindAll(SQLite::Statement& s, const std::vector<OBValue>& values) {
    for (size_t i = 0; i < values.size(); ++i) obSQLBindValue(s, 1 + int(i), values[i]);
}

// Builds an entity's column list and SQL once and keeps them. The order of l.stored fixes
// everything else: columns in a SELECT, parameters in INSERT and UPDATE, and the order readRow()
// expects. Changing one without the others would put values in the wrong columns.
OBSQLiteStoreEngine::Layout& OBSQLiteStoreEngine::layout(const OBEntityDescription* entity) {
    auto found = _layouts.find(entity);
    if (found != _layouts.end()) return found->second;
    Layout l;
    std::string names = "\"Z_PK\", \"Z_OPT\"", marks = "?, ?", sets = "\"Z_OPT\" = ?";
    for (const auto& p : entity->properties()) {
        auto* r = dynamic_cast<const OBRelationshipDescription*>(p.get());
        // A to-many has no column here; its links are in a join table or in the inverse's column
        // on the other table.
        if (r && r->isToMany()) continue;
        l.stored.push_back(p.get());
        names += ", " + obSQLIdentifier(p->name());
        marks += ", ?";
        sets += ", " + obSQLIdentifier(p->name()) + " = ?";
    }
    l.columns = "\"t0\".\"Z_PK\", \"t0\".\"Z_OPT\"";
    for (auto* p : l.stored) l.columns += ", \"t0\"." + obSQLIdentifier(p->name());
    // With stored properties a and b the INSERT takes key, version, a, b as parameters 1 to 4. The
    // checked UPDATE takes version 1, a 2, b 3, key 4 and expected version 5.
    l.insert = "INSERT INTO " + obSQLTable(entity) + " (" + names + ") VALUES (" + marks + ")";
    l.update = "UPDATE " + obSQLTable(entity) + " SET " + sets + " WHERE \"Z_PK\" = ?";
    l.updateChecked = l.update + " AND \"Z_OPT\" = ?";
    return _layouts.emplace(entity, std::move(l)).first->second;
}

// Gives the same columns in the same order for another table alias, so readRow() can read either;
// for "t0" the text was built with the layout.
std::string OBSQLiteStoreEngine::rowColumns(const OBEntityDescription* entity, const std::string& alias) {
    const Layout& l = layout(entity);
    if (alias == "t0") return l.columns;
    std::string out = alias + ".\"Z_PK\", " + alias + ".\"Z_OPT\"";
    for (auto* p : l.stored) out += ", " + alias + "." + obSQLIdentifier(p->name());
    return out;
}

// Reads the current row of a SELECT made from rowColumns(): key, version, then the stored
// properties. The result has one value per property of the entity, placed by the property's index,
// not by its column.
OBStoreRow OBSQLiteStoreEngine::readRow(const OBSQLiteStatement& s, const OBEntityDescription* entity, const Layout& l) {
    int column = 0;
    OBStoreRow row;
    row.key = s.integer(column++);
    row.version = s.integer(column++);
    // Each value is made in its slot, in property order (the stored ones come in that order; to-many slots stay null).
    size_t count = entity->properties().size();
    row.values.reserve(count);
    for (auto* p : l.stored) {
        // Pads over skipped to-many properties. With an attribute at 0, a to-many at 1 and a
        // to-one at 2, the second stored column comes when one value is present; resizing to 2
        // leaves slot 1 null, and the push fills slot 2.
        row.values.resize(p->index());
        int c = column++;
        if (p->isAttribute()) row.values.push_back(s.value(c, static_cast<const OBAttributeDescription*>(p)));
        else if (int64_t key = s.key(c)) row.values.emplace_back(static_cast<long long>(key));
        else row.values.emplace_back();
    }
    // Adds null slots for to-many properties that follow the last stored one.
    row.values.resize(count);
    return row;
}

// A key with no row is no failure: the result is true and out is empty. False means SQLite failed
// and outError is set.
bool OBSQLiteStoreEngine::rowForKey(const OBEntityDescription* entity, int64_t key, std::optional<OBStoreRow>& out,
                                    Ref<OBError>* outError) {
    try {
        OBSQLiteStatement& s = reading("SELECT " + rowColumns(entity, "t0") + " FROM " + obSQLTable(entity) +
                                       " \"t0\" WHERE \"t0\".\"Z_PK\" = ?");
        s.bindInteger(1, key);
        if (s.step()) out = readRow(s, entity, layout(entity));
        else out.reset();
        return true;
    } catch (const SQLite::Exception& ex) {
        return obSetError(outError, errorFrom(ex, OBPersistentStoreOperationError, _path));
    }
}

// Sort descriptors are translated only when asked for, so a count still runs in SQL when its
// predicate translates but its sort order does not.
bool OBSQLiteStoreEngine::translate(OBSQLTranslator& t, const OBStoreQuery& query, bool withSort) {
    static const std::vector<Ref<OBSortDescriptor>> none;
    if (!t.translatePredicate(query.predicate)) return false;
    return !withSort || t.translateSortDescriptors(query.sortDescriptors ? *query.sortDescriptors : none);
}

namespace {

// Limit and offset are bound as parameters, so pages of one query share a cached statement. They
// are appended last because the clause ends the SQL text. A limit of 0 means none: SQLite has no
// OFFSET without LIMIT and reads a negative limit as unlimited, so limit 0 with offset 20 binds -1
// and 20.
std::string window(uint64_t limit, uint64_t offset, std::vector<OBValue>& bindings) {
    if (!limit && !offset) return {};
    bindings.push_back(OBValue(limit ? static_cast<long long>(limit) : -1LL));
    bindings.push_back(OBValue(static_cast<long long>(offset)));
    return " LIMIT ? OFFSET ?";
}

}  // namespace

template <class Body>
bool OBSQLiteStoreEngine::select(const OBStoreQuery& query, bool withSort, bool& translated, Ref<OBError>* outError,
                                 Body&& body) {
    // Shared frame of the fetches and the count: translate the query, run body on the translator,
    // turn exceptions into an error. A query SQL cannot express returns true with translated false
    // and body not run, so callers must look at both before using the result.
    OBSQLTranslator t(query.entity, _identifier);
    translated = translate(t, query, withSort);
    if (!translated) return true;
    try {
        body(t);
        return true;
    } catch (const SQLite::Exception& ex) {
        return obSetError(outError, errorFrom(ex, OBPersistentStoreOperationError, _path));
    }
}

bool OBSQLiteStoreEngine::fetchRows(const OBStoreQuery& query, bool& translated, std::vector<OBStoreRow>& out,
                                    Ref<OBError>* outError, const std::function<bool(int64_t)>& keyOnly) {
    return select(query, true, translated, outError, [&](OBSQLTranslator& t) {
        // A copy, since window() appends to it and the translator's own list is const or shared
        // with its clauses; the order has to follow the parameters in the text.
        std::vector<OBValue> bindings = t.bindings();
        OBSQLiteStatement& s = reading("SELECT " + rowColumns(query.entity, t.rootAlias()) + " " + t.fromClause() +
                                       t.whereClause() + t.orderByClause() + window(query.limit, query.offset, bindings));
        s.bindAll(bindings);
        const Layout& l = layout(query.entity);
        while (s.step()) {
            // Columns 0 and 1 are the key and the version. When keyOnly accepts the key, the row
            // goes out with these two and no values, which saves decoding the rest; such a row's
            // values vector is empty and must not be indexed.
            const int64_t key = s.integer(0);
            if (keyOnly && keyOnly(key)) out.push_back(OBStoreRow{key, s.integer(1), {}});
            else out.push_back(readRow(s, query.entity, l));
        }
    });
}

// Same selection, order and window as fetchRows(), but only the keys are read. They are appended
// to out, which is not cleared first.
bool OBSQLiteStoreEngine::fetchKeys(const OBStoreQuery& query, bool& translated, std::vector<int64_t>& out,
                                    Ref<OBError>* outError) {
    return select(query, true, translated, outError, [&](OBSQLTranslator& t) {
        std::vector<OBValue> bindings = t.bindings();
        SQLite::Statement& s = statement("SELECT " + t.rootAlias() + ".\"Z_PK\" " + t.fromClause() + t.whereClause() +
                                         t.orderByClause() + window(query.limit, query.offset, bindings));
        bindAll(s, bindings);
        while (s.executeStep()) out.push_back(s.getColumn(0).getInt64());
    });
}

bool OBSQLiteStoreEngine::count(const OBStoreQuery& query, bool& translated, uint64_t& out, Ref<OBError>* outError) {
    return select(query, false, translated, outError, [&](OBSQLTranslator& t) {
        SQLite::Statement& s = statement("SELECT COUNT(*) " + t.fromClause() + t.whereClause());
        bindAll(s, t.bindings());
        // COUNT(*) answers one row, so LIMIT and OFFSET in the SQL would act on that row and not
        // on the matches; the window is applied to the number instead. With 25 matches, offset 20
        // and limit 10 the result is 5.
        uint64_t n = s.executeStep() ? uint64_t(s.getColumn(0).getInt64()) : 0;
        // The numbers are unsigned, so an offset past the end has to be caught, or the difference
        // would wrap to a huge count.
        n = n > query.offset ? n - query.offset : 0;
        out = query.limit ? std::min(n, query.limit) : n;
    });
}

// Fetches chosen columns instead of whole objects. Values in each output row stand in the order of
// `properties`, which is refilled here to match the columns. If a predicate, sort or column cannot
// be translated, it returns true with translated false before any SQL has run.
bool OBSQLiteStoreEngine::fetchProperties(const OBFetchRequest* request, const OBEntityDescription* entity,
                                          bool& translated, std::vector<const OBPropertyDescription*>& properties,
                                          std::vector<OBArray>& out, Ref<OBError>* outError) {
    OBSQLTranslator t(entity, _identifier);
    bool grouped = !request->propertiesToGroupBy().empty() || request->returnsDistinctResults();
    translated = t.translatePredicate(request->predicate()) &&
                 t.translateSortDescriptors(request->sortDescriptors(), !grouped);
    if (!translated) return true;
    std::vector<std::string> names = request->propertiesToFetch();
    // With no properties named, all attributes and to-ones are fetched; to-many relationships are
    // skipped as they have no column of their own.
    if (names.empty())
        for (const auto& p : entity->properties())
            if (p->isAttribute() || !static_cast<const OBRelationshipDescription*>(p.get())->isToMany())
                names.push_back(p->name());
    std::string columns, groups;
    properties.clear();
    for (const auto& name : names) {
        std::string sql;
        const OBPropertyDescription* property = nullptr;
        if (!t.selectColumn(name, sql, property)) {
            translated = false;
            return true;
        }
        columns += (columns.empty() ? "" : ", ") + sql;
        properties.push_back(property);
    }
    for (const auto& name : request->propertiesToGroupBy()) {
        std::string sql;
        const OBPropertyDescription* property = nullptr;
        if (!t.selectColumn(name, sql, property)) {
            translated = false;
            return true;
        }
        groups += (groups.empty() ? " GROUP BY " : ", ") + sql;
    }
    try {
        // Bindings and clauses are taken only after the columns and groups have gone through the
        // translator, so whatever those calls added to it is included.
        std::vector<OBValue> bindings = t.bindings();
        std::string sql = std::string("SELECT ") + (request->returnsDistinctResults() ? "DISTINCT " : "") + columns + " " +
                          t.fromClause() + t.whereClause() + groups + t.orderByClause() +
                          window(request->fetchLimit(), request->fetchOffset(), bindings);
        OBSQLiteStatement& s = reading(sql);
        s.bindAll(bindings);
        while (s.step()) {
            OBArray row;
            row.reserve(properties.size());
            for (size_t i = 0; i < properties.size(); ++i) {
                auto* a = dynamic_cast<const OBAttributeDescription*>(properties[i]);
                // An attribute is decoded by its type. Anything else is read as a to-one's key,
                // with null where the column is NULL.
                if (a) row.push_back(s.value(int(i), a));
                else if (int64_t key = s.key(int(i))) row.push_back(OBValue(static_cast<long long>(key)));
                else row.push_back(OBValue());
            }
            out.push_back(std::move(row));
        }
        return true;
    } catch (const SQLite::Exception& ex) {
        return obSetError(outError, errorFrom(ex, OBPersistentStoreOperationError, _path));
    }
}

// Lists the keys at the far end of one object's to-many, in ascending order. A relationship with a
// join table reads its pairs; any other is found through the inverse to-one column in the
// destination's table, so it must have an inverse.
bool OBSQLiteStoreEngine::destinationKeys(const OBRelationshipDescription* toMany, int64_t key,
                                          std::vector<int64_t>& out, Ref<OBError>* outError) {
    try {
        std::string sql;
        if (toMany->usesJoinTable()) {
            OBSQLJoinTable j = obSQLJoinTable(toMany);
            sql = "SELECT " + j.destinationColumn + " FROM " + j.table + " WHERE " + j.sourceColumn + " = ? ORDER BY " +
                  j.destinationColumn;
        } else {
            sql = "SELECT \"Z_PK\" FROM " + obSQLTable(toMany->destinationEntity()) + " WHERE " +
                  obSQLIdentifier(toMany->inverseRelationship()->name()) + " = ? ORDER BY \"Z_PK\"";
        }
        SQLite::Statement& s = statement(sql);
        s.bind(1, key);
        while (s.executeStep()) out.push_back(s.getColumn(0).getInt64());
        return true;
    } catch (const SQLite::Exception& ex) {
        return obSetError(outError, errorFrom(ex, OBPersistentStoreOperationError, _path));
    }
}

void OBSQLiteStoreEngine::begin() {
    // IMMEDIATE takes the write lock now, so a wait or a busy failure comes here and not halfway
    // through the writes. The flag is set only after the statement succeeded.
    statement("BEGIN IMMEDIATE").exec();
    _inTransaction = true;
}

void OBSQLiteStoreEngine::commit() {
    // If COMMIT throws, the flag stays set, so a later rollback() or the destructor still ends the
    // transaction.
    statement("COMMIT").exec();
    _inTransaction = false;
}

void OBSQLiteStoreEngine::rollback() {
    // Cleared first, whatever SQLite answers, so the engine does not try to undo the same
    // transaction twice.
    _inTransaction = false;
    // A failed statement may have ended the transaction already; then there is nothing to undo.
    if (_db && !sqlite3_get_autocommit(_db->getHandle())) _db->tryExec("ROLLBACK");
}

// Reserves n consecutive keys for the entity and returns the first. With 40 stored and n of 3, it
// writes 43 and returns 41, leaving 41 to 43 to the caller. An entity without a row starts at 1,
// which keeps 0 free to mean no object. The read and the write are separate statements, so an open
// transaction is needed to keep another connection from getting the same range.
int64_t OBSQLiteStoreEngine::allocateKeys(const OBEntityDescription* entity, int64_t n) {
    SQLite::Statement& read = statement("SELECT \"Z_MAX\" FROM \"OB_PRIMARYKEY\" WHERE \"Z_ENTITY\" = ?");
    read.bind(1, entity->name());
    int64_t max = read.executeStep() ? read.getColumn(0).getInt64() : 0;
    // Ends the read, which stopped at its row, before the same table is written.
    read.reset();
    SQLite::Statement& write = statement("INSERT OR REPLACE INTO \"OB_PRIMARYKEY\" (\"Z_ENTITY\", \"Z_MAX\") VALUES (?, ?)");
    write.bind(1, entity->name());
    write.bind(2, max + n);
    write.exec();
    return max + 1;
}

// Binds the key and the version, parameters 1 and 2, and leaves the stored properties from 3 on to
// the caller.
OBSQLiteStatement& OBSQLiteStoreEngine::inserting(const OBEntityDescription* entity, int64_t key, int64_t version,
                                                  const Layout*& out) {
    Layout& l = layout(entity);
    // The pointer spares a lookup by SQL text for every inserted row. It also skips the restart
    // that reading() does, so the insert has to be finished with run(), which resets the statement
    // for the next row.
    if (!l.insertStatement) l.insertStatement = &reading(l.insert);
    // Every parameter is bound, straight on SQLite's handle; run() unbinds them after.
    OBSQLiteStatement& s = *l.insertStatement;
    s.bindInteger(1, key);
    s.bindInteger(2, version);
    out = &l;
    return s;
}

// row.values is indexed by property index, so it needs a slot for each stored property; a row
// fetched with keyOnly does not qualify. Text and bytes may be bound in place, so row must stay
// unchanged until run() returns.
void OBSQLiteStoreEngine::insertRow(const OBEntityDescription* entity, const OBStoreRow& row) {
    const Layout* l = nullptr;
    OBSQLiteStatement& s = inserting(entity, row.key, row.version, l);
    int index = 3;
    for (auto* p : l->stored) s.bindStored(index++, p, row.values[p->index()]);
    s.run();
}

// The same insert straight from an object's slots, without building an OBStoreRow. keyOf supplies
// the key of a to-one's target.
void OBSQLiteStoreEngine::insertRow(const OBEntityDescription* entity, int64_t key, int64_t version,
                                    const OBManagedObjectSlot* slots, SlotKey keyOf) {
    const Layout* l = nullptr;
    OBSQLiteStatement& s = inserting(entity, key, version, l);
    int index = 3;
    for (auto* p : l->stored) s.bindSlot(index++, p, slots[p->index()], keyOf);
    s.run();
}

// Writes all stored columns and the new version. With an expectedVersion of 0 or more, the row
// changes only if its Z_OPT still has that value; a negative one skips the test. False means no
// row matched: it is gone, or its version differs. SQLite errors are thrown.
bool OBSQLiteStoreEngine::updateRow(const OBEntityDescription* entity, const OBStoreRow& row, int64_t expectedVersion) {
    const Layout& l = layout(entity);
    OBSQLiteStatement& s = reading(expectedVersion >= 0 ? l.updateChecked : l.update);
    s.bindInteger(1, row.version);
    int index = 2;
    for (auto* p : l.stored) s.bindStored(index++, p, row.values[p->index()]);
    s.bindInteger(index++, row.key);
    // The last parameter exists only in the checked text; binding it on the plain UPDATE would be
    // out of range and throw.
    if (expectedVersion >= 0) s.bindInteger(index, expectedVersion);
    return s.run() > 0;
}

// The slot form of the update, with the same parameter order and the same meaning of
// expectedVersion and the result.
bool OBSQLiteStoreEngine::updateRow(const OBEntityDescription* entity, int64_t key, int64_t version,
                                    const OBManagedObjectSlot* slots, SlotKey keyOf, int64_t expectedVersion) {
    const Layout& l = layout(entity);
    OBSQLiteStatement& s = reading(expectedVersion >= 0 ? l.updateChecked : l.update);
    s.bindInteger(1, version);
    int index = 2;
    for (auto* p : l.stored) s.bindSlot(index++, p, slots[p->index()], keyOf);
    s.bindInteger(index++, key);
    if (expectedVersion >= 0) s.bindInteger(index, expectedVersion);
    return s.run() > 0;
}

// Changes only the version and leaves the property columns as they are. The check and the result
// work as in updateRow(): with expected version 4 and a row already at 5, nothing is written and
// false comes back.
bool OBSQLiteStoreEngine::touchRow(const OBEntityDescription* entity, int64_t key, int64_t newVersion,
                                   int64_t expectedVersion) {
    std::string sql = "UPDATE " + obSQLTable(entity) + " SET \"Z_OPT\" = ? WHERE \"Z_PK\" = ?";
    if (expectedVersion >= 0) sql += " AND \"Z_OPT\" = ?";
    SQLite::Statement& s = statement(sql);
    s.bind(1, newVersion);
    s.bind(2, key);
    if (expectedVersion >= 0) s.bind(3, expectedVersion);
    return s.exec() > 0;
}

// Deletes one row, checked by version on request. It leaves join-table pairs alone;
// removePairsOf() deletes those.
bool OBSQLiteStoreEngine::deleteRow(const OBEntityDescription* entity, int64_t key, int64_t expectedVersion) {
    std::string sql = "DELETE FROM " + obSQLTable(entity) + " WHERE \"Z_PK\" = ?";
    if (expectedVersion >= 0) sql += " AND \"Z_OPT\" = ?";
    SQLite::Statement& s = statement(sql);
    s.bind(1, key);
    if (expectedVersion >= 0) s.bind(2, expectedVersion);
    return s.exec() > 0;
}

void OBSQLiteStoreEngine::addPair(const OBRelationshipDescription* toMany, int64_t source, int64_t destination) {
    OBSQLJoinTable j = obSQLJoinTable(toMany);
    // A pair that would break a uniqueness constraint is skipped without an error.
    SQLite::Statement& s = statement("INSERT OR IGNORE INTO " + j.table + " (" + j.sourceColumn + ", " +
                                     j.destinationColumn + ") VALUES (?, ?)");
    s.bind(1, source);
    s.bind(2, destination);
    s.exec();
}

// Removing a pair that is not there changes nothing and is no error.
void OBSQLiteStoreEngine::removePair(const OBRelationshipDescription* toMany, int64_t source, int64_t destination) {
    OBSQLJoinTable j = obSQLJoinTable(toMany);
    SQLite::Statement& s = statement("DELETE FROM " + j.table + " WHERE " + j.sourceColumn + " = ? AND " +
                                     j.destinationColumn + " = ?");
    s.bind(1, source);
    s.bind(2, destination);
    s.exec();
}

// Walks the whole model, because a join table may belong to another entity's relationship that
// merely points at this one.
void OBSQLiteStoreEngine::removePairsOf(const OBEntityDescription* entity, int64_t key) {
    auto remove = [&](const std::string& table, const std::string& column) {
        SQLite::Statement& s = statement("DELETE FROM " + table + " WHERE " + column + " = ?");
        s.bind(1, key);
        s.exec();
    };
    // Pairs where the object is the source, and where it is the destination of another entity's to-many.
    for (const auto& e : _model->entities())
        for (auto* r : e->relationships()) {
            if (!r->usesJoinTable()) continue;
            OBSQLJoinTable j = obSQLJoinTable(r);
            // These are two separate tests, not alternatives: a relationship from an entity to
            // itself can hold the key in either column, and both have to be cleared.
            if (e->name() == entity->name()) remove(j.table, j.sourceColumn);
            if (r->destinationEntity()->name() == entity->name()) remove(j.table, j.destinationColumn);
        }
}

// Encodes the value and replaces whatever the key held before, so OB_METADATA keeps one row per
// key. Like the other writes, it throws on failure.
void OBSQLiteStoreEngine::writeValue(const char* key, const OBValue& value) {
    SQLite::Statement& s = statement("INSERT OR REPLACE INTO \"OB_METADATA\" (\"Z_KEY\", \"Z_VALUE\") VALUES (?, ?)");
    OBData bytes = obStoreEncodeValue(value);
    s.bind(1, key);
    s.bind(2, bytes.bytes(), int(bytes.length()));
    s.exec();
}

void OBSQLiteStoreEngine::writeMetadata(const OBDictionary& metadata) {
    // The row is written before the copy in memory is replaced, so if the write throws, _metadata
    // is not assigned.
    writeValue(kMetadataKey, OBValue(metadata));
    _metadata = metadata;
}

// Finds the rows whose to-one column points at one of the keys. An empty list gives no rows, and
// failures are thrown, not returned.
std::vector<int64_t> OBSQLiteStoreEngine::keysReferencing(const OBRelationshipDescription* toOne,
                                                          const std::vector<int64_t>& keys) {
    std::vector<int64_t> out;
    SQLite::Statement& s = statement("SELECT \"Z_PK\" FROM " + obSQLTable(toOne->entity()) + " WHERE " +
                                     obSQLIdentifier(toOne->name()) + " IN (SELECT value FROM json_each(?))");
    s.bind(1, keyList(keys));
    while (s.executeStep()) out.push_back(s.getColumn(0).getInt64());
    return out;
}

// Follows a relationship from many source keys at once and returns the keys at the other end,
// without telling which source led to which.
std::vector<int64_t> OBSQLiteStoreEngine::relatedKeys(const OBRelationshipDescription* rel,
                                                     const std::vector<int64_t>& keys) {
    std::string sql;
    if (!rel->isToMany()) {
        // DISTINCT because several sources may share one target; empty to-ones are left out, as
        // NULL is no key.
        sql = "SELECT DISTINCT " + obSQLIdentifier(rel->name()) + " FROM " + obSQLTable(rel->entity()) +
              " WHERE \"Z_PK\" IN (SELECT value FROM json_each(?)) AND " + obSQLIdentifier(rel->name()) + " IS NOT NULL";
    } else if (rel->usesJoinTable()) {
        OBSQLJoinTable j = obSQLJoinTable(rel);
        sql = "SELECT DISTINCT " + j.destinationColumn + " FROM " + j.table + " WHERE " + j.sourceColumn +
              " IN (SELECT value FROM json_each(?))";
    } else {
        // No DISTINCT is needed: a destination row holds a single inverse key, so it can match
        // only once.
        sql = "SELECT \"Z_PK\" FROM " + obSQLTable(rel->destinationEntity()) + " WHERE " +
              obSQLIdentifier(rel->inverseRelationship()->name()) + " IN (SELECT value FROM json_each(?))";
    }
    std::vector<int64_t> out;
    SQLite::Statement& s = statement(sql);
    s.bind(1, keyList(keys));
    while (s.executeStep()) out.push_back(s.getColumn(0).getInt64());
    return out;
}

void OBSQLiteStoreEngine::nullifyReferences(const OBRelationshipDescription* toOne, const std::vector<int64_t>& keys) {
    // The version goes up together with the cleared column, so a writer that still expects the old
    // one is noticed: a row at version 4 becomes 5, and updateRow() expecting 4 then returns
    // false.
    SQLite::Statement& s = statement("UPDATE " + obSQLTable(toOne->entity()) + " SET " + obSQLIdentifier(toOne->name()) +
                                     " = NULL, \"Z_OPT\" = \"Z_OPT\" + 1 WHERE " + obSQLIdentifier(toOne->name()) +
                                     " IN (SELECT value FROM json_each(?))");
    s.bind(1, keyList(keys));
    s.exec();
}

// Deletes without a version check, then removes the join-table pairs of each key. Keys without a
// row are passed over, though their pairs are still removed. These are several statements, so only
// a surrounding transaction makes them take effect as one.
void OBSQLiteStoreEngine::deleteRows(const OBEntityDescription* entity, const std::vector<int64_t>& keys) {
    SQLite::Statement& s = statement("DELETE FROM " + obSQLTable(entity) + " WHERE \"Z_PK\" IN (SELECT value FROM json_each(?))");
    s.bind(1, keyList(keys));
    s.exec();
    for (int64_t key : keys) removePairsOf(entity, key);
}
