#include "vendord/push/PushNotification.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(PushNotification);

OBEntityDescription* PushNotification::entityFromContext(OBManagedObjectContext* context) {
    return context ? OBEntityDescription::entityForName_inManagedObjectContext("PushNotification", context) : nullptr;
}

void PushNotification::obRegister(OBRegistry& r) {
    r.def<PushNotification, OBManagedObject>("PushNotification").classMethod("entityFromContext:", &PushNotification::entityFromContext);
}
