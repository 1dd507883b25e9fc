#pragma once
// The account's database on the purchase-history server: its identifier (a
// decimal string), the account record it belongs to and its purchased items.

#include "platform/persist/OBManagedObject.h"

#include <string>

class FLTolanoServerInfo;
class OBManagedObjectContext;
class OBRegistry;

class FLTolanoServerDatabase : public OBManagedObject {
public:
    FLTolanoServerDatabase() = default;
    static Ref<FLTolanoServerDatabase> initIntoManagedObjectContext(OBManagedObjectContext* context);

    std::string identifier() { return valueForKeyAs<std::string>("identifier"); }
    void setIdentifier(const std::string& identifier) { setValue_forKey(identifier, "identifier"); }
    Ref<FLTolanoServerInfo> server();
    void setServer(FLTolanoServerInfo* server);

    static void obRegister(OBRegistry&);
};
