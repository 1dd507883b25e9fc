#include "vendord/frame/DistributedNotificationCenter.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSNotifyCenter.h"

OB_REGISTERS(DistributedNotificationCenter);

DistributedNotificationCenter* DistributedNotificationCenter::defaultCenter() {
    static DistributedNotificationCenter* center = adopt(new DistributedNotificationCenter()).leak();
    return center;
}

void DistributedNotificationCenter::postNotificationName(std::string_view name) { PSNotifyCenter::shared()->post(name); }

void DistributedNotificationCenter::observeWyreServer(VSWyreServer*) {}

void DistributedNotificationCenter::obRegister(OBRegistry& r) {
    r.def<DistributedNotificationCenter, OBObject>("DistributedNotificationCenter")
        .classMethod("defaultCenter", &DistributedNotificationCenter::defaultCenter)
        .classMethod("observeWyreServer:", &DistributedNotificationCenter::observeWyreServer)
        .exposed("postNotificationName:", &DistributedNotificationCenter::postNotificationName);
}
