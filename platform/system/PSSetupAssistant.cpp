#include "platform/system/PSSetupAssistant.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceSetupState.h"

bool PSSetupAssistant::needsToRun() { return PSDeviceSetupState::setupAssistantNeedsToRun(); }

bool PSSetupAssistant::setNeedsToRun(bool pending) {
    return PSDeviceSetupState::setFlag(PSSetupAssistantNeedsToRunKey, pending);
}

OB_REGISTERS(PSSetupAssistant);

void PSSetupAssistant::obRegister(OBRegistry& r) {
    r.def<PSSetupAssistant, OBObject>("PSSetupAssistant").classMethod("needsToRun", &PSSetupAssistant::needsToRun).factory(nullptr);
}
