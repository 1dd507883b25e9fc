#pragma once
// Device properties set for the device root (by vyn-devicectl or tests), over
// what the model answers: the user's device name, the serial number, the
// IMEI and the like. Every program reads the same file; a change of a key is
// posted under that key's own name, so an observer hears only its key.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view PSDevicePropertyDidChangeNotificationPrefix = "com.orivane.deviceproperty.changed.";

class PSDeviceProperties : public OBObject {
public:
    // The stored value of the key, null when none is set.
    static OBValue storedValueForKey(std::string_view key);
    // Sets (a null value unsets) the key; posts its change only when the value differs.
    // False for a key that is not a plain name or when the file cannot be written.
    static bool setValue_forKey(const OBValue& value, std::string_view key);
    static OBDictionary allStoredValues();
    // Letters, digits, "-", "_" and ".", at most 128: a key is also a part of a notification name.
    static bool isValidKey(std::string_view key);
    static std::string notificationNameForKey(std::string_view key);

    static void obRegister(OBRegistry&);

private:
    PSDeviceProperties() = default;
};
