#pragma once
// The stored entity of one message kept for a push client, its user info as a binary property list, in the daemon's private store.

#include "platform/persist/OBManagedObject.h"

class OBEntityDescription;
class OBManagedObjectContext;
class OBRegistry;

class PushNotification : public OBManagedObject {
public:
    // The entity of this name in the model of the context's store coordinator; null without one.
    static OBEntityDescription* entityFromContext(OBManagedObjectContext* context);

    static void obRegister(OBRegistry&);
};
