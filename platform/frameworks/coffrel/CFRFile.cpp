/*
 * Streams a file out in encrypted form for backup, or takes such a stream and writes the plain
 * file for restore. Backup queues a random IV in _pending; CFRFileRead drains that and calls
 * produce() for more until the input ends. Restore unwraps the file key with a key bag, and
 * CFRFileWrite feeds consume(), which collects the IV, starts the cipher and decrypts; finish()
 * must come last to check and write the final block. Nothing here takes a lock, so calls on one
 * object must not overlap.
 */
#include "platform/frameworks/coffrel/CFRFile.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/coffrel/CFRStatus.h"
#include "platform/system/PSDataProtection.h"
#include "platform/system/PSLockState.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

OB_REGISTERS(CFRFile);

namespace {

constexpr size_t kReadChunk = 64 * 1024;

EVP_CIPHER_CTX* ctx(void* p) { return static_cast<EVP_CIPHER_CTX*>(p); }

// Classes 1 and 2 are closed while the device is locked; 0, 3 and 4 stay open.
bool lockedOut(int protectionClass) {
    return (protectionClass == 1 || protectionClass == 2) && PSLockState::current() == PSDeviceLockStateLocked;
}

// errno is left as the failing call set it, for the caller to read beside this code.
int failWithErrno() { return kCFRErrorErrno; }

}  // namespace

CFRFile::CFRFile(std::string path, int fd, bool restore, int protectionClass)
    : _path(std::move(path)), _fd(fd), _restore(restore), _protectionClass(protectionClass) {}

CFRFile::~CFRFile() {
    if (_fd >= 0) ::close(_fd);
    if (_cipher) EVP_CIPHER_CTX_free(ctx(_cipher));
    OPENSSL_cleanse(_key.data(), _key.size());
    OPENSSL_cleanse(_iv, sizeof _iv);
    if (!_pending.empty()) OPENSSL_cleanse(_pending.data(), _pending.size());
}

std::string CFRFile::description() const {
    return obStringWithFormat("<CFRFile: %p %@ %@ class=%d>", this, _path, _restore ? "restore" : "backup",
                              _protectionClass);
}

void CFRFile::obRegister(OBRegistry& r) { r.def<CFRFile, OBObject>("CFRFile"); }

// _key must be filled in before this runs. The last argument of the init is 1 to encrypt and 0 to
// decrypt; padding stays on, the library's default.
bool CFRFile::startCipher(const uint8_t* iv) {
    _cipher = EVP_CIPHER_CTX_new();
    if (!_cipher) return false;
    return EVP_CipherInit_ex(ctx(_cipher), EVP_aes_256_cbc(), nullptr, _key.data(), iv, _restore ? 0 : 1) == 1;
}

// Replaces _pending with the encryption of the next chunk, so the caller must have drained it
// first. It may come back empty: a read of 5 bytes stays inside the cipher, which gives out whole
// blocks, and CFRFileRead then asks again.
bool CFRFile::produce() {
    // Output can be longer than the input: with 15 bytes held over, a read of 1 gives out 16.
    // Hence the extra block.
    _pending.assign(kReadChunk + kCFRBlockSize, 0);
    _pendingAt = 0;
    uint8_t plain[kReadChunk];
    ssize_t n;
    do {
        n = ::read(_fd, plain, sizeof plain);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    int out = 0;
    // The end of the input pads and flushes: 5 held bytes become one block, and contents that fill
    // whole blocks get a further block of padding.
    bool ok = n > 0 ? EVP_EncryptUpdate(ctx(_cipher), _pending.data(), &out, plain, int(n)) == 1
                    : EVP_EncryptFinal_ex(ctx(_cipher), _pending.data(), &out) == 1;
    OPENSSL_cleanse(plain, size_t(n > 0 ? n : 0));
    if (!ok) {
        errno = EIO;
        return false;
    }
    if (n == 0) _inputDone = true;
    _pending.resize(size_t(out));
    return true;
}

bool CFRFile::writeAll(const uint8_t* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(_fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

bool CFRFile::consume(const uint8_t* bytes, size_t length) {
    // The IV may arrive in pieces: with writes of 7 bytes it takes 7, 7 and 2, and the other 5
    // bytes of the third write go on to the cipher.
    if (_ivHave < kCFRBlockSize) {
        size_t take = std::min(kCFRBlockSize - _ivHave, length);
        std::memcpy(_iv + _ivHave, bytes, take);
        _ivHave += take;
        bytes += take;
        length -= take;
        if (_ivHave < kCFRBlockSize) return true;
        if (!startCipher(_iv)) {
            errno = EIO;
            return false;
        }
    }
    // Room for a block more than the input, as the decryptor holds back its latest block and gives
    // it out with the next piece.
    std::vector<uint8_t> plain(length + kCFRBlockSize);
    while (length > 0) {
        size_t piece = std::min(length, kReadChunk);
        int out = 0;
        if (EVP_DecryptUpdate(ctx(_cipher), plain.data(), &out, bytes, int(piece)) != 1) {
            errno = EBADMSG;
            return false;
        }
        if (!writeAll(plain.data(), size_t(out))) return false;
        bytes += piece;
        length -= piece;
    }
    OPENSSL_cleanse(plain.data(), plain.size());
    return true;
}

bool CFRFile::finish() {
    // The stream holds at least the IV and one padded block; the padding must check out.
    if (_ivHave < kCFRBlockSize || !_cipher) {
        errno = EBADMSG;
        return false;
    }
    // The decryptor kept this block back because it may hold padding; if the check fails, nothing
    // of it is written.
    uint8_t last[kCFRBlockSize];
    int out = 0;
    if (EVP_DecryptFinal_ex(ctx(_cipher), last, &out) != 1) {
        errno = EBADMSG;
        return false;
    }
    bool ok = writeAll(last, size_t(out));
    OPENSSL_cleanse(last, sizeof last);
    if (ok) _finished = true;
    return ok;
}

int CFRFileOpenForBackup(const std::string& path, Ref<CFRFile>* outFile) {
    if (!outFile) return kCFRErrorGeneral;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failWithErrno();
    int protectionClass = PSDataProtection::getClass(fd);
    if (protectionClass < 0) protectionClass = 0;
    if (lockedOut(protectionClass)) {
        ::close(fd);
        errno = EPERM;
        return kCFRErrorDeviceLocked;
    }
    // The object owns fd from here, so the failure return below closes it through the destructor.
    Ref<CFRFile> file = adopt(new CFRFile(path, fd, false, protectionClass));
    uint8_t iv[kCFRBlockSize];
    if (RAND_bytes(file->_key.data(), int(file->_key.size())) != 1 || RAND_bytes(iv, sizeof iv) != 1 ||
        !file->startCipher(iv))
        return kCFRErrorGeneral;
    // The IV goes out first, as it is; the first read hands it over before produce() runs.
    file->_pending.assign(iv, iv + sizeof iv);
    *outFile = std::move(file);
    return kCFRSuccess;
}

int CFRFileCreateForRestore(const std::string& path, CFRKeyBag* bag, const OBData& wrappedKey, Ref<CFRFile>* outFile) {
    return CFRFileCreateForRestoreAt(AT_FDCWD, path, bag, wrappedKey, outFile);
}

int CFRFileCreateForRestoreAt(int directoryFD, const std::string& path, CFRKeyBag* bag, const OBData& wrappedKey,
                              Ref<CFRFile>* outFile) {
    if (!outFile || !bag) return kCFRErrorGeneral;
    int protectionClass = 0;
    CFRKeyBag::Key key{};
    // The key is unwrapped and the lock checked before the open, so a wrong key or a locked device
    // neither creates nor truncates a file.
    if (int rc = bag->unwrapFileKey(wrappedKey, &protectionClass, &key); rc != kCFRSuccess) return rc;
    if (lockedOut(protectionClass)) {
        OPENSSL_cleanse(key.data(), key.size());
        errno = EPERM;
        return kCFRErrorDeviceLocked;
    }
    int fd = ::openat(directoryFD, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The class is set while the file is still empty, before contents reach it. Class 0 leaves the
    // class alone.
    if (fd >= 0 && protectionClass != 0 && PSDataProtection::setClass(fd, protectionClass) != 0) {
        // close may change errno, so the cause of the failure is kept across it.
        int saved = errno;
        ::close(fd);
        errno = saved;
        fd = -1;
    }
    if (fd < 0) {
        OPENSSL_cleanse(key.data(), key.size());
        return failWithErrno();
    }
    Ref<CFRFile> file = adopt(new CFRFile(path, fd, true, protectionClass));
    file->_key = key;
    OPENSSL_cleanse(key.data(), key.size());
    *outFile = std::move(file);
    return kCFRSuccess;
}

int CFRFileGetFD(CFRFile* file) { return file ? file->_fd : -1; }

int CFRFileCopyWrappedKey(CFRFile* file, CFRKeyBag* bag, OBData* outKey) {
    if (!file || !bag || !outKey) return kCFRErrorGeneral;
    return bag->wrapFileKey(file->_protectionClass, file->_key, outKey);
}

int CFRFileValidateWrappedKey(CFRFile* file, CFRKeyBag* bag, const OBData& key) {
    if (!file || !bag) return kCFRErrorGeneral;
    int protectionClass = 0;
    CFRKeyBag::Key unwrapped{};
    int rc = bag->unwrapFileKey(key, &protectionClass, &unwrapped);
    // Compared in constant time, so the duration does not tell where two keys differ.
    if (rc == kCFRSuccess && CRYPTO_memcmp(unwrapped.data(), file->_key.data(), unwrapped.size()) != 0)
        rc = kCFRErrorBadSecret;
    OPENSSL_cleanse(unwrapped.data(), unwrapped.size());
    return rc;
}

// Fills the buffer across refills of _pending: a first read of 20 bytes takes the 16 of the IV,
// has produce() refill, then takes 4 more.
ssize_t CFRFileRead(CFRFile* file, void* buffer, size_t length) {
    if (!file || file->_restore || file->_fd < 0 || (!buffer && length > 0)) {
        errno = EBADF;
        return -1;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < length) {
        if (file->_pendingAt == file->_pending.size()) {
            if (file->_inputDone) break;
            if (!file->produce()) return done > 0 ? ssize_t(done) : -1;
            continue;
        }
        size_t take = std::min(length - done, file->_pending.size() - file->_pendingAt);
        std::memcpy(out + done, file->_pending.data() + file->_pendingAt, take);
        file->_pendingAt += take;
        done += take;
    }
    return ssize_t(done);
}

ssize_t CFRFileWrite(CFRFile* file, const void* bytes, size_t length) {
    if (!file || !file->_restore || file->_fd < 0 || file->_finished || (!bytes && length > 0)) {
        errno = EBADF;
        return -1;
    }
    if (length == 0) {
        // A null pointer with length 0 finishes the file; a real pointer with length 0 does
        // nothing, so an empty piece cannot end the stream by accident.
        if (bytes) return 0;
        return file->finish() ? 0 : -1;
    }
    return file->consume(static_cast<const uint8_t*>(bytes), length) ? ssize_t(length) : -1;
}

int CFRFileClose(CFRFile* file) {
    if (!file || file->_fd < 0) return kCFRErrorGeneral;
    int fd = file->_fd;
    // Cleared before the close, even if that fails: the number may soon belong to another file,
    // and the destructor must not close it again.
    file->_fd = -1;
    return ::close(fd) == 0 ? kCFRSuccess : failWithErrno();
}
