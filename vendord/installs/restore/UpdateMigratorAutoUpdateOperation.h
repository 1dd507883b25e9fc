#pragma once
// The automatic-update step of a system upgrade: nothing to do here.

#include "vendord/installs/restore/UpdateMigratorOperation.h"

class UpdateMigratorAutoUpdateOperation : public UpdateMigratorOperation {
public:
    static Ref<UpdateMigratorAutoUpdateOperation> make() { return adopt(new UpdateMigratorAutoUpdateOperation()); }
    static void obRegister(OBRegistry&);

private:
    UpdateMigratorAutoUpdateOperation() = default;
};
