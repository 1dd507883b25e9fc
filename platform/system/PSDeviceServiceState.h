#pragma once
// The state of one device service that every program of a root shares: a
// dictionary property list under the root, changed under its lock and
// announced on the notification hub after each change, so another program
// hears it and reads the file afresh.

#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>

class PSDeviceServiceState {
public:
    PSDeviceServiceState(std::string_view devicePath, std::string_view notification)
        : _devicePath(devicePath), _notification(notification) {}
    // A file of the root's run folder (state of the running device, not of the user's data).
    static PSDeviceServiceState inRunFolder(std::string_view name, std::string_view notification);

    OBDictionary read() const;
    // The edit answers whether it changed anything; only then is the file written and the
    // change posted. False when the file cannot be written.
    bool update(const std::function<bool(OBDictionary&)>& edit) const;
    std::string hostPath() const;
    const std::string& notification() const { return _notification; }

    // The array under `key`, empty when there is none.
    static OBArray arrayForKey(const OBDictionary& state, std::string_view key);
    // Appends to the array under `key`, keeping only its latest `limit` entries.
    static void appendBounded(OBDictionary& state, std::string_view key, OBValue entry, size_t limit);
    // A name that stays one plain file name in its folder: no separator, not "." or "..", no control
    // characters, at most 255 bytes.
    static bool isPlainFileName(std::string_view name);

private:
    std::string _devicePath;
    std::string _notification;
    bool _inRunFolder = false;
};
