/*
 * Ties a sync's lifetime to a process transaction: the constructor opens it, and the first of
 * completion, invalidation or destruction closes it. Completion and invalidation both go through
 * finish, whose lock lets one of them win, and only a winning completion sends a message to the
 * paired device.
 */
#include "DMRSyncSession.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/peerlink/PeerlinkLink.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/system/PSLaunchSession.h"

OB_REGISTERS(DMRSyncSession);

namespace {

const Ref<OBLog>& duomirrorLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.duomirror", "sync");
    return log;
}

}  // namespace

DMRSyncSession::DMRSyncSession(std::string serviceName, std::string identifier)
    : _serviceName(std::move(serviceName)), _identifier(std::move(identifier)) {
    PSLaunchSession::shared()->beginTransaction();
}

DMRSyncSession::~DMRSyncSession() {
    // Covers a session dropped while still running; a finished one has already closed its
    // transaction in finish.
    if (!_completed && !_invalidated) PSLaunchSession::shared()->endTransaction();
}

Ref<DMRSyncSession> DMRSyncSession::make(std::string serviceName, std::string identifier) {
    return adopt(new DMRSyncSession(std::move(serviceName), std::move(identifier)));
}

bool DMRSyncSession::isCompleted() const {
    std::lock_guard guard(_lock);
    return _completed;
}

bool DMRSyncSession::isInvalidated() const {
    std::lock_guard guard(_lock);
    return _invalidated;
}

// Ends the session once, either way; answers whether this call ended it.
bool DMRSyncSession::finish(bool completed) {
    {
        std::lock_guard guard(_lock);
        // The first ending stands: after syncDidComplete, a later invalidate returns here and
        // _invalidated stays false.
        if (_completed || _invalidated) return false;
        (completed ? _completed : _invalidated) = true;
    }
    // Runs outside the lock, and only for the call that changed a flag, so the transaction is
    // closed once.
    PSLaunchSession::shared()->endTransaction();
    return true;
}

void DMRSyncSession::syncDidComplete() {
    if (!finish(true)) return;
    OBValue message = VSWyreCreateMessageDictionary(PeerlinkLinkMessageSyncDidComplete);
    message.set(std::string(PeerlinkLinkServiceKey), _serviceName);
    message.set(std::string(PeerlinkLinkSubjectKey), _identifier);
    Ref<OBError> error;
    // A failed request is logged and the session stays completed; calling again does not resend,
    // because finish then answers false.
    if (!PeerlinkLink::shared()->request(message, &error))
        duomirrorLog()->error("The paired device did not hear that sync %@ completed: %@", _identifier,
                              error ? error->localizedDescription() : std::string());
}

// Sends nothing to the paired device. The answer is dropped because a session that is already over
// needs no more work.
void DMRSyncSession::invalidate() { finish(false); }

void DMRSyncSession::obRegister(OBRegistry& r) {
    r.def<DMRSyncSession, OBObject>("DMRSyncSession")
        .ivar("_identifier", &DMRSyncSession::_identifier)
        .exposed("syncDidComplete", &DMRSyncSession::syncDidComplete)
        .exposed("isCompleted", &DMRSyncSession::isCompleted);
}
