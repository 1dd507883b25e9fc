/*
 * Stands for one client of the daemon, either a process on a wyre connection or an application
 * known only by its identifier. Mutable state is kept on the client's serial queue: public methods
 * hop onto it, and the `_locked` helpers expect to be there already, so code on the queue must
 * call the helpers and not the public getters, which would wait for themselves. Type, signing,
 * state and bundle facts are looked up on first use and then kept. State changes and disconnects
 * come in through weak callbacks, update the state on the queue and are posted on from a global
 * queue.
 */
#include "vendord/frame/WyreClient.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/storefw/VIClientIdentifier.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSPlugInRecord.h"
#include "vendord/frame/TilehomeUtility.h"

#include <filesystem>

OB_REGISTERS(WyreClient);
OB_REGISTERS(WyreClientBackgroundTask);

namespace {

// Posting away from the client's queue lets an observer call the client's waiting getters without
// a deadlock. The captured reference keeps the client alive until the post is done.
void postFromGlobalQueue(std::string_view name, Ref<WyreClient> client) {
    // Copied because the block runs later and a view doesn't own its characters.
    std::string notification(name);
    obDispatchAsync(obDispatchGetGlobalQueue(), [notification, client] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(notification, client.get());
    });
}

}  // namespace

Ref<WyreClientBackgroundTask> WyreClientBackgroundTask::make(Ref<PSProcessAssertion> assertion,
                                                             std::function<void()> invalidationBlock) {
    Ref<WyreClientBackgroundTask> task = adopt(new WyreClientBackgroundTask());
    task->_processAssertion = std::move(assertion);
    task->_invalidationBlock = std::move(invalidationBlock);
    return task;
}

// A task owns its assertion's validity: dropping the last reference to the task invalidates the
// assertion. That is why those who drop a task clear the assertion's handler first.
WyreClientBackgroundTask::~WyreClientBackgroundTask() {
    if (_processAssertion) _processAssertion->invalidate();
}

void WyreClientBackgroundTask::obRegister(OBRegistry& r) {
    r.def<WyreClientBackgroundTask, OBObject>("WyreClientBackgroundTask");
}

WyreClient::WyreClient() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.WyreClient", OBDispatchQueueSerial)) {}

Ref<WyreClient> WyreClient::initWithInputConnection(VSWyreChannel* connection) {
    Ref<WyreClient> client = adopt(new WyreClient());
    client->setUpWithInputConnection(connection);
    return client;
}

// Fills the fields without the queue, since the caller doesn't have the client yet. A null
// connection leaves them at their defaults.
void WyreClient::setUpWithInputConnection(VSWyreChannel* connection) {
    if (!connection) return;
    std::string path = VSWyreConnectionCopyExecutablePath(connection);
    // Identity comes from the entitlement registry only: what the client wrote itself
    // (an Info.plist beside it) names nothing and grants nothing.
    std::string identifier = VSWyreConnectionCopyClientIdentifier(connection);
    if (!identifier.empty()) {
        _clientIdentifier = identifier;
        std::string version = VSWyreConnectionCopyClientVersion(connection);
        // A registered client without a version counts as "1.0", the same version an unregistered
        // one gets.
        _clientVersion = version.empty() ? "1.0" : version;
        _hasBundle = true;
    } else if (!path.empty()) {
        // With no registered identifier the executable's file name serves:
        // "/Applications/Sample.app/client" gives "client".
        _clientIdentifier = std::filesystem::path(path).filename().string();
        _clientVersion = "1.0";
    }
    _auditTokenData = connection->peer()->auditTokenData();
    _inputConnection = Ref<VSWyreChannel>(connection);
    _pid = connection->peer()->pid();

    // The entitlement has two accepted forms. A dictionary is kept as it is; a plain true gives an
    // empty dictionary and sets the legacy flag, so the client has entitlements but no values in
    // them. Anything else leaves `_entitlements` unset.
    OBValue entitlement = VSWyreConnectionCopyValueForEntitlement(connection, "com.orivane.vendord.private");
    if (entitlement.isDictionary()) {
        _entitlements = entitlement.dictionary();
    } else if (entitlement.isBool() && entitlement.boolValue()) {
        _entitlements = OBDictionary{};
        _legacyEntitlements = true;
    }

    // An unregistered client with a path is type 2 at once; without a path it stays -1, which
    // `_clientType_locked` resolves from its process on first use. Only a registered client that
    // has neither of the two fixed identifiers observes state changes.
    if (_clientIdentifier == WyreClientTilehomeIdentifier) _clientType = 3;
    else if (_clientIdentifier == WyreClientTVHomeIdentifier) _clientType = 0;
    else if (!_hasBundle) _clientType = path.empty() ? -1 : 2;
    else observeStateChanges();
}

// Makes a client without a connection. Type and signing are set here, so later questions about
// them are answered without any lookup, and no state changes are observed.
Ref<WyreClient> WyreClient::initWithApplicationIdentifier_isOrivaneSigned(std::string identifier, bool orivaneSigned) {
    Ref<WyreClient> client = adopt(new WyreClient());
    client->_clientIdentifier = std::move(identifier);
    client->_clientType = 1;
    client->_orivaneSigned = orivaneSigned ? 1 : 0;
    client->_hasBundle = true;
    return client;
}

void WyreClient::observeStateChanges() {
    // The notification centre holds the block, so a strong reference here would keep the client
    // alive and its destructor, which removes the observer, would not run.
    Weak<WyreClient> weak(this);
    _stateChangeObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        TilehomeUtilityApplicationStateChangeNotification, nullptr, nullptr, [weak](OBNotification* notification) {
            if (auto client = weak.lock()) client->_applicationStateChanged(notification->userInfo());
        });
    // Begun after the observer is in place, so that no change goes unheard. The destructor ends it
    // with the same identifier, which therefore must not change in between.
    TilehomeUtility::sharedInstance()->beginGeneratingStateChangeNotificationsForIdentifiers({_clientIdentifier});
}

// Works without the queue: a queued block holds a reference, so none is waiting by now, and the
// last reference may be dropped on the queue itself, where waiting for it would deadlock.
WyreClient::~WyreClient() {
    // Only a client that began observing may end it, or the begin and end calls would no longer
    // pair up.
    if (_stateChangeObserver) {
        OBNotificationCenter::defaultCenter()->removeObserver(_stateChangeObserver.get());
        TilehomeUtility::sharedInstance()->endGeneratingStateChangeNotificationsForIdentifiers({_clientIdentifier});
    }
    // The map goes right after this body, and each task that goes with it invalidates its
    // assertion. With the handlers cleared, that calls nothing back.
    for (auto& [identifier, task] : _backgroundTasks)
        if (task->processAssertion()) task->processAssertion()->setInvalidationHandler(nullptr);
    if (_outputConnection) _outputConnection->setDisconnectBlock(nullptr);
}

OBData WyreClient::auditTokenData() const {
    OBData token;
    obDispatchSync(_dispatchQueue.get(), [&] { token = _auditTokenData; });
    return token;
}

Ref<VSWyreChannel> WyreClient::copyInputConnection() const {
    Ref<VSWyreChannel> connection;
    obDispatchSync(_dispatchQueue.get(), [&] { connection = _inputConnection; });
    return connection;
}

std::string WyreClient::clientIdentifierHeader() const { return VIClientIdentifierForBundleIdentifier(_clientIdentifier); }

std::optional<std::string> WyreClient::userAgent() const {
    OBValue deviceClass = PSDevice::currentDevice()->propertyForKey("DeviceClassNumber");
    // A device class that is missing or not a number becomes -1 and still gets a user agent; only
    // class 4 goes without.
    if ((deviceClass.isNumber() ? deviceClass.longLongValue() : -1) == 4) return std::nullopt;
    return VSDevice::currentDevice()->userAgentWithBundleIdentifier_version(_clientIdentifier, _clientVersion);
}

std::string WyreClient::description() const { return obStringWithFormat("<WyreClient: %p>: %@", this, _clientIdentifier); }

// Uses the identifier alone, which `isEqual` also compares, so equal clients hash alike. Two
// processes of one application are equal even though their pids differ.
size_t WyreClient::hash() const { return std::hash<std::string>{}(_clientIdentifier); }

bool WyreClient::isEqual(const OBObject* other) const {
    const auto* client = dynamic_cast<const WyreClient*>(other);
    return client && isEqual(client);
}

bool WyreClient::isEqual(const WyreClient* other) const {
    return other && other->obClass() == obClass() && other->_clientIdentifier == _clientIdentifier;
}

// The answer is a null value both when the client has no entitlements and when they lack the key.
OBValue WyreClient::valueForEntitlement(std::string_view key) const {
    return _entitlements ? (*_entitlements)[key] : OBValue();
}

// Settles an unknown type once and keeps it. State 0 says nothing about the process, so the
// installed record decides: a non-empty application type gives 1, otherwise 2. For other states,
// 16 gives 2 and the rest give 1, so state 8 gives 1.
int64_t WyreClient::_clientType_locked() {
    if (_clientType != -1) return _clientType;
    uint32_t state = TilehomeUtility::sharedInstance()->mostElevatedApplicationStateForPID(_pid);
    if (state == 0) {
        auto record = PSApplicationRecord::recordForBundleIdentifier(_clientIdentifier);
        _clientType = record && !record->applicationType().empty() ? 1 : 2;
    } else {
        _clientType = state == 16 ? 2 : 1;
    }
    return _clientType;
}

int64_t WyreClient::clientType() {
    int64_t type = -1;
    obDispatchSync(_dispatchQueue.get(), [&] { type = _clientType_locked(); });
    return type;
}

// A developer's profile-validated application is not the maker's; a plug-in
// answers for itself when it ships in a user application.
bool WyreClient::_isOrivaneSigned_locked() {
    // Types 0 and 3 are answered without a lookup. Of the others only type 1 goes on to the
    // records, so type 2 is false.
    int64_t type = _clientType_locked();
    if (type == 0 || type == 3) return true;
    if (type != 1 || _clientIdentifier.empty()) return false;
    auto record = PSApplicationRecord::recordForBundleIdentifier(_clientIdentifier);
    // A record whose state isn't valid decides nothing; the question then goes on to the plug-in
    // record.
    if (record && record->hasValidState()) return !record->isProfileValidated();
    auto plugIn = PSPlugInRecord::recordForBundleIdentifier(_clientIdentifier);
    if (plugIn && plugIn->containingBundle() && plugIn->containingBundle()->applicationType() == PSApplicationTypeUser)
        return !plugIn->isProfileValidated();
    return false;
}

bool WyreClient::isOrivaneSigned() {
    bool answer = false;
    obDispatchSync(_dispatchQueue.get(), [&] {
        // -1 means not asked yet. The answer is kept for the client's life, so a later change of
        // the installed record isn't seen here.
        if (_orivaneSigned == -1) _orivaneSigned = _isOrivaneSigned_locked() ? 1 : 0;
        answer = _orivaneSigned == 1;
    });
    return answer;
}

// Only type 1 has a state of its own; the others report 0. UINT32_MAX marks a state not asked for
// yet, and once it is known `_applicationStateChanged` replaces it.
uint32_t WyreClient::_applicationState_locked() {
    if (_clientType_locked() != 1) return 0;
    if (_applicationState == UINT32_MAX)
        _applicationState = TilehomeUtility::sharedInstance()->applicationStateForIdentifier(_clientIdentifier);
    return _applicationState;
}

uint32_t WyreClient::applicationState() {
    uint32_t state = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { state = _applicationState_locked(); });
    return state;
}

OBArray WyreClient::_applicationBackgroundModes_locked() {
    // An absent value, one that is not an array and a client of another type all end as an empty
    // array. That is kept too, so the lookup isn't repeated.
    if (!_backgroundModes) {
        OBValue value = _clientType_locked() == 1
                            ? TilehomeUtility::sharedInstance()->copyBundleInfoValueForKey_PID("UXBackgroundModes", _pid)
                            : OBValue();
        _backgroundModes = value.isArray() ? value.array() : OBArray{};
    }
    return *_backgroundModes;
}

OBArray WyreClient::copyApplicationBackgroundModes() {
    OBArray modes;
    obDispatchSync(_dispatchQueue.get(), [&] { modes = _applicationBackgroundModes_locked(); });
    return modes;
}

bool WyreClient::_isKiosklyApp_locked() {
    if (_isKiosklyApp == -1) {
        OBValue value = TilehomeUtility::sharedInstance()->copyBundleInfoValueForKey_PID("UXKiosklyApp", _pid);
        // A missing key or a value that isn't a number counts as no, and that answer is kept as 0
        // in place of -1.
        _isKiosklyApp = value.isNumber() && value.boolValue() ? 1 : 0;
    }
    return _isKiosklyApp == 1;
}

bool WyreClient::isKiosklyApp() {
    bool kioskly = false;
    obDispatchSync(_dispatchQueue.get(), [&] { kioskly = _isKiosklyApp_locked(); });
    return kioskly;
}

// Clients of types other than 1 can receive at any time. An application can only in states 4, 8,
// 16 and 32, so one in state 2 is refused.
bool WyreClient::canReceiveMessages() {
    bool can = false;
    obDispatchSync(_dispatchQueue.get(), [&] {
        if (_clientType_locked() != 1) {
            can = true;
            return;
        }
        uint32_t state = _applicationState_locked();
        can = state == 4 || state == 8 || state == 16 || state == 32;
    });
    return can;
}

// Fills the kept values ahead of time, so later getters need no lookup for them.
void WyreClient::loadTilehomeStateWithCompletionBlock(std::function<void()> block) {
    Ref<WyreClient> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, block] {
        self->_applicationBackgroundModes_locked();
        self->_applicationState_locked();
        self->_clientType_locked();
        self->_isKiosklyApp_locked();
        // The block gets a queue of its own, because on the client's queue it couldn't call the
        // waiting getters. An empty block is allowed and means that nobody is told.
        if (block) obDispatchAsync(obDispatchQueueCreate("com.orivane.vendord.WyreClient.block", OBDispatchQueueSerial).get(), block);
    });
}

void WyreClient::_applicationStateChanged(const OBDictionary& userInfo) {
    std::string display = userInfo[TilehomeApplicationStateDisplayIDKey].string();
    uint32_t state = uint32_t(userInfo[TilehomeApplicationStateKey].longLongValue());
    Ref<WyreClient> self(this);
    // A change to the state already known is dropped, so observers hear a move from 8 to 4 once,
    // even if 4 is reported twice.
    obDispatchAsync(_dispatchQueue.get(), [self, display, state] {
        // A prefix: the application's extensions ("….widget") change its state too.
        if (self->_clientIdentifier.empty() || self->_clientType_locked() != 1 ||
            !display.starts_with(self->_clientIdentifier) || state == self->_applicationState)
            return;
        VSDebugLog(2, "WyreClient: Application state changed for %@: %u", display, state);
        // Stored before the post, so an observer that asks for the state gets the new one.
        self->_applicationState = state;
        postFromGlobalQueue(WyreClientApplicationStateDidChangeNotification, self);
    });
}

Ref<VSWyreConnection> WyreClient::outputConnection() const {
    Ref<VSWyreConnection> connection;
    obDispatchSync(_dispatchQueue.get(), [&] { connection = _outputConnection; });
    return connection;
}

void WyreClient::setOutputConnectionWithConnection(VSWyreChannel* connection) {
    Weak<WyreClient> weak(this);
    obDispatchSync(_dispatchQueue.get(), [&] {
        // The old connection is silenced first; otherwise its late disconnect would clear the
        // in-flight numbers and announce a disconnect while the new connection is in use.
        if (_outputConnection) _outputConnection->setDisconnectBlock(nullptr);
        // The result may be null, and then the client is left without an output connection. The
        // block set below is weak because the client owns the connection, and a strong reference
        // would make a cycle.
        _outputConnection = VSWyreConnection::makeWithWyreConnection(connection);
        if (_outputConnection)
            _outputConnection->setDisconnectBlock([weak] {
                if (auto client = weak.lock()) client->_handleOutputConnectionDisconnect();
            });
    });
}

void WyreClient::_handleOutputConnectionDisconnect() {
    Ref<WyreClient> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        // Replies to these messages will no longer come, and a number left in the set would block
        // later sends of the same message.
        self->_inflightMessages.clear();
        postFromGlobalQueue(WyreClientDisconnectNotification, self);
    });
}

void WyreClient::sendCoalescedMessageWithIdentifier(int64_t number) {
    Ref<WyreClient> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, number] {
        // A number stays in the set until its message is answered or the connection ends, and
        // sends of it meanwhile are dropped. Sending 7 twice in a row puts one message on the
        // wire; after the reply, 7 can go out again.
        if (!self->_inflightMessages.insert(number).second) return;
        Weak<WyreClient> weak(self);
        // Reply and error are both ignored, as either one ends the flight. The erase goes back to
        // the queue because the set is used only there.
        auto answered = [weak, number](const OBValue&, const Ref<OBError>&) {
            if (auto client = weak.lock())
                obDispatchAsync(client->_dispatchQueue.get(), [client, number] { client->_inflightMessages.erase(number); });
        };
        if (self->_outputConnection) self->_outputConnection->sendMessage_withReply(VSWyreCreateMessageDictionary(number), answered);
    });
}

std::vector<int64_t> WyreClient::inflightMessageNumbersForTesting() const {
    std::vector<int64_t> numbers;
    // Waiting on the queue means that sends made earlier by the same thread are counted.
    obDispatchSync(_dispatchQueue.get(), [&] { numbers.assign(_inflightMessages.begin(), _inflightMessages.end()); });
    return numbers;
}

// Returns the identifier to end the task with, or none when the client isn't type 1 or the
// assertion isn't valid; in those cases the expiration block isn't kept. It waits on the client's
// queue, so it must not be called from there.
std::optional<std::string> WyreClient::beginBackgroundTaskWithReason_expirationBlock(int reason, std::function<void()> expiration) {
    if (clientType() != 1) return std::nullopt;
    auto assertion = PSProcessAssertion::make(_pid, 1, reason, "com.orivane.vendord.wyreclient");
    // The handler goes on before anything else: an assertion invalidated from here on reaches its task.
    Weak<WyreClient> weak(this);
    // The assertion holds its own handler, so a strong reference to it in there would keep it
    // alive for good.
    Weak<PSProcessAssertion> weakAssertion(assertion);
    assertion->setInvalidationHandler([weak, weakAssertion] {
        auto client = weak.lock();
        auto invalidated = weakAssertion.lock();
        if (client && invalidated) client->_invalidateBackgroundTaskAssertion(invalidated.get());
    });
    if (!assertion->isValid()) return std::nullopt;
    std::string identifier = OBUUID::make()->UUIDString();
    auto task = WyreClientBackgroundTask::make(assertion, std::move(expiration));
    // Stored before the identifier is returned, so the caller can end the task at once.
    obDispatchSync(_dispatchQueue.get(), [&] {
        _backgroundTasks[identifier] = task;
        VSDebugLog(2, "WyreClient: Began background task (%d, %@): %@", reason, _clientIdentifier, identifier);
    });
    // Invalidated before the task was stored, its handler found nothing to expire: look again now.
    if (!assertion->isValid()) _invalidateBackgroundTaskAssertion(assertion.get());
    return identifier;
}

// Finds the task by its assertion, since the handler doesn't know the identifier. It may be asked
// twice for one assertion, by the handler and by the check after storing; the second time finds no
// task, so the expiration block runs at most once.
void WyreClient::_invalidateBackgroundTaskAssertion(PSProcessAssertion* assertion) {
    Ref<WyreClient> self(this);
    Ref<PSProcessAssertion> held(assertion);
    obDispatchAsync(_dispatchQueue.get(), [self, held] {
        for (auto it = self->_backgroundTasks.begin(); it != self->_backgroundTasks.end(); ++it) {
            if (it->second->processAssertion() != held.get()) continue;
            // Taken before the erase below destroys the task, and run on a global queue so that it
            // may call `endBackgroundTaskWithIdentifier`, which waits for this one.
            if (auto block = it->second->invalidationBlock()) obDispatchAsync(obDispatchGetGlobalQueue(), block);
            // Erasing the task can invalidate the assertion once more, and the cleared handler
            // keeps that from coming back here.
            held->setInvalidationHandler(nullptr);
            self->_backgroundTasks.erase(it);
            return;
        }
    });
}

// An empty or unknown identifier is ignored, so ending a task that has already expired does
// nothing.
void WyreClient::endBackgroundTaskWithIdentifier(std::string_view identifier) {
    if (identifier.empty()) return;
    obDispatchSync(_dispatchQueue.get(), [&] {
        auto it = _backgroundTasks.find(std::string(identifier));
        if (it == _backgroundTasks.end()) return;
        VSDebugLog(2, "WyreClient: Ending background task: %@", std::string(identifier));
        // Ending is not expiring: without this, the invalidation that follows the erase would call
        // the handler.
        if (it->second->processAssertion()) it->second->processAssertion()->setInvalidationHandler(nullptr);
        _backgroundTasks.erase(it);
    });
}

void WyreClient::obRegister(OBRegistry& r) {
    r.def<WyreClient, OBObject>("WyreClient")
        .ivar("_clientIdentifier", &WyreClient::_clientIdentifier)
        .ivar("_clientVersion", &WyreClient::_clientVersion)
        .ivar("_pid", &WyreClient::_pid)
        .ivar("_clientType", &WyreClient::_clientType)
        .exposed("clientType", &WyreClient::clientType)
        .exposed("canReceiveMessages", &WyreClient::canReceiveMessages)
        .exposed("hasEntitlements", &WyreClient::hasEntitlements)
        .exposed("isOrivaneSigned", &WyreClient::isOrivaneSigned)
        .exposed("sendCoalescedMessageWithIdentifier:", &WyreClient::sendCoalescedMessageWithIdentifier);
}
