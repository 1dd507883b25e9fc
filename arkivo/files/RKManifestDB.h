#pragma once
// "Manifest.db": the SQLite database that lists every file of a drive backup,
// one row per file identifier with its domain, relative path, flags and record
// (a keyed archive, or its encrypted text in an encrypted backup), and a table
// of named properties (the password's salt and hash).
//
// Each open database has its own serial queue. Every operation runs its work
// there and waits for it; from a task already on the queue it runs at once, so
// operations may call one another. An exception raised inside such a task
// (an unknown domain name, a record that cannot be encrypted) reaches the caller.
// Failures that SQLite cannot answer in place (opening, corruption, input and
// output) end the process with status 1 after a log line.

#include "arkivo/files/RKManifestLike.h"
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class DWKConnection;
class DWKRow;
class OBDispatchQueue;
class RKManifestCheckpointer;
class OBError;
class OBRegistry;
class RKDomainManager;
class RKFile;
class RKFileID;

class RKManifestDB : public OBObject, public RKManifestLike, public RKDatabaseLike, public RKDatabaseIndexLike {
public:
    static constexpr int64_t kSchemaVersion = 2;

    // A closed database object for the device path; none, reported, without a domain manager.
    static Ref<RKManifestDB> make(std::string path, RKProperties* properties, RKDomainManager* domainManager);
    static Ref<RKManifestDB> make(std::string path, RKDomainManager* domainManager) {
        return make(std::move(path), nullptr, domainManager);
    }
    ~RKManifestDB() override;

    // Opens (creating, or rebuilding a file older than version 2); true at once when open.
    bool openWithError(Ref<OBError>* outError);
    // Checkpoints, leaves write-ahead logging so the file stands alone, and closes.
    bool closeWithError(Ref<OBError>* outError) override;
    bool closeAndRemoveFileWithError(Ref<OBError>* outError);
    // The integrity check; false with an error when it reports any damage.
    bool checkWithError(Ref<OBError>* outError);
    // The same check on a closed file that came from outside (a drive's copy), on a connection
    // of its own that never ends the process: false, with code 11, for a file that is no intact
    // database, so it is never opened as one.
    static bool isIntactFileAtPath_error(const std::string& path, Ref<OBError>* outError);
    // Commits pending batched changes.
    void flush();
    // The same on the database's queue without waiting for it: every change asked for after this
    // call comes after the commit.
    void flushInBackground();

    // --- Rows (each answers the error, or none) ---------------------------------------
    Ref<OBError> addFile_flags(RKFile* file, uint32_t flags);
    // Adds the record with the file column another manifest stored for it, not archived (nor
    // encrypted) again; the caller checked `storesRecordsLike` that manifest.
    Ref<OBError> addFile_fileID_storedRecord_flags(RKFile* file, RKFileID* fileID, const OBValue& stored, uint32_t flags);
    // Whether a file column the other manifest stored reads the same here: neither is encrypted, or
    // both are with one password and salt.
    bool storesRecordsLike(const RKManifestDB* other) const;
    // A file's record as its row stores it (archived, and encrypted in an encrypted manifest), made on the
    // caller's thread for `addStoredFilesInBackground`.
    OBValue storedRecordForFile(RKFile* file) { return storedRecord(file); }
    struct StoredFile {
        Ref<RKFile> file;
        OBValue stored;
    };
    // Adds the files' rows, as `addFile_flags` with no flags would, on the database's queue without waiting
    // for them: every change asked for after this call comes after them. The first failure is kept.
    void addStoredFilesInBackground(std::vector<StoredFile> files);
    // The first failure of the rows added in the background since the last call, once all asked for so far
    // are in; null when none.
    Ref<OBError> backgroundAddError();
    Ref<OBError> addPlaceholderForFile_flags(RKFile* file, uint32_t flags);
    Ref<OBError> removeFileWithID(RKFileID* fileID);
    // flags = (flags AND mask) OR given flags, on a row made as a placeholder first when none exists.
    Ref<OBError> setFlags_mask_forFileID(uint32_t flags, uint32_t mask, RKFileID* fileID);
    Ref<OBError> setFlags_forFileID(uint64_t flags, RKFileID* fileID) override;

    // --- Queries --------------------------------------------------------------------------
    uint64_t flagsForFileID_error(RKFileID* fileID, Ref<OBError>* outError) override;
    bool containsFileID_error(RKFileID* fileID, Ref<OBError>* outError);
    bool containsPlaceholderForFileID_error(RKFileID* fileID, Ref<OBError>* outError);
    bool containsRegularFileForFileID_error(RKFileID* fileID, Ref<OBError>* outError);
    bool hasUnverifiedFilesWithError(Ref<OBError>* outError);
    // In one statement each: the identifiers of the records a verification must find on the drive
    // (those `hasUnverifiedFilesWithError` counts), and of the regular files' records.
    std::optional<std::unordered_set<std::string>> unverifiedFileIDsWithError(Ref<OBError>* outError);
    std::optional<std::unordered_set<std::string>> regularFileIDsWithError(Ref<OBError>* outError);
    // Every row's identifier, placeholders too; and those of the rows with any of the flags.
    std::optional<std::unordered_set<std::string>> allFileIDsWithError(Ref<OBError>* outError);
    // The identifiers of the rows that hold a record (every row `enumerateFiles` may give), none decoded.
    std::optional<std::unordered_set<std::string>> recordFileIDsWithError(Ref<OBError>* outError);
    std::optional<std::unordered_set<std::string>> fileIDsWithAnyOfFlags_error(uint64_t flags, Ref<OBError>* outError);
    Ref<RKFile> fetchFileWithID_error(RKFileID* fileID, Ref<OBError>* outError) override;
    // The records directly inside a folder of a domain ("" for its root), by file identifier, in one
    // statement; those `fetchFileWithID_error` would answer. With `stored`, also their file columns
    // as stored, by file identifier.
    std::optional<std::map<std::string, Ref<RKFile>>> fetchFilesInFolder_domainName_error(
        const std::string& folder, const std::string& domainName, Ref<OBError>* outError,
        std::map<std::string, OBValue>* stored = nullptr);
    // Sorted by domain, then relative path, over a read-only connection of its own.
    Ref<OBError> enumerateFiles(const RKFileEnumerationBlock& block) override;

    // --- Clean-ups ---------------------------------------------------------------------------
    Ref<OBError> unsetVerifiedFlags();
    Ref<OBError> unsetAlreadyUploadedFlags();
    Ref<OBError> removeEphemeralRetriedFiles();
    Ref<OBError> removeFilesNotAlreadyUploaded();

    // --- Properties -----------------------------------------------------------------------------
    Ref<OBError> setPropertyWithName_value(const std::string& name, const OBValue& value);
    // The value as bytes ("OBData"), text ("OBString") or an archived object of the named class;
    // null when there is none. Must not be called from a task on the database queue.
    OBValue fetchPropertyWithName_class_error(const std::string& name, std::string_view className,
                                              Ref<OBError>* outError);

    // --- Encryption of the records ----------------------------------------------------------------
    bool setupEncryptionWithPassword_withError(const std::string& password, Ref<OBError>* outError) override;
    bool setPasswordHashForPassword_salt_withError(const OBData* password, const OBData& salt, Ref<OBError>* outError);
    bool isEncrypted() const { return _passwordData.has_value() && _salt.has_value(); }
    const std::optional<OBData>& passwordHash() const noexcept { return _passwordHash; }
    void setPasswordHash(std::optional<OBData> hash) { _passwordHash = std::move(hash); }
    const std::optional<OBData>& passwordData() const noexcept { return _passwordData; }
    void setPasswordData(std::optional<OBData> data) { _passwordData = std::move(data); }
    const std::optional<OBData>& salt() const noexcept { return _salt; }
    void setSalt(std::optional<OBData> salt) { _salt = std::move(salt); }

    // --- The manifest protocols ----------------------------------------------------------------------
    void buildIndexFromDatabaseIfNeeded() override {}
    RKProperties* properties() const override { return _properties.get(); }
    RKDatabaseLike* database() override { return this; }
    RKDatabaseIndexLike* databaseIndex() override { return this; }

    const std::string& path() const noexcept { return _path; }
    RKDomainManager* domainManager() const noexcept { return _domainManager.get(); }
    DWKConnection* dwk_database() const noexcept { return _connection.get(); }
    bool domainRedirects() const noexcept { return _domainRedirects; }
    void setDomainRedirects(bool redirects) noexcept { _domainRedirects = redirects; }
    const std::string& dbQueueLabel() const noexcept { return _dbQueueLabel; }
    OBDispatchQueue* callbackQueue() const noexcept { return _callbackQueue.get(); }
    void setCallbackQueue(OBDispatchQueue* queue);
    // Calls the block at once, on the calling thread.
    void performCallbackOnQueue(const std::function<void()>& block) { block(); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKManifestDB(std::string path, Ref<RKProperties> properties, Ref<RKDomainManager> domainManager);

    Ref<DWKConnection> makeConnection(const std::string& label);
    bool setupConnection(Ref<OBError>* outError);
    bool setupCache(Ref<OBError>* outError);
    bool migrate(int64_t from, Ref<OBError>* outError);
    void removeDatabaseFiles();
    // Runs the work on the database queue and waits; exceptions come back to the caller.
    bool performOnDBQueue(const char* method, const std::function<void()>& work);
    // One statement; the connection's error when it fails.
    Ref<OBError> executeSQL(const char* method, std::string_view sql, const OBArray& args);
    // The first column of every row the query answers.
    std::optional<std::unordered_set<std::string>> fileIDs(const char* method, std::string_view sql, const OBArray& args,
                                                           Ref<OBError>* outError);
    // A count query's answer; not-found counts as no error.
    int64_t count(const char* method, std::string_view sql, const OBArray& args, Ref<OBError>* outError);
    // The record a row's file column holds (decrypted when the database is encrypted).
    Ref<RKFile> recordFromRow(const DWKRow& row, const std::string& where, Ref<OBError>* outError);
    // Sets the record's domains from the domain column; false (logged) when it has none.
    bool resolveDomain(RKFile* file, const std::string& domainName, const std::string& what, bool skipUninstalled);
    OBValue storedRecord(RKFile* file);
    void checkEncryption() const;

    std::string _path;
    Ref<RKDomainManager> _domainManager;
    Ref<RKProperties> _properties;
    Ref<DWKConnection> _connection;
    Ref<RKManifestCheckpointer> _checkpointer;
    bool _domainRedirects = false;
    std::string _dbQueueLabel;
    Ref<OBDispatchQueue> _callbackQueue;
    std::recursive_mutex _lock;
    std::optional<OBData> _passwordHash;
    std::optional<OBData> _passwordData;
    std::optional<OBData> _salt;
    std::mutex _backgroundLock;
    Ref<OBError> _backgroundError;  // the first row added in the background that failed
};
