/*
 * Recognises SQLite databases, copies a live one through SQLite's online backup and presents the
 * copy behind a file handle that still reports most of the live file's status. A copy runs in
 * fixed steps that share one CopyState: open and check the source, prepare the destination file,
 * open it in SQLite, run the backup until it succeeds or time runs out, then checkpoint and close.
 * Journals beside the copy are removed afterwards, so the single file must hold everything.
 * Closing the handle deletes the copy.
 */
#include "arkivo/files/RKSQLiteFileHandle.h"

#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKPOSIXError.h"
#include "arkivo/files/RKProtectionClass.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKSQLiteJournalSuffixes.h"
#include "platform/frameworks/rekeep/RKStringWithDate.h"

#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

OB_REGISTERS(RKSQLiteFileHandle);

namespace {

constexpr const char* kFile = "RKSQLiteFileHandle";
// The closing zero byte is part of the header, so all 16 bytes are compared, not just the 15
// visible characters.
constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
// 1024 less "/private" and "-journal": the longest path whose journal still has a name.
constexpr size_t kMaxSQLitePathLength = 1008;
constexpr double kBusyWait = 0.1;

// A file with a second hard link is refused because writing to it, or changing its owner, would
// also change what the other name shows.
bool isSingleLinkRegularFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink < 2; }

Ref<OBError> notARegularFile(const std::string& path) {
    return RKError::errorWithCode_path_format(RKErrorCodeGeneral, path, "not a regular file");
}

// The message is read from the connection, so this has to run before that connection is closed.
// The formats passed in take the message first and the result code second.
Ref<OBError> sqliteError(const std::string& path, std::string_view format, sqlite3* db, int rc) {
    return RKError::errorWithCode_path_format(RKErrorCodeSQLite, path, format, db ? sqlite3_errmsg(db) : "", rc);
}

// The pointer is taken by reference and cleared, so a second call does nothing. A failed close is
// only logged, since the destructor that calls this has no way to return an error.
void closeConnection(sqlite3*& db, const std::string& path) {
    if (!db) return;
    int rc = sqlite3_close(db);
    db = nullptr;
    if (rc != SQLITE_OK)
        RK_LOG_DEFAULT(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]",
                       "Error closing SQLite file at %@: %d", path, rc);
    else
        RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]",
                     "Closed SQLite file at %@", path);
}

// One copy's connections and the destination's descriptor, closed on every road.
struct CopyState {
    std::string path;
    std::string toPath;
    sqlite3* source = nullptr;
    sqlite3* destination = nullptr;
    int destinationFD = -1;

    // After a successful copy finishDestination has already cleared destination, so only the
    // source and the descriptor are left to close. The descriptor must go last: closing any
    // descriptor of a file drops the process's POSIX locks on it, including those SQLite holds
    // through its own connection.
    ~CopyState() {
        closeConnection(source, path);
        closeConnection(destination, toPath);
        if (destinationFD >= 0) ::close(destinationFD);
    }
};

// Opens the source through SQLite without following a final link, then checks that
// the path, walked without following any link, still names the file the caller opened.
bool openSource(CopyState& s, const struct stat* expected, Ref<OBError>* outError) {
    std::string fsr = RKFileSystemRepresentation(s.path);
    int rc = sqlite3_open_v2(fsr.c_str(), &s.source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    // SQLite normally hands back a connection even when the open fails. The error text comes from
    // it, and CopyState closes it later.
    if (rc != SQLITE_OK) return obSetError(outError, sqliteError(s.path, "Error opening SQLite file: %s (%d)", s.source, rc));
    RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]", "Opened SQLite file at %@",
                 s.path);
    struct stat status;
    if (RKStatWithoutLinks(s.path, &status) != 0) return obSetError(outError, RKPOSIXError(errno, s.path, "stat error"));
    if (!S_ISREG(status.st_mode)) return obSetError(outError, notARegularFile(s.path));
    // Device and inode together identify a file whatever its name. A null expected status means
    // the caller has no open handle to compare with, and the test is skipped.
    if (expected && (expected->st_dev != status.st_dev || expected->st_ino != status.st_ino))
        return obSetError(outError, RKError::errorWithCode_path_format(RKErrorCodeGeneral, s.path,
                                                                       "not the file that was opened"));
    return true;
}

// Makes the destination a single-link regular file of ours with the source's class,
// owner and mode before SQLite opens it, so no link or second name is ever written.
bool prepareDestination(CopyState& s, int protectionClass, const struct stat& source, Ref<OBError>* outError) {
    struct stat status;
    // A failed stat, as for a destination that does not exist yet, is let through: the open below
    // creates the file or reports the error.
    if (RKStatWithoutLinks(s.toPath, &status) == 0 && !isSingleLinkRegularFile(status))
        return obSetError(outError, notARegularFile(s.toPath));
    // SQLite opens the journals by name: none left from before (a link, say) may take its writes.
    if (!RKSQLiteFileHandle::_removeJournalsForSQLiteFileAtPath_error(s.toPath, outError)) return false;
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(s.toPath, &base, &name))
        return obSetError(outError, RKPOSIXError(errno, s.toPath, "open error"));
    // Without O_TRUNC an existing file keeps its contents until the backup replaces them. Mode
    // 0600 keeps a new file private until the source's mode is applied at the end.
    s.destinationFD = ::openat(base, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // close may overwrite errno, so the result of openat is saved first.
    int saved = errno;
    ::close(base);
    if (s.destinationFD < 0) return obSetError(outError, RKPOSIXError(saved, s.toPath, "open error"));
    if (::fstat(s.destinationFD, &status) != 0) return obSetError(outError, RKPOSIXError(errno, s.toPath, "stat error"));
    // The same test as above, now on the open descriptor: the name could have come to mean another
    // file between the first stat and the open.
    if (!isSingleLinkRegularFile(status)) return obSetError(outError, notARegularFile(s.toPath));
    // A source without a recorded class (0) gives its copy none either.
    if (protectionClass > 0 && !RKProtectionClass::setWithFD_value_error(s.destinationFD, protectionClass, outError))
        return false;
    // Owner comes before mode, because changing the owner can clear the set-user-ID and
    // set-group-ID bits that fchmod is about to set.
    bool sameOwner = status.st_uid == source.st_uid && status.st_gid == source.st_gid;
    if (!sameOwner && ::fchown(s.destinationFD, source.st_uid, source.st_gid) != 0)
        return obSetError(outError, RKPOSIXError(errno, s.toPath, "chown error"));
    // The mask drops the file type and keeps the permission and special bits: 0100644 becomes
    // 0644.
    if (::fchmod(s.destinationFD, source.st_mode & 07777) != 0)
        return obSetError(outError, RKPOSIXError(errno, s.toPath, "chmod error"));
    return true;
}

bool openDestination(CopyState& s, int protectionClass, Ref<OBError>* outError) {
    std::string fsr = RKFileSystemRepresentation(s.toPath);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(fsr.c_str(), &s.destination, flags, nullptr);
    if (rc != SQLITE_OK)
        return obSetError(outError, sqliteError(s.toPath, "Error opening SQLite file: %s (%d)", s.destination, rc));
    // The class flag appears only in this message; the open itself uses flags alone, as
    // prepareDestination has already put the class on the file.
    RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]",
                 "Opened SQLite file for copying at %@ with flags 0x%x", s.toPath,
                 unsigned(flags | (protectionClass > 0 ? RKSQLiteFileHandle::_openFlagForProtectionClass(protectionClass) : 0)));
    // SQLite opened the destination by name, so the name is compared with the descriptor still
    // held from prepareDestination. If the two differ in device or inode, the file was replaced in
    // between and the copy fails before any page is written.
    struct stat opened, named;
    if (::fstat(s.destinationFD, &opened) != 0 || RKStatWithoutLinks(s.toPath, &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino || !isSingleLinkRegularFile(named))
        return obSetError(outError, notARegularFile(s.toPath));
    return true;
}

// Busy and locked in any of their extended forms: a writer's lock, and a WAL index another connection is
// recovering or restarting (SQLITE_BUSY_RECOVERY, _SNAPSHOT, …) only mean "try again".
int busyOr(int rc) {
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_RECOVERY is 261, or
    // 0x105, and masking leaves 5, SQLITE_BUSY. Locked is also turned into SQLITE_BUSY, so
    // replaceDestination has one value to test for. Other codes come back whole, extended part
    // included.
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? SQLITE_BUSY : rc;
}

// One step of the online backup: the source's committed contents in one read.
int backupOnce(CopyState& s) {
    // When the backup cannot start there is no backup object to ask, and SQLite leaves the error
    // on the destination connection.
    sqlite3_backup* backup = sqlite3_backup_init(s.destination, "main", s.source, "main");
    if (!backup) return busyOr(sqlite3_extended_errcode(s.destination));
    // A count of -1 copies all remaining pages in one step. The source stays read-locked
    // throughout, so the copy cannot mix pages from before and after a commit.
    int rc = sqlite3_backup_step(backup, -1);
    // Finish has to follow every successful init, even after a failed step, because it releases
    // the backup and its locks. Its own result matters only when the step reached SQLITE_DONE.
    int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) return finished == SQLITE_OK ? SQLITE_OK : busyOr(finished);
    return busyOr(rc);
}

bool replaceDestination(CopyState& s, double timeout, Ref<OBError>* outError) {
    // Each retry starts a new backup from the first page. The time is checked only after an
    // attempt, so a timeout of 0 still tries once. With a timeout of 1.0 and waits of 0.1, about
    // ten retries fit if the attempts themselves take almost no time; a long attempt is not cut
    // short.
    double start = OBClock::shared().now();
    for (;;) {
        int rc = backupOnce(s);
        if (rc == SQLITE_OK) break;
        // Errors other than busy, such as a damaged source or a full disk, would not go away by
        // waiting, so they end the copy at once.
        if (rc != SQLITE_BUSY)
            return obSetError(outError, sqliteError(s.path, "Error copying SQLite file: %s (%d)", s.destination, rc));
        if (OBClock::shared().now() - start >= timeout)
            return obSetError(outError, RKError::errorWithCode_path_format(RKErrorCodeDatabaseLocked, s.path,
                                                                           "SQLite file is locked"));
        RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]",
                     "Waiting for busy SQLite database at %@", s.path);
        OBThread::sleepForTimeInterval(kBusyWait);
    }
    RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]",
                 "Copied SQLite file from %@ to %@", s.path, s.toPath);
    return true;
}

bool finishDestination(CopyState& s, Ref<OBError>* outError) {
    // A copy of a database in WAL mode is in WAL mode too, and pages may still sit in its log. The
    // checkpoint moves them into the main file, which must be complete before the journals are
    // deleted. For other journal modes the call succeeds with nothing to do.
    int rc = sqlite3_wal_checkpoint_v2(s.destination, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return obSetError(outError,
                          sqliteError(s.path, "Error checkpointing copied SQLite file: %s (%d)", s.destination, rc));
    RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]",
                 "Checkpointed copied SQLite file at %@", s.toPath);
    // Closing here and not in ~CopyState lets a failed close fail the copy. The pointer is cleared
    // only after success, so on failure the message can still be read and the destructor tries the
    // close again.
    rc = sqlite3_close(s.destination);
    if (rc != SQLITE_OK)
        return obSetError(outError, sqliteError(s.path, "Error closing copied SQLite file: %s (%d)", s.destination, rc));
    s.destination = nullptr;
    RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]", "Closed SQLite file at %@",
                 s.toPath);
    return true;
}

bool copyDatabase(CopyState& s, int protectionClass, double timeout, const struct stat* expected,
                  Ref<OBError>* outError) {
    if (!openSource(s, expected, outError)) return false;
    // This status supplies the owner, group and mode that prepareDestination gives the copy.
    struct stat source;
    if (RKStatWithoutLinks(s.path, &source) != 0) return obSetError(outError, RKPOSIXError(errno, s.path, "stat error"));
    // The steps depend on this order, and the first failure stops the chain with its error in
    // outError. Whatever was opened by then is closed when the caller's CopyState goes out of
    // scope.
    return prepareDestination(s, protectionClass, source, outError) && openDestination(s, protectionClass, outError) &&
           replaceDestination(s, timeout, outError) && finishDestination(s, outError);
}

void logRemovalFailure(const Ref<OBError>& error) {
    RK_LOG_DEFAULT(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]", "%@",
                   RKError::descriptionForError(error.get()));
}

}  // namespace

// The base class gets the copy, so calls not overridden here work on the copy. The original is
// kept for its status, its path and its close.
RKSQLiteFileHandle::RKSQLiteFileHandle(Ref<RKFileHandle> originalFileHandle, Ref<RKFileHandle> copiedFileHandle)
    : RKFileHandleProxy(std::move(copiedFileHandle)), _originalFileHandle(std::move(originalFileHandle)) {}

RKSQLiteFileHandle::~RKSQLiteFileHandle() = default;

Ref<RKSQLiteFileHandle> RKSQLiteFileHandle::SQLiteFileHandleWithOriginalFileHandle_copiedFileHandle(
    Ref<RKFileHandle> originalFileHandle, Ref<RKFileHandle> copiedFileHandle) {
    return adopt(new RKSQLiteFileHandle(std::move(originalFileHandle), std::move(copiedFileHandle)));
}

// Starts from the live file's status, which supplies owner, mode and inode, then replaces the
// size, the blocks and the modification time. If a later step fails the buffer is already partly
// filled, so it may be used only when this returns true.
bool RKSQLiteFileHandle::statWithBuffer_error(struct stat* buffer, Ref<OBError>* outError) {
    if (!_originalFileHandle->statWithBuffer_error(buffer, outError)) return false;
    // What is read is the copy, its log folded in: its size is the record's, not the live file's.
    struct stat copy;
    if (!RKFileHandleProxy::statWithBuffer_error(&copy, outError)) return false;
    buffer->st_size = copy.st_size;
    buffer->st_blocks = copy.st_blocks;
    // The original's path is used because the copy's own time only tells when the copy was made.
    int64_t modified = lastModifiedForSQLiteFileAtPath_error(_originalFileHandle->path(), outError);
    if (modified < 0) return false;
    buffer->st_mtim.tv_sec = time_t(modified);
    buffer->st_mtim.tv_nsec = 0;
    return true;
}

bool RKSQLiteFileHandle::closeWithError(Ref<OBError>* outError) {
    bool ok = _originalFileHandle->closeWithError(outError);
    // The call stands to the left of "&& ok" on purpose: the other way round, a failed first close
    // would skip it and the removal below.
    ok = RKFileHandleProxy::closeWithError(outError) && ok;
    return _removeSQLiteFileAtPath_error(path(), outError) && ok;
}

// Class 2 gives 0x200000 and class 4 gives 0x400000. Anything outside 1 to 4, 0 included, is
// logged and gets the same value as class 4.
int RKSQLiteFileHandle::_openFlagForProtectionClass(int protectionClass) {
    if (protectionClass >= 1 && protectionClass <= 4) return protectionClass * 0x100000;
    RK_LOG_DEFAULT(kFile, "+[RKSQLiteFileHandle _openFlagForProtectionClass:]",
                   "No SQLite open flag known for protection class: %d", protectionClass);
    return 0x400000;
}

bool RKSQLiteFileHandle::isSQLiteFileAtPath_result_error(const std::string& path, bool* result,
                                                         Ref<OBError>* outError) {
    // The limit counts bytes, not characters: 1008 passes and 1009 does not. A path that is too
    // long is an answer of "no" and not an error, hence the true return.
    if (path.size() > kMaxSQLitePathLength) {
        RK_LOG_INFO(kFile, "+[RKSQLiteFileHandle isSQLiteFileAtPath:result:error:]",
                    "File path too long to handle as a SQLite file: %@", path);
        *result = false;
        return true;
    }
    // If the last part of the path is a link the open fails, and the caller gets an error instead
    // of a false result.
    Ref<RKBasicFileHandle> handle =
        RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, O_RDONLY | O_NOFOLLOW, 0, outError);
    if (!handle) return false;
    bool ok = isSQLiteFileHandle_result_error(handle.get(), result, outError);
    // The file was only read, so a failed close changes nothing. Passing null keeps it from
    // replacing an error already in outError.
    handle->closeWithError(nullptr);
    return ok;
}

// Reading starts at the descriptor's current position, so the handle must be at its start when
// passed in. When a read fails, result is left unset and the descriptor is not moved back.
bool RKSQLiteFileHandle::isSQLiteFileHandle_result_error(RKFileHandle* fileHandle, bool* result,
                                                         Ref<OBError>* outError) {
    char bytes[sizeof kHeader];
    size_t gathered = 0;
    int fd = fileHandle->fd();
    // read may return fewer bytes than asked for, so the header is gathered in pieces. An
    // interrupted read is repeated, and a file that ends early, an empty one included, is simply
    // not a database.
    while (gathered < sizeof bytes) {
        ssize_t n = ::read(fd, bytes + gathered, sizeof bytes - gathered);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return obSetError(outError, RKPOSIXError(errno, fileHandle->path(), "Error reading SQLite file"));
        if (n == 0) break;
        gathered += size_t(n);
    }
    *result = gathered == sizeof bytes && std::memcmp(bytes, kHeader, sizeof kHeader) == 0;
    // Without this the next reader of the handle would begin after the header, at byte 16 for a
    // longer file.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return obSetError(outError, RKPOSIXError(errno, fileHandle->path(), "Error seeking SQLite file"));
    return true;
}

bool RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error(const std::string& path, const std::string& toPath,
                                                           Ref<OBError>* outError) {
    return copySQLiteFileAtPath_toPath_timeout_error(path, toPath, 1.0, outError);
}

bool RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_timeout_error(const std::string& path, const std::string& toPath,
                                                                   double timeout, Ref<OBError>* outError) {
    return copySQLiteFileAtPath_toPath_timeout_matchingStatus_error(path, toPath, timeout, nullptr, outError);
}

bool RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_timeout_matchingStatus_error(const std::string& path,
                                                                                  const std::string& toPath,
                                                                                  double timeout,
                                                                                  const struct stat* status,
                                                                                  Ref<OBError>* outError) {
    RK_LOG_INFO(kFile, "+[RKSQLiteFileHandle copySQLiteFileAtPath:toPath:timeout:error:]",
                "Copying SQLite file at %@ to %@", path, toPath);
    // Files here often carry no class (0): only a class that cannot be read fails the copy.
    int protectionClass = RKProtectionClass::getWithPath_error(path, outError);
    // Nothing at toPath has been touched yet, so this return needs no cleanup.
    if (protectionClass < 0) return false;
    bool copied;
    {
        // The inner scope ends before the removals below, so both connections and the descriptor
        // are closed by the time the files are unlinked.
        CopyState state{path, toPath};
        copied = copyDatabase(state, protectionClass, timeout, status, outError);
    }
    // Cleanup has its own error object, so a failed removal is logged and neither hides the copy's
    // error nor changes the result. Journals are removed in both cases, the copy itself only after
    // a failure.
    Ref<OBError> removal;
    if (!_removeJournalsForSQLiteFileAtPath_error(toPath, &removal)) logRemovalFailure(removal);
    if (!copied && !_removeSQLiteFileAtPath_error(toPath, &removal)) logRemovalFailure(removal);
    return copied;
}

int64_t RKSQLiteFileHandle::lastModifiedForSQLiteFileAtPath_error(const std::string& path, Ref<OBError>* outError) {
    std::string wal = path + "-wal";
    struct stat status;
    // In WAL mode commits go to the log first, and the main file may stay unchanged for long. If
    // the main file dates from 1000 and the log from 1500, the answer is 1500. The log wins
    // whenever it exists; the two times are not compared.
    if (::stat(RKFileSystemRepresentation(wal).c_str(), &status) == 0) {
        RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle lastModifiedForSQLiteFileAtPath:error:]",
                     "Using last modified time of WAL (%@): %@",
                     RKStringWithDate(OBDate::withTimeIntervalSince1970(double(status.st_mtim.tv_sec))), wal);
        return int64_t(status.st_mtim.tv_sec);
    }
    // Only a missing log allows the fall back to the main file. After any other error its time
    // might be out of date, so the call fails instead.
    if (errno != ENOENT) {
        obSetError(outError, RKPOSIXError(errno, wal, "stat error"));
        return -1;
    }
    RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle lastModifiedForSQLiteFileAtPath:error:]",
                 "Using last modified time of db: %@", path);
    if (::stat(RKFileSystemRepresentation(path).c_str(), &status) != 0) {
        obSetError(outError, RKPOSIXError(errno, path, "stat error"));
        return -1;
    }
    return int64_t(status.st_mtim.tv_sec);
}

namespace {

// One file of a database: single-link regular file, owner and group, then the rest.
bool setAttributesOfOneFile(OBDictionary attributes, uid_t uid, gid_t gid, const std::string& path,
                            std::string_view chownFormat, Ref<OBError>* outError) {
    struct stat status;
    if (RKStatWithoutLinks(path, &status) == 0 && !isSingleLinkRegularFile(status))
        return obSetError(outError, notARegularFile(path));
    std::string fsr = RKFileSystemRepresentation(path);
    // lchown changes a link itself and not the file it points to. It runs before setAttributes
    // because a change of owner can clear special mode bits that the attributes may set.
    if (::lchown(fsr.c_str(), uid, gid) != 0)
        return obSetError(outError, RKError::errorWithCode_error_path_format(
                                        RKErrorCodeGeneral, OBError::posix(errno, path), path, chownFormat, path));
    return OBFileManager::defaultManager()->setAttributes(attributes, fsr, outError);
}

}  // namespace

bool RKSQLiteFileHandle::setAttributes_ofSQLiteFileAtPath_error(const OBDictionary& attributes,
                                                                const std::string& path, Ref<OBError>* outError) {
    // The ids are taken out of a copy of the dictionary, since lchown applies them and
    // setAttributes should get only what is left.
    OBDictionary rest = attributes;
    OBValue uid = rest[OBFileOwnerAccountID];
    OBValue gid = rest[OBFileGroupOwnerAccountID];
    // Both ids are required before any file is touched, so the database and its journals cannot
    // end up with only half the ownership applied.
    if (!uid.isNumber() || !gid.isNumber()) {
        RK_LOG_ERROR(kFile, "+[RKSQLiteFileHandle setAttributes:ofSQLiteFileAtPath:error:]", "No uid or gid: %@, %@",
                     uid.description(), gid.description());
        return false;
    }
    rest.erase(OBFileOwnerAccountID);
    rest.erase(OBFileGroupOwnerAccountID);
    uid_t u = uid_t(uid.longLongValue());
    gid_t g = gid_t(gid.longLongValue());
    bool ok = setAttributesOfOneFile(rest, u, g, path, "chown error on %@", outError);
    for (std::string_view suffix : RKSQLiteJournalSuffixes) {
        std::string journal = path + std::string(suffix);
        // A journal the database does not have is nothing to change.
        struct stat status;
        // Only ENOENT skips the journal. After another stat error the call below still runs, so
        // that the trouble is reported and not passed over.
        if (RKStatWithoutLinks(journal, &status) != 0 && errno == ENOENT) continue;
        // A failure on one file does not stop the others: the call comes before "&& ok", so each
        // journal present is still tried and the result stays false.
        ok = setAttributesOfOneFile(rest, u, g, journal, "chown error: %@", outError) && ok;
    }
    return ok;
}

bool RKSQLiteFileHandle::_removeSQLiteFileAtPath_error(const std::string& path, Ref<OBError>* outError) {
    if (RKUnlinkWithoutLinks(path) == 0) return true;
    return obSetError(outError, RKPOSIXError(errno, path, "Error removing copied SQLite file"));
}

// Runs before a copy as well as after it. A journal left beside a new database under the same name
// could be taken by SQLite for that database's own and played into it. The first journal that
// cannot be removed ends the loop with an error, which stops prepareDestination but is only logged
// after the copy.
bool RKSQLiteFileHandle::_removeJournalsForSQLiteFileAtPath_error(const std::string& path, Ref<OBError>* outError) {
    for (std::string_view suffix : RKSQLiteJournalSuffixes) {
        std::string journal = path + std::string(suffix);
        struct stat status;
        if (RKStatWithoutLinks(journal, &status) != 0) continue;
        if (RKUnlinkWithoutLinks(journal) != 0)
            return obSetError(outError, RKPOSIXError(errno, journal, "Error removing copied SQLite file journal"));
        RK_LOG_DEBUG(kFile, "+[RKSQLiteFileHandle _removeJournalsForSQLiteFileAtPath:error:]",
                     "Removed copied SQLite file journal at %@", journal);
    }
    return true;
}

void RKSQLiteFileHandle::obRegister(OBRegistry& r) {
    r.def<RKSQLiteFileHandle, RKFileHandleProxy>("RKSQLiteFileHandle")
        .property("originalFileHandle", &RKSQLiteFileHandle::originalFileHandle);
}
