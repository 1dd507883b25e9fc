#pragma once
// The daemon's face of software updates, which belong to the application-store
// daemon: it serves the badge and reload messages by handing them over, and
// its other operations do nothing (or answer false, or fail).

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <functional>

class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

class SoftwareUpdatesStore : public OBObject {
public:
    static SoftwareUpdatesStore* defaultStore();
    static void observeWyreServer(VSWyreServer* server);

    void hidePendingUpdatesBadge() {}
    void noteUpdatesStateChanged() {}
    // One bulletin for the updates installed today, kept up to date under its record.
    void postBulletinForInstalledUpdates();
    // Always fails (VSErrorDomain 100), on the caller's thread.
    void reloadWithCompletionBlock(const std::function<void(bool, Ref<OBError>)>& completion);
    void removeAllBulletins() {}
    bool shouldPerformAutomaticUpdates() const { return false; }
    void showPendingUpdatesBadge() {}
    void start() {}
    void stop() {}
    void verifyPendingUpdates() {}

    // 122 (entitled clients only) and 110.
    static void hideGallimartdPendingUpdatesBadgeWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void reloadGallimartdUpdatesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    // Handlers no message reaches any more: each logs its caller.
    static void clearExpiredHistoryWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection);
    static void hidePendingUpdatesBadgeWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection);
    static void migrateWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection);
    static void modifyStoreWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection);
    static void reloadWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection);
    static void removeAllUpdatesBulletinsWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection);
    static void showPendingUpdatesBadgeWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    SoftwareUpdatesStore() = default;
};
