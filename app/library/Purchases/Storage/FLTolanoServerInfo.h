#pragma once
// One record per store account in the purchase-history cache: the account
// identifier and the server revision of its purchase history last written,
// both decimal strings.

#include "platform/persist/OBManagedObject.h"

#include <string>

class OBManagedObjectContext;
class OBRegistry;

class FLTolanoServerInfo : public OBManagedObject {
public:
    FLTolanoServerInfo() = default;
    // "initIntoManagedObjectContext:": a new record of the entity, inserted into the context.
    static Ref<FLTolanoServerInfo> initIntoManagedObjectContext(OBManagedObjectContext* context);

    std::string userUID() { return valueForKeyAs<std::string>("userUID"); }
    void setUserUID(const std::string& uid) { setValue_forKey(uid, "userUID"); }
    std::string databaseVersion() { return valueForKeyAs<std::string>("databaseVersion"); }
    void setDatabaseVersion(const std::string& version) { setValue_forKey(version, "databaseVersion"); }

    static void obRegister(OBRegistry&);
};
