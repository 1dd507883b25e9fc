#include "vendord/push/PushNotificationClient.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(PushNotificationClient);

OBEntityDescription* PushNotificationClient::entityFromContext(OBManagedObjectContext* context) {
    return context ? OBEntityDescription::entityForName_inManagedObjectContext("PushNotificationClient", context) : nullptr;
}

void PushNotificationClient::obRegister(OBRegistry& r) {
    r.def<PushNotificationClient, OBManagedObject>("PushNotificationClient").classMethod("entityFromContext:", &PushNotificationClient::entityFromContext);
}
