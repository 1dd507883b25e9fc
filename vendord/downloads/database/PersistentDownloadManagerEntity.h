#pragma once
// A client's persistent download manager: the downloads it holds after they
// end ("persistent_download") and the kinds it follows
// ("persistent_manager_kind"), both deleted with it.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"
#include "vendord/downloads/database/DownloadsChangeset.h"

#include <vector>

class OBRegistry;

class PersistentDownloadManagerEntity : public VSSQLiteEntityOf<PersistentDownloadManagerEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();

    // Lets go of the downloads among the ids that ended (finished, canceled or failed); a
    // download no manager holds any more is deleted.
    Ref<DownloadsChangeset> finishPersistentDownloadsWithDownloadIDs(const std::vector<int64_t>& downloadIDs);
    // Drops the downloads of other clients this manager held, then marks it migrated.
    void performKiosklyMigration1InDatabase(VSSQLiteDatabase* database);

    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<PersistentDownloadManagerEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
