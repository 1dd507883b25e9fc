/*
 * Matches downloads to connected handler processes, opens sessions for them and reports how those
 * sessions end. The registries of clients, global handlers, sessions and observers are touched on
 * one serial state queue: changes are queued with _async, while lookups and opens wait with _sync.
 * Observers are called on a second serial queue, so they may call back into the waiting methods
 * without deadlock. A session lives in _sessions until an end call takes it out, or until its
 * handler disconnects and it moves to _disconnectedSessions for a grace period.
 */
#include "vendord/downloads/controller/DownloadHandlerManager.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "vendord/downloads/controller/DownloadHandlerClient.h"
#include "vendord/downloads/controller/DownloadHandlerSession.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"
#include "vendord/frame/WyreClient.h"

#include <algorithm>

OB_REGISTERS(DownloadHandlerManager);

namespace {

constexpr const char* kClassName = "DownloadHandlerManager";
// These numbers travel in key "0" of a message and must agree with what the handler process
// expects. The two start messages are sent with a reply block; cancel and pause are sent without
// one.
constexpr int64_t kStartPhaseMessage = 1000;
constexpr int64_t kCancelMessage = 1001;
constexpr int64_t kPauseMessage = 1002;
constexpr int64_t kStartAuthenticationMessage = 1005;

// Observers are found by these selector names at delivery, so an observer has to register exactly
// the same string to be called.
OBSel handlersDidChange() { return obSel("downloadHandlerManagerHandlersDidChange:"); }
OBSel sessionsDidChange() { return obSel("downloadHandlerManager:sessionsDidChange:"); }

// A reply that says the connection is gone, rather than one the handler gave.
bool isBrokenConnection(const Ref<OBError>& error) { return bool(error); }

}  // namespace

DownloadHandlerManager* DownloadHandlerManager::handlerManager() {
    // The shared manager is leaked on purpose of lifetime: its destructor doesn't run at exit, so
    // blocks still queued then don't meet a destroyed object.
    static DownloadHandlerManager* manager = make().leak();
    return manager;
}

Ref<DownloadHandlerManager> DownloadHandlerManager::make() {
    Ref<DownloadHandlerManager> manager = adopt(new DownloadHandlerManager());
    // The notification centre keeps the block, so a strong reference here would keep the manager
    // alive and its destructor, which removes the observation, would not run.
    Weak<DownloadHandlerManager> weak(manager.get());
    manager->_disconnectObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [weak](OBNotification* n) {
            if (Ref<DownloadHandlerManager> strong = weak.lock()) strong->_clientDisconnected(n);
        });
    return manager;
}

DownloadHandlerManager::DownloadHandlerManager()
    : _stateQueue(obDispatchQueueCreate("com.orivane.vendord.DownloadHandlerManager", OBDispatchQueueSerial)),
      _observerQueue(obDispatchQueueCreate("com.orivane.vendord.DownloadHandlerManager.observers", OBDispatchQueueSerial)) {}

DownloadHandlerManager::~DownloadHandlerManager() {
    if (_disconnectObservation) OBNotificationCenter::defaultCenter()->removeObserver(_disconnectObservation.get());
}

void DownloadHandlerManager::_async(std::function<void(DownloadHandlerManager&)> block) {
    // The queued block holds a strong reference, so the manager outlives work that has been queued
    // but not yet run.
    Ref<DownloadHandlerManager> self(this);
    obDispatchAsync(_stateQueue.get(), [self, block = std::move(block)] { block(*self); });
}

// This waits on the serial state queue, so it must not be called from a block already running
// there; that would deadlock. Code inside _async blocks uses the underscore helpers and the maps
// directly instead.
void DownloadHandlerManager::_sync(const std::function<void()>& block) { obDispatchSync(_stateQueue.get(), block); }

void DownloadHandlerManager::waitUntilIdleForTesting() {
    // The state queue is drained first because its blocks are what add work to the observer queue.
    // In the other order, a notification queued late would be missed.
    _sync([] {});
    obDispatchSync(_observerQueue.get(), [] {});
}

// --- observers ---------------------------------------------------------------------------

void DownloadHandlerManager::addHandlerObserver(OBObject* observer) {
    if (!observer) return;
    Weak<OBObject> weak(observer);
    _async([weak](DownloadHandlerManager& m) {
        Ref<OBObject> held = weak.lock();
        if (!held) return;
        // Entries whose observer has died are dropped here, so the list doesn't grow with
        // short-lived observers. The check after it keeps an observer that is added twice from
        // being told twice.
        std::erase_if(m._observers, [](const Weak<OBObject>& w) { return !w.lock(); });
        for (const auto& existing : m._observers)
            if (existing.lock().get() == held.get()) return;
        m._observers.push_back(weak);
    });
}

void DownloadHandlerManager::removeHandlerObserver(OBObject* observer) {
    // The pointer is used for comparison alone and isn't dereferenced, since the observer may be
    // destroyed before the block runs.
    const OBObject* gone = observer;
    _async([gone](DownloadHandlerManager& m) {
        std::erase_if(m._observers, [gone](const Weak<OBObject>& w) {
            Ref<OBObject> held = w.lock();
            return !held || held.get() == gone;
        });
    });
}

void DownloadHandlerManager::_tellHandlersDidChange() {
    // Observers are copied on the state queue and locked again at delivery. One that dies in
    // between is skipped, but one removed after this copy can still get this last call.
    std::vector<Weak<OBObject>> observers = _observers;
    Ref<DownloadHandlerManager> self(this);
    obDispatchAsync(_observerQueue.get(), [self, observers] {
        for (const auto& weak : observers)
            if (Ref<OBObject> observer = weak.lock(); observer && obRespondsToSelector(observer.get(), handlersDidChange()))
                obSendBoxed(observer.get(), handlersDidChange(), {OBValue(Ref<OBObject>(self.get()))});
    });
}

void DownloadHandlerManager::_tellSessionsDidChange(std::vector<Ref<DownloadHandlerSession>> sessions) {
    if (sessions.empty()) return;
    std::vector<Weak<OBObject>> observers = _observers;
    Ref<DownloadHandlerManager> self(this);
    OBArray changed;
    // Observers receive the session objects themselves, not copies like those
    // openSessionWithProperties returns. They must look at the session's state, because property
    // changes on an open session are reported through here too.
    for (auto& session : sessions) changed.push_back(OBValue(Ref<OBObject>(session.get())));
    obDispatchAsync(_observerQueue.get(), [self, observers, changed] {
        for (const auto& weak : observers)
            if (Ref<OBObject> observer = weak.lock(); observer && obRespondsToSelector(observer.get(), sessionsDidChange()))
                obSendBoxed(observer.get(), sessionsDidChange(), {OBValue(Ref<OBObject>(self.get())), OBValue(changed)});
    });
}

// --- handlers ----------------------------------------------------------------------------

void DownloadHandlerManager::addDownloadHandler(Ref<DownloadHandlerClient> client) {
    if (!client) return;
    _async([client](DownloadHandlerManager& m) {
        // Reading the client's fields waits on the client's own queue from the state queue. Code
        // running on a client queue must therefore not wait on the manager, or the two could block
        // each other.
        int64_t handlerID = client->handlerIdentifier();
        VSDebugLog(2, "%@: Adding download handler: %lld, %@", kClassName, (long long)handlerID, client->clientIdentifier());
        auto found = m._clients.find(handlerID);
        // For the same connection the registered object stays and just takes over three settings,
        // so the declined sessions it holds survive. A different connection under the same ID
        // replaces the object.
        if (found != m._clients.end() && found->second->copyInputConnection().get() == client->copyInputConnection().get()) {
            // The same connection again: its new settings, the same registration.
            found->second->setDownloadPhasesToIgnore(client->downloadPhasesToIgnore());
            found->second->setSessionsNeedPowerAssertion(client->sessionsNeedPowerAssertion());
            found->second->setSessionsShouldBlockOtherDownloads(client->sessionsShouldBlockOtherDownloads());
        } else {
            bool wasRegistered = found != m._clients.end();
            m._clients[handlerID] = client;
            // A handler that comes back under an ID no longer registered ends the grace period
            // early: its disconnected sessions are reported now, so whoever waits for them can
            // reopen without sitting out the timer.
            if (!wasRegistered) m._endDisconnectedSessionsForClientID(client->clientIdentifier());
        }
        m._tellHandlersDidChange();
    });
}

Ref<DownloadHandlerClient> DownloadHandlerManager::copyClientWithHandlerID(int64_t handlerID) {
    Ref<DownloadHandlerClient> client;
    _sync([&] {
        auto found = _clients.find(handlerID);
        // Despite the method's name, this hands out the registered object itself, so changes made
        // through it affect the live client. An unknown ID gives null.
        if (found != _clients.end()) client = found->second;
    });
    return client;
}

void DownloadHandlerManager::modifyDownloadHandlerWithID_usingBlock(int64_t handlerID, const std::function<void(DownloadHandlerClient*)>& block) {
    Ref<DownloadHandlerClient> client = copyClientWithHandlerID(handlerID);
    // The block runs on the caller's thread, outside the state queue, and receives null when the
    // ID is unknown, so it has to check. Observers are told afterwards, and only if there was a
    // client.
    block(client.get());
    if (client) _async([](DownloadHandlerManager& m) { m._tellHandlersDidChange(); });
}

void DownloadHandlerManager::resetDisavowedSessionsForHandlerWithID(int64_t handlerID) {
    _async([handlerID](DownloadHandlerManager& m) {
        auto found = m._clients.find(handlerID);
        if (found == m._clients.end()) return;
        auto reset = found->second->resetDisavowedSessionProperties();
        // Observers hear of a reset only when it removed something; a list that is missing or
        // already empty changes nothing.
        if (!reset || reset->empty()) return;
        VSDebugLog(2, "%@: Reset %ld disavowed properties for client: %@", kClassName, (long)reset->size(), found->second->clientIdentifier());
        m._tellHandlersDidChange();
    });
}

void DownloadHandlerManager::setGlobalDownloadHandlerID_forClientID(int64_t handlerID, std::string clientID) {
    _async([handlerID, clientID](DownloadHandlerManager& m) {
        auto found = m._globalHandlers.find(clientID);
        // An ID of 0 stands for no global handler, both as the old value and as the request to
        // remove one. Setting the ID that is already in place stops below without disconnecting or
        // telling anyone.
        int64_t old = found == m._globalHandlers.end() ? 0 : found->second;
        if (handlerID != 0) {
            VSDebugLog(2, "%@: Using download handler %lld for client: %@", kClassName, (long long)handlerID, clientID);
            m._globalHandlers[clientID] = handlerID;
        } else {
            VSDebugLog(2, "%@: Removing download handler for client: %@", kClassName, clientID);
            m._globalHandlers.erase(clientID);
        }
        if (handlerID == old) return;
        // Changing from handler 3 to 5 disconnects the open sessions of handler 3, whichever
        // client they were opened for. Going from 0 to 5 disconnects none. These sessions are
        // reported at once, with no grace period.
        std::vector<Ref<DownloadHandlerSession>> disconnected = m._disconnectSessionsForHandlerID(old);
        m._tellHandlersDidChange();
        m._tellSessionsDidChange(std::move(disconnected));
    });
}

void DownloadHandlerManager::_clientDisconnected(OBNotification* notification) {
    // The observation has no object filter, so disconnects of other kinds of client arrive here
    // too and the cast drops them.
    Ref<DownloadHandlerClient> gone = obCast<DownloadHandlerClient>(notification->object());
    if (!gone) return;
    _async([gone](DownloadHandlerManager& m) {
        int64_t handlerID = gone->handlerIdentifier();
        auto found = m._clients.find(handlerID);
        // Only the registration of that very client ends (one registered anew since stays).
        if (found == m._clients.end() || found->second.get() != gone.get()) return;
        Ref<DownloadHandlerClient> client = found->second;
        // The sessions leave _sessions now, so no new message finds them, but observers aren't
        // told yet. They wait in _disconnectedSessions for the handler's return, a late answer or
        // the timer.
        std::vector<Ref<DownloadHandlerSession>> disconnected = m._disconnectSessionsForHandlerID(handlerID);
        // What was already sent to the handler still reaches it: the connection goes once it is drained.
        m._releaseOutputConnectionWhenDrained(client->outputConnection(), OBClock::shared().now() + kOutputConnectionLingerPeriod);
        // Later sends find no output connection on this client, while the drain step holds its own
        // reference to the old one.
        client->setOutputConnectionWithConnection(nullptr);
        m._clients.erase(found);
        m._tellHandlersDidChange();
        if (disconnected.empty()) return;
        std::string clientID = client->clientIdentifier();
        VSDebugLog(2, "%@: Disconnecting %lu sessions for client: %@ after 20 seconds", kClassName, (unsigned long)disconnected.size(), clientID);
        m._disconnectedSessions[clientID] = std::move(disconnected);
        Weak<DownloadHandlerManager> weak(&m);
        // The timer captures the client identifier rather than the sessions. If the handler's
        // return or late answers have already emptied the entry, the timer finds nothing under
        // that identifier and reports nothing.
        obDispatchAfterSeconds(kDisconnectGracePeriod, m._stateQueue.get(), [weak, clientID] {
            Ref<DownloadHandlerManager> strong = weak.lock();
            if (!strong || !strong->_disconnectedSessions.contains(clientID)) return;
            VSDebugLog(2, "%@: Timing out sessions for client: %@", kClassName, clientID);
            strong->_endDisconnectedSessionsForClientID(clientID);
        });
    });
}

void DownloadHandlerManager::_releaseOutputConnectionWhenDrained(Ref<VSWyreConnection> output, double deadline) {
    VSWyreChannel* channel = output ? output->wyreConnection() : nullptr;
    if (!channel) return;
    // Three things end the wait: the channel is already invalid, its queue is empty, or the
    // deadline has passed. The deadline keeps a peer that has stopped reading from holding the
    // connection open for good.
    if (!channel->isValid() || channel->queuedOutputBytes() == 0 || OBClock::shared().now() >= deadline) {
        ++_releasedOutputConnections;
        return output->cancel();
    }
    Weak<DownloadHandlerManager> weak(this);
    // Each poll carries the original deadline, so retrying doesn't extend it. The block owns the
    // connection, and if the manager has gone by then it cancels the connection itself.
    obDispatchAfterSeconds(kOutputConnectionDrainInterval, _stateQueue.get(), [weak, output, deadline] {
        if (Ref<DownloadHandlerManager> strong = weak.lock()) strong->_releaseOutputConnectionWhenDrained(output, deadline);
        else output->cancel();
    });
}

size_t DownloadHandlerManager::releasedOutputConnectionCountForTesting() {
    size_t count = 0;
    _sync([&] { count = _releasedOutputConnections; });
    return count;
}

std::vector<Ref<DownloadHandlerSession>> DownloadHandlerManager::_disconnectSessionsForHandlerID(int64_t handlerID) {
    std::vector<Ref<DownloadHandlerSession>> disconnected;
    // ID 0 means no handler, so it matches no session even if one carried that value.
    if (handlerID == 0) return disconnected;
    for (auto it = _sessions.begin(); it != _sessions.end();) {
        if (it->second->activeHandlerIdentifier() != handlerID) {
            ++it;
            continue;
        }
        it->second->setSessionState(DownloadHandlerSessionStateDisconnected);
        disconnected.push_back(it->second);
        // erase returns the next valid position, which is why the loop advances by hand. The
        // caller receives the removed sessions and decides whether to report them now or after the
        // grace period.
        it = _sessions.erase(it);
    }
    return disconnected;
}

void DownloadHandlerManager::_endDisconnectedSessionsForClientID(const std::string& clientID) {
    auto found = _disconnectedSessions.find(clientID);
    if (found == _disconnectedSessions.end()) return;
    // The list is moved out and its entry erased before observers are told, so a second call for
    // the same client finds nothing and the sessions are reported once.
    std::vector<Ref<DownloadHandlerSession>> sessions = std::move(found->second);
    _disconnectedSessions.erase(found);
    _tellSessionsDidChange(std::move(sessions));
}

// --- sessions ----------------------------------------------------------------------------

DownloadHandlerClient* DownloadHandlerManager::_clientForProperties(const DownloadSessionProperties* properties) const {
    if (!properties) return nullptr;
    // A handler named in the properties wins. With 0, the global handler for the client identifier
    // is used: if that client is mapped to 7, the result is client 7, provided it is connected. A
    // named handler that isn't connected doesn't fall back to the global one.
    int64_t handlerID = properties->handlerIdentifier();
    if (handlerID == 0) {
        auto global = _globalHandlers.find(properties->clientIdentifier());
        if (properties->clientIdentifier().empty() || global == _globalHandlers.end()) return nullptr;
        handlerID = global->second;
    }
    auto found = _clients.find(handlerID);
    if (found == _clients.end()) return nullptr;
    // The raw pointer is owned by _clients and stays good only while the caller remains on the
    // state queue.
    DownloadHandlerClient* client = found->second.get();
    if (const auto& phase = properties->downloadPhase()) {
        auto ignored = client->downloadPhasesToIgnore();
        // A phase the handler chose to ignore counts as having no handler. Properties without a
        // phase skip this test.
        if (ignored && ignored->count(*phase)) return nullptr;
    }
    return client;
}

bool DownloadHandlerManager::canOpenSessionWithProperties(const DownloadSessionProperties* properties) {
    bool can = false;
    // This doesn't look at the per-handler session limit, so a true answer can still be followed
    // by a refused open.
    _sync([&] { can = _clientForProperties(properties) != nullptr; });
    return can;
}

Ref<DownloadHandlerSession> DownloadHandlerManager::openSessionWithProperties(const DownloadSessionProperties* properties) {
    Ref<DownloadHandlerSession> opened;
    // Lookup, limit check and insertion share one block on the state queue, so two callers opening
    // at once can't both take the last place.
    _sync([&] {
        DownloadHandlerClient* client = _clientForProperties(properties);
        if (!client) return;
        int64_t handlerID = client->handlerIdentifier();
        size_t held = size_t(std::count_if(_sessions.begin(), _sessions.end(), [&](const auto& s) { return s.second->activeHandlerIdentifier() == handlerID; }));
        // The count covers open sessions alone; those in their grace period have left _sessions. A
        // handler already holding kMaximumSessionsPerHandler sessions is refused, and the caller
        // gets null, just as when no handler fits.
        if (held >= kMaximumSessionsPerHandler) {
            VSDebugLog(1, "%@: Refusing a session past %lu open ones for handler: %lld", kClassName, (unsigned long)kMaximumSessionsPerHandler,
                       (long long)handlerID);
            return;
        }
        // The session brings its own ID, so a new one is made until the ID isn't in use among the
        // open sessions. Inserting a clash would silently replace another download's session.
        Ref<DownloadHandlerSession> session = DownloadHandlerSession::initWithSessionProperties(properties);
        while (_sessions.contains(session->sessionID())) session = DownloadHandlerSession::initWithSessionProperties(properties);
        session->setActiveHandlerIdentifier(handlerID);
        // The client's settings are copied at opening, so later changes to the client affect new
        // sessions but not this one.
        session->setBlocksOtherDownloads(client->sessionsShouldBlockOtherDownloads());
        session->setNeedsPowerAssertion(client->sessionsNeedPowerAssertion());
        _sessions[session->sessionID()] = session;
        VSDebugLog(2, "%@: Opened session with ID: %lld for download: %lld handler: %lld", kClassName, (long long)session->sessionID(),
                   (long long)(properties ? properties->downloadIdentifier() : 0), (long long)handlerID);
        // The caller gets a copy, so reading it doesn't race with the state queue. It doesn't
        // follow later state changes; those come through the observer call.
        opened = session->copy();
    });
    return opened;
}

Ref<OBObject> DownloadHandlerManager::openSessionWithPropertyValues(const OBDictionary& values) {
    OBValue dictionary(values);
    Ref<DownloadSessionProperties> properties = DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier(
        dictionary["clientIdentifier"].isString() ? dictionary["clientIdentifier"].string() : std::string(),
        dictionary["handlerIdentifier"].longLongValue());
    properties->setDownloadIdentifier(dictionary["downloadIdentifier"].longLongValue());
    properties->setAssetIdentifier(dictionary["assetIdentifier"].longLongValue());
    if (dictionary["downloadPhase"].isString()) properties->setDownloadPhase(dictionary["downloadPhase"].string());
    return openSessionWithProperties(properties.get());
}

Ref<DownloadHandlerSession> DownloadHandlerManager::sessionForSessionID(int64_t sessionID) {
    Ref<DownloadHandlerSession> session;
    _sync([&] {
        auto found = _sessions.find(sessionID);
        // Only open sessions are found. One in its grace period gives null here, although a late
        // answer can still end it.
        if (found != _sessions.end()) session = found->second->copy();
    });
    return session;
}

bool DownloadHandlerManager::hasSessionForDownloadID(int64_t downloadID) {
    bool held = false;
    _sync([&] {
        // Sessions without properties are skipped, and those of a disconnected handler don't
        // count, as they are no longer in _sessions.
        for (const auto& [id, session] : _sessions)
            if (session->sessionProperties() && session->sessionProperties()->downloadIdentifier() == downloadID) held = true;
    });
    return held;
}

int64_t DownloadHandlerManager::handlerIDOfSessionWithID(int64_t sessionID) {
    int64_t handlerID = 0;
    _sync([&] {
        auto found = _sessions.find(sessionID);
        if (found != _sessions.end()) handlerID = found->second->activeHandlerIdentifier();
    });
    return handlerID;
}

void DownloadHandlerManager::_sendMessage_forSession_withReply(int64_t number, DownloadHandlerSession* session,
                                                              std::function<void(const OBValue&, const Ref<OBError>&)> reply) {
    auto client = _clients.find(session->activeHandlerIdentifier());
    Ref<VSWyreConnection> output = client == _clients.end() ? nullptr : client->second->outputConnection();
    if (!output) {
        // With no connection the reply runs at once with an empty answer and no error. For a start
        // message that is neither yes nor no, so the session is failed rather than disconnected.
        if (reply) reply(OBValue(), nullptr);
        return;
    }
    DownloadSessionProperties* properties = session->sessionProperties();
    OBDictionary message{{"0", number}, {"1", session->sessionID()}};
    // Keys "2" to "5" are sent only when there are properties, with the phase left out if unset
    // and the budget left out unless it is a number.
    if (properties) {
        message.set("2", properties->downloadIdentifier());
        message.set("3", properties->assetIdentifier());
        if (properties->downloadPhase()) message.set("4", *properties->downloadPhase());
        if (properties->quenbyBudget().isNumber()) message.set("5", properties->quenbyBudget());
    }
    VSDebugLog(2, "%@: Send session message: %lld to client: %@", kClassName, (long long)number, client->second->clientIdentifier());
    if (reply) output->sendMessage_withReply(OBValue(std::move(message)), std::move(reply));
    else output->sendMessage(OBValue(std::move(message)));
}

void DownloadHandlerManager::beginSessionWithID(int64_t sessionID) {
    _async([sessionID](DownloadHandlerManager& m) {
        VSDebugLog(2, "%@: Begin session with ID: %lld", kClassName, (long long)sessionID);
        Weak<DownloadHandlerManager> weak(&m);
        // The reply just queues follow-up work, so it can run on the state queue or elsewhere. An
        // error disconnects the session, which lets a waiting operation reopen it; true leaves it
        // open; false releases it; an answer that isn't a boolean fails it.
        auto reply = [weak, sessionID](const OBValue& answer, const Ref<OBError>& error) {
            Ref<DownloadHandlerManager> strong = weak.lock();
            if (!strong) return;
            if (isBrokenConnection(error)) return strong->disconnectDownloadSessionWithID(sessionID);
            const OBValue& started = answer["0"];
            if (started.isBool() && started.boolValue()) return;
            if (started.isBool()) {
                VSDebugLog(2, "%@: Client handler returned NO for open session: %lld", kClassName, (long long)sessionID);
                return strong->releaseDownloadSessionWithID(sessionID);
            }
            strong->failDownloadSessionWithID_error(sessionID, nullptr);
        };
        auto found = m._sessions.find(sessionID);
        // A session that isn't open takes the same path as an unusable answer. If it is waiting
        // out its grace period, it is failed now; if it is unknown, the queued failure finds
        // nothing.
        if (found == m._sessions.end()) return reply(OBValue(), nullptr);
        bool authentication = found->second->sessionProperties() && found->second->sessionProperties()->authenticationChallenge();
        m._sendMessage_forSession_withReply(authentication ? kStartAuthenticationMessage : kStartPhaseMessage, found->second.get(), reply);
    });
}

void DownloadHandlerManager::pauseSessionWithID(int64_t sessionID) {
    _async([sessionID](DownloadHandlerManager& m) {
        auto found = m._sessions.find(sessionID);
        // Pausing sends a message and changes nothing here: the session stays open in its current
        // state.
        if (found != m._sessions.end()) m._sendMessage_forSession_withReply(kPauseMessage, found->second.get(), nullptr);
    });
}

void DownloadHandlerManager::cancelSessionWithID(int64_t sessionID) {
    _async([sessionID](DownloadHandlerManager& m) {
        auto found = m._sessions.find(sessionID);
        // The message must go before the end, because ending removes the session and with it the
        // way to its handler. The end is reported without waiting for the handler to confirm.
        if (found != m._sessions.end()) m._sendMessage_forSession_withReply(kCancelMessage, found->second.get(), nullptr);
        m._endSessionWithID_state(sessionID, DownloadHandlerSessionStateFailed, "%@: Cancel session with ID: %lld");
    });
}

void DownloadHandlerManager::retrySessionWithID(int64_t sessionID) {
    _async([sessionID](DownloadHandlerManager& m) {
        auto found = m._sessions.find(sessionID);
        // The handler gets the same cancel message as for a cancel, but observers see Disconnected
        // instead of Failed, which makes a waiting authentication operation open a new session.
        if (found != m._sessions.end()) m._sendMessage_forSession_withReply(kCancelMessage, found->second.get(), nullptr);
        m._endSessionWithID_state(sessionID, DownloadHandlerSessionStateDisconnected, "%@: Retry session with ID: %lld");
    });
}

void DownloadHandlerManager::_endSessionWithID_state(int64_t sessionID, int64_t state, const char* line) {
    VSDebugLog(2, line, kClassName, (long long)sessionID);
    _endSessionWithID_state_error(sessionID, state, nullptr);
}

// The format is kept as a bare pointer until the block runs, so it must be a string literal or
// live as long. It takes the class name first and then the session ID.
void DownloadHandlerManager::_queueEnd(int64_t sessionID, int64_t state, const char* line) {
    _async([sessionID, state, line](DownloadHandlerManager& m) { m._endSessionWithID_state(sessionID, state, line); });
}

// This and the calls below differ just in the end state they report. The first end to run takes
// the session out, so a finish that follows a cancel finds nothing and is ignored.
void DownloadHandlerManager::finishDownloadSessionWithID(int64_t id) { _queueEnd(id, DownloadHandlerSessionStateFinished, "%@: Finish session with ID: %lld"); }
void DownloadHandlerManager::releaseDownloadSessionWithID(int64_t id) { _queueEnd(id, DownloadHandlerSessionStateReleased, "%@: Release session with ID: %lld"); }
void DownloadHandlerManager::disconnectDownloadSessionWithID(int64_t id) {
    _queueEnd(id, DownloadHandlerSessionStateDisconnected, "%@: Disconnect session with ID: %lld");
}
void DownloadHandlerManager::cancelAuthenticationSessionWithID(int64_t id) {
    _queueEnd(id, DownloadHandlerSessionStateAuthenticationCanceled, "%@: Cancel authentication session with ID: %lld");
}
void DownloadHandlerManager::continueAuthenticationSessionWithID(int64_t id) {
    _queueEnd(id, DownloadHandlerSessionStateAuthenticationContinued, "%@: Continue authentication session with ID: %lld");
}
void DownloadHandlerManager::performDefaultForAuthenticationSessionWithID(int64_t id) {
    _queueEnd(id, DownloadHandlerSessionStateDefaultAuthentication, "%@: Perform default authentication for session with ID: %lld");
}
void DownloadHandlerManager::rejectSpaceForAuthenticationSessionWithID(int64_t id) {
    _queueEnd(id, DownloadHandlerSessionStateProtectionSpaceRejected, "%@: Reject space for authentication session with ID: %lld");
}

void DownloadHandlerManager::useCredential_forAuthenticationSessionWithID(Ref<OBObject> credential, int64_t sessionID) {
    _async([credential, sessionID](DownloadHandlerManager& m) {
        // The credential's description shows no password.
        VSDebugLog(2, "%@: Use credential: %@ for session with ID: %lld", kClassName, credential ? credential->description() : std::string("(null)"),
                   (long long)sessionID);
        // The credential is set through the callback that runs before observers are told, so it is
        // already in place when they read the session.
        m._endSessionWithID_state_error(sessionID, DownloadHandlerSessionStateCredentialSupplied, nullptr,
                                        [&](DownloadHandlerSession* session) { session->setURLCredential(credential); });
    });
}

void DownloadHandlerManager::failDownloadSessionWithID_error(int64_t sessionID, Ref<OBError> error) {
    _async([sessionID, error](DownloadHandlerManager& m) {
        VSDebugLog(2, "%@: Fail session with ID: %lld error: %@", kClassName, (long long)sessionID, error ? error->description() : std::string("(null)"));
        m._endSessionWithID_state_error(sessionID, DownloadHandlerSessionStateFailed, error);
    });
}

// An open session, or one in its disconnect grace period when asked (an answer that comes late still ends it).
Ref<DownloadHandlerSession> DownloadHandlerManager::_takeSessionWithID(int64_t sessionID, bool inGracePeriod) {
    // Open sessions are looked up first, by ID. The grace period lists are grouped by client
    // identifier, so finding a session there means walking them.
    if (auto found = _sessions.find(sessionID); found != _sessions.end()) {
        Ref<DownloadHandlerSession> session = found->second;
        _sessions.erase(found);
        return session;
    }
    if (!inGracePeriod) return nullptr;
    for (auto client = _disconnectedSessions.begin(); client != _disconnectedSessions.end(); ++client) {
        auto& sessions = client->second;
        auto found = std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) { return s->sessionID() == sessionID; });
        if (found == sessions.end()) continue;
        Ref<DownloadHandlerSession> session = *found;
        sessions.erase(found);
        // Dropping an emptied list lets the grace timer see that nothing is left. The erase also
        // ends the life of the list and the iterator used above, so the method must return
        // straight after it.
        if (sessions.empty()) _disconnectedSessions.erase(client);
        return session;
    }
    return nullptr;
}

// The end calls meet here. Taking the session out first means it is reported once, and the
// callback, error and state are applied before observers are told. An ID that isn't found is
// ignored.
void DownloadHandlerManager::_endSessionWithID_state_error(int64_t sessionID, int64_t state, Ref<OBError> error,
                                                            const std::function<void(DownloadHandlerSession*)>& before) {
    // A session in its grace period is disconnected already: its timer or the handler's return reports it.
    Ref<DownloadHandlerSession> session = _takeSessionWithID(sessionID, state != DownloadHandlerSessionStateDisconnected);
    if (!session) return;
    if (before) before(session.get());
    session->setError(std::move(error));
    session->setSessionState(state);
    _tellSessionsDidChange({session});
}

void DownloadHandlerManager::disavowDownloadSessionWithID_error(int64_t sessionID, Ref<OBError> error) {
    _async([sessionID, error](DownloadHandlerManager& m) {
        VSDebugLog(2, "%@: Disavow session with ID: %lld error: %@", kClassName, (long long)sessionID, error ? error->description() : std::string("(null)"));
        // The callback runs inside this call, so capturing the manager by reference is sound.
        // Whether or not the properties are recorded, the session still ends as Disavowed.
        m._endSessionWithID_state_error(sessionID, DownloadHandlerSessionStateDisavowed, error, [&m](DownloadHandlerSession* session) {
            auto client = m._clients.find(session->activeHandlerIdentifier());
            if (client == m._clients.end() || !session->sessionProperties()) return;
            auto held = client->second->disavowedSessionProperties();
            // The limit is tested before the duplicate check in the client, so once the list is
            // full even properties it already holds are logged as refused. A missing list counts
            // as having room.
            if (held && held->size() >= kMaximumDisavowedProperties)
                VSDebugLog(1, "%@: Refusing disavowed properties past %lu for client: %@", kClassName, (unsigned long)kMaximumDisavowedProperties,
                           client->second->clientIdentifier());
            else
                client->second->addDisavowedSessionProperties(session->sessionProperties());
        });
    });
}

void DownloadHandlerManager::closeUnstartedSessionWithID(int64_t sessionID) {
    // The session goes without a message to the handler or a word to observers. Code waiting for
    // its end would not be woken, so this suits sessions that haven't been begun.
    _async([sessionID](DownloadHandlerManager& m) { m._sessions.erase(sessionID); });
}

void DownloadHandlerManager::setSessionProperties_forSessionWithID(OBDictionary properties, int64_t sessionID) {
    _async([properties, sessionID](DownloadHandlerManager& m) {
        auto found = m._sessions.find(sessionID);
        if (found == m._sessions.end() || properties.empty()) return;
        // The values are applied to the stored session, which stays open. Copies handed out
        // earlier keep their old values. An empty dictionary is ignored and tells no one.
        found->second->setSessionPropertyValues(properties);
        VSDebugLog(2, "%@: Session %lld properties now: %@", kClassName, (long long)sessionID, OBValue(found->second->sessionPropertyValues()).description());
        m._tellSessionsDidChange({found->second});
    });
}

std::optional<std::string> DownloadHandlerManager::beginBackgroundTaskForSessionWithID_reason_expirationBlock(int64_t sessionID, int reason,
                                                                                                             std::function<void()> expiration) {
    Ref<DownloadHandlerClient> client;
    // The state queue is used just to find the client, and the task is begun after leaving it. A
    // session that isn't open, or whose handler isn't registered, gives no identifier, and the
    // expiration block is then dropped.
    _sync([&] {
        auto found = _sessions.find(sessionID);
        if (found == _sessions.end()) return;
        auto owner = _clients.find(found->second->activeHandlerIdentifier());
        if (owner != _clients.end()) client = owner->second;
    });
    if (!client) return std::nullopt;
    return client->beginBackgroundTaskWithReason_expirationBlock(reason, std::move(expiration));
}

void DownloadHandlerManager::endBackgroundTaskForSessionWithID_identifier(int64_t sessionID, std::string identifier) {
    _async([sessionID, identifier](DownloadHandlerManager& m) {
        auto found = m._sessions.find(sessionID);
        auto owner = found == m._sessions.end() ? m._clients.end() : m._clients.find(found->second->activeHandlerIdentifier());
        if (owner != m._clients.end()) return owner->second->endBackgroundTaskWithIdentifier(identifier);
        // When the session has already ended, its handler can't be looked up, so the identifier is
        // offered to each registered client. The authentication operation relies on this, as it
        // ends its task after the session has been taken out.
        for (const auto& [id, client] : m._clients) client->endBackgroundTaskWithIdentifier(identifier);
    });
}

void DownloadHandlerManager::obRegister(OBRegistry& r) {
    // Callers that go by name use these selector strings, so renaming a C++ method must leave them
    // as they are.
    r.def<DownloadHandlerManager, OBObject>("DownloadHandlerManager")
        .classMethod("handlerManager", &DownloadHandlerManager::handlerManager)
        .exposed("addHandlerObserver:", &DownloadHandlerManager::addHandlerObserver)
        .exposed("openSessionWithPropertyValues:", &DownloadHandlerManager::openSessionWithPropertyValues)
        .exposed("removeHandlerObserver:", &DownloadHandlerManager::removeHandlerObserver)
        .exposed("beginSessionWithID:", &DownloadHandlerManager::beginSessionWithID)
        .exposed("pauseSessionWithID:", &DownloadHandlerManager::pauseSessionWithID)
        .exposed("cancelSessionWithID:", &DownloadHandlerManager::cancelSessionWithID)
        .exposed("retrySessionWithID:", &DownloadHandlerManager::retrySessionWithID)
        .exposed("finishDownloadSessionWithID:", &DownloadHandlerManager::finishDownloadSessionWithID)
        .exposed("releaseDownloadSessionWithID:", &DownloadHandlerManager::releaseDownloadSessionWithID)
        .exposed("disconnectDownloadSessionWithID:", &DownloadHandlerManager::disconnectDownloadSessionWithID)
        .exposed("closeUnstartedSessionWithID:", &DownloadHandlerManager::closeUnstartedSessionWithID)
        .exposed("resetDisavowedSessionsForHandlerWithID:", &DownloadHandlerManager::resetDisavowedSessionsForHandlerWithID);
}
