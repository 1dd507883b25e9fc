#include "platform/system/keychain/VaultryDeviceKey.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/system/keychain/VaultryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<OBData> readBounded(const std::string& path, size_t maxLength) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    auto bytes = VaultryFile::readAll(fd, maxLength);
    ::close(fd);
    return bytes;
}

}  // namespace

bool VaultryDeviceKey::makeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    size_t slash = folder.rfind('/');
    return slash != std::string::npos && slash > 0 && makeFolder(folder.substr(0, slash)) &&
           (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

std::optional<OBData> VaultryDeviceKey::createOnce(const std::string& hostPath,
                                                   const std::function<std::optional<OBData>()>& make,
                                                   size_t maxLength) {
    if (auto existing = readBounded(hostPath, maxLength)) return existing;
    auto bytes = make();
    if (!bytes) return std::nullopt;
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || !makeFolder(hostPath.substr(0, slash))) return std::nullopt;
    std::string temporary = hostPath + "." + std::to_string(::getpid()) + "." + std::to_string(::gettid()) + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::nullopt;
    bool written = VaultryFile::writeAll(fd, *bytes) && ::fsync(fd) == 0;
    OBSymmetricKey::wipe(*bytes);
    ::close(fd);
    // link() never replaces: the first complete file wins, and a loser reads the winner's.
    bool linked = written && (::link(temporary.c_str(), hostPath.c_str()) == 0 || errno == EEXIST);
    ::unlink(temporary.c_str());
    if (!linked) return std::nullopt;
    return readBounded(hostPath, maxLength);
}

std::optional<OBSymmetricKey> VaultryDeviceKey::load() {
    auto stored = createOnce(
        OBDeviceRoot::hostPath(kPath),
        []() -> std::optional<OBData> {
            auto fresh = OBSymmetricKey::random();
            if (!fresh) return std::nullopt;
            return OBData(fresh->bytes().data(), OBSymmetricKey::kLength);
        },
        OBSymmetricKey::kLength);
    if (!stored || stored->length() != OBSymmetricKey::kLength) return std::nullopt;
    OBSymmetricKey key;
    std::copy_n(stored->bytes(), OBSymmetricKey::kLength, key.bytes().begin());
    OBSymmetricKey::wipe(*stored);
    return key;
}
