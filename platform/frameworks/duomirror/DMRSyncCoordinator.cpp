/*
 * Turns paired-sync events into sessions, keeping one live coordinator per service name in a
 * process-wide table of weak references. The first coordinator made also installs the stream's
 * handler, which looks up the named service and passes the payload on. The coordinator then makes
 * a new session the active one, invalidates an unfinished predecessor and tells its delegate. One
 * lock guards the table and another each coordinator's delegate and active session; neither is
 * held while the delegate is called.
 */
#include "DMRSyncCoordinator.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/duomirror/DMRSyncSession.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSServiceLauncher.h"

#include <map>

OB_REGISTERS(DMRSyncCoordinator);

namespace {

std::mutex gCoordinatorsLock;

// One coordinator per service in the process; the stream's handler, installed with the first,
// hands each event to the coordinator of the service it names.
std::map<std::string, Weak<DMRSyncCoordinator>>& coordinators() {
    // Allocated and never freed, so a coordinator destroyed late in process exit still finds the
    // table.
    static auto* map = new std::map<std::string, Weak<DMRSyncCoordinator>>();
    return *map;
}

void eventArrived(const std::string& name, const OBValue& payload) {
    // Declared outside the locked block: if this turns out to be the last reference, the
    // destructor takes the same non-recursive lock and would deadlock inside it.
    Ref<DMRSyncCoordinator> coordinator;
    {
        std::lock_guard guard(gCoordinatorsLock);
        auto found = coordinators().find(name);
        if (found != coordinators().end()) coordinator = found->second.lock();
    }
    if (coordinator) coordinator->syncEventArrived(payload);
    else OBLog::logWithSubsystem_category("com.orivane.duomirror", "sync")->error("No coordinator takes syncs of %@", name);
}

}  // namespace

// Lookup and creation share one hold of the lock, so two callers can't make two coordinators for a
// service. An entry whose coordinator is gone locks to null and is overwritten. The table doesn't
// keep the coordinator alive; the caller must.
Ref<DMRSyncCoordinator> DMRSyncCoordinator::syncCoordinatorWithServiceName(std::string serviceName) {
    std::lock_guard guard(gCoordinatorsLock);
    if (Ref<DMRSyncCoordinator> existing = coordinators()[serviceName].lock()) return existing;
    Ref<DMRSyncCoordinator> coordinator = adopt(new DMRSyncCoordinator(serviceName));
    coordinators()[serviceName] = Weak<DMRSyncCoordinator>(coordinator.get());
    static bool listening = [] {
        PSLaunchSession::shared()->setEventStreamHandler(PSLaunchDuomirrorSyncStream, obDispatchGetMainQueue(), eventArrived);
        return true;
    }();
    (void)listening;
    return coordinator;
}

DMRSyncCoordinator::~DMRSyncCoordinator() {
    std::lock_guard guard(gCoordinatorsLock);
    auto found = coordinators().find(_serviceName);
    // A successor may have taken this name between the last release and this lock, so the entry is
    // erased only if it is still this object's own.
    if (found != coordinators().end() && found->second.refersTo(this)) coordinators().erase(found);
}

void DMRSyncCoordinator::setDelegate(OBObject* delegate) {
    std::lock_guard guard(_lock);
    _delegate.set(delegate);
}

Ref<OBObject> DMRSyncCoordinator::delegate() const {
    std::lock_guard guard(_lock);
    return _delegate.object();
}

Ref<DMRSyncSession> DMRSyncCoordinator::activeSyncSession() const {
    std::lock_guard guard(_lock);
    return _active;
}

// A newer sync replaces one still under way, which its delegate hears was invalidated.
void DMRSyncCoordinator::syncEventArrived(const OBValue& payload) {
    static const OBSel begin = obSel("syncCoordinator:beginSyncSession:");
    static const OBSel invalidated = obSel("syncCoordinator:didInvalidateSyncSession:");
    const OBValue& given = payload[DMRSyncSessionIdentifierKey];
    // An identifier of 1 to 128 bytes is kept; an empty one, one of 129 bytes or a value that
    // isn't a string gets a new UUID.
    std::string identifier = given.isString() && !given.string().empty() && given.string().size() <= DMRSyncSessionMaximumIdentifierLength
                                 ? given.string()
                                 : OBUUID::make()->UUIDString();
    Ref<DMRSyncSession> session = DMRSyncSession::make(_serviceName, identifier);
    Ref<DMRSyncSession> previous;
    // The delegate is copied under the lock and messaged after it, so it may call
    // activeSyncSession() or setDelegate() from its callback without deadlocking.
    OBWeakDelegate<DMRSyncCoordinatorDelegate> delegate;
    {
        std::lock_guard guard(_lock);
        previous = _active;
        _active = session;
        delegate = _delegate;
    }
    // The old session is invalidated before the delegate hears of it, and both come before the new
    // one begins. By then activeSyncSession() already answers the new session, so the old one is
    // passed along.
    if (previous && !previous->isCompleted()) {
        previous->invalidate();
        if (delegate.respondsToSelector(invalidated))
            obSend<void>(delegate.object().get(), invalidated, this, previous.get());
    }
    if (delegate.respondsToSelector(begin)) obSend<void>(delegate.object().get(), begin, this, session.get());
}

// The selector strings and signatures here must match those syncEventArrived() sends.
void DMRSyncCoordinator::obRegister(OBRegistry& r) {
    r.protocol("DMRSyncCoordinatorDelegate")
        .required<void(DMRSyncCoordinator*, DMRSyncSession*)>("syncCoordinator:beginSyncSession:")
        .optional<void(DMRSyncCoordinator*, DMRSyncSession*)>("syncCoordinator:didInvalidateSyncSession:")
        .optional<void(DMRSyncCoordinator*)>("syncCoordinatorDidChangeSyncRestriction:")
        .optional<void(DMRSyncCoordinator*)>("syncCoordinatorDidReceiveStartSyncCommand:");
    r.def<DMRSyncCoordinator, OBObject>("DMRSyncCoordinator")
        .classMethod("syncCoordinatorWithServiceName:", &DMRSyncCoordinator::syncCoordinatorWithServiceName)
        .exposed("activeSyncSession", &DMRSyncCoordinator::activeSyncSession)
        .exposed("setDelegate:", &DMRSyncCoordinator::setDelegate);
}
