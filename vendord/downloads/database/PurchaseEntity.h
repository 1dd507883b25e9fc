#pragma once
// One queued purchase: its client, batch, place in the queue, state and stored result.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class PurchaseEntity : public VSSQLiteEntityOf<PurchaseEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<PurchaseEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
