#pragma once
// The stored entity of a registered push client and the messages kept for it, in the daemon's private store.

#include "platform/persist/OBManagedObject.h"

class OBEntityDescription;
class OBManagedObjectContext;
class OBRegistry;

class PushNotificationClient : public OBManagedObject {
public:
    // The entity of this name in the model of the context's store coordinator; null without one.
    static OBEntityDescription* entityFromContext(OBManagedObjectContext* context);

    static void obRegister(OBRegistry&);
};
