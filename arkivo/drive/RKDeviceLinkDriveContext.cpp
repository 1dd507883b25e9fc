/*
 * Lets the host link work on device files through the handles of a factory, using a table of
 * C-style callbacks. An open asks the factory for a handle and files it under its descriptor
 * number; stat, read, write and close then look the handle up by that number. Failures turn into
 * the C convention of -1 with errno set, and the details go to the log. The descriptor table is
 * shared between calls and guarded by _lock.
 */
#include "arkivo/drive/RKDeviceLinkDriveContext.h"

#include "arkivo/files/RKFileHandle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <cerrno>
#include <exception>

namespace {

constexpr const char* kFile = "RKDeviceLinkDriveContext";

// The cast is unchecked, so the pointer must be the one the constructor stores in the table's
// context field.
RKDeviceLinkDriveContext* contextOf(void* c) { return static_cast<RKDeviceLinkDriveContext*>(c); }

// Turns an error object into the return value the callbacks use. quiet lowers the log level for
// failures that are expected in normal running; the result is the same either way.
int failWith(const Ref<OBError>& error, bool quiet, const char* function) {
    if (quiet) RK_LOG_INFO(kFile, function, "%@", RKError::descriptionForError(error.get()));
    else RK_LOG_ERROR(kFile, function, "%@", RKError::descriptionForError(error.get()));
    // Set after the logging, which could itself change errno.
    errno = RKError::errnoForError(error.get());
    return -1;
}

// Each callback forwards to the context and answers its result unchanged. Nothing may
// leave a callback as an exception: it would cross the host link's C-style call.
template <class F>
auto guarded(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& e) {
        RK_LOG_ERROR(kFile, "RKDeviceLinkDriveContext", "Device I/O failed: %s", e.what());
    } catch (...) {
        RK_LOG_ERROR(kFile, "RKDeviceLinkDriveContext", "Device I/O failed");
    }
    // An exception carries no errno of its own, so the host sees a plain I/O error.
    errno = EIO;
    return -1;
}

// A shared pattern without an owner: each context copies it and fills in its own address. The
// lambdas capture nothing, which is what lets them convert to plain function pointers; the object
// arrives as c instead.
const TXDeviceIOCallbacks kForwarders = {
    [](void* c, const char* path, int flags, mode_t mode) {
        return guarded([&] { return contextOf(c)->openWithPath_flags_mode(path, flags, mode); });
    },
    [](void* c, int fd) { return guarded([&] { return contextOf(c)->closeWithFD(fd); }); },
    [](void* c, int fd, struct stat* buffer) { return guarded([&] { return contextOf(c)->statWithFD_buf(fd, buffer); }); },
    [](void* c, int fd, void* bytes, size_t length) {
        return guarded([&] { return contextOf(c)->readWithFD_bytes_length(fd, bytes, length); });
    },
    [](void* c, int fd, const void* bytes, size_t length) {
        return guarded([&] { return contextOf(c)->writeWithFD_bytes_length(fd, bytes, length); });
    },
    nullptr,
};

}  // namespace

// Two members refer to one object: _factoryObject holds the reference, and _fileHandleFactory is
// the same object seen through its protocol, valid only as long as that reference is held.
RKDeviceLinkDriveContext::RKDeviceLinkDriveContext(Ref<OBObject> factoryObject, RKFileHandleFactory* factory)
    : _factoryObject(std::move(factoryObject)), _fileHandleFactory(factory), _callbacks(kForwarders) {
    // The table now points back at this object, so the context must stay at one address and
    // outlive every request that was given its callbacks.
    _callbacks.context = this;
}

Ref<RKDeviceLinkDriveContext> RKDeviceLinkDriveContext::makeWithFileHandleFactory(Ref<OBObject> factory) {
    // The cast also gives null for a null factory, so both cases end in a null context. It must
    // come before the move below, which empties factory.
    auto* protocol = dynamic_cast<RKFileHandleFactory*>(factory.get());
    if (!protocol) return nullptr;
    return adopt(new RKDeviceLinkDriveContext(std::move(factory), protocol));
}

// Gives a borrowed pointer, not a new reference; the table's slot is what keeps the handle alive.
// Out-of-range numbers and emptied slots both give null.
RKFileHandle* RKDeviceLinkDriveContext::_fileForFD(int fd) const {
    std::lock_guard guard(_lock);
    if (fd < 0 || size_t(fd) >= _fileHandlesByFD.size()) return nullptr;
    return _fileHandlesByFD[size_t(fd)].get();
}

// The descriptor must not be negative, or the conversion would make a huge index;
// openWithPath_flags_mode checks this first. With 4 slots and descriptor 9, the table grows to 10
// and slots 4 to 8 stay null.
void RKDeviceLinkDriveContext::_addFile(Ref<RKFileHandle> handle) {
    size_t fd = size_t(handle->fd());
    std::lock_guard guard(_lock);
    if (fd >= _fileHandlesByFD.size()) _fileHandlesByFD.resize(fd + 1);
    _fileHandlesByFD[fd] = std::move(handle);
}

// Takes no lock itself: the caller must already hold _lock. The slot is emptied and not erased,
// because erasing would shift the handles of higher descriptors.
void RKDeviceLinkDriveContext::_removeFileWithFD(int fd) {
    if (fd >= 0 && size_t(fd) < _fileHandlesByFD.size()) _fileHandlesByFD[size_t(fd)] = nullptr;
}

int RKDeviceLinkDriveContext::openWithPath_flags_mode(const std::string& path, int flags, mode_t mode) {
    Ref<OBError> error;
    Ref<RKFileHandle> handle = _fileHandleFactory->fileHandleWithPath_flags_mode_error(path, flags, uint16_t(mode), &error);
    if (!handle) {
        // Covers a factory that gives no handle and no error, so the code below always has an
        // error to classify and report.
        if (!error) error = RKError::errorWithCode_path_format(RKErrorCodeGeneral, path, "Error opening file: %@", path);
        // A file that is missing, off limits or changed meanwhile is logged at the lower level;
        // other failures are logged as errors.
        bool quiet = RKError::isError_withCodes(error.get(), {RKErrorCodeNotFound, RKErrorCodePermissionDenied,
                                                             RKErrorCodeFileModified, 0});
        return failWith(error, quiet, "-[RKDeviceLinkDriveContext openWithPath:flags:mode:]");
    }
    // Read before the handle is moved into the table, after which this variable is empty.
    int fd = handle->fd();
    if (fd < 0) {
        // A handle must stand for a descriptor; without one the host could not name it.
        handle->closeWithError(nullptr);
        errno = EBADF;
        return -1;
    }
    _addFile(std::move(handle));
    return fd;
}

// Sets errno for an unknown number, so its callers need only return -1. Nothing is logged in this
// case.
RKFileHandle* RKDeviceLinkDriveContext::handleOrBadDescriptor(int fd) const {
    RKFileHandle* handle = _fileForFD(fd);
    if (!handle) errno = EBADF;
    return handle;
}

int RKDeviceLinkDriveContext::statWithFD_buf(int fd, struct stat* buffer) {
    RKFileHandle* handle = handleOrBadDescriptor(fd);
    if (!handle) return -1;
    Ref<OBError> error;
    if (handle->statWithBuffer_error(buffer, &error)) return 0;
    return failWith(error, false, "-[RKDeviceLinkDriveContext statWithFD:buf:]");
}

ssize_t RKDeviceLinkDriveContext::readWithFD_bytes_length(int fd, void* bytes, size_t length) {
    RKFileHandle* handle = handleOrBadDescriptor(fd);
    if (!handle) return -1;
    Ref<OBError> error;
    int64_t n = handle->readWithBytes_length_error(bytes, length, &error);
    // A count below length, including 0, is passed on as it is; only negative values are failures.
    if (n >= 0) return ssize_t(n);
    // A file that changed while being read is logged quietly, as on open.
    return failWith(error, RKError::isError_withCode(error.get(), RKErrorCodeFileModified),
                    "-[RKDeviceLinkDriveContext readWithFD:bytes:length:]");
}

ssize_t RKDeviceLinkDriveContext::writeWithFD_bytes_length(int fd, const void* bytes, size_t length) {
    RKFileHandle* handle = handleOrBadDescriptor(fd);
    if (!handle) return -1;
    Ref<OBError> error;
    int64_t n = handle->writeWithBytes_length_error(bytes, length, &error);
    if (n >= 0) return ssize_t(n);
    return failWith(error, false, "-[RKDeviceLinkDriveContext writeWithFD:bytes:length:]");
}

int RKDeviceLinkDriveContext::closeWithFD(int fd) {
    RKFileHandle* handle = handleOrBadDescriptor(fd);
    if (!handle) return -1;
    // Held over both the close and the removal. Once closed, the number can be given to a file
    // opened on another thread; that open's _addFile waits here, so the removal cannot wipe out
    // the new handle.
    std::lock_guard guard(_lock);
    Ref<OBError> error;
    if (!handle->closeWithError(&error)) return failWith(error, false, "-[RKDeviceLinkDriveContext closeWithFD:]");
    _removeFileWithFD(fd);
    return 0;
}

OB_REGISTERS(RKDeviceLinkDriveContext);

void RKDeviceLinkDriveContext::obRegister(OBRegistry& r) {
    r.def<RKDeviceLinkDriveContext, OBObject>("RKDeviceLinkDriveContext").factory(nullptr);
}
