#pragma once
// The framework's manager class as other programs find it by name: for now only its
// class-level answers on this framework's error codes, which tell a caller that
// restores an application's data whether to give up on the data for good (the
// backup cannot serve it) or to try again later (the device or a database was
// busy). It makes no instances: no application-data restore runs through it here.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class RKManager : public OBObject {
public:
    // RKIsFatalErrorCode: a backup that is missing, damaged, malformed or of an unknown version.
    static bool isFatalErrorCode(int64_t code);
    // RKIsTransientErrorCode: a locked device or database, or a full disk.
    static bool isTransientErrorCode(int64_t code);

    static void obRegister(OBRegistry&);

private:
    RKManager() = default;
};
