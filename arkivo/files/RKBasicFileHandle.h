#pragma once
// The plain file handle over an open descriptor. Releasing it does not close
// the descriptor: every road that opens a handle ends with closeWithError.

#include "arkivo/files/RKFileHandle.h"

class RKBasicFileHandle : public RKFileHandle {
public:
    // Opens the device path with the flags and mode, never following a link on the way
    // (a final link is followed only when the flags allow it, as open(2) does).
    static Ref<RKBasicFileHandle> basicFileHandleWithPath_flags_mode_error(const std::string& path, int flags,
                                                                           uint16_t mode, Ref<OBError>* outError);
    static Ref<RKBasicFileHandle> make(std::string path, int fd);

    std::string path() const override { return _path; }
    int fd() const override { return _fd; }
    // Always fails: code 4 "File has no encryption key".
    std::optional<OBData> encryptionKeyWithError(Ref<OBError>* outError) override;
    bool statWithBuffer_error(struct stat* buffer, Ref<OBError>* outError) override;
    int64_t readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError) override;
    int64_t writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) override;
    bool closeWithError(Ref<OBError>* outError) override;

    static void obRegister(OBRegistry&);

private:
    RKBasicFileHandle(std::string path, int fd);
    std::string _path;
    int _fd;
};
