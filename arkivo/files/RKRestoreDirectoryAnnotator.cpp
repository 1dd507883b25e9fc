/*
 * Walks the path lists of each domain and leaves an extended attribute on what it finds or creates
 * in the restored tree. Each domain takes two passes: first the paths that were not backed up,
 * which get placeholders, then the paths that should have been restored, which are marked if they
 * are folders and replaced by placeholders if missing. Both passes go from the deepest path
 * upwards and create missing parent folders on the way. Files and links standing in the way of a
 * path are passed over without an error; other failures end the run and leave the marks made so
 * far in place. isRestoredPath reads the marks back.
 */
#include "arkivo/files/RKRestoreDirectoryAnnotator.h"

#include "arkivo/files/RKExtendedAttributes.h"
#include "arkivo/files/RKPOSIXError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(RKRestoreDirectoryAnnotator);

namespace {

constexpr const char* kFile = "RKRestoreDirectoryAnnotator";
constexpr std::string_view kRestoreRoot = "RestoreRoot";
// isRestoredPath knows placeholders by this value and the next; a new kind of placeholder must be
// added there too, or it would count as restored.
constexpr std::string_view kNotRestored = "NotRestored";
constexpr std::string_view kNotBackedUp = "NotBackedUp";
constexpr std::string_view kIntermediate = "Intermediate";

// The folder holding a device path's last component, reached without following any link.
struct Parent {
    // Owned and closed by the destructor, so a Parent must not be copied; -1 after a failed walk.
    int fd = -1;
    std::string name;
    int error = 0;  // errno of a failed walk
    explicit Parent(const std::string& path) {
        // Saved at once, before another call can change errno.
        if (!splitIntoBase_andRelativePath(path, &fd, &name)) error = errno;
    }
    ~Parent() {
        if (fd >= 0) ::close(fd);
    }
    bool ok() const { return fd >= 0; }
};

// What is at the path: 0 with its status, else the errno (ENOENT when nothing is there,
// ENOTDIR or ELOOP when a file or a link stands on the way).
int statusAt(const std::string& path, struct stat* status) { return RKStatWithoutLinks(path, status) == 0 ? 0 : errno; }

// Something in the way that is not a folder: classed as "not a folder", left alone.
bool isInTheWay(int err) { return err == ENOTDIR || err == ELOOP; }

// "/a/b" gives "/a"; "/a", or a path without a slash, gives "/".
std::string parentPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// A path sorts after its own prefix, so the reversed order puts children before their parents:
// "Keep/x/y" comes before "Keep". The child then creates "Keep" as a folder; the other way round
// "Keep" would become an empty file, and "Keep/x/y" would be passed over as blocked by it.
std::vector<std::string> descending(const RKDomain::PathSet& set) {
    std::vector<std::string> paths(set.begin(), set.end());
    std::sort(paths.begin(), paths.end(), std::greater<>());
    return paths;
}

void add(RKDomain::PathSet& to, const RKDomain::PathSet& from) { to.insert(from.begin(), from.end()); }

}  // namespace

RKRestoreDirectoryAnnotator::RKRestoreDirectoryAnnotator(std::string path, int32_t engineType, bool restoredSystemFiles,
                                                         bool encrypted)
    : _path(std::move(path)), _engineType(engineType), _restoredSystemFiles(restoredSystemFiles), _encrypted(encrypted) {}

Ref<RKRestoreDirectoryAnnotator>
RKRestoreDirectoryAnnotator::restoreDirectoryAnnotatorWithPath_engineType_restoredSystemFiles_encrypted(
    std::string path, int32_t engineType, bool restoredSystemFiles, bool encrypted) {
    return adopt(new RKRestoreDirectoryAnnotator(std::move(path), engineType, restoredSystemFiles, encrypted));
}

bool RKRestoreDirectoryAnnotator::isRestoredPath(const std::string& path) {
    Parent parent(path);
    struct stat status;
    // A link at the path counts as something being there, even if its target is missing.
    if (!parent.ok() || ::fstatat(parent.fd, parent.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    // The entry itself, through the folder already reached: a final link is not followed.
    std::string entry = "/proc/self/fd/" + std::to_string(parent.fd) + "/" + parent.name;
    std::optional<OBData> value =
        RKExtendedAttributes::valueForKey_forPathFSR_error(std::string(RKRestoreAnnotationAttributeName), entry, nullptr);
    // No readable mark means ordinary restored content.
    if (!value) return true;
    std::string_view text(reinterpret_cast<const char*>(value->bytes()), value->length());
    // "RestoreRoot" and "Intermediate" also answer true, so a folder made only to hold
    // placeholders passes as restored.
    return text != kNotRestored && text != kNotBackedUp;
}

Ref<OBError> RKRestoreDirectoryAnnotator::annotateDomains(const std::vector<Ref<RKDomain>>& domains) {
    // Nothing is undone on an error: domains handled before it keep their marks.
    for (const auto& domain : domains)
        if (Ref<OBError> error = annotateDomain(domain.get())) return error;
    return nullptr;
}

Ref<OBError> RKRestoreDirectoryAnnotator::annotateDomain(RKDomain* domain) {
    if (domain->isUninstalledAppDomain()) return nullptr;
    RKDomain::PathSet notBackedUp;
    // Without restored system files the set stays empty, the first pass does nothing and the
    // engine type is not looked at.
    if (_restoredSystemFiles) {
        add(notBackedUp, domain->relativePathsNotToBackup());
        // Any type but 1, 2 and 3 throws here, before anything in this domain has been marked.
        if (_engineType == 2 || _engineType == 3) add(notBackedUp, domain->relativePathsNotToBackupToService());
        else if (_engineType == 1) add(notBackedUp, domain->relativePathsNotToBackupToDrive());
        else throw OBException(OBInvalidArgumentException, obStringWithFormat("Unexpected engine type: %d", _engineType));
        // An unencrypted backup never held these paths, so their absence is expected.
        if (!_encrypted) add(notBackedUp, domain->relativePathsToOnlyBackupEncrypted());
        // Paths to be removed on restore belong to the second pass, even if listed above as well;
        // when missing they get "NotRestored" instead of "NotBackedUp".
        notBackedUp = minusPathSet(notBackedUp, domain->relativePathsToRemoveOnRestore());
    }
    // This pass must come first. With "A/b" here and "A" in the second list, "A" is created as a
    // folder for "A/b" and then marked; in the opposite order "A" would become an empty file and
    // "A/b" could not be placed.
    for (const std::string& relativePath : descending(notBackedUp))
        if (Ref<OBError> error = _annotateNotBackedUpDomain_relativePath(domain, relativePath)) return error;

    RKDomain::PathSet restored;
    if (_restoredSystemFiles) {
        add(restored, domain->relativePathsToBackupAndRestore());
        add(restored, domain->relativePathsToRestoreOnly());
        if (_engineType == 2 || _engineType == 3) add(restored, domain->relativePathsToRestoreOnlyFromService());
        add(restored, domain->relativePathsToRemoveOnRestore());
    } else {
        add(restored, domain->relativePathsOfSystemFilesToAlwaysRestore());
        add(restored, domain->relativePathsOfSystemFilesToAlwaysRemoveOnRestore());
    }
    add(restored, domain->relativePathsNotToRemoveIfNotRestored());
    // A path on both lists is handled by the first pass alone; otherwise an existing folder which
    // that pass left unmarked would now get "RestoreRoot".
    restored = minusPathSet(restored, notBackedUp);
    for (const std::string& relativePath : descending(restored))
        if (Ref<OBError> error = _annotateRestoredDomain_relativePath(domain, relativePath)) return error;
    return nullptr;
}

// A root path brings its own leading slash: "/T" and "/var/mobile" give "/T/var/mobile". Without a
// root path the tree itself is the base.
std::string RKRestoreDirectoryAnnotator::_baseRestorePathForDomain(RKDomain* domain) const {
    return _path + domain->rootPath().value_or("");
}

namespace {
// An empty relative path means the domain's root, and must not add a trailing slash that would
// leave the last component empty.
std::string join(const std::string& base, const std::string& relativePath) {
    return relativePath.empty() ? base : base + "/" + relativePath;
}
}  // namespace

Ref<OBError> RKRestoreDirectoryAnnotator::_annotateNotBackedUpDomain_relativePath(RKDomain* domain,
                                                                                  const std::string& relativePath) {
    return _makeEmptyAnnotationFileWithPath_value(join(_baseRestorePathForDomain(domain), relativePath), kNotBackedUp);
}

Ref<OBError> RKRestoreDirectoryAnnotator::_annotateRestoredDomain_relativePath(RKDomain* domain,
                                                                               const std::string& relativePath) {
    std::string path = join(_baseRestorePathForDomain(domain), relativePath);
    Parent parent(path);
    struct stat status;
    // A failed walk and a failed look at the last component give one errno, so a missing parent
    // and a missing entry are treated alike below.
    int err = !parent.ok() ? parent.error
                           : (::fstatat(parent.fd, parent.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno);
    // Only folders are marked; a restored file or link stays without a mark. A folder that an
    // earlier, deeper path created as "Intermediate" changes to "RestoreRoot" here.
    if (err == 0) return S_ISDIR(status.st_mode) ? _annotatePath_value(parent.fd, parent.name, path, kRestoreRoot) : nullptr;
    // The set is matched by leading components too: with "Keep" in it, a missing "Keep/x/y" is
    // marked "NotBackedUp", while a missing "Media/Gone/a" gets "NotRestored".
    if (err == ENOENT)
        return _makeEmptyAnnotationFileWithPath_value(
            path, pathComponentExistsInSet(relativePath, domain->relativePathsNotToRemoveIfNotRestored()) ? kNotBackedUp
                                                                                                          : kNotRestored);
    if (isInTheWay(err)) return nullptr;
    return RKError::errorWithCode(RKErrorCodeIO, "Error getting restored file attributes", OBError::posix(err, path), path);
}

namespace {
// Sets the mark on an open file or folder.
Ref<OBError> mark(int fd, const std::string& path, std::string_view value) {
    RK_LOG_INFO(kFile, "-[RKRestoreDirectoryAnnotator _annotatePath:value:]", "Annotating with '%@': %@",
                std::string(value), path);
    Ref<OBError> error;
    if (fd < 0) error = RKPOSIXError(errno, path, "open error");
    else if (RKExtendedAttributes::setValue_forKey_forFD_error(OBData::fromString(value),
                                                               std::string(RKRestoreAnnotationAttributeName), fd, &error))
        return nullptr;
    // A failed open and a failed attribute write both end in this one error, with the cause
    // underneath.
    return RKError::errorWithCode_error_format(RKErrorCodeIO, error, "Error setting %@ extended attribute",
                                               std::string(value));
}
}  // namespace

Ref<OBError> RKRestoreDirectoryAnnotator::_annotatePath_value(int parentFD, const std::string& name,
                                                              const std::string& path, std::string_view value) {
    // Read-only because a folder cannot be opened for writing. O_NONBLOCK keeps the open from
    // waiting if the name turns out to be a FIFO.
    int fd = ::openat(parentFD, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    Ref<OBError> error = mark(fd, path, value);
    if (fd >= 0) ::close(fd);
    return error;
}

// Recurses up to the nearest folder that exists, then creates the missing ones on the way back
// down. For "Media/Gone/a" with neither folder there, "Media" is made and marked first, then
// "Media/Gone"; "a" itself is left to the caller.
Ref<OBError> RKRestoreDirectoryAnnotator::_makeAnnotatedIntermediatePaths(const std::string& path) {
    std::string parentFolder = parentPath(path);
    struct stat status;
    int err = statusAt(parentFolder, &status);
    // A file or a link on the way is left as it is: the placeholder's own open then passes it over.
    if (err == 0 || isInTheWay(err)) return nullptr;
    if (err != ENOENT)
        return RKError::errorWithCode(RKErrorCodeIO, "Error getting restored file attributes",
                                      OBError::posix(err, parentFolder), path);
    if (Ref<OBError> error = _makeAnnotatedIntermediatePaths(parentFolder)) return error;
    // Opened only after the recursion, because the folder above may not have existed before it.
    Parent parent(parentFolder);
    if (!parent.ok() || ::mkdirat(parent.fd, parent.name.c_str(), 0755) != 0)
        return RKError::errorWithCode(RKErrorCodeIO, "Error creating annotated parent directory",
                                      OBError::posix(parent.ok() ? errno : parent.error, parentFolder), path);
    // Reached only for a folder created just now, so restored folders never get this mark.
    return _annotatePath_value(parent.fd, parent.name, parentFolder, kIntermediate);
}

Ref<OBError> RKRestoreDirectoryAnnotator::_makeEmptyAnnotationFileWithPath_value(const std::string& path,
                                                                                 std::string_view value) {
    static constexpr const char* kMethod = "-[RKRestoreDirectoryAnnotator _makeEmptyAnnotationFileWithPath:value:]";
    if (Ref<OBError> error = _makeAnnotatedIntermediatePaths(path)) return error;
    // The walk has to follow the creation of the parents, or it would fail with ENOENT.
    Parent parent(path);
    int fd = parent.ok() ? ::openat(parent.fd, parent.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                                    0644)
                         : -1;
    // errno belongs to the open only if the open was tried; otherwise the error saved by the walk
    // counts. It is read before logging can change it.
    int err = parent.ok() ? errno : parent.error;
    if (fd < 0) {
        // Something already stands there (a folder, a link, or a file or link on the way): it stays as it is.
        if (err == EEXIST || err == EISDIR || isInTheWay(err)) {
            RK_LOG_INFO(kFile, kMethod, "Not creating %@ empty annotation file at path since it already exists: %@",
                        std::string(value), path);
            return nullptr;
        }
        return RKPOSIXErrorWithCode(RKErrorCodeIO, err, path, "Error creating empty annotation file");
    }
    // The mark goes through the descriptor of the new file, so it cannot land on anything else
    // that takes the name meanwhile.
    Ref<OBError> error = mark(fd, path, value);
    ::close(fd);
    return error;
}

void RKRestoreDirectoryAnnotator::obRegister(OBRegistry& r) {
    r.def<RKRestoreDirectoryAnnotator, OBObject>("RKRestoreDirectoryAnnotator")
        .property("engineType", &RKRestoreDirectoryAnnotator::engineType)
        .property("restoredSystemFiles", &RKRestoreDirectoryAnnotator::restoredSystemFiles)
        .property("isEncrypted", &RKRestoreDirectoryAnnotator::isEncrypted);
}
