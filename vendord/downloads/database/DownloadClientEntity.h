/*
 * Declares the entity class over the client table; the friend declaration lets its base template
 * reach whatever is private here.
 */
#pragma once
// A client program known to the daemon.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class DownloadClientEntity : public VSSQLiteEntityOf<DownloadClientEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<DownloadClientEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
