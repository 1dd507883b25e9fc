#include "platform/system/PSDataMigration.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockedPropertyList.h"

std::string PSDataMigration::storePath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/DataMigration/Context.plist");
}

bool PSDataMigration::setContext(const OBDictionary& context) {
    return PSLockedPropertyList::update(storePath(), [&](OBDictionary& stored) {
        stored = context;
        return true;
    });
}

OBDictionary PSDataMigration::context() { return PSLockedPropertyList::read(storePath()); }

OB_REGISTERS(PSDataMigration);

void PSDataMigration::obRegister(OBRegistry& r) { r.def<PSDataMigration, OBObject>("PSDataMigration").factory(nullptr); }
