#pragma once
// A step of the update migrator; the base's does nothing.

#include "platform/core/OBObject.h"

class OBRegistry;

class UpdateMigratorOperation : public OBObject {
public:
    static Ref<UpdateMigratorOperation> make() { return adopt(new UpdateMigratorOperation()); }
    virtual void performMigration() {}
    static void obRegister(OBRegistry&);

protected:
    UpdateMigratorOperation() = default;
};
