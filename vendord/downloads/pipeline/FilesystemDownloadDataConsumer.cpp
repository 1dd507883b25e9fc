/*
 * Appends downloaded bytes to a file and, when chunk digests are given, checks each full chunk
 * before its last bytes are written. Opening works out from the file's size how much can be kept,
 * so an interrupted download can go on from there; consumeData() then hashes and writes, and
 * finish() checks a short last chunk and closes. _bytesWritten counts what is in the file and
 * _verifiedBytes the part to fall back to after a mismatch. The public methods that touch this
 * state take _lock, and the private helpers expect it to be held already.
 */
#include "vendord/downloads/pipeline/FilesystemDownloadDataConsumer.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(FilesystemDownloadDataConsumer);

namespace {

constexpr std::string_view kClassName = "FilesystemDownloadDataConsumer";
constexpr size_t kRehashBlockSize = 16384;

std::string lowercase(std::string text) {
    // tolower is undefined for negative values other than EOF, so the characters go through
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// One write, retried only when a signal cut it short before anything went.
ssize_t writeOnce(int fd, const uint8_t* bytes, size_t length) {
    ssize_t n;
    do n = ::write(fd, bytes, length);
    while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

// Returns null when the file cannot be opened. The guard is declared after the reference, so the
// lock is released before a failed consumer is destroyed together with its mutex.
Ref<FilesystemDownloadDataConsumer> FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(
    std::string path, std::vector<std::string> hashes, int64_t bytesPerHash) {
    Ref<FilesystemDownloadDataConsumer> consumer = adopt(new FilesystemDownloadDataConsumer(std::move(path), std::move(hashes), bytesPerHash));
    std::lock_guard guard(consumer->_lock);
    consumer->openFile();
    return consumer->_fd >= 0 ? consumer : nullptr;
}

FilesystemDownloadDataConsumer::FilesystemDownloadDataConsumer(std::string path, std::vector<std::string> hashes, int64_t bytesPerHash)
    : _numberOfBytesToHash(bytesPerHash), _path(std::move(path)) {
    // The store's digests compare whatever the case of their letters.
    for (auto& hash : hashes) _hashes.push_back(lowercase(std::move(hash)));
}

FilesystemDownloadDataConsumer::~FilesystemDownloadDataConsumer() { closeFile(); }

void FilesystemDownloadDataConsumer::setMaximumLength(uint64_t length) {
    std::lock_guard guard(_lock);
    _maximumLength = length;
}

void FilesystemDownloadDataConsumer::openFile() {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(_path).parent_path(), ignored);
    // O_APPEND sends each write to the end of the file, wherever rehashPartialChunk() left the
    // read position. O_NOFOLLOW makes the open fail if the last path component is a symbolic link.
    _fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat st{};
    // Anything but a regular file is refused, because the size and truncation logic below depends
    // on one.
    if (_fd >= 0 && (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode))) closeFile();
    if (_fd < 0) return;
    // The bytes are written once and read by the finish steps in order.
    ::posix_fadvise(_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The returned digest is dropped; the call is there to end whatever was being hashed before a
    // reopen.
    _md5Context.finish();
    uint64_t size = uint64_t(st.st_size);
    _bytesWritten = int64_t(size);
    _resumptionOffset = size;
    _verifiedBytes = checking() ? 0 : int64_t(size);
    if (!checking() || size == 0) return;
    uint64_t n = uint64_t(_numberOfBytesToHash);
    // Rounds down to whole chunks: with 10-byte chunks, a 25-byte file gives 20. Those 20 bytes
    // are not read again; the 5 after them go back through the hash so that the next data
    // continues the chunk. If they cannot be read, the file restarts from empty. The division
    // needs checking() to hold only for a nonzero chunk size.
    _verifiedBytes = int64_t(size / n * n);
    if (uint64_t(_verifiedBytes) < size && !rehashPartialChunk(size)) truncateToSize(0);
}

// Feeds the bytes after the last whole chunk into the running hash. Reaching the end of the file
// before size bytes counts as a failure, since the hash would then not match what is on disk.
bool FilesystemDownloadDataConsumer::rehashPartialChunk(uint64_t size) {
    if (::lseek(_fd, off_t(_verifiedBytes), SEEK_SET) < 0) return false;
    std::vector<uint8_t> block(kRehashBlockSize);
    uint64_t left = size - uint64_t(_verifiedBytes);
    while (left > 0) {
        ssize_t n = ::read(_fd, block.data(), std::min<uint64_t>(left, block.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        _md5Context.update(block.data(), size_t(n));
        left -= uint64_t(n);
    }
    return true;
}

void FilesystemDownloadDataConsumer::closeFile() {
    // The exchange leaves -1 behind, so closing again, as the destructor does after finish(), has
    // no effect.
    if (_fd >= 0) ::close(std::exchange(_fd, -1));
}

// Brings the counters and the hash back to a chunk boundary or to zero. Callers pass
// _verifiedBytes or 0, so no part of a chunk is left that would need hashing again.
void FilesystemDownloadDataConsumer::truncateToSize(uint64_t length) {
    if (_fd >= 0 && ::ftruncate(_fd, off_t(length)) != 0)
        VSDebugLog(1, "%@: Could not truncate %@ to %llu bytes", kClassName, _path, (unsigned long long)length);
    _md5Context.finish();
    _bytesWritten = int64_t(length);
    _resumptionOffset = length;
    _verifiedBytes = int64_t(length);
    _hasConsumedData = length > 0;
}

// Ends the running hash and compares it with the digest of the chunk that byteCount closes. Each
// call uses up the hash, so it may be made once per chunk. A chunk with no digest in the list
// fails just like a mismatch.
bool FilesystemDownloadDataConsumer::checkHashForByteCount(int64_t byteCount) {
    std::string digest = _md5Context.finish().hexadecimalString();
    int64_t n = _numberOfBytesToHash;
    int64_t index = int64_t(std::ceil(float(double(byteCount) / double(n)))) - 1;
    if (index >= 0 && uint64_t(index) < _hashes.size()) {
        if (digest == _hashes[size_t(index)]) return true;
        VSDebugLog(1, "%@: Hash mismatch for chunk: (%lld:%lld), %@ should be %@", kClassName, (long long)(index * n), (long long)byteCount, digest,
                   _hashes[size_t(index)]);
        return false;
    }
    VSDebugLog(1, "%@: Invalid chunk index: %ld, for bytes written: %lld, bytes to hash: %ld", kClassName, (long)index, (long long)byteCount, (long)n);
    return false;
}

bool FilesystemDownloadDataConsumer::writeUnchecked(const uint8_t* bytes, size_t length, Ref<OBError>* error) {
    ssize_t n = writeOnce(_fd, bytes, length);
    if (n < 0) {
        if (error) *error = OBError::posix(errno, _path);
        return false;
    }
    _bytesWritten += n;
    _verifiedBytes += n;
    return true;
}

// Cuts the data at chunk borders. With 10-byte chunks and 4 bytes already in the file, 13 new
// bytes become a piece of 6, which completes and checks the chunk, and a piece of 7, which starts
// the next one.
bool FilesystemDownloadDataConsumer::hashAndWriteData(const uint8_t* bytes, size_t length, Ref<OBError>* error) {
    int64_t n = _numberOfBytesToHash;
    int64_t inChunk = _bytesWritten % n;
    for (size_t at = 0; at < length;) {
        size_t piece = size_t(std::min<int64_t>(n - inChunk, int64_t(length - at)));
        _md5Context.update(bytes + at, piece);
        if (inChunk + int64_t(piece) == n) {
            // The check comes before the write, so the piece that completes a bad chunk never
            // reaches the file.
            if (!checkHashForByteCount(_bytesWritten + int64_t(piece))) {
                if (error) *error = VIError(VIErrorDigestMismatch, "A chunk of the download does not match its digest.");
                // Removes the earlier pieces of the bad chunk, which were written before it could
                // be checked; the chunks before it stay.
                truncateToSize(uint64_t(_verifiedBytes));
                return false;
            }
            _md5Context.finish();
            _verifiedBytes += n;
        }
        ssize_t written = writeOnce(_fd, bytes + at, piece);
        if (written < ssize_t(piece)) {
            if (written > 0) _bytesWritten += written;
            if (error) *error = VIError(VIErrorWriteFailed, "The download could not be written.");
            return false;
        }
        _bytesWritten += written;
        at += piece;
        // Either the piece filled its chunk or it was the last of the data, so a further round
        // starts at a chunk border.
        inChunk = 0;
    }
    return true;
}

bool FilesystemDownloadDataConsumer::consumeData(const OBData& data, Ref<OBError>* error) {
    std::lock_guard guard(_lock);
    if (_fd < 0) {
        if (error) *error = OBError::posix(EBADF, _path);
        return false;
    }
    // A maximum of 0 means no limit. Data that would pass the limit is refused whole, before any
    // of it is written: with 90 of 100 bytes stored, 10 more are taken and 11 are not.
    if (_maximumLength > 0 && uint64_t(_bytesWritten) + data.length() > _maximumLength) {
        VSDebugLog(1, "%@: Invalid chunk index: more than %llu bytes for %@", kClassName, (unsigned long long)_maximumLength, _path);
        if (error) *error = VIError(VIErrorDigestMismatch, "The server sent more than the download holds.");
        return false;
    }
    bool ok = checking() ? hashAndWriteData(data.bytes(), data.length(), error) : writeUnchecked(data.bytes(), data.length(), error);
    if (_bytesWritten > 0) _hasConsumedData = true;
    return ok;
}

bool FilesystemDownloadDataConsumer::finish(Ref<OBError>* error) {
    std::lock_guard guard(_lock);
    if (_fd < 0) return true;
    bool ok = true;
    // The last chunk may be short.
    if (checking() && _verifiedBytes < _bytesWritten) {
        // With 10-byte chunks and 25 bytes written, 20 are verified and the last 5 are compared
        // with the third digest. On a mismatch the file is cut back to 20, which has to happen
        // while it is still open.
        ok = checkHashForByteCount(_bytesWritten);
        if (!ok) {
            if (error) *error = VIError(VIErrorDigestMismatch, "The end of the download does not match its digest.");
            truncateToSize(uint64_t(_verifiedBytes));
        }
    }
    closeFile();
    return ok;
}

uint64_t FilesystemDownloadDataConsumer::diskUsage() {
    std::lock_guard guard(_lock);
    return uint64_t(_bytesWritten);
}

bool FilesystemDownloadDataConsumer::hasConsumedData() {
    std::lock_guard guard(_lock);
    return _hasConsumedData;
}

// Set when the file is opened or truncated and not moved by ordinary writes, so it tells where
// this stretch of the download began.
uint64_t FilesystemDownloadDataConsumer::resumptionOffset() {
    std::lock_guard guard(_lock);
    return _resumptionOffset;
}

// Closes the file but keeps its bytes and the counters. Until reset() opens it again,
// consumeData() fails with EBADF.
void FilesystemDownloadDataConsumer::suspend() {
    std::lock_guard guard(_lock);
    closeFile();
}

// Opening again derives the counters and the partial hash from the file itself, so data already on
// disk is kept and counts as consumed.
void FilesystemDownloadDataConsumer::reset() {
    std::lock_guard guard(_lock);
    closeFile();
    openFile();
    _hasConsumedData = _resumptionOffset != 0;
}

void FilesystemDownloadDataConsumer::truncate() {
    std::lock_guard guard(_lock);
    truncateToSize(0);
}

// An instance needs a path and an open file, which initWithPath_MD5Hashes_numberOfBytesToHash()
// provides; the factory registered here is null.
void FilesystemDownloadDataConsumer::obRegister(OBRegistry& r) {
    r.def<FilesystemDownloadDataConsumer, DownloadDataConsumer>("FilesystemDownloadDataConsumer")
        .factory(nullptr)
        .exposed("numberOfBytesToHash", &FilesystemDownloadDataConsumer::numberOfBytesToHash);
}
