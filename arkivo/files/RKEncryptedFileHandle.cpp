/*
 * Moves one file's encrypted stream through the CFRFile library, in a direction fixed when the
 * handle is made. A factory opens the library file and hands it to the private constructor; after
 * that, reads work only on a backup handle and writes only on a restore handle. Unless the key bag
 * is OTA, the library gets whole blocks, and _buffer carries the odd bytes of a restore from one
 * write to the next. A restore has to end with closeWithError, which checks for leftover bytes and
 * tells the library that the stream is complete; the destructor does neither.
 */
#include "arkivo/files/RKEncryptedFileHandle.h"

#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKPOSIXError.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/coffrel/CFRFile.h"
#include "platform/frameworks/coffrel/CFRStatus.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <sys/stat.h>

OB_REGISTERS(RKEncryptedFileHandle);

#define EF_DEBUG(function, ...) RK_LOG_DEBUG("RKEncryptedFileHandle", function, __VA_ARGS__)

namespace {

constexpr uint64_t kBlock = kCFRBlockSize;

// The key bag's error for a library code, with errno as the call left it.
Ref<OBError> libraryError(int rc, int savedErrno, const std::string& path, std::string_view description) {
    // Logging and cleanup between the library call and this point can change errno, so callers
    // save it right after the call and it is put back here for the key bag's error to pick up.
    errno = savedErrno;
    return RKKeyBag::errorWithReturnCode_path_description(rc, path, description);
}

// Logs a library read or write and answers its count, with the POSIX error of a failure.
int64_t libraryCount(const char* call, uint64_t length, ssize_t count, Ref<OBError>* outError) {
    // Must come first, because the logging below can overwrite the errno that the error is built
    // from.
    int savedErrno = errno;
    if (count < 0) EF_DEBUG("-[RKEncryptedFileHandle]", "%s(%{bytes}lu): %zd", call, length, count);
    else EF_DEBUG("-[RKEncryptedFileHandle]", "%s(%{bytes}lu): %{bytes}zd", call, length, count);
    if (count < 0) obSetError(outError, RKPOSIXError(savedErrno, {}, std::string(call) + " error"));
    return count;
}

}  // namespace

RKEncryptedFileHandle::RKEncryptedFileHandle(std::string path, Ref<RKKeyBag> keybag, Ref<CFRFile> file, bool restore)
    : _path(std::move(path)), _keybag(std::move(keybag)), _file(std::move(file)), _restore(restore) {
    // Logs the member, since the path parameter has already been moved from.
    EF_DEBUG("-[RKEncryptedFileHandle initWithPath:keybag:file:restore:]", "Opened encrypted file at %@", _path);
}

RKEncryptedFileHandle::~RKEncryptedFileHandle() {
    // The reference is empty once closeWithError has reached CFRFileClose, so the file is not
    // closed twice. A handle dropped earlier, or a restore that could not be finished, is closed
    // here and the status is ignored.
    if (_file) CFRFileClose(_file.get());
}

Ref<RKEncryptedFileHandle> RKEncryptedFileHandle::encryptedFileHandleForBackupWithPath_keybag_error(
    const std::string& path, RKKeyBag* keybag, Ref<OBError>* outError) {
    // A missing key bag is reported as an assertion and leaves outError untouched, so callers must
    // test the returned handle and not the error.
    if (!keybag) {
        OB_REPORT("+[RKEncryptedFileHandle encryptedFileHandleForBackupWithPath:keybag:error:]",
                  "No keybag for backing up encrypted file");
        return nullptr;
    }
    Ref<CFRFile> file;
    int rc = CFRFileOpenForBackup(RKFileSystemRepresentation(path), &file);
    int savedErrno = errno;
    EF_DEBUG("+[RKEncryptedFileHandle encryptedFileHandleForBackupWithPath:keybag:error:]",
             "CFRFileOpenForBackup(\"%@\", ...): %d", path, rc);
    if (rc != kCFRSuccess) {
        obSetError(outError, libraryError(rc, savedErrno, path, "Error opening encrypted file for backup"));
        return nullptr;
    }
    return adopt(new RKEncryptedFileHandle(path, keybag, std::move(file), false));
}

Ref<RKEncryptedFileHandle> RKEncryptedFileHandle::encryptedFileHandleForRestoreWithPath_keybag_key_error(
    const std::string& path, RKKeyBag* keybag, const OBData* key, Ref<OBError>* outError) {
    const char* method = "+[RKEncryptedFileHandle encryptedFileHandleForRestoreWithPath:keybag:key:error:]";
    if (!keybag) {
        OB_REPORT(method, "No keybag for restoring encrypted file");
        return nullptr;
    }
    // Checked before anything touches the disk, so a call without a key creates no file.
    if (!key) {
        OB_REPORT(method, "No encrypted file key for restoring file: %s", path.c_str());
        return nullptr;
    }
    // The file is created where the walk from the root leads without following any link.
    int base = -1;
    std::string name;
    // On success base is an open directory descriptor that this method has to close, and name is
    // the rest of the path relative to it.
    if (!splitIntoBase_andRelativePath(path, &base, &name)) {
        obSetError(outError, RKPOSIXError(errno, path, "Error opening encrypted file for restore"));
        return nullptr;
    }
    Ref<CFRFile> file;
    int rc = CFRFileCreateForRestoreAt(base, name, keybag->handle(), *key, &file);
    // Saved before base is closed, as that call can set errno itself.
    int savedErrno = errno;
    ::close(base);
    EF_DEBUG(method, "CFRFileCreateForRestore(\"%@\", ...): %d", path, rc);
    if (rc != kCFRSuccess) {
        obSetError(outError, libraryError(rc, savedErrno, path, "Error opening encrypted file for restore"));
        return nullptr;
    }
    return adopt(new RKEncryptedFileHandle(path, keybag, std::move(file), true));
}

// Answers -1 once closeWithError has given up the file; fstat then fails in statWithBuffer_error
// instead of reaching some other open file.
int RKEncryptedFileHandle::fd() const { return _file ? CFRFileGetFD(_file.get()) : -1; }

std::optional<OBData> RKEncryptedFileHandle::encryptionKeyWithError(Ref<OBError>* outError) {
    OBData key;
    int rc = CFRFileCopyWrappedKey(_file.get(), _keybag->handle(), &key);
    int savedErrno = errno;
    EF_DEBUG("-[RKEncryptedFileHandle encryptionKeyWithError:]", "CFRFileCopyWrappedKey(\"%@\", %p, ...): %d", _path,
             static_cast<void*>(_keybag->handle()), rc);
    if (rc != kCFRSuccess) {
        obSetError(outError, libraryError(rc, savedErrno, _path, "CFRFileCopyWrappedKey error"));
        return std::nullopt;
    }
    // An empty key after a successful call is reported but still returned, which keeps it distinct
    // from the nullopt of a failed call.
    if (key.empty()) OB_REPORT("-[RKEncryptedFileHandle encryptionKeyWithError:]",
                               "CFRFileCopyWrappedKey succeeded but returned key is null");
    return key;
}

bool RKEncryptedFileHandle::validateEncryptionKey_error(const OBData& key, Ref<OBError>* outError) {
    int rc = CFRFileValidateWrappedKey(_file.get(), _keybag->handle(), key);
    int savedErrno = errno;
    EF_DEBUG("-[RKEncryptedFileHandle validateEncryptionKey:error:]", "CFRFileValidateWrappedKey(\"%@\", %p, ...): %d",
             _path, static_cast<void*>(_keybag->handle()), rc);
    return rc == kCFRSuccess ||
           obSetError(outError, libraryError(rc, savedErrno, _path, "CFRFileValidateWrappedKey error"));
}

bool RKEncryptedFileHandle::statWithBuffer_error(struct stat* buffer, Ref<OBError>* outError) {
    if (::fstat(fd(), buffer) == 0) return true;
    return obSetError(outError, RKPOSIXError(errno, {}, "fstat error"));
}

int64_t RKEncryptedFileHandle::readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError) {
    if (_restore) {
        OB_REPORT("-[RKEncryptedFileHandle readWithBytes:length:error:]", "Can't read from restore file");
        return -1;
    }
    // With less than one block of room, rounding down would give a read of 0 bytes, which a caller
    // would take for the end of the stream, so this is an error instead. An OTA key bag skips both
    // the check and the rounding.
    if (!_keybag->isOTA()) {
        if (length < kBlock) {
            obSetError(outError, RKError::errorWithCode_format(RKErrorCodeIO,
                                                               "Buffer for reading from encrypted file too small"));
            return -1;
        }
        // A request for 100 bytes becomes 100 - 4 = 96, so a short count does not mean that the
        // stream has ended.
        length -= length % kBlock;
    }
    return libraryCount("CFRFileRead", length, CFRFileRead(_file.get(), bytes, size_t(length)), outError);
}

int64_t RKEncryptedFileHandle::writeBlocks(const uint8_t* bytes, uint64_t length, Ref<OBError>* outError) {
    return libraryCount("CFRFileWrite", length, CFRFileWrite(_file.get(), bytes, size_t(length)), outError);
}

// Can take fewer bytes than offered: callers must advance by the returned count and offer the rest
// again. Between calls _buffer holds 0 to 15 bytes, and it stays empty with an OTA key bag.
int64_t RKEncryptedFileHandle::writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) {
    if (!_restore) {
        OB_REPORT("-[RKEncryptedFileHandle writeWithBytes:length:error:]", "Can't write to backup file");
        return -1;
    }
    auto* p = static_cast<const uint8_t*>(bytes);
    if (_keybag->isOTA()) return writeBlocks(p, length, outError) < 0 ? -1 : int64_t(length);
    if (!_buffer.empty()) {
        // Takes just enough to complete the pending block. With 10 bytes pending and 10 offered,
        // min(16 - 10, 10) = 6 are taken, one block is written and the caller still has 4 to
        // offer.
        uint64_t n = std::min<uint64_t>(kBlock - _buffer.size(), length);
        _buffer.insert(_buffer.end(), p, p + n);
        if (_buffer.size() < kBlock) return int64_t(n);
        int64_t written = writeBlocks(_buffer.data(), kBlock, outError);
        _buffer.clear();
        // Counts only bytes from this call, since an earlier write already answered for the
        // pending ones.
        return written < 0 ? -1 : int64_t(n);
    }
    uint64_t whole = length - length % kBlock;
    // The tail counts as taken although it is not written yet: of 20 bytes, 16 go to the library,
    // 4 stay pending and 20 is returned. If the block write fails, the tail is dropped again.
    _buffer.assign(p + whole, p + length);
    // Fewer than 16 bytes still make a call, of length 0 (with bytes: no bytes would finish the file).
    static const uint8_t none = 0;
    if (writeBlocks(whole ? p : &none, whole, outError) < 0) {
        _buffer.clear();
        return -1;
    }
    return int64_t(length);
}

bool RKEncryptedFileHandle::closeWithError(Ref<OBError>* outError) {
    if (_restore) {
        if (!_buffer.empty()) {
            // The stream is whole blocks: a tail left over means it was cut or damaged.
            Ref<OBError> error = RKError::errorWithCode_path_format(
                RKErrorCodeIO, _path, "Encrypted file ends inside a block (%lu bytes pending)", uint64_t(_buffer.size()));
            _buffer.clear();
            return obSetError(outError, error);
        }
        // A null pointer with length 0 is the finishing call, made for OTA key bags too. It must
        // come after the tail check, so that a stream cut inside a block is never declared
        // complete.
        ssize_t n = CFRFileWrite(_file.get(), nullptr, 0);
        int savedErrno = errno;
        if (n < 0) EF_DEBUG("-[RKEncryptedFileHandle closeWithError:]", "CFRFileWrite(0): %zd", n);
        else EF_DEBUG("-[RKEncryptedFileHandle closeWithError:]", "CFRFileWrite(0): %{bytes}zd", n);
        if (n < 0) return obSetError(outError, RKPOSIXError(savedErrno, _path, "CFRFileWrite error"));
    }
    // Moved out before the close, so that neither a second fd() call nor the destructor uses the
    // file again, even if this close fails. The early returns above leave it in place for the
    // destructor.
    Ref<CFRFile> file = std::move(_file);
    int rc = CFRFileClose(file.get());
    int savedErrno = errno;
    if (rc != kCFRSuccess) {
        errno = savedErrno;
        return obSetError(outError, RKKeyBag::errorWithReturnCode_description(rc, "CFRFileClose error"));
    }
    EF_DEBUG("-[RKEncryptedFileHandle closeWithError:]", "Closed encrypted file at %@", _path);
    return true;
}

void RKEncryptedFileHandle::obRegister(OBRegistry& r) {
    r.def<RKEncryptedFileHandle, RKFileHandle>("RKEncryptedFileHandle").factory({});
}
