/*
 * Stores a backup's file records, their flags and named properties in an SQLite database.
 * Statements run on the connection's serial queue, which most methods reach through
 * performOnDBQueue, while a recursive lock guards opening, closing and the connection pointer.
 * openWithError has to come before the other work, and setupEncryptionWithPassword before records
 * are read or written in an encrypted manifest. A row without a record is a placeholder that
 * carries flags alone. Records read back get their domain from the domain manager, and enumeration
 * uses a read-only connection of its own.
 */
#include "arkivo/files/RKManifestDB.h"

#include "arkivo/files/RKDatabaseIndex.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncryptionUtilities.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKManifestCheckpointer.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/dbwrapkin/DWKConnection.h"
#include "platform/frameworks/rekeep/RKBehaviorOptions.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKExit.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKRandomData.h"

#include <openssl/crypto.h>

#include <exception>
#include <utility>
#include <unistd.h>

OB_REGISTERS(RKManifestDB);

#define DB_INFO(method, ...) RK_LOG_INFO("RKManifestDB", method, __VA_ARGS__)
#define DB_ERROR(method, ...) RK_LOG_ERROR("RKManifestDB", method, __VA_ARGS__)

namespace {

// The schema of version 2, in the order it is made.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS Files (fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, flags INTEGER, file BLOB);",
    "CREATE INDEX IF NOT EXISTS FilesDomainIdx ON Files(domain);",
    "CREATE INDEX IF NOT EXISTS FilesRelativePathIdx ON Files(relativePath);",
    "CREATE INDEX IF NOT EXISTS FilesFlagsIdx ON Files(flags);",
    "CREATE TABLE IF NOT EXISTS Properties (key TEXT PRIMARY KEY, value BLOB);",
};

// Makes a row without domain, path or record. An existing row is ignored with its flags untouched,
// so code that must change flags follows this with an UPDATE.
constexpr const char* kInsertPlaceholder = "INSERT OR IGNORE INTO Files (fileID, flags) VALUES (%@, %lu)";
// Takes the same flag twice. In SQLite & binds tighter than !=, unlike in C, so the condition
// reads (flags & n) != 0 and rows without the flag aren't rewritten.
constexpr const char* kUnsetFlag = "UPDATE Files SET flags = (flags & ~%lu) WHERE flags & %lu != 0;";
constexpr const char* kDeleteWithFlag = "DELETE FROM Files WHERE (flags & %lu) = %lu";
// Placeholders are left out here, so a caller sees them as not found. The column order matters:
// the reading code takes the record from column 0 and the domain from column 1.
constexpr const char* kSelectRecord = "SELECT file, domain, relativePath FROM Files WHERE fileID = %@ AND file IS NOT NULL";
// Used for new salts alone; a stored salt is taken at whatever length it has.
constexpr size_t kSaltLength = 6;
// Records a verification does not look for on the drive: no contents of their own, or verified already.
constexpr uint64_t kSettledFlags =
    RKFileFlagDirectory | RKFileFlagSymbolicLink | RKFileFlagChangedWhileUploading | RKFileFlagVerified;
constexpr int kPerformFlags = DWKPerformTransaction | DWKPerformImmediate;  // 10
constexpr int kOpenReadWriteCreate = DWKOpenReadWrite | DWKOpenCreate;   // 6

// The key under which each database queue carries its database.
const char kQueueKey = 0;

OBValue id(RKFileID* fileID) { return OBValue(fileID->string()); }
OBValue number(uint64_t n) { return OBValue(n); }

// A not-found answer is no error.
Ref<OBError> realError(Ref<OBError> error) { return DWKConnection::isNotFoundError(error.get()) ? nullptr : error; }

// SHA-256 over the password's bytes followed by the salt's: a 3-byte password and a 6-byte salt
// give 9 bytes of input. The order is part of the stored format, since a changed one would make
// existing hashes stop matching. The joined buffer holds the password and is wiped before it is
// released.
OBData hashOfPassword(const OBData& password, const OBData& salt) {
    OBData material = password;
    material.append(salt);
    OBData hash = material.sha256Digest();
    OPENSSL_cleanse(material.mutableBytes(), material.length());
    return hash;
}

}  // namespace

// Opens nothing. Null properties are replaced by a fresh set, so the properties are there from the
// start.
RKManifestDB::RKManifestDB(std::string path, Ref<RKProperties> properties, Ref<RKDomainManager> domainManager)
    : _path(std::move(path)),
      _domainManager(std::move(domainManager)),
      _properties(properties ? std::move(properties) : RKProperties::properties()),
      _callbackQueue(obDispatchQueueCreate("com.orivane.Rekeep.RKManifestDBCallback", OBDispatchQueueConcurrent)) {
    _dbQueueLabel = obStringWithFormat("%s-%lu", "RKManifestQueue", uint64_t(hash()));
}

RKManifestDB::~RKManifestDB() {
    // Wiped before the close, which folds and closes the database but encrypts no records and so
    // has no use for the password.
    if (_passwordData) OPENSSL_cleanse(_passwordData->mutableBytes(), _passwordData->length());
    if (_connection) closeWithError(nullptr);
}

Ref<RKManifestDB> RKManifestDB::make(std::string path, RKProperties* properties, RKDomainManager* domainManager) {
    // Reading a record back looks its domain up here, so a manifest without a domain manager is
    // refused at the start and not at the first read.
    if (!domainManager) {
        OB_REPORT("-[RKManifestDB initWithPath:properties:domainManager:]", "DomainManager must not be nil");
        return nullptr;
    }
    return adopt(new RKManifestDB(std::move(path), Ref<RKProperties>(properties), Ref<RKDomainManager>(domainManager)));
}

void RKManifestDB::setCallbackQueue(OBDispatchQueue* queue) { _callbackQueue = Ref<OBDispatchQueue>(queue); }

std::string RKManifestDB::description() const {
    return obStringWithFormat("<RKManifestDB: path=%@, open=%d, encrypted=%d>", _path, _connection != nullptr, isEncrypted());
}

// --- The queue --------------------------------------------------------------------------

bool RKManifestDB::performOnDBQueue(const char* method, const std::function<void()>& work) {
    // Already on this database's queue, so the work runs in place; waiting for the queue from
    // itself would deadlock. The mark is compared with this object, so being on another manifest's
    // queue doesn't count. The test also has to come before the lock: another thread may hold the
    // lock while it waits for this very queue.
    if (obDispatchGetSpecific(&kQueueKey) == this) {
        work();
        return true;
    }
    // Held until the work is done, so another thread can't close the connection in between. It is
    // recursive because closeWithError and flush come here with the lock already taken.
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_connection || !_connection->queue()) {
        OB_REPORT(method, "Manifest database is not open: %s", _path.c_str());
        return false;
    }
    // An exception from the work, such as one raised while decoding a record, is carried across
    // the queue and rethrown on the caller's thread.
    std::exception_ptr raised;
    obDispatchSync(_connection->queue(), [&] {
        try {
            work();
        } catch (...) {
            raised = std::current_exception();
        }
    });
    if (raised) std::rethrow_exception(raised);
    // True says that the work ran, not that it succeeded; its errors travel through what the work
    // captured.
    return true;
}

static Ref<OBError> notOpenError() { return RKError::errorWithCode_format(RKErrorCodeGeneral, "Manifest database is not open"); }

Ref<OBError> RKManifestDB::executeSQL(const char* method, std::string_view sql, const OBArray& args) {
    Ref<OBError> error;
    if (!performOnDBQueue(method, [&] {
            // The error is read in the same block as the statement, before another thread's
            // statement can replace it.
            if (!_connection->executeSQL(sql, args)) error = _connection->lastError();
        }))
        return notOpenError();
    return error;
}

int64_t RKManifestDB::count(const char* method, std::string_view sql, const OBArray& args, Ref<OBError>* outError) {
    // Stays 0 when no row matches, which is no error, and also when the query fails. A caller that
    // must tell the two apart has to look at the error.
    int64_t n = 0;
    Ref<OBError> error;
    if (!performOnDBQueue(method, [&] {
            if (!_connection->fetchFirstRow(sql, args, [&](const DWKRow& row) { n = row.integer(0); }))
                error = realError(_connection->lastError());
        }))
        error = notOpenError();
    if (error) obSetError(outError, error);
    return n;
}

std::optional<std::unordered_set<std::string>> RKManifestDB::fileIDs(const char* method, std::string_view sql,
                                                                     const OBArray& args, Ref<OBError>* outError) {
    std::unordered_set<std::string> found;
    Ref<OBError> error;
    if (!performOnDBQueue(method, [&] {
            if (!_connection->enumerateRows(sql, args, [&](const DWKRow& row) {
                    found.insert(row.string(0));
                    // True asks for the next row.
                    return true;
                }))
                error = realError(_connection->lastError());
        }))
        error = notOpenError();
    // A failure gives no set at all, while a query without matches gives an empty one.
    if (error) return obSetError(outError, error), std::nullopt;
    return found;
}

// --- Opening and closing -------------------------------------------------------------------

Ref<DWKConnection> RKManifestDB::makeConnection(const std::string& label) {
    Ref<DWKConnection> connection = DWKConnection::make(label);
    // Errors handed to this handler are logged, with the statement when there is one, and then end
    // in RKExit(1). Connections that should merely answer an error, like the one in
    // isIntactFileAtPath, are therefore not made here.
    connection->setErrorHandler([](DWKConnection* c, const std::string* statement, OBError* error) {
        if (statement)
            DB_ERROR("-[RKManifestDB openWithError:]", "Sqlite request %@ failed on %@ with error [%@]", *statement,
                     c->description(), Ref<OBError>(error));
        else
            DB_ERROR("-[RKManifestDB openWithError:]", "Sqlite failed on %@ with error [%@]", c->description(),
                     Ref<OBError>(error));
        RKExit(1);
    });
    connection->setTracing(RKBehaviorOptions::sharedOptions()->sqlTrace());
    connection->setUseAfterCloseIsFatal(true);
    connection->setMaximumCachedStatements(30);
    return connection;
}

bool RKManifestDB::setupConnection(Ref<OBError>* outError) {
    if (!_connection->openAtPath_flags_error(RKFileSystemRepresentation(_path), kOpenReadWriteCreate, outError))
        return false;
    if (_connection->setupPragmas(outError)) return true;
    _connection->close(nullptr);
    return false;
}

void RKManifestDB::removeDatabaseFiles() {
    // SQLite here has no control to truncate a database in place: the files go instead,
    // journals too, so nothing of the old database is read back into the new one.
    std::string fsr = RKFileSystemRepresentation(_path);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::string file = fsr + suffix;
        // A missing file is normal, since the journals exist only in some modes. Other failures
        // are logged and the setup goes on.
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            DB_ERROR("-[RKManifestDB _setupCacheWithError:]", "can't unlink '%@'", file);
    }
}

bool RKManifestDB::migrate(int64_t from, Ref<OBError>* outError) {
    DB_INFO("-[RKManifestDB _setupCacheWithError:]", "Migrating manifest database from version %d to %d", int(from),
            int(kSchemaVersion));
    DB_INFO("-[RKManifestDB _setupCacheWithError:]", "Migrating database from version %d to %d", int(from),
            int(kSchemaVersion));
    Ref<OBError> error;
    // The tables and the version number are made in one transaction, with the number last. An
    // interrupted migration therefore leaves the old number, and the next open starts over instead
    // of trusting half a schema.
    bool ok = _connection->performWithFlags_action(
        kPerformFlags,
        [&](Ref<OBError>* actionError) {
            for (const char* statement : kSchema) {
                if (!_connection->executeRawSQL(statement)) {
                    *actionError = _connection->lastError();
                    return false;
                }
            }
            if (_connection->setUserVersion(kSchemaVersion)) return true;
            *actionError = _connection->lastError();
            return false;
        },
        &error);
    if (!ok) {
        DB_ERROR("-[RKManifestDB _setupCacheWithError:]", "Can't migrate from version %d to %d: %@", int(from),
                 int(kSchemaVersion), error);
        DB_ERROR("-[RKManifestDB _setupCacheWithError:]", "Migration from version %d to %d failed", int(from),
                 int(kSchemaVersion));
        // Closed here, so the caller has only to drop the connection.
        _connection->close(nullptr);
        return obSetError(outError, error);
    }
    return true;
}

bool RKManifestDB::setupCache(Ref<OBError>* outError) {
    if (!setupConnection(outError)) return false;
    // A newly created SQLite file has version 0, so it takes the same path as an outdated one:
    // closed, removed, opened again and given the schema. A file already at version 2 keeps its
    // rows and skips all that.
    std::optional<int64_t> version = _connection->userVersion();
    if (!version) {
        obSetError(outError, _connection->lastError());
        _connection->close(nullptr);
        return false;
    }
    if (*version < kSchemaVersion) {
        // Closed before its files go, so the old connection has nothing left to write to them.
        // Older records are discarded, not converted.
        Ref<OBError> closeError;
        if (!_connection->close(&closeError)) DB_ERROR("-[RKManifestDB _setupCacheWithError:]", "can't close db: %@", closeError);
        removeDatabaseFiles();
        if (!setupConnection(outError)) return false;
    }
    // The size counts pages and belongs to the connection, not the file, so it is set after the
    // possible reopening.
    if (!_connection->executeRawSQL("PRAGMA cache_size = 250")) {
        obSetError(outError, _connection->lastError());
        _connection->close(nullptr);
        return false;
    }
    // This is still the version read from the old file; reading it again would give the empty new
    // one's. It is what decides that the schema has to be made.
    if (*version < kSchemaVersion && !migrate(*version, outError)) return false;
    RKBehaviorOptions* options = RKBehaviorOptions::sharedOptions();
    // Changes may wait in a batch, by delay or by count, which is why flush exists and why
    // enumerateFiles calls it before reading through another connection.
    _connection->setBatchingWithDelay_changeCount(options->sqlBatchTime(), options->sqlBatchCount());
    // Up to here statements ran on the opening thread. From now on the connection has a queue,
    // which performOnDBQueue requires, and the mark set next lets it recognise work that is
    // already there.
    _connection->useSerialQueue();
    obDispatchQueueSetSpecific(_connection->queue(), &kQueueKey, this);
    return true;
}

bool RKManifestDB::openWithError(Ref<OBError>* outError) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    // Opening an open manifest changes nothing and succeeds.
    if (_connection) return true;
    // Assigned before the setup because the setup methods work on the member. A failure below sets
    // it back to null, so a later call starts with a new connection.
    _connection = makeConnection(obStringWithFormat("ManifestDB-%lu", uint64_t(hash())));
    std::string folder = RKFileSystemRepresentation(_path);
    // The database's folder is made first if needed: "/a/b/Manifest.db" needs "/a/b".
    folder = folder.substr(0, folder.find_last_of('/'));
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, &error) || !setupCache(&error)) {
        _connection = nullptr;
        return obSetError(outError, error);
    }
    // Goes through executeSQL, which works only now that the setup has given the connection its
    // queue.
    Ref<OBError> walError = executeSQL("-[RKManifestDB openWithError:]", "PRAGMA journal_mode=WAL", {});
    // A commit need not wait for the disk: the log keeps the file whole through a power loss, and what
    // that loses of a backup's last batches is uploaded again when the run resumes. A backup commits its
    // records once a batch of files, and waiting for the log each time took a few percent of a full backup.
    if (!walError) walError = executeSQL("-[RKManifestDB openWithError:]", "PRAGMA synchronous = NORMAL", {});
    if (walError) {
        _connection->close(nullptr);
        _connection = nullptr;
        return obSetError(outError, walError);
    }
    // The log is folded into the database on a connection of its own: a fold waits for the disk, and the
    // files' records of a backup, read side by side, would wait for it behind the commit that made it.
    _checkpointer = RKManifestCheckpointer::make(_connection->path());
    // The handler holds its own reference to the checkpointer and none to the manifest, so the
    // connection and the manifest don't keep each other alive. A true answer makes the writer fold
    // the log itself.
    _connection->setLogCommitHandler([checkpointer = _checkpointer](int pages) { return checkpointer->noteLogPages(pages); });
    return true;
}

bool RKManifestDB::closeWithError(Ref<OBError>* outError) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    // Closing a closed manifest succeeds, which lets closeAndRemoveFileWithError work on one.
    if (!_connection) return true;
    // Before the last fold, which needs the database to itself.
    if (Ref<RKManifestCheckpointer> checkpointer = std::exchange(_checkpointer, nullptr)) checkpointer->close();
    bool closed = false;
    Ref<OBError> error;
    // The queue is serial, so records queued earlier by addStoredFilesInBackground are written
    // before the close.
    performOnDBQueue("-[RKManifestDB closeWithError:]", [&] {
        // First the whole log is folded in and cut to nothing, then the file leaves write-ahead
        // mode, so that the database stands in its one file.
        _connection->executeSQL("PRAGMA wal_checkpoint(TRUNCATE)");
        _connection->executeSQL("PRAGMA journal_mode=OFF");
        closed = _connection->close(&error);
    });
    ::unlink((RKFileSystemRepresentation(_path) + "-shm").c_str());
    // Dropped even when the close reported an error: the manifest counts as closed from here and
    // can be opened again.
    _connection = nullptr;
    return closed || obSetError(outError, error);
}

bool RKManifestDB::closeAndRemoveFileWithError(Ref<OBError>* outError) {
    if (!closeWithError(outError)) return false;
    std::string fsr = RKFileSystemRepresentation(_path);
    // Only the main file is removed, as the close has dealt with the log. A file that is already
    // gone is an error here, unlike in removeDatabaseFiles.
    if (::unlink(fsr.c_str()) == 0) return true;
    return obSetError(outError, RKError::posixErrorWithPath_format(_path, "unlink error"));
}

bool RKManifestDB::isIntactFileAtPath_error(const std::string& path, Ref<OBError>* outError) {
    // A plain connection without the handler of makeConnection, so a damaged file is answered as
    // an error and doesn't end the process.
    Ref<DWKConnection> connection = DWKConnection::make("ManifestDBCheck");
    Ref<OBError> error;
    std::string result;
    // Opened without the create flag: a missing file must fail, whereas a newly made empty
    // database would pass the check.
    if (connection->openAtPath_flags_error(RKFileSystemRepresentation(path), DWKOpenReadWrite, &error) &&
        !connection->fetchFirstRow("PRAGMA quick_check", {}, [&](const DWKRow& row) { result = row.string(0); }))
        error = connection->lastError();
    connection->close(nullptr);
    if (!error && result == "ok") return true;
    // An open failure, a failed query and reported damage all come out as the same malformed code,
    // with the SQLite error inside when there is one.
    return obSetError(outError, RKError::errorWithCode(RKErrorCodeMalformed, "Manifest database is damaged", error, path));
}

bool RKManifestDB::checkWithError(Ref<OBError>* outError) {
    Ref<OBError> error;
    if (!performOnDBQueue("-[RKManifestDB checkWithError:]", [&] {
            std::string result;
            // Reads the first row alone, so the error names the first finding even when there are
            // several.
            if (!_connection->fetchFirstRow("PRAGMA quick_check", {}, [&](const DWKRow& row) { result = row.string(0); })) {
                error = _connection->lastError();
            } else if (result != "ok") {
                // The check answers its findings as rows: anything but "ok" is damage.
                error = RKError::errorWithCode_format(RKErrorCodeSQLite, "Manifest database check failed: %@", result);
            }
        }))
        error = notOpenError();
    return !error || obSetError(outError, error);
}

void RKManifestDB::flush() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    // Tested here because performOnDBQueue would report a closed manifest; flushing one is simply
    // nothing to do.
    if (!_connection) return;
    performOnDBQueue("-[RKManifestDB flush]", [&] { _connection->flush(); });
}

void RKManifestDB::flushInBackground() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_connection || !_connection->queue()) return;
    // The block keeps the connection itself alive and returns the caller at once. The flush takes
    // its turn behind the work already queued.
    obDispatchAsync(_connection->queue(), [connection = _connection] { connection->flush(); });
}

// --- Rows -------------------------------------------------------------------------------------

// Archived by the caller, before the database is taken: the records of the files read side by side wait
// for one another's statements only. A record that cannot be archived goes as the object and fails its bind.
OBValue RKManifestDB::storedRecord(RKFile* file) {
    Ref<OBError> error;
    auto archive = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(Ref<RKFile>(file), true, &error);
    if (!isEncrypted()) return archive ? OBValue(std::move(*archive)) : OBValue(Ref<RKFile>(file));
    // An encrypted record is the archive encrypted into text, while a plain one is the archive's
    // bytes, so recordFromRow has to make the same choice when reading.
    checkEncryption();
    std::optional<std::string> text =
        archive ? RKEncryptionUtilities::encryptData_withKey_salt_error(*archive, &*_passwordData, &*_salt, &error)
                : std::nullopt;
    // Raised rather than returned, so callers of addFile_flags get an encryption failure as an
    // exception and a database failure as a result.
    if (!text) RKException::raiseWithCode_format(RKErrorCodeGeneral, "Failed to encrypte file: %@", error);
    return OBValue(std::move(*text));
}

Ref<OBError> RKManifestDB::addFile_flags(RKFile* file, uint32_t flags) {
    // The type bits from the mode are stored beside the record, which lets queries pick regular
    // files or directories without decoding records.
    uint64_t all = flags | RKDatabaseIndex::flagsForMode(file->mode());
    // The whole row is replaced. A placeholder becomes a record this way, and flags set earlier
    // for the identifier are lost unless they are passed again.
    return executeSQL("-[RKManifestDB addFile:flags:]",
                      "INSERT OR REPLACE INTO Files (fileID, domain, relativePath, flags, file) VALUES (%@, %@, %@, %lu, %@)",
                      {id(file->fileID().get()), OBValue(file->domain()->name()), OBValue(file->relativePath()),
                       number(all), storedRecord(file)});
}

// The record comes ready for storage, either from storedRecord or from a manifest for which
// storesRecordsLike is true. It is stored as given, so one encrypted under another password or
// salt couldn't be read back here.
Ref<OBError> RKManifestDB::addFile_fileID_storedRecord_flags(RKFile* file, RKFileID* fileID, const OBValue& stored,
                                                             uint32_t flags) {
    uint64_t all = flags | RKDatabaseIndex::flagsForMode(file->mode());
    return executeSQL("-[RKManifestDB addFile:flags:]",
                      "INSERT OR REPLACE INTO Files (fileID, domain, relativePath, flags, file) VALUES (%@, %@, %@, %lu, %@)",
                      {id(fileID), OBValue(file->domain()->name()), OBValue(file->relativePath()), number(all), stored});
}

bool RKManifestDB::storesRecordsLike(const RKManifestDB* other) const {
    if (!other || isEncrypted() != other->isEncrypted()) return false;
    // Two plain manifests store alike. Encrypted ones do so only with the same password and the
    // same salt, since the encryption takes both.
    return !isEncrypted() || (*_passwordData == *other->_passwordData && *_salt == *other->_salt);
}

void RKManifestDB::addStoredFilesInBackground(std::vector<StoredFile> files) {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    // With no files or no open database nothing is queued, and backgroundAddError has nothing to
    // tell about it.
    if (files.empty() || !_connection || !_connection->queue()) return;
    // The block holds a reference to the manifest, so it can't be destroyed before these files are
    // written. On the queue, the nested executeSQL runs in place without the manifest's lock.
    obDispatchAsync(_connection->queue(), [self = Ref<RKManifestDB>(this), files = std::move(files)] {
        Ref<OBError> failure;
        for (const StoredFile& one : files) {
            // No caller is waiting on this queue to catch an exception, so it becomes an error
            // like the others and the remaining files are still added.
            try {
                failure = self->addFile_fileID_storedRecord_flags(one.file.get(), one.file->fileID().get(), one.stored, 0);
            } catch (const std::exception& e) {
                failure = RKError::errorWithCode_format(RKErrorCodeGeneral, "Error adding file: %@", std::string(e.what()));
            }
            if (!failure) continue;
            // A lock of its own: a thread in performOnDBQueue may hold the manifest's lock while
            // waiting for this queue, and taking that one here would deadlock.
            std::lock_guard keep(self->_backgroundLock);
            // The first failure is kept and later ones are dropped.
            if (!self->_backgroundError) self->_backgroundError = failure;
        }
    });
}

Ref<OBError> RKManifestDB::backgroundAddError() {
    // The empty work waits for its turn on the serial queue, so the adds queued before this call
    // are finished when the error is read.
    performOnDBQueue("-[RKManifestDB backgroundAddError]", [] {});
    std::lock_guard keep(_backgroundLock);
    // Taken and cleared, so a failure is answered once and the next round starts without it.
    return std::exchange(_backgroundError, nullptr);
}

// For an identifier that already has a row this changes nothing, not even the flags.
Ref<OBError> RKManifestDB::addPlaceholderForFile_flags(RKFile* file, uint32_t flags) {
    return executeSQL("-[RKManifestDB addPlaceholderForFile:flags:]", kInsertPlaceholder,
                      {id(file->fileID().get()), number(flags)});
}

Ref<OBError> RKManifestDB::removeFileWithID(RKFileID* fileID) {
    return executeSQL("-[RKManifestDB removeFileWithID:]", "DELETE FROM Files WHERE fileID = %@", {id(fileID)});
}

Ref<OBError> RKManifestDB::setFlags_mask_forFileID(uint32_t flags, uint32_t mask, RKFileID* fileID) {
    const char* method = "-[RKManifestDB setFlags:mask:forFileID:]";
    // Makes sure there is a row for the UPDATE to find. On a new row the UPDATE then gives the
    // same flags again.
    if (Ref<OBError> e = executeSQL(method, kInsertPlaceholder, {id(fileID), number(flags)})) return e;
    // The mask names the bits to keep, not those to change: stored flags 11 with mask 3 and flags
    // 4 give (11 & 3) | 4 = 7.
    return executeSQL(method, "UPDATE Files SET flags = ((flags & %lu) | %lu) WHERE fileID = %@",
                      {number(mask), number(flags), id(fileID)});
}

Ref<OBError> RKManifestDB::setFlags_forFileID(uint64_t flags, RKFileID* fileID) {
    const char* method = "-[RKManifestDB setFlags:forFileID:]";
    if (Ref<OBError> e = executeSQL(method, kInsertPlaceholder, {id(fileID), number(flags)})) return e;
    // Adds bits and clears none: stored 5 with 2 gives 7.
    return executeSQL(method, "UPDATE Files SET flags = (flags | %lu) WHERE fileID = %@", {number(flags), id(fileID)});
}

// --- Queries ---------------------------------------------------------------------------------------

uint64_t RKManifestDB::flagsForFileID_error(RKFileID* fileID, Ref<OBError>* outError) {
    // Cut to 32 bits. An unknown identifier gives 0 without an error, the same as a row without
    // flags.
    return uint32_t(count("-[RKManifestDB flagsForFileID:error:]", "SELECT flags FROM Files WHERE fileID = %@",
                          {id(fileID)}, outError));
}

bool RKManifestDB::containsFileID_error(RKFileID* fileID, Ref<OBError>* outError) {
    return count("-[RKManifestDB containsFileID:error:]",
                 "SELECT COUNT(*) FROM Files WHERE fileID = %@ AND file IS NOT NULL", {id(fileID)}, outError) != 0;
}

// A null record is what marks a placeholder. An identifier has at most one row, so this and
// containsFileID are never both true for the same stored state; without a row both are false.
bool RKManifestDB::containsPlaceholderForFileID_error(RKFileID* fileID, Ref<OBError>* outError) {
    return count("-[RKManifestDB containsPlaceholderForFileID:error:]",
                 "SELECT COUNT(*) FROM Files WHERE fileID = %@ AND file IS NULL", {id(fileID)}, outError) != 0;
}

bool RKManifestDB::containsRegularFileForFileID_error(RKFileID* fileID, Ref<OBError>* outError) {
    // Depends on the type bit that addFile stores from the mode. A placeholder given that bit
    // still doesn't count, as it has no record.
    return count("-[RKManifestDB containsRegularFileForFileID:error:]",
                 "SELECT COUNT(*) FROM Files WHERE fileID = %@ AND (flags & %lu) != 0 AND file IS NOT NULL",
                 {id(fileID), number(RKFileFlagRegularFile)}, outError) != 0;
}

bool RKManifestDB::hasUnverifiedFilesWithError(Ref<OBError>* outError) {
    // A record is unverified when none of the settled bits is set, so one of them is enough to
    // leave it out. unverifiedFileIDsWithError uses the same condition, and the two have to stay
    // alike.
    return count("-[RKManifestDB hasUnverifiedFilesWithError:]",
                 "SELECT COUNT(*) From Files WHERE (flags & %lu) = 0 AND file IS NOT NULL", {number(kSettledFlags)},
                 outError) != 0;
}

std::optional<std::unordered_set<std::string>> RKManifestDB::unverifiedFileIDsWithError(Ref<OBError>* outError) {
    return fileIDs("-[RKManifestDB unverifiedFileIDsWithError:]",
                   "SELECT fileID From Files WHERE (flags & %lu) = 0 AND file IS NOT NULL", {number(kSettledFlags)}, outError);
}

std::optional<std::unordered_set<std::string>> RKManifestDB::regularFileIDsWithError(Ref<OBError>* outError) {
    return fileIDs("-[RKManifestDB regularFileIDsWithError:]",
                   "SELECT fileID FROM Files WHERE (flags & %lu) != 0 AND file IS NOT NULL", {number(RKFileFlagRegularFile)},
                   outError);
}

std::optional<std::unordered_set<std::string>> RKManifestDB::allFileIDsWithError(Ref<OBError>* outError) {
    // Includes placeholders; recordFileIDsWithError is the variant without them.
    return fileIDs("-[RKManifestDB allFileIDsWithError:]", "SELECT fileID FROM Files", {}, outError);
}

std::optional<std::unordered_set<std::string>> RKManifestDB::recordFileIDsWithError(Ref<OBError>* outError) {
    return fileIDs("-[RKManifestDB recordFileIDsWithError:]", "SELECT fileID FROM Files WHERE file IS NOT NULL", {},
                   outError);
}

std::optional<std::unordered_set<std::string>> RKManifestDB::fileIDsWithAnyOfFlags_error(uint64_t flags,
                                                                                          Ref<OBError>* outError) {
    // One shared bit is enough, and placeholders count too, since they carry flags.
    return fileIDs("-[RKManifestDB fileIDsWithAnyOfFlags:error:]", "SELECT fileID FROM Files WHERE (flags & %lu) != 0",
                   {number(flags)}, outError);
}

Ref<RKFile> RKManifestDB::recordFromRow(const DWKRow& row, const std::string& where, Ref<OBError>* outError) {
    // Expects the stored record in column 0, in either form. None means that it couldn't be
    // decoded, and the caller must then stop or pass the error on.
    if (!isEncrypted()) return obCast<RKFile>(row.objectOfClass(0, obClassOf<RKFile>(), outError));
    checkEncryption();
    // The reverse of storedRecord: text to archive, then archive to file.
    std::string text = row.string(0);
    auto archive = RKEncryptionUtilities::decryptString_withKey_salt_error(text, &*_passwordData, &*_salt, outError);
    if (!archive) return nullptr;
    Ref<OBError> error;
    Ref<RKFile> file = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<RKFile>(*archive, &error);
    if (!file)
        obSetError(outError, RKError::errorWithCode_format(RKErrorCodeGeneral, "Failed to unarchive encrypted file (%@): %@",
                                                           where, text));
    return file;
}

bool RKManifestDB::resolveDomain(RKFile* file, const std::string& domainName, const std::string& what,
                                 bool skipUninstalled) {
    // The domain is looked up by the row's name. False means "leave this file out" and sets no
    // error, so one unknown domain doesn't spoil a whole listing.
    Ref<RKDomain> domain = _domainManager->domainForName(domainName);
    if (domain && skipUninstalled && domain->isUninstalledAppDomain()) {
        DB_INFO("-[RKManifestDB enumerateFiles:]", "File %@ exists in manifest for uninstalled app", what);
        return false;
    }
    if (!domain) {
        DB_INFO("-[RKManifestDB fetchFileWithID:error:]",
                "File %@ exists in manifest without a domain entry in manifest properties", what);
        return false;
    }
    // The domain as found is kept beside the redirected one, which depends on the relative path as
    // well.
    file->setNonRedirectedDomain(domain.get());
    file->setDomain(_domainManager->redirectDomain_forRelativePath(domain.get(), file->relativePath()).get());
    return true;
}

// No file and no error has two readings: there is no record for the identifier, or its domain
// isn't known to the domain manager.
Ref<RKFile> RKManifestDB::fetchFileWithID_error(RKFileID* fileID, Ref<OBError>* outError) {
    Ref<RKFile> found;
    Ref<OBError> error;
    if (!performOnDBQueue("-[RKManifestDB fetchFileWithID:error:]", [&] {
            Ref<RKFile> file;
            std::string domainName;
            bool ok = _connection->fetchFirstRow(kSelectRecord, {id(fileID)}, [&](const DWKRow& row) {
                file = recordFromRow(row, fileID->string(), &error);
                domainName = row.string(1);
            });
            if (!ok) error = realError(_connection->lastError());
            if (file && resolveDomain(file.get(), domainName, fileID->string(), false)) found = file;
        }))
        error = notOpenError();
    if (error) obSetError(outError, error);
    return found;
}

std::optional<std::map<std::string, Ref<RKFile>>> RKManifestDB::fetchFilesInFolder_domainName_error(
    const std::string& folder, const std::string& domainName, Ref<OBError>* outError,
    std::map<std::string, OBValue>* stored) {
    // The folder's subtree is a range of the path index ("a/" up to "a0", '0' following '/'); only
    // the paths without a further '/' are its own, and only those are decoded. The domain is only
    // checked ("+"), so the planner walks the path range, not every row of the domain.
    std::string prefix = folder.empty() ? std::string() : folder + "/";
    // For "Library" the range lies between "Library/" and "Library0". For the top folder it lies
    // between the empty string and byte 0xFF, which no UTF-8 text contains and which sorts behind
    // every path.
    std::string end = folder.empty() ? std::string("\xff") : folder + "0";
    std::map<std::string, Ref<RKFile>> found;
    Ref<OBError> error;
    if (!performOnDBQueue("-[RKManifestDB fetchFilesInFolder:domainName:error:]", [&] {
            bool ok = _connection->enumerateRows(
                "SELECT file, domain, relativePath, fileID FROM Files WHERE relativePath > %@ AND relativePath < %@ "
                "AND +domain = %@ AND file IS NOT NULL",
                {OBValue(prefix), OBValue(end), OBValue(domainName)}, [&](const DWKRow& row) {
                    // With the prefix "Library/" the search starts at 8: "Library/a.txt" has no
                    // further slash and stays, while "Library/Caches/x" has one at 14 and is
                    // passed over before the costly decoding.
                    if (row.string(2).find('/', prefix.size()) != std::string::npos) return true;  // deeper down
                    std::string fileID = row.string(3);
                    Ref<RKFile> file = recordFromRow(row, fileID, &error);
                    // A record that can't be decoded ends the listing and the method answers none,
                    // so no partial folder is taken for a full one. An unknown domain just leaves
                    // its file out.
                    if (!file) return false;
                    if (!resolveDomain(file.get(), domainName, fileID, false)) return true;
                    // The undecoded value, in the form addFile_fileID_storedRecord_flags takes. It
                    // is added before the identifier is moved into the result on the next line.
                    if (stored) stored->emplace(fileID, row.value(0));
                    found.emplace(std::move(fileID), file);
                    return true;
                });
            // A decoding error stopped the rows itself, so it is kept and not replaced by the
            // connection's.
            if (!ok && !error) error = realError(_connection->lastError());
        }))
        error = notOpenError();
    if (error) return obSetError(outError, error), std::nullopt;
    return found;
}

Ref<OBError> RKManifestDB::enumerateFiles(const RKFileEnumerationBlock& block) {
    // Batched changes have to be committed first, as the separate connection can't see them before
    // that.
    flush();
    // With its own connection and queue the enumeration holds neither the manifest's lock nor its
    // database queue while the block runs. The block may therefore call the manifest's other
    // methods, which take both.
    Ref<DWKConnection> reader = makeConnection(obStringWithFormat("ManifestDB-%lu-enumerator", uint64_t(hash())));
    Ref<OBError> error;
    if (!reader->openAtPath_flags_error(RKFileSystemRepresentation(_path), DWKOpenReadOnly, &error)) return error;
    reader->useSerialQueue();
    std::exception_ptr raised;
    obDispatchSync(reader->queue(), [&] {
        try {
            Ref<OBError> rowError;
            reader->enumerateRows(
                "SELECT file, domain, relativePath FROM Files WHERE file IS NOT NULL ORDER BY domain, relativePath ASC", {},
                [&](const DWKRow& row) {
                    std::string domainName = row.string(1);
                    std::string where = domainName + ":" + row.string(2);
                    Ref<RKFile> file = recordFromRow(row, where, &rowError);
                    // A decoding failure stops the enumeration and becomes its result; files of
                    // unknown domains or uninstalled apps are skipped. After that the block
                    // decides, and false from it stops too.
                    if (!file) return false;
                    if (!resolveDomain(file.get(), domainName, where, true)) return true;
                    return block(file.get());
                });
            // An error from decoding comes first, since it is the reason the rows ended.
            error = rowError ? rowError : realError(reader->lastError());
        } catch (...) {
            raised = std::current_exception();
        }
        Ref<OBError> closeError;
        // Reached after an exception as well, because that was caught above, so the reader is
        // closed before the exception goes on to the caller.
        if (!reader->close(&closeError)) {
            RK_LOG_DEFAULT("RKManifestDB", "-[RKManifestDB enumerateFiles:]",
                           "Failed to close read-only connection to RKManifestDB: %@", closeError);
            error = closeError;
        }
    });
    if (raised) std::rethrow_exception(raised);
    return error;
}

// --- Clean-ups ------------------------------------------------------------------------------------

Ref<OBError> RKManifestDB::unsetVerifiedFlags() {
    DB_INFO("-[RKManifestDB unsetVerifiedFlags]", "Unsetting all verified file flags");
    // The flag goes in twice, once to clear it and once to find the rows that have it.
    return executeSQL("-[RKManifestDB unsetVerifiedFlags]", kUnsetFlag, {number(RKFileFlagVerified), number(RKFileFlagVerified)});
}

Ref<OBError> RKManifestDB::unsetAlreadyUploadedFlags() {
    DB_INFO("-[RKManifestDB unsetAlreadyUploadedFlags]", "Unsetting all already uploaded file flags");
    return executeSQL("-[RKManifestDB unsetAlreadyUploadedFlags]", kUnsetFlag,
                      {number(RKFileFlagAlreadyUploaded), number(RKFileFlagAlreadyUploaded)});
}

Ref<OBError> RKManifestDB::removeEphemeralRetriedFiles() {
    // There is no test for a record, so placeholders with the flag go as well.
    return executeSQL("-[RKManifestDB removeEphemeralRetriedFiles]", kDeleteWithFlag,
                      {number(RKFileFlagEphemeralRetried), number(RKFileFlagEphemeralRetried)});
}

Ref<OBError> RKManifestDB::removeFilesNotAlreadyUploaded() {
    const char* method = "-[RKManifestDB removeFilesNotAlreadyUploaded]";
    DB_INFO(method, "Removing files not already uploaded from manifest");
    // Three steps: rows never marked as uploaded, then uploaded ones whose contents changed
    // meanwhile, then the placeholders that are left. A failure returns at once with the earlier
    // deletions made. This has to run before unsetAlreadyUploadedFlags, as without those flags the
    // first step would delete every row.
    if (Ref<OBError> e = executeSQL(method, "DELETE FROM Files WHERE (flags & %lu) = 0", {number(RKFileFlagAlreadyUploaded)}))
        return e;
    if (Ref<OBError> e = executeSQL(method, kDeleteWithFlag,
                                    {number(RKFileFlagChangedWhileUploading), number(RKFileFlagChangedWhileUploading)}))
        return e;
    return executeSQL(method, "DELETE FROM Files WHERE file IS NULL", {});
}

// --- Properties -----------------------------------------------------------------------------------

Ref<OBError> RKManifestDB::setPropertyWithName_value(const std::string& name, const OBValue& value) {
    return executeSQL("-[RKManifestDB setPropertyWithName:value:]",
                      "INSERT OR REPLACE INTO Properties (key, value) VALUES (%@, %@);", {OBValue(name), value});
}

OBValue RKManifestDB::fetchPropertyWithName_class_error(const std::string& name, std::string_view className,
                                                        Ref<OBError>* outError) {
    Ref<DWKConnection> connection;
    {
        // The lock is held just long enough to take a reference to the connection, not while
        // waiting for the queue. This method waits without asking which queue it is on, so it must
        // not be called from work already on the database's queue.
        std::lock_guard<std::recursive_mutex> guard(_lock);
        connection = _connection;
    }
    if (!connection || !connection->queue()) {
        OB_REPORT("-[RKManifestDB fetchPropertyWithName:class:error:]", "Manifest database is not open: %s", _path.c_str());
        obSetError(outError, notOpenError());
        return {};
    }
    OBValue value;
    Ref<OBError> error;
    obDispatchSync(connection->queue(), [&] {
        bool ok = connection->fetchFirstRow("SELECT value FROM Properties WHERE key = %@", {OBValue(name)},
                                            [&](const DWKRow& row) {
                                                // A null value and a missing key both give an empty
                                                // value without an error.
                                                if (row.isNull(0)) return;
                                                // The class name picks the reading: raw bytes, text,
                                                // or an archived object of the named class.
                                                if (className == "OBData") value = row.data(0);
                                                else if (className == "OBString") value = row.string(0);
                                                else value = row.objectOfClass(0, obClassNamed(className), &error);
                                            });
        if (!ok) error = realError(connection->lastError());
    });
    if (error) obSetError(outError, error);
    return value;
}

// --- Encryption -----------------------------------------------------------------------------------

void RKManifestDB::checkEncryption() const {
    // Called before records are encrypted or decrypted. A password without its stored hash would
    // produce records that a later setup couldn't check the password for.
    if (_passwordData && !_passwordHash)
        RKException::raiseWithCode_format(RKErrorCodeGeneral, "Password is set but no password hash available");
}

bool RKManifestDB::setPasswordHashForPassword_salt_withError(const OBData* password, const OBData& salt,
                                                             Ref<OBError>* outError) {
    const char* method = "-[RKManifestDB setPasswordHashForPassword:salt:withError:]";
    if (!password)
        return obSetError(outError, RKError::errorWithCode_format(RKErrorCodeWrongPassword,
                                                                  "Cannot set password hash without a password"));
    OBData hash = hashOfPassword(*password, salt);
    if (hash.empty()) {
        DB_ERROR(method, "Failed to generate password hash");
        return obSetError(outError, RKError::errorWithCode_format(RKErrorCodeGeneral, "Failed to generate password hash"));
    }
    // Stored first and kept in memory afterwards, so the member is set only when the database has
    // the hash too.
    if (Ref<OBError> e = setPropertyWithName_value("passwordHash", hash)) {
        DB_ERROR(method, "Failed to store password hash in database: %@", e);
        return obSetError(outError, e);
    }
    _passwordHash = std::move(hash);
    return true;
}

bool RKManifestDB::setupEncryptionWithPassword_withError(const std::string& password, Ref<OBError>* outError) {
    const char* method = "-[RKManifestDB setupEncryptionWithPassword:withError:]";
    DB_INFO(method, "Setting up encryption for manifest database");
    // Already set up, so the password and salt in use stay.
    if (_passwordData && _passwordHash && _salt) return true;
    Ref<OBError> error;
    OBValue storedHash = fetchPropertyWithName_class_error("passwordHash", "OBData", &error);
    if (error) {
        DB_ERROR(method, "Failed to fetch password hash from database: %@", error);
        return obSetError(outError, error);
    }
    OBValue storedSalt = fetchPropertyWithName_class_error("salt", "OBData", &error);
    if (error) {
        DB_ERROR(method, "Failed to fetch salt from database: %@", error);
        return obSetError(outError, error);
    }
    OBData passwordBytes = OBData::fromString(password);
    // A hash without its salt can't be checked, so the database is refused. The reverse, a salt
    // without a hash, is accepted and its salt is used again.
    if (storedHash.isData() && !storedSalt.isData()) {
        DB_ERROR(method, "Inconsistent encryption settings in database: password hash without salt");
        return obSetError(outError, RKError::errorWithCode_format(RKErrorCodeCorrupt,
                                                                  "Inconsistent encryption settings in manifest database"));
    }
    if (storedHash.isData()) {
        // Constant-time comparison; neither hash reaches the log.
        OBData hash = hashOfPassword(passwordBytes, storedSalt.data());
        // The lengths are compared first because the comparison takes one length for both buffers.
        bool matches = hash.length() == storedHash.data().length() &&
                       CRYPTO_memcmp(hash.bytes(), storedHash.data().bytes(), hash.length()) == 0;
        if (!matches) {
            DB_INFO(method, "Password does not match the password hash");
            DB_ERROR(method, "Password does not match existing manifest password hash");
            OPENSSL_cleanse(passwordBytes.mutableBytes(), passwordBytes.length());
            return obSetError(outError, RKError::errorWithCode_format(
                                            RKErrorCodeWrongPassword, "Password does not match existing manifest password hash"));
        }
    }
    OBData salt;
    if (storedSalt.isData()) {
        salt = storedSalt.data();
    } else {
        DB_INFO(method, "Generating new salt for encrypted database");
        auto random = RKRandomDataWithLength(kSaltLength);
        if (!random) {
            DB_ERROR(method, "Failed to generate salt");
            return obSetError(outError, RKError::errorWithCode_format(RKErrorCodeGeneral, "Failed to generate salt"));
        }
        salt = *random;
        // The salt is stored before the hash. If the run stops between the two, the next setup
        // finds a salt alone, which it accepts; the other order could leave the state refused
        // above.
        if (Ref<OBError> e = setPropertyWithName_value("salt", salt)) {
            DB_ERROR(method, "Failed to store generated salt to database: %@", e);
            return obSetError(outError, e);
        }
    }
    // When a stored hash matched, this writes the same hash again and fills the member that
    // checkEncryption asks for.
    if (!setPasswordHashForPassword_salt_withError(&passwordBytes, salt, &error)) {
        DB_ERROR(method, "Failed to set password hash: %@", error);
        return obSetError(outError, error);
    }
    // Set last, after both values are in the database, so a failed setup doesn't leave a password
    // in use. The password's bytes move into the member that the destructor wipes.
    _salt = std::move(salt);
    _passwordData = std::move(passwordBytes);
    return true;
}

void RKManifestDB::obRegister(OBRegistry& r) {
    r.def<RKManifestDB, OBObject>("RKManifestDB")
        .factory({})
        .adopts("RKManifestLike")
        .adopts("RKDatabaseLike")
        .adopts("RKDatabaseIndexLike")
        .property("domainRedirects", &RKManifestDB::domainRedirects);
}
