#pragma once
// A purchase-queue client that keeps its finished purchases, by client and
// manager identifier; its id is the client's identifier in its purchase rows.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class PurchaseManagerEntity : public VSSQLiteEntityOf<PurchaseManagerEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<PurchaseManagerEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
