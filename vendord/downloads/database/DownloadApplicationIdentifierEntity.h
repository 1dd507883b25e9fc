#pragma once
// The effective client id of a bundle identifier (rows are named by their ROWID).

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class DownloadApplicationIdentifierEntity : public VSSQLiteEntityOf<DownloadApplicationIdentifierEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<DownloadApplicationIdentifierEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
