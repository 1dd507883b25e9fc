#pragma once
// The device-erase service, as a recording layer: a request is written down in
// "/var/mobile/Library/DeviceErase/State.plist" ("Requests", one options
// dictionary each) and answered with the result that file holds under "Result"
// (0 when none). Nothing on this machine is ever erased.

#include "platform/core/OBValue.h"

#include <string>

class PSDeviceEraseService {
public:
    static std::string statePath();  // a device path
    // 0 when the erase was accepted.
    static int eraseWithOptions(const OBDictionary& options);

    static OBArray recordedRequests();
    // What later requests answer (tests and tools).
    static bool setResult(int result);
};
