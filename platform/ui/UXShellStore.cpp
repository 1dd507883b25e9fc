/*
 * Keeps shell records for each application, and the push switch, as files under the device root.
 * Activities and shortcut items are single property lists that are read and replaced whole.
 * Requests form a queue: addRequest writes one file for each and then posts a notification, and
 * takeRequests reads the files oldest first and deletes them. Methods that take an application
 * identifier check it before building a path from it, and answer a bad one with an empty result or
 * false. Writes go through a temporary file and a rename, so a reader never meets half a record.
 */
#include "platform/ui/UXShellStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPushConnection.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

OB_REGISTERS(UXShellStore);

namespace fs = std::filesystem;

namespace {

Ref<OBLog> shellLog() { return OBLog::logWithSubsystem_category("com.orivane.toolkit", "shell"); }

std::string pushFolder() { return OBDeviceRoot::hostPath("/var/mobile/Library/Push"); }

// Unique within the root: time first, so names sort oldest first.
std::string requestName() {
    static std::atomic<uint64_t> counter{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char name[96];
    // Zero padding makes alphabetical order the order of time. The process number and the counter
    // keep names apart when two requests fall in the same microsecond; the counter wraps at a
    // million to keep its six digits.
    std::snprintf(name, sizeof name, "%020lld-%08d-%06llu.plist",
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
                  static_cast<int>(getpid()), static_cast<unsigned long long>(counter++ % 1000000));
    return name;
}

// The file appears whole or not at all.
bool writeAtomically(const std::string& path, const OBData& data) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // The temporary file sits in the same folder, because a rename replaces its target in one step
    // only within one file system. Its ending is not .plist, so takeRequests passes over it.
    const std::string temporary = path + ".tmp-" + std::to_string(getpid());
    if (!data.writeToFile_atomically(temporary, false)) return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool UXShellStore::isValidApplicationIdentifier(std::string_view app) {
    // The identifier becomes a folder name and the end of a notification name. Slashes fail the
    // character test below, but "." and ".." would pass it, so they are ruled out here; "a.b" is
    // fine.
    if (app.empty() || app.size() > 255 || app == "." || app == "..") return false;
    return std::all_of(app.begin(), app.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_';
    });
}

std::string UXShellStore::requestNotificationName(std::string_view app) {
    return "com.orivane.shell.request." + std::string(app);
}

std::string UXShellStore::folder(const std::string& app) {
    return OBDeviceRoot::hostPath("/var/mobile/Library/Shell/" + app);
}

OBValue UXShellStore::read(const std::string& path, size_t limit) {
    std::error_code ec;
    // A symbolic link is not followed and reads as null, the same as a missing, oversized or
    // unparsable file.
    if (fs::is_symlink(fs::symlink_status(path, ec))) return {};
    const auto size = fs::file_size(path, ec);
    // The size is checked before loading, so a file over the limit is never brought into memory.
    if (ec || size > limit) return {};
    auto data = OBData::dataWithContentsOfFile(path);
    if (!data) return {};
    return OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
}

bool UXShellStore::write(const std::string& path, const OBValue& record) {
    Ref<OBError> error;
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        record, OBPropertyListBinaryFormat_v1_0, 0, &error);
    if (!data) {
        shellLog()->error("cannot keep %s: not a property list", path.c_str());
        return false;
    }
    return writeAtomically(path, *data);
}

OBValue UXShellStore::currentActivity(const std::string& app) {
    if (!isValidApplicationIdentifier(app)) return {};
    return read(folder(app) + "/CurrentActivity.plist", MaximumRequestBytes * 16);
}

bool UXShellStore::setCurrentActivity(const std::string& app, const OBValue& record) {
    if (!isValidApplicationIdentifier(app)) return false;
    const std::string path = folder(app) + "/CurrentActivity.plist";
    // A null record means no activity. Removing a file that isn't there is no error, so clearing
    // twice still returns true.
    if (record.isNull()) {
        std::error_code ec;
        fs::remove(path, ec);
        return !ec;
    }
    return write(path, record);
}

OBValue UXShellStore::shortcutItems(const std::string& app) {
    if (!isValidApplicationIdentifier(app)) return {};
    return read(folder(app) + "/Shortcuts.plist", MaximumRequestBytes * 16);
}

bool UXShellStore::setShortcutItems(const std::string& app, const OBArray& records) {
    return isValidApplicationIdentifier(app) && write(folder(app) + "/Shortcuts.plist", OBValue(records));
}

bool UXShellStore::addRequest(const std::string& app, const OBDictionary& request) {
    if (!isValidApplicationIdentifier(app) || !write(folder(app) + "/Requests/" + requestName(), OBValue(request)))
        return false;
    // Posted only after the file is in place, so a listener that looks at once finds the request.
    PSNotifyCenter::shared()->post(requestNotificationName(app));
    return true;
}

std::vector<OBDictionary> UXShellStore::takeRequests(const std::string& app) {
    std::vector<OBDictionary> out;
    if (!isValidApplicationIdentifier(app)) return out;
    std::error_code ec;
    std::vector<fs::path> names;
    // With the error code passed in, a folder that doesn't exist yet gives an empty loop and no
    // exception.
    for (const auto& entry : fs::directory_iterator(folder(app) + "/Requests", ec))
        if (entry.path().extension() == ".plist") names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    // Cut after sorting, so the oldest requests are taken and the rest stay on disk for the next
    // call.
    if (names.size() > MaximumRequestsPerLook) names.resize(MaximumRequestsPerLook);
    for (const auto& name : names) {
        OBValue request = read(name.string(), MaximumRequestBytes);
        // Deleted before its content is judged, so an unreadable file is logged once and doesn't
        // come back on each look.
        fs::remove(name, ec);
        if (request.isDictionary())
            out.push_back(request.dictionary());
        else
            shellLog()->error("dropped an unreadable request %s", name.filename().c_str());
    }
    return out;
}

bool UXShellStore::isPushEnabled() {
    std::error_code ec;
    // Push is on unless the marker file exists, so a root without the folder counts as enabled.
    return !fs::exists(fs::symlink_status(pushFolder() + "/Disabled", ec));
}

bool UXShellStore::setPushEnabled(bool enabled) {
    const std::string marker = pushFolder() + "/Disabled";
    std::error_code ec;
    // Removing an absent marker returns false without an error, which still counts as success:
    // push was already on.
    if (enabled) return fs::remove(marker, ec) || !ec;
    return writeAtomically(marker, OBData());
}

std::optional<OBData> UXShellStore::deviceToken(const std::string& app) {
    if (!isValidApplicationIdentifier(app)) return std::nullopt;
    // The root's push service keeps one token per (environment, port); an app's port is its identifier.
    std::vector<std::string> answer = PSPushConnection::askService("TOKEN production " + app);
    // The last line of the answer decides. "OK 0a1b" gives the two bytes 0a and 1b; without the
    // "OK " there is no token.
    if (answer.empty() || answer.back().rfind("OK ", 0) != 0) return std::nullopt;
    return OBData::fromHexadecimalString(std::string_view(answer.back()).substr(3));
}

void UXShellStore::obRegister(OBRegistry& r) {
    r.def<UXShellStore, OBObject>("UXShellStore")
        .classMethod("isPushEnabled", &UXShellStore::isPushEnabled);
}
