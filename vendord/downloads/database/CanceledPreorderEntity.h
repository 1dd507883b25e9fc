#pragma once
// A preorder the user canceled that the store has not been told of yet.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class CanceledPreorderEntity : public VSSQLiteEntityOf<CanceledPreorderEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<CanceledPreorderEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
