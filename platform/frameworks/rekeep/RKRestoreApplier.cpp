#include "platform/frameworks/rekeep/RKRestoreApplier.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKFileWithoutLinks.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kFile = "RKRestoreApplier";
constexpr const char* kMarkAttribute = "user.RKRestoreAnnotation";

enum class Mark { None, RestoreRoot, NotRestored, NotBackedUp, Intermediate };

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

Ref<OBError> failure(const std::string& text, const std::string& path) {
    int saved = errno;
    return RKError::errorWithCode(RKErrorCodeDeviceWrite, text, RKError::posixErrorWithErrno(saved, text, path), path);
}

// Runs the call on the entry opened without following a link (a link has no mark); -1 when it cannot be opened.
template <class Call>
ssize_t withOpenEntry(const std::string& devicePath, Call call) {
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return -1;
    int fd = ::openat(base, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(base);
    if (fd < 0) return -1;
    ssize_t result = call(fd);
    ::close(fd);
    return result;
}

Mark markOf(const std::string& devicePath) {
    // Placeholders are empty files and marked folders: a file with contents carries no mark.
    struct stat status {};
    if (RKStatWithoutLinks(devicePath, &status) != 0 || S_ISLNK(status.st_mode) ||
        (S_ISREG(status.st_mode) && status.st_size > 0))
        return Mark::None;
    char value[32] = {};
    ssize_t length = withOpenEntry(devicePath, [&](int fd) { return ::fgetxattr(fd, kMarkAttribute, value, sizeof value - 1); });
    if (length <= 0) return Mark::None;
    std::string_view text(value, size_t(length));
    if (text == "RestoreRoot") return Mark::RestoreRoot;
    if (text == "NotRestored") return Mark::NotRestored;
    if (text == "NotBackedUp") return Mark::NotBackedUp;
    if (text == "Intermediate") return Mark::Intermediate;
    return Mark::None;
}

void clearMark(const std::string& devicePath) {
    withOpenEntry(devicePath, [](int fd) { return ssize_t(::fremovexattr(fd, kMarkAttribute)); });
}

bool statusOf(const std::string& devicePath, struct stat* status) { return RKStatWithoutLinks(devicePath, status) == 0; }

bool isFolder(const std::string& devicePath) {
    struct stat status {};
    return statusOf(devicePath, &status) && S_ISDIR(status.st_mode);
}

// The folder, opened without following a link on the way or at its end; -1 when it cannot be.
int openFolder(const std::string& devicePath) {
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return -1;
    int fd = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int saved = errno;
    ::close(base);
    errno = saved;
    return fd;
}

// The names in the folder, reached without following a link; false when it cannot be read. With
// `skipContentFiles`, files with contents (which carry no mark and hold nothing) are left out.
bool namesIn(const std::string& devicePath, std::vector<std::string>* names, bool skipContentFiles = false) {
    int fd = openFolder(devicePath);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (struct dirent* entry = ::readdir(dir)) {
        std::string_view n = entry->d_name;
        if (n == "." || n == "..") continue;
        struct stat status {};
        if (skipContentFiles && ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_size > 0)
            continue;
        names->emplace_back(n);
    }
    ::closedir(dir);
    return true;
}

// Swaps the two names in one step, each reached without following a link.
int exchange(const std::string& first, const std::string& second) {
    int firstBase = -1, secondBase = -1;
    std::string firstName, secondName;
    if (!splitIntoBase_andRelativePath(first, &firstBase, &firstName)) return -1;
    if (!splitIntoBase_andRelativePath(second, &secondBase, &secondName)) {
        ::close(firstBase);
        return -1;
    }
    int rc = ::renameat2(firstBase, firstName.c_str(), secondBase, secondName.c_str(), RENAME_EXCHANGE);
    int saved = errno;
    ::close(firstBase);
    ::close(secondBase);
    errno = saved;
    return rc;
}

std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder == "/" ? "/" + name : folder + "/" + name;
}

// The replacement, standing beside the live path, takes its place; the old item goes.
Ref<OBError> putInPlace(const std::string& aside, const std::string& live) {
    struct stat status {};
    if (statusOf(live, &status)) {
        if (exchange(aside, live) != 0) return failure("Error exchanging restored item", live);
        RKRemoveTreeWithoutLinks(aside);
        return nullptr;
    }
    if (RKRenameWithoutLinks(aside, live) != 0) return failure("Error moving restored item", live);
    return nullptr;
}

// Makes the folder and those above it; a link or a file where the restore needs a folder is removed, as
// the restored tree has a folder there.
int makeFolders(const std::string& folder) {
    if (RKMakeDirectoriesWithoutLinks(folder) == 0) return 0;
    if (errno != ELOOP && errno != ENOTDIR && errno != EEXIST) return -1;
    std::string prefix;
    size_t start = 1;
    while (start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        prefix = folder.substr(0, end);
        start = end + 1;
        struct stat status {};
        if (statusOf(prefix, &status) && !S_ISDIR(status.st_mode)) {
            RKUnlinkWithoutLinks(prefix);
            break;
        }
    }
    return RKMakeDirectoriesWithoutLinks(folder);
}

}  // namespace

OB_REGISTERS(RKRestoreApplier);

Ref<RKRestoreApplier> RKRestoreApplier::applier() { return applierWithRestoreDir(RKGetRestoreDir()); }

Ref<RKRestoreApplier> RKRestoreApplier::applierWithRestoreDir(std::string restoreDir) {
    return adopt(new RKRestoreApplier(std::move(restoreDir)));
}

bool RKRestoreApplier::hasPendingRestore() const {
    struct stat status {};
    return statusOf(_restoreDir, &status) || statusOf(journalPath(), &status);
}

bool RKRestoreApplier::_holdsRestore(const std::string& live) const {
    return live == _restoreDir || live == journalPath() || _restoreDir.starts_with(live + "/");
}

bool RKRestoreApplier::applyWithError(Ref<OBError>* outError) {
    static constexpr const char* kMethod = "-[RKRestoreApplier applyWithError:]";
    Ref<OBError> error = _resume();
    if (!error && isFolder(_restoreDir)) {
        RK_LOG_DEFAULT(kFile, kMethod, "Applying restore at %@", _restoreDir);
        error = _walk(_restoreDir, "/", 0);
        if (!error && RKRemoveTreeWithoutLinks(_restoreDir) != 0) error = failure("Error removing restore directory", _restoreDir);
    }
    if (error) {
        RK_LOG_ERROR(kFile, kMethod, "Error applying restore: %@", RKError::descriptionForError(error.get()));
        if (outError) *outError = error;
        return false;
    }
    return true;
}

Ref<OBError> RKRestoreApplier::_resume() {
    std::optional<OBDictionary> journal = RKReadDictionaryWithoutLinks(journalPath());
    if (!journal) return nullptr;
    std::string live = (*journal)["Live"].stringValue(), aside = (*journal)["Aside"].stringValue();
    auto inode = uint64_t((*journal)["Inode"].longLongValue());
    auto device = uint64_t((*journal)["Device"].longLongValue());
    RK_LOG_DEFAULT(kFile, "-[RKRestoreApplier _resume]", "Finishing interrupted restore of %@", live);
    auto isReplacement = [&](const std::string& path) {
        struct stat status {};
        return statusOf(path, &status) && uint64_t(status.st_ino) == inode && uint64_t(status.st_dev) == device;
    };
    Ref<OBError> error;
    if (isReplacement(live)) RKRemoveTreeWithoutLinks(aside);  // exchanged: what stands aside is the old item
    else if (isReplacement(aside)) error = putInPlace(aside, live);
    // Otherwise the replacement never left the restore folder, and the walk installs it again.
    if (!error) RKUnlinkWithoutLinks(journalPath());
    return error;
}

Ref<OBError> RKRestoreApplier::_walk(const std::string& staged, const std::string& live, size_t depth) {
    if (depth > kMaximumDepth) {
        errno = ELOOP;
        return failure("Restore nested too deep", staged);
    }
    std::vector<std::string> names;
    if (!namesIn(staged, &names)) return failure("Error reading restore directory", staged);
    PlainItems plain{openFolder(staged)};
    Ref<OBError> error;
    for (const std::string& name : names) {
        std::string to = join(live, name);
        if (!_holdsRestore(to) && _installPlainItem(plain, live, name, &error)) continue;
        if (error || (error = _applyEntry(join(staged, name), to, depth))) break;
    }
    plain.close();
    return error;
}

// A file with contents or a link carries no mark: it goes in place of a live item that is no folder by
// one rename between the two folders' descriptors, each folder reached once without following a link.
bool RKRestoreApplier::_installPlainItem(PlainItems& plain, const std::string& live, const std::string& name,
                                         Ref<OBError>* outError) {
    struct stat status {};
    if (plain.staged < 0 || ::fstatat(plain.staged, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISLNK(status.st_mode) && !(S_ISREG(status.st_mode) && status.st_size > 0)) return false;
    if (plain.live < 0) {
        if (makeFolders(live) != 0 || (plain.live = openFolder(live)) < 0) return false;
    }
    if (::fstatat(plain.live, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode)) return false;
    if (::renameat(plain.staged, name.c_str(), plain.live, name.c_str()) != 0)
        *outError = failure("Error moving restored item", join(live, name));
    return true;
}

Ref<OBError> RKRestoreApplier::_applyEntry(const std::string& staged, const std::string& live, size_t depth) {
    Mark mark = markOf(staged);
    if (mark == Mark::NotRestored || mark == Mark::NotBackedUp) {
        // A placeholder is never installed; only what was not restored leaves the device.
        if (mark == Mark::NotRestored && !_holdsRestore(live) && RKRemoveTreeWithoutLinks(live) != 0)
            return failure("Error removing item not restored", live);
        RKRemoveTreeWithoutLinks(staged);
        return nullptr;
    }
    if (!isFolder(staged)) {
        if (_holdsRestore(live)) return RKRemoveTreeWithoutLinks(staged), nullptr;
        return _install(staged, live);
    }
    if (mark == Mark::RestoreRoot) {
        if (_holdsRestore(live)) return _merge(staged, live, depth);
        if (Ref<OBError> e = _prepare(staged, live, depth)) return e;
        clearMark(staged);
        return _install(staged, live);
    }
    if (Ref<OBError> e = _walk(staged, live, depth + 1)) return e;
    RKRemoveTreeWithoutLinks(staged);
    return nullptr;
}

// A restored folder that holds the restore itself cannot be exchanged: its live folder stays and takes
// the restored one's contents item by item, losing what the restored one lacks, as an exchange would.
Ref<OBError> RKRestoreApplier::_merge(const std::string& staged, const std::string& live, size_t depth) {
    if (depth > kMaximumDepth) {
        errno = ELOOP;
        return failure("Restore nested too deep", staged);
    }
    std::vector<std::string> stagedNames, liveNames;
    if (!namesIn(staged, &stagedNames)) return failure("Error reading restore directory", staged);
    namesIn(live, &liveNames);
    for (const std::string& name : liveNames) {
        std::string item = join(live, name);
        struct stat status {};
        if (_holdsRestore(item) || name.starts_with(".rkapply-") || statusOf(join(staged, name), &status)) continue;
        if (RKRemoveTreeWithoutLinks(item) != 0) return failure("Error removing item not restored", item);
    }
    for (const std::string& name : stagedNames) {
        std::string from = join(staged, name), to = join(live, name);
        Mark mark = markOf(from);
        if (_holdsRestore(to) && isFolder(from) && mark != Mark::NotRestored && mark != Mark::NotBackedUp) {
            if (Ref<OBError> e = _merge(from, to, depth + 1)) return e;
        } else if (mark == Mark::NotRestored || mark == Mark::NotBackedUp || _holdsRestore(to)) {
            if (Ref<OBError> e = _applyEntry(from, to, depth + 1)) return e;
        } else {
            if (isFolder(from)) {
                if (Ref<OBError> e = _prepare(from, to, depth + 1)) return e;
                clearMark(from);
            }
            if (Ref<OBError> e = _install(from, to)) return e;
        }
    }
    RKRemoveTreeWithoutLinks(staged);
    return nullptr;
}

// Readies a restored folder to replace the live one whole: placeholders go, and what the backup never
// carried is brought over from the live folder, so the exchange keeps it.
Ref<OBError> RKRestoreApplier::_prepare(const std::string& staged, const std::string& live, size_t depth) {
    if (depth > kMaximumDepth) {
        errno = ELOOP;
        return failure("Restore nested too deep", staged);
    }
    std::vector<std::string> names;
    if (!namesIn(staged, &names, true)) return failure("Error reading restore directory", staged);
    for (const std::string& name : names) {
        std::string from = join(staged, name), keep = join(live, name);
        Mark mark = markOf(from);
        if (mark == Mark::NotRestored || mark == Mark::NotBackedUp) {
            RKRemoveTreeWithoutLinks(from);
            struct stat status {};
            if (mark == Mark::NotBackedUp && statusOf(keep, &status) && RKRenameWithoutLinks(keep, from) != 0)
                return failure("Error keeping item not backed up", keep);
            continue;
        }
        if (!isFolder(from)) continue;
        if (Ref<OBError> e = _prepare(from, keep, depth + 1)) return e;
        if (mark == Mark::None) continue;
        clearMark(from);
        std::vector<std::string> left;
        // A folder made only to hold placeholders goes when it holds nothing now.
        if (mark == Mark::Intermediate && namesIn(from, &left) && left.empty()) RKRemoveTreeWithoutLinks(from);
    }
    return nullptr;
}

Ref<OBError> RKRestoreApplier::_install(const std::string& staged, const std::string& live) {
    std::string parent = parentOf(live);
    if (makeFolders(parent) != 0) return failure("Error creating restored item's directory", parent);
    // A file or link over anything but a folder is one rename, which replaces the live item whole.
    if (!isFolder(staged) && !isFolder(live)) {
        if (RKRenameWithoutLinks(staged, live) != 0) return failure("Error moving restored item", live);
        return nullptr;
    }
    std::string aside = join(parent, ".rkapply-" + nameOf(live));
    RKRemoveTreeWithoutLinks(aside);
    struct stat status {};
    if (!statusOf(staged, &status)) return failure("Error reading restored item", staged);
    OBDictionary journal{{"Live", OBValue(live)},
                         {"Aside", OBValue(aside)},
                         {"Inode", OBValue(int64_t(status.st_ino))},
                         {"Device", OBValue(int64_t(status.st_dev))}};
    if (RKWriteDictionaryAtomicallyWithoutLinks(journalPath(), journal) != 0)
        return failure("Error writing restore journal", journalPath());
    if (RKRenameWithoutLinks(staged, aside) != 0) return failure("Error moving restored item", staged);
    if (Ref<OBError> e = putInPlace(aside, live)) return e;
    RKUnlinkWithoutLinks(journalPath());
    return nullptr;
}

void RKRestoreApplier::obRegister(OBRegistry& r) {
    r.def<RKRestoreApplier, OBObject>("RKRestoreApplier")
        .factory(nullptr)
        .exposed("hasPendingRestore", &RKRestoreApplier::hasPendingRestore);
}
