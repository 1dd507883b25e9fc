#pragma once
// The common core's device: its facts as the device model gives them, and the
// device tests callers choose their layouts and features by.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string_view>

class OBRegistry;

class VXDevice : public OBObject {
public:
    static VXDevice* currentDevice();
    // Whether the system is an internal install (the device model's flag).
    bool isInternalInstall() const;

    static void obRegister(OBRegistry&);

private:
    VXDevice() = default;
};

// A phone-sized or a tablet-sized device.
bool isPhone();
bool isPad();
// A phone of the largest phone screen (its narrower side 414 points or more).
bool isMegaPhone();
// A phone whose screen is at least 568 points long.
bool isTallPhone();
// A display of two or more pixels per point.
bool isCrispel();
// By the interface orientation of the main screen.
bool isPortrait();
bool isLandscape();
// The older processor family that cannot run the textbook plug-in: never here.
bool isARMv6();

// Maps a file extension (none when the file has none) to a book format number.
using VXBookFormatByExtensionCB = int64_t (*)(std::optional<std::string_view> extension);
void SetBookFormatByExtensionCB(VXBookFormatByExtensionCB callback);
// The format the callback gives, or -1 (no known format) before one is set.
int64_t VXBookFormatByExtension(std::optional<std::string_view> extension);
