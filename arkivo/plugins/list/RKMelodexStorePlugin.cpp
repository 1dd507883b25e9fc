#include "arkivo/plugins/list/RKMelodexStorePlugin.h"

#include "arkivo/engine/RKSettingsContext.h"
#include "arkivo/files/RKSQLiteFileHandle.h"
#include "arkivo/plugins/list/RKMelodexStoreKVS.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKMobileUID.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFile = "RKMelodexStorePlugin";
constexpr const char* kDaemonDomain = "com.orivane.vendord";
constexpr const char* kStoreDomain = "com.orivane.mobile.Melodex.store";

std::string parentOf(std::string_view path) { return std::string(path.substr(0, path.find_last_of('/'))); }

// A staged file the restore is about to write: a link a hostile backup restored there is taken away.
void removeLinkAt(const std::string& devicePath) {
    struct stat status {};
    if (RKStatWithoutLinks(devicePath, &status) == 0 && S_ISLNK(status.st_mode)) RKUnlinkWithoutLinks(devicePath);
}

}  // namespace

Ref<OBError> RKMelodexStorePlugin::backingUpSQLiteFileCopyAtPath_temporaryPath(const std::string& path,
                                                                               const std::string& temporaryPath) {
    if (path != RKMelodexStoreDatabasePath) return nullptr;
    RK_LOG_DEFAULT(kFile, "-[RKMelodexStorePlugin backingUpSQLiteFileCopyAtPath:temporaryPath:]",
                   "Deleting unneeded domains from %@", path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(RKFileSystemRepresentation(temporaryPath).c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK) {
        // The two domains are bound: the statement's text never holds a value.
        sqlite3_stmt* prune = nullptr;
        if (sqlite3_prepare_v2(db, "delete from kvs_value where domain not in (?, ?)", -1, &prune, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(prune, 1, kDaemonDomain, -1, SQLITE_STATIC);
            sqlite3_bind_text(prune, 2, kStoreDomain, -1, SQLITE_STATIC);
            if (sqlite3_step(prune) == SQLITE_DONE) sqlite3_exec(db, "vacuum", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(prune);
    }
    sqlite3_close_v2(db);  // a failure leaves the copy unpruned
    return nullptr;
}

bool RKMelodexStorePlugin::isSoundDatabase(const std::string& path) {
    bool isSQLite = false;
    if (!RKSQLiteFileHandle::isSQLiteFileAtPath_result_error(path, &isSQLite, nullptr) || !isSQLite) return false;
    sqlite3* db = nullptr;
    bool sound = false;
    if (sqlite3_open_v2(RKFileSystemRepresentation(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            const unsigned char* answer = sqlite3_column_text(check, 0);
            sound = answer && std::strcmp(reinterpret_cast<const char*>(answer), "ok") == 0;
        }
        sqlite3_finalize(check);
    }
    sqlite3_close_v2(db);
    return sound;
}

bool RKMelodexStorePlugin::_mkdir(const std::string& path) {
    static constexpr const char* kMethod = "-[RKMelodexStorePlugin _mkdir:]";
    struct stat status {};
    if (RKStatWithoutLinks(path, &status) == 0) {
        if (S_ISDIR(status.st_mode)) return true;
        if (RKRemoveTreeWithoutLinks(path) != 0) {
            RK_LOG_ERROR(kFile, kMethod, "Error removing directory: %@: %@", path, std::string(std::strerror(errno)));
            return false;
        }
    }
    if (RKMakeDirectoriesWithoutLinks(path) != 0) {
        RK_LOG_ERROR(kFile, kMethod, "Error creating directory: %@: %@", path, std::string(std::strerror(errno)));
        return false;
    }
    int base = -1;
    std::string name;
    if (splitIntoBase_andRelativePath(path, &base, &name)) {
        ::fchownat(base, name.c_str(), RKMobileUID(), RKMobileUID(), AT_SYMLINK_NOFOLLOW);
        ::close(base);
    }
    return true;
}

Ref<OBError> RKMelodexStorePlugin::endingRestoreWithEngine(RKEngine* engine) {
    static constexpr const char* kMethod = "-[RKMelodexStorePlugin endingRestoreWithEngine:]";
    auto* context = static_cast<RKSettingsContext*>(engine->settingsContextObject());
    if (!context->shouldRestoreSystemFiles()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Not restoring MelodexStore KeyValueStore since system files weren't restored");
        return nullptr;
    }
    std::string staging = context->incompleteRestoreDir().value_or("");
    _restoreStore(engine, staging);
    return nullptr;
}

void RKMelodexStorePlugin::_restoreStore(RKEngine* engine, const std::string& staging) {
    static constexpr const char* kMethod = "-[RKMelodexStorePlugin endingRestoreWithEngine:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Restoring MelodexStore KeyValueStore");
    Ref<RKMelodexStoreKVS> kvs = RKMelodexStoreKVS::melodexStoreKVS();
    if (!kvs) {
        RK_LOG_ERROR(kFile, kMethod, "Error opening MelodexStore KeyValueStore");
        return;
    }
    OBDictionary deviceAccounts = kvs->knownAccountsByDSID().value_or(OBDictionary{});
    std::string live(RKMelodexStoreDatabasePath);
    std::string staged = staging + live;
    struct stat status {};
    if (RKStatWithoutLinks(staged, &status) != 0) {
        kvs->removeAllValues();
    } else if (!isSoundDatabase(staged)) {
        // A damaged database would take the place of a working one: the device keeps its own, which
        // goes over the damaged copy below.
        RK_LOG_ERROR(kFile, kMethod, "Restored MelodexStore KeyValueStore is damaged: %@", staged);
    } else {
        Ref<OBError> error;
        if (!RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_timeout_error(staged, live, kCopyTimeout, &error)) {
            RK_LOG_ERROR(kFile, kMethod, "Error copying %@ to %@: %@", staged, live, RKError::descriptionForError(error.get()));
            return;
        }
    }
    std::optional<OBDictionary> saved = engine->properties() ? engine->properties()->pairgateKeys() : std::nullopt;
    OBValue daemonKeys = saved ? (*saved)[kDaemonDomain] : OBValue();
    if (daemonKeys.isDictionary() && !daemonKeys.dictionary().empty())
        kvs->setValuesWithDictionary_forDomain(daemonKeys.dictionary(), kDaemonDomain);
    else
        RK_LOG_DEFAULT(kFile, kMethod, "No keys found in %@ pairgate domain", std::string(kDaemonDomain));
    OBDictionary restored = kvs->knownAccountsByDSID().value_or(OBDictionary{});
    OBArray merged;
    for (const auto& [dsid, account] : RKMelodexStoreKVS::mergeKnownAccountsByDSID_into(deviceAccounts, restored))
        merged.push_back(account);
    kvs->setKnownAccounts(merged);
    if (!_mkdir(parentOf(staged))) return;
    // The merged store goes in place of whatever the staged copy was (damaged, or a link).
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) RKUnlinkWithoutLinks(staged + suffix);
    Ref<OBError> error;
    if (!RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_timeout_error(live, staged, kCopyTimeout, &error)) {
        RK_LOG_ERROR(kFile, kMethod, "Error copying %@ to %@: %@", live, staged, RKError::descriptionForError(error.get()));
        return;
    }
    _preserveCookies(staging);
}

void RKMelodexStorePlugin::_preserveCookies(const std::string& staging) {
    RK_LOG_DEFAULT(kFile, "-[RKMelodexStorePlugin endingRestoreWithEngine:]", "Preserving MelodexStore CookieStorage");
    std::string staged = staging + std::string(RKMelodexStoreCookiesPath);
    if (!_mkdir(parentOf(RKMelodexStoreCookiesPath)) || !_mkdir(parentOf(staged))) return;
    removeLinkAt(staged);
    Ref<VSVCookieStorage> liveCookies = VSVCookieStorage::initWithDatabasePath(RKFileSystemRepresentation(RKMelodexStoreCookiesPath));
    Ref<VSVCookieStorage> stagedCookies = VSVCookieStorage::initWithDatabasePath(RKFileSystemRepresentation(staged));
    if (liveCookies && stagedCookies) stagedCookies->setCookiesFromCookieStorage(liveCookies.get());
}

OB_REGISTERS(RKMelodexStorePlugin);

void RKMelodexStorePlugin::obRegister(OBRegistry& r) {
    r.def<RKMelodexStorePlugin, OBObject>("RKMelodexStorePlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("backingUpSQLiteFileCopyAtPath:temporaryPath:", &RKMelodexStorePlugin::backingUpSQLiteFileCopyAtPath_temporaryPath)
        .exposed("endingRestoreWithEngine:", &RKMelodexStorePlugin::endingRestoreWithEngine);
}
