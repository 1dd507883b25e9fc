#pragma once
// One row of the software-updates database's "software_update" table.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class VSSoftwareUpdateEntity : public VSSQLiteEntityOf<VSSoftwareUpdateEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<VSSoftwareUpdateEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
