#pragma once
// Restores offloaded applications (all of them for an empty list) on the
// network request queue, holding the migrator's queue at most 30 seconds.

#include "platform/core/OBValue.h"
#include "vendord/installs/restore/UpdateMigratorOperation.h"

#include <string>
#include <vector>

class UpdateMigratorPromotionOperation : public UpdateMigratorOperation {
public:
    static Ref<UpdateMigratorPromotionOperation> initWithBundleIdentifiers_options(std::vector<std::string> bundleIDs, OBDictionary options);
    const std::vector<std::string>& bundleIdentifiers() const noexcept { return _bundleIDs; }
    void performMigration() override;
    static constexpr double kRestoreWait = 30;
    static void obRegister(OBRegistry&);

private:
    UpdateMigratorPromotionOperation() = default;
    std::vector<std::string> _bundleIDs;
    OBDictionary _options;
};
