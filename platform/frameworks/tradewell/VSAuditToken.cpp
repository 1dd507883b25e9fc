#include "platform/frameworks/tradewell/VSAuditToken.h"

#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyrePeer.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

uint32_t word(const OBData& token, size_t index) {
    uint32_t value = 0;
    std::memcpy(&value, token.bytes() + index * 4, 4);
    return value;
}

}  // namespace

std::string VSCopyBundleIdentifierForAuditToken(const OBData& auditToken) {
    if (auditToken.length() != 32) return {};
    int pid = int(word(auditToken, 2));
    uint64_t startTime = uint64_t(word(auditToken, 3)) | (uint64_t(word(auditToken, 4)) << 32);
    if (pid <= 0 || VSWyrePeer::processStartTime(pid) != startTime) return {};
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    int executable = ::open(link.c_str(), O_RDONLY | O_CLOEXEC);
    if (executable < 0) return {};
    char path[PATH_MAX];
    ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    std::string sha256 = VSWyrePeer::sha256OfDescriptor(executable);
    ::close(executable);
    // The process must still be the one the token names after its executable was read.
    if (length <= 0 || VSWyrePeer::processStartTime(pid) != startTime) return {};
    auto entry = VSEntitlementRegistry::shared()->entryForExecutable(std::string(path, size_t(length)), sha256);
    return entry ? entry->bundleIdentifier : std::string();
}
