#pragma once
// A download kind that a persistent download manager follows.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class PersistentDownloadManagerKindEntity : public VSSQLiteEntityOf<PersistentDownloadManagerKindEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<PersistentDownloadManagerKindEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
