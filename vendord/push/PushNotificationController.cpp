#include "vendord/push/PushNotificationController.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSRemoteNotification.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/system/PSDevicePropertyObserver.h"
#include "platform/system/PSPushConnection.h"
#include "platform/system/PSPushServer.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/DistributedNotificationCenter.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/frame/PersistentStore.h"
#include "vendord/frame/TilehomeUtility.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/push/PostPushNotificationTokenOperation.h"
#include "vendord/push/PushNotificationRegisterBlock.h"
#include "vendord/push/PushServiceSeams.h"

#include <algorithm>

OB_REGISTERS(PushNotificationController);

namespace {

constexpr char kClassName[] = "PushNotificationController";
constexpr std::string_view kEnvironmentEntity = "PushNotificationEnvironment";
constexpr std::string_view kClientEntity = "PushNotificationClient";
constexpr std::string_view kNotificationEntity = "PushNotification";

std::vector<Ref<OBManagedObject>> fetch(OBManagedObjectContext* context, std::string_view entity, Ref<OBPredicate> predicate,
                                        Ref<OBError>* error) {
    std::vector<Ref<OBManagedObject>> objects;
    if (!context) return objects;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(std::string(entity));
    if (predicate) request->setPredicate(std::move(predicate));
    OBValue found = context->executeFetchRequest_error(request.get(), error);
    for (const OBValue& value : found.array())
        if (Ref<OBManagedObject> object = value.objectAs<OBManagedObject>()) objects.push_back(std::move(object));
    return objects;
}

std::string textOf(OBManagedObject* object, std::string_view key) {
    OBValue value = object->valueForKey(key);
    return value.isString() ? value.string() : std::string();
}

// Account identifiers compare as numbers, whatever their width.
bool sameAccount(const OBValue& a, const OBValue& b) { return a.isNumber() && b.isNumber() && a.longLongValue() == b.longLongValue(); }

std::string portFor(const std::string& environment) {
    return std::string(environment == PSPushEnvironmentProduction ? PushNotificationProductionPort : PushNotificationDevelopmentPort);
}

bool replyTo(VSWyreMessage* message, VSWyreChannel* connection, const OBDictionary& values) {
    Ref<VSWyreMessage> answer = message->createReply();
    if (!answer) return false;
    for (const auto& [key, value] : values) VSWyreDictionarySetObject(answer.get(), key, value);
    return connection->sendMessage(answer.get());
}

}  // namespace

PushNotificationController::PushNotificationController()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.PushNotificationController")),
      _notificationQueue(obDispatchQueueCreate("com.orivane.vendord.PushNotificationController.notify")),
      _operationQueue(VIOperationQueue::make("com.orivane.vendord.PushNotificationController")) {}

PushNotificationController* PushNotificationController::sharedInstance() {
    static PushNotificationController* shared = [] {
        Ref<PushNotificationController> made = adopt(new PushNotificationController());
        made->init();
        return made.leak();
    }();
    return shared;
}

std::string PushNotificationController::soundFilesDirectoryPath() {
    return OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory) + "/com.orivane.vendord/Zapcast_Sounds";
}

std::optional<std::string> PushNotificationController::validEnvironmentName(const OBValue& name) {
    if (!name.isString()) return std::nullopt;
    if (name.string() == PSPushEnvironmentProduction || name.string() == PSPushEnvironmentDevelopment) return name.string();
    return std::nullopt;
}

void PushNotificationController::init() {
    _operationQueue->setMaxConcurrentOperationCount(1);
    _operationQueue->setAdjustsMaxConcurrentOperationCount(false);
    Daemon::daemon()->addKeepAliveOperationQueue(_operationQueue.get());
    _lastRegisterAttemptTime = OBClock::shared().now() - registerRetryInterval;
    async([](PushNotificationController& self, OBManagedObjectContext* context) {
        self._updatePushEnabledState();
        VSDebugLog(2, "%@: Starting with enabled state: %ld", kClassName, (long)self._pushEnabledState);
        self._loadConnectionsInContext(context);
        self._postTokensInContext_force(context, false);
    });

    Weak<PushNotificationController> weak(this);
    auto on = [this, weak](std::string_view name, std::function<void(PushNotificationController&, OBManagedObjectContext*)> work) {
        _observations.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            name, nullptr, nullptr, [weak, work](OBNotification*) {
                if (Ref<PushNotificationController> self = weak.lock()) self->async(work);
            }));
    };
    auto reset = [](PushNotificationController& self, OBManagedObjectContext* context) {
        self._lastRegisterAttemptTime = OBClock::shared().now() - registerRetryInterval;
        self._reloadPushStateInContext(context);
        SaveManagedObjectContext(context);
    };
    on(VSAccountStoreChangedNotification, reset);
    // A storefront change is mostly no account change, which alone would post nothing: the tokens go again,
    // even for the account they were last posted for, so the store hears of the device in its new storefront.
    on(VSDeviceStoreFrontChangedNotification, [reset](PushNotificationController& self, OBManagedObjectContext* context) {
        VSDebugLog(2, "%@: The device's storefront changed: %@", kClassName, VSDevice::currentDevice()->storeFrontIdentifier());
        self._forgetPostedAccountsInContext(context);
        reset(self, context);
    });
    on(VIURLBagDidLoadNotification, [](PushNotificationController& self, OBManagedObjectContext* context) {
        // A client's bag is cached under its own header fields: the daemon's own follows it, and its load
        // comes back here.
        if (!self._cachedBag()) return self._loadDefaultBag();
        self._reloadPushStateInContext(context);
        SaveManagedObjectContext(context);
    });
    _observations.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VIURLBagDidLoadNotification, nullptr, nullptr, [](OBNotification*) { PushServiceSeams::shared()->queueSoundsSyncOperation(); }));
    on(VINetworkTypeChangedNotification, [](PushNotificationController& self, OBManagedObjectContext* context) {
        if (VINetworkObserver::sharedObserver()->networkType() == 0) return;
        if (OBClock::shared().now() - self._lastRegisterAttemptTime > registerRetryInterval) self._postTokensInContext_force(context, false);
    });
    _deviceNameChangedToken = PSDevicePropertyObserver::make("UserAssignedDeviceName", _dispatchQueue.get(), [weak](const OBValue&) {
        if (Ref<PushNotificationController> self = weak.lock()) self->_deviceNameChanged();
    });
}

void PushNotificationController::async(std::function<void(PushNotificationController&, OBManagedObjectContext*)> work) {
    Ref<PushNotificationController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, work = std::move(work)] {
        OBManagedObjectContext* context = OBThread_beginPrivateManagedContextSession();
        work(*self, context);
        OBThread_endPrivateManagedContextSession();
    });
}

// Enabled state

Ref<VIURLBag> PushNotificationController::_cachedBag() const {
    return VIURLBagCache::sharedCache()->URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
}

void PushNotificationController::_loadDefaultBag() {
    if (_loadingDefaultBag) return;
    _loadingDefaultBag = true;
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
    Ref<PushNotificationController> self(this);
    load->setCompletionBlock([self] { obDispatchAsync(self->_dispatchQueue.get(), [self] { self->_loadingDefaultBag = false; }); });
    VIOperationQueue::mainQueue()->addOperation(load.get());
}

void PushNotificationController::_updatePushEnabledState() {
    Ref<VIURLBag> bag = _cachedBag();
    if (!_activeAccountIdentifier()) _pushEnabledState = 0;
    else if (!bag) _pushEnabledState = -1;
    else _pushEnabledState = bag->valueForKey(PushNotificationURLBagKey).isNull() ? 0 : 1;
}

std::vector<std::string> PushNotificationController::_enabledTopics() const {
    if (!_isPushEnabled()) return {};
    return {std::string(PushNotificationTopic)};
}

std::optional<int64_t> PushNotificationController::_activeAccountIdentifier() const {
    Ref<VSAccount> account = DaemonServiceSeams::shared()->accountStoreActiveAccount().objectAs<VSAccount>();
    return account ? std::optional<int64_t>(account->uniqueIdentifier()) : std::nullopt;
}

// Connections and environments

void PushNotificationController::_loadConnectionsInContext(OBManagedObjectContext* context) {
    VSDebugLog(2, "%@: Reloading ZPC connections", kClassName);
    Ref<OBError> error;
    std::vector<Ref<OBManagedObject>> environments = fetch(context, kEnvironmentEntity, nullptr, &error);
    if (error) {
        VSDebugLog(1, "%@: Could not fetch environment entities: %@", kClassName, error->description());
    } else {
        VSDebugLog(2, "%@: Reloading ZPC connections for %lu environments", kClassName, (unsigned long)environments.size());
        for (const auto& environment : environments) _openConnectionForEnvironment(environment.get());
        SaveManagedObjectContext(context);
    }
    // Withdraws the topics an earlier run left on a port this run does not use.
    for (std::string_view name : {PSPushEnvironmentProduction, PSPushEnvironmentDevelopment}) {
        if (_connections.count(std::string(name))) continue;
        if (Ref<PSPushConnection> temporary = PSPushConnection::initWithEnvironmentName_namedDelegatePort(name, portFor(std::string(name)))) {
            temporary->setEnabledTopics({});
            temporary->invalidate();
        }
    }
}

void PushNotificationController::_openConnectionForEnvironment(OBManagedObject* environment) {
    std::optional<std::string> name = validEnvironmentName(environment->valueForKey("environmentName"));
    if (!name) return;
    Ref<PSPushConnection> connection = _connections.count(*name) ? _connections[*name] : nullptr;
    if (!connection) {
        VSDebugLog(2, "%@: Creating connection for environment: %@", kClassName, *name);
        connection = PSPushConnection::initWithEnvironmentName_namedDelegatePort(*name, portFor(*name));
        if (!connection) {
            VSDebugLog(1, "%@: Could not connect to the push service for environment: %@", kClassName, *name);
            return;
        }
        connection->setDelegate(this);
        connection->setEnabledTopics(_enabledTopics());
        connection->scheduleInRunLoop(OBRunLoop::mainRunLoop());
        _connections[*name] = connection;
    }
    OBData token = connection->publicToken();
    if (token.empty() || OBValue(token) != environment->valueForKey("tokenData")) {
        environment->setValue_forKey(OBValue(int64_t(0)), "lastAccountIdentifier");
        environment->setValue_forKey(token.empty() ? OBValue() : OBValue(token), "tokenData");
    }
}

void PushNotificationController::_closeEnvironment_inContext(OBManagedObject* environment, OBManagedObjectContext* context) {
    std::string name = textOf(environment, "environmentName");
    VSDebugLog(2, "%@: Deleting environment: %@", kClassName, name);
    context->deleteObject(environment);
    auto found = _connections.find(name);
    if (found == _connections.end()) return;
    VSDebugLog(2, "%@: Destroying connection for %@", kClassName, name);
    found->second->setDelegate(nullptr);
    found->second->setEnabledTopics({});
    found->second->removeFromRunLoop(OBRunLoop::mainRunLoop());
    found->second->invalidate();
    _connections.erase(found);
}

Ref<OBManagedObject> PushNotificationController::_uniqueEntity(std::string_view entity, std::string_view key, const std::string& value,
                                                               bool create, OBManagedObjectContext* context) {
    if (!context) return nullptr;
    Ref<OBError> error;
    auto found = fetch(context, entity, OBPredicate::predicateWithFormat(std::string(key) + " = %@", value), &error);
    if (error) {
        VSDebugLog(1, entity == kClientEntity ? "%@: Could not fetch clients: %@" : "%@: Could not fetch environments: %@", kClassName,
                   error->description());
        return nullptr;
    }
    if (found.size() == 1) return found[0];
    // None, or duplicates left by an earlier run: every lookup leaves at most one.
    for (const auto& duplicate : found) context->deleteObject(duplicate.get());
    Ref<OBManagedObject> made;
    if (create) {
        made = OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(entity, context);
        made->setValue_forKey(OBValue(value), key);
        if (entity == kEnvironmentEntity) made->setValue_forKey(OBValue(int64_t(0)), "lastAccountIdentifier");
    }
    SaveManagedObjectContext(context);
    return made;
}

Ref<OBManagedObject> PushNotificationController::_environmentForName_createIfNeeded_inContext(const std::string& name, bool create,
                                                                                              OBManagedObjectContext* context) {
    return _uniqueEntity(kEnvironmentEntity, "environmentName", name, create, context);
}

Ref<OBManagedObject> PushNotificationController::_clientForIdentifier_createIfNeeded_inContext(const std::string& identifier, bool create,
                                                                                             OBManagedObjectContext* context) {
    return _uniqueEntity(kClientEntity, "clientIdentifier", identifier, create, context);
}

void PushNotificationController::_reloadDaemonClientInContext(OBManagedObjectContext* context) {
    Ref<VIURLBag> bag = _cachedBag();
    OBValue downloads = bag ? bag->valueForKey("automatic-downloads2") : OBValue();
    if (downloads.isNull() && bag) downloads = bag->valueForKey("automatic-downloads");
    const std::string daemon(PushNotificationDaemonClientIdentifier);
    if (!downloads["downloads-url"].isNull()) {
        VSDebugLog(2, "%@: Adding ZPC client for vendord", kClassName);
        _clientForIdentifier_createIfNeeded_inContext(daemon, true, context);
    } else if (Ref<OBManagedObject> client = _clientForIdentifier_createIfNeeded_inContext(daemon, false, context)) {
        VSDebugLog(2, "%@: Removing ZPC client for vendord", kClassName);
        context->deleteObject(client.get());
    }
}

void PushNotificationController::_reloadActiveEnvironmentInContext(OBManagedObjectContext* context) {
    if (_pushEnabledState == -1 || !context) return;
    std::optional<std::string> chosen;
    if (_pushEnabledState == 1) {
        Ref<VIURLBag> bag = _cachedBag();
        chosen = validEnvironmentName(bag ? bag->valueForKey(PushNotificationURLBagKey)["environment"] : OBValue());
        if (!chosen) chosen = std::string(PSPushEnvironmentProduction);
    }
    Ref<OBError> error;
    Ref<OBFetchRequest> clients = OBFetchRequest::fetchRequestWithEntityName(std::string(kClientEntity));
    if (context->countForFetchRequest_error(clients.get(), &error) == 0) chosen.reset();
    VSDebugLog(2, "%@: Environment is now %@", kClassName, chosen ? *chosen : std::string("(none)"));
    error = nullptr;
    auto others = fetch(context, kEnvironmentEntity, OBPredicate::predicateWithFormat("environmentName != %@", chosen ? *chosen : "nil"), &error);
    if (error) VSDebugLog(1, "%@: Could not fetch environments: %@", kClassName, error->description());
    for (const auto& environment : others) _closeEnvironment_inContext(environment.get(), context);
    if (!chosen) return;
    if (Ref<OBManagedObject> environment = _environmentForName_createIfNeeded_inContext(*chosen, true, context)) {
        _openConnectionForEnvironment(environment.get());
        _postTokensInContext_force(context, false);
    }
}

void PushNotificationController::_reloadPushStateInContext(OBManagedObjectContext* context) {
    bool wasEnabled = _isPushEnabled();
    _updatePushEnabledState();
    _reloadDaemonClientInContext(context);
    _reloadActiveEnvironmentInContext(context);
    if (wasEnabled == _isPushEnabled()) return;
    VSDebugLog(2, "%@: Push enabledness changed: %ld", kClassName, (long)_pushEnabledState);
    for (const auto& [name, connection] : _connections) connection->setEnabledTopics(_enabledTopics());
    if (_isPushEnabled()) return _postTokensInContext_force(context, false);
    // Every token is posted again once push comes back.
    _forgetPostedAccountsInContext(context);
}

void PushNotificationController::_forgetPostedAccountsInContext(OBManagedObjectContext* context) {
    for (const auto& environment : fetch(context, kEnvironmentEntity, nullptr, nullptr))
        environment->setValue_forKey(OBValue(int64_t(0)), "lastAccountIdentifier");
    // A post under way went out before the change: its end records nothing and posts again.
    for (const auto& operation : _tokenOperations) _stalePosts.insert(operation->environmentName());
}

// Token posts

void PushNotificationController::_postTokensInContext_force(OBManagedObjectContext* context, bool force) {
    if (!_isPushEnabled()) return;
    std::optional<int64_t> account = _activeAccountIdentifier();
    Ref<OBPredicate> predicate =
        force ? nullptr : OBPredicate::predicateWithFormat("(tokenData != nil) AND (lastAccountIdentifier != %@)", account.value_or(0));
    Ref<OBError> error;
    auto environments = fetch(context, kEnvironmentEntity, predicate, &error);
    if (error) return VSDebugLog(1, "%@: Could not fetch environments to post: %@", kClassName, error->description());
    VSDebugLog(2, "%@: Posting %lu environment tokens", kClassName, (unsigned long)environments.size());
    for (const auto& environment : environments) _postTokenForEnvironment(environment.get());
}

void PushNotificationController::_postTokenForEnvironment(OBManagedObject* environment) {
    if (!_isPushEnabled()) return;
    std::string name = textOf(environment, "environmentName");
    if (std::any_of(_tokenOperations.begin(), _tokenOperations.end(), [&](const auto& op) { return op->environmentName() == name; })) return;
    Ref<PostPushNotificationTokenOperation> operation =
        PostPushNotificationTokenOperation::initWithEnvironmentName_tokenData(name, environment->valueForKey("tokenData").data());
    Ref<VSAccount> account = DaemonServiceSeams::shared()->accountStoreActiveAccount().objectAs<VSAccount>();
    if (account) operation->setAuthenticationContext(VSAuthenticationContext::initWithAccount(account.get()).get());
    Weak<PostPushNotificationTokenOperation> weakOperation(operation.get());
    Ref<PushNotificationController> self(this);
    operation->setCompletionBlock([self, weakOperation] {
        Ref<PostPushNotificationTokenOperation> ended = weakOperation.lock();
        if (!ended) return;
        obDispatchAsync(self->_dispatchQueue.get(), [self, ended] { self->_tokenPostDidEnd(ended.get()); });
    });
    _tokenOperations.push_back(operation);
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

void PushNotificationController::_tokenPostDidEnd(PostPushNotificationTokenOperation* operation) {
    Ref<VSAuthenticationContext> context = operation->authenticationContext();
    OBValue account = context && context->requiredUniqueIdentifier() ? OBValue(*context->requiredUniqueIdentifier()) : OBValue();
    const bool stale = _stalePosts.erase(operation->environmentName()) > 0;
    if (operation->success() && !stale) {
        OBManagedObjectContext* session = OBThread_beginPrivateManagedContextSession();
        if (Ref<OBManagedObject> environment = _environmentForName_createIfNeeded_inContext(operation->environmentName(), false, session)) {
            VSDebugLog(2, "%@: Posted token for %@ for account %@", kClassName, operation->environmentName(), account.description());
            environment->setValue_forKey(account.isNull() ? OBValue(int64_t(0)) : account, "lastAccountIdentifier");
            SaveManagedObjectContext(session);
        }
        OBThread_endPrivateManagedContextSession();
    }
    operation->setCompletionBlock(nullptr);
    std::erase_if(_tokenOperations, [&](const auto& op) { return op.get() == operation; });
    _lastRegisterAttemptTime = OBClock::shared().now();
    _fireRegisterBlocksAfterOperation(operation);
    if (stale) {
        OBManagedObjectContext* session = OBThread_beginPrivateManagedContextSession();
        if (Ref<OBManagedObject> environment = _environmentForName_createIfNeeded_inContext(operation->environmentName(), false, session))
            _postTokenForEnvironment(environment.get());
        OBThread_endPrivateManagedContextSession();
    }
}

void PushNotificationController::_fireRegisterBlocksAfterOperation(PostPushNotificationTokenOperation* operation) {
    Ref<VSAuthenticationContext> context = operation->authenticationContext();
    OBValue account = context && context->requiredUniqueIdentifier() ? OBValue(*context->requiredUniqueIdentifier()) : OBValue();
    std::vector<std::function<void()>> fire;
    for (size_t i = _registerBlocks.size(); i-- > 0;) {
        const auto& waiting = _registerBlocks[i];
        if (!sameAccount(waiting->accountIdentifier(), account) || waiting->environmentName() != operation->environmentName()) continue;
        fire.insert(fire.begin(), waiting->block());
        _registerBlocks.erase(_registerBlocks.begin() + std::ptrdiff_t(i));
    }
    if (fire.empty()) return;
    VSDebugLog(2, "%@: Firing %ld register blocks", kClassName, (long)fire.size());
    for (auto& block : fire)
        if (block) obDispatchAsync(_notificationQueue.get(), block);
}

void PushNotificationController::registerTokenForEnvironmentName_accountIdentifier_completionBlock(std::string environmentName,
                                                                                                  OBValue accountIdentifier,
                                                                                                  std::function<void()> block) {
    async([environmentName, accountIdentifier, block](PushNotificationController& self, OBManagedObjectContext* context) {
        Ref<OBManagedObject> environment = self._environmentForName_createIfNeeded_inContext(environmentName, true, context);
        if (environment && sameAccount(environment->valueForKey("lastAccountIdentifier"), accountIdentifier)) {
            if (block) obDispatchAsync(self._notificationQueue.get(), block);
            return;
        }
        if (block) self._registerBlocks.push_back(PushNotificationRegisterBlock::make(accountIdentifier, block, environmentName));
        if (environment) self._postTokenForEnvironment(environment.get());
    });
}

void PushNotificationController::_deviceNameChanged() {
    async([](PushNotificationController& self, OBManagedObjectContext* context) {
        VSDebugLog(2, "%@: The device's name changed. Sending the new name to the server.", kClassName);
        self._postTokensInContext_force(context, true);
    });
}

// The push service's callbacks (on the main run loop): the work is the queue's.

void PushNotificationController::connection_didReceivePublicToken(PSPushConnection* connection, const OBData& token) {
    Ref<PSPushConnection> held(connection);
    async([held, token](PushNotificationController& self, OBManagedObjectContext* context) {
        auto named = std::find_if(self._connections.begin(), self._connections.end(), [&](const auto& entry) { return entry.second == held; });
        if (named == self._connections.end()) return;
        Ref<OBManagedObject> environment = self._environmentForName_createIfNeeded_inContext(named->first, false, context);
        if (!environment || environment->valueForKey("tokenData") == OBValue(token)) return;
        // Names only: a token never reaches the log.
        VSDebugLog(2, "%@: Environment token changed: %@ (%lu bytes)", kClassName, named->first, (unsigned long)token.size());
        environment->setValue_forKey(OBValue(int64_t(0)), "lastAccountIdentifier");
        environment->setValue_forKey(OBValue(token), "tokenData");
        SaveManagedObjectContext(context);
        self._postTokenForEnvironment(environment.get());
    });
}

void PushNotificationController::connection_didReceiveMessageForTopic_userInfo(PSPushConnection*, const std::string& topic,
                                                                                const OBDictionary& userInfo) {
    async([topic, userInfo](PushNotificationController& self, OBManagedObjectContext* context) {
        Ref<VSRemoteNotification> notification = VSRemoteNotification::initWithNotificationUserInfo(userInfo);
        VSDebugLog(2, "%@: Received push notification: %@: %@", kClassName, topic,
                   notification ? notification->description() : std::string("<empty>"));
        if (!self._isPushEnabled()) return VSDebugLog(1, "%@: Ignoring push notification while disabled", kClassName);
        if (!notification) return;
        std::optional<uint64_t> account = notification->accountIdentifier();
        std::optional<int64_t> active = self._activeAccountIdentifier();
        if (!userInfo[VSRemoteNotificationKeyAccountIdentifier].isNull() && (!account || !active || int64_t(*account) != *active))
            return VSDebugLog(1, "%@: Ignoring push notification for inactive account", kClassName);
        PushServiceSeams* seams = PushServiceSeams::shared();
        Ref<OBObject> operation = seams->makeDisplayOperationWithUserInfo(userInfo);
        if (seams->displayOperationRequiresClientIdentifier(operation.get(), userInfo) &&
            !self._clientForIdentifier_createIfNeeded_inContext(notification->clientIdentifier(), false, context))
            return VSDebugLog(1, "%@: Ignoring push notification for unregistered client: %@", kClassName, notification->clientIdentifier());
        seams->queueDisplayOperation(operation.get(), userInfo, self._operationQueue.get());
    });
}

// Client delivery

void PushNotificationController::postClientNotificationWithUserInfo(OBDictionary userInfo) {
    async([userInfo](PushNotificationController& self, OBManagedObjectContext* context) {
        Ref<VSRemoteNotification> notification = VSRemoteNotification::initWithNotificationUserInfo(userInfo);
        std::string identifier = notification ? notification->clientIdentifier() : std::string();
        Ref<OBManagedObject> client = self._clientForIdentifier_createIfNeeded_inContext(identifier, false, context);
        if (!client) return VSDebugLog(1, "%@: Could not post client notification, no client: %@", kClassName, identifier);
        VSDebugLog(2, "%@: Posting notification to client: %@", kClassName, identifier);
        std::optional<OBData> data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(userInfo), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
        if (!data) return VSDebugLog(1, "%@: Could not serialize client notification for: %@", kClassName, identifier);
        Ref<OBManagedObject> kept = OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(kNotificationEntity, context);
        kept->setValue_forKey(OBValue(client), "client");
        kept->setValue_forKey(OBValue(*data), "userInfo");
        self._trimNotificationsOfClient_inContext(client.get(), context);
        SaveManagedObjectContext(context);
        if (identifier != PushNotificationDaemonClientIdentifier) {
            OBDictionary payload{{std::string(VSApplicationLaunchOptionsHasRemoteNotificationsKey), OBValue(true)}};
            Ref<OBError> error;
            if (!TilehomeUtility::sharedInstance()->launchApplicationWithIdentifier_options_error(identifier, {{"payload", OBValue(payload)}}, &error))
                VSDebugLog(1, "%@: Could not launch client application: %@", kClassName, error ? error->description() : std::string());
        }
        DistributedNotificationCenter::defaultCenter()->postNotificationName(kVSNotificationReceivedPushNotification);
    });
}

void PushNotificationController::_trimNotificationsOfClient_inContext(OBManagedObject* client, OBManagedObjectContext* context) {
    auto kept = fetch(context, kNotificationEntity, OBPredicate::predicateWithFormat("client=%@", OBValue(Ref<OBManagedObject>(client))), nullptr);
    if (kept.size() <= maximumNotificationsPerClient) return;
    size_t dropped = kept.size() - maximumNotificationsPerClient;
    // The fetch answers them in the order they were kept: the oldest go.
    for (size_t i = 0; i < dropped; ++i) context->deleteObject(kept[i].get());
    VSDebugLog(1, "%@: Dropped the %lu oldest notifications of client: %@", kClassName, (unsigned long)dropped, textOf(client, "clientIdentifier"));
}

void PushNotificationController::_postNotificationsAvailableForClient_inContext(OBManagedObject* client, OBManagedObjectContext* context) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(std::string(kNotificationEntity));
    request->setPredicate(OBPredicate::predicateWithFormat("client=%@", OBValue(Ref<OBManagedObject>(client))));
    uint64_t count = context->countForFetchRequest_error(request.get(), nullptr);
    VSDebugLog(2, "%@: Client has %ld pending notifications: %@", kClassName, (long)count, textOf(client, "clientIdentifier"));
    if (count > 0) DistributedNotificationCenter::defaultCenter()->postNotificationName(kVSNotificationReceivedPushNotification);
}

// Messages

void PushNotificationController::observeWyreServer(VSWyreServer* server) {
    server->addObserver_selector_forMessage(this, obSel("showLocalNotificationWithMessage:connection:"), 80);
    server->addObserver_selector_forMessage(this, obSel("popRemoteNotificationWithMessage:connection:"), 81);
    server->addObserver_selector_forMessage(this, obSel("registerNotificationClientWithMessage:connection:"), 82);
    server->addObserver_selector_forMessage(this, obSel("unregisterNotificationClientWithMessage:connection:"), 83);
}

void PushNotificationController::showLocalNotificationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) return;
    OBValue userInfo = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary");
    if (!userInfo.isDictionary()) return;
    async([userInfo](PushNotificationController& self, OBManagedObjectContext*) {
        PushServiceSeams* seams = PushServiceSeams::shared();
        Ref<OBObject> operation = seams->makeDisplayOperationWithUserInfo(userInfo.dictionary());
        seams->queueDisplayOperation(operation.get(), userInfo.dictionary(), self._operationQueue.get());
    });
}

void PushNotificationController::_handleMessage_connection_usingBlock(
    VSWyreMessage* message, VSWyreChannel* connection,
    std::function<void(PushNotificationController&, WyreClient*, OBManagedObjectContext*)> block) {
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    if (!client || !client->hasEntitlements()) {
        replyTo(message, connection, {});
        return;
    }
    const std::string assertion(PushNotificationKeepAliveAssertion);
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    async([client, block, assertion](PushNotificationController& self, OBManagedObjectContext* context) {
        block(self, client.get(), context);
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

void PushNotificationController::popRemoteNotificationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleMessage_connection_usingBlock(message, connection, [request, channel](PushNotificationController& self, WyreClient* client,
                                                                                 OBManagedObjectContext* context) {
        OBArray notifications;
        if (Ref<OBManagedObject> owner = self._clientForIdentifier_createIfNeeded_inContext(client->clientIdentifier(), false, context)) {
            auto kept = fetch(context, kNotificationEntity, OBPredicate::predicateWithFormat("client=%@", OBValue(owner)), nullptr);
            for (const auto& stored : kept) {
                OBValue userInfo = OBPropertyListSerialization::propertyListWithData_options_format_error(
                    stored->valueForKey("userInfo").data(), 0, nullptr, nullptr);
                if (userInfo.isDictionary())
                    if (auto notification = VSRemoteNotification::initWithNotificationUserInfo(userInfo.dictionary()))
                        notifications.push_back(notification->copyWyreEncoding());
                context->deleteObject(stored.get());
            }
            SaveManagedObjectContext(context);
        }
        replyTo(request.get(), channel.get(), {{"0", OBValue(std::move(notifications))}});
    });
}

void PushNotificationController::registerNotificationClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleMessage_connection_usingBlock(message, connection, [request, channel](PushNotificationController& self, WyreClient* client,
                                                                                 OBManagedObjectContext* context) {
        // A client registers as itself: its record is its own bundle identifier, never one it names.
        Ref<OBManagedObject> registered = self._clientForIdentifier_createIfNeeded_inContext(client->clientIdentifier(), true, context);
        VSDebugLog(2, "%@: Register client: %@", kClassName, client->clientIdentifier());
        self._reloadActiveEnvironmentInContext(context);
        if (registered) self._postNotificationsAvailableForClient_inContext(registered.get(), context);
        SaveManagedObjectContext(context);
        replyTo(request.get(), channel.get(), {});
    });
}

void PushNotificationController::unregisterNotificationClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleMessage_connection_usingBlock(message, connection, [request, channel](PushNotificationController& self, WyreClient* client,
                                                                                 OBManagedObjectContext* context) {
        if (Ref<OBManagedObject> registered = self._clientForIdentifier_createIfNeeded_inContext(client->clientIdentifier(), false, context)) {
            VSDebugLog(2, "%@: Unregister client: %@", kClassName, client->clientIdentifier());
            context->deleteObject(registered.get());
            self._reloadActiveEnvironmentInContext(context);
            SaveManagedObjectContext(context);
        } else {
            VSDebugLog(1, "%@: Received unregister for unknown client: %@", kClassName, client->clientIdentifier());
        }
        replyTo(request.get(), channel.get(), {});
    });
}

// Tests

int64_t PushNotificationController::pushEnabledStateForTesting() {
    int64_t state = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { state = _pushEnabledState; });
    return state;
}

std::vector<std::string> PushNotificationController::openEnvironmentsForTesting() {
    std::vector<std::string> names;
    obDispatchSync(_dispatchQueue.get(), [&] {
        for (const auto& [name, connection] : _connections) names.push_back(name);
    });
    return names;
}

void PushNotificationController::reloadPushStateForTesting(bool resetRegisterAttemptTime) {
    async([resetRegisterAttemptTime](PushNotificationController& self, OBManagedObjectContext* context) {
        if (resetRegisterAttemptTime) self._lastRegisterAttemptTime = OBClock::shared().now() - registerRetryInterval;
        self._reloadPushStateInContext(context);
        SaveManagedObjectContext(context);
    });
}

void PushNotificationController::obRegister(OBRegistry& r) {
    using C = PushNotificationController;
    r.def<C, OBObject>("PushNotificationController")
        .adopts("PSPushConnectionDelegate")
        .classMethod("sharedInstance", &C::sharedInstance)
        .classMethod("soundFilesDirectoryPath", &C::soundFilesDirectoryPath)
        .exposed("observeWyreServer:", &C::observeWyreServer)
        .exposed("postClientNotificationWithUserInfo:", &C::postClientNotificationWithUserInfo)
        .exposed("connection:didReceivePublicToken:", &C::connection_didReceivePublicToken)
        .exposed("connection:didReceiveMessageForTopic:userInfo:", &C::connection_didReceiveMessageForTopic_userInfo)
        .exposed("showLocalNotificationWithMessage:connection:", &C::showLocalNotificationWithMessage_connection)
        .exposed("popRemoteNotificationWithMessage:connection:", &C::popRemoteNotificationWithMessage_connection)
        .exposed("registerNotificationClientWithMessage:connection:", &C::registerNotificationClientWithMessage_connection)
        .exposed("unregisterNotificationClientWithMessage:connection:", &C::unregisterNotificationClientWithMessage_connection);
}
