/*
 * Declares the database-side row type for policies, whose entity description DownloadPolicy also
 * returns to link its in-memory snapshot to the table.
 */
#pragma once
// A stored download policy, keyed-archived in "policy_data".

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class DownloadPolicyEntity : public VSSQLiteEntityOf<DownloadPolicyEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<DownloadPolicyEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
