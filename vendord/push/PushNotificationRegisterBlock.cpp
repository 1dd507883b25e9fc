/*
 * Makes the object that ties a waiting block to an account and an environment, filling its fields
 * after construction because the private constructor takes no arguments.
 */
#include "vendord/push/PushNotificationRegisterBlock.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PushNotificationRegisterBlock);

Ref<PushNotificationRegisterBlock> PushNotificationRegisterBlock::make(OBValue accountIdentifier, std::function<void()> block,
                                                                       std::string environmentName) {
    Ref<PushNotificationRegisterBlock> made = adopt(new PushNotificationRegisterBlock());
    made->_accountIdentifier = std::move(accountIdentifier);
    made->_block = std::move(block);
    made->_environmentName = std::move(environmentName);
    return made;
}

void PushNotificationRegisterBlock::obRegister(OBRegistry& r) {
    // The runtime sees environmentName alone; the account and the block are reached through the
    // C++ accessors.
    r.def<PushNotificationRegisterBlock, OBObject>("PushNotificationRegisterBlock")
        .exposed("environmentName", &PushNotificationRegisterBlock::environmentName);
}
