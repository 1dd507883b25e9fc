#pragma once
// The store daemon's one-time migrations (after a system upgrade, a restore
// from a backup, a move from another device) and the restore of offloaded
// applications on request (message 169). Steps gather on one serial queue and
// run only once the device has a network and the bag was loaded (or failed to
// load), in arrival order; at most 64 wait at once.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class UpdateMigratorOperation;
class VILoadURLBagOperation;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr uint64_t UpdateMigrationSystemUpgrade = 2;
inline constexpr uint64_t UpdateMigrationRestoreFromBackup = 4;
inline constexpr uint64_t UpdateMigrationFromDifferentDevice = 8;

class UpdateMigrator : public OBObject {
public:
    static UpdateMigrator* sharedInstance();
    static void destroyInstance();
    ~UpdateMigrator() override;

    bool performMigration(uint64_t kinds);
    uint64_t updateType() const;
    void restoreDemotedBundleIdentifiers_options(std::vector<std::string> bundleIDs, OBDictionary options);
    // Steps waiting for the network or the bag.
    size_t pendingMigrationCount() const;

    // Message 169: bundle identifiers under "1" (one or an array, plain identifiers, at most 1,000), options under "2".
    static void observeWyreServer(VSWyreServer* server);
    static void restoreDemotedApplicationsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static constexpr size_t kMaximumPendingMigrations = 64;
    static constexpr size_t kMaximumBundleIdentifiers = 1000;

    static void obRegister(OBRegistry&);

private:
    UpdateMigrator();
    void _queueMigration(const Ref<UpdateMigratorOperation>& operation);
    void _networkTypeChanged();
    void _loadBagAndPerformMigration();
    void _performMigration();

    Ref<OBDispatchQueue> _dispatchQueue;
    mutable std::mutex _lock;
    uint64_t _updateType = 0;
    Ref<VILoadURLBagOperation> _loadURLBagOperation;
    Ref<OBObject> _networkObservation;
    std::vector<Ref<UpdateMigratorOperation>> _migrations;  // only on the queue
};
