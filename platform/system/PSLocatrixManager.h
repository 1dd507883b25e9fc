#pragma once
// Find-my-device as the backup agent asks it: whether restores of this device
// are to be refused (the device is locked to its owner's account), and the
// result of the last query (0 success, anything else a failed query, whose
// answer then means nothing). The state is a property list under the root
// that the account's side (tools, tests) sets.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

class PSLocatrixManager : public OBObject {
public:
    static PSLocatrixManager* sharedInstance();

    // Asks the service; lastOperationResult then tells whether the question was answered.
    bool shouldDisableDeviceRestore();
    int64_t lastOperationResult() const noexcept { return _lastOperationResult; }

    // For tools and tests: the service's answer, and the result its next queries give.
    static bool setDisablesDeviceRestore(bool disables);
    static bool setQueryResult(int64_t result);
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSLocatrixManager() = default;
    int64_t _lastOperationResult = 0;
};
