#include "vendord/installs/updates/SoftwareUpdatesStore.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdateEntity.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdatesDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/installs/GallimartdHelper.h"
#include "vendord/installs/updates/SoftwareUpdateNotifier.h"

OB_REGISTERS(SoftwareUpdatesStore);

namespace {
constexpr std::string_view kClassName = "SoftwareUpdatesStore";

void logCaller(const char* line, VSWyreChannel* connection) { VSDebugLog(0, line, kClassName, VSWyreConnectionCopyClientIdentifier(connection)); }
}  // namespace

SoftwareUpdatesStore* SoftwareUpdatesStore::defaultStore() {
    static SoftwareUpdatesStore* store = adopt(new SoftwareUpdatesStore()).leak();
    return store;
}

void SoftwareUpdatesStore::postBulletinForInstalledUpdates() {
    double now = OBClock::shared().now();
    int64_t today = SoftwareUpdateNotifier::dayNumberForTime(now);
    Ref<SoftwareUpdateNotifier> notifier = SoftwareUpdateNotifier::init();
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto installed = VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("update_state", VSSoftwareUpdateStateInstalled);
        VSSoftwareUpdateEntity::queryWithDatabase_predicate(session->database(), installed, {"install_date"})
            ->enumeratePersistentIDsAndProperties_usingBlock({"title", "install_date"}, [&](int64_t, const OBArray& v, bool*) {
                double installed = v[1].doubleValue();
                if (!v[0].isString() || !v[1].isNumber() || SoftwareUpdateNotifier::dayNumberForTime(installed) != today) return;
                notifier->addUnreadTitle_withInstallTime(v[0].string(), installed);
            });
    });
    if (notifier->dayCount()) notifier->updateNotificationCenter();
}

void SoftwareUpdatesStore::reloadWithCompletionBlock(const std::function<void(bool, Ref<OBError>)>& completion) {
    if (completion) completion(false, VSError(VSErrorUnknown, "Software updates are not reloaded here."));
}

void SoftwareUpdatesStore::observeWyreServer(VSWyreServer* server) {
    if (!server) return;
    VSDebugLog(2, "[%@]: Skipping most of server registration for server %@ since we are using gallimartd software updates", kClassName, server);
    OBObject* cls = obClassNamed(kClassName);
    server->addObserver_selector_forMessage(cls, obSel("hideGallimartdPendingUpdatesBadgeWithMessage:connection:"), 122);
    server->addObserver_selector_forMessage(cls, obSel("reloadGallimartdUpdatesWithMessage:connection:"), 110);
}

void SoftwareUpdatesStore::hideGallimartdPendingUpdatesBadgeWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection) {
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) return;
    GallimartdHelper::make()->hideGallimartdPendingUpdatesBadge();
}

void SoftwareUpdatesStore::reloadGallimartdUpdatesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    GallimartdHelper::make()->reloadGallimartdUpdatesWithCompletionBlock([request, channel](bool success, Ref<OBError> error) {
        VSDebugLog(0, "[%@]: Update check complete with result: %d error: %@", kClassName, int(success), error);
        Ref<VSWyreMessage> reply = request ? request->createReply() : nullptr;
        if (!reply || !channel) return;
        VSWyreDictionarySetObject(reply.get(), "0", OBValue(success));
        if (error) VSWyreDictionarySetObject(reply.get(), "1", OBValue(error));
        channel->sendMessage(reply.get());
    });
}

void SoftwareUpdatesStore::clearExpiredHistoryWithMessage_connection(VSWyreMessage*, VSWyreChannel* c) {
    logCaller("[%@]: clearExpiredHistoryWithMessage - Called from client: %@ ", c);
}
void SoftwareUpdatesStore::hidePendingUpdatesBadgeWithMessage_connection(VSWyreMessage*, VSWyreChannel* c) {
    logCaller("[%@]: hidePendingUpdatesBadgeWithMessage - Called from client: %@ ", c);
}
void SoftwareUpdatesStore::migrateWithMessage_connection(VSWyreMessage*, VSWyreChannel* c) {
    logCaller("[%@]: migrateWithMessage - Called from client: %@ ", c);
}
void SoftwareUpdatesStore::modifyStoreWithMessage_connection(VSWyreMessage*, VSWyreChannel* c) {
    logCaller("[%@]: modifyStoreWithMessage - Called from client: %@ ", c);
}
void SoftwareUpdatesStore::reloadWithMessage_connection(VSWyreMessage*, VSWyreChannel* c) {
    logCaller("[%@]: reloadWithMessage - Called from client: %@ ", c);
}
void SoftwareUpdatesStore::removeAllUpdatesBulletinsWithMessage_connection(VSWyreMessage*, VSWyreChannel* c) {
    logCaller("[%@]: removeAllUpdatesBulletinsWithMessage - Called from client: %@ ", c);
}
void SoftwareUpdatesStore::showPendingUpdatesBadgeWithMessage_connection(VSWyreMessage*, VSWyreChannel* c) {
    logCaller("[%@]: showPendingUpdatesBadgeWithMessage - Called from client: %@ ", c);
}

void SoftwareUpdatesStore::obRegister(OBRegistry& r) {
    using S = SoftwareUpdatesStore;
    r.def<S, OBObject>("SoftwareUpdatesStore")
        .factory(nullptr)
        .classMethod("defaultStore", &S::defaultStore)
        .classMethod("observeWyreServer:", &S::observeWyreServer)
        .classMethod("hideGallimartdPendingUpdatesBadgeWithMessage:connection:", &S::hideGallimartdPendingUpdatesBadgeWithMessage_connection)
        .classMethod("reloadGallimartdUpdatesWithMessage:connection:", &S::reloadGallimartdUpdatesWithMessage_connection)
        .classMethod("clearExpiredHistoryWithMessage:connection:", &S::clearExpiredHistoryWithMessage_connection)
        .classMethod("hidePendingUpdatesBadgeWithMessage:connection:", &S::hidePendingUpdatesBadgeWithMessage_connection)
        .classMethod("migrateWithMessage:connection:", &S::migrateWithMessage_connection)
        .classMethod("modifyStoreWithMessage:connection:", &S::modifyStoreWithMessage_connection)
        .classMethod("reloadWithMessage:connection:", &S::reloadWithMessage_connection)
        .classMethod("removeAllUpdatesBulletinsWithMessage:connection:", &S::removeAllUpdatesBulletinsWithMessage_connection)
        .classMethod("showPendingUpdatesBadgeWithMessage:connection:", &S::showPendingUpdatesBadgeWithMessage_connection)
        .exposed("hidePendingUpdatesBadge", &S::hidePendingUpdatesBadge)
        .exposed("noteUpdatesStateChanged", &S::noteUpdatesStateChanged)
        .exposed("postBulletinForInstalledUpdates", &S::postBulletinForInstalledUpdates)
        .exposed("removeAllBulletins", &S::removeAllBulletins)
        .exposed("shouldPerformAutomaticUpdates", &S::shouldPerformAutomaticUpdates)
        .exposed("showPendingUpdatesBadge", &S::showPendingUpdatesBadge)
        .exposed("start", &S::start)
        .exposed("stop", &S::stop)
        .exposed("verifyPendingUpdates", &S::verifyPendingUpdates);
}
