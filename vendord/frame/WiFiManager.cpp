#include "vendord/frame/WiFiManager.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(WiFiManager);

WiFiManager* WiFiManager::sharedManager() {
    static WiFiManager* manager = adopt(new WiFiManager()).leak();
    return manager;
}

void WiFiManager::obRegister(OBRegistry& r) {
    r.def<WiFiManager, OBObject>("WiFiManager")
        .classMethod("sharedManager", &WiFiManager::sharedManager)
        .exposed("clientType", &WiFiManager::clientType)
        .exposed("setClientType:", &WiFiManager::setClientType);
}
