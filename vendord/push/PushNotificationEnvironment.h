#pragma once
// The stored entity of one push environment's token and the account it was last posted for, in the daemon's private store.

#include "platform/persist/OBManagedObject.h"

class OBEntityDescription;
class OBManagedObjectContext;
class OBRegistry;

class PushNotificationEnvironment : public OBManagedObject {
public:
    // The entity of this name in the model of the context's store coordinator; null without one.
    static OBEntityDescription* entityFromContext(OBManagedObjectContext* context);

    static void obRegister(OBRegistry&);
};
