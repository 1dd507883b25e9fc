/*
 * Answers how many bytes are free, asking first for a pinned number in the shared device
 * conditions and measuring the file system only when there is none. The pin is read from the file
 * on each call, so a change by another program counts at the next question.
 */
#include "platform/system/PSFreeSpace.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSDeviceServiceState.h"

#include <sys/statvfs.h>

#include <filesystem>

namespace {

PSDeviceServiceState conditions() {
    return PSDeviceServiceState::inRunFolder("deviceconditions", PSDeviceConditionsDidChangeNotification);
}

uint64_t measured(const std::string& hostPath) {
    std::filesystem::path at(hostPath);
    std::error_code error;
    // Climbs until something exists: for /a/b/c with only /a there, it tries c, then b, and stops
    // at /a. The comparison with the parent ends the climb at "/", which is its own parent.
    while (!at.empty() && !std::filesystem::exists(at, error) && at.has_parent_path() && at != at.parent_path())
        at = at.parent_path();
    struct statvfs fs{};
    if (at.empty() || ::statvfs(at.c_str(), &fs) != 0) return 0;
    // Counts the blocks open to ordinary users, without those reserved for root, in units of the
    // fragment size.
    return uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
}

}  // namespace

std::optional<uint64_t> PSFreeSpace::overrideBytes() {
    OBDictionary state = conditions().read();
    const OBValue* pinned = state.find(PSFreeSpaceOverrideKey);
    if (!pinned || !pinned->isNumber()) return std::nullopt;
    int64_t bytes = pinned->longLongValue();
    return bytes < 0 ? 0 : uint64_t(bytes);
}

bool PSFreeSpace::setOverrideBytes(std::optional<uint64_t> bytes) {
    return conditions().update([&](OBDictionary& state) {
        if (!bytes) return state.erase(PSFreeSpaceOverrideKey);
        // The list stores signed 64-bit numbers, so a larger pin is cut to INT64_MAX instead of
        // turning negative.
        state.set(std::string(PSFreeSpaceOverrideKey), int64_t(*bytes > uint64_t(INT64_MAX) ? INT64_MAX : *bytes));
        return true;
    });
}

uint64_t PSFreeSpace::availableBytesAtPath(const std::string& hostPath) {
    if (auto pinned = overrideBytes()) return *pinned;
    return hostPath.empty() ? 0 : measured(hostPath);
}

uint64_t PSFreeSpace::availableBytes() {
    if (auto pinned = overrideBytes()) return *pinned;
    uint64_t user = measured(OBDeviceRoot::hostPath("/var/mobile"));
    return user ? user : measured(OBDeviceRoot::hostPath("/"));
}
