/*
 * Registers the entity class with the runtime and looks up its description by name through the
 * given context; a null context is answered with null before the lookup is tried.
 */
#include "vendord/push/PushNotificationEnvironment.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(PushNotificationEnvironment);

OBEntityDescription* PushNotificationEnvironment::entityFromContext(OBManagedObjectContext* context) {
    return context ? OBEntityDescription::entityForName_inManagedObjectContext("PushNotificationEnvironment", context) : nullptr;
}

void PushNotificationEnvironment::obRegister(OBRegistry& r) {
    r.def<PushNotificationEnvironment, OBManagedObject>("PushNotificationEnvironment").classMethod("entityFromContext:", &PushNotificationEnvironment::entityFromContext);
}
