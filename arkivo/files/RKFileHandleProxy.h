#pragma once
// Passes every operation to the handle it wraps; wrappers derive from it and
// replace what they add to. It answers the wrapped handle's fd and path, so a
// handle wrapped twice is still known by the innermost descriptor.

#include "arkivo/files/RKFileHandle.h"

class RKFileHandleProxy : public RKFileHandle {
public:
    static Ref<RKFileHandleProxy> make(Ref<RKFileHandle> fileHandle);

    const Ref<RKFileHandle>& fileHandle() const noexcept { return _fileHandle; }

    std::string path() const override { return _fileHandle->path(); }
    int fd() const override { return _fileHandle->fd(); }
    std::optional<OBData> encryptionKeyWithError(Ref<OBError>* outError) override {
        return _fileHandle->encryptionKeyWithError(outError);
    }
    bool statWithBuffer_error(struct stat* buffer, Ref<OBError>* outError) override {
        return _fileHandle->statWithBuffer_error(buffer, outError);
    }
    int64_t readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError) override {
        return _fileHandle->readWithBytes_length_error(bytes, length, outError);
    }
    int64_t writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) override {
        return _fileHandle->writeWithBytes_length_error(bytes, length, outError);
    }
    bool closeWithError(Ref<OBError>* outError) override { return _fileHandle->closeWithError(outError); }

    static void obRegister(OBRegistry&);

protected:
    explicit RKFileHandleProxy(Ref<RKFileHandle> fileHandle) : _fileHandle(std::move(fileHandle)) {}

private:
    Ref<RKFileHandle> _fileHandle;
};
