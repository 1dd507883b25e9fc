#pragma once
// A file read for an encrypted backup, or written by an encrypted restore,
// through the key-protection library: a backup handle reads the file's
// encrypted stream under a per-file key that the key bag wraps; a restore
// handle takes such a stream with the wrapped key and writes the contents.
// Unless the key bag is an OTA key bag, the library moves whole 16-byte blocks:
// reads are cut to whole blocks and a restore keeps a tail of 1 to 15 bytes
// between writes.

#include "arkivo/files/RKFileHandle.h"

#include <vector>

#include "arkivo/files/RKKeyBag.h"
#include "platform/frameworks/coffrel/CFRFile.h"


class RKEncryptedFileHandle : public RKFileHandle {
public:
    static Ref<RKEncryptedFileHandle> encryptedFileHandleForBackupWithPath_keybag_error(const std::string& path,
                                                                                        RKKeyBag* keybag,
                                                                                        Ref<OBError>* outError);
    static Ref<RKEncryptedFileHandle> encryptedFileHandleForRestoreWithPath_keybag_key_error(
        const std::string& path, RKKeyBag* keybag, const OBData* key, Ref<OBError>* outError);
    ~RKEncryptedFileHandle() override;

    std::string path() const override { return _path; }
    int fd() const override;
    std::optional<OBData> encryptionKeyWithError(Ref<OBError>* outError) override;
    bool validateEncryptionKey_error(const OBData& key, Ref<OBError>* outError) override;
    bool statWithBuffer_error(struct stat* buffer, Ref<OBError>* outError) override;
    int64_t readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError) override;
    int64_t writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) override;
    // A restore handle finishes the file first; a tail still pending, a stream cut short or
    // bad padding fails the close, so a damaged file is never taken as restored.
    bool closeWithError(Ref<OBError>* outError) override;

    bool isRestore() const noexcept { return _restore; }
    size_t pendingLength() const noexcept { return _buffer.size(); }

    static void obRegister(OBRegistry&);

private:
    RKEncryptedFileHandle(std::string path, Ref<RKKeyBag> keybag, Ref<CFRFile> file, bool restore);
    int64_t writeBlocks(const uint8_t* bytes, uint64_t length, Ref<OBError>* outError);

    std::string _path;
    Ref<RKKeyBag> _keybag;
    Ref<CFRFile> _file;
    std::vector<uint8_t> _buffer;
    bool _restore;
};
