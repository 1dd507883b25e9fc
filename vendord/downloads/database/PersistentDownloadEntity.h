#pragma once
// A persistent download manager's hold on a download (rows are named by their ROWID).

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class PersistentDownloadEntity : public VSSQLiteEntityOf<PersistentDownloadEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<PersistentDownloadEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
