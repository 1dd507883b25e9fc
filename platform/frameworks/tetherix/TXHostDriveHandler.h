#pragma once
// What a desktop host gives its connection to serve the device's drive
// requests: one answer per request, with the device's files reachable through
// the device I/O of that request only.

#include "platform/core/OBValue.h"

#include <cstdint>

class TXHostDeviceIO;

class TXHostDriveHandler {
public:
    virtual ~TXHostDriveHandler() = default;
    // The request's "TXCall" and arguments in; the reply's "TXStatus" (0 on success),
    // "TXErrorString", and "TXContents", "TXResults" or "TXFreeBytes" out.
    virtual OBDictionary handleDriveRequest(const OBDictionary& request, TXHostDeviceIO& io) = 0;
    virtual void progressUpdated(double percentage, uint64_t size) { (void)percentage, (void)size; }
};
