/*
 * Resolves a name or device path to a host file and lets programs read and edit the dictionary
 * kept there through PSLockedPropertyList. The path is worked out on each call, so one object
 * follows the current device root. An edit is written first and posted second, so whoever hears
 * the post can already read the new state.
 */
#include "platform/system/PSDeviceServiceState.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"

#include <sys/stat.h>

PSDeviceServiceState PSDeviceServiceState::inRunFolder(std::string_view name, std::string_view notification) {
    PSDeviceServiceState s(name, notification);
    s._inRunFolder = true;
    return s;
}

std::string PSDeviceServiceState::hostPath() const {
    return _inRunFolder ? OBDeviceRoot::runFolder() + "/" + _devicePath : OBDeviceRoot::hostPath(_devicePath);
}

OBDictionary PSDeviceServiceState::read() const { return PSLockedPropertyList::read(hostPath()); }

bool PSDeviceServiceState::update(const std::function<bool(OBDictionary&)>& edit) const {
    bool changed = false;
    // Resolved once, so the mode below is set on the same file that was written.
    std::string path = hostPath();
    bool written = PSLockedPropertyList::update(path, [&](OBDictionary& state) { return changed = edit(state); });
    if (!written) return false;
    if (changed) {
        // Texts, numbers and names of the user live here: only the user reads them.
        ::chmod(path.c_str(), 0600);
        PSNotifyCenter::shared()->post(_notification);
    }
    return true;
}

OBArray PSDeviceServiceState::arrayForKey(const OBDictionary& state, std::string_view key) {
    const OBValue* found = state.find(key);
    return found && found->isArray() ? found->array() : OBArray();
}

void PSDeviceServiceState::appendBounded(OBDictionary& state, std::string_view key, OBValue entry, size_t limit) {
    OBArray entries = arrayForKey(state, key);
    entries.push_back(std::move(entry));
    // With a limit of 3, adding d to a, b, c gives 4 entries, so the first 4 - 3 = 1 goes and b,
    // c, d stay.
    if (entries.size() > limit) entries.erase(entries.begin(), entries.begin() + long(entries.size() - limit));
    state.set(std::string(key), OBValue(std::move(entries)));
}

bool PSDeviceServiceState::isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // Unsigned, because the bytes of non-ASCII UTF-8 text would be negative in a signed char and
    // be refused as control characters.
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    return true;
}
