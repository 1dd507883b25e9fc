#include "platform/system/keychain/VaultryFile.h"

#include "platform/core/OBSymmetricKey.h"

#include <cerrno>
#include <unistd.h>

bool VaultryFile::writeAll(int fd, const OBData& bytes) {
    for (size_t at = 0; at < bytes.length();) {
        ssize_t n = ::write(fd, bytes.bytes() + at, bytes.length() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

std::optional<OBData> VaultryFile::readAll(int fd, size_t maxLength) {
    OBData out;
    uint8_t chunk[65536];
    std::optional<OBData> result;
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || out.length() + size_t(std::max<ssize_t>(n, 0)) > maxLength) break;
        if (n == 0) {
            result = std::move(out);
            break;
        }
        out.append(chunk, size_t(n));
    }
    OBSymmetricKey::wipe(chunk, sizeof chunk);  // key files pass through here
    if (!result) OBSymmetricKey::wipe(out);
    return result;
}
