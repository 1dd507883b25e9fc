/*
 * Holds an flock on a per-path lock file while the caller's accessor runs, shared for reads and
 * exclusive for writes. Both public calls go through coordinate; a write for deleting then checks
 * whether the file is gone and, if so, has the engine remove the item from the cloud.
 */
#include "PSFileCoordinator.h"

#include "PSSkyvaultFiles.h"
#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBRuntime.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

OB_REGISTERS(PSFileCoordinator);

Ref<PSFileCoordinator> PSFileCoordinator::make(PSSkyvaultSyncEngine* engine) {
    return adopt(new PSFileCoordinator(engine ? engine : PSSkyvaultSyncEngine::sharedEngine()));
}

bool PSFileCoordinator::coordinate(const OBURL* url, bool exclusive, Ref<OBError>* error, const Accessor& accessor) {
    auto path = url ? url->filePath() : std::nullopt;
    if (!path) {
        if (error) *error = OBError::make(std::string(OBCocoaErrorDomain), OBFileNoSuchFileError, "not a file URL");
        return false;
    }
    // Every process of the device finds the same lock file for the same path.
    const std::string folder = _engine->device()->root() + "/var/run/coordination";
    PSSkyvaultFiles::makeFolders(folder);
    // The digest turns a path of any length, slashes included, into one flat file name.
    const std::string lockPath = folder + "/" + OBData::fromString(*path).sha256Digest().hexadecimalString();
    // O_NOFOLLOW refuses a symbolic link in the lock file's place. O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile, which would otherwise hold the lock open.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    int rc = fd < 0 ? -1 : 0;
    while (rc == 0 && ::flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        // A signal can interrupt the wait, so EINTR tries again; other errors end the loop.
        if (errno != EINTR) rc = -1;
    }
    if (rc != 0) {
        // errno is read before close, which could overwrite it.
        if (error) *error = OBError::posix(errno, lockPath);
        if (fd >= 0) ::close(fd);
        return false;
    }
    // The accessor must not coordinate a write of the same path: that call opens its own
    // descriptor and would wait for this lock forever. The lock file stays on disk afterwards, so
    // later callers lock the same file.
    accessor(OBURL::fileURLWithPath(*path));
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return true;
}

bool PSFileCoordinator::coordinateReadingItemAtURL_options_error_byAccessor(const OBURL* url, uint64_t,
                                                                            Ref<OBError>* error,
                                                                            const Accessor& accessor) {
    // Reading options have no effect on the lock.
    return coordinate(url, false, error, accessor);
}

bool PSFileCoordinator::coordinateWritingItemAtURL_options_error_byAccessor(const OBURL* url, uint64_t options,
                                                                            Ref<OBError>* error,
                                                                            const Accessor& accessor) {
    if (!coordinate(url, true, error, accessor)) return false;
    if (!(options & PSFileCoordinatorWritingForDeleting)) return true;
    std::string identifier, name;
    PSSkyvaultDevice* device = _engine->device();
    // A path that is not a Skyvault item needs no cloud step, and the write still counts as done.
    if (!device->locateItem(url->filePath().value_or(""), &identifier, &name)) return true;
    const std::string suffix = "." + std::string(PSSkyvaultPlaceholderExtension);
    // A placeholder's name is cut back to the item's, so either path leads to the same cloud item.
    if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    // If the accessor left the file in place, a size is found below and the cloud item is kept.
    const std::string base = device->documentsPath(identifier) + "/" + name;
    // A promised item has no file of its own to delete: the deletion is of the item.
    if (!PSSkyvaultFiles::regularFileSize(base))
        _engine->removeFromCloud(identifier, name, nullptr);
    return true;
}

void PSFileCoordinator::obRegister(OBRegistry& r) {
    r.def<PSFileCoordinator, OBObject>("PSFileCoordinator");
}
