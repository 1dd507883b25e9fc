/*
 * Passes a restored file's bytes on to the wrapped handle while counting them against a maximum
 * and feeding them to a SHA-1 digest. The two overrides share that state: each write moves the
 * count and the digest forward, and the close finishes the digest and compares it with the one
 * stored in the file record. A mismatch, or a record with no digest, goes to the engine, while the
 * caller sees only the wrapped handle's own close result. The maximum has to be set before the
 * first write.
 */
#include "arkivo/files/RKRestoreFileHandle.h"

#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKTransferRate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDigestSHA1.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

OB_REGISTERS(RKRestoreFileHandle);

namespace {
constexpr const char* kFile = "RKRestoreFileHandle";
constexpr const char* kClose = "-[RKRestoreFileHandle closeWithError:]";
}  // namespace

// A digest object is made only when the file has a domain, that domain asks for digests and the
// engine verifies them. Otherwise _digest stays null, which the other methods read as "do not
// check". The owner reference is kept beside the raw engine pointer so that the engine outlives
// this handle.
RKRestoreFileHandle::RKRestoreFileHandle(Ref<OBObject> owner, RKRestoreFileHandleEngine* engine,
                                         Ref<RKFileHandle> fileHandle, RKFile* file)
    : RKFileHandleProxy(std::move(fileHandle)),
      _engineObject(std::move(owner)),
      _engine(engine),
      _file(file),
      _digest(file->domain() && file->domain()->shouldDigest() && engine->shouldVerifyDigests() ? RKDigestSHA1::make()
                                                                                                : nullptr),
      _startTime(OBDate::now().timeIntervalSinceReferenceDate()) {}

RKRestoreFileHandle::~RKRestoreFileHandle() = default;

Ref<RKRestoreFileHandle> RKRestoreFileHandle::makeWithEngine(Ref<OBObject> owner, RKRestoreFileHandleEngine* engine,
                                                             Ref<RKFileHandle> fileHandle, RKFile* file) {
    return adopt(new RKRestoreFileHandle(std::move(owner), engine, std::move(fileHandle), file));
}

// The check subtracts instead of adding, because _written + length could wrap round for a huge
// length. With a maximum of 100 and 60 written, 40 more bytes pass, but 41 fail before any of them
// reach the wrapped handle.
int64_t RKRestoreFileHandle::writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) {
    // The sizes come from the backup; a drive that sends more than the record holds is not trusted.
    if (length > _maximumLength - _written) {
        RK_LOG_ERROR(kFile, "-[RKRestoreFileHandle writeWithBytes:length:error:]",
                     "Download longer than its record (%llu bytes): %@", (unsigned long long)_maximumLength,
                     _file->absolutePath());
        if (outError)
            *outError = RKError::errorWithCode_format(RKErrorCodeMalformed, "Download longer than its record: %@",
                                                      _file->absolutePath());
        return -1;
    }
    int64_t n = fileHandle()->writeWithBytes_length_error(bytes, length, outError);
    // A short write counts and digests only the n bytes taken, so a caller that sends the rest
    // again does not get them hashed twice.
    if (n > 0) _written += uint64_t(n);
    if (n > 0 && _digest) _digest->updateWithBytes_length(bytes, size_t(n));
    return n;
}

void RKRestoreFileHandle::_verifyDigest() {
    if (!_digest) {
        RK_LOG_DEBUG(kFile, kClose, "Not digested: %@", _file->absolutePath());
        return;
    }
    OBData computed = _digest->final();
    const std::optional<OBData>& stored = _file->digest();
    // A digest was expected here, so a record without one is reported just like a wrong one.
    if (!stored) {
        RK_LOG_ERROR(kFile, kClose, "Digest missing from file: %@ (%@)", _file->absolutePath(),
                     _file->fileID()->string());
        _engine->digestDidNotMatchForFile(_file.get());
    } else if (*stored == computed) {
        RK_LOG_DEBUG(kFile, kClose, "Digest matches: %@", _file->absolutePath());
    } else {
        RK_LOG_ERROR(kFile, kClose, "File digest does not match manifest (%@ vs %@): %@ (%@)", computed.hexadecimalString(),
                     stored->hexadecimalString(), _file->absolutePath(), _file->fileID()->string());
        _engine->digestDidNotMatchForFile(_file.get());
    }
}

bool RKRestoreFileHandle::closeWithError(Ref<OBError>* outError) {
    _verifyDigest();
    RK_LOG_DEBUG(kFile, kClose, "Downloaded: %@ (%{bytes}llu at %{bytes}llu/s)", _file->absolutePath(),
                (unsigned long long)_file->size(), (unsigned long long)RKBytesPerSecondSince(_file->size(), _startTime));
    return RKFileHandleProxy::closeWithError(outError);
}

void RKRestoreFileHandle::obRegister(OBRegistry& r) {
    r.def<RKRestoreFileHandle, RKFileHandleProxy>("RKRestoreFileHandle").ivar("_startTime", &RKRestoreFileHandle::_startTime);
}
