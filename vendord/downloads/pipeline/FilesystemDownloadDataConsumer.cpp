#include "vendord/downloads/pipeline/FilesystemDownloadDataConsumer.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(FilesystemDownloadDataConsumer);

namespace {

Ref<OBError> failure(int64_t code, std::string text) {
    return OBError::make(std::string(FilesystemDownloadDataConsumerErrorDomain), code, {{"OBLocalizedDescription", std::move(text)}});
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

Ref<FilesystemDownloadDataConsumer> FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(
    std::string path, std::vector<std::string> hashes, int64_t bytesPerHash) {
    return adopt(new FilesystemDownloadDataConsumer(std::move(path), std::move(hashes), bytesPerHash));
}

FilesystemDownloadDataConsumer::FilesystemDownloadDataConsumer(std::string path, std::vector<std::string> hashes, int64_t bytesPerHash)
    : _path(std::move(path)), _bytesPerHash(bytesPerHash) {
    for (auto& hash : hashes) _hashes.push_back(lowercase(std::move(hash)));
}

FilesystemDownloadDataConsumer::~FilesystemDownloadDataConsumer() {
    if (_fd >= 0) ::close(_fd);
}

uint64_t FilesystemDownloadDataConsumer::diskUsage() {
    std::lock_guard guard(_lock);
    if (_fd >= 0) return _written;
    struct stat st{};
    if (::lstat(_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    uint64_t size = uint64_t(st.st_size);
    // Only whole checked chunks count: the rest comes again.
    return hashes() ? size - size % uint64_t(_bytesPerHash) : size;
}

bool FilesystemDownloadDataConsumer::openLocked(Ref<OBError>* error) {
    if (_fd >= 0) return true;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(_path).parent_path(), ignored);
    _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat st{};
    if (_fd < 0 || ::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (_fd >= 0) ::close(std::exchange(_fd, -1));
        if (error) *error = failure(FilesystemDownloadDataConsumerErrorCannotWrite, std::strerror(errno));
        return false;
    }
    uint64_t size = uint64_t(st.st_size);
    _written = hashes() ? size - size % uint64_t(_bytesPerHash) : size;
    if (::ftruncate(_fd, off_t(_written)) != 0 || ::lseek(_fd, off_t(_written), SEEK_SET) < 0) {
        ::close(std::exchange(_fd, -1));
        if (error) *error = failure(FilesystemDownloadDataConsumerErrorCannotWrite, std::strerror(errno));
        return false;
    }
    _chunkStart = _written;
    return true;
}

bool FilesystemDownloadDataConsumer::checkChunkLocked(Ref<OBError>* error) {
    size_t index = size_t(_chunkStart / uint64_t(_bytesPerHash));
    std::string digest = _digest.finish().hexadecimalString();
    if (index < _hashes.size() && digest == _hashes[index]) {
        _chunkStart = _written;
        return true;
    }
    // The chunk is not what the store sent: it goes, and the transfer fails.
    if (::ftruncate(_fd, off_t(_chunkStart)) == 0) ::lseek(_fd, off_t(_chunkStart), SEEK_SET);
    _written = _chunkStart;
    if (error) *error = failure(FilesystemDownloadDataConsumerErrorHashMismatch, "Chunk " + std::to_string(index) + " does not match its digest.");
    return false;
}

bool FilesystemDownloadDataConsumer::consumeData(const OBData& data, Ref<OBError>* error) {
    std::lock_guard guard(_lock);
    if (!openLocked(error)) return false;
    const uint8_t* bytes = data.bytes();
    size_t left = data.length();
    while (left > 0) {
        size_t piece = left;
        if (hashes()) piece = std::min<uint64_t>(left, uint64_t(_bytesPerHash) - (_written - _chunkStart));
        for (size_t done = 0; done < piece;) {
            ssize_t n = ::write(_fd, bytes + done, piece - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (error) *error = failure(FilesystemDownloadDataConsumerErrorCannotWrite, std::strerror(errno));
                return false;
            }
            done += size_t(n);
        }
        if (hashes()) _digest.update(bytes, piece);
        _written += piece;
        bytes += piece;
        left -= piece;
        if (hashes() && _written - _chunkStart == uint64_t(_bytesPerHash) && !checkChunkLocked(error)) return false;
    }
    return true;
}

bool FilesystemDownloadDataConsumer::finish(Ref<OBError>* error) {
    std::lock_guard guard(_lock);
    if (!openLocked(error)) return false;
    // The last chunk may be short.
    bool ok = !hashes() || _written == _chunkStart || checkChunkLocked(error);
    ::close(std::exchange(_fd, -1));
    return ok;
}

void FilesystemDownloadDataConsumer::suspend() {
    std::lock_guard guard(_lock);
    if (_fd < 0) return;
    // What follows the last checked chunk is written again by the next transfer.
    if (hashes() && ::ftruncate(_fd, off_t(_chunkStart)) == 0) _written = _chunkStart;
    _digest.finish();
    ::close(std::exchange(_fd, -1));
}

void FilesystemDownloadDataConsumer::obRegister(OBRegistry& r) {
    r.def<FilesystemDownloadDataConsumer, DownloadDataConsumer>("FilesystemDownloadDataConsumer");
}
