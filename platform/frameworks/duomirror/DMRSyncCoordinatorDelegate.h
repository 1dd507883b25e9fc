#pragma once
// What a sync coordinator asks of its delegate, always on the main queue.
// `syncCoordinator:beginSyncSession:` is required; the others are optional and
// sent only to a delegate that answers them.

class DMRSyncCoordinator;
class DMRSyncSession;

class DMRSyncCoordinatorDelegate {
public:
    virtual ~DMRSyncCoordinatorDelegate() = default;
    // "syncCoordinator:beginSyncSession:"
    virtual void syncCoordinator_beginSyncSession(DMRSyncCoordinator* coordinator, DMRSyncSession* session) = 0;
    // "syncCoordinator:didInvalidateSyncSession:": a session was replaced by a newer one before it completed.
    virtual void syncCoordinator_didInvalidateSyncSession(DMRSyncCoordinator*, DMRSyncSession*) {}
    // "syncCoordinatorDidChangeSyncRestriction:"
    virtual void syncCoordinatorDidChangeSyncRestriction(DMRSyncCoordinator*) {}
    // "syncCoordinatorDidReceiveStartSyncCommand:"
    virtual void syncCoordinatorDidReceiveStartSyncCommand(DMRSyncCoordinator*) {}
};
