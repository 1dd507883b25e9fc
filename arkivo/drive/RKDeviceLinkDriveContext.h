#pragma once
// Answers the host link's device I/O callbacks for one drive request: each
// open asks the request's file-handle factory for a handle and keeps it under
// its descriptor; stat, read, write and close go to that handle. The answers
// follow the system-call convention (a descriptor, a count or 0; -1 with errno).
// Different descriptors may be served on different threads at once.

#include "platform/core/OBObject.h"
#include "platform/frameworks/tetherix/Tetherix.h"

#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

class OBRegistry;
class RKFileHandle;
class RKFileHandleFactory;

class RKDeviceLinkDriveContext : public OBObject {
public:
    // The factory object adopts RKFileHandleFactory; null when it does not.
    static Ref<RKDeviceLinkDriveContext> makeWithFileHandleFactory(Ref<OBObject> factory);

    int openWithPath_flags_mode(const std::string& path, int flags, mode_t mode);
    int statWithFD_buf(int fd, struct stat* buffer);
    ssize_t readWithFD_bytes_length(int fd, void* bytes, size_t length);
    ssize_t writeWithFD_bytes_length(int fd, const void* bytes, size_t length);
    int closeWithFD(int fd);

    // The callback record whose context is this object, as the host link takes it.
    const TXDeviceIOCallbacks* callbacks() const noexcept { return &_callbacks; }

    static void obRegister(OBRegistry&);

private:
    RKDeviceLinkDriveContext(Ref<OBObject> factoryObject, RKFileHandleFactory* factory);
    RKFileHandle* _fileForFD(int fd) const;
    // The handle, or none with errno EBADF.
    RKFileHandle* handleOrBadDescriptor(int fd) const;
    void _addFile(Ref<RKFileHandle> handle);
    void _removeFileWithFD(int fd);

    Ref<OBObject> _factoryObject;
    RKFileHandleFactory* _fileHandleFactory;
    // Held while a handle is closed and forgotten, so an open that gets its number again on
    // another thread is never forgotten with it.
    mutable std::mutex _lock;
    std::vector<Ref<RKFileHandle>> _fileHandlesByFD;  // empty slots hold null
    TXDeviceIOCallbacks _callbacks;
};
