/*
 * Hashes a file front to back through one descriptor and compares each chunk's MD5 with the digest
 * at the same place in the list. run() does the work and leaves its result in setError and
 * setSuccess, while sendProgress reports after each chunk that matched. The progress object and
 * its block are shared with other threads and are touched under _progressLock. The path, digests
 * and chunk size are set by the constructor and not changed here, so run() reads them without the
 * lock.
 */
#include "vendord/downloads/pipeline/CheckHashesOperation.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(CheckHashesOperation);

namespace {

constexpr std::string_view kClassName = "CheckHashesOperation";
// A chunk is read in pieces of at most this size, so memory does not grow with the chunk:
// 1,048,576 bytes take eight full reads.
constexpr size_t kBufferSize = 131072;
constexpr int64_t kDigestMismatch = 8;

// Hex digits compare without regard to case, so "AB12" equals "ab12". The sizes are compared first
// because std::equal would otherwise read past the end of a shorter b.
bool sameDigest(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

Ref<CheckHashesOperation> CheckHashesOperation::initWithFilePath_hashes_bytesToHash(std::string path, std::vector<std::string> hashes, int64_t bytesToHash) {
    return adopt(new CheckHashesOperation(std::move(path), std::move(hashes), bytesToHash));
}

CheckHashesOperation::CheckHashesOperation(std::string path, std::vector<std::string> hashes, int64_t bytesToHash)
    : _bytesToHash(bytesToHash), _filePath(std::move(path)), _hashes(std::move(hashes)), _progress(VSOperationProgress::make()) {}

void CheckHashesOperation::setProgressBlock(ProgressBlock block) {
    std::lock_guard guard(_progressLock);
    _progressBlock = std::move(block);
}

Ref<VSOperationProgress> CheckHashesOperation::progress() const {
    std::lock_guard guard(_progressLock);
    return _progress->copy();
}

void CheckHashesOperation::sendProgress(int64_t value) {
    // Block and snapshot are taken under the lock but the block is called after it is released: a
    // block that calls progress() or setProgressBlock() would otherwise deadlock on the mutex.
    ProgressBlock block;
    Ref<VSOperationProgress> snapshot;
    {
        std::lock_guard guard(_progressLock);
        _progress->setCurrentValue(value);
        block = _progressBlock;
        snapshot = _progress->copy();
    }
    if (block) block(snapshot.get());
}

void CheckHashesOperation::run() {
    VSDebugLog(2, "%@: Checking %lu hashes with chunk size: %lld for file: %@", kClassName, (unsigned long)_hashes.size(), (long long)_bytesToHash, _filePath);
    int fd = ::open(_filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Ref<OBError> error = OBError::posix(errno, _filePath);
        VSDebugLog(1, "%@: Could not open asset to check hashes: %@", kClassName, error);
        setError(error);
        setSuccess(false);
        return;
    }
    struct stat st{};
    // If fstat fails, the chunk size stands in for the file size, both as the progress maximum and
    // as the length read for a single digest.
    int64_t size = ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : _bytesToHash;
    {
        std::lock_guard guard(_progressLock);
        _progress->setMaxValue(size);
    }
    // For a file of 2,500,000 bytes one digest covers all of it; three digests with a chunk size
    // of 1,048,576 cover 1,048,576, 1,048,576 and 402,848 bytes.
    int64_t chunk = _hashes.size() == 1 ? size : _bytesToHash;
    std::vector<uint8_t> buffer(kBufferSize);
    // One object hashes every chunk in turn, so this relies on finish() leaving it ready for a new
    // digest.
    OBDigest md5(OBDigest::Algorithm::MD5);
    int64_t readSoFar = 0;
    Ref<OBError> error;
    // The digests decide how much is read: bytes beyond the last one's chunk are not looked at,
    // and an empty list succeeds without a read.
    for (const std::string& expected : _hashes) {
        bool atEnd = false;
        for (int64_t left = chunk; left > 0 && !atEnd;) {
            size_t want = size_t(std::min<int64_t>(left, int64_t(kBufferSize)));
            ssize_t n = ::read(fd, buffer.data(), want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = OBError::posix(errno, _filePath);
                VSDebugLog(1, "%@: Read failed during hash check: %@", kClassName, error);
                break;
            }
            md5.update(buffer.data(), size_t(n));
            readSoFar += n;
            left -= n;
            // A read shorter than asked, zero included, ends the chunk. A last chunk of 402,848
            // bytes comes as three reads of 131,072 and one of 9,632.
            atEnd = size_t(n) < want;
        }
        // The break after a failed read leaves just the inner loop; this one keeps a partial chunk
        // from being compared.
        if (error) break;
        std::string digest = md5.finish().hexadecimalString();
        if (!sameDigest(digest, expected)) {
            VSDebugLog(1, "%@: Got md5: %@ when expecting md5: %@", kClassName, digest, expected);
            error = VSError(kDigestMismatch, "The downloaded file does not match its digest.");
            break;
        }
        // Reached after a match, so the count covers checked chunks: a wrong second digest leaves
        // it at the end of the first.
        sendProgress(readSoFar);
    }
    ::close(fd);
    setError(error);
    setSuccess(!error);
}

void CheckHashesOperation::obRegister(OBRegistry& r) {
    r.def<CheckHashesOperation, VIOperation>("CheckHashesOperation")
        .factory(nullptr)
        .exposed("numberOfBytesToHash", &CheckHashesOperation::numberOfBytesToHash);
}
