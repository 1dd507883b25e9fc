#pragma once
// A finish report still owed to the store: sent, then deleted, by the finish-downloads operation.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class FinishedDownloadEntity : public VSSQLiteEntityOf<FinishedDownloadEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<FinishedDownloadEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
