/*
 * Passes a file's reads through while gathering what its backup record needs. Data bytes feed the
 * digest, and the read that returns zero completes the record and gives it to the engine. That
 * final read can still fail, so a caller has to read until it gets 0 or -1; stopping earlier
 * leaves the file without a record. The engine decides whether a status means the file changed,
 * and is told when it did.
 */
#include "arkivo/files/RKBackupFileHandle.h"

#include "arkivo/files/RKExtendedAttributes.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKManifestDB.h"
#include "arkivo/files/RKProtectionClass.h"
#include "arkivo/files/RKTransferRate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDigestSHA1.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

OB_REGISTERS(RKBackupFileHandle);

namespace {
constexpr const char* kFile = "RKBackupFileHandle";
}

Ref<OBError> RKBackupFileHandleEngine::addUploadedFile(RKFile* file) { return snapshotManifestDB()->addFile_flags(file, 0); }

// The digest exists only when the file's domain asks for one, and null stands for none from then
// on. Whether to check for changes is settled here once, so a handle made before the final retry
// keeps checking.
RKBackupFileHandle::RKBackupFileHandle(Ref<OBObject> owner, RKBackupFileHandleEngine* engine,
                                       Ref<RKFileHandle> fileHandle, RKFile* file)
    : RKFileHandleProxy(std::move(fileHandle)),
      _engineObject(std::move(owner)),
      _engine(engine),
      _file(file),
      _digest(file->domain() && file->domain()->shouldDigest() ? RKDigestSHA1::make() : nullptr),
      _startTime(OBDate::now().timeIntervalSinceReferenceDate()),
      _shouldCheckForModifications(!engine->isFinalRetry()) {}

RKBackupFileHandle::~RKBackupFileHandle() = default;

// Owner and engine are one object seen as two types: the counted reference keeps it alive while
// the plain pointer is used for calls, so the owner given must be what keeps the engine alive.
Ref<RKBackupFileHandle> RKBackupFileHandle::makeWithEngine(Ref<OBObject> owner, RKBackupFileHandleEngine* engine,
                                                           Ref<RKFileHandle> fileHandle, RKFile* file) {
    return adopt(new RKBackupFileHandle(std::move(owner), engine, std::move(fileHandle), file));
}

// A change is reported twice: to the reader as an error, and to the engine with the file and the
// reason.
bool RKBackupFileHandle::_isModifiedWithStat_error(const struct stat& status, Ref<OBError>* outError) {
    std::string reason;
    if (!_engine->isModifiedWithStat_reason(status, &reason)) return false;
    obSetError(outError, RKError::errorWithCode_format(RKErrorCodeFileModified, "File modified while being uploaded"));
    _engine->fileModifiedWhileUploadingFile_reason(_file.get(), reason);
    return true;
}

// True when the file is as it was; false with the error when it changed or its status failed.
bool RKBackupFileHandle::_checkStatus(Ref<OBError>* outError) {
    struct stat status;
    if (!fileHandle()->statWithBuffer_error(&status, outError)) return false;
    return !_isModifiedWithStat_error(status, outError);
}

int64_t RKBackupFileHandle::readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError) {
    int64_t n = fileHandle()->readWithBytes_length_error(bytes, length, outError);
    if (n < 0) return -1;
    if (n == 0) return _finishWithError(outError);
    // Digested before the change check; if that check fails the whole read fails, although the
    // buffer has already been filled.
    if (_digest) _digest->updateWithBytes_length(bytes, size_t(n));
    _bytesReadSinceLastModificationCheck += uint64_t(n);
    if (_shouldCheckForModifications && _bytesReadSinceLastModificationCheck >= kModificationCheckBytes &&
        !_checkStatus(outError))
        return -1;
    return n;
}

int64_t RKBackupFileHandle::_finishWithError(Ref<OBError>* outError) {
    struct stat status;
    if (!fileHandle()->statWithBuffer_error(&status, outError)) return -1;
    _file->setStat(status);
    // A file shorter than 1048576 bytes never reaches the check made between reads, so this is its
    // only one.
    if (_shouldCheckForModifications && _isModifiedWithStat_error(status, outError)) return -1;
    _file->setDigest(_digest ? std::optional<OBData>(_digest->final()) : std::nullopt);
    // Protection class and attributes are read from the open descriptor, so they belong to the
    // file whose bytes were read even if its path now names another.
    int protectionClass = RKProtectionClass::getWithFD_error(fd(), outError);
    if (protectionClass < 0) return -1;
    _file->setProtectionClass(protectionClass);
    std::optional<OBDictionary> attributes = RKExtendedAttributes::attributesForFD_error(fd(), outError);
    if (!attributes) return -1;
    uint64_t size = RKExtendedAttributes::sizeOfAttributes(*attributes);
    // Oversized attributes are dropped as a whole and the upload goes on: 2048 bytes are kept,
    // 2049 leave an empty dictionary. Failing to read them at all, just above, fails the read
    // instead.
    if (size > kMaxExtendedAttributesSize) {
        RK_LOG_DEFAULT(kFile, "-[RKBackupFileHandle readWithBytes:length:error:]",
                       "Extended attributes size greater than supported (%lu > %d): %@", (unsigned long)size,
                       int(kMaxExtendedAttributesSize), _file->absolutePath());
        attributes = OBDictionary();
    }
    // The last field has to be set before the engine is called, because an engine such as
    // RKUploadBatchRecords archives the record during that call.
    _file->setExtendedAttributes(std::move(attributes));
    // A record that did not land leaves the file out of the backup: the read fails, not reports done.
    if (Ref<OBError> error = _engine->addUploadedFile(_file.get()))
        return obSetError(outError, error), -1;
    // The rate is counted from the handle's construction, so time the caller spends between reads
    // lowers it.
    RK_LOG_INFO(kFile, "-[RKBackupFileHandle readWithBytes:length:error:]", "Uploaded: %@ (%{bytes}llu at %{bytes}llu/s)",
                _file->absolutePath(), (unsigned long long)_file->size(),
                (unsigned long long)RKBytesPerSecondSince(_file->size(), _startTime));
    return 0;
}

void RKBackupFileHandle::obRegister(OBRegistry& r) {
    r.def<RKBackupFileHandle, RKFileHandleProxy>("RKBackupFileHandle")
        .ivar("_startTime", &RKBackupFileHandle::_startTime)
        .ivar("_bytesReadSinceLastModificationCheck", &RKBackupFileHandle::_bytesReadSinceLastModificationCheck)
        .ivar("_shouldCheckForModifications", &RKBackupFileHandle::_shouldCheckForModifications);
}
