#include "platform/system/PSDeviceIdentity.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBUUID.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace {
constexpr size_t kIdentifierLength = 36;

// The identifier is an upper-case UUID; anything else in the file is no identifier.
bool isIdentifier(const std::string& text) {
    Ref<OBUUID> uuid = OBUUID::makeWithUUIDString(text);
    return text.size() == kIdentifierLength && uuid && uuid->UUIDString() == text;
}
}  // namespace

std::string PSDeviceIdentity::storePath() { return OBDeviceRoot::hostPath("/var/db/vyn/UniqueDeviceID"); }

std::optional<std::string> PSDeviceIdentity::rootIdentifier() {
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(storePath(), kIdentifierLength + 1, nullptr);
    if (!data) return std::nullopt;
    std::string text = data->toString();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return isIdentifier(text) ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<std::string> PSDeviceIdentity::makeRootIdentifier() {
    if (std::optional<std::string> existing = rootIdentifier()) return existing;
    std::string path = storePath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::string mine = path + "." + std::to_string(::getpid()) + "." + OBUUID::UUID()->UUIDString();
    if (!OBData::fromString(OBUUID::UUID()->UUIDString() + "\n").writeToFile_atomically(mine, true)) return std::nullopt;
    // The link either puts ours in place or finds the one another first use put there.
    int linked = ::link(mine.c_str(), path.c_str());
    int saved = errno;
    ::unlink(mine.c_str());
    if (linked != 0 && saved != EEXIST) return std::nullopt;
    return rootIdentifier();
}
