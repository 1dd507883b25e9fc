#include "vendord/installs/restore/UpdateMigrator.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/installs/restore/UpdateMigratorAutoUpdateOperation.h"
#include "vendord/installs/restore/UpdateMigratorPromotionOperation.h"

OB_REGISTERS(UpdateMigrator);

namespace {

const std::string kClassName = "UpdateMigrator";
std::mutex gSharedLock;
Ref<UpdateMigrator> gShared;

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

}  // namespace

UpdateMigrator* UpdateMigrator::sharedInstance() {
    std::lock_guard guard(gSharedLock);
    if (!gShared) gShared = adopt(new UpdateMigrator());
    return gShared.get();
}

void UpdateMigrator::destroyInstance() {
    Ref<UpdateMigrator> going;
    std::lock_guard guard(gSharedLock);
    going = std::move(gShared);
}

UpdateMigrator::UpdateMigrator() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.UpdateMigrator")) {}

UpdateMigrator::~UpdateMigrator() {
    if (_networkObservation) OBNotificationCenter::defaultCenter()->removeObserver(_networkObservation.get());
}

uint64_t UpdateMigrator::updateType() const {
    std::lock_guard guard(_lock);
    return _updateType;
}

bool UpdateMigrator::performMigration(uint64_t kinds) {
    {
        std::lock_guard guard(_lock);
        _updateType = kinds;
    }
    VSDebugLog(0, "[%@]: Migrating Melodex data.", kClassName);
    if (kinds & UpdateMigrationSystemUpgrade) {
        VSDebugLog(0, "[%@]: Upgrade Migration", kClassName);
        _queueMigration(UpdateMigratorPromotionOperation::initWithBundleIdentifiers_options({}, {}));
        _queueMigration(UpdateMigratorAutoUpdateOperation::make());
    }
    if (kinds & UpdateMigrationRestoreFromBackup) VSDebugLog(2, "[%@]: Restore From Backup Migration", kClassName);
    if (kinds & UpdateMigrationFromDifferentDevice) VSDebugLog(2, "[%@]: Migrate from Different Device Migration", kClassName);
    return true;
}

void UpdateMigrator::restoreDemotedBundleIdentifiers_options(std::vector<std::string> bundleIDs, OBDictionary options) {
    VSDebugLog(3, "[%@]: Queued demoted app restore for bundleIDs: %@", kClassName, joined(bundleIDs));
    _queueMigration(UpdateMigratorPromotionOperation::initWithBundleIdentifiers_options(std::move(bundleIDs), std::move(options)));
}

size_t UpdateMigrator::pendingMigrationCount() const {
    size_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _migrations.size(); });
    return count;
}

void UpdateMigrator::_queueMigration(const Ref<UpdateMigratorOperation>& operation) {
    Ref<UpdateMigrator> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, operation] {
        if (self->_migrations.size() >= kMaximumPendingMigrations) {
            VSDebugLog(1, "[%@]: Dropping a migration: %lu are waiting already", kClassName, self->_migrations.size());
            return;
        }
        bool first = self->_migrations.empty();
        self->_migrations.push_back(operation);
        if (!first) {
            VSDebugLog(3, "[%@]: Waiting for checks to complete.", kClassName);
            return;
        }
        VSDebugLog(3, "[%@]: Running checks after adding first migration.", kClassName);
        if (VINetworkObserver::sharedObserver()->networkType() != 0) return self->_loadBagAndPerformMigration();
        VSDebugLog(2, "[%@]: Wating for network to migrate store data.", kClassName);
        std::lock_guard guard(self->_lock);
        if (self->_networkObservation) return;
        Weak<UpdateMigrator> weak(self);
        self->_networkObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            VINetworkTypeChangedNotification, nullptr, nullptr, [weak](OBNotification*) {
                if (Ref<UpdateMigrator> migrator = weak.lock()) migrator->_networkTypeChanged();
            });
    });
}

void UpdateMigrator::_networkTypeChanged() {
    VSDebugLog(3, "[%@]: Network Changed", kClassName);
    if (VINetworkObserver::sharedObserver()->networkType() == 0) return;
    Ref<OBObject> observation;
    {
        std::lock_guard guard(_lock);
        observation = std::move(_networkObservation);
    }
    if (!observation) return;  // another change already started the checks
    OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
    _loadBagAndPerformMigration();
}

void UpdateMigrator::_loadBagAndPerformMigration() {
    VSDebugLog(3, "[%@]: Loading Bag Prior to migration", kClassName);
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    if (VIURLBagCache::sharedCache()->URLBagForContext(context.get())) return _performMigration();
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(context.get());
    {
        std::lock_guard guard(_lock);
        _loadURLBagOperation = load;
    }
    Ref<UpdateMigrator> self(this);
    Weak<VILoadURLBagOperation> weakLoad(load);
    load->setCompletionBlock([self, weakLoad] {
        Ref<VILoadURLBagOperation> loaded = weakLoad.lock();
        {
            std::lock_guard guard(self->_lock);
            self->_loadURLBagOperation = nullptr;
        }
        if (loaded && loaded->error())
            VSDebugLog(2, "[%@]: Unable to load bag, but attempting migration anyway: %@", kClassName, loaded->error()->description());
        self->_performMigration();
    });
    // Started off the migrator's queue: the load runs on a thread of its own.
    obDispatchAsync(obDispatchGetGlobalQueue(), [load] { load->start(); });
}

void UpdateMigrator::_performMigration() {
    Ref<UpdateMigrator> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        std::vector<Ref<UpdateMigratorOperation>> migrations = std::move(self->_migrations);
        self->_migrations.clear();
        for (const Ref<UpdateMigratorOperation>& migration : migrations) migration->performMigration();
    });
}

void UpdateMigrator::observeWyreServer(VSWyreServer* server) {
    server->addObserver_selector_forMessage(obClassNamed("UpdateMigrator"), obSel("restoreDemotedApplicationsWithMessage:connection:"), 169);
}

void UpdateMigrator::restoreDemotedApplicationsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    auto answer = [&](bool queued) {
        if (auto reply = message->createReply()) {
            reply->setValue("1", queued);
            connection->sendMessage(reply.get());
        }
    };
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) {
        VSDebugLog(1, "[%@]: Restore of offloaded applications denied", kClassName);
        return answer(false);
    }
    OBValue given = message->valueForKey("1");
    OBArray listed = given.isArray() ? given.array() : given.isString() ? OBArray{given} : OBArray{};
    std::vector<std::string> bundleIDs;
    bool valid = listed.size() <= kMaximumBundleIdentifiers;
    for (const OBValue& bundleID : listed) {
        valid = valid && bundleID.isString() && PSApplicationRecord::isPlainIdentifier(bundleID.string());
        if (valid) bundleIDs.push_back(bundleID.string());
    }
    if (!valid) {
        VSDebugLog(1, "[%@]: Refusing a restore of offloaded applications with %lu identifiers that are not all plain", kClassName, listed.size());
        return answer(false);
    }
    if (VSDebugShouldUseGallimartd()) {
        VSDebugLog(2, "[%@]: Offloaded applications are restored by gallimartd", kClassName);
        return answer(false);
    }
    OBValue options = message->valueForKey("2");
    sharedInstance()->restoreDemotedBundleIdentifiers_options(std::move(bundleIDs), options.isDictionary() ? options.dictionary() : OBDictionary{});
    answer(true);
}

void UpdateMigrator::obRegister(OBRegistry& r) {
    r.def<UpdateMigrator, OBObject>("UpdateMigrator")
        .classMethod("sharedInstance", &UpdateMigrator::sharedInstance)
        .classMethod("observeWyreServer:", &UpdateMigrator::observeWyreServer)
        .classMethod("restoreDemotedApplicationsWithMessage:connection:", &UpdateMigrator::restoreDemotedApplicationsWithMessage_connection)
        .exposed("performMigration:", &UpdateMigrator::performMigration);
}
