/*
 * Maps full notification names to handlers and keeps one registration with the notification centre
 * per observed name. The centre calls back on the main queue into _handleNotification, which
 * splits the name, builds a message and runs the matching handler. A send that expects a reply
 * also marks its base name as waiting and starts a timer; a reply, a time-out or clearAllHandlers
 * ends the wait. The handler tables, the waiting set and the timer generations have to change
 * together, which is why the cleanup is kept in a few shared methods.
 */
#include "PRDNCSession.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"

#include <atomic>

OB_REGISTERS(PRDNCSession);

namespace {

// Both settings are shared by all sessions. The time-out is read when a timer starts, so a new
// value does not move a timer that is already running.
std::atomic<double> gReplyTimeout{3.0};
std::atomic<bool> gLogging{false};

Ref<OBLog> proofingLog() { return OBLog::logWithSubsystem_category("FLLibrary", "proofing"); }

// For "host.ready" this gives "host.ready.__param__.STILLALIVE". That name is observed during a
// wait but has no entry of its own made in the handler table.
std::string stillAliveName(const std::string& baseName) {
    return PRDNCMessage::fullNotificationNameForBaseName_param(baseName, kPRDNCReplyStillAlive);
}

}  // namespace

Ref<PRDNCSession> PRDNCSession::make() { return adopt(new PRDNCSession()); }

PRDNCSession::~PRDNCSession() { clearAllHandlers(); }

void PRDNCSession::enableHackForUnitTests() { PSNotifyCenter::setUsesInProcessHub(true); }
void PRDNCSession::setLoggingEnabled(bool enabled) { gLogging = enabled; }
void PRDNCSession::setReplyTimeout(double seconds) { gReplyTimeout = seconds; }
double PRDNCSession::replyTimeout() { return gReplyTimeout.load(); }

// --- The centre -----------------------------------------------------------------------------------------

void PRDNCSession::observe(const std::string& fullName) {
    // A name of exactly 1024 bytes still passes. An already observed name keeps its token;
    // registering again would overwrite it and leave the first registration with nothing to cancel
    // it by.
    if (fullName.size() > kMaximumNameBytes || _observations.count(fullName)) return;
    // The callback holds the session weakly, so a registration does not keep it alive, and a
    // notification that arrives after its end does nothing.
    Weak<PRDNCSession> weak(this);
    int token = -1;
    const uint32_t status = PSNotifyCenter::shared()->registerDispatch(
        fullName, &token, obDispatchGetMainQueue(),
        [weak, fullName](int) {
            if (Ref<PRDNCSession> self = weak.lock()) self->_handleNotification(fullName);
        },
        PSNotifySuspensionBehaviorDrop);
    // A failed registration leaves no entry, so a later observe of the same name tries again.
    if (status == PSNotifyStatusOK) _observations[fullName] = token;
}

// Does nothing for a name that is not observed, so cleanup may pass names that were too long or
// failed to register.
void PRDNCSession::stopObserving(const std::string& fullName) {
    auto it = _observations.find(fullName);
    if (it == _observations.end()) return;
    PSNotifyCenter::shared()->cancel(it->second);
    _observations.erase(it);
}

void PRDNCSession::sendMessage(PRDNCMessage* message) {
    if (!message) {
        OB_REPORT("-[PRDNCSession sendMessage:]", "Invalid parameter not satisfying: %s", "message");
        return;
    }
    const std::string name = message->dncNotificationName();
    if (gLogging) proofingLog()->info("%@, Send %@", description(), name);
    PSNotifyCenter::shared()->post(name);
}

// --- Handlers ----------------------------------------------------------------------------------------------

void PRDNCSession::clearAllHandlers() {
    // The counters are raised and not erased. If they were erased, a new wait on the same base
    // would start again at generation 1 and an old timer of generation 1 would match it.
    for (auto& [base, generation] : _timeoutGenerations) ++generation;
    for (const auto& [name, token] : _observations) PSNotifyCenter::shared()->cancel(token);
    _observations.clear();
    _fullNotName2MessageHandler.clear();
    _baseMessageName2fullNotNames.clear();
    _baseMessageNamesWaitingForReply.clear();
}

// The empty base name keeps a plain handler out of the per-base list, so the end of a wait does
// not remove it.
void PRDNCSession::setHandlerForMessageName_handler(const std::string& name, Handler handler) {
    _setHandlerForFullNotificationName_baseMessageName_handler(name, {}, std::move(handler));
}

void PRDNCSession::setHandlerForMessageName_acceptedParams_handler(const std::string& baseName,
                                                                   const std::vector<std::string>& params, Handler handler) {
    for (const std::string& param : params)
        _setHandlerForFullNotificationName_baseMessageName_handler(
            PRDNCMessage::fullNotificationNameForBaseName_param(baseName, param), baseName, handler);
}

// A second handler for the same full name replaces the first while the existing observation stays.
// The handler is stored even when observe declines the name, so handledNames can list names the
// centre will not deliver.
void PRDNCSession::_setHandlerForFullNotificationName_baseMessageName_handler(const std::string& fullName,
                                                                              const std::string& baseName, Handler handler) {
    _fullNotName2MessageHandler[fullName] = std::move(handler);
    if (!baseName.empty()) _baseMessageName2fullNotNames[baseName].push_back(fullName);
    observe(fullName);
}

std::vector<std::string> PRDNCSession::handledNames() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : _fullNotName2MessageHandler) names.push_back(name);
    return names;
}

// --- Receiving -----------------------------------------------------------------------------------------------

void PRDNCSession::_handleNotification(const std::string& name) {
    if (name.size() > kMaximumNameBytes) return;
    if (gLogging) proofingLog()->info("%@, Received %@", description(), name);
    std::vector<std::string> parts = PRDNCMessage::componentsForFullNotificationName(name);
    // Only exactly two parts count as base and parameter. "a.__param__.b.__param__.c" splits into
    // three and is therefore passed on whole, as a plain name without a parameter.
    const bool withParam = parts.size() == 2;
    Ref<PRDNCMessage> message = withParam ? PRDNCMessage::initWithReceivingConnection_name_param(this, parts[0], parts[1])
                                          : PRDNCMessage::initWithReceivingConnection_name_param(this, name, std::nullopt);
    auto it = _fullNotName2MessageHandler.find(name);
    if (it != _fullNotName2MessageHandler.end()) {
        Handler handler = it->second;  // the handler may change the tables
        // The handler may release the last outside reference to this session, and the tables are
        // still read after it returns.
        Ref<PRDNCSession> hold(this);
        handler(message.get());
        // The wait is checked after the handler has run, because the handler may have called
        // clearAllHandlers; cleaning up a wait that is gone would be reported. Parameters that
        // arrive outside a wait leave their handlers in place.
        if (withParam && _baseMessageNamesWaitingForReply.count(parts[0])) _cleanupReplyHandlersForBaseName(parts[0]);
        return;
    }
    // Reached only when no handler is stored for the full name. A keep-alive restarts the timer
    // and leaves the wait open; outside a wait it is ignored.
    if (withParam && parts[1] == kPRDNCReplyStillAlive && _baseMessageNamesWaitingForReply.count(parts[0])) {
        proofingLog()->info("STILLALIVE received for %@", name);
        _restartTimeoutHandlerForMessage(parts[0]);
    }
}

// --- Waiting for a reply ---------------------------------------------------------------------------------------

void PRDNCSession::sendMessage_acceptedReplies_withReply(PRDNCMessage* message, const std::vector<std::string>& replies,
                                                         Handler handler) {
    if (!message) {
        OB_REPORT("-[PRDNCSession sendMessage:acceptedReplies:withReply:]", "Invalid parameter not satisfying: %s", "message");
        return;
    }
    const std::string& base = message->name();
    // One wait per base name: replies carry only the base and a value, so two waits on the same
    // base could not be told apart.
    if (_baseMessageNamesWaitingForReply.count(base)) {
        OB_REPORT("-[PRDNCSession sendMessage:acceptedReplies:withReply:]", "Already waiting for a reply for message: %s",
                  base.c_str());
        return;
    }
    // All observing is set up before the post at the end, otherwise a quick reply could arrive
    // with nobody listening.
    observe(stillAliveName(base));
    for (const std::string& reply : replies)
        _setHandlerForFullNotificationName_baseMessageName_handler(PRDNCMessage::fullNotificationNameForBaseName_param(base, reply),
                                                                   base, handler);
    // Must come before the timer is started, which reports and returns for a base name that is not
    // waiting.
    _baseMessageNamesWaitingForReply.insert(base);
    _restartTimeoutHandlerForMessage(base);
    sendMessage(message);
}

void PRDNCSession::sendMessage_withBoolReply(PRDNCMessage* message, Handler handler) {
    // Both answers get a copy of the same handler, which tells them apart with paramAsBool and has
    // to accept a null message.
    sendMessage_acceptedReplies_withReply(message, {std::string(kPRDNCReplyYes), std::string(kPRDNCReplyNo)},
                                          std::move(handler));
}

void PRDNCSession::sendMessage_withAckReply(PRDNCMessage* message, Handler handler) {
    sendMessage_acceptedReplies_withReply(message, {std::string(kPRDNCReplyAck)}, std::move(handler));
}

void PRDNCSession::_restartTimeoutHandlerForMessage(const std::string& baseName) {
    if (!_baseMessageNamesWaitingForReply.count(baseName)) {
        OB_REPORT("-[PRDNCSession _restartTimeoutHandlerForMessage:]", "Handling ReplyTimeout for unexpected basename: %s",
                  baseName.c_str());
        return;
    }
    const double timeout = gReplyTimeout.load();
    // A time-out of 0 starts no timer, so the wait stays open until a reply or clearAllHandlers.
    if (timeout == 0) return;
    if (gLogging) proofingLog()->info("Restarting timeout timer for Message %@", baseName);
    // Timers are not cancelled but outdated. The first start takes generation 1 and a keep-alive
    // makes it 2; when the first timer fires it compares 2 with 1 and does nothing, and only the
    // second can end the wait.
    const uint64_t generation = ++_timeoutGenerations[baseName];
    Weak<PRDNCSession> weak(this);
    obDispatchAfterSeconds(timeout, obDispatchGetMainQueue(), [weak, baseName, generation] {
        Ref<PRDNCSession> self = weak.lock();
        if (self && self->_timeoutGenerations[baseName] == generation) self->_handleReplyTimeout(baseName);
    });
}

// Runs the reply handler with null and then removes the wait. The base name still counts as
// waiting while the handler runs, so a new send with reply for the same base from inside it is
// refused.
void PRDNCSession::_handleReplyTimeout(const std::string& baseName) {
    if (gLogging) proofingLog()->info("Cleaning up reply handlers for basename: %@", baseName);
    if (!_baseMessageNamesWaitingForReply.count(baseName)) {
        OB_REPORT("-[PRDNCSession _handleReplyTimeout:]", "Cleaning Up Reply for unexpected basename: %s", baseName.c_str());
        return;
    }
    stopObserving(stillAliveName(baseName));
    // Outdates the pending timers before any handler code runs.
    ++_timeoutGenerations[baseName];
    const std::vector<std::string>& names = _baseMessageName2fullNotNames[baseName];
    // The replies of one send were filed with copies of the same handler, so the last name is
    // enough to find it, and the handler runs once however many replies were accepted.
    auto handler = names.empty() ? _fullNotName2MessageHandler.end() : _fullNotName2MessageHandler.find(names.back());
    if (handler == _fullNotName2MessageHandler.end()) {
        OB_REPORT("-[PRDNCSession _handleReplyTimeout:]", "Invalid parameter not satisfying: %s", "handler");
        return;
    }
    // Copied because the handler may clear the table that holds it, which would destroy the
    // function while it runs.
    Handler run = handler->second;
    Ref<PRDNCSession> hold(this);
    run(nullptr);
    // A handler that called clearAllHandlers has already ended the wait.
    if (_baseMessageNamesWaitingForReply.count(baseName)) _cleanupReplyHandlersForBaseName(baseName);
}

void PRDNCSession::_cleanupReplyHandlersForBaseName(const std::string& baseName) {
    if (!_baseMessageNamesWaitingForReply.count(baseName)) {
        OB_REPORT("-[PRDNCSession _cleanupReplyHandlersForBaseName:]", "Invalid parameter not satisfying: %s",
                  "[self.baseMessageNamesWaitingForReply containsObject:baseName]");
        return;
    }
    // Makes the running timer stale, so a wait that got its reply does not also report a time-out.
    ++_timeoutGenerations[baseName];
    stopObserving(stillAliveName(baseName));
    // Drops every full name filed under the base, so the replies that did not come stop being
    // observed too. After a "YES", the "NO" name goes as well.
    for (const std::string& name : _baseMessageName2fullNotNames[baseName]) {
        stopObserving(name);
        _fullNotName2MessageHandler.erase(name);
    }
    _baseMessageName2fullNotNames.erase(baseName);
    _baseMessageNamesWaitingForReply.erase(baseName);
}

void PRDNCSession::obRegister(OBRegistry& r) {
    r.def<PRDNCSession, OBObject>("PRDNCSession")
        .exposed("clearAllHandlers", &PRDNCSession::clearAllHandlers)
        .classMethod("setReplyTimeout:", &PRDNCSession::setReplyTimeout)
        .classMethod("setLoggingEnabled:", &PRDNCSession::setLoggingEnabled)
        .classMethod("enableHackForUnitTests", &PRDNCSession::enableHackForUnitTests);
}
