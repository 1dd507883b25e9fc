#pragma once
// Oversees one file's upload: digests what is read, checks by the file's status
// that it did not change meanwhile, and at the end completes the record (status,
// digest, protection class, extended attributes) and hands it to the engine for the
// snapshot's manifest. A record the engine refuses fails the last read.

#include "arkivo/files/RKBackupFileHandleEngine.h"
#include "arkivo/files/RKFileHandleProxy.h"

#include <cstdint>

class RKDigestSHA1;
class RKFile;

class RKBackupFileHandle : public RKFileHandleProxy {
public:
    static constexpr uint64_t kModificationCheckBytes = 1048576;
    static constexpr uint64_t kMaxExtendedAttributesSize = 2048;

    // The engine is an object answering the handle's questions; the handle keeps it.
    template <class Engine>
    static Ref<RKBackupFileHandle> make(Engine* engine, Ref<RKFileHandle> fileHandle, RKFile* file) {
        return makeWithEngine(Ref<OBObject>(engine), engine, std::move(fileHandle), file);
    }
    static Ref<RKBackupFileHandle> makeWithEngine(Ref<OBObject> owner, RKBackupFileHandleEngine* engine,
                                                  Ref<RKFileHandle> fileHandle, RKFile* file);

    int64_t readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError) override;

    static void obRegister(OBRegistry&);

private:
    RKBackupFileHandle(Ref<OBObject> owner, RKBackupFileHandleEngine* engine, Ref<RKFileHandle> fileHandle,
                       RKFile* file);
    ~RKBackupFileHandle() override;
    bool _isModifiedWithStat_error(const struct stat& status, Ref<OBError>* outError);
    bool _checkStatus(Ref<OBError>* outError);
    int64_t _finishWithError(Ref<OBError>* outError);

    Ref<OBObject> _engineObject;
    RKBackupFileHandleEngine* _engine;
    Ref<RKFile> _file;
    Ref<RKDigestSHA1> _digest;
    double _startTime;
    uint64_t _bytesReadSinceLastModificationCheck = 0;
    bool _shouldCheckForModifications;
};
