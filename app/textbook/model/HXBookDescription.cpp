#include "HXBookDescription.h"

#include "platform/core/OBDigest.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kMimetypeLimit = 1023;
// Seconds from 1970 to the reference date, 1 January 2001 UTC.
constexpr double kReferenceDateOffset = 978307200.0;

struct FileCloser {
    void operator()(int* fd) const {
        if (fd && *fd >= 0) ::close(*fd);
        delete fd;
    }
};
using File = std::unique_ptr<int, FileCloser>;

File openFile(const std::string& path, int flags) { return File(new int(::open(path.c_str(), flags | O_CLOEXEC))); }

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string extensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot + 1);
}

// The text of a mimetype file: UTF-16 with a byte-order mark is narrowed to its ASCII letters.
std::string decodedText(const std::string& bytes) {
    const bool little = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE;
    const bool big = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF;
    if (!little && !big) return bytes;
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const char high = little ? bytes[i + 1] : bytes[i], low = little ? bytes[i] : bytes[i + 1];
        if (high == 0) text += low;
    }
    return text;
}

bool folderHasBookMimetype(const std::string& folder) {
    File file = openFile(folder + "/mimetype", O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (*file < 0 || ::fstat(*file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > off_t(kMimetypeLimit))
        return false;
    std::string bytes(kMimetypeLimit + 1, '\0');
    size_t length = 0;
    while (length < bytes.size()) {
        const ssize_t n = ::read(*file, bytes.data() + length, bytes.size() - length);
        if (n < 0) return false;
        if (n == 0) break;
        length += size_t(n);
    }
    if (length > kMimetypeLimit) return false;  // it grew past the limit since it was measured
    bytes.resize(length);
    const std::string text = lowercased(decodedText(bytes));
    return text.find("folians") != std::string::npos || text.find("epub") != std::string::npos;
}

void appendLittleEndian(OBDigest& digest, uint64_t value, size_t bytes) {
    std::array<uint8_t, 8> out{};
    for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(value >> (8 * i));
    digest.update(out.data(), bytes);
}

std::string upperHex(const OBData& digest) {
    static const char* const digits = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < digest.length(); ++i) {
        const uint8_t byte = static_cast<const uint8_t*>(digest.bytes())[i];
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::optional<std::string> digestOfFile(const std::string& path) {
    File file = openFile(path, O_RDONLY);
    if (*file < 0) return {};
    OBDigest digest(OBDigest::Algorithm::MD5);
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t n = ::read(*file, buffer.data(), buffer.size());
        if (n < 0) return {};
        if (n == 0) break;
        digest.update(buffer.data(), size_t(n));
    }
    return upperHex(digest.finish());
}

bool isFolderNoFollow(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string digestOfFolder(const std::string& folder) {
    const std::string walked = isFolderNoFollow(folder + "/OPS") ? folder + "/OPS" : folder;
    OBDigest digest(OBDigest::Algorithm::MD5);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(walked.c_str()), ::closedir);
    while (dir) {
        const dirent* entry = ::readdir(dir.get());
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        digest.update(name);
        struct stat info {};
        // The entry itself, never what a link points at; sub-folders add only their names.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        appendLittleEndian(digest, uint32_t(uint64_t(info.st_size)), 4);
        const double seconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9 - kReferenceDateOffset;
        uint64_t bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        appendLittleEndian(digest, bits, 8);
    }
    return upperHex(digest.finish());
}

}  // namespace

bool HXIsBookAtPath(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        const std::string extension = lowercased(extensionOf(path));
        return extension == "folians" || extension == "epub";
    }
    return folderHasBookMimetype(path);
}

std::optional<std::string> HXMD5StringForBookAtPath(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
    return S_ISDIR(info.st_mode) ? digestOfFolder(path) : digestOfFile(path);
}
