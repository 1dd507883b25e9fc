#pragma once
// Whether the setup assistant still has to run: the set-up state's flag
// (PSDeviceSetupState), asked by name by the programs that wait for it.

#include "platform/core/OBObject.h"

class OBRegistry;

class PSSetupAssistant : public OBObject {
public:
    static bool needsToRun();
    // vyn-devicectl's "setup-assistant pending|done".
    static bool setNeedsToRun(bool pending);

    static void obRegister(OBRegistry&);

private:
    PSSetupAssistant() = default;
};
