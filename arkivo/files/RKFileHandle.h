#pragma once
// Every file a backup sends or a restore receives passes through a file handle:
// stat, read, write and close with errors of the backup framework in place of
// raw error numbers. Reads and writes answer the count moved (0 from a read is
// the end) or -1 with the error; wrappers add behaviour by delegation.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

class OBError;
class OBRegistry;

class RKFileHandle : public OBObject {
public:
    // The device path of the file.
    virtual std::string path() const;
    virtual int fd() const;
    // The file's wrapped encryption key: none, and no error, for a handle without encryption.
    virtual std::optional<OBData> encryptionKeyWithError(Ref<OBError>* outError);
    virtual bool validateEncryptionKey_error(const OBData& key, Ref<OBError>* outError);
    virtual bool statWithBuffer_error(struct stat* buffer, Ref<OBError>* outError);
    virtual int64_t readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError);
    virtual int64_t writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError);
    virtual bool closeWithError(Ref<OBError>* outError);

    // Copies the device file at the path into this handle's writes.
    bool readFromPath_error(const std::string& path, Ref<OBError>* outError);
    // Copies this handle's reads into the device file at the path (made 0644, truncated).
    bool writeToPath_error(const std::string& path, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

protected:
    RKFileHandle() = default;
    // An operation the handle's class does not answer: raises, as an unrecognised selector does.
    [[noreturn]] void unrecognized(const char* selector) const;
};

// Makes the handles through which a drive reads and writes device files.
class RKFileHandleFactory {
public:
    virtual ~RKFileHandleFactory() = default;
    // The path is a device path; flags and mode as open(2) takes them.
    virtual Ref<RKFileHandle> fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                                  Ref<OBError>* outError) = 0;
};
