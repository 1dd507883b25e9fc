#pragma once
// The store framework's facts of the device its requests send: the device's
// store identifier ("X-Guid"), made once per device root and kept in the
// root, so every program of the device sends the same one, and its serial
// number. Also whether the
// device has room for what is to be downloaded, and whether it has what an
// application requires of it.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class OBRegistry;
class OBURL;

// How hard the free-space service may work to make room (1: purge what it can). Nothing here is
// purgeable, so it only measures.
inline constexpr std::string_view VIFreeSpaceOptionEffortLevel = "VIFreeSpaceOptionEffortLevel";
// Not enough room for a request.
inline constexpr int64_t VIErrorNotEnoughSpace = 103;

// success: the bytes are free; available: what is free at the path; error: why not.
using VIFreeSpaceCompletion = std::function<void(bool success, uint64_t available, const Ref<OBError>& error)>;

class VIDevice : public OBObject {
public:
    static VIDevice* currentDevice();

    // 40 upper-case hexadecimal digits; "" when the root has none and none can be kept there.
    std::string guid();
    // The device's serial number ("SerialNumber" of the device's properties); "" when it has none.
    std::string serialNumber() const;

    // Answers, on a queue of its own, whether `bytes` are free on the file system of the path (a file
    // URL of a host path; its nearest existing folder is measured).
    void requestFreeSpace_atPath_withOptions_completionBlock(uint64_t bytes, const OBURL* path, const OBDictionary& options,
                                                             VIFreeSpaceCompletion completion);
    // The space free there now; 0 when it cannot be measured.
    static uint64_t availableBytesAtPath(const std::string& hostPath);
    // Whether the device has what the required capabilities say (a dictionary of names to whether
    // each must be there, or a list of names that must); the names that did not match go in
    // `mismatches`. Anything else is not understood and answers false.
    bool checkCapabilities_withMismatches(const OBValue& capabilities, OBArray* mismatches);

    static void obRegister(OBRegistry&);

private:
    VIDevice() = default;
    std::mutex _lock;
};
