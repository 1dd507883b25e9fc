#include "vendord/inapp/MicroPaymentQueue.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/tradewell/VKDownloadChangeset.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VKDownload.h"
#include "platform/frameworks/tradewell/VKPayment.h"
#include "platform/frameworks/tradewell/VKPaymentTransaction.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/frame/PersistentStore.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/inapp/MicroPaymentDownload.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"
#include "vendord/inapp/PaywickClient.h"
#include "vendord/inapp/PaywickRequestQueue.h"
#include "vendord/inapp/VKClientErrorFromStoreError.h"

#include <map>

OB_REGISTERS(MicroPaymentQueue);

namespace {

constexpr std::string_view kClassName = "MicroPaymentQueue";
constexpr std::string_view kStoreDefaults = "com.orivane.vendord";
constexpr std::string_view kDaemonDefaults = "com.orivane.vendord.daemon";

// A session of the daemon's main store for the length of one step.
struct Session {
    OBManagedObjectContext* context;
    explicit Session(OBManagedObjectContext* opened) : context(opened) {}
    ~Session() { OBThread_endManagedContextSession(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

bool entitledToNameClients(VSWyreChannel* connection) {
    return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) ||
           VSWyreConnectionHasEntitlement(connection, kVSPaywickEntitlementClientOverride);
}

std::string describe(OBManagedObjectID* identifier) { return identifier ? identifier->URIRepresentation() : "(null)"; }

bool sameObject(const OBObject* a, const OBObject* b) { return a == b || (a && b && a->isEqual(b)); }

}  // namespace

MicroPaymentQueue::MicroPaymentQueue() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendrd.MicroPaymentQueue")) {
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(kStoreDefaults));
    if (auto alive = defaults->integerValueForKey(MicroPaymentQueueAliveDefault)) _aliveState = *alive;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _observers.push_back(center->addObserverForName_object_queue_usingBlock(
        PaywickClientRefreshDidFinishNotification, nullptr, nullptr, [this](OBNotification*) { startFirstReadyPayment(); }));
    _observers.push_back(center->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [this](OBNotification* notification) { _clientDisconnectNotification(notification); }));
}

MicroPaymentQueue* MicroPaymentQueue::paymentQueue() {
    static auto* queue = new Ref<MicroPaymentQueue>(adopt(new MicroPaymentQueue()));
    return queue->get();
}

// The daemon stays alive while a block waits or runs.
void MicroPaymentQueue::_dispatchAsync(std::function<void()> block) {
    std::string assertion(MicroPaymentQueueKeepAliveAssertion);
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    obDispatchAsync(_dispatchQueue.get(), [block = std::move(block), assertion] {
        block();
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

void MicroPaymentQueue::waitUntilIdle() const { obDispatchSync(_dispatchQueue.get(), [] {}); }

void MicroPaymentQueue::resetForTesting() {
    obDispatchSync(_dispatchQueue.get(), [this] {
        _clientList.reset();
        _setActivePaymentID(nullptr);
        auto alive = OBUserDefaults::makeWithSuiteName(std::string(kStoreDefaults))->integerValueForKey(MicroPaymentQueueAliveDefault);
        _aliveState = alive.value_or(-1);
    });
}

// --- clients -------------------------------------------------------------------------

OBManagedObjectContext* MicroPaymentQueue::_beginManagedContextSession() {
    OBManagedObjectContext* context = OBThread_beginManagedContextSession();
    if (!_clientList) {
        // A crash while the clients load makes the next launch check the store.
        if (PersistentStore* store = SharedPersistentStoreForType(0)) {
            store->checkIntegrityWithInitializationBlock([this] {
                for (const auto& client : _clients()) client->firstReadyPaymentID();
            });
        }
        _clients();
    }
    return context;
}

std::vector<Ref<PaywickClient>>& MicroPaymentQueue::_clients() {
    if (!_clientList) _loadClients();
    return *_clientList;
}

void MicroPaymentQueue::_loadClients() {
    _clientList.emplace();
    OBManagedObjectContext* context = OBThread_beginManagedContextSession();
    Session session(context);
    if (!MicroPaymentClient::entityForContext(context)) return;
    Ref<OBError> error;
    OBValue fetched = context->executeFetchRequest_error(OBFetchRequest::fetchRequestWithEntityName("MicroPaymentClient").get(), &error);
    if (!fetched.isArray()) {
        VSDebugLog(1, "%@: Could not load clients: %@", kClassName, error ? error->description() : "(null)");
        return;
    }
    std::vector<Ref<MicroPaymentClient>> records;
    for (const auto& found : fetched.array())
        if (auto record = found.objectAs<MicroPaymentClient>()) records.push_back(record);
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(kStoreDefaults));
    if (!defaults->boolForKey(MicroPaymentQueueCleanupClientsDefault)) {
        // Duplicate records of one application are merged once per device.
        std::map<std::string, Ref<MicroPaymentClient>> kept;
        std::vector<Ref<MicroPaymentClient>> survivors;
        for (const auto& record : records) {
            std::string key;
            const bool identity = record->valueForKey("usesIdentityAttributes").boolValue();
            const char* const fields[] = {"identifier", "bundleVersion", "storeIdentifier", "storeVersion", "sandboxed"};
            for (const char* field : fields) {
                if (!identity && field != std::string_view("identifier") && field != std::string_view("sandboxed")) continue;
                OBValue value = record->valueForKey(field);
                if (value.isNull()) break;
                key += value.stringValue() + '\x1f';
            }
            auto [at, inserted] = kept.emplace(key, record);
            if (inserted) {
                survivors.push_back(record);
                continue;
            }
            VSDebugLog(2, "%@: Merging duplicate client %@ into client %@", kClassName, describe(record->objectID()),
                       describe(at->second->objectID()));
            for (const auto& payment : record->payments()) payment->setValue_forKey(OBValue(Ref<OBManagedObject>(at->second)), "client");
            context->deleteObject(record.get());
        }
        SaveManagedObjectContext(context);
        records = std::move(survivors);
        defaults->setBool(true, MicroPaymentQueueCleanupClientsDefault);
        OBUserDefaults::makeWithSuiteName(std::string(kDaemonDefaults))->synchronize();
    }
    VSDebugLog(2, "%@: Found %lu existing clients", kClassName, (unsigned long)records.size());
    for (const auto& record : records) _clientList->push_back(PaywickClient::initWithMicroPaymentClientID(record->objectID()));
}

Ref<PaywickClient> MicroPaymentQueue::_clientForConnection_paymentQueueClient(VSWyreChannel* connection,
                                                                              const VKPaymentQueueClient* description) {
    Ref<PaywickClient> found;
    for (const auto& client : _clients())
        if (client->isEqualToWyreConnection_paymentQueueClient(connection, description)) {
            found = client;
            break;
        }
    if (!found) {
        found = PaywickClient::make();
        _clients().push_back(found);
    }
    if (description) found->setPaymentQueueClient(description);
    // The client answers on the connection it was last asked on.
    Ref<WyreClient> current = found->wyreClient();
    if (!current || current->copyInputConnection().get() != connection)
        found->setWyreClient(WyreClient::initWithInputConnection(connection).get());
    return found;
}

Ref<PaywickClient> MicroPaymentQueue::_clientForObjectID(OBManagedObjectID* clientID) {
    for (const auto& client : _clients())
        if (sameObject(client->microPaymentClientID().get(), clientID)) return client;
    Ref<PaywickClient> client = PaywickClient::initWithMicroPaymentClientID(clientID);
    _clients().push_back(client);
    return client;
}

// The client a message names: its description only from a client trusted to speak for others.
Ref<PaywickClient> MicroPaymentQueue::_clientForMessage_connection_key(VSWyreMessage* message, VSWyreChannel* connection,
                                                                       std::string_view key) {
    Ref<VKPaymentQueueClient> description;
    if (entitledToNameClients(connection)) {
        OBValue encoded = message->valueForKey(key);
        if (!encoded.isNull()) description = VKPaymentQueueClient::initWithWyreEncoding(encoded);
    }
    return _clientForConnection_paymentQueueClient(connection, description.get());
}

// --- starting payments -----------------------------------------------------------------

void MicroPaymentQueue::start() {
    _dispatchAsync([this] {
        if (_aliveState != 0) _startFirstReadyPayment();
    });
}

void MicroPaymentQueue::startFirstReadyPayment() {
    _dispatchAsync([this] { _startFirstReadyPayment(); });
}

void MicroPaymentQueue::_startFirstReadyPayment() {
    if (!_activePaymentID) {
        Session session(_beginManagedContextSession());
        for (const auto& client : _clients()) {
            Ref<OBManagedObjectID> ready = client->firstReadyPaymentID();
            if (!ready) continue;
            VSDebugLog(2, "%@: Starting payment: %@", kClassName, describe(ready.get()));
            _setActivePaymentID(ready);
            Weak<MicroPaymentQueue> weakSelf(Ref<MicroPaymentQueue>(this));
            client->startPaymentWithObjectID_withCompletionBlock(ready.get(), [weakSelf, ready](bool success, const Ref<OBError>&) {
                if (Ref<MicroPaymentQueue> self = weakSelf.lock()) self->_finishPaymentOperationForPaymentID_result_error(ready, success);
            });
            break;
        }
    }
    const int64_t alive = _activePaymentID ? 1 : 0;
    if (alive != _aliveState) {
        _aliveState = alive;
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(kStoreDefaults));
        defaults->setInteger(alive, MicroPaymentQueueAliveDefault);
        defaults->synchronize();
    }
}

void MicroPaymentQueue::_setActivePaymentID(Ref<OBManagedObjectID> paymentID) {
    if (sameObject(_activePaymentID.get(), paymentID.get())) return;
    const std::string assertion(MicroPaymentQueueKeepAliveAssertion);
    if (!_activePaymentID) Daemon::daemon()->takeKeepAliveAssertion(assertion);
    else if (!paymentID) Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    _activePaymentID = std::move(paymentID);
}

void MicroPaymentQueue::_finishPaymentOperationForPaymentID_result_error(Ref<OBManagedObjectID> paymentID, bool success) {
    _dispatchAsync([this, paymentID, success] {
        if (!_activePaymentID || sameObject(_activePaymentID.get(), paymentID.get())) {
            _setActivePaymentID(nullptr);
            _startFirstReadyPayment();
        }
        if (success || _observingNetworkChanges) return;
        _observingNetworkChanges = true;
        Weak<MicroPaymentQueue> weakSelf(Ref<MicroPaymentQueue>(this));
        _networkObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            VINetworkTypeChangedNotification, nullptr, nullptr, [weakSelf](OBNotification*) {
                if (Ref<MicroPaymentQueue> self = weakSelf.lock()) self->_networkTypeChanged();
            });
    });
}

void MicroPaymentQueue::_networkTypeChanged() {
    if (VINetworkObserver::sharedObserver()->networkType() == 0) return;
    _dispatchAsync([this] {
        if (!_observingNetworkChanges) return;
        if (_networkObserver) OBNotificationCenter::defaultCenter()->removeObserver(_networkObserver.get());
        _networkObserver = nullptr;
        _observingNetworkChanges = false;
        if (_clientList)
            for (const auto& client : *_clientList) client->retryUncheckedPayments();
        _startFirstReadyPayment();
    });
}

void MicroPaymentQueue::_clientDisconnectNotification(OBNotification* notification) {
    Ref<OBObject> gone = notification ? notification->object() : nullptr;
    _dispatchAsync([this, gone] {
        if (!_clientList) return;
        for (const auto& client : *_clientList)
            if (Ref<WyreClient> wyre = client->wyreClient(); wyre && wyre.get() == gone.get()) {
                VSDebugLog(2, "%@: Client disconnected: %@", kClassName, wyre->description());
                client->setWyreClient(nullptr);
                break;
            }
    });
}

// --- messages --------------------------------------------------------------------------

void MicroPaymentQueue::observeWyreServer(VSWyreServer* server) {
    const std::pair<const char*, int64_t> handlers[] = {
        {"addPaymentWithMessage:connection:", 10000},
        {"cancelDownloadsWithMessage:connection:", 10007},
        {"_cancelRequestWithMessage:connection:", 10003},
        {"checkQueueForClientWithMessage:connection:", 85},
        {"finishPaymentWithMessage:connection:", 10001},
        {"getTransactionsWithMessage:connection:", 10006},
        {"pauseDownloadsWithMessage:connection:", 10008},
        {"_requestProductsWithMessage:connection:", 10004},
        {"registerClientWithMessage:connection:", 10005},
        {"restoreCompletedTransactionsWithMessage:connection:", 10002},
        {"resumeDownloadsWithMessage:connection:", 10009},
        {"startDownloadsWithMessage:connection:", 10010},
        {"updateDeferredPaymentWithMessage:connection:", 145},
    };
    for (const auto& [selector, number] : handlers) server->addObserver_selector_forMessage(this, obSel(selector), number);
}

void MicroPaymentQueue::addPaymentWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> heldMessage(message);
    Ref<VSWyreChannel> heldConnection(connection);
    _dispatchAsync([this, heldMessage, heldConnection] {
        Ref<PaywickClient> client = _clientForMessage_connection_key(heldMessage.get(), heldConnection.get(), "3");
        Ref<VKPaymentTransaction> transaction = VKPaymentTransaction::initWithWyreEncoding(heldMessage->valueForKey("1"));
        OBDictionary options;
        if (heldMessage->valueForKey("2").boolValue())
            options.set(std::string(PaywickClientPaymentOptionSupportsDeferredPayment), OBValue(true));
        if (transaction && client->addPaymentTransaction_withOptions(transaction.get(), options)) _startFirstReadyPayment();
    });
}

void MicroPaymentQueue::finishPaymentWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> heldMessage(message);
    Ref<VSWyreChannel> heldConnection(connection);
    _dispatchAsync([this, heldMessage, heldConnection] {
        Ref<PaywickClient> client = _clientForMessage_connection_key(heldMessage.get(), heldConnection.get(), "2");
        if (client->finishPaymentWithMessage(heldMessage.get())) _startFirstReadyPayment();
    });
}

void MicroPaymentQueue::restoreCompletedTransactionsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> heldMessage(message);
    Ref<VSWyreChannel> heldConnection(connection);
    _dispatchAsync([this, heldMessage, heldConnection] {
        Ref<PaywickClient> client = _clientForMessage_connection_key(heldMessage.get(), heldConnection.get(), "2");
        OBValue name = heldMessage->valueForKey("1");
        client->restoreCompletedTransactionsWithApplicationUsername(name.isString() ? std::optional<std::string>(name.string()) : std::nullopt);
    });
}

void MicroPaymentQueue::_cancelRequestWithMessage_connection(VSWyreMessage*, VSWyreChannel* connection) {
    PaywickRequestQueue::sharedInstance()->cancelOperationForConnection(connection);
}

void MicroPaymentQueue::_requestProductsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PaywickRequestQueue::sharedInstance()->requestProductsWithMessage_connection(message, connection);
}

void MicroPaymentQueue::registerClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> heldMessage(message);
    Ref<VSWyreChannel> heldConnection(connection);
    _dispatchAsync([this, heldMessage, heldConnection] {
        Ref<VSWyreMessage> reply = heldMessage->createReply();
        OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(heldMessage.get(), "1", "VSWyreEndpoint");
        Ref<VSWyreChannel> output = endpoint.isNull() ? nullptr : VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get());
        if (output) {
            Ref<PaywickClient> client = _clientForMessage_connection_key(heldMessage.get(), heldConnection.get(), "2");
            Ref<WyreClient> wyre = client->wyreClient();
            if (wyre) {
                wyre->setOutputConnectionWithConnection(output.get());
                if (Ref<VSWyreConnection> connection = wyre->outputConnection()) connection->sendMessage(OBValue(OBDictionary{}));
            }
            client->createMicroPaymentClientIfNecessary();
            client->refreshFromServerWithReason(0);
            OBArray open;
            for (const auto& transaction : client->openTransactions()) open.push_back(transaction->copyWyreEncoding());
            if (reply) VSWyreDictionarySetCFObject(reply.get(), "0", OBValue(std::move(open)));
        }
        if (reply) heldConnection->sendMessage(reply.get());
    });
}

void MicroPaymentQueue::getTransactionsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> heldMessage(message);
    Ref<VSWyreChannel> heldConnection(connection);
    _dispatchAsync([this, heldMessage, heldConnection] {
        Ref<PaywickClient> client = _clientForMessage_connection_key(heldMessage.get(), heldConnection.get(), "2");
        if (heldMessage->valueForKey("1").longLongValue() == 1) client->refreshFromServerWithReason(3);
        OBArray open;
        for (const auto& transaction : client->openTransactions()) open.push_back(transaction->copyWyreEncoding());
        if (Ref<VSWyreMessage> reply = heldMessage->createReply()) {
            VSWyreDictionarySetCFObject(reply.get(), "0", OBValue(std::move(open)));
            heldConnection->sendMessage(reply.get());
        }
    });
}

std::vector<int64_t> MicroPaymentQueue::_copyDownloadsIDsFromMessage_key(const VSWyreMessage* message, std::string_view key) {
    std::vector<int64_t> identifiers;
    auto list = VKWyreDictionaryCopyCFObjectWithClass(message->dictionary(), key, "OBArray");
    if (!list) return identifiers;
    for (const auto& element : list->array())
        if (element.isNumber() && !element.isBool()) identifiers.push_back(element.longLongValue());
    return identifiers;
}

void MicroPaymentQueue::_onDownloadsOfMessage(VSWyreMessage* message, VSWyreChannel* connection,
                                              void (PaywickClient::*action)(std::vector<int64_t>)) {
    Ref<VSWyreMessage> heldMessage(message);
    Ref<VSWyreChannel> heldConnection(connection);
    _dispatchAsync([this, heldMessage, heldConnection, action] {
        Ref<PaywickClient> client = _clientForMessage_connection_key(heldMessage.get(), heldConnection.get(), "2");
        std::vector<int64_t> identifiers = _copyDownloadsIDsFromMessage_key(heldMessage.get(), "1");
        if (!identifiers.empty()) (client.get()->*action)(std::move(identifiers));
    });
}

void MicroPaymentQueue::cancelDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _onDownloadsOfMessage(message, connection, &PaywickClient::cancelDownloadsWithIDs);
}
void MicroPaymentQueue::pauseDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _onDownloadsOfMessage(message, connection, &PaywickClient::pauseDownloadsWithIDs);
}
void MicroPaymentQueue::resumeDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _onDownloadsOfMessage(message, connection, &PaywickClient::resumeDownloadsWithIDs);
}
void MicroPaymentQueue::startDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _onDownloadsOfMessage(message, connection, &PaywickClient::startDownloadsWithIDs);
}

void MicroPaymentQueue::checkQueueForClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) return;
    OBValue identifier = message->valueForKey("1");
    if (!identifier.isString()) return;
    checkQueueForClientWithIdentifier_URLBagContext(identifier.string(), VSWyreCreateCFObjectFromWyreObject(message->valueForKey("2")));
}

void MicroPaymentQueue::checkQueueForClientWithIdentifier_URLBagContext(std::string identifier, const OBValue& bagContext) {
    _dispatchAsync([this, identifier, bagContext] {
        const bool sandboxed = bagContext["bagType"].longLongValue() == 1;
        Ref<PaywickClient> found;
        for (const auto& client : _clients())
            if (client->isSandboxed() == sandboxed && client->clientIdentifier() == identifier) {
                found = client;
                break;
            }
        if (!found) {
            Session session(_beginManagedContextSession());
            if (auto record = MicroPaymentClient::clientForIdentifier_sandboxed_inContext(identifier, sandboxed, session.context, true);
                record && record->isInserted() && SaveManagedObjectContext(session.context)) {
                found = PaywickClient::initWithMicroPaymentClientID(record->objectID());
                _clients().push_back(found);
            }
        }
        if (!found) return;
        VSDebugLog(2, "%@: Checking queue for client: %@", kClassName, identifier);
        found->refreshFromServerWithReason_accountIdentifier(2, bagContext["userIdentifier"]);
    });
}

void MicroPaymentQueue::updateDeferredPaymentWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) &&
        !VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementAskPermission))
        return;
    OBValue request = message->valueForKey("1");
    if (!request.isString()) return;
    const int64_t status = message->valueForKey("2").longLongValue();
    const std::string requestID = request.string();
    _dispatchAsync([this, requestID, status] {
        Session session(_beginManagedContextSession());
        if (!MicroPayment::paymentEntityFromContext(session.context)) return;
        auto fetch = OBFetchRequest::fetchRequestWithEntityName("MicroPayment");
        fetch->setPredicate(OBPredicate::predicateWithFormat("state == %@ AND askPermissionRequestIdentifier == %@",
                                                             OBValue(static_cast<long long>(MicroPaymentStateDeferred)), OBValue(requestID)));
        Ref<OBError> error;
        OBValue fetched = session.context->executeFetchRequest_error(fetch.get(), &error);
        if (!fetched.isArray()) {
            VSDebugLog(1, "%@: Could not update deferred payment: %@, error: %@", kClassName, requestID, error ? error->description() : "");
            return;
        }
        std::vector<Ref<PaywickClient>> approved;
        for (const auto& found : fetched.array()) {
            auto payment = found.objectAs<MicroPayment>();
            Ref<MicroPaymentClient> record = payment ? payment->client() : nullptr;
            if (!record) continue;
            Ref<PaywickClient> client = _clientForObjectID(record->objectID());
            if (status == 1 || status == 2) {
                VSDebugLog(2, "%@: Fail payment after request deny: %@", kClassName, requestID);
                payment->setFailedWithError(nullptr);
                client->sendPaymentsUpdatedWithObjectIDs({Ref<OBManagedObjectID>(payment->objectID())});
            } else if (status == 0) {
                VSDebugLog(1, "%@: Invalid status for requestID: %@", kClassName, requestID);
            } else if (std::find(approved.begin(), approved.end(), client) == approved.end()) {
                approved.push_back(client);
            }
        }
        if (!approved.empty()) {
            VSDebugLog(2, "%@: Refresh %ld queues after payment approval", kClassName, (long)approved.size());
            for (const auto& client : approved) client->refreshFromServerWithReason(2);
        }
        SaveManagedObjectContext(session.context);
    });
}

// --- purchase answers and hosted content -----------------------------------------------

void MicroPaymentQueue::updateWithPurchaseResponse(MicroPaymentQueueResponse* response) {
    if (!response) return;
    Ref<MicroPaymentQueueResponse> held(response);
    _dispatchAsync([this, held] { _mergePurchaseResponse(held); });
}

void MicroPaymentQueue::_mergePurchaseResponse(const Ref<MicroPaymentQueueResponse>& response) {
    if (!response->payments() || response->payments()->empty()) return;
    const OBValue& product = response->payments()->front()["offer-name"];
    if (!product.isString()) return;
    Session session(_beginManagedContextSession());
    if (!MicroPayment::paymentEntityFromContext(session.context)) {
        VSDebugLog(1, "%@: No store for the in-app payments of a purchase response", kClassName);
        return;
    }
    auto request = OBFetchRequest::fetchRequestWithEntityName("MicroPayment");
    request->setPredicate(OBPredicate::predicateWithFormat("productIdentifier == %@", product));
    const OBValue fetched = session.context->executeFetchRequest_error(request.get(), nullptr);
    for (const auto& found : fetched.array()) {
        auto payment = found.objectAs<MicroPayment>();
        const int64_t state = payment ? payment->state() : -1;
        if (state != MicroPaymentStateDeferred && state != MicroPaymentStatePurchasing) continue;
        Ref<MicroPaymentClient> record = payment->client();
        if (!record) break;
        VSDebugLog(2, "%@: Updating payment after unexpected purchase response: %@", kClassName, product.string());
        _clientForObjectID(record->objectID())->updatePaymentWithObjectID_purchaseResponse(payment->objectID(), response.get());
        return;
    }
    VSDebugLog(1, "%@: No waiting payment for the purchase response of %@", kClassName, product.string());
}

Ref<PaywickClient> MicroPaymentQueue::_clientOfDownload(MicroPaymentDownload* record) {
    Ref<MicroPayment> payment = obCast<MicroPayment>(record->valueForKey("payment").object());
    Ref<MicroPaymentClient> owner = payment ? payment->client() : nullptr;
    return owner ? _clientForObjectID(owner->objectID()) : nullptr;
}

MicroPaymentQueue::DownloadGroups MicroPaymentQueue::_groupDownloadsByClient(const std::vector<int64_t>& identifiers,
                                                                            OBManagedObjectContext* context,
                                                                            std::vector<int64_t>* withoutRecord,
                                                                            std::vector<int64_t>* grouped) {
    DownloadGroups groups;
    const bool hasRecords = MicroPaymentDownload::downloadEntityFromContext(context) != nullptr;
    for (int64_t identifier : identifiers) {
        auto record = hasRecords ? MicroPaymentDownload::downloadWithID_inContext(identifier, context) : nullptr;
        if (!record) {
            if (withoutRecord) withoutRecord->push_back(identifier);
            continue;
        }
        Ref<PaywickClient> client = _clientOfDownload(record.get());
        if (!client) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == client; });
        if (group == groups.end()) group = groups.insert(groups.end(), {client, {}});
        group->second.push_back(record);
        if (grouped) grouped->push_back(identifier);
    }
    return groups;
}

void MicroPaymentQueue::failDownloadsWithIdentifiers(std::vector<int64_t> identifiers) {
    _dispatchAsync([this, identifiers] {
        VSDebugLog(2, "%@: Failing %lu downloads", kClassName, (unsigned long)identifiers.size());
        Session session(_beginManagedContextSession());
        if (!MicroPaymentDownload::downloadEntityFromContext(session.context)) return;
        DownloadGroups groups = _groupDownloadsByClient(identifiers, session.context, nullptr, nullptr);
        if (groups.empty()) return;
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* downloads) {
            for (auto& [client, records] : groups) {
                std::vector<Ref<VKDownloadChangeset>> changesets;
                for (const auto& record : records) {
                    auto row = DownloadEntity::initWithPersistentID_inDatabase(record->downloadID(), downloads->database());
                    OBValue errorData = row ? row->valueForProperty("download_state.download_error") : OBValue();
                    record->setValue_forKey(errorData.isData() ? errorData : OBValue(), "error");
                    record->setValue_forKey(OBValue(2), "state");
                    auto changeset = VKDownloadChangeset::changesetWithDownloadID(OBValue(static_cast<long long>(record->downloadID())), 4);
                    Ref<OBError> error;
                    if (errorData.isData()) error = VSCodingCreateObjectFromArchivableData(errorData.data()).objectAs<OBError>();
                    changeset->setError(VKClientErrorFromStoreError(error.get()));
                    changeset->setProgress(OBValue(0.0));
                    changeset->setTimeRemaining(OBValue(-1.0));
                    changesets.push_back(changeset);
                }
                client->sendDownloadChangesets(std::move(changesets));
            }
        });
        SaveManagedObjectContext(session.context);
    });
}

void MicroPaymentQueue::finishDownloadsWithIdentifiers(std::vector<int64_t> identifiers) {
    _dispatchAsync([this, identifiers] {
        VSDebugLog(2, "%@: Finishing %lu downloads", kClassName, (unsigned long)identifiers.size());
        Session session(_beginManagedContextSession());
        std::vector<int64_t> checked, deleted;
        DownloadGroups groups = _groupDownloadsByClient(identifiers, session.context, &checked, &deleted);
        DownloadsDatabase* database = DownloadsDatabase::downloadsDatabase();
        if (!groups.empty()) {
            database->readUsingTransactionBlock([&](DownloadsSession* downloads) {
                for (auto& [client, records] : groups) {
                    std::vector<Ref<VKDownloadChangeset>> changesets;
                    for (const auto& record : records) {
                        auto row = DownloadEntity::initWithPersistentID_inDatabase(record->downloadID(), downloads->database());
                        OBValue phase = row ? row->valueForProperty(DownloadEntityPropertyPhase) : OBValue();
                        const int64_t index = PhaseIndexForDownloadPhase(phase.isString() ? phase.string() : "");
                        record->setValue_forKey(OBValue(static_cast<long long>(index)), "state");
                        Ref<DownloadAssetEntity> media = row ? row->anyAssetForAssetType(VSDownloadAssetTypeMedia) : nullptr;
                        OBValue destination = media ? media->valueForProperty("destination_url") : OBValue();
                        if (destination.isString()) record->setValue_forKey(destination, "localURL");
                        const int64_t state = VKDownloadStateForPhaseIndex(index);
                        auto changeset = VKDownloadChangeset::changesetWithDownloadID(OBValue(static_cast<long long>(record->downloadID())), state);
                        const bool finished = state == 3;
                        if (finished && destination.isString()) changeset->setContentURL(OBURL::URLWithString(destination.string()));
                        changeset->setProgress(OBValue(finished ? 1.0 : 0.0));
                        changeset->setTimeRemaining(OBValue(finished ? 0.0 : -1.0));
                        changesets.push_back(changeset);
                    }
                    client->sendDownloadChangesets(std::move(changesets));
                }
            });
        }
        SaveManagedObjectContext(session.context);
        if (checked.empty() && deleted.empty()) return;
        VSDebugLog(2, "%@: Deleting %lu downloads and checking %lu downloads after migrating properties", kClassName,
                   (unsigned long)deleted.size(), (unsigned long)checked.size());
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            auto remove = [&](int64_t identifier, bool onlyInAppContent) {
                auto row = DownloadEntity::initWithPersistentID_inDatabase(identifier, transaction->database());
                if (!row || !row->existsInDatabase()) return;
                if (onlyInAppContent && row->downloadKind() != VSDownloadKindInAppContent) return;
                row->deleteFromDatabase();
            };
            for (int64_t identifier : deleted) remove(identifier, false);
            for (int64_t identifier : checked) remove(identifier, true);
            return true;
        });
    });
}

namespace {
std::vector<int64_t> identifiersOfValue(const OBValue& identifiers) {
    std::vector<int64_t> list;
    for (const auto& identifier : identifiers.isArray() ? identifiers.array() : OBArray{})
        if (identifier.isNumber() && !identifier.isBool()) list.push_back(identifier.longLongValue());
    return list;
}
}  // namespace

void MicroPaymentQueue::_failDownloadsWithIDsValue(const OBValue& identifiers) { failDownloadsWithIdentifiers(identifiersOfValue(identifiers)); }
void MicroPaymentQueue::_finishDownloadsWithIDsValue(const OBValue& identifiers) {
    finishDownloadsWithIdentifiers(identifiersOfValue(identifiers));
}

void MicroPaymentQueue::notifyClientsOfExternalPropertyChanges_ofDownloadID(const OBDictionary& properties, int64_t downloadID) {
    auto value = [&properties](std::string_view key) -> std::optional<OBValue> {
        const OBValue* found = properties.find(std::string(key));
        return found && !found->isNull() ? std::optional<OBValue>(*found) : std::nullopt;
    };
    std::optional<OBValue> percent = value(VSDownloadExternalPropertyPercentComplete);
    std::optional<OBValue> phase = value(VSDownloadPropertyDownloadPhase);
    std::optional<OBValue> remaining = value(VSDownloadExternalPropertyEstimatedTimeRemaining);
    if (!percent && !phase && !remaining) return;
    _dispatchAsync([this, percent, phase, remaining, downloadID] {
        Session session(_beginManagedContextSession());
        if (!MicroPaymentDownload::downloadEntityFromContext(session.context)) return;
        auto record = MicroPaymentDownload::downloadWithID_inContext(downloadID, session.context);
        Ref<PaywickClient> client = record ? _clientOfDownload(record.get()) : nullptr;
        if (!client) return;
        auto changeset = VKDownloadChangeset::make();
        changeset->setDownloadID(OBValue(static_cast<long long>(downloadID)));
        if (phase) {
            const int64_t index = PhaseIndexForDownloadPhase(phase->isString() ? phase->string() : "");
            changeset->setDownloadState(OBValue(static_cast<long long>(VKDownloadStateForPhaseIndex(index))));
        }
        changeset->setProgress(percent);
        changeset->setTimeRemaining(remaining);
        client->sendDownloadChangesets({changeset});
    });
}

void MicroPaymentQueue::obRegister(OBRegistry& r) {
    r.def<MicroPaymentQueue, OBObject>("MicroPaymentQueue")
        .classMethod("paymentQueue", &MicroPaymentQueue::paymentQueue)
        .exposed("observeWyreServer:", &MicroPaymentQueue::observeWyreServer)
        .exposed("start", &MicroPaymentQueue::start)
        .exposed("startFirstReadyPayment", &MicroPaymentQueue::startFirstReadyPayment)
        .exposed("addPaymentWithMessage:connection:", &MicroPaymentQueue::addPaymentWithMessage_connection)
        .exposed("finishPaymentWithMessage:connection:", &MicroPaymentQueue::finishPaymentWithMessage_connection)
        .exposed("restoreCompletedTransactionsWithMessage:connection:", &MicroPaymentQueue::restoreCompletedTransactionsWithMessage_connection)
        .exposed("_cancelRequestWithMessage:connection:", &MicroPaymentQueue::_cancelRequestWithMessage_connection)
        .exposed("_requestProductsWithMessage:connection:", &MicroPaymentQueue::_requestProductsWithMessage_connection)
        .exposed("registerClientWithMessage:connection:", &MicroPaymentQueue::registerClientWithMessage_connection)
        .exposed("getTransactionsWithMessage:connection:", &MicroPaymentQueue::getTransactionsWithMessage_connection)
        .exposed("cancelDownloadsWithMessage:connection:", &MicroPaymentQueue::cancelDownloadsWithMessage_connection)
        .exposed("pauseDownloadsWithMessage:connection:", &MicroPaymentQueue::pauseDownloadsWithMessage_connection)
        .exposed("resumeDownloadsWithMessage:connection:", &MicroPaymentQueue::resumeDownloadsWithMessage_connection)
        .exposed("startDownloadsWithMessage:connection:", &MicroPaymentQueue::startDownloadsWithMessage_connection)
        .exposed("checkQueueForClientWithMessage:connection:", &MicroPaymentQueue::checkQueueForClientWithMessage_connection)
        .exposed("updateDeferredPaymentWithMessage:connection:", &MicroPaymentQueue::updateDeferredPaymentWithMessage_connection)
        .exposed("updateWithPurchaseResponse:", &MicroPaymentQueue::updateWithPurchaseResponse)
        .exposed("failDownloadsWithIdentifiers:", &MicroPaymentQueue::_failDownloadsWithIDsValue)
        .exposed("finishDownloadsWithIdentifiers:", &MicroPaymentQueue::_finishDownloadsWithIDsValue)
        .exposed("notifyClientsOfExternalPropertyChanges:ofDownloadID:",
                 &MicroPaymentQueue::notifyClientsOfExternalPropertyChanges_ofDownloadID);
}
