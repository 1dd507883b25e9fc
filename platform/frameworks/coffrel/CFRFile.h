#pragma once
// Encrypted file contents. A file opened for backup reads back as its
// encrypted form under a random per-file key: a random 16-byte IV block, then
// the contents in AES-256-CBC with PKCS#7 padding, so the stream is a whole
// number of 16-byte blocks. The per-file key leaves the library only wrapped
// by a key bag. A file created for restore takes that stream (in pieces of any
// size) with the wrapped key and writes the decrypted contents; a write of no
// bytes finishes it, checking the padding.
//
// Paths are file-system paths. Calls answer a CFRStatus code, or a count with
// -1 and errno on failure for reads and writes.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/coffrel/CFRKeyBag.h"

#include <string>
#include <sys/types.h>

class OBRegistry;

inline constexpr size_t kCFRBlockSize = 16;

class CFRFile : public OBObject {
public:
    ~CFRFile() override;
    const std::string& path() const noexcept { return _path; }
    bool isRestore() const noexcept { return _restore; }
    int protectionClass() const noexcept { return _protectionClass; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    friend int CFRFileOpenForBackup(const std::string&, Ref<CFRFile>*);
    friend int CFRFileCreateForRestoreAt(int, const std::string&, CFRKeyBag*, const OBData&, Ref<CFRFile>*);
    friend int CFRFileGetFD(CFRFile*);
    friend int CFRFileCopyWrappedKey(CFRFile*, CFRKeyBag*, OBData*);
    friend int CFRFileValidateWrappedKey(CFRFile*, CFRKeyBag*, const OBData&);
    friend ssize_t CFRFileRead(CFRFile*, void*, size_t);
    friend ssize_t CFRFileWrite(CFRFile*, const void*, size_t);
    friend int CFRFileClose(CFRFile*);

    CFRFile(std::string path, int fd, bool restore, int protectionClass);
    bool startCipher(const uint8_t* iv);
    bool produce();                          // backup: fills _pending with more of the stream
    bool consume(const uint8_t* bytes, size_t length);  // restore: decrypts and writes
    bool writeAll(const uint8_t* bytes, size_t length);
    bool finish();

    std::string _path;
    int _fd;
    bool _restore;
    int _protectionClass;
    CFRKeyBag::Key _key{};
    void* _cipher = nullptr;                 // the cipher context
    std::vector<uint8_t> _pending;           // backup: encrypted bytes not yet read
    size_t _pendingAt = 0;
    uint8_t _iv[kCFRBlockSize]{};
    size_t _ivHave = 0;                      // restore: IV bytes received so far
    bool _inputDone = false;                 // backup: the plain contents are all encrypted
    bool _finished = false;
};

// Opens the file (never following a final link) for reading its encrypted form.
// kCFRErrorDeviceLocked for a class 1 or 2 file while the device is locked.
int CFRFileOpenForBackup(const std::string& path, Ref<CFRFile>* outFile);
// Creates (or truncates) the file for the encrypted stream whose key the bag wraps,
// giving it the class named in the wrapped key.
int CFRFileCreateForRestore(const std::string& path, CFRKeyBag* bag, const OBData& wrappedKey, Ref<CFRFile>* outFile);
// The same for a name in the open folder (never following a link there).
int CFRFileCreateForRestoreAt(int directoryFD, const std::string& name, CFRKeyBag* bag, const OBData& wrappedKey,
                              Ref<CFRFile>* outFile);
// The descriptor of the file on disk (-1 once closed).
int CFRFileGetFD(CFRFile* file);
// The per-file key wrapped by the bag, for the file's class.
int CFRFileCopyWrappedKey(CFRFile* file, CFRKeyBag* bag, OBData* outKey);
// kCFRSuccess when the wrapped key opens with the bag to this file's key, kCFRErrorBadSecret otherwise.
int CFRFileValidateWrappedKey(CFRFile* file, CFRKeyBag* bag, const OBData& key);
// Up to length bytes of the encrypted stream; 0 at its end.
ssize_t CFRFileRead(CFRFile* file, void* buffer, size_t length);
// Takes bytes of the encrypted stream and answers length; no bytes and length 0 finish
// the file, failing (EBADMSG) when the stream was cut short or its padding is wrong.
ssize_t CFRFileWrite(CFRFile* file, const void* bytes, size_t length);
int CFRFileClose(CFRFile* file);
