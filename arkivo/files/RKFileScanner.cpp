/*
 * Walks the folders of backup domains and hands the delegate a record of what the rules let
 * through. A domain that lists the empty path is walked whole; another goes through a tree of its
 * listed paths, whose leaves are walked whole. An entry passes from its status to the exclusion
 * rules, the journal check and the delegate, and a folder's entries follow in descending name
 * order. That order is needed: a write-ahead log must be seen before its database to lend it its
 * time. Marked domains, saved log times, start time and cancel flag last until reset.
 */
#include "arkivo/files/RKFileScanner.h"

#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKPOSIXError.h"
#include "arkivo/files/RKProtectionClass.h"
#include "arkivo/files/RKSQLiteFileHandle.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKSQLiteJournalSuffixes.h"
#include "platform/frameworks/rekeep/RKStringWithDate.h"

#include <algorithm>
#include <dirent.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(RKFileScanner);

namespace {

constexpr const char* kFile = "RKFileScanner";
// Both names are set as flags on the debug context and looked up there by the same text, so a
// changed spelling has to be changed on the reading side too.
constexpr const char* kDeleted = "FileDeletedWhileScanning";
constexpr const char* kModified = "FileModifiedWhileScanning";
// The longest path, in bytes, the drive's records still carry.
constexpr size_t kMaxPathFSR = 1005;

// The root has the empty path and its entries get no leading slash: "d" under the root stays "d",
// and "a.db" under that gives "d/a.db". The domain's path sets are searched with this exact form,
// so a stray slash would make a rule miss its file.
std::string childPath(const std::string& relativePath, const std::string& name) {
    return relativePath.empty() ? name : relativePath + "/" + name;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    // The length test comes first because, with a suffix longer than the string, the unsigned
    // subtraction would wrap round and substr would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Gives a failure of the walk the device-read code, whatever errno was.
Ref<OBError> scanError(int errnoValue, const std::string& path, std::string_view text) {
    return RKPOSIXErrorWithCode(RKErrorCodeDeviceRead, errnoValue, path, text);
}

// A descriptor kept only while one visit needs it.
struct FD {
    // -1 means none is held; 0 is a valid descriptor, hence the test for >= 0 below. A copied FD
    // would close the same number twice, so one is built or filled in place.
    int fd = -1;
    ~FD() {
        if (fd >= 0) ::close(fd);
    }
};


// The file system's compressed flag of an open file (the inode flags' FS_COMPR_FL); false where it keeps none.
bool isCompressed(int fd) {
    unsigned int flags = 0;
    // A file system without inode flags fails the ioctl, and that counts as not compressed.
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_COMPR_FL) != 0;
}

// Whether an open regular file has holes: the first hole comes before its end.
bool isSparse(int fd, off_t size) {
    // A file without holes reports its end as the first hole, so a fully written one of 4096 bytes
    // compares 4096 < 4096 and is not sparse. On an empty file lseek fails with -1, which also
    // answers false.
    off_t hole = ::lseek(fd, 0, SEEK_HOLE);
    return hole >= 0 && hole < size;
}

}  // namespace

// A regular file the parent's entry names, opened once without following a link for its protection
// class and the checks on its contents.
struct RKFileScanner::OpenedFile {
    // Declared ahead of openErrno because members are initialised in this order: openErrno looks
    // at file.fd and must take errno straight after openat.
    FD file;
    int openErrno = 0;
    // A failed open is no error yet: the rules may still exclude the file, and protectionClass
    // reports the kept errno later. O_NOFOLLOW refuses a link put in the file's place since its
    // status was taken, and O_NONBLOCK keeps a pipe put there from blocking the scan.
    OpenedFile(int parentFD, const std::string& name)
        : file{::openat(parentFD, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)},
          openErrno(file.fd < 0 ? errno : 0) {}
    // Read once: the checks and the record both ask for it.
    int protectionClass(const std::string& path, Ref<OBError>* outError) const {
        if (knownClass >= 0) return knownClass;
        // A failed read leaves knownClass negative, so the next call tries again. The scan relies
        // on this: _isUnreadableProtectedFile asks without an error slot, and the caller then asks
        // again with one to get the reason.
        if (file.fd >= 0) return knownClass = RKProtectionClass::getWithFD_error(file.fd, outError);
        obSetError(outError, RKPOSIXError(openErrno, path, "open error"));
        return -1;
    }
    // Mutable so that the const reference handed to the checks can still fill it.
    mutable int knownClass = -1;
};

// The relative paths to back up as a tree of components; a leaf is walked whole.
struct RKFileScanner::Node {
    // The map keeps names ascending, so walking it backwards gives the same descending order that
    // _scanDirectory sorts into.
    std::map<std::string, Node> children;
};

// The delegate and the engine are kept as plain pointers and have to outlive the scanner; the
// debug context is held through a Ref.
RKFileScanner::RKFileScanner(RKFileScannerDelegate* delegate, RKEngine* engine,
                             std::optional<std::string> snapshotPath, RKDebugContext* debugContext)
    : _delegate(delegate), _engine(engine), _debugContext(debugContext), _snapshotPath(std::move(snapshotPath)) {}

Ref<RKFileScanner> RKFileScanner::make(RKFileScannerDelegate* delegate, RKEngine* engine,
                                       std::optional<std::string> snapshotPath, RKDebugContext* debugContext) {
    return adopt(new RKFileScanner(delegate, engine, std::move(snapshotPath), debugContext));
}

Ref<RKFileScanner> RKFileScanner::fileScannerWithDelegate_engine_debugContext(RKFileScannerDelegate* delegate,
                                                                              RKEngine* engine,
                                                                              RKDebugContext* debugContext) {
    return make(delegate, engine, std::nullopt, debugContext);
}

std::vector<Ref<RKDomain>> RKFileScanner::modifiedDomains() const {
    std::vector<Ref<RKDomain>> domains;
    // at() would throw for an unknown name, but _markModified adds a name to both containers and
    // reset clears both.
    for (const auto& name : _modifiedOrder) domains.push_back(_modifiedDomains.at(name));
    return domains;
}

// Zero means not recorded yet. The first caller fixes the time, and later scans keep it until
// reset.
void RKFileScanner::_recordStartTime() {
    if (_startTime == 0) _startTime = _debugContext->time();
}

// Asking before a scan fixes the start as well, so by default a change made between this call and
// scanDomains counts as made during the scan.
int64_t RKFileScanner::startTime() {
    _recordStartTime();
    return _startTime;
}

void RKFileScanner::reset() {
    _modifiedDomains.clear();
    _modifiedOrder.clear();
    _lastModifiedDateBySQLiteFileID.clear();
    _startTime = 0;
    // The cut-off given to setChangedAfter_nanoseconds goes too, so it has to be set again after a
    // reset and before the next scan.
    _changedAfter.reset();
    _cancelled = false;
}

Ref<OBError> RKFileScanner::_cancelledError() const {
    return RKError::errorWithCode_format(RKErrorCodeScanCancelled, "File scan cancelled");
}

// A null flag marks the domain without setting a debug flag. emplace tells whether the name was
// new, which keeps _modifiedOrder free of repeats.
void RKFileScanner::_markModified(RKDomain* domain, const char* flag) {
    if (flag) _debugContext->setFlag(flag);
    if (_modifiedDomains.emplace(domain->name(), Ref<RKDomain>(domain)).second) _modifiedOrder.push_back(domain->name());
}

Ref<OBError> RKFileScanner::scanDomains(const std::vector<Ref<RKDomain>>& domains) {
    RK_LOG_INFO(kFile, "-[RKFileScanner scanDomains:]", "Scanning domains");
    // Has to come before the first visit, because _detectModifiedDomain derives its default
    // cut-off from the start time.
    _recordStartTime();
    _isVistabox = RKDeviceClass() == "Vistabox";
    for (const auto& domain : domains)
        if (Ref<OBError> error = _scanDomain(domain.get())) return error;
    return nullptr;
}

Ref<OBError> RKFileScanner::_scanDomain(RKDomain* domain) {
    if (domain->isUninstalledAppDomain()) {
        RK_LOG_INFO(kFile, "-[RKFileScanner _scanDomain:]", "Not scanning uninstalled app domain %@", domain->name());
        return nullptr;
    }
    RK_LOG_INFO(kFile, "-[RKFileScanner _scanDomain:]", "Scanning domain %@ at %@", domain->name(),
                domain->rootPath().value_or("(null)"));
    _debugContext->setValue_forName(domain->name(), "DomainName");
    // The empty path stands for the root. Other listed paths lie inside it, so they need no tree.
    if (domain->relativePathsToBackup().count(std::string())) return _scanFilesForDomain(domain, "", 0);
    return _scanTree(_treeForDomain(domain), domain, "");
}

// Splits the listed paths at their slashes and shares common parents: "Library/a" and "Library/b"
// give one node "Library" with two children, so the parent is visited once. For "a/b" the loop
// takes "a" from 0 to 1 and "b" from 2 to 3, then stops as start becomes 4, past the size of 3.
RKFileScanner::Node RKFileScanner::_treeForDomain(RKDomain* domain) const {
    Node top;
    for (const std::string& path : domain->relativePathsToBackup()) {
        Node* node = &top;
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            // A leading, doubled or trailing slash leaves an empty piece, which adds no node:
            // "a//b/" ends at the same node as "a/b".
            if (end > start) node = &node->children[path.substr(start, end - start)];
            start = end + 1;
        }
    }
    return top;
}

// Visits one node of the listed paths. The entry goes to _foundFile before its children are
// visited, so the delegate hears of a parent before what lies below it. When an entry is excluded
// or missing, the listed paths below it are dropped with it and no error is returned.
Ref<OBError> RKFileScanner::_scanTree(const Node& node, RKDomain* domain, const std::string& relativePath) {
    if (_cancelled) return _cancelledError();
    _debugContext->performSelectorForName_withObject("Scanning", OBValue(Ref<OBObject>(_debugContext.get())));
    _debugContext->setValue_forName(relativePath, "RelativePath");
    Ref<RKFile> file = RKFile::fileWithDomain_snapshotPath_relativePath(domain, _snapshotPath, relativePath);
    int rootFD = domain->fileDescriptorWithSnapshotPath(_snapshotPath);
    FD base;
    std::string name = ".";
    // The root descriptor is duplicated because base closes what it holds, while the domain's own
    // descriptor is left open for the visits that follow.
    bool reached = rootFD >= 0 && (relativePath.empty() ? (base.fd = ::dup(rootFD)) >= 0
                                                         : RKSplitPathInFolder(rootFD, relativePath, &base.fd, &name));
    struct stat status;
    if (!reached || ::fstatat(base.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            RK_LOG_DEBUG(kFile, "-[RKFileScanner _scanTree:forDomain:snapshotPath:relativePath:]", "Doesn't exist: %@",
                         file->absolutePath());
        return nullptr;
    }
    file->setStat(status);
    std::optional<OpenedFile> opened;
    if (file->isRegularFile()) opened.emplace(base.fd, name);
    if (_shouldNotBackupFile(file.get(), base.fd, name, opened ? &*opened : nullptr)) return nullptr;
    if (file->isRegularFile()) {
        Ref<OBError> error;
        int protectionClass = opened->protectionClass(file->absolutePath(), &error);
        if (protectionClass < 0) return error;
        file->setProtectionClass(protectionClass);
    }
    if (Ref<OBError> error = _foundFile(file.get())) return error;
    // A link or plain file in the middle of a listed path is recorded itself and ends the branch
    // there; the names below it are not looked up.
    if (!file->isDirectory()) return nullptr;
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
        std::string child = childPath(relativePath, it->first);
        if (domain->relativePathsNotToBackup().count(child))
            OB_REPORT("-[RKFileScanner _scanTree:forDomain:snapshotPath:relativePath:]",
                      "Relative path to backup in domain is in set not to backup also: %s-%s", domain->name().c_str(),
                      child.c_str());
        // Depth 0 tells _scanEntry that the name comes from the list and not from a folder's
        // contents, which decides what its absence means.
        Ref<OBError> error = it->second.children.empty() ? _scanFilesForDomain(domain, child, 0)
                                                         : _scanTree(it->second, domain, child);
        if (error) return error;
    }
    return nullptr;
}

Ref<OBError> RKFileScanner::_scanFilesForDomain(RKDomain* domain, const std::string& relativePath, int depth) {
    if (_cancelled) return _cancelledError();
    int rootFD = domain->fileDescriptorWithSnapshotPath(_snapshotPath);
    // A root that cannot be opened leaves out this domain without ending the scan for the others.
    if (rootFD < 0) {
        RK_LOG_DEFAULT(kFile, "-[RKFileScanner _scanFilesForDomain:snapshotPath:relativePath:depth:]",
                       "Unable to open domain directory: %@:%@", domain->name(), domain->rootPath().value_or("(null)"));
        return nullptr;
    }
    if (relativePath.empty()) return _scanEntry(domain, relativePath, depth, rootFD, ".");
    // A listed path is reached one name at a time; a link on the way ends it like a missing folder.
    FD base;
    std::string name;
    if (!RKSplitPathInFolder(rootFD, relativePath, &base.fd, &name)) {
        RK_LOG_DEBUG(kFile, "-[RKFileScanner _scanFilesForDomain:snapshotPath:relativePath:depth:]",
                     "Doesn't exist: %@", RKFile::fileWithDomain_snapshotPath_relativePath(domain, _snapshotPath,
                                                                                          relativePath)->absolutePath());
        return nullptr;
    }
    return _scanEntry(domain, relativePath, depth, base.fd, name);
}

// One entry of a folder held open: its status, the rules, its record and, for a folder, its entries.
Ref<OBError> RKFileScanner::_scanEntry(RKDomain* domain, const std::string& relativePath, int depth, int parentFD,
                                       const std::string& name) {
    static constexpr const char* kMethod = "-[RKFileScanner _scanFilesForDomain:snapshotPath:relativePath:depth:]";
    if (_cancelled) return _cancelledError();
    _debugContext->performSelectorForName_withObject("Scanning", OBValue(Ref<OBObject>(_debugContext.get())));
    _debugContext->setValue_forName(relativePath, "RelativePath");
    Ref<RKFile> file = RKFile::fileWithDomain_snapshotPath_relativePath(domain, _snapshotPath, relativePath);
    struct stat status;
    if (::fstatat(parentFD, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return scanError(errno, file->absolutePath(), "stat error");
        // Above depth 0 the name was just read from its folder, so a missing entry has been
        // deleted since and the domain is marked. At depth 0 a listed path may simply not exist on
        // this device.
        if (depth > 0) {
            RK_LOG_DEFAULT(kFile, kMethod, "Deleted while scanning: %@", file->absolutePath());
            _markModified(domain, kDeleted);
        } else {
            RK_LOG_DEBUG(kFile, kMethod, "Doesn't exist: %@", file->absolutePath());
        }
        return nullptr;
    }
    file->setStat(status);
    std::optional<OpenedFile> opened;
    // emplace builds the holder in place; a temporary copied in would close the descriptor when it
    // was destroyed.
    if (file->isRegularFile()) opened.emplace(parentFD, name);
    // Asked before the type and class checks, so an excluded file whose class cannot be read does
    // not end the scan with an error.
    if (_shouldNotBackupFile(file.get(), parentFD, name, opened ? &*opened : nullptr)) return nullptr;
    if (!file->isSupportedType()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Unsupported file type (0%06o): %@", unsigned(status.st_mode & S_IFMT),
                       file->description());
        return nullptr;
    }
    if (file->isRegularFile()) {
        Ref<OBError> error;
        int protectionClass = opened->protectionClass(file->absolutePath(), &error);
        if (protectionClass < 0) {
            if (RKError::isError_withCode(error.get(), RKErrorCodeNotFound))
                RK_LOG_DEBUG(kFile, kMethod, "Doesn't exist: %@", file->absolutePath());
            return error;
        }
        file->setProtectionClass(protectionClass);
    }
    if (Ref<OBError> error = _foundFile(file.get())) return error;
    if (!file->isDirectory()) return nullptr;
    return _scanDirectory(domain, file.get(), depth, parentFD, name, status);
}

// Lists a folder through a descriptor and visits its entries relative to it, so a rename further
// up cannot lead the walk elsewhere. The inode number from the caller's status is compared after
// opening and again after the entries, to notice a name that has come to mean another folder. One
// descriptor stays open for each level of nesting.
Ref<OBError> RKFileScanner::_scanDirectory(RKDomain* domain, RKFile* file, int depth, int parentFD,
                                           const std::string& name, const struct stat& status) {
    static constexpr const char* kMethod = "-[RKFileScanner _scanFilesForDomain:snapshotPath:relativePath:depth:]";
    FD directory{::openat(parentFD, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat opened;
    bool openedOK = directory.fd >= 0 && ::fstat(directory.fd, &opened) == 0;
    // A folder that went, or became a link or another folder, since its status was taken.
    if ((!openedOK && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)) ||
        (openedOK && opened.st_ino != status.st_ino)) {
        RK_LOG_DEFAULT(kFile, kMethod, "Modification error when opening directory \"%@\" while scanning",
                       file->absolutePath());
        // The folder itself has been through _foundFile by now and its contents will be missing
        // beside it; the mark on the domain is what tells the caller.
        _markModified(domain, nullptr);
        return nullptr;
    }
    if (!openedOK) return scanError(errno, file->absolutePath(), "openat/fstat/fdopendir error");
    std::vector<std::string> names;
    {
        // fdopendir takes over the descriptor it is given and closedir closes it. Handing over a
        // duplicate keeps directory.fd open for visiting the entries.
        int listing = ::dup(directory.fd);
        DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!dir) {
            int saved = errno;
            if (listing >= 0) ::close(listing);
            return scanError(saved, file->absolutePath(), "openat/fstat/fdopendir error");
        }
        // readdir returns null both at the end and on failure, and errno alone tells them apart,
        // so it is cleared before each call.
        errno = 0;
        while (struct dirent* entry = ::readdir(dir)) {
            std::string_view entryName = entry->d_name;
            if (entryName != "." && entryName != "..") names.emplace_back(entryName);
            errno = 0;
        }
        // Taken before closedir, which may change errno.
        int saved = errno;
        ::closedir(dir);
        if (saved != 0) return scanError(saved, file->absolutePath(), "readdir error");
    }
    // Descending: a database's journals come before the database.
    std::sort(names.begin(), names.end(), std::greater<>());
    for (const std::string& entry : names)
        if (Ref<OBError> error = _scanEntry(domain, childPath(file->relativePath(), entry), depth + 1, directory.fd, entry))
            return error;
    struct stat after;
    bool gone = ::fstatat(parentFD, name.c_str(), &after, AT_SYMLINK_NOFOLLOW) != 0;
    if (gone && errno != ENOENT) return scanError(errno, file->absolutePath(), "stat error");
    // A folder deleted or replaced during its walk may have yielded part of its entries, so the
    // domain is marked while the scan goes on.
    if (gone || after.st_ino != status.st_ino) {
        RK_LOG_DEFAULT(kFile, kMethod, "Deleted/modified while scanning: %@", file->absolutePath());
        _markModified(domain, kDeleted);
        return nullptr;
    }
    _detectModifiedDomain(domain, file->relativePath(), int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec));
    return nullptr;
}

// Asks the delegate first, then the path sets, the path length, the exclusion mark and last the
// protection rules. For a folder a true answer also drops what lies below it, because the callers
// return before visiting its entries.
bool RKFileScanner::_shouldNotBackupFile(RKFile* file, int parentFD, const std::string& name, const OpenedFile* opened) {
    static constexpr const char* kMethod = "-[RKFileScanner _shouldNotBackupFile:]";
    if (_delegate->fileScanner_shouldExcludeFile(this, file)) return true;
    RKDomain* domain = file->domain().get();
    const std::string& relativePath = file->relativePath();
    if (domain->relativePathsNotToBackup().count(relativePath) ||
        (_engine->isDriveEngine() && domain->relativePathsNotToBackupToDrive().count(relativePath)) ||
        (_engine->isServiceEngine() && domain->relativePathsNotToBackupToService().count(relativePath))) {
        RK_LOG_DEBUG(kFile, kMethod, "Not backed up (blacklist): %@", file->absolutePath());
        return true;
    }
    if (_isVistabox && domain->relativePathsNotToBackupAndRestoreToVistaboxs().count(relativePath)) {
        RK_LOG_DEBUG(kFile, kMethod, "Not backed up (device blacklist): %@", file->absolutePath());
        return true;
    }
    // Counts the bytes of the full path, not its characters: 1004 is still backed up and 1005 is
    // not.
    if (file->absolutePath().size() >= kMaxPathFSR) {
        RK_LOG_DEFAULT(kFile, kMethod,
                       "BAD NEWS: File name too long and will not be backed up. Please contact the developer and "
                       "include this log message. Path: %@",
                       file->absolutePath());
        return true;
    }
    // The mark lives on the file the entry names; a link carries none here.
    if (!file->isSymbolicLink()) {
        // A file opened for its checks is asked through its descriptor, anything else through its entry.
        bool excluded = opened && opened->file.fd >= 0
                            ? OBFileManager::defaultManager()->isExcludedFromBackupWithDescriptor(opened->file.fd)
                            : OBFileManager::defaultManager()->isExcludedFromBackup(
                                  "/proc/self/fd/" + std::to_string(parentFD) + "/" + name);
        if (excluded) {
            RK_LOG_DEBUG(kFile, kMethod, "Not backed up (attribute): %@", file->absolutePath());
            return true;
        }
    }
    return opened && _isUnreadableProtectedFile(file, *opened);
}

bool RKFileScanner::_isUnreadableProtectedFile(RKFile* file, const OpenedFile& opened) {
    static constexpr const char* kMethod = "-[RKFileScanner _shouldNotBackupFile:]";
    // A class of 1 to 3 also shows that the descriptor is open, since protectionClass gets a class
    // through it alone. The calls below depend on that.
    int protectionClass = opened.protectionClass(file->absolutePath(), nullptr);
    // A class that cannot be read leaves the rules below nothing to go by.
    if (protectionClass < 1 || protectionClass > 3) return false;
    struct stat info{};
    if (::fstat(opened.file.fd, &info) != 0) {
        RK_LOG_ERROR(kFile, kMethod, "stat failed: %{errno}d %@", errno, file->absolutePath());
        return false;
    }
    if (isCompressed(opened.file.fd)) {
        RK_LOG_DEBUG(kFile, kMethod, "Not backed up compressed: %@", file->absolutePath());
        return true;
    }
    // Class 3 passes here: its sparse files are backed up, while its compressed ones were left out
    // above.
    if (protectionClass <= 2 && isSparse(opened.file.fd, info.st_size)) {
        RK_LOG_DEFAULT(kFile, kMethod, "Skipping class A/B sparse file: %@", file->absolutePath());
        return true;
    }
    return false;
}

// Marks the domain when the time lies after the cut-off and not ahead of the clock. Seconds are
// compared first, then nanoseconds. With a start of 2000000000 the default cut-off is 1999999999 s
// and 999999999 ns, so a change at exactly 2000000000 s counts.
void RKFileScanner::_detectModifiedDomain(RKDomain* domain, const std::string& relativePath, int64_t lastModified,
                                          int64_t nanoseconds) {
    std::pair<int64_t, int64_t> after = _changedAfter.value_or(std::pair<int64_t, int64_t>(_startTime - 1, 999999999));
    if (std::pair(lastModified, nanoseconds) <= after || lastModified > _debugContext->time()) return;
    if (domain->relativePathsNotToCheckIfModifiedDuringBackup().count(relativePath)) return;
    RK_LOG_DEFAULT(kFile, "-[RKFileScanner _detectModifiedDomain:snapshotPath:relativePath:lastModified:]",
                   "Modified while scanning: %@", childPath(domain->rootPath().value_or(""), relativePath));
    _markModified(domain, kModified);
}

// The time is checked before the journal rules, so a journal that is kept out can still mark its
// domain.
Ref<OBError> RKFileScanner::_foundFile(RKFile* file) {
    _detectModifiedDomain(file->domain().get(), file->relativePath(), file->lastModified(),
                          file->lastModifiedNanoseconds());
    for (std::string_view suffix : RKSQLiteJournalSuffixes) {
        if (!endsWith(file->relativePath(), suffix)) continue;
        bool report = true;
        if (Ref<OBError> error = _foundJournal(file, std::string(suffix), &report)) return error;
        return report ? _reportFile(file) : nullptr;
    }
    return _reportFile(file);
}

// Whether a journal goes up on its own: only when its database is not copied in its place.
Ref<OBError> RKFileScanner::_foundJournal(RKFile* file, const std::string& suffix, bool* report) {
    static constexpr const char* kMethod = "-[RKFileScanner _foundFile:]";
    RKDomain* domain = file->domain().get();
    // "d/a.db-wal" less "-wal" is 10 - 4 = 6 characters, "d/a.db".
    std::string databasePath = file->relativePath().substr(0, file->relativePath().size() - suffix.size());
    Ref<RKFile> database = RKFile::fileWithDomain_snapshotPath_relativePath(domain, _snapshotPath, databasePath);
    std::string absolute = database->absolutePath();
    std::string databaseID = RKFileID::fileIDWithDomain_relativePath(domain, databasePath)->string();
    // Drops a time left by an earlier pass, which would otherwise be lent to the database when
    // this pass returns before saving a new one.
    if (endsWith(suffix, "-wal")) _lastModifiedDateBySQLiteFileID.erase(databaseID);
    auto notFound = [&] {
        RK_LOG_DEBUG(kFile, kMethod, "Potential SQLite database not found: %@", absolute);
        return nullptr;
    };
    Ref<OBError> error;
    int protectionClass = RKProtectionClass::getWithPath_error(absolute, &error);
    if (protectionClass < 0) return RKError::isError_withCode(error.get(), RKErrorCodeNotFound) ? notFound() : error;
    if (_engine->isServiceEngine() && !RKProtectionClass::canBackupWhenLocked(protectionClass)) {
        RK_LOG_INFO(kFile, kMethod, "Backing up protected SQLite journal: %@", file->absolutePath());
        return nullptr;
    }
    // The delegate compares a database record, so its status and class are filled in and its time
    // replaced by the one RKSQLiteFileHandle gives. An unchanged database goes on to the checks
    // below, and its journal may still be left out.
    if (_engine->shouldCommitIfPossible()) {
        struct stat status;
        if (::lstat(database->absolutePathFSR().c_str(), &status) != 0) {
            if (errno == ENOENT) return notFound();
            int saved = errno;
            RK_LOG_INFO(kFile, kMethod, "Error: %d", saved);
            return RKPOSIXError(saved, absolute, "lstat error");
        }
        database->setStat(status);
        database->setProtectionClass(protectionClass);
        int64_t modified = RKSQLiteFileHandle::lastModifiedForSQLiteFileAtPath_error(absolute, &error);
        if (modified < 0) return RKError::isError_withCode(error.get(), RKErrorCodeNotFound) ? notFound() : error;
        database->setLastModified(modified);
        if (_delegate->fileScanner_isFileAddedOrModified(this, database.get())) {
            RK_LOG_DEBUG(kFile, kMethod,
                         "Backing up potential SQLite journal because the engine has given up retrying: %@",
                         file->absolutePath());
            return nullptr;
        }
    }
    bool isDatabase = false;
    if (!RKSQLiteFileHandle::isSQLiteFileAtPath_result_error(absolute, &isDatabase, &error))
        return RKError::isError_withCode(error.get(), RKErrorCodeNotFound) ? notFound() : error;
    if (!isDatabase) {
        RK_LOG_DEBUG(kFile, kMethod, "Potential SQLite database isn't: %@", absolute);
        return nullptr;
    }
    RK_LOG_DEBUG(kFile, kMethod, "Not backing up SQLite journal: %@", file->absolutePath());
    if (endsWith(suffix, "-wal")) {
        RK_LOG_DEBUG(kFile, kMethod, "Saving last modified date of SQLite file's WAL (%@): %@ (%@)", databaseID,
                     RKStringWithDate(file->lastModifiedDate()), file->absolutePath());
        // Saved under the database's ID and not the log's, because _reportFile searches with the
        // ID of the record it is handing over.
        _lastModifiedDateBySQLiteFileID[databaseID] = {file->lastModified(), file->lastModifiedNanoseconds()};
    }
    *report = false;
    return nullptr;
}

// Hands over the record, with the log's time if one was saved: a database of 1100000000 whose log
// is of 1200000000 is reported with 1200000000. A write that has reached the log alone thus still
// gives the database a newer time.
Ref<OBError> RKFileScanner::_reportFile(RKFile* file) {
    // Only a database whose log was seen has a date saved; most scans save none.
    auto saved = _lastModifiedDateBySQLiteFileID.empty() ? _lastModifiedDateBySQLiteFileID.end()
                                                          : _lastModifiedDateBySQLiteFileID.find(file->fileID()->string());
    if (saved != _lastModifiedDateBySQLiteFileID.end()) {
        RK_LOG_DEBUG(kFile, "-[RKFileScanner _foundFile:]", "Overriding last modified date of SQLite file with WAL's (%@): %@",
                     file->fileID()->string(), file->absolutePath());
        file->setLastModified_nanoseconds(saved->second.first, saved->second.second);
    }
    Ref<OBError> error = _delegate->fileScanner_didFindFile(this, file);
    if (!error) return nullptr;
    if (!RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) return error;
    RK_LOG_DEFAULT(kFile, "-[RKFileScanner _foundFile:]", "Deleted while scanning: %@", file->absolutePath());
    _markModified(file->domain().get(), kDeleted);
    return nullptr;
}

// The strings are separate from the C++ names they stand beside, so renaming a member leaves the
// registered name as it was.
void RKFileScanner::obRegister(OBRegistry& r) {
    r.def<RKFileScanner, OBObject>("RKFileScanner")
        .ivar("_startTime", &RKFileScanner::_startTime)
        .ivar("_cancelled", &RKFileScanner::_cancelled)
        .property("startTime", &RKFileScanner::startTime)
        .exposed("cancel", &RKFileScanner::cancel)
        .exposed("reset", &RKFileScanner::reset);
}
