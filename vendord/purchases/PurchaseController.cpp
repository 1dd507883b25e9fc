#include "vendord/purchases/PurchaseController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIClientIdentifier.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/VSURLBagType.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse+DatabaseEncoding.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSIdleTimer.h"
#include "vendord/downloads/controller/DownloadManagerClient.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"
#include "vendord/downloads/database/PurchaseEntity.h"
#include "vendord/downloads/database/PurchaseManagerEntity.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/installs/GallimartdHelper.h"
#include "vendord/purchases/DaemonPurchaseResponse.h"
#include "vendord/purchases/PurchaseManagerClient.h"
#include "vendord/purchases/PurchaseManagerOperation.h"
#include "vendord/purchases/PurchaseAuthenticateOperation.h"
#include "vendord/purchases/PurchaseOperationSeams.h"
#include "vendord/purchases/PurchasesServiceSeams.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/pipeline/DownloadDiskSpaceError.h"

#include <algorithm>
#include <map>
#include <memory>

OB_REGISTERS(PurchaseController);

namespace {
constexpr std::string_view kClassName = "PurchaseController";
constexpr int64_t kStateWaiting = 0, kStateInFlight = 1, kStateFinished = 2;
// An update whose purchase has ended.
constexpr int64_t kUpdateStateFinished = 4;

Ref<VSSQLitePredicate> equal(std::string property, int64_t value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong(std::move(property), value);
}

DownloadsDatabase* database() { return DownloadsDatabase::downloadsDatabase(); }

// "encoded_error" and "encoded_response" of a result, as its row keeps them.
OBDictionary newEncodedPurchaseEntityProperties(const VSPurchaseResponse* response) {
    OBDictionary properties;
    if (response->error())
        if (auto data = VSCodingCreateArchivableData(OBValue(response->error()))) properties.set("encoded_error", *data);
    if (response->URLResponse()) properties.set("encoded_response", VSURLConnectionResponseDatabaseEncoding(response->URLResponse()));
    return properties;
}

// The row's purchase with the row's identifier, or null when its data does not decode.
Ref<VSPurchase> purchaseOfRow(int64_t pid, const OBValue& encoded) {
    Ref<VSPurchase> purchase = encoded.isData() ? VSPurchase::newPurchaseWithDatabaseEncoding(encoded.data()) : nullptr;
    if (purchase) purchase->setUniqueIdentifier(pid);
    return purchase;
}

std::string describe(PurchaseManagerClient* client) { return client ? client->description() : std::string("(none)"); }

}  // namespace

PurchaseController* PurchaseController::sharedController() {
    static PurchaseController* controller = adopt(new PurchaseController()).leak();
    return controller;
}

PurchaseController::PurchaseController()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.PurchaseController", OBDispatchQueueSerial)) {
    _disconnectObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [this](OBNotification* n) { _clientDisconnectNotification(n); });
}

PurchaseController::~PurchaseController() {
    OBNotificationCenter::defaultCenter()->removeObserver(_disconnectObservation.get());
    if (_purchaseOperationQueue) Daemon::daemon()->removeKeepAliveOperationQueue(_purchaseOperationQueue.get());
}

void PurchaseController::observeWyreServer(VSWyreServer* server) {
    struct Claim {
        int64_t number;
        const char* selector;
    };
    static const Claim claims[] = {
        {101, "addPurchasesWithMessage:connection:"},     {102, "cancelPurchasesWithMessage:connection:"},
        {107, "connectClientWithMessage:connection:"},    {103, "getPurchasesWithMessage:connection:"},
        {104, "finishPurchasesWithMessage:connection:"},  {105, "insertPurchasesWithMessage:connection:"},
        {106, "movePurchasesWithMessage:connection:"},
    };
    OBObject* cls = obClassNamed("PurchaseController");
    for (const auto& claim : claims) server->addObserver_selector_forMessage(cls, obSel(claim.selector), claim.number);
}

void PurchaseController::start() {
    Ref<PurchaseController> self(this);
    _dispatchAsync([self] { self->_enqueueNextPurchase(); });
}

size_t PurchaseController::clientCountForTesting() {
    size_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _clients.size(); });
    return count;
}

// --- the common path --------------------------------------------------------------------------

void PurchaseController::_dispatchAsync(std::function<void()> block, bool joinsGroupedWrites) {
    std::string assertion(PurchaseControllerKeepAliveAssertion);
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    Ref<PurchaseController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, block = std::move(block), assertion, joinsGroupedWrites] {
        // Once per database: a test process moves from one device root's database to the next.
        if (self->_garbageCollectedDatabase != database()) {
            self->_commitGroupedWrites();
            self->_garbageCollectInflightPurchases();
            self->_garbageCollectedDatabase = database();
        }
        // Any other step sees the writes that came before it.
        if (!joinsGroupedWrites) self->_commitGroupedWrites();
        block();
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

void PurchaseController::_handleMessage_connection_usingReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, HandlerBlock block,
                                                                   bool refusesWithError) {
    _handleMessage_connection_replyingLater(
        message, connection,
        [block = std::move(block)](PurchaseManagerClient* client, Ref<VSWyreMessage> reply, std::function<void()> send) {
            block(client, reply.get());
            send();
        },
        refusesWithError, false);
}

void PurchaseController::_handleMessage_connection_replyingLater(VSWyreMessage* message, VSWyreChannel* connection, LaterHandlerBlock block,
                                                                 bool refusesWithError, bool joinsGroupedWrites) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    Ref<PurchaseController> self(this);
    _dispatchAsync(
        [self, request, channel, block = std::move(block), refusesWithError] {
            Ref<PurchaseManagerClient> client = self->_clientForMessage_connection(request.get(), channel.get());
            Ref<VSWyreMessage> reply = request->createReply();
            auto send = [channel, reply] {
                if (reply) channel->sendMessage(reply.get());
            };
            if (client) return block(client.get(), reply, send);
            if (refusesWithError && reply) VSWyreDictionarySetObject(reply.get(), "1", OBValue(VSError(VSErrorNotEntitled)));
            send();
        },
        joinsGroupedWrites);
}

Ref<PurchaseManagerClient> PurchaseController::_clientForMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    for (const auto& client : _clients)
        if (client->copyInputConnection().get() == connection) return client;
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) &&
        !VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementPurchase))
        return nullptr;
    _dropGoneClients();
    Ref<PurchaseManagerClient> client = PurchaseManagerClient::initWithInputConnection(connection);
    _clients.push_back(client);
    OBValue managerIdentifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString");
    if (managerIdentifier.isString()) _registerPurchaseManager(client.get(), managerIdentifier.string());
    Ref<DownloadManagerClient> downloadClient = DownloadManagerClient::initWithInputConnection(connection);
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        downloadClient->addClientEntityToDatabase(transaction->database());
        return true;
    });
    return client;
}

void PurchaseController::_registerPurchaseManager(PurchaseManagerClient* client, const std::string& managerIdentifier) {
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        Ref<PurchaseManagerEntity> row = PurchaseManagerEntity::anyInDatabase_predicate(
            transaction->database(),
            VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                {VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("process_id", client->clientIdentifier()),
                 VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("manager_id", managerIdentifier)}));
        if (!row) {
            OBDictionary values{{"manager_id", managerIdentifier},
                                {"process_id", client->clientIdentifier()},
                                {"url_bag_type", VSGetStringForURLBagType(client->URLBagType())}};
            std::string header = client->clientIdentifierHeader();
            if (!header.empty()) values.set("client_id_header", header);
            row = PurchaseManagerEntity::initWithPropertyValues_inDatabase(values, transaction->database());
        }
        if (row) {
            client->setFinishesPurchases(true);
            client->setUniqueIdentifier(row->persistentID());
        }
        return true;
    });
}

// A manager may be connected more than once (it came back before its old connection was seen to
// go): the newest connection that is still there hears the answer.
Ref<PurchaseManagerClient> PurchaseController::_clientForUniqueIdentifier(int64_t identifier) {
    Ref<PurchaseManagerClient> found;
    for (auto client = _clients.rbegin(); client != _clients.rend(); ++client) {
        if ((*client)->uniqueIdentifier() != identifier) continue;
        Ref<VSWyreChannel> input = (*client)->copyInputConnection();
        if (input && input->isValid()) return *client;
        if (!found) found = *client;
    }
    return found;
}

// A client whose connection has gone leaves once nothing of it waits or runs: a persistent one
// finds its results in the table when it comes back, the others have nothing more to hear. The
// table is read only for a gone client that keeps no results: after each purchase, with every
// client still there, this reads nothing.
void PurchaseController::_dropGoneClients() {
    std::set<PurchaseManagerClient*> gone;
    bool needsPending = false;
    for (const auto& client : _clients) {
        Ref<VSWyreChannel> input = client->copyInputConnection();
        if (input && input->isValid()) continue;
        gone.insert(client.get());
        needsPending = needsPending || !client->finishesPurchases();
    }
    if (gone.empty()) return;
    std::set<int64_t> pending;
    if (needsPending)
        database()->readUsingTransactionBlock([&](DownloadsSession* session) {
            auto query = PurchaseEntity::queryWithDatabase_predicate(
                session->database(), VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType(
                                         "state", kStateFinished, VSSQLiteComparisonTypeLessThan));
            query->enumeratePersistentIDsAndProperties_usingBlock({"client_id"}, [&](int64_t, const OBArray& values, bool*) {
                pending.insert(values[0].longLongValue());
            });
        });
    std::erase_if(_clients, [&](const Ref<PurchaseManagerClient>& client) {
        return gone.count(client.get()) && (client->finishesPurchases() || !pending.count(client->uniqueIdentifier()));
    });
}

void PurchaseController::_clientDisconnectNotification(OBNotification* notification) {
    Ref<PurchaseManagerClient> client = obCast<PurchaseManagerClient>(notification->object());
    if (!client) return;
    Ref<PurchaseController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, client] {
        if (client->finishesPurchases()) std::erase(self->_clients, client);
        else self->_dropGoneClients();
    });
}

// --- reading what a client sends ------------------------------------------------------------------

PurchaseController::PurchaseList PurchaseController::_newPurchasesFromEncodedArray(const OBValue& encoded) {
    PurchaseList purchases;
    if (!encoded.isArray()) return purchases;
    for (const auto& element : encoded.array())
        if (Ref<VSPurchase> purchase = VSPurchase::newPurchaseWithWyreEncoding(element)) purchases.push_back(purchase);
    return purchases;
}

std::vector<int64_t> PurchaseController::_newPurchaseIdentifiersFromEncodedArray(const OBValue& encoded) {
    std::vector<int64_t> identifiers;
    std::set<int64_t> seen;
    if (!encoded.isArray()) return identifiers;
    for (const auto& element : encoded.array())
        if (element.isInteger() && seen.insert(element.longLongValue()).second) identifiers.push_back(element.longLongValue());
    return identifiers;
}

std::vector<int64_t> PurchaseController::_identifiersOwnedByClient(const std::vector<int64_t>& identifiers, PurchaseManagerClient* client,
                                                                   VSSQLiteDatabase* sql) {
    if (VSWyreConnectionHasEntitlement(client->copyInputConnection().get(), kVSMelodexStorePrivateEntitlement)) return identifiers;
    std::vector<int64_t> owned;
    int64_t clientID = client->uniqueIdentifier();
    for (int64_t identifier : identifiers) {
        OBValue rowClient = PurchaseEntity::initWithPersistentID_inDatabase(identifier, sql)->valueForProperty("client_id");
        if (!rowClient.isNull() && rowClient.longLongValue() == clientID) owned.push_back(identifier);
        else VSDebugLog(1, "%@: Refused purchase %lld of another client for: %@", kClassName, (long long)identifier, describe(client));
    }
    return owned;
}

// --- the messages -------------------------------------------------------------------------------

void PurchaseController::addPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PurchaseController* self = sharedController();
    Ref<VSWyreMessage> request(message);
    self->_handleMessage_connection_replyingLater(
        message, connection,
        [self, request](PurchaseManagerClient* client, Ref<VSWyreMessage> reply, std::function<void()> send) {
            PurchaseList purchases = _newPurchasesFromEncodedArray(VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBArray"));
            if (reply) reply->setValue("0", true);
            // The reply goes once the add is committed, with whatever else came meanwhile.
            self->_groupAddOfPurchases_forClient(std::move(purchases), client, std::move(send));
        },
        true, true);
}

void PurchaseController::insertPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PurchaseController* self = sharedController();
    Ref<VSWyreMessage> request(message);
    self->_handleMessage_connection_usingReplyBlock(message, connection, [self, request](PurchaseManagerClient* client, VSWyreMessage* reply) {
        PurchaseList purchases = _newPurchasesFromEncodedArray(VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBArray"));
        int64_t after = request->valueForKey("3").longLongValue();
        if (!purchases.empty()) self->_addPurchases_forClient_insertingAfter(std::move(purchases), client, &after);
        reply->setValue("0", true);
    });
}

void PurchaseController::cancelPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PurchaseController* self = sharedController();
    Ref<VSWyreMessage> request(message);
    self->_handleMessage_connection_usingReplyBlock(message, connection, [self, request](PurchaseManagerClient* client, VSWyreMessage* reply) {
        self->_cancelPurchases_forClient(_newPurchaseIdentifiersFromEncodedArray(request->valueForKey("2")), client);
        reply->setValue("0", true);
    });
}

void PurchaseController::getPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PurchaseController* self = sharedController();
    self->_handleMessage_connection_usingReplyBlock(message, connection, [self](PurchaseManagerClient* client, VSWyreMessage* reply) {
        if (client->uniqueIdentifier() != 0) VSWyreDictionarySetObject(reply, "2", OBValue(self->_copyEncodedPurchasesForClient(client)));
        reply->setValue("0", true);
    });
}

void PurchaseController::finishPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PurchaseController* self = sharedController();
    Ref<VSWyreMessage> request(message);
    self->_handleMessage_connection_usingReplyBlock(message, connection, [self, request](PurchaseManagerClient* client, VSWyreMessage* reply) {
        self->_finishPurchases_forClient(_newPurchaseIdentifiersFromEncodedArray(request->valueForKey("2")), client);
        reply->setValue("0", true);
    });
}

void PurchaseController::movePurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PurchaseController* self = sharedController();
    Ref<VSWyreMessage> request(message);
    self->_handleMessage_connection_usingReplyBlock(message, connection, [self, request](PurchaseManagerClient* client, VSWyreMessage* reply) {
        self->_movePurchases_afterPurchaseID_forClient(_newPurchaseIdentifiersFromEncodedArray(request->valueForKey("2")),
                                                       request->valueForKey("3").longLongValue(), client);
        reply->setValue("0", true);
    });
}

void PurchaseController::connectClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    PurchaseController* self = sharedController();
    Ref<VSWyreMessage> request(message);
    self->_handleMessage_connection_usingReplyBlock(
        message, connection,
        [self, request](PurchaseManagerClient* client, VSWyreMessage*) {
            OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "VSWyreEndpoint");
            Ref<VSWyreChannel> output = endpoint.isNull() ? nullptr : VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get());
            if (output) self->_connectClient_withOutputConnection(client, output.get());
        },
        false);
}

void PurchaseController::addPurchases(std::vector<Ref<VSPurchase>> purchases) {
    Ref<PurchaseController> self(this);
    _dispatchAsync([self, purchases = std::move(purchases)] { self->_addPurchases_forClient_insertingAfter(purchases, nullptr, nullptr); });
}

// --- the steps ------------------------------------------------------------------------------------

void PurchaseController::_addPurchases_forClient_insertingAfter(PurchaseList purchases, PurchaseManagerClient* client, const int64_t* afterID) {
    if (purchases.empty()) return;
    AddWork work = _newAddWork(std::move(purchases), client, afterID);
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) { return _writeAdd(work, transaction); });
    _finishAdd(work);
}

PurchaseController::AddWork PurchaseController::_newAddWork(PurchaseList purchases, PurchaseManagerClient* client, const int64_t* afterID) {
    if (afterID) VSDebugLog(2, "%@: Inserting %lu purchases for client: %@", kClassName, (unsigned long)purchases.size(), describe(client));
    else VSDebugLog(2, "[%@]: Adding %lu purchases from client: %@", kClassName, (unsigned long)purchases.size(), describe(client));
    AddWork work;
    work.purchases = std::move(purchases);
    work.client = Ref<PurchaseManagerClient>(client);
    if (afterID) work.afterID = *afterID;
    if (_expectedBatchIdentifier >= 0)
        work.encodings = PurchaseDownloadsTransaction::encodePurchases_forBatchIdentifier(work.purchases, _expectedBatchIdentifier);
    return work;
}

// Whatever an earlier try left is cleared: a grouped write whose group failed is tried again alone.
bool PurchaseController::_writeAdd(AddWork& work, PurchaseDownloadsTransaction* transaction) {
    work.existing.clear();
    work.fresh.clear();
    if (work.purchases.empty()) return true;
    for (const auto& purchase : work.purchases) {
        Ref<DownloadEntity> download = transaction->existingDownloadForPurchase(purchase.get());
        if (download) work.existing[download->persistentID()].push_back(purchase);
        else work.fresh.push_back(purchase);
    }
    if (!work.existing.empty()) {
        VSDebugLog(2, "%@: Reset %ld existing downloads for purchases", kClassName, (long)work.existing.size());
        DownloadIDOrderedSet ids;
        for (const auto& [downloadID, grouped] : work.existing) ids.add(downloadID);
        transaction->resetDownloadsWithIdentifiers(ids);
    }
    PurchaseManagerClient* client = work.client.get();
    work.stored = work.afterID ? transaction->insertPurchases_afterPurchaseWithIdentifier_forClient(work.fresh, *work.afterID, client, &work.encodings)
                               : transaction->addPurchases_forClient(work.fresh, client, &work.encodings);
    return work.stored;
}

void PurchaseController::_finishAdd(AddWork& work) {
    PurchaseManagerClient* client = work.client.get();
    if (work.stored && !work.fresh.empty()) _expectedBatchIdentifier = work.fresh.front()->batchIdentifier() + 1;
    if (!work.existing.empty() && client) {
        VSDebugLog(1, "%@: Skipping %ld existing purchases from client: %@", kClassName, (long)work.existing.size(), describe(client));
        for (const auto& [downloadID, grouped] : work.existing) {
            Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
            response->setDownloadIdentifiers({downloadID});
            client->sendResponse_forPurchases(response, grouped);
        }
    }
    if (work.fresh.empty()) return;
    // Nothing of a failed add is kept: each purchase hears so instead of waiting for a buy that never comes.
    if (!work.stored) {
        if (client) client->sendError_forPurchases(VSError(VSErrorUnknown), work.fresh);
        return;
    }
    if (!work.afterID) {
        _beginPurchaseBatch_forClient(std::move(work.fresh), work.client);
        return;
    }
    _authenticateForPurchases_client(work.fresh, client);
    _enqueueNextPurchase();
}

void PurchaseController::_cancelPurchases_forClient(const std::vector<int64_t>& identifiers, PurchaseManagerClient* client) {
    VSDebugLog(2, "%@: Cancel %zu purchases for client: %@", kClassName, identifiers.size(), describe(client));
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        for (int64_t identifier : _identifiersOwnedByClient(identifiers, client, transaction->database())) {
            if (_purchasingIdentifiers.count(identifier)) {
                VSDebugLog(2, "%@: Canceled inflight purchase: %@", kClassName, std::to_string(identifier));
                _inflightCanceledIdentifiers.insert(identifier);
            } else {
                // Through the transaction, so its placeholder download ends cancelled with it.
                transaction->deletePurchaseWithIdentifier(identifier);
            }
        }
        return true;
    });
}

void PurchaseController::_finishPurchases_forClient(const std::vector<int64_t>& identifiers, PurchaseManagerClient* client) {
    VSDebugLog(2, "%@: Finishing: %zu purchases for client: %@", kClassName, identifiers.size(), describe(client));
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        for (int64_t identifier : _identifiersOwnedByClient(identifiers, client, transaction->database())) {
            Ref<PurchaseEntity> row = PurchaseEntity::initWithPersistentID_inDatabase(identifier, transaction->database());
            if (row->valueForProperty("state").longLongValue() == kStateFinished) row->deleteFromDatabase();
        }
        return true;
    });
}

void PurchaseController::_movePurchases_afterPurchaseID_forClient(const std::vector<int64_t>& identifiers, int64_t afterID,
                                                                   PurchaseManagerClient* client) {
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        return transaction->movePurchasesWithIdentifiers_afterPurchaseWithIdentifier(
            _identifiersOwnedByClient(identifiers, client, transaction->database()), afterID);
    });
    _enqueueNextPurchase();
}

OBArray PurchaseController::_copyEncodedPurchasesForClient(PurchaseManagerClient* client) {
    std::vector<std::pair<int64_t, OBValue>> rows;
    database()->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto query = PurchaseEntity::queryWithDatabase_predicate(session->database(), equal("client_id", client->uniqueIdentifier()), {"order_id"});
        query->enumeratePersistentIDsAndProperties_usingBlock({"encoded_data"}, [&](int64_t pid, const OBArray& values, bool*) {
            rows.emplace_back(pid, values[0]);
        });
    });
    // Decoded side by side once the database's queue is let go: a long queue's stored forms were most of the answer's time.
    std::vector<OBValue> decoded(rows.size());
    obDispatchApply(rows.size(), obDispatchGetGlobalQueue(), [&](size_t i) {
        if (Ref<VSPurchase> purchase = purchaseOfRow(rows[i].first, rows[i].second)) decoded[i] = purchase->copyWyreEncoding();
    });
    OBArray encoded;
    encoded.reserve(decoded.size());
    for (auto& value : decoded)
        if (!value.isNull()) encoded.push_back(std::move(value));
    return encoded;
}

void PurchaseController::_connectClient_withOutputConnection(PurchaseManagerClient* client, VSWyreChannel* connection) {
    VSDebugLog(2, "%@: Connected purchase manager: %@", kClassName, describe(client));
    bool hadOutput = client->outputConnection() != nullptr;
    client->setOutputConnectionWithConnection(connection);
    client->ackConnection();
    if (hadOutput || !client->finishesPurchases()) return;
    std::vector<Ref<VSPurchaseResponse>> responses;
    database()->readUsingTransactionBlock(
        [&](DownloadsSession* session) { responses = _newResponsesToPurchasesForClient_inDatabase(client, session->database()); });
    if (!responses.empty()) client->sendResponses(std::move(responses));
}

std::vector<Ref<VSPurchaseResponse>> PurchaseController::_newResponsesToPurchasesForClient_inDatabase(PurchaseManagerClient* client,
                                                                                                     VSSQLiteDatabase* sql) {
    std::vector<Ref<VSPurchaseResponse>> responses;
    auto query = PurchaseEntity::queryWithDatabase_predicate(
        sql, VSSQLiteCompoundPredicate::predicateMatchingAllPredicates({equal("client_id", client->uniqueIdentifier()), equal("state", kStateFinished)}),
        {"order_id"});
    query->enumeratePersistentIDsAndProperties_usingBlock(
        {"encoded_data", "encoded_error", "encoded_response"}, [&](int64_t pid, const OBArray& values, bool*) {
            Ref<VSPurchase> purchase = purchaseOfRow(pid, values[0]);
            if (!purchase) return;
            Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
            response->setPurchase(purchase);
            if (values[1].isData()) response->setError(VSCodingCreateObjectFromArchivableData(values[1].data()).objectAs<OBError>());
            if (values[2].isData()) response->setURLResponse(VSURLConnectionResponseWithDatabaseEncoding(values[2].data()));
            // As the first answer did: a bought purchase names the downloads it became, the client's only way to learn them.
            if (!values[1].isData()) {
                std::vector<int64_t> downloads;
                DownloadEntity::queryWithDatabase_predicate(sql, equal("purchase_id", pid))
                    ->enumeratePersistentIDsAndProperties_usingBlock({}, [&](int64_t id, const OBArray&, bool*) { downloads.push_back(id); });
                response->setDownloadIdentifiers(std::move(downloads));
            }
            responses.push_back(response);
        });
    return responses;
}

// --- the driver -----------------------------------------------------------------------------------

VIOperationQueue* PurchaseController::purchaseOperationQueue() {
    if (!_purchaseOperationQueue) {
        _purchaseOperationQueue = VIOperationQueue::make("com.orivane.vendord.PurchaseController.purchase");
        _purchaseOperationQueue->setMaxConcurrentOperationCount(1);
        Daemon::daemon()->addKeepAliveOperationQueue(_purchaseOperationQueue.get());
    }
    return _purchaseOperationQueue.get();
}

void PurchaseController::_enqueueNextPurchase() {
    if (!_purchasingIdentifiers.empty()) return;
    NextPurchase next;
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        next = _takeNextPurchaseInTransaction(transaction);
        return true;
    });
    _startPurchase(next);
}

PurchaseController::NextPurchase PurchaseController::_takeNextPurchaseInTransaction(PurchaseDownloadsTransaction* transaction) {
    NextPurchase next;
    auto query = PurchaseEntity::queryWithDatabase_predicate(transaction->database(), equal("state", kStateWaiting), {"order_id"});
    query->enumeratePersistentIDsAndProperties_usingBlock(
        {"batch_id", "client_id", "encoded_data"}, [&](int64_t pid, const OBArray& values, bool* stop) {
            if (_authenticatingBatchIdentifiers.count(values[0].longLongValue()) || _batchesAddedInGroup.count(values[0].longLongValue())) return;
            next.purchase = purchaseOfRow(pid, values[2]);
            if (!next.purchase) return;
            next.purchase->setBatchIdentifier(values[0].longLongValue());
            next.clientID = values[1].longLongValue();
            *stop = true;
        });
    if (!next.purchase) return next;
    if (next.clientID != 0) {
        if (Ref<PurchaseManagerClient> client = _clientForUniqueIdentifier(next.clientID)) {
            next.bagType = client->URLBagType();
            next.header = client->clientIdentifierHeader();
        } else {
            OBArray stored = PurchaseManagerEntity::initWithPersistentID_inDatabase(next.clientID, transaction->database())
                                 ->getValues_forProperties({"client_id_header", "url_bag_type"});
            next.header = stored[0].stringValue();
            next.bagType = VSURLBagTypeForString(stored[1].stringValue());
        }
    }
    OBValue originating = next.purchase->valueForDownloadProperty("originatingBundleID");
    if (originating.isString() && !originating.string().empty()) next.header = VIClientIdentifierForBundleIdentifier(originating.string());
    PurchaseEntity::initWithPersistentID_inDatabase(next.purchase->uniqueIdentifier(), transaction->database())
        ->setValue_forProperty(kStateInFlight, "state");
    return next;
}

Ref<DownloadsChangeset> PurchaseController::_modifyPurchases(bool waitsForDisk,
                                                            const std::function<bool(PurchaseDownloadsTransaction*)>& block) {
    return waitsForDisk ? database()->modifyUsingPurchaseTransactionBlock(block)
                        : database()->modifyWithoutWaitingForDiskUsingPurchaseTransactionBlock(block);
}

void PurchaseController::_startPurchase(const NextPurchase& next) {
    if (!next.purchase) return;
    Ref<PurchaseManagerOperation> operation = PurchaseManagerOperation::initWithPurchase(next.purchase.get());
    operation->setURLBagType(next.bagType);
    operation->setClientIdentifierHeader(next.header);
    // Its in-flight mark is on the disk before anything that could buy it leaves: a buy that reached the
    // store is found in flight after any crash, never waiting to be bought again.
    auto markOnDisk = std::make_shared<bool>(next.markWaitedForDisk);
    operation->setBeforeBuyLeavesBlock([markOnDisk, downloads = Ref<DownloadsDatabase>(database())] {
        if (!*markOnDisk) *markOnDisk = downloads->syncCommittedWork();
        return *markOnDisk;
    });
    Weak<PurchaseController> weak(this);
    operation->setPurchaseBlock([weak, clientID = next.clientID](DaemonPurchaseResponse* answer) {
        Ref<DaemonPurchaseResponse> response(answer);
        if (auto self = weak.lock())
            self->_dispatchAsync([self, clientID, response] { self->_groupPurchaseResultForClientUniqueID_withResponse(clientID, response); },
                                 true);
    });
    _purchasingIdentifiers.insert(next.purchase->uniqueIdentifier());
    // The buy's sheet shows over the lock screen: keep the screen on for it.
    if (next.purchase->displaysOnLockScreen()) PSIdleTimer::reset();
    purchaseOperationQueue()->addOperation(operation.get());
}

void PurchaseController::_finishPurchaseRequestForClientUniqueID_withResponse(int64_t clientID, Ref<DaemonPurchaseResponse> response) {
    Ref<PurchaseManagerClient> client = clientID ? _clientForUniqueIdentifier(clientID) : nullptr;
    Ref<VSPurchase> purchase(response->purchase());
    int64_t identifier = purchase ? purchase->uniqueIdentifier() : 0;
    NextPurchase next;
    bool canceledInFlight = _inflightCanceledIdentifiers.count(identifier) > 0;
    if (purchase && response->cancelsPurchaseBatch()) {
        VSDebugLog(1, "%@: Canceling purchase batch after purchase failure", kClassName);
        _cancelPurchasesWithBatchIdentifier_client_response(purchase->batchIdentifier(), client.get(), response.get());
    } else if (purchase) {
        // The result and the next purchase's mark go in one commit (one wait for the disk), and a crash
        // between them leaves what a crash after either one would (the next ends with 121). A buy that
        // never reached the store cannot be bought twice through its result: that commit need not wait.
        const bool waitsForDisk = response->mayHaveReachedStore;
        auto storeResultAndTakeNext = [&](bool makesDownloads) {
            next = {};
            bool committed = bool(_modifyPurchases(waitsForDisk, [&](PurchaseDownloadsTransaction* transaction) {
                if (!_storePurchaseResult(transaction, response.get(), client.get(), canceledInFlight, makesDownloads)) return false;
                next = _takeNextPurchaseInTransaction(transaction);
                return true;
            }));
            if (!committed) next = {};
            next.markWaitedForDisk = waitsForDisk;
            return committed;
        };
        // Downloads that cannot all be written leave none behind: the result is stored without them.
        if (!storeResultAndTakeNext(true)) {
            VSDebugLog(1, "%@: Could not queue downloads for purchase: %lld", kClassName, (long long)identifier);
            if (!response->error()) response->setError(VSError(VSErrorUnknown));
            storeResultAndTakeNext(false);
        }
    }
    _announcePurchaseResult_client_canceledInFlight(identifier, response.get(), client.get(), canceledInFlight);
    if (next.purchase) _startPurchase(next);
    else _enqueueNextPurchase();
}

void PurchaseController::_groupPurchaseResultForClientUniqueID_withResponse(int64_t clientID, Ref<DaemonPurchaseResponse> response) {
    Ref<VSPurchase> purchase(response->purchase());
    if (!purchase || response->cancelsPurchaseBatch()) {
        _commitGroupedWrites();
        return _finishPurchaseRequestForClientUniqueID_withResponse(clientID, response);
    }
    Ref<PurchaseController> self(this);
    auto canceledInFlight = std::make_shared<bool>(false);
    GroupedWrite write;
    write.finishedPurchase = purchase->uniqueIdentifier();
    write.needsDisk = response->mayHaveReachedStore;
    write.write = [self, clientID, response, canceledInFlight, identifier = write.finishedPurchase](PurchaseDownloadsTransaction* transaction) {
        Ref<PurchaseManagerClient> client = clientID ? self->_clientForUniqueIdentifier(clientID) : nullptr;
        *canceledInFlight = self->_inflightCanceledIdentifiers.count(identifier) > 0;
        return self->_storePurchaseResult(transaction, response.get(), client.get(), *canceledInFlight, true);
    };
    write.after = [self, clientID, response, canceledInFlight, identifier = write.finishedPurchase] {
        Ref<PurchaseManagerClient> client = clientID ? self->_clientForUniqueIdentifier(clientID) : nullptr;
        self->_announcePurchaseResult_client_canceledInFlight(identifier, response.get(), client.get(), *canceledInFlight);
    };
    write.alone = [self, clientID, response] { self->_finishPurchaseRequestForClientUniqueID_withResponse(clientID, response); };
    _groupWrite(std::move(write));
}

// The purchase is named apart: a cancelled batch's answer has been sent for each of its purchases in turn.
void PurchaseController::_announcePurchaseResult_client_canceledInFlight(int64_t identifier, DaemonPurchaseResponse* response,
                                                                          PurchaseManagerClient* client, bool canceledInFlight) {
    VSPurchase* purchase = response->purchase();
    if (purchase && !response->cancelsPurchaseBatch()) {
        if (!canceledInFlight && client) client->sendResponse(Ref<DaemonPurchaseResponse>(response));
        StoreDownloadQueueResponse* decoded = response->decodedResponse();
        if (decoded && decoded->triggeredQueueCheck()) _checkStoreDownloadQueuesForPurchase_response(purchase, decoded);
    }
    _inflightCanceledIdentifiers.erase(identifier);
    _purchasingIdentifiers.erase(identifier);
    _dropGoneClients();
}

// --- writes committed together --------------------------------------------------------------------

// Adds and buy results that reach the queue while a commit waits for the disk go in the next commit
// together; it runs as soon as the steps queued meanwhile have joined it, so none waits for a timer.
void PurchaseController::_groupWrite(GroupedWrite write) {
    _groupedWrites.push_back(std::move(write));
    if (_groupCommitScheduled) return;
    _groupCommitScheduled = true;
    _dispatchAsync([] {});  // a step that does not join commits what waits before it runs
}

// An empty add joins too: its reply must not overtake an earlier one of its connection.
void PurchaseController::_groupAddOfPurchases_forClient(PurchaseList purchases, PurchaseManagerClient* client, std::function<void()> reply) {
    auto work = std::make_shared<AddWork>(_newAddWork(std::move(purchases), client, nullptr));
    Ref<PurchaseController> self(this);
    GroupedWrite write;
    write.write = [self, work](PurchaseDownloadsTransaction* transaction) {
        if (!self->_writeAdd(*work, transaction)) return false;
        if (!work->fresh.empty()) self->_batchesAddedInGroup.insert(work->fresh.front()->batchIdentifier());
        return true;
    };
    write.after = [self, work, reply] {
        self->_finishAdd(*work);
        reply();
    };
    write.alone = [self, work, reply] {
        database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) { return self->_writeAdd(*work, transaction); });
        self->_finishAdd(*work);
        reply();
    };
    _groupWrite(std::move(write));
}

void PurchaseController::_commitGroupedWrites() {
    _groupCommitScheduled = false;
    if (_groupedWrites.empty()) return;
    std::vector<GroupedWrite> writes = std::exchange(_groupedWrites, {});
    std::set<int64_t> finishing;
    for (const auto& write : writes)
        if (write.finishedPurchase) finishing.insert(write.finishedPurchase);
    // With every purchase in flight among those finishing here, the next one is marked in this commit too.
    bool takesNext = std::includes(finishing.begin(), finishing.end(), _purchasingIdentifiers.begin(), _purchasingIdentifiers.end());
    // Only a group of results of buys that never reached the store commits without waiting for the disk.
    const bool waitsForDisk = std::any_of(writes.begin(), writes.end(), [](const GroupedWrite& write) { return write.needsDisk; });
    NextPurchase next;
    bool committed = bool(_modifyPurchases(waitsForDisk, [&](PurchaseDownloadsTransaction* transaction) {
        _batchesAddedInGroup.clear();
        for (auto& write : writes)
            if (!write.write(transaction)) return false;
        // A batch added here waits for its space check and sign-in like any other: it is not taken yet.
        if (takesNext) next = _takeNextPurchaseInTransaction(transaction);
        return true;
    }));
    _batchesAddedInGroup.clear();
    if (!committed) {
        // One write that cannot be stored undoes the group: each is tried again alone, as it came.
        VSDebugLog(1, "%@: A grouped commit of %zu writes failed: each is tried alone", kClassName, writes.size());
        for (auto& write : writes) write.alone();
        return;
    }
    next.markWaitedForDisk = waitsForDisk;
    // Results first, so the bought purchase leaves the driver and the next one starts before an add asks for one.
    for (auto& write : writes)
        if (write.finishedPurchase) write.after();
    if (next.purchase) _startPurchase(next);
    for (auto& write : writes)
        if (!write.finishedPurchase) write.after();
    if (!next.purchase && !finishing.empty()) _enqueueNextPurchase();  // an add asks for its own
}

void PurchaseController::_checkStoreDownloadQueuesForPurchase_response(VSPurchase* purchase, StoreDownloadQueueResponse* response) {
    std::string kind = purchase->valueForDownloadProperty(VSDownloadPropertyKind).stringValue();
    const OBValue& account = response->userIdentifier();
    VSDebugLog(2, "%@: Checking queue(s) after purchase trigger-download with kind: %@", kClassName, kind);
    // The store download queue comes with its own subsystem; it is reached by name.
    if (kind.empty()) {
        DaemonServiceSeams::shared()->sendToService("StoreDownloadQueue", "sharedDownloadQueue", "checkQueuesWithReason:", {"trigger-download"});
        return;
    }
    uint64_t accountIdentifier = VSGetItemIdentifierFromValue(account);
    if (!accountIdentifier) return;
    Ref<StoreDownloadQueueRequest> request = StoreDownloadQueueRequest::make();
    request->setAccountIdentifier(accountIdentifier);
    request->setCancelsDuplicateDownloads(purchase->valueForDownloadProperty(VSDownloadPropertyShouldCancelIfDuplicate).boolValue());
    request->setPurchaseIdentifier(purchase->uniqueIdentifier());
    request->setQueueIdentifier(StoreQueueNameForDownloadKind(kind).value_or(""));
    request->setReason("trigger-download");
    DaemonServiceSeams::shared()->sendToService("StoreDownloadQueue", "sharedDownloadQueue", "checkQueuesWithRequest:", {OBValue(request)});
}

bool PurchaseController::_storePurchaseResult(PurchaseDownloadsTransaction* transaction, DaemonPurchaseResponse* response,
                                              PurchaseManagerClient* client, bool canceledInFlight, bool makesDownloads) {
    VSPurchase* purchase = response->purchase();
    int64_t identifier = purchase->uniqueIdentifier();
    Ref<PurchaseEntity> row = PurchaseEntity::initWithPersistentID_inDatabase(identifier, transaction->database());
    if (canceledInFlight) {
        transaction->deletePurchaseWithIdentifier(identifier);
    } else {
        if (!client || client->finishesPurchases()) {
            OBDictionary properties = newEncodedPurchaseEntityProperties(response);
            properties.set("state", kStateFinished);
            row->setValuesWithDictionary(properties);
        } else {
            row->deleteFromDatabase();
        }
        transaction->setUpdateState_forUpdateWithPurchaseIdentifier(kUpdateStateFinished, identifier);
    }
    std::string clientIdentifier = client ? client->clientIdentifier() : std::string("com.orivane.vendord");
    if (!purchase->createsDownloads()) {
        if (VSDebugShouldUseGallimartd() && purchase->createsJobs()) {
            VSDebugLog(1, "%@: Sending non-download purchase response to gallimartd", kClassName);
            GallimartdHelper::make()->divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID(
                purchase, response->decodedResponse(), clientIdentifier, 0);
        }
        return true;
    }
    if (transaction->placeholderDownloadCanceledForPurchaseIdentifier(identifier)) {
        VSDebugLog(1, "%@: Not queuing downloads for purchase because placeholder download was canceled", kClassName);
        return true;
    }
    if (!makesDownloads) return transaction->_cancelDownloadForPurchaseIdentifier(identifier);
    auto downloads = transaction->replacePurchase_withDownloadQueueResponse_withClientIdentifier(purchase, response->decodedResponse(),
                                                                                                clientIdentifier);
    if (!downloads) return false;
    // The placeholder's id is the daemon's choice, so every client learns here which downloads it bought.
    response->setDownloadIdentifiers(downloads->ids());
    if (canceledInFlight && !downloads->empty()) transaction->finishDownloadsWithIdentifiers_finalPhase(*downloads, VSDownloadPhaseCanceled);
    return true;
}

bool PurchaseController::_cancelPurchasesWithBatchIdentifier_client_response(int64_t batchID, PurchaseManagerClient* client,
                                                                             VSPurchaseResponse* response) {
    PurchaseList canceled;
    bool keepsRows = !client || client->finishesPurchases();
    OBDictionary properties = newEncodedPurchaseEntityProperties(response);
    bool succeeded = true;
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        // Every row of the batch still in the table, a finished one too: the batch ends as one.
        auto query = PurchaseEntity::queryWithDatabase_predicate(transaction->database(), equal("batch_id", batchID), {"order_id"});
        std::vector<std::pair<int64_t, OBValue>> rows;
        query->enumeratePersistentIDsAndProperties_usingBlock({"encoded_data"}, [&](int64_t pid, const OBArray& values, bool*) {
            rows.emplace_back(pid, values[0]);
        });
        for (const auto& [pid, encoded] : rows) {
            succeeded = keepsRows ? transaction->cancelPurchaseWithIdentifier_applyingProperties(pid, properties)
                                  : transaction->deletePurchaseWithIdentifier(pid);
            if (!succeeded) return false;
            if (Ref<VSPurchase> purchase = purchaseOfRow(pid, encoded)) canceled.push_back(purchase);
        }
        return true;
    });
    if (succeeded && client) client->sendResponse_forPurchases(Ref<VSPurchaseResponse>(response), canceled);
    return succeeded;
}

void PurchaseController::_garbageCollectInflightPurchases() {
    Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
    response->setError(VSError(121));
    OBDictionary properties = newEncodedPurchaseEntityProperties(response.get());
    std::map<int64_t, PurchaseList> byClient;
    std::string title;
    int64_t count = 0;
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        auto query = PurchaseEntity::queryWithDatabase_predicate(transaction->database(), equal("state", kStateInFlight));
        std::vector<std::tuple<int64_t, OBValue, OBValue>> rows;
        query->enumeratePersistentIDsAndProperties_usingBlock({"client_id", "encoded_data"}, [&](int64_t pid, const OBArray& values, bool*) {
            rows.emplace_back(pid, values[0], values[1]);
        });
        for (const auto& [pid, clientID, encoded] : rows) {
            if (Ref<VSPurchase> purchase = purchaseOfRow(pid, encoded)) {
                OBValue named = purchase->valueForDownloadProperty(VSDownloadPropertyTitle);
                if (title.empty() && named.isString()) title = named.string();
                if (!clientID.isNull()) byClient[clientID.longLongValue()].push_back(purchase);
            }
            transaction->cancelPurchaseWithIdentifier_applyingProperties(pid, properties);
            ++count;
        }
        return true;
    });
    if (count == 0) return;
    VSDebugLog(1, "%@: Pruned %ld orphaned purchases", kClassName, (long)count);
    _showPurchasesFailedDialogWithFirstTitle_count(title, count);
    for (auto& [clientID, purchases] : byClient)
        if (Ref<PurchaseManagerClient> client = _clientForUniqueIdentifier(clientID)) client->sendResponse_forPurchases(response, purchases);
}

// --- space, sign-in and cancelled downloads ---------------------------------------------------------

void PurchaseController::_beginPurchaseBatch_forClient(PurchaseList purchases, Ref<PurchaseManagerClient> client) {
    // Sizes are the client's numbers: the sum saturates rather than wrapping round to something that fits.
    uint64_t needed = 0;
    for (const auto& purchase : purchases)
        if (purchase->createsDownloads()) {
            uint64_t size = purchase->expectedDownloadFileSize();
            needed = size > UINT64_MAX - needed ? UINT64_MAX : needed + size;
        }
    if (needed == 0) {
        _authenticateForPurchases_client(purchases, client.get());
        _enqueueNextPurchase();
        return;
    }
    int64_t batchID = purchases.front()->batchIdentifier();
    _authenticatingBatchIdentifiers.insert(batchID);
    VSDebugLog(3, "%@: Requesting %llu bytes for %lu purchases", kClassName, (unsigned long long)needed, (unsigned long)purchases.size());
    Ref<PurchaseController> self(this);
    VIDevice::currentDevice()->requestFreeSpace_atPath_withOptions_completionBlock(
        needed, OBURL::fileURLWithPath(OBDeviceRoot::mobileHome()).get(), {{std::string(VIFreeSpaceOptionEffortLevel), int64_t(1)}},
        [self, purchases, client, batchID](bool success, uint64_t available, const Ref<OBError>& error) {
            PurchaseList fitting, failed;
            if (success) {
                VSDebugLog(3, "%@: Space is available for all purchases", kClassName);
                fitting = purchases;
            } else {
                VSDebugLog(3, "%@: Only %llu bytes available: %@", kClassName, (unsigned long long)available, OBValue(Ref<OBObject>(error)));
                uint64_t accepted = 0;
                for (const auto& purchase : purchases) {
                    uint64_t size = purchase->expectedDownloadFileSize();
                    bool fits = !purchase->createsDownloads() || size <= available - accepted;
                    if (fits && purchase->createsDownloads()) accepted += size;
                    (fits ? fitting : failed).push_back(purchase);
                }
            }
            obDispatchAsync(self->_dispatchQueue.get(), [self, fitting, failed, client, batchID] {
                self->_authenticatingBatchIdentifiers.erase(batchID);
                if (!failed.empty()) {
                    VSDebugLog(3, "%@: Failing purchases due to lack of space: %@", kClassName, OBValue(int64_t(failed.size())));
                    self->_cancelPurchasesForLackOfDiskSpace_client(failed, client.get());
                }
                if (!fitting.empty()) {
                    VSDebugLog(3, "%@: Proceeding with purchases that fit in remaining space: %@", kClassName, OBValue(int64_t(fitting.size())));
                    self->_authenticateForPurchases_client(fitting, client.get());
                }
                self->_enqueueNextPurchase();
            });
        });
}

void PurchaseController::_cancelPurchasesForLackOfDiskSpace_client(const PurchaseList& purchases, PurchaseManagerClient* client) {
    // The row keeps the error: a manager that hears its stored results later must not read a finished purchase
    // without one as bought.
    Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
    response->setError(VSError(VSErrorDiskSpace));
    OBDictionary properties = newEncodedPurchaseEntityProperties(response.get());
    database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        for (const auto& purchase : purchases)
            if (!transaction->cancelPurchaseWithIdentifier_applyingProperties(purchase->uniqueIdentifier(), properties)) return false;
        return true;
    });
    if (client) client->sendResponse_forPurchases(response, purchases);
    _showNotEnoughDiskSpaceDialogForPurchases(purchases);
}

void PurchaseController::_showNotEnoughDiskSpaceDialogForPurchases(const PurchaseList& purchases) {
    // The downloads' own space alert: the same texts, the same settings button.
    Ref<DownloadDiskSpaceError> alert = DownloadDiskSpaceError::make();
    for (const auto& purchase : purchases) {
        OBValue title = purchase->valueForDownloadProperty(VSDownloadPropertyTitle);
        if (!alert->downloadTitle() && title.isString() && !title.string().empty()) alert->setDownloadTitle(title.string());
        alert->addDownloadIdentifier(purchase->uniqueIdentifier());
    }
    Ref<VIUserNotification> notification = alert->copyUserNotification();
    DownloadsServiceSeams::shared()->userNotificationCenterShowUserNotification_withCompletionBlock(
        notification.get(), [alert](int64_t flags) { alert->performActionForResponseFlags(flags); });
}

void PurchaseController::_showPurchasesFailedDialogWithFirstTitle_count(const std::string& title, int64_t count) {
    auto text = [](std::string_view key) { return OBBundle::bundleForClass(obClassOf<VIDialog>())->localizedStringForKey(key); };
    std::string message;
    if (!title.empty()) {
        std::string_view key = count == 1   ? "SPECIFIC_PURCHASE_ERROR_BODY_%@"
                               : count == 2 ? "SPECIFIC_PURCHASE_ERROR_BODY_PLUS_ONE_%@"
                                            : "SPECIFIC_PURCHASE_ERROR_BODY_PLURAL_%@_%ld";
        message = obStringWithFormat(text(key), title, count - 1);
    }
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(text(title.empty() ? "GENERIC_PURCHASE_ERROR" : "SPECIFIC_PURCHASE_ERROR_TITLE"),
                                                                   message, {VIDialogButton::buttonWithTitle(text("OK"))});
    DownloadsServiceSeams::shared()->userNotificationCenterShowDialog(dialog.get());
}

VIOperationQueue* PurchaseController::_authenticationOperationQueue() {
    if (!_authenticationQueue) {
        _authenticationQueue = VIOperationQueue::make("com.orivane.vendord.PurchaseController.auth");
        _authenticationQueue->setMaxConcurrentOperationCount(1);
        Daemon::daemon()->addKeepAliveOperationQueue(_authenticationQueue.get());
    }
    return _authenticationQueue.get();
}

void PurchaseController::_authenticateForPurchases_client(const PurchaseList& purchases, PurchaseManagerClient* client) {
    if (purchases.size() < 2 || !PurchaseOperationSeams::shared()->shouldRequirePasswordImmediately()) return;
    for (const auto& purchase : purchases)
        if (purchase->ignoresForcedPasswordRestriction()) return;
    int64_t batchID = purchases.front()->batchIdentifier();
    _authenticatingBatchIdentifiers.insert(batchID);
    Ref<PurchaseAuthenticateOperation> operation = PurchaseAuthenticateOperation::initWithPurchases(purchases);
    if (client) operation->setClientIdentifierHeader(client->clientIdentifierHeader());
    Weak<PurchaseController> weak(this);
    Ref<PurchaseManagerClient> kept(client);
    operation->setAuthenticationBlock([weak, batchID, kept](const OBValue& accountID, OBError* error) {
        if (auto self = weak.lock())
            self->_finishAuthenticationRequestForBatchIdentifier_client_withAccountID_error(batchID, kept.get(), accountID, error);
    });
    _authenticationOperationQueue()->addOperation(operation.get());
}

void PurchaseController::_finishAuthenticationRequestForBatchIdentifier_client_withAccountID_error(int64_t batchID, PurchaseManagerClient* client,
                                                                                                    const OBValue& accountID, OBError* error) {
    Ref<OBError> marked = VSErrorBySettingUserInfoValue(error ? error : VSError(VSErrorUnknown).get(), VSPurchaseErrorKeyShouldCancelPurchaseBatch, true);
    Ref<PurchaseController> self(this);
    Ref<PurchaseManagerClient> kept(client);
    _dispatchAsync([self, batchID, kept, accountID, marked] {
        if (!accountID.isNull()) {
            database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
                auto query = PurchaseEntity::queryWithDatabase_predicate(transaction->database(), equal("batch_id", batchID));
                std::vector<std::pair<int64_t, OBValue>> rows;
                query->enumeratePersistentIDsAndProperties_usingBlock({"encoded_data"}, [&](int64_t pid, const OBArray& values, bool*) {
                    rows.emplace_back(pid, values[0]);
                });
                for (const auto& [pid, encoded] : rows)
                    if (Ref<VSPurchase> purchase = purchaseOfRow(pid, encoded)) {
                        purchase->setPreauthenticated(true);
                        PurchaseEntity::initWithPersistentID_inDatabase(pid, transaction->database())
                            ->setValue_forProperty(OBValue(purchase->databaseEncoding()), "encoded_data");
                    }
                return true;
            });
        } else {
            VSDebugLog(1, "%@: Canceling purchase batch after authentication failure", kClassName);
            Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
            response->setError(marked);
            response->setCancelsPurchaseBatch(true);
            self->_cancelPurchasesWithBatchIdentifier_client_response(batchID, kept.get(), response.get());
        }
        self->_authenticatingBatchIdentifiers.erase(batchID);
        self->_enqueueNextPurchase();
    });
}

void PurchaseController::cancelPurchasesForDownloadsWithIdentifiers(const std::set<int64_t>& downloadIDs) {
    Ref<PurchaseController> self(this);
    _dispatchAsync([self, downloadIDs] {
        VSDebugLog(2, "%@: Canceling purchases for %ld downloads", kClassName, (long)downloadIDs.size());
        Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
        response->setError(VSError(140));
        OBDictionary properties = newEncodedPurchaseEntityProperties(response.get());
        properties.set("state", kStateFinished);
        std::set<int64_t> seen;
        std::vector<Ref<PurchaseManagerClient>> finishing;
        database()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
            for (int64_t downloadID : downloadIDs) {
                OBValue purchaseID = DownloadEntity::initWithPersistentID_inDatabase(downloadID, transaction->database())->valueForProperty("purchase_id");
                if (!purchaseID.isNumber() || purchaseID.longLongValue() == 0) continue;
                Ref<PurchaseEntity> row = PurchaseEntity::initWithPersistentID_inDatabase(purchaseID.longLongValue(), transaction->database());
                if (!row->existsInDatabase()) continue;
                OBValue clientID = row->valueForProperty("client_id");
                Ref<PurchaseManagerClient> client = clientID.isNull() ? nullptr : self->_clientForUniqueIdentifier(clientID.longLongValue());
                bool finishes = client && client->finishesPurchases();
                if (finishes && seen.insert(clientID.longLongValue()).second) finishing.push_back(client);
                if (finishes) row->setValuesWithDictionary(properties);
                else transaction->deletePurchaseWithIdentifier(purchaseID.longLongValue());
            }
            return true;
        });
        for (const auto& client : finishing) {
            std::vector<Ref<VSPurchaseResponse>> stored;
            database()->readUsingTransactionBlock(
                [&](DownloadsSession* session) { stored = self->_newResponsesToPurchasesForClient_inDatabase(client.get(), session->database()); });
            if (!stored.empty()) client->sendResponses(std::move(stored));
        }
    });
}

void PurchaseController::_cancelPurchasesForDownloadIDsValue(const OBValue& ids) {
    std::set<int64_t> downloadIDs;
    if (ids.isArray())
        for (const auto& id : ids.array())
            if (id.isNumber()) downloadIDs.insert(id.longLongValue());
    if (!downloadIDs.empty()) cancelPurchasesForDownloadsWithIdentifiers(downloadIDs);
}

void PurchaseController::obRegister(OBRegistry& r) {
    r.def<PurchaseController, OBObject>("PurchaseController")
        .classMethod("sharedController", &PurchaseController::sharedController)
        .classMethod("observeWyreServer:", &PurchaseController::observeWyreServer)
        .classMethod("addPurchasesWithMessage:connection:", &PurchaseController::addPurchasesWithMessage_connection)
        .classMethod("cancelPurchasesWithMessage:connection:", &PurchaseController::cancelPurchasesWithMessage_connection)
        .classMethod("getPurchasesWithMessage:connection:", &PurchaseController::getPurchasesWithMessage_connection)
        .classMethod("finishPurchasesWithMessage:connection:", &PurchaseController::finishPurchasesWithMessage_connection)
        .classMethod("insertPurchasesWithMessage:connection:", &PurchaseController::insertPurchasesWithMessage_connection)
        .classMethod("movePurchasesWithMessage:connection:", &PurchaseController::movePurchasesWithMessage_connection)
        .classMethod("connectClientWithMessage:connection:", &PurchaseController::connectClientWithMessage_connection)
        .exposed("cancelPurchasesForDownloadsWithIdentifiers:", &PurchaseController::_cancelPurchasesForDownloadIDsValue)
        .exposed("start", &PurchaseController::start);
}
