#include "platform/core/OBData.h"

#include "platform/core/OBError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string fileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int64_t readErrorCode(int err) {
    switch (err) {
        case ENOENT: case ENOTDIR: return OBFileReadNoSuchFileError;
        case EACCES: case EPERM: return OBFileReadNoPermissionError;
        default: return OBFileReadUnknownError;
    }
}

int64_t writeErrorCode(int err) {
    switch (err) {
        case ENOENT: case ENOTDIR: return OBFileNoSuchFileError;
        case EACCES: case EPERM: return OBFileWriteNoPermissionError;
        case EEXIST: return OBFileWriteFileExistsError;
        case ENOSPC: case EDQUOT: return OBFileWriteOutOfSpaceError;
        case EROFS: return OBFileWriteVolumeReadOnlyError;
        default: return OBFileWriteUnknownError;
    }
}

bool fileError(Ref<OBError>* outError, int err, const std::string& path, bool writing) {
    if (!outError) return false;
    std::string what = writing ? "couldn't be saved" : "couldn't be opened";
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey),
             OBValue("The file \"" + fileName(path) + "\" " + what + ": " + std::strerror(err) + "."));
    info.set(std::string(OBFilePathErrorKey), OBValue(path));
    info.set(std::string(OBUnderlyingErrorKey), OBValue(OBError::posix(err, path)));
    return obSetError(outError, OBError::make(std::string(OBCocoaErrorDomain),
                                              writing ? writeErrorCode(err) : readErrorCode(err), std::move(info)));
}

bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Closes the descriptor and keeps the first error in errno.
bool closeKeepingError(int fd, bool ok) {
    int saved = errno;
    bool closed = ::close(fd) == 0;
    if (!ok) errno = saved;
    return ok && closed;
}

std::string temporaryPathBeside(const std::string& path) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
    return folder + "." + fileName(path) + suffix + ".tmp";
}

int openTemporaryBeside(const std::string& path, std::string& tmp) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        tmp = temporaryPathBeside(path);
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAtomically(const OBData& data, const std::string& path, bool withoutOverwriting, Ref<OBError>* outError) {
    std::string tmp;
    int fd = openTemporaryBeside(path, tmp);
    if (fd < 0) return fileError(outError, errno, path, true);
    // A replaced file keeps its permissions.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    bool ok = writeAll(fd, data.bytes(), data.length()) && ::fsync(fd) == 0;
    ok = closeKeepingError(fd, ok);
    if (ok) {
        if (withoutOverwriting) {
            // link fails when the destination exists, which rename would replace.
            ok = ::link(tmp.c_str(), path.c_str()) == 0;
        } else {
            ok = ::rename(tmp.c_str(), path.c_str()) == 0;
        }
    }
    int err = errno;
    if (!ok || withoutOverwriting) ::unlink(tmp.c_str());
    return ok || fileError(outError, err, path, true);
}

}  // namespace

std::optional<OBData> OBData::dataWithContentsOfFile(std::string_view path) {
    return dataWithContentsOfFile_options_error(path, 0, nullptr);
}

std::optional<OBData> OBData::dataWithContentsOfFile_options_error(std::string_view path, uint64_t,
                                                                   Ref<OBError>* outError) {
    std::string p(path);
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fileError(outError, errno, p, false);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fileError(outError, EISDIR, p, false);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    if (S_ISREG(st.st_mode)) bytes.reserve(size_t(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            fileError(outError, err, p, false);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return OBData(std::move(bytes));
}

bool OBData::writeToFile_atomically(std::string_view path, bool atomically) const {
    return writeToFile_options_error(path, atomically ? OBDataWritingAtomic : 0, nullptr);
}

bool OBData::writeToFile_options_error(std::string_view path, uint64_t options, Ref<OBError>* outError) const {
    std::string p(path);
    bool withoutOverwriting = options & OBDataWritingWithoutOverwriting;
    if (options & OBDataWritingAtomic) return writeAtomically(*this, p, withoutOverwriting, outError);
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (withoutOverwriting ? O_EXCL : 0);
    int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0) return fileError(outError, errno, p, true);
    bool ok = closeKeepingError(fd, writeAll(fd, bytes(), length()));
    return ok || fileError(outError, errno, p, true);
}
