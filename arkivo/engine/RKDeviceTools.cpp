/*
 * Works on a backup already on the drive: copies a file or folder out of it, removes entries,
 * reports totals, lists records and unpacks everything into a folder tree. The public operations
 * call openBackup before they touch a record; it loads the manifest, settles how data files are
 * named and, for those that write files out, checks the records and unlocks the keybag. They then
 * fetch or walk records, and file contents leave through one extraction method that copies or
 * decrypts. Failures come back through outError, and an RKException raised on the way is turned
 * into such an error.
 */
#include "arkivo/engine/RKDeviceTools.h"

#include "arkivo/drive/RKDrive.h"
#include "arkivo/drive/RKStatus.h"
#include "arkivo/engine/RKBackupHelper.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKToolsFileHandleFactory.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKDatabaseBuilder.h"
#include "arkivo/files/RKManifestBuilder.h"
#include "arkivo/files/RKManifestDB.h"
#include "arkivo/files/RKManifestLike.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKRelativePath.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/rekeep/RKStringWithCollections.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kFile = "RKDeviceTools";

bool fail(Ref<OBError>* outError, Ref<OBError> error) {
    obSetError(outError, std::move(error));
    return false;
}

// A name that may stand for one folder: no "/", no NUL, not "." or "..", not empty.
bool isPlainName(const std::string& name) {
    // Used for values that are joined into drive paths, where a "/" or ".." would move the result
    // to another folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string lastComponent(const std::string& path) {
    // "Media/DCIM" gives "DCIM", and a path without a slash comes back whole.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& a, const std::string& b) {
    // An empty side adds no slash, so an empty relative path gives the folder itself and no
    // trailing slash.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "/" + b;
}

// The record's relative path below the drive folder it is written to: refused (code 11) when it climbs,
// is absolute or names its container with more than a plain name.
bool checkedRecordPath(RKFile* file, Ref<OBError>* outError) {
    if (!RKIsValidRelativePath(file->relativePath()))
        return fail(outError, RKError::errorWithCode_format(RKErrorCodeMalformed,
                                                            "Record has an unsafe relative path: %@", file->relativePath()));
    Ref<RKDomain> domain = file->domain();
    // The container identifier is checked because unbackWithError puts it into the output path as
    // one folder name.
    if (domain && domain->containerID() && !isPlainName(*domain->containerID()))
        return fail(outError, RKError::errorWithCode_format(RKErrorCodeMalformed,
                                                            "Record has an unsafe container identifier: %@",
                                                            *domain->containerID()));
    return true;
}

// The path at or below the folder: "a/b" is below "a", "ab" is not.
bool isAtOrBelow(const std::string& path, const std::string& folder) {
    // An empty folder stands for the domain root and takes in every path.
    if (folder.empty()) return true;
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool isBelow(RKFile* file, const std::string& domainName, const std::string& prefix) {
    // A record without a domain does not match. The domain is compared as well as the path, since
    // two domains can hold the same relative path.
    return file->domain() && file->domain()->name() == domainName && isAtOrBelow(file->relativePath(), prefix);
}

// Adds up sizes that come from records: a negative b counts as 0, so adding -5 to 100 gives 100,
// and a sum that overflows stays at INT64_MAX.
int64_t saturatingAdd(int64_t a, int64_t b) {
    if (b < 0) b = 0;
    int64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
}

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Runs vsnprintf twice, first to measure and then to write, so a long path is not cut. The first
// pass uses up its argument list, hence the copy. The second pass is given n + 1 because it also
// writes the closing NUL, which falls on the string's own terminator. A format error leaves the
// text empty.
std::string formatted(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) std::vsnprintf(text.data(), size_t(n) + 1, format, again);
    va_end(again);
    return text;
}

// Gives local time, not UTC. A time that cannot be converted gives empty text, because the buffer
// starts zeroed.
std::string dateText(int64_t seconds) {
    time_t t = time_t(seconds);
    struct tm local;
    char text[32] = {};
    if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}


// A device folder removed, with what it holds, when the scope ends.
struct TemporaryFolder {
    std::string path;
    // Runs on each way out of the owner's scope, so objects that work inside the folder have to be
    // declared after it in order to be destroyed first.
    ~TemporaryFolder() {
        if (!path.empty()) RKRemoveTreeWithoutLinks(path);
    }
};

}  // namespace

OB_REGISTERS(RKDeviceTools);

RKDeviceTools::TemporaryFile::~TemporaryFile() {
    // An empty path means that there is no file to remove.
    if (!path.empty()) ::unlink(RKFileSystemRepresentation(path).c_str());
}

// A legacy manifest fails the cast and is not closed here. After a completed removal from a
// database this is the second closeWithError on the same object, as removeFromManifestDB closes it
// before uploading.
RKDeviceTools::Opened::~Opened() {
    // The database closes before its downloaded copy goes.
    if (auto* db = dynamic_cast<RKManifestDB*>(object.get())) db->closeWithError(nullptr);
}

RKDeviceTools::RKDeviceTools(RKDriveSettingsContext* settingsContext) : _settingsContext(settingsContext) {
    std::vector<Ref<RKDomain>> domains;
    // Values in the table that are not domains are passed over.
    for (const auto& [name, value] : settingsContext->domainsByName())
        if (Ref<RKDomain> domain = value.objectAs<RKDomain>()) domains.push_back(domain);
    // The manager has to exist before the helper, which is given it; both then look up names in
    // the same set of domains.
    _domainManager = RKDomainManager::make(domains);
    _backupHelper = RKBackupHelper::make(settingsContext, _domainManager.get());
}

Ref<RKDeviceTools> RKDeviceTools::toolsWithSettingsContext(RKDriveSettingsContext* settingsContext) {
    // Tested here because the constructor dereferences the context at once.
    if (!settingsContext) return nullptr;
    return adopt(new RKDeviceTools(settingsContext));
}

// --- Opening --------------------------------------------------------------------------

bool RKDeviceTools::openBackup(bool forWriting, Opened* opened, Ref<OBError>* outError) {
    std::optional<std::string> dir = _settingsContext->driveBackupDir();
    // Later code dereferences driveBackupDir() without a test and joins it into drive paths,
    // relying on this check.
    if (!dir || !isPlainName(*dir))
        return fail(outError, RKError::errorWithCode(RKErrorCodeMalformed, "The backup identifier is not a plain name"));
    opened->object = _backupHelper->readBackupManifestWithError(outError);
    if (!opened->object) return false;
    opened->manifest = dynamic_cast<RKManifestLike*>(opened->object.get());
    if (!opened->manifest) return fail(outError, RKError::errorWithCode(RKErrorCodeGeneral, "No manifest to read"));
    opened->manifest->buildIndexFromDatabaseIfNeeded();
    // Set anew for each opened backup and read by dataPath, so data paths are right only after
    // this step.
    _prefixedData = dynamic_cast<RKManifestDB*>(opened->object.get()) != nullptr;
    RKProperties* properties = opened->manifest->properties();
    bool encrypted = properties && properties->isEncrypted();
    // A "Manifest.db" keeps an encrypted backup's records encrypted: they open with the password only.
    if (auto* db = dynamic_cast<RKManifestDB*>(opened->object.get())) {
        // The path is noted before the password tests, so the early returns that follow still have
        // the downloaded copy cleaned up along with opened.
        opened->downloadedCopy.path = db->path();
        std::optional<std::string> password = _settingsContext->password();
        if (encrypted && !password)
            return fail(outError, RKError::errorWithCode(RKErrorCodeWrongPassword,
                                                         "The backup is encrypted and no password was given"));
        if (encrypted && !db->setupEncryptionWithPassword_withError(*password, outError)) return false;
    }
    // Info, list and remove end here without a keybag. For them an encrypted legacy manifest asks
    // for no password, while an encrypted database has already needed one above.
    if (!forWriting) return true;
    // The tools that write what records name check every record first, so a hostile one writes nothing.
    Ref<OBError> unsafe;
    // The callback's own error lands in unsafe and is preferred to the walk's, since it names the
    // offending path or container.
    Ref<OBError> walk = opened->manifest->enumerateFiles([&](RKFile* record) { return checkedRecordPath(record, &unsafe); });
    if (unsafe || walk) return fail(outError, unsafe ? unsafe : walk);
    // When opening for writing succeeds, a null keybag means that the backup is not encrypted. The
    // extraction method uses exactly that to choose between copying and decrypting.
    if (!encrypted) return true;
    std::optional<OBData> keybagData = properties->keybagData();
    if (!keybagData) return fail(outError, RKError::errorWithCode(RKErrorCodeCorrupt, "Keybag data not found"));
    opened->keybag = RKKeyBag::unlockedKeyBagWithData_password_error(*keybagData, _settingsContext->password().value_or(""),
                                                                     outError);
    return bool(opened->keybag);
}

// A "Manifest.db" backup keeps its files in folders named by the identifiers' first two digits.
std::string RKDeviceTools::dataPath(RKFile* file) const {
    Ref<RKFileID> id = file->fileID();
    return *_settingsContext->driveBackupDir() + "/" + (_prefixedData ? id->filenameWithPrefix() : id->filename());
}

bool RKDeviceTools::createFolder(const std::string& drivePath, Ref<OBError>* outError) {
    RK_LOG_INFO(kFile, "-[RKDeviceTools unbackWithError:]", "Creating directory: %@", drivePath);
    Ref<OBError> error;
    // A folder that is already there counts as success, so a repeated run or a parent asked for
    // twice goes on. The error is held locally and reaches outError only for a real failure.
    if (_settingsContext->drive()->createDirectoryAtPath_options_error(drivePath, {}, &error)) return true;
    if (RKError::isError_withCode(error.get(), RKErrorCodeExists)) return true;
    return fail(outError, error);
}

// --- Copying one file out -------------------------------------------------------------

bool RKDeviceTools::_extractWithFile_keybag_toDrivePath_error(RKFile* file, RKKeyBag* keybag,
                                                              const std::string& drivePath, Ref<OBError>* outError) {
    constexpr const char* method = "-[RKDeviceTools _extractWithFile:keybag:toDrivePath:error:]";
    // Checked here too, so the method does not depend on how its caller opened the backup.
    if (!checkedRecordPath(file, outError)) return false;
    RKDrive* drive = _settingsContext->drive().get();
    std::string source = dataPath(file);
    if (!keybag) {
        RK_LOG_INFO(kFile, method, "Copying \"%@\" to \"%@\"", source, drivePath);
        // A copy does not replace: what an earlier run left there goes first (an upload replaces by itself).
        drive->removeItemAtPath_options_error(drivePath, {}, nullptr);
        // The removal above drops its error, because finding nothing to remove is fine; the result
        // of this copy decides.
        return drive->copyItemAtPath_toPath_options_error(source, drivePath, {}, outError);
    }
    // With a keybag the contents are encrypted, and the keybag alone does not open them: the
    // record's own key is needed too.
    if (!file->encryptionKey())
        return fail(outError, RKError::errorWithCode(RKErrorCodeCorrupt, "Encryption key not found"));
    // Owns the decrypted copy on the device, which is unlinked on each return from here on,
    // whether or not the upload worked.
    TemporaryFile temporary{RKTemporaryPath()};
    if (temporary.path.empty())
        return fail(outError, RKError::errorWithCode(RKErrorCodeDeviceWrite, "Error creating temporary file on device"));
    // The drive writes the encrypted bytes through the factory's handle: no more than the record's size
    // with its IV and padding.
    Ref<RKToolsFileHandleFactory> factory = RKToolsFileHandleFactory::factoryWithKeybag_key_limit(
        keybag, *file->encryptionKey(), saturatingAdd(std::max<int64_t>(file->size(), 0), 32));
    // The limit handed to the factory is 1032 for a record of 1000 bytes. A negative size is taken
    // as 0 and allows 32, and a size near INT64_MAX saturates instead of wrapping.
    OBDictionary options{{std::string(RKDriveOptionFileHandleFactory), OBValue(Ref<OBObject>(factory))}};
    RK_LOG_INFO(kFile, method, "Downloading and decrypting encrypted file from \"%@\"", source);
    if (!drive->downloadFileAtPath_toPath_options_error(source, temporary.path, options, outError)) return false;
    RK_LOG_INFO(kFile, method, "Uploading unencrypted file to \"%@\"", drivePath);
    return drive->uploadFileAtPath_toPath_options_error(temporary.path, drivePath, {}, outError);
}

// --- Extract --------------------------------------------------------------------------

bool RKDeviceTools::extractWithDomainName_relativePath_error(const std::string& domainName,
                                                             const std::string& relativePath, Ref<OBError>* outError) {
    constexpr const char* method = "-[RKDeviceTools extractWithDomainName:relativePath:error:]";
    RK_LOG_DEFAULT(kFile, method, "Extracting %@-%@", domainName, relativePath);
    try {
        Opened opened;
        // Opened for writing, so the records are checked and the keybag is unlocked before
        // anything on the drive changes.
        if (!openBackup(true, &opened, outError)) return false;
        Ref<RKDomain> domain;
        // An unknown name may come back as null or as an exception; both end as "Domain not
        // found".
        try {
            domain = _domainManager->domainForName(domainName);
        } catch (const RKException&) {
        }
        if (!domain) return fail(outError, RKError::errorWithCode(RKErrorCodeNotFound, "Domain not found"));
        // The domain root, an empty path, is refused as well: it would leave no name for the
        // output.
        if (!RKIsValidRelativePath(relativePath) || relativePath.empty())
            return fail(outError, RKError::errorWithCode_format(
                                      RKErrorCodeGeneral, "Path to extract must be relative to domain root (%@)",
                                      domain->isUninstalledAppDomain() ? domain->name() : domain->rootPath().value_or("")));
        Ref<OBError> error;
        Ref<RKFile> file = opened.manifest->fetchFileWithID_error(
            RKFileID::fileIDWithDomain_relativePath(domain.get(), relativePath).get(), &error);
        if (!file) return fail(outError, error ? error : RKError::errorWithCode(RKErrorCodeNotFound, "File not found in manifest"));
        std::string top = lastComponent(relativePath);
        if (file->isRegularFile()) return _extractWithFile_keybag_toDrivePath_error(file.get(), opened.keybag.get(), top, outError);
        if (!file->isDirectory())
            return fail(outError, RKError::errorWithCode(RKErrorCodeNotFound, "Not a regular file or directory"));
        RKDrive* drive = _settingsContext->drive().get();
        // What an earlier extraction left is removed first, so old files do not mix with the new
        // ones. The output sits at the drive's top level, without the folders that were above it
        // in the domain.
        drive->removeItemAtPath_options_error(top, {}, nullptr);
        Ref<OBError> failure;
        Ref<OBError> walk = opened.manifest->enumerateFiles([&](RKFile* record) {
            if (!record->domain() || record->domain()->name() != domain->name() ||
                !isAtOrBelow(record->relativePath(), relativePath))
                return true;
            // The match above guarantees that the path is at least as long as the prefix. With
            // relativePath "Media/DCIM", the record "Media/DCIM/100/a" loses 10 characters and
            // becomes "DCIM/100/a", and the folder's own record becomes "DCIM".
            std::string path = top + record->relativePath().substr(relativePath.size());
            if (record->isDirectory()) {
                RK_LOG_INFO(kFile, method, "Creating directory \"%@\"", path);
                // Folders come only from directory records in this walk; unlike unbackWithError it
                // does not create missing parents. An existing folder is accepted, but its error
                // stays in failure.
                return drive->createDirectoryAtPath_options_error(path, {}, &failure) ||
                       RKError::isError_withCode(failure.get(), RKErrorCodeExists);
            }
            if (record->isRegularFile())
                return _extractWithFile_keybag_toDrivePath_error(record, opened.keybag.get(), path, &failure);
            // Other kinds, such as links, are passed over without an error.
            return true;
        });
        // A tolerated "exists" error can still sit in failure after a walk that went well, so it
        // is set aside here and the walk's own error decides instead.
        Ref<OBError> outcome = failure && !RKError::isError_withCode(failure.get(), RKErrorCodeExists) ? failure : walk;
        if (!outcome) return true;
        // A folder half extracted is not left to pass for the backup's.
        drive->removeItemAtPath_options_error(top, {}, nullptr);
        return fail(outError, outcome);
    } catch (const RKException& exception) {
        return fail(outError, RKBackupHelper::errorForException(exception));
    }
}

// --- Remove ---------------------------------------------------------------------------

bool RKDeviceTools::removeData(RKFile* file, Ref<OBError>* outError) {
    RK_LOG_INFO(kFile, "-[RKDeviceTools removeWithDomainName:relativePath:error:]", "Removing %@: %@",
                file->isDirectory() ? "directory" : file->isRegularFile() ? "file" : "link", file->relativePath());
    // Only regular files have a data file to remove; for the rest the caller just drops the
    // record.
    if (!file->isRegularFile()) return true;
    Ref<OBError> error;
    if (_settingsContext->drive()->removeItemAtPath_options_error(dataPath(file), {}, &error)) return true;
    return fail(outError, RKBackupHelper::driveWriteError_description(error.get(), "Error removing file"));
}

bool RKDeviceTools::removeWithDomainName_relativePath_error(const std::string& domainName,
                                                            const std::string& relativePath, Ref<OBError>* outError) {
    constexpr const char* method = "-[RKDeviceTools removeWithDomainName:relativePath:error:]";
    try {
        // The identifier is computed from the names alone, so removal, unlike extraction, does not
        // look the domain up in the manager.
        Ref<RKFileID> fileID = RKFileID::fileIDWithDomainName_relativePath(domainName, relativePath);
        RK_LOG_DEFAULT(kFile, method, "Reading manifest");
        Opened opened;
        if (!openBackup(false, &opened, outError)) return false;
        Ref<OBError> error;
        Ref<RKFile> file = opened.manifest->fetchFileWithID_error(fileID.get(), &error);
        if (!file) return fail(outError, error ? error : RKError::errorWithCode(RKErrorCodeNotFound, "File record not found"));
        // The target itself must be a file or a folder, but links below a removed folder are
        // dropped with it.
        if (!file->isDirectory() && !file->isRegularFile())
            return fail(outError, RKError::errorWithCode(RKErrorCodeNotFound, "Not a regular file or directory"));
        // The kind of manifest decides how records go: a database has its rows deleted, while a
        // legacy manifest is written again without them.
        if (dynamic_cast<RKManifestDB*>(opened.object.get()))
            return removeFromManifestDB(opened, domainName, relativePath, outError);
        return removeFromLegacyManifest(opened, domainName, relativePath, outError);
    } catch (const RKException& exception) {
        return fail(outError, RKBackupHelper::errorForException(exception));
    }
}

// The rows go from the downloaded database, which then replaces the drive's.
bool RKDeviceTools::removeFromManifestDB(Opened& opened, const std::string& domainName, const std::string& prefix,
                                         Ref<OBError>* outError) {
    auto* db = static_cast<RKManifestDB*>(opened.object.get());
    // Records are collected first and deleted afterwards, so the database does not change while it
    // is being enumerated. The Refs keep them alive past the callback.
    std::vector<Ref<RKFile>> doomed;
    Ref<OBError> failure;
    if (Ref<OBError> walk = db->enumerateFiles([&](RKFile* record) {
            if (isBelow(record, domainName, prefix)) doomed.push_back(Ref<RKFile>(record));
            return true;
        }))
        return fail(outError, walk);
    for (const Ref<RKFile>& record : doomed) {
        // Data goes before its row, so a row is deleted only once the removal of its data file has
        // succeeded.
        if (!removeData(record.get(), outError)) return false;
        if (Ref<OBError> error = db->removeFileWithID(record->fileID().get())) return fail(outError, error);
    }
    // The upload reads the file by its path, so the database is closed first, and a failed close
    // uploads nothing. Until the upload the drive keeps its previous database.
    if (!db->closeWithError(outError)) return false;
    RK_LOG_DEFAULT(kFile, "-[RKDeviceTools removeWithDomainName:relativePath:error:]", "Uploading new database");
    Ref<OBError> error;
    if (_settingsContext->drive()->uploadFileAtPath_toPath_options_error(
            db->path(), *_settingsContext->driveBackupManifestDatabasePath(), {}, &error))
        return true;
    return fail(outError, RKBackupHelper::driveWriteError_description(error.get(), "Error uploading backup database"));
}

bool RKDeviceTools::removeFromLegacyManifest(Opened& opened, const std::string& domainName, const std::string& prefix,
                                             Ref<OBError>* outError) {
    // Declared before the builder, so the builder is destroyed first and the folder it writes into
    // goes last.
    TemporaryFolder folder{RKTemporaryPath()};
    // The temporary path comes with a file at it, which has to be unlinked before a folder can
    // take the name. Mode 0700 limits the folder to its owner.
    if (folder.path.empty() || ::unlink(RKFileSystemRepresentation(folder.path).c_str()) != 0 ||
        ::mkdir(RKFileSystemRepresentation(folder.path).c_str(), 0700) != 0)
        return fail(outError, RKError::errorWithCode(RKErrorCodeDeviceWrite, "Error creating temporary directory on device",
                                                     RKError::posixErrorWithErrno(errno, "mkdir", folder.path)));
    Ref<OBError> error;
    Ref<RKManifestBuilder> builder = RKManifestBuilder::manifestBuilderWithDirectory_error(folder.path, &error);
    if (!builder)
        return fail(outError, RKError::errorWithCode(RKErrorCodeDeviceWrite, "Error creating manifest builder", error));
    Ref<OBError> failure;
    Ref<OBError> walk = opened.manifest->enumerateFiles([&](RKFile* record) {
        // Records that stay are added to the new database; the others are left out and their data
        // is removed. One walk can do both, because the manifest being read is not modified.
        if (!isBelow(record, domainName, prefix)) {
            builder->databaseBuilder()->addFile_flags(record, 0);
            return true;
        }
        return removeData(record, &failure);
    });
    if (failure) return fail(outError, failure);
    if (walk) return fail(outError, walk);
    // Closed before the upload for the same reason as the other kind of manifest. Of what the
    // builder makes, just its database is sent to the drive.
    if (!builder->closeWithError(&error))
        return fail(outError, RKError::errorWithCode(RKErrorCodeDeviceWrite, "Error closing manifest builder", error));
    RK_LOG_DEFAULT(kFile, "-[RKDeviceTools removeWithDomainName:relativePath:error:]", "Uploading new database");
    if (_settingsContext->drive()->uploadFileAtPath_toPath_options_error(
            builder->databasePath(), *_settingsContext->driveBackupDatabasePath(), {}, &error))
        return true;
    return fail(outError, RKBackupHelper::driveWriteError_description(error.get(), "Error uploading backup database"));
}

// --- Info and List --------------------------------------------------------------------

std::optional<std::string> RKDeviceTools::infoWithError(Ref<OBError>* outError) {
    try {
        Ref<RKStatus> status = _backupHelper->readStatusWithError(outError);
        if (!status) return std::nullopt;
        Opened opened;
        if (!openBackup(false, &opened, outError)) return std::nullopt;
        // The map keeps the report sorted by domain name, and records without a domain share the
        // empty name.
        std::map<std::string, std::pair<int64_t, int64_t>> byDomain;
        int64_t count = 0, size = 0;
        if (Ref<OBError> walk = opened.manifest->enumerateFiles([&](RKFile* record) {
                if (!record->isRegularFile()) return true;
                count = saturatingAdd(count, 1);
                size = saturatingAdd(size, record->size());
                auto& pair = byDomain[record->domain() ? record->domain()->name() : std::string()];
                pair.first = saturatingAdd(pair.first, 1);
                pair.second = saturatingAdd(pair.second, record->size());
                return true;
            })) {
            obSetError(outError, walk);
            return std::nullopt;
        }
        std::string text;
        text.reserve(16384);
        text += status->description() + "\n";
        if (opened.manifest->properties()) text += opened.manifest->properties()->description() + "\n";
        text += opened.object->description() + "\n";
        text += "\n Count   Size (B) Domain name\n";
        // The widths are minimums: 12 files with 3456 bytes are padded to 4 and 10 columns, and a
        // larger number widens its line instead of being cut.
        for (const auto& [name, pair] : byDomain)
            text += formatted("  %4lld %10lld %s\n", (long long)pair.first, (long long)pair.second, name.c_str());
        text += formatted("  %4lld %10lld %s\n", (long long)count, (long long)size, "Total");
        return text;
    } catch (const RKException& exception) {
        obSetError(outError, RKBackupHelper::errorForException(exception));
        return std::nullopt;
    }
}

std::optional<std::string> RKDeviceTools::listWithError(Ref<OBError>* outError) {
    try {
        Opened opened;
        if (!openBackup(false, &opened, outError)) return std::nullopt;
        std::string text;
        text.reserve(16384);
        text += formatted("%-41s %-41s %7s %8s %4s %4s %-20s %-20s %-20s %11s %6s %s %s %s %s\n", "ID,", "Digest,",
                          "Mode,", "Inode,", "UID,", "GID,", "Last modified,", "Last status change,", "Birth,", "Size,",
                          "Class,", "Domain,", "Relative path,", "Target,", "Extended attributes");
        if (Ref<OBError> walk = opened.manifest->enumerateFiles([&](RKFile* r) {
                std::string digest = r->digest() ? r->digest()->hexadecimalString() : std::string();
                // Strings made inside the argument list live until the whole statement ends, so
                // their c_str() pointers hold while the row is formatted. An absent digest is
                // still padded to 40 columns.
                text += formatted("%s, %40s, %s, %7lld, %3d, %3d, %s, %s, %s, %10lld, %5d, %s, %s, %s, %s\n",
                                  r->fileID()->string().c_str(), digest.c_str(), r->modeString().c_str(),
                                  (long long)r->inodeNumber(), int(r->userID()), int(r->groupID()),
                                  dateText(r->lastModified()).c_str(), dateText(r->lastStatusChange()).c_str(),
                                  dateText(r->birth()).c_str(), (long long)r->size(), int(r->protectionClass()),
                                  r->domain() ? r->domain()->name().c_str() : "", r->relativePath().c_str(),
                                  r->target().value_or("").c_str(),
                                  r->extendedAttributes() ? RKStringWithDictionary(*r->extendedAttributes()).c_str() : "");
                return true;
            })) {
            obSetError(outError, walk);
            return std::nullopt;
        }
        return text;
    } catch (const RKException& exception) {
        obSetError(outError, RKBackupHelper::errorForException(exception));
        return std::nullopt;
    }
}

// --- Unback ---------------------------------------------------------------------------

bool RKDeviceTools::unbackWithError(Ref<OBError>* outError) {
    constexpr const char* method = "-[RKDeviceTools unbackWithError:]";
    try {
        Opened opened;
        if (!openBackup(true, &opened, outError)) return false;
        std::string outputRoot = "_unback_/" + *_settingsContext->driveBackupDir();
        if (!createFolder("_unback_", outError) || !createFolder(outputRoot, outError)) return false;
        // Remembers the parents already requested in this run, so many files in one folder cost
        // one drive call for it and not one each.
        std::set<std::string> made;
        Ref<OBError> failure;
        Ref<OBError> walk = opened.manifest->enumerateFiles([&](RKFile* record) {
            if (!record->isDirectory() && !record->isRegularFile()) return true;
            if (!checkedRecordPath(record, &failure)) return false;
            Ref<RKDomain> domain = record->domain();
            std::string output;
            // An uninstalled app's records go under its container identifier. Others keep their
            // absolute path without the leading slashes: "/var/mobile/Library" becomes
            // "var/mobile/Library". A path of slashes alone becomes empty, which joined turns into
            // the output root itself.
            if (domain && domain->isUninstalledAppDomain())
                output = joined("var/mobile/Applications/" + *domain->containerID(), record->relativePath());
            else
                output = record->absolutePath().substr(record->absolutePath().find_first_not_of('/') == std::string::npos
                                                           ? record->absolutePath().size()
                                                           : record->absolutePath().find_first_not_of('/'));
            // For "var/mobile/Library/a" the loop asks for "var", "var/mobile" and
            // "var/mobile/Library", so parents exist even if their own directory records come
            // later or are absent.
            for (size_t slash = output.find('/'); slash != std::string::npos; slash = output.find('/', slash + 1)) {
                std::string parent = output.substr(0, slash);
                if (made.insert(parent).second && !createFolder(joined(outputRoot, parent), &failure)) return false;
            }
            // Not entered in made, so the folder may be requested again as a parent, which
            // createFolder accepts.
            if (record->isDirectory()) return createFolder(joined(outputRoot, output), &failure);
            RK_LOG_INFO(kFile, method, "Copying: %@ -> %@", dataPath(record), joined(outputRoot, output));
            return _extractWithFile_keybag_toDrivePath_error(record, opened.keybag.get(), joined(outputRoot, output),
                                                             &failure);
        });
        // createFolder does not pass on an "exists" error, so failure needs no filter here, unlike
        // in extraction. What was copied before an error stays on the drive.
        if (failure) return fail(outError, failure);
        if (walk) return fail(outError, walk);
        return true;
    } catch (const RKException& exception) {
        return fail(outError, RKBackupHelper::errorForException(exception));
    }
}

// The selector strings are separate from the method pointers, so renaming a method does not change
// the name it is registered under. infoWithError and listWithError are not registered here.
void RKDeviceTools::obRegister(OBRegistry& r) {
    r.def<RKDeviceTools, OBObject>("RKDeviceTools")
        .factory(nullptr)
        .classMethod("toolsWithSettingsContext:", &RKDeviceTools::toolsWithSettingsContext)
        .exposed("extractWithDomainName:relativePath:error:", &RKDeviceTools::extractWithDomainName_relativePath_error)
        .exposed("removeWithDomainName:relativePath:error:", &RKDeviceTools::removeWithDomainName_relativePath_error)
        .exposed("unbackWithError:", &RKDeviceTools::unbackWithError);
}
