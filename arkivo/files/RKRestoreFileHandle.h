#pragma once
// Oversees one file's restore: digests what is written and, on close, compares
// the digest with the record's. A mismatch is told to the engine and never
// fails the close.

#include "arkivo/files/RKFileHandleProxy.h"
#include "arkivo/files/RKRestoreFileHandleEngine.h"

#include <cstdint>

class RKDigestSHA1;
class RKFile;

class RKRestoreFileHandle : public RKFileHandleProxy {
public:
    template <class Engine>
    static Ref<RKRestoreFileHandle> make(Engine* engine, Ref<RKFileHandle> fileHandle, RKFile* file) {
        return makeWithEngine(Ref<OBObject>(engine), engine, std::move(fileHandle), file);
    }
    static Ref<RKRestoreFileHandle> makeWithEngine(Ref<OBObject> owner, RKRestoreFileHandleEngine* engine,
                                                   Ref<RKFileHandle> fileHandle, RKFile* file);

    int64_t writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) override;
    bool closeWithError(Ref<OBError>* outError) override;
    // The most the drive may write through the handle: a download longer than its record fails.
    void setMaximumLength(uint64_t length) noexcept { _maximumLength = length; }
    uint64_t writtenLength() const noexcept { return _written; }

    static void obRegister(OBRegistry&);

private:
    RKRestoreFileHandle(Ref<OBObject> owner, RKRestoreFileHandleEngine* engine, Ref<RKFileHandle> fileHandle,
                        RKFile* file);
    ~RKRestoreFileHandle() override;
    void _verifyDigest();

    Ref<OBObject> _engineObject;
    RKRestoreFileHandleEngine* _engine;
    Ref<RKFile> _file;
    Ref<RKDigestSHA1> _digest;
    double _startTime;
    uint64_t _maximumLength = UINT64_MAX;
    uint64_t _written = 0;
};
