/*
 * Serves the download messages that clients send to the daemon. observeWyreServer() ties message
 * numbers to handlers, which, apart from the pair for the cellular setting, move their work to one
 * serial queue, where the client list, the network counts and the running rescues are kept.
 * Download messages then run a database transaction for the connection's client object, while
 * handler and session messages go to the DownloadHandlerManager after a check of who owns them.
 * Changes travel back through the notify methods, which hop to the same queue and pick clients by
 * the kinds they observe. Install events of the workspace reuse the pause, resume and cancel
 * operations behind the messages.
 */
#include "vendord/downloads/controller/DownloadController.h"

#include "platform/core/OBCountedSet.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSMemoryEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/frameworks/tradewell/VSWyreEncodedValue.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyrePeer.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSProcessAssertion.h"
#include "vendord/downloads/controller/DownloadHandlerClient.h"
#include "vendord/downloads/controller/DownloadHandlerManager.h"
#include "vendord/downloads/controller/DownloadHandlerSession.h"
#include "vendord/downloads/controller/DownloadListEncoder.h"
#include "vendord/downloads/controller/DownloadManagerClient.h"
#include "vendord/downloads/controller/DownloadHandlerAuthenticationOperation.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"
#include "vendord/downloads/controller/WorkspaceDownloadObserver.h"
#include "vendord/downloads/controller/WorkspaceDownloadObserverClient.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsChangeset.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DistributedNotificationCenter.h"

#include <algorithm>

OB_REGISTERS(DownloadController);

namespace {

const std::string kClassName = "DownloadController";
// The bytes of records a downloads list sends at a time to a client that takes parts.
constexpr size_t ListPartLength = 128u << 10;

// A client that has no kind set matches nothing: absent does not mean "all kinds". With {"a", "b"}
// observed, a change to {"b", "c"} matches through "b".
bool intersects(const std::optional<DownloadKindSet>& observed, const std::set<std::string>& changed) {
    if (!observed) return false;
    return std::any_of(changed.begin(), changed.end(), [&](const std::string& kind) { return observed->count(kind) > 0; });
}

// Elements that are not integers are dropped without a trace, so the result can be shorter than
// the array. Order and repeats stay: [7, "x", 7] gives 7, 7.
std::vector<int64_t> idsOfArray(const OBValue& array) {
    std::vector<int64_t> ids;
    for (const auto& id : array.array())
        if (id.isInteger()) ids.push_back(id.longLongValue());
    return ids;
}

// The names of a property-name array ("2" of the property queries), strings only.
std::vector<std::string> namesOfArray(const OBValue& array) {
    std::vector<std::string> names;
    for (const auto& name : array.array())
        if (name.isString()) names.push_back(name.string());
    return names;
}

// An entity's values for client property names, keyed by those names; names without a column are left out.
OBDictionary copyWyreEncodedValuesForClientProperties(VSSQLiteEntity* entity, const std::vector<std::string>& names) {
    // Two lists in step: clientNames[i] is the name the client used and properties[i] the column
    // that answers it. A name without a column is left out of both, or the later pairs would
    // shift.
    std::vector<std::string> clientNames, properties;
    for (const auto& name : names) {
        std::string property = entity->entityClass()->databasePropertyToGetClientProperty(name);
        if (property.empty()) continue;
        clientNames.push_back(name);
        properties.push_back(property);
    }
    OBDictionary encoded;
    // With no translatable name the entity is not read at all and the client gets an empty
    // dictionary.
    if (properties.empty()) return encoded;
    OBArray values = entity->getValues_forProperties(properties);
    // The bound on both sizes keeps the pairing inside the array if fewer values come back than
    // were asked for.
    for (size_t i = 0; i < clientNames.size() && i < values.size(); ++i) encoded.set(clientNames[i], VSWyreCreateWyreObject(values[i]));
    return encoded;
}

using ExternalValue = std::function<OBValue(const std::string& name)>;

// The answer is positional, unlike the dictionary above: one value for each name, in the order of
// the names, so nothing may be skipped here or the client would match values to the wrong names.
OBArray externalValuesOfNames(const std::vector<std::string>& names, const ExternalValue& value) {
    OBArray values;
    for (const auto& name : names) values.push_back(VSWyreCreateWyreObject(value(name)));
    return values;
}

// "1" of messages 1 and 17: the numbers of the array, as ids.
std::vector<int64_t> numberIDsOfArray(const OBValue& array) {
    // Where idsOfArray() reads the elements as they are, this one first sends the array through
    // the wyre decoding with OBNumber as the wanted class.
    std::vector<int64_t> ids;
    for (const auto& id : VSWyreCreateOBArrayFromWyreEncodedArray(array, "OBNumber")) ids.push_back(id.longLongValue());
    return ids;
}

// Used for the resume and restart messages, whose operations take an ordered set. Elements that
// are not integers are already gone after idsOfArray().
DownloadIDOrderedSet orderedIDsOfArray(const OBValue& array) {
    DownloadIDOrderedSet ids;
    for (int64_t id : idsOfArray(array)) ids.add(id);
    return ids;
}

// Wraps the id without asking whether such a row exists; a caller that needs to know calls
// existsInDatabase() on the result. The entity is bound to the transaction's database, so make a
// new one inside each transaction block.
Ref<DownloadEntity> downloadInTransaction(int64_t id, DownloadsTransaction* transaction) {
    return DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database());
}

}  // namespace

// Made on first use; C++ guarantees that a function-local static is initialized once even if
// threads race for it. leak() gives up the owning reference, so the shared instance stays for the
// life of the process.
DownloadController* DownloadController::controller() {
    static DownloadController* shared = adopt(new DownloadController()).leak();
    return shared;
}

// The first queue orders the work on the controller's state. The second only posts the in-process
// notice of a changed cellular setting, so that its observers do not run on the first.
DownloadController::DownloadController()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.DownloadController", OBDispatchQueueSerial)),
      _externalQueue(obDispatchQueueCreate("com.orivane.vendord.DownloadController.external", OBDispatchQueueSerial)) {
    // With gallimartd in use there is no workspace observer, which is why start() and the
    // destructor test the pointer.
    if (!VSDebugShouldUseGallimartd()) {
        _workspaceDownloadObserver = WorkspaceDownloadObserver::make();
        _workspaceDownloadObserver->setDelegate(this);
    }
    // Asked for during construction, and so before start() lets the workspace observer begin to
    // observe.
    DownloadsServiceSeams::shared()->workspaceReplayIncompleteOperations();
    // The token is kept because the destructor needs it to unregister. The block holds a bare
    // `this`, so the observation must end before the controller does.
    _disconnectObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [this](OBNotification* n) { _clientDisconnectNotification(n); });
}

DownloadController::~DownloadController() {
    OBNotificationCenter::defaultCenter()->removeObserver(_disconnectObservation.get());
    if (_workspaceDownloadObserver) {
        // The delegate is cleared before observing stops, so an event that arrives in between
        // finds no half-destroyed controller to call.
        _workspaceDownloadObserver->setDelegate(nullptr);
        _workspaceDownloadObserver->stopObserving();
    }
}

// Handlers are registered by selector name, so a name in this table must match one given in
// obRegister() letter for letter. Some numbers share a handler, which reads message->number() to
// tell them apart: 10 and 26, 13 and 27, 24 and 32, 52 and 53.
void DownloadController::observeWyreServer(VSWyreServer* server) {
    struct Claim {
        int64_t number;
        const char* selector;
    };
    static const Claim claims[] = {
        {0, "cancelAllDownloadsWithMessage:connection:"},
        {1, "cancelDownloadsWithMessage:connection:"},
        {2, "finishSessionWithMessage:connection:"},
        {3, "connectDownloadHandlerWithMessage:connection:"},
        {4, "setSessionProgressWithMessage:connection:"},
        {6, "removePersistenceIDWithMessage:connection:"},
        {7, "finishDownloadsWithMessage:connection:"},
        {15, "insertDownloadsWithMessage:connection:"},
        {8, "getActiveDownloadsWithMessage:connection:"},
        {10, "getDownloadAssetPropertiesWithMessage:connection:"},
        {11, "getDownloadAssetsWithMessage:connection:"},
        {12, "getSessionPropertiesWithMessage:connection:"},
        {13, "getDownloadPropertiesWithMessage:connection:"},
        {14, "getDownloadsWithMessage:connection:"},
        {16, "moveDownloadWithMessage:connection:"},
        {17, "pauseDownloadsWithMessage:connection:"},
        {18, "registerClientDownloadManager:connection:"},
        {21, "setAssetPropertiesWithMessage:connection:"},
        {22, "setClientDownloadHandlerWithMessage:connection:"},
        {23, "setDownloadHandlerWithMessage:connection:"},
        {24, "setDownloadPropertiesWithMessage:connection:"},
        {32, "setDownloadPropertiesWithMessage:connection:"},
        {19, "resumeDownloadsWithMessage:connection:"},
        {20, "restartDownloadsWithMessage:connection:"},
        {26, "getDownloadAssetPropertiesWithMessage:connection:"},
        {27, "getDownloadPropertiesWithMessage:connection:"},
        {28, "prioritizeDownloadWithMessage:connection:"},
        {29, "getDownloadKindsUsingNetworkWithMessage:connection:"},
        {30, "setSessionPropertiesWithMessage:connection:"},
        {31, "setHandlerPropertiesWithMessage:connection:"},
        {37, "retryRestoreDownloadsWithMessage:connection:"},
        {39, "setDownloadsWithMessage:connection:"},
        {40, "resetDisavowedSessionsWithMessage:connection:"},
        {48, "reevaluateBackgroundDownloadsWithMessage:connection:"},
        {51, "setSessionStatusDescriptionWithMessage:connection:"},
        {52, "getEntityExistsWithMessage:connection:"},
        {53, "getEntityExistsWithMessage:connection:"},
        {89, "getCellularNetworkAllowed:connection:"},
        {90, "setCellularNetworkAllowed:connection:"},
        {183, "notifyClientsOfExternalPropertyChanges:connection:"},
        {184, "notifyClientsOfExternalStateChanges:connection:"},
    };
    for (const auto& claim : claims) server->addObserver_selector_forMessage(this, obSel(claim.selector), claim.number);
}

namespace {

// A transfer's challenge goes first to the download's client handler, as an authentication session.
Ref<VIOperation> handlerAuthenticationOperation(const OBDictionary& values, OBObject* challenge, DownloadPipeline::HandlerAuthenticationOutput output) {
    // The ids and the challenge travel together in the session properties.
    // getSessionPropertiesWithMessage_connection() reads the same fields when a handler asks about
    // its session: the ids go out under "0" and "1", and the archived challenge under "2".
    Ref<DownloadSessionProperties> properties = DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier(
        values["clientIdentifier"].stringValue(), values["handlerIdentifier"].longLongValue());
    properties->setDownloadIdentifier(values["downloadIdentifier"].longLongValue());
    properties->setAssetIdentifier(values["assetIdentifier"].longLongValue());
    properties->setAuthenticationChallenge(Ref<OBObject>(challenge));
    Ref<DownloadHandlerAuthenticationOperation> operation = DownloadHandlerAuthenticationOperation::initWithSessionProperties(properties.get());
    // The credential arrives as a bare pointer and is wrapped in a Ref, so the receiver of the
    // output can keep it beyond this call.
    operation->setOutputBlock([output](int64_t state, OBObject* credential) { output(state, Ref<OBObject>(credential)); });
    return operation;
}

}  // namespace

// The factory is set before anything else, so the transfers that the transaction below reconnects
// to the pipeline already find it when a challenge comes in.
void DownloadController::start() {
    DownloadPipeline::setHandlerAuthenticationOperationFactory(handlerAuthenticationOperation);
    // Runs asynchronously, so start() returns without waiting for the cleanup or the reconnecting.
    // Returning true lets the transaction commit.
    DownloadsDatabase::downloadsDatabase()->modifyAsyncUsingTransactionBlock([](DownloadsTransaction* transaction) {
        // The old home-screen queue's manager goes with the downloads only it held, and the list changes.
        transaction->deletePersistentDownloadManagerWithClientID_persistenceID("com.orivane.tilehome", "VSDownloadQueue");
        // There may be no pipeline, and then there is nothing to reconnect; the deletion above
        // still counts.
        if (DownloadPipeline* pipeline = transaction->downloadPipeline()) pipeline->reconnectWithURLSessionTasks();
        return true;
    });
    DownloadsServiceSeams::shared()->storeDownloadQueueRestoreAllRestorableDownloadsWithReason("other");
    // The timer is checked on the database's side, but the collection itself is only queued there
    // and runs as an operation of the main queue.
    DownloadsDatabase::downloadsDatabase()->dispatchBlockAsync([] {
        if (DownloadsDatabaseGarbageCollectionOperation::garbageCollectionTimerIsExpired())
            VIOperationQueue::mainQueue()->addOperation(DownloadsDatabaseGarbageCollectionOperation::make().get());
    });
    // Comes last, after the restore and the reconnecting have been asked for. There is no observer
    // when gallimartd is in use.
    if (_workspaceDownloadObserver) _workspaceDownloadObserver->startObserving();
}

// --- the queue and the clients -------------------------------------------------------------

void DownloadController::_dispatchAsync(std::function<void()> block) {
    // The path for work that must keep the daemon alive until it is done. Takings and releases of
    // the assertion use one shared name, so they have to balance: one taken here, one released at
    // the end of the block.
    std::string assertion(DownloadControllerKeepAliveAssertion);
    // Taken on the caller's thread, before the hop. If the block took it itself, the daemon could
    // go away while the block was still waiting in the queue.
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    obDispatchAsync(_dispatchQueue.get(), [block = std::move(block), assertion] {
        block();
        // Released only once the block has returned. Work that the block starts elsewhere is not
        // covered and has to come back through _dispatchAsync().
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

void DownloadController::_handleMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection, ClientBlock block) {
    // The pointers passed in are only good for this call, so Refs to all three are made before the
    // hop. The captured request keeps the message alive until the block has run.
    Ref<DownloadController> self(this);
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _dispatchAsync([self, request, channel, block = std::move(block)] {
        // The client is looked up when the work runs and not when the message arrives, because
        // _managerClients may be touched only on this queue.
        Ref<DownloadManagerClient> client = self->_managerClientForConnection(channel.get());
        block(client.get());
    });
}

void DownloadController::_handleMessage_connection_usingReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, ReplyBlock block) {
    Ref<DownloadController> self(this);
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _dispatchAsync([self, request, channel, block = std::move(block)] {
        // The reply may be null, which is why the blocks test it before they write. Those that
        // change data do so in either case and merely leave out the answer.
        Ref<VSWyreMessage> reply = request->createReply();
        Ref<DownloadManagerClient> client = self->_managerClientForConnection(channel.get());
        block(client.get(), reply.get());
        // The reply goes whatever the block put into it.
        if (reply) channel->sendMessage(reply.get());
    });
}

// Connections are compared by identity, so one client object serves all messages of a connection
// and keeps the kinds and options it registered with. A miss is also the moment when ended clients
// are swept out. Must run on the dispatch queue, since it changes the list.
Ref<DownloadManagerClient> DownloadController::_managerClientForConnection(VSWyreChannel* connection) {
    for (const auto& client : _managerClients)
        if (client->copyInputConnection().get() == connection) return client;
    _removeClientsWithEndedInputConnections();
    Ref<DownloadManagerClient> client = DownloadManagerClient::initWithInputConnection(connection);
    // A connection that has already gone is served this once and not kept.
    if (connection->isValid()) {
        _managerClients.push_back(client);
        _watchClientProcess(connection);
    }
    return client;
}

// Returns a copy made on the queue, so the caller can walk it freely. The hop is synchronous:
// called from a block that already runs on the dispatch queue, it would wait for itself forever.
std::vector<Ref<DownloadManagerClient>> DownloadController::managerClients() {
    std::vector<Ref<DownloadManagerClient>> clients;
    obDispatchSync(_dispatchQueue.get(), [&] { clients = _managerClients; });
    return clients;
}

// Takes the output connection away before the erase, so a client that is still held elsewhere, for
// example by a registration in progress, no longer sends through it. The returned iterator is the
// element after the erased one; the one passed in is no longer valid.
std::vector<Ref<DownloadManagerClient>>::iterator DownloadController::_removeClientAt(
    std::vector<Ref<DownloadManagerClient>>::iterator position) {
    VSDebugLog(2, "%@: Client disconnect: %@", kClassName, (*position)->description());
    (*position)->setOutputConnectionWithConnection(nullptr);
    return _managerClients.erase(position);
}

// A client counts as ended if its input connection is missing or no longer valid.
void DownloadController::_removeClientsWithEndedInputConnections() {
    for (auto it = _managerClients.begin(); it != _managerClients.end();) {
        Ref<VSWyreChannel> input = (*it)->copyInputConnection();
        // The position advances only past a client that stays. _removeClientAt() already yields
        // the next element, and a further step would skip one.
        if (input && input->isValid()) ++it;
        else it = _removeClientAt(it);
    }
}

// Watches a process so that its clients can be dropped when it ends. The key is the pid together
// with the start time, because the system hands out pids again. However many connections a process
// opens, it is watched once.
void DownloadController::_watchClientProcess(VSWyreChannel* connection) {
    VSWyrePeer* peer = connection->peer();
    // Without a peer or a positive pid there is no process to watch. Such a client leaves by the
    // sweep of ended connections or by the disconnect notification.
    if (!peer || peer->pid() <= 0) return;
    ClientProcess process{peer->pid(), peer->startTime()};
    if (_clientProcesses.count(process)) return;
    Ref<PSProcessAssertion> watch = PSProcessAssertion::make(process.first, 0, 0, std::string(DownloadControllerKeepAliveAssertion));
    // The map keeps the assertion alive for as long as the process is watched;
    // _clientProcessEnded() takes it out again.
    _clientProcesses[process] = watch;
    // A weak reference, because the controller holds the assertion and the assertion holds the
    // handler: a strong one would close a cycle.
    Weak<DownloadController> weak(this);
    watch->setInvalidationHandler([weak, process] {
        if (auto self = weak.lock()) self->_dispatchAsync([self, process] { self->_clientProcessEnded(process); });
    });
    // The process may have ended already, and its pid gone to a later one.
    bool gone = !watch->isValid() || (peer->isIdentified() && VSWyrePeer::processStartTime(process.first) != process.second);
    // Covers an end that came before the handler was in place. Say pid 300 was recorded with start
    // time 10 and the system now reports 25 for it: the client's process is gone, though the pid
    // is alive.
    if (gone) {
        Ref<DownloadController> self(this);
        _dispatchAsync([self, process] { self->_clientProcessEnded(process); });
    }
}

// One end can be reported twice, by the invalidation handler and by the check in
// _watchClientProcess(). The second report finds no entry and does nothing.
void DownloadController::_clientProcessEnded(ClientProcess process) {
    auto watched = _clientProcesses.find(process);
    if (watched == _clientProcesses.end()) return;
    // Should this call the invalidation handler again, that only queues another run of this
    // method, which then finds the entry gone.
    watched->second->invalidate();
    _clientProcesses.erase(watched);
    for (auto it = _managerClients.begin(); it != _managerClients.end();) {
        Ref<VSWyreChannel> input = (*it)->copyInputConnection();
        VSWyrePeer* peer = input ? input->peer() : nullptr;
        // Pid and start time must both agree, so a later process that was given the same pid keeps
        // its clients.
        if (peer && ClientProcess{peer->pid(), peer->startTime()} == process) it = _removeClientAt(it);
        else ++it;
    }
}

// The notification's object is the client itself and is used only for a comparison of addresses.
// Holding a Ref across the hop keeps that address from being given to a newer client in the
// meantime.
void DownloadController::_clientDisconnectNotification(OBNotification* notification) {
    Ref<OBObject> object = notification->object();
    Ref<DownloadController> self(this);
    _dispatchAsync([self, object] {
        // Searches from the newest client back and stops at the first match; a client is in the
        // list at most once.
        for (auto it = self->_managerClients.rbegin(); it != self->_managerClients.rend(); ++it) {
            if (it->get() != object.get()) continue;
            // The base() of a reverse iterator lies one past the element it stands for, so
            // std::next(it).base() is the forward iterator to that very element.
            self->_removeClientAt(std::next(it).base());
            return;
        }
    });
}

// --- telling clients ----------------------------------------------------------------------

void DownloadController::notifyClientsOfChangeset(DownloadsChangeset* changeset) {
    // There are two separate audiences. Connected clients whose kinds overlap the changed ones get
    // the whole changeset on the queue; the distributed notifications for finished kinds go out on
    // the caller's thread, even when no kind is listed as changed.
    if (!changeset) return;
    Ref<DownloadsChangeset> sent(changeset);
    if (!changeset->changedDownloadKinds().empty()) {
        Ref<DownloadController> self(this);
        // Plain dispatch without the keep-alive assertion of _dispatchAsync(): a pending send
        // alone does not keep the daemon alive.
        obDispatchAsync(_dispatchQueue.get(), [self, sent] {
            for (const auto& client : self->_managerClients)
                if (intersects(client->downloadKinds(), sent->changedDownloadKinds())) client->sendChangeset(sent.get());
        });
    }
    // The set of finished kinds is optional, and without it nothing is posted. The kind becomes
    // part of the notification's name, so a listener subscribes to one kind.
    if (const auto& finished = changeset->finishedDownloadKinds())
        for (const auto& kind : *finished)
            DistributedNotificationCenter::defaultCenter()->postNotificationName(
                obStringWithFormat(std::string(DownloadControllerDownloadCompletedNotificationFormat), kind));
}

// Sends the changes in the slot for property values and leaves the one for external values absent;
// the method below does it the other way round. Only clients that observe exactly this kind are
// told. Empty properties carry no change and cause no queue work.
void DownloadController::notifyClientsOfPropertyChanges_forDownloadID_downloadKind(const OBDictionary& properties, int64_t downloadID,
                                                                                   const std::string& kind) {
    if (properties.empty()) return;
    Ref<DownloadController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, properties, downloadID, kind] {
        for (const auto& client : self->_managerClients)
            if (auto kinds = client->downloadKinds(); kinds && kinds->count(kind))
                client->sendDownloadStateChangedWithID_externalValues_propertyValues(downloadID, std::nullopt, properties);
    });
}

// The counterpart for external values. Message 183 also ends here, with the dictionary that the
// client sent.
void DownloadController::notifyClientsOfExternalPropertyChanges_forDownloadID_downloadKind(const OBDictionary& values,
                                                                                           int64_t downloadID, const std::string& kind) {
    if (values.empty()) return;
    Ref<DownloadController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, values, downloadID, kind] {
        for (const auto& client : self->_managerClients)
            if (auto kinds = client->downloadKinds(); kinds && kinds->count(kind))
                client->sendDownloadStateChangedWithID_externalValues_propertyValues(downloadID, values, std::nullopt);
    });
}

// Uses of the network are counted by kind, so several downloads of one kind cause a single
// message. Going from 0 to 1 is announced here, going from 1 to 2 is not. Each call needs a
// matching endUsingNetworkForDownloadKind().
void DownloadController::beginUsingNetworkForDownloadKind(std::string kind) {
    Ref<DownloadController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, kind] {
        if (!self->_networkKinds) self->_networkKinds = OBCountedSet::make();
        self->_networkKinds->addObject(kind);
        if (self->_networkKinds->countForObject(kind) == 1) self->_sendDownloadKindsUsingNetwork();
    });
}

// An end that comes before any begin finds no set and is ignored.
void DownloadController::endUsingNetworkForDownloadKind(std::string kind) {
    Ref<DownloadController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, kind] {
        if (!self->_networkKinds) return;
        // Read before the removal: a count of 1 means that this was the last use. For 2 the kind
        // stays in use, and for 0 it was not in use; neither changes the list, so nothing is sent.
        uint64_t count = self->_networkKinds->countForObject(kind);
        self->_networkKinds->removeObject(kind);
        if (count == 1) self->_sendDownloadKindsUsingNetwork();
    });
}

// Goes to all clients, whichever kinds they observe, and carries the full list and not the
// difference. When the last kind ends, the list is empty, which is how clients learn that the
// network is idle.
void DownloadController::_sendDownloadKindsUsingNetwork() {
    OBArray kinds;
    if (_networkKinds)
        for (const auto& kind : _networkKinds->allObjects()) kinds.push_back(kind);
    for (const auto& client : _managerClients) client->sendDownloadKindsUsingNetwork(kinds);
}

// --- registering and adding ---------------------------------------------------------------

void DownloadController::registerClientDownloadManager_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // Endpoint and identifier are checked before the hop, so a registration that lacks one creates
    // no client object. These failures are only logged; the sender hears nothing.
    std::string identifier = VSWyreConnectionCopyClientIdentifier(connection);
    OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(message, "2", "VSWyreEndpoint");
    if (endpoint.isNull()) {
        VSDebugLog(1, "%@: No endpoint for client manager: %@", kClassName, identifier);
        return;
    }
    if (identifier.empty()) {
        VSDebugLog(1, "%@: No client identifier for client manager", kClassName);
        return;
    }
    Ref<VSWyreMessage> request(message);
    Ref<DownloadController> self(this);
    _handleMessage_connection_usingBlock(message, connection, [self, request, endpoint](DownloadManagerClient* client) {
        // This channel leads from the daemon to the client. If it cannot be made, the method stops
        // before options, output connection or kinds are changed, so an earlier registration keeps
        // its settings.
        Ref<VSWyreChannel> output = VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get());
        if (!output) {
            VSDebugLog(1, "%@: Could not create connection for endpoint: %@", kClassName, endpoint.description());
            return;
        }
        client->setClientOptions(VSWyreDictionaryCopyObjectWithClass(request.get(), "3", ""));
        client->setOutputConnectionWithConnection(output.get());
        OBValue kinds = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBArray");
        // Without "1" the optional stays empty, and the client gets no changesets. An empty array
        // gives a set that is present but empty, with the same effect. Elements that are not
        // strings are dropped.
        std::optional<DownloadKindSet> requested;
        if (!kinds.isNull()) {
            requested.emplace();
            for (const auto& kind : kinds.array())
                if (kind.isString()) requested->insert(kind.string());
        }
        client->setDownloadKinds(requested);
        VSDebugLog(2, "%@: Registered client: %@, %@, %@", kClassName, client->description(),
                   client->persistenceIdentifier().value_or("(null)"), kinds.description());
        // Comes last, when options, output connection and kinds are in place: the client is then
        // told that it is registered, through the output connection set above.
        self->_registerClient(client, request.get());
    });
}

// Loads the state of the client's application and then brings the database up to date. `held`
// keeps the client alive for the completion block, as the controller may have dropped it by then.
void DownloadController::_registerClient(DownloadManagerClient* client, VSWyreMessage*) {
    Ref<DownloadManagerClient> held(client);
    client->loadTilehomeStateWithCompletionBlock([held] {
        uint32_t state = held->applicationState();
        OBArray modes = held->copyApplicationBackgroundModes();
        int64_t type = held->clientType();
        // The persistence state is reloaded before the client's own row is added, and both happen
        // in one transaction. Clients of a type other than 1 are reloaded but get no row here.
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            held->reloadPersistenceStateInDatabase(transaction->database());
            if (type == 1) {
                // Two things must hold before downloads are moved up: the application declares the
                // kioskly-content background mode, and its state is 8 or 32.
                bool periodicals = std::find(modes.begin(), modes.end(), OBValue("kioskly-content")) != modes.end();
                if ((state == 8 || state == 32) && periodicals)
                    transaction->prioritizeDownloadsWithKind_clientID(std::string(VSDownloadKindKiosklyContent), held->clientIdentifier());
                held->addClientEntityToDatabase(transaction->database());
            }
            return true;
        });
    });
    // Sent from here and not from the completion above, so it confirms the registration but not
    // the database work. Without an output connection it is left out.
    if (auto output = client->outputConnection()) output->sendMessage(OBValue(OBDictionary{}));
}

// Adds the downloads that a client describes, all in one transaction. Answers with the success
// under "0" and an error code under "1".
void DownloadController::insertDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingReplyBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply) {
        // The defaults are those of a failure, so a request without an array of downloads is
        // answered with false and code 100 without any transaction.
        bool success = false;
        int64_t errorCode = 100;
        OBValue elements = VSWyreDictionaryCopyObjectWithClass(request.get(), "3", "OBArray");
        if (elements.isArray()) {
            // "1" and "2" name a download to insert before or after, and 0 means none. If both are
            // given, "before" wins: 5 and 9 put the new ones before 5. With neither they are
            // simply added.
            int64_t before = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBNumber").longLongValue();
            int64_t after = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBNumber").longLongValue();
            bool divert = VSDebugShouldUseGallimartd();
            auto committed = DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                std::vector<Ref<Download>> downloads, diverted;
                // One element that cannot be decoded ends the loop and keeps the whole list from
                // being inserted. The decoder's own code is then reported, or 100 if it gave none.
                bool decoded = true;
                for (const auto& element : elements.array()) {
                    Ref<OBError> error;
                    Ref<Download> download = client->newDownloadWithClientWyreDownload_error(element, &error);
                    if (!download) {
                        errorCode = error ? error->code() : 100;
                        decoded = false;
                        break;
                    }
                    if (divert && VSDownloadKindIsSoftwareKind(download->valueForProperty("kind").stringValue())) {
                        bool alreadyDiverted = download->valueForProperty("is_diverted").boolValue();
                        VSDebugLog(2, alreadyDiverted ? "%@: Skipping diverted software downloadID: %lli for client: %@"
                                                      : "%@: Adding diverted software downloadID: %lli for client: %@",
                                   kClassName, (long long)download->databaseID(), client->clientIdentifier());
                        if (!alreadyDiverted) diverted.push_back(download);
                    }
                    downloads.push_back(download);
                }
                if (decoded) {
                    VSDebugLog(2, "%@: Inserting %lu downloads for %@", kClassName, (unsigned long)downloads.size(),
                               client->clientIdentifier());
                    auto added = before ? transaction->insertDownloads_beforeDownloadWithID(downloads, before)
                                 : after ? transaction->insertDownloads_afterDownloadWithID(downloads, after)
                                         : transaction->addDownloads(downloads);
                    // Success means as many rows as downloads. If 3 were given and 2 came back,
                    // the block returns false and the client is told code 112.
                    success = added && added->size() == downloads.size();
                    if (!success) errorCode = 112;
                }
                if (divert && !diverted.empty()) {
                    VSDebugLog(2, "%@: Sending %lu downloads for %@ to gallimartd", kClassName, (unsigned long)diverted.size(),
                               client->clientIdentifier());
                    transaction->importDownloads_initialOrderKey_orderKeyIncrement(diverted, 0.0, 1.0);
                    std::vector<Ref<OBObject>> objects(diverted.begin(), diverted.end());
                    DownloadsServiceSeams::shared()->gallimartdDivertExternalDownloads(objects, client->clientIdentifier());
                }
                return success;
            });
            // Rows that could not be committed were not added, whatever the block found.
            success = success && committed;
        }
        if (!success) VSDebugLog(1, "%@: Download insert failed: %ld, %@", kClassName, long(errorCode), client->clientIdentifier());
        if (!reply) return;
        // Code 100 is also written when the insert succeeded, so "1" says something only when "0"
        // is false.
        reply->setValue("0", success);
        reply->setValue("1", errorCode);
    });
}

namespace {

// The walk of message 39 over the client's list: the downloads it had, where the next one goes, and what changed.
struct Replacement {
    Replacement(DownloadManagerClient* c, DownloadsTransaction* t) : client(c), transaction(t) {}
    DownloadManagerClient* client;
    DownloadsTransaction* transaction;
    // Starts with the downloads the client has now. The walk takes out each one that the new list
    // names, so what is left at the end is to be cancelled.
    std::map<int64_t, Ref<VSMemoryEntity>> current;
    // The place of the next download. It grows by one increment after each element handled, which
    // gives the rows the order of the client's list.
    double orderKey = 0;
    Ref<DownloadsChangeset> changes = DownloadsChangeset::make();
    // Kept downloads that finishReplacement() retries in one go, after the walk.
    DownloadIDOrderedSet retry;
    // Bundle id to the new download's id, for imported software only; finishReplacement()
    // reconciles these.
    std::map<std::string, int64_t> bundles;
};

// A download the client already has: its new place, and it runs again unless it is a restore that failed.
bool keepListedDownload(Replacement& r, int64_t id, VSMemoryEntity* entity) {
    // A false result comes only from the write at the end and ends the walk of the caller.
    const std::string phaseProperty(DownloadEntityPropertyPhase);
    auto download = downloadInTransaction(id, r.transaction);
    OBDictionary values{{"order_key", r.orderKey}};
    int64_t restore = entity->valueForProperty("download_state.restore_state").longLongValue();
    // States 2 and 3 are the failed restores. They get nothing but a new order key; their phase,
    // blocked reason and state stay.
    if (restore != 2 && restore != 3) {
        download->resetAssetLocalPaths();
        values.set("download_state.blocked_reason", int64_t(0));
        std::string phase = entity->valueForProperty(phaseProperty).stringValue();
        // Only a finished or failed download goes back to waiting and into the pipeline again. One
        // that is under way keeps its phase.
        if (VSDownloadPhaseIsFinishedPhase(phase) || phase == VSDownloadPhaseFailed) {
            values.set(phaseProperty, std::string(VSDownloadPhaseWaiting));
            r.changes->addDownloadChangeTypes(DownloadChangeTypeState);
            r.changes->addStatusChangedDownloadID(id);
            r.changes->addDownloadToPipelineWithID(id);
        }
        // A restore state of 1 is cleared and announced as restorable instead of joining the retry
        // list, so a kept download takes one of the two ways and not both.
        if (restore == 1) {
            values.set("download_state.restore_state", int64_t(0));
            r.changes->addDownloadChangeTypes(DownloadChangeTypeRestorable);
            r.changes->addRestorableDownloadID(id);
        } else {
            r.retry.add(id);
        }
    }
    // Noted for each kept download, even if only its place changed, so that clients observing its
    // kind learn of the new order.
    r.changes->addDownloadChangeTypes(DownloadChangeTypeList);
    r.changes->addDownloadKind(entity->valueForProperty("kind").stringValue());
    return download->setValuesWithDictionary(values);
}

// A download the client describes anew; one it may not add is dropped and the walk goes on.
bool importListedDownload(Replacement& r, const OBValue& element, bool entitled) {
    // The result decides about the whole list: true, also for a download that is dropped, lets the
    // walk go on, while false stands for a failed insert and makes the transaction fail.
    Ref<OBError> error;
    Ref<Download> download = r.client->newDownloadWithClientWyreDownload_error(element, &error);
    std::string kind = download ? download->valueForProperty("kind").stringValue() : std::string();
    if (!download) {
        VSDebugLog(1, "%@: Could not create import download for client download", kClassName);
        return true;
    }
    // An entitled client may add any kind; others only the kinds they support.
    if (!entitled && !r.client->supportsDownloadKind(kind)) {
        VSDebugLog(1, "%@: Client '%@' cannot access kind: %@", kClassName, r.client->clientIdentifier(), kind);
        return true;
    }
    // Imported one at a time at the current order key, so the row gets the place it has in the
    // client's list. Anything but exactly one new row counts as a failure.
    auto added = r.transaction->importDownloads_initialOrderKey_orderKeyIncrement({download}, r.orderKey,
                                                                                 DownloadsTransaction::orderKeyIncrement());
    if (!added || added->size() != 1) return false;
    int64_t id = added->ids().front();
    // A restore is announced as restorable and is not handed to the pipeline here; any other
    // download goes to the pipeline with the changeset.
    if (download->valueForProperty("is_restore").boolValue()) {
        r.changes->addDownloadChangeTypes(DownloadChangeTypeRestorable);
        r.changes->addRestorableDownloadID(id);
    } else {
        r.changes->addDownloadsToPipelineWithIDs(*added);
    }
    OBValue bundle = download->valueForProperty("bundle_id");
    // If a bundle occurs twice in the list, the later import replaces the earlier one in the map.
    if (VSDownloadKindIsSoftwareKind(kind) && bundle.isString()) r.bundles[bundle.string()] = id;
    return true;
}

// The downloads the list no longer names are cancelled; replaced apps and kept downloads follow.
bool finishReplacement(Replacement& r) {
    DownloadIDOrderedSet gone;
    for (const auto& entry : r.current) gone.add(entry.first);
    const std::string& client = r.client->clientIdentifier();
    VSDebugLog(2, "%@: Cancel %lu downloads for client: %@", kClassName, (unsigned long)gone.size(), client);
    // This result is the one returned. Reconciling and retrying come after it and do not change
    // it.
    bool result = r.transaction->finishDownloadsWithIdentifiers_finalPhase(gone, VSDownloadPhaseCanceled);
    if (!r.bundles.empty()) r.transaction->reconcileSoftwareDownloads_fromMelodexStore(r.bundles, false);
    if (!r.retry.empty()) {
        VSDebugLog(2, "%@: Retry %lu downloads for client: %@", kClassName, (unsigned long)r.retry.size(), client);
        r.transaction->retryDownloadsWithIdentifiers(r.retry);
    }
    return result;
}

}  // namespace

// Makes the client's list equal to the one in the message: known downloads are kept and moved, new
// ones imported, and missing ones cancelled. The order of the array becomes the order of the
// downloads.
void DownloadController::setDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingReplyBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply) {
        OBValue elements = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBArray");
        // A message without an array changes nothing and is answered with true. An empty array is
        // something else: no element is named, so all downloads found by the client's query are
        // cancelled.
        bool result = true;
        if (elements.isArray()) {
            bool entitled = client->hasEntitlements();
            DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                Replacement r(client, transaction);
                // The present list is read in full before anything changes. The three properties
                // are the ones that keepListedDownload() reads from the entity later, so a new use
                // there has to be added here.
                if (auto query = client->downloadsQueryForMessage_database(request.get(), transaction->database()))
                    query->enumerateMemoryEntitiesWithProperties_usingBlock(
                        {std::string(DownloadEntityPropertyPhase), "kind", "download_state.restore_state"},
                        [&](VSMemoryEntity* entity, bool*) { r.current[entity->databaseID()] = Ref<VSMemoryEntity>(entity); });
                VSDebugLog(2, "%@: Replacing %lu downloads with %zu downloads for client: %@", kClassName, (unsigned long)r.current.size(),
                           elements.array().size(), client->clientIdentifier());
                double increment = DownloadsTransaction::orderKeyIncrement();
                // Without a predicate the maximum is taken over all downloads, so the list moves
                // behind everything else as one block. If the highest key were 40 and the
                // increment 10, the downloads would get 50, 60, 70.
                r.orderKey = DownloadEntity::maxValueForProperty_predicate_database("order_key", nullptr, transaction->database()).doubleValue() +
                             increment;
                for (const auto& element : elements.array()) {
                    // An element that is no dictionary is passed over and uses up no order key.
                    if (!element.isDictionary()) continue;
                    // "0" holds the id of a download the client already has. Only ids from this
                    // client's own list are found; any other id is treated like a new description,
                    // so it cannot reach someone else's download.
                    auto existing = element["0"].isInteger() ? r.current.find(element["0"].longLongValue()) : r.current.end();
                    if (existing != r.current.end()) {
                        result = keepListedDownload(r, existing->first, existing->second.get());
                        // Erased only after the call, whose arguments point into the entry. If the
                        // same id occurs again later in the list, it is no longer found and goes
                        // to the import.
                        r.current.erase(existing);
                    } else {
                        result = importListedDownload(r, element, entitled);
                    }
                    if (!result) break;
                    r.orderKey += increment;
                }
                if (result) result = finishReplacement(r);
                transaction->unionChangeset(r.changes.get());
                return result;
            });
        }
        if (reply) reply->setValue("0", result);
    });
}

// Finishes downloads by way of the client's persistent manager, and merges what that changed into
// the transaction, so that the news goes out with it.
void DownloadController::finishDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingReplyBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply) {
        std::vector<int64_t> ids = idsOfArray(VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBArray"));
        if (!ids.empty()) {
            DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                // A client without a persistent manager has nothing to finish here, and the
                // transaction ends without a change.
                if (auto manager = client->persistentDownloadManagerInDatabase(transaction->database())) {
                    VSDebugLog(2, "%@: Finishing %lu downloads for client: %@", kClassName, (unsigned long)ids.size(),
                               client->clientIdentifier());
                    transaction->unionChangeset(manager->finishPersistentDownloadsWithDownloadIDs(ids).get());
                }
                return true;
            });
        }
        // True in all cases, also for an empty list or a client without a manager: it tells that
        // the message was handled, not that something was finished.
        if (reply) reply->setValue("0", true);
    });
}

// --- control -------------------------------------------------------------------------------

void DownloadController::cancelAllDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingReplyBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply) {
        // The client's query for this message decides which downloads are meant. Their ids are
        // collected first and finished afterwards, so no row changes while the query is still
        // being read.
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            auto query = client->downloadsQueryForMessage_database(request.get(), transaction->database());
            DownloadIDOrderedSet ids;
            // Without a query the set stays empty, and the finishing below is called with no ids.
            if (query)
                for (int64_t id : query->copyEntityIdentifiers()) ids.add(id);
            VSDebugLog(2, "%@: Canceling all %lu downloads for %@", kClassName, (unsigned long)ids.size(), client->clientIdentifier());
            return transaction->finishDownloadsWithIdentifiers_finalPhase(ids, VSDownloadPhaseCanceled);
        });
        if (reply) reply->setValue("0", true);
    });
}

void DownloadController::cancelDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<DownloadController> self(this);
    _handleMessage_connection_usingReplyBlock(message, connection, [self, request](DownloadManagerClient* client, VSWyreMessage* reply) {
        bool result = self->_cancelDownloads_client(numberIDsOfArray(VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBArray")), client);
        if (reply) reply->setValue("0", result);
    });
}

// Shared by message 1 and by the workspace's cancel event, each with its own client object for the
// access check. An empty list counts as done, without a transaction.
bool DownloadController::_cancelDownloads_client(const std::vector<int64_t>& ids, DownloadManagerClient* client) {
    if (ids.empty()) return true;
    bool result = true;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        // The result is known before anything is finished, so that nothing is stopped in a request that will not commit.
        DownloadIDOrderedSet cancelable;
        for (int64_t id : ids) {
            auto download = downloadInTransaction(id, transaction);
            if (!client->canAccezuDadoriza(download.get())) {
                result = false;
                continue;
            }
            OBValue canCancel = download->valueForProperty("download_state.can_cancel");
            // A value that is not set counts as cancellable; only an explicit false protects the
            // download. Skipping it does not make the request fail.
            if (!canCancel.isNull() && !canCancel.boolValue()) {
                VSDebugLog(2, "%@: Cancel requested for a non-cancellable download %lld for client: %@", kClassName, (long long)id,
                           client->clientIdentifier());
                continue;
            }
            cancelable.add(id);
            result = true;
        }
        if (!result) return false;
        for (int64_t id : cancelable) {
            VSDebugLog(2, "%@: Canceling download %lld for client: %@", kClassName, (long long)id, client->clientIdentifier());
            result = transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled);
        }
        return result;
    });
    return result;
}

// Has no reply. The manager is found by client identifier and persistence id together, so both
// must be there, and the identifier is the connection's own and not taken from the message.
void DownloadController::removePersistenceIDWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingBlock(message, connection, [request](DownloadManagerClient* client) {
        OBValue persistenceID = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBString");
        if (client->clientIdentifier().empty() || !persistenceID.isString()) return;
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            return transaction->deletePersistentDownloadManagerWithClientID_persistenceID(client->clientIdentifier(), persistenceID.string());
        });
    });
}

void DownloadController::moveDownloadWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingReplyBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply) {
        // Reads one number of the message by its key; the three calls below differ only in that
        // key.
        auto number = [&](const char* key) { return VSWyreDictionaryCopyObjectWithClass(request.get(), key, "OBNumber").longLongValue(); };
        int64_t id = number("1"), before = number("2"), after = number("3");
        bool result = false;
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            // Only a client that may touch the download reorders it.
            if (!client->hasEntitlements() && !client->canAccezuDadoriza(downloadInTransaction(id, transaction).get())) {
                VSDebugLog(1, "%@: Refusing to move download %lld for client: %@", kClassName, (long long)id, client->clientIdentifier());
                return false;
            }
            // An anchor of 0 stands for none. With both given, "before" decides; with neither
            // there is no place to move to, and the answer is false.
            result = before ? transaction->moveDownloadWithID_beforeDownloadWithID(id, before)
                     : after ? transaction->moveDownloadWithID_afterDownloadWithID(id, after)
                             : false;
            return result;
        });
        if (reply) reply->setValue("0", result);
    });
}

void DownloadController::pauseDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<DownloadController> self(this);
    _handleMessage_connection_usingReplyBlock(message, connection, [self, request](DownloadManagerClient* client, VSWyreMessage* reply) {
        std::vector<int64_t> ids = numberIDsOfArray(VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBArray"));
        bool forced = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBNumber").boolValue();
        bool result = self->_pauseDownloads_isForced_client(ids, forced, client);
        if (reply) reply->setValue("0", result);
    });
}

// Serves both message 17 and the workspace's pause event. The ids are only collected in the loop
// and paused together after it, so a request that is refused halfway has paused nothing.
bool DownloadController::_pauseDownloads_isForced_client(const std::vector<int64_t>& ids, bool forced, DownloadManagerClient* client) {
    if (ids.empty()) return true;
    // A forced pause from a client without entitlements quietly becomes an ordinary one, which
    // respects the download's can_pause.
    forced = forced && client->hasEntitlements();
    VSDebugLog(2, "%@: Pausing %ld downloads for %@, forced: %d", kClassName, long(ids.size()), client->clientIdentifier(), int(forced));
    bool result = true;
    // Decides what a download that cannot be paused means: alone it makes the request fail, among
    // others it is skipped. One software id gives false; the same id next to a pausable one gives
    // true, and the other is paused.
    bool several = ids.size() > 1;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        DownloadIDOrderedSet pausing;
        for (int64_t id : ids) {
            auto download = downloadInTransaction(id, transaction);
            // No access is stricter than "cannot be paused": it fails the request even when
            // several ids were given.
            if (!client->canAccezuDadoriza(download.get())) {
                result = false;
                break;
            }
            if (VSDownloadKindIsSoftwareKind(download->downloadKind())) {
                VSDebugLog(2, "[%@]: Ignoring pausing of software downloadID: %lld", kClassName, (long long)id);
                result = several;
            } else {
                // Both values come from one read: v[0] is the phase and v[1] whether pausing is
                // allowed, where a value that is not set counts as 1, allowed.
                OBArray v = download->getValues_forProperties({std::string(DownloadEntityPropertyPhaseOrWaiting), "IFNULL(download_state.can_pause, 1)"});
                if (!forced && !v[1].boolValue()) {
                    VSDebugLog(1, "%@: Can't pause download: %lld", kClassName, (long long)id);
                    result = several;
                } else if (VSDownloadPhaseIsPausable(v[0].stringValue())) {
                    pausing.add(id);
                    result = true;
                } else {
                    VSDebugLog(1, "%@: Can't pause phase: %@", kClassName, v[0].stringValue());
                    result = several;
                }
            }
            if (!result) break;
        }
        // If several were given and all were skipped, nothing is paused and the result stays true.
        if (result && !pausing.empty()) result = transaction->pauseDownloadsWithIdentifiers(pausing);
        return result;
    });
    return result;
}

void DownloadController::_handleOrderedIDsMessage_connection_operation(VSWyreMessage* message, VSWyreChannel* connection,
                                                                     IDsOperation operation) {
    // Without an array of ids there is no reply at all.
    OBValue array = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBArray");
    if (!array.isArray()) return;
    Ref<DownloadController> self(this);
    // The array was decoded before the hop and is captured by value. What the operation returns is
    // not passed on: the reply says true once it has run.
    _handleMessage_connection_usingReplyBlock(message, connection, [self, array, operation](DownloadManagerClient* client, VSWyreMessage* reply) {
        (self.get()->*operation)(orderedIDsOfArray(array), client);
        if (reply) reply->setValue("0", true);
    });
}

void DownloadController::resumeDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _handleOrderedIDsMessage_connection_operation(message, connection, &DownloadController::_resumeDownloads_client);
}

void DownloadController::restartDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _handleOrderedIDsMessage_connection_operation(message, connection, &DownloadController::_restartDownloads_client);
}

namespace {

// The ids the client may touch that are not of a software kind (those are logged and left alone).
DownloadIDOrderedSet accessibleNonSoftwareDownloads(const DownloadIDOrderedSet& ids, DownloadManagerClient* client,
                                                    DownloadsTransaction* transaction, const char* refusal) {
    // Ids the client has no access to are left out silently, while software ones are logged.
    // `refusal` is a log format that must take the class name first and the id second.
    DownloadIDOrderedSet kept;
    for (int64_t id : ids) {
        auto download = downloadInTransaction(id, transaction);
        if (!client->canAccezuDadoriza(download.get())) continue;
        if (VSDownloadKindIsSoftwareKind(download->downloadKind())) VSDebugLog(1, refusal, kClassName, (long long)id);
        else kept.add(id);
    }
    return kept;
}

}  // namespace

// Returns true even if no download was left after the filter; the workspace's resume event and
// message 19 both ignore finer results.
bool DownloadController::_resumeDownloads_client(const DownloadIDOrderedSet& ids, DownloadManagerClient* client) {
    if (ids.empty()) return true;
    Ref<DownloadController> self(this);
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        VSDebugLog(2, "%@: Resuming %lld downloads for %@", kClassName, (long long)ids.size(), client->clientIdentifier());
        auto kept = accessibleNonSoftwareDownloads(ids, client, transaction, "[%@]: Unable to resume software downloadID: %lld");
        // The reset comes before the check for restores, because that check looks at what the
        // transaction has changed so far.
        if (!kept.empty()) transaction->resetDownloadsWithIdentifiers(kept);
        self->_retryRestoreIfNecessaryForTransaction(transaction);
        return true;
    });
    return true;
}

// Uses the same filter as resuming, but restarts the downloads instead of resetting them and does
// not look at failed restores.
bool DownloadController::_restartDownloads_client(const DownloadIDOrderedSet& ids, DownloadManagerClient* client) {
    if (ids.empty()) return true;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        VSDebugLog(2, "%@: Restarting %lld downloads for %@", kClassName, (long long)ids.size(), client->clientIdentifier());
        auto kept = accessibleNonSoftwareDownloads(ids, client, transaction, "[%@]: Unable to restart software downloadID: %lld");
        if (!kept.empty()) transaction->restartDownloadsWithIdentifiers(kept);
        return true;
    });
    return true;
}

// Reads the download under "1" and the one it should go above under "2", and answers with a result
// and, if there is one, an error.
void DownloadController::prioritizeDownloadWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<DownloadController> self(this);
    _handleMessage_connection_usingReplyBlock(message, connection, [self, request](DownloadManagerClient* client, VSWyreMessage* reply) {
        int64_t id = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBNumber").longLongValue();
        int64_t above = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBNumber").longLongValue();
        Ref<OBError> error;
        bool result = self->_prioritizeDownload_aboveDownload_client_error(id, above, client, &error);
        if (!reply) return;
        reply->setValue("0", result);
        // Sent only if an error was set. A software download, for instance, is refused with false
        // and no error.
        if (error) reply->setValue("1", VSWyreCreateWyreObject(OBValue(error)));
    });
}

// No access gives error 107, a software kind just a log line, and otherwise the transaction fills
// in the error itself. The result is also what the block returns, so a refusal commits nothing.
bool DownloadController::_prioritizeDownload_aboveDownload_client_error(int64_t downloadID, int64_t aboveID, DownloadManagerClient* client,
                                                                        Ref<OBError>* outError) {
    bool result = false;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        auto download = downloadInTransaction(downloadID, transaction);
        if (!client->canAccezuDadoriza(download.get())) {
            if (outError) *outError = VSError(107);
        } else if (VSDownloadKindIsSoftwareKind(download->downloadKind())) {
            VSDebugLog(1, "[%@]: Unable to prioritize software downloadID: %lld", kClassName, (long long)downloadID);
        } else {
            result = transaction->prioritizeDownloadWithID_aboveDownloadWithID_error(downloadID, aboveID, outError);
        }
        return result;
    });
    return result;
}

// There is no reply on either path. Without given rows, all restores that failed with state 2 or 3
// are reset and the restore of everything is asked for.
void DownloadController::retryRestoreDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // Given rows under "1" (a private extension of the message, for tests and the device's first start): those
    // restore rows only, with the reason under "2".
    if (OBValue given = message ? message->valueForKey("1") : OBValue(); given.isArray())
        return _restoreGivenDownloadsWithMessage_connection(message, connection);
    _dispatchAsync([] {
        // Done before the reset, so the restores that now run again start without an earlier
        // suppression of the terms dialog.
        DownloadsServiceSeams::shared()->restoreDownloadsResetShouldSuppressTermsAndConditionsDialogs();
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([](DownloadsTransaction* transaction) {
            bool reset = transaction->resetDownloadsMatchingPredicate(VSSQLiteContainsPredicate::containsPredicateWithProperty_values(
                "download_state.restore_state", OBArray{int64_t(2), int64_t(3)}));
            // Added after the reset, so that it travels in the same changeset as the rows that
            // were reset.
            transaction->addDownloadChangeTypes(DownloadChangeTypeRestoreAll);
            return reset;
        });
    });
}

namespace {

// A longer list is refused as a whole and not cut: 1000 ids are taken, 1001 are not.
constexpr size_t kMaximumGivenRestores = 1000;

// A reason from a client: a short word of letters, digits and "-" (what the daemon's own reasons are); else "other".
std::string plainRestoreReason(const OBValue& reason) {
    // Allowed are 1 to 64 characters. "app-2" passes as it is, while "app 2" has a space and
    // becomes "other".
    if (!reason.isString() || reason.string().empty() || reason.string().size() > 64) return "other";
    // The cast matters: isalnum() is undefined for negative values, which a plain char can have
    // for bytes above 127.
    for (char c : reason.string())
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return "other";
    return reason.string();
}

}  // namespace

void DownloadController::_restoreGivenDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // The connection is checked before its list is looked at. Denials and lists that are too long
    // are only logged, and the sender gets no reply.
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) {
        VSDebugLog(1, "%@: Restore of given downloads denied", kClassName);
        return;
    }
    // Kept in a named value because `listed` refers into it; a reference into the temporary would
    // dangle after this statement.
    const OBValue given = message->valueForKey("1");
    const OBArray& listed = given.array();
    if (listed.size() > kMaximumGivenRestores) {
        VSDebugLog(1, "%@: Refusing a restore of %lu downloads", kClassName, (unsigned long)listed.size());
        return;
    }
    DownloadIDOrderedSet ids;
    // Ids of 0 or below and elements that are not integers are dropped, and the rest are still
    // restored.
    for (const OBValue& id : listed)
        if (id.isInteger() && id.longLongValue() > 0) ids.add(id.longLongValue());
    std::string reason = plainRestoreReason(message->valueForKey("2"));
    // Unlike the retry of every failed restore, the terms dialog a run showed stays shown.
    _dispatchAsync([ids, reason] {
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            return _markGivenDownloadsRestorable(ids, reason, transaction);
        });
    });
}

// Restore rows of the given ids (not yet rewritten from the store) run again: failed ones are reset first.
bool DownloadController::_markGivenDownloadsRestorable(const DownloadIDOrderedSet& ids, const std::string& reason,
                                                       DownloadsTransaction* transaction) {
    // Writes into the running transaction's own changeset, so the marks go out together with the
    // rows.
    DownloadsChangeset* changes = transaction->transactionChangeset();
    size_t marked = 0;
    for (int64_t id : ids) {
        auto download = DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database());
        OBArray values = download->getValues_forProperties(
            {"is_restore", "store_item_id", "is_purchase", "is_from_store", "IFNULL(download_state.restore_state, 0)", "kind"});
        // A restore row has is_restore set to 1 and a store item id, and neither is_purchase nor
        // is_from_store. The size is tested first, because the indexed reads after it rely on all
        // six values. Rows that do not fit are logged and passed over.
        if (values.size() < 6 || values[0].longLongValue() != 1 || values[1].longLongValue() == 0 || values[2].longLongValue() != 0 ||
            values[3].longLongValue() != 0) {
            VSDebugLog(1, "%@: Download %lld is no restore row", kClassName, (long long)id);
            continue;
        }
        // A row with a state other than 0 has been tried before: it is reset and its state set
        // back to 0. A row already at 0 only needs the marks below.
        if (values[4].longLongValue() != 0) {
            transaction->resetDownloadsWithIdentifiers(DownloadIDOrderedSet{id}, false);
            download->setValue_forProperty(int64_t(0), "download_state.restore_state");
        }
        changes->addDownloadChangeTypes(DownloadChangeTypeRestorable);
        changes->addRestorableDownloadID(id);
        changes->addDownloadKind(values[5].stringValue());
        ++marked;
    }
    VSDebugLog(2, "%@: Restoring %lu given downloads with reason: %@", kClassName, (unsigned long)marked, reason);
    // The reason is recorded only if a row was marked. With none the block returns false, and the
    // transaction has nothing to commit.
    if (marked) changes->setRestoreReason(reason);
    return marked > 0;
}

// Call it after the steps that may touch restores: it acts only if the transaction's changeset
// already notes a restorable change. Then it widens the work from the downloads of the request to
// all restores that failed.
void DownloadController::_retryRestoreIfNecessaryForTransaction(DownloadsTransaction* transaction) {
    if (!(transaction->transactionChangeset()->downloadChangeTypes() & DownloadChangeTypeRestorable)) return;
    VSDebugLog(2, "%@: Retrying all failed restore downloads", kClassName);
    DownloadsServiceSeams::shared()->restoreDownloadsResetShouldSuppressTermsAndConditionsDialogs();
    // Any state but 0 is taken here, which is wider than message 37, where only 2 and 3 are reset.
    transaction->resetDownloadsMatchingPredicate(VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType(
        "download_state.restore_state", int64_t(0), VSSQLiteComparisonTypeNotEqual));
    transaction->addDownloadChangeTypes(DownloadChangeTypeRestoreAll);
}

// --- the application workspace's install events ------------------------------------------

namespace {

// Turns the workspace's proxies into plain bundle ids, which can cross to the queue without
// keeping the proxies. Being a set, it also merges repeats.
std::set<std::string> applicationIdentifiersOf(const OBArray& proxies) {
    std::set<std::string> identifiers;
    for (const auto& proxy : proxies) {
        Ref<OBObject> object = proxy.object();
        // The proxies come as untyped objects, so the selector is looked for before it is sent. A
        // null object or one without the selector is passed over.
        if (!object || !obRespondsToSelector(object.get(), obSel("applicationIdentifier"))) continue;
        OBValue identifier = obSendBoxed(object.get(), obSel("applicationIdentifier"));
        if (identifier.isString() && !identifier.string().empty()) identifiers.insert(identifier.string());
    }
    return identifiers;
}

}  // namespace

// Looks only at downloads of the software application kind. A bundle without a download is missing
// from the map, so callers can take an empty map as "nothing to do".
std::map<std::string, int64_t> DownloadController::_downloadPersistentIDsFromBundleIDs(const std::set<std::string>& bundleIDs) {
    std::map<std::string, int64_t> downloads;
    OBArray bundles;
    for (const auto& bundle : bundleIDs)
        if (!bundle.empty()) bundles.push_back(bundle);
    // Returns before the transaction, as a search for no bundles could find nothing.
    if (bundles.empty()) return downloads;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto predicate = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
            {VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("kind", std::string(VSDownloadKindSoftwareApplication)),
             VSSQLiteContainsPredicate::containsPredicateWithProperty_values("bundle_id", bundles)});
        DownloadEntity::queryWithDatabase_predicate(session->database(), predicate)
            ->enumeratePersistentIDsAndProperties_usingBlock({"bundle_id"}, [&](int64_t id, const OBArray& values, bool*) {
                // If two downloads share a bundle id, the one read last stays in the map.
                if (values[0].isString()) downloads[values[0].string()] = id;
            });
    });
    return downloads;
}

// The common path of the pause, resume and cancel events: bundle ids are read on the caller's
// thread, matched to downloads on the queue, and handed to `act`. If no download matches, `act` is
// not called.
void DownloadController::_applicationInstallsDidChange(
    const OBArray& proxies, std::function<void(DownloadController&, const std::map<std::string, int64_t>&, DownloadManagerClient*)> act) {
    std::set<std::string> identifiers = applicationIdentifiersOf(proxies);
    Ref<DownloadController> self(this);
    _dispatchAsync([self, identifiers, act = std::move(act)] {
        // A client object that stands for the workspace, so the shared operations can make the
        // same access checks as for a message.
        auto client = WorkspaceDownloadObserverClient::make();
        auto downloads = _downloadPersistentIDsFromBundleIDs(identifiers);
        if (!downloads.empty()) act(*self, downloads, client.get());
    });
}

// The downloads of paused or resumed installs stay as they are, but the applications' on-demand resources, which
// download beside them, follow the install.
void DownloadController::_askWorkspaceForOnDemandResourcesOfDownloads(const std::map<std::string, int64_t>& downloads,
                                                                    void (DownloadPipeline::*ask)(int64_t, DownloadsSession*)) {
    // `ask` is a member function of the pipeline, so one loop serves both pausing and resuming.
    // Without a pipeline nothing is asked.
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        if (DownloadPipeline* pipeline = session->downloadPipeline())
            for (const auto& [bundle, id] : downloads) (pipeline->*ask)(id, session);
    });
}

// The downloads found are software, which _pauseDownloads_isForced_client() skips, so the request
// for the on-demand resources is the part that takes effect. It must therefore not depend on the
// result of the pause.
void DownloadController::applicationInstallsDidPause(const OBArray& proxies) {
    _applicationInstallsDidChange(proxies, [](DownloadController& self, const auto& downloads, DownloadManagerClient* client) {
        std::vector<int64_t> ids;
        for (const auto& [bundle, id] : downloads) ids.push_back(id);
        self._pauseDownloads_isForced_client(ids, true, client);
        _askWorkspaceForOnDemandResourcesOfDownloads(downloads, &DownloadPipeline::_pauseOnDemandResourcesForDownloadIdentifier_databaseTransaction);
    });
}

// Mirrors the pause: the software downloads are filtered out by the resume as well, and the
// on-demand resources are resumed after it.
void DownloadController::applicationInstallsDidResume(const OBArray& proxies) {
    _applicationInstallsDidChange(proxies, [](DownloadController& self, const auto& downloads, DownloadManagerClient* client) {
        DownloadIDOrderedSet ids;
        for (const auto& [bundle, id] : downloads) ids.add(id);
        self._resumeDownloads_client(ids, client);
        _askWorkspaceForOnDemandResourcesOfDownloads(downloads, &DownloadPipeline::_resumeOnDemandResourcesForDownloadIdentifier_databaseTransaction);
    });
}

// Cancelling makes no exception for software, so here the downloads themselves are finished,
// unless their can_cancel forbids it. No separate request is made for on-demand resources.
void DownloadController::applicationInstallsDidCancel(const OBArray& proxies) {
    _applicationInstallsDidChange(proxies, [](DownloadController& self, const auto& downloads, DownloadManagerClient* client) {
        std::vector<int64_t> ids;
        for (const auto& [bundle, id] : downloads) ids.push_back(id);
        self._cancelDownloads_client(ids, client);
    });
}

// Returns true only if exactly one bundle was given and nothing was found for it, which is the
// case for a rescue. With two or more bundles the answer is false from the start.
bool DownloadController::_prioritizeApplicationDownloadsWithBundleIDs(const std::set<std::string>& bundleIDs, DownloadsTransaction* transaction) {
    bool noDownload = bundleIDs.size() == 1;
    DownloadIDOrderedSet resetting;
    for (const auto& bundle : bundleIDs) {
        // A bundle whose data the workspace keeps is neither searched for nor rescued, hence the
        // flag is cleared before going on to the next.
        if (DownloadsServiceSeams::shared()->workspaceKeepSafeHarborDataForBundleID(bundle)) {
            noDownload = false;
            VSDebugLog(2, "%@: Cannot rescue application with bundle identifier: %@", kClassName, bundle);
            continue;
        }
        DownloadEntity::queryWithDatabase_predicate(transaction->database(),
                                                    VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("bundle_id", bundle))
            ->enumeratePersistentIDsAndProperties_usingBlock(
                {"IFNULL(download_state.blocked_reason, 0)", std::string(DownloadEntityPropertyPhaseOrWaiting)},
                [&](int64_t id, const OBArray& values, bool*) {
                    noDownload = false;
                    // A download that is not blocked and neither failed nor paused is moved up at
                    // once; the others are collected for a reset. Reason 0 with phase waiting is
                    // moved up, reason 4 with phase waiting is reset.
                    std::string phase = values[1].stringValue();
                    if (values[0].longLongValue() == 0 && phase != VSDownloadPhaseFailed && phase != VSDownloadPhasePaused)
                        transaction->prioritizeDownloadWithID_aboveDownloadWithID_error(id, 0, nullptr);
                    else
                        resetting.add(id);
                });
    }
    // Done after the queries and not inside them, so rows do not change while they are being read.
    // The check for restores follows because it depends on what the reset noted in the changeset.
    if (!resetting.empty()) {
        VSDebugLog(2, "%@: Reset %ld downloads after prioritize", kClassName, long(resetting.size()));
        transaction->resetDownloadsWithIdentifiers(resetting);
        _retryRestoreIfNecessaryForTransaction(transaction);
    }
    return noDownload;
}

// Does not use the common path of the other events, since that one stops when no download matches,
// and this is just the case that matters here.
void DownloadController::applicationInstallsDidPrioritize(const OBArray& proxies) {
    std::set<std::string> identifiers = applicationIdentifiersOf(proxies);
    Ref<DownloadController> self(this);
    _dispatchAsync([self, identifiers] {
        bool noDownload = false;
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            noDownload = self->_prioritizeApplicationDownloadsWithBundleIDs(identifiers, transaction);
            return true;
        });
        if (!noDownload) return;
        VSDebugLog(0, "[Download]: User triggered prioritization but placeholder has no corresponding download.");
        // Taking the first element is valid because noDownload can be true only for a set of
        // exactly one. The rescue starts after the transaction has ended.
        self->_rescueStuckPlaceholderWithBundleID(*identifiers.begin());
    });
}

// Runs on the dispatch queue, which guards the set of running rescues. A bundle is in the set from
// here until its rescue reports back, so a second request in between is ignored.
void DownloadController::_rescueStuckPlaceholderWithBundleID(const std::string& bundleID) {
    if (bundleID.empty()) return;
    if (_rescuingBundleIdentifiers.count(bundleID)) {
        VSDebugLog(2, "%@: Ignoring rescue for %@, operation already queued.", kClassName, bundleID);
        return;
    }
    VSDebugLog(1, "[Download]: Attempting rescue restore for bundle ID: %@", bundleID);
    _rescuingBundleIdentifiers.insert(bundleID);
    Weak<DownloadController> weak(this);
    // Held weakly, so that a long rescue does not keep the controller alive. The completion hops
    // back to the queue before it touches the set.
    DownloadsServiceSeams::shared()->rescueAbandonedPlaceholderWithBundleID(bundleID, [weak, bundleID](bool success, Ref<OBError> error) {
        Ref<DownloadController> self = weak.lock();
        if (!self) return;
        self->_dispatchAsync([self, bundleID, success, error] {
            VSDebugLog(2, "%@: Rescue for %@, success: %d, error: %@", kClassName, bundleID, int(success), error);
            // Taken out after a failure as well, so the next prioritization of that bundle can try
            // again.
            self->_rescuingBundleIdentifiers.erase(bundleID);
        });
    });
}

std::set<std::string> DownloadController::rescuingBundleIdentifiersForTesting() {
    std::set<std::string> identifiers;
    // A synchronous hop, so it must not be called from the dispatch queue itself.
    obDispatchSync(_dispatchQueue.get(), [&] { identifiers = _rescuingBundleIdentifiers; });
    return identifiers;
}

void DownloadController::reevaluateBackgroundDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingBlock(message, connection, [request](DownloadManagerClient* client) {
        // Clients without entitlements are ignored silently, as this message has no reply. The
        // identifiers are those of other clients, so the usual check against a download does not
        // fit here.
        if (!client->hasEntitlements()) return;
        std::set<std::string> clientIDs;
        for (const auto& id : VSWyreCreateOBArrayFromWyreEncodedArray(VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBArray"), "OBString"))
            clientIDs.insert(id.string());
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock(
            [&](DownloadsTransaction* transaction) { return transaction->unblockDownloadsWithClientIdentifiers(clientIDs); });
    });
}

// --- property updates and client-reported state ----------------------------------------------

namespace {

// Guards the phase that a client reports: a text that is not one of these nine is not written to
// the database. The set is built once, on the first call.
bool isKnownPhase(const std::string& phase) {
    static const std::set<std::string, std::less<>> phases{
        std::string(VSDownloadPhaseWaiting),     std::string(VSDownloadPhaseDownloading), std::string(VSDownloadPhaseProcessing),
        std::string(VSDownloadPhaseDataRestore), std::string(VSDownloadPhaseInstalling),  std::string(VSDownloadPhaseFinished),
        std::string(VSDownloadPhaseFailed),      std::string(VSDownloadPhasePaused),      std::string(VSDownloadPhaseCanceled)};
    return phases.count(phase) > 0;
}

Ref<DownloadsChangeset> updatedChangeset(int64_t downloadID, const std::string& kind) {
    Ref<DownloadsChangeset> changeset = DownloadsChangeset::make();
    changeset->addDownloadChangeTypes(DownloadChangeTypeUpdated);
    // Setting an asset's properties passes no kind. Such a changeset still names the updated
    // download, but by itself it matches no client's observed kinds.
    if (!kind.empty()) changeset->addDownloadKind(kind);
    changeset->addUpdatedDownloadID(downloadID);
    return changeset;
}

}  // namespace

// "1" is the asset's id and not that of its download, which is read from the asset's row. Anything
// that stops the change early leaves `result` false, and that is what the reply says.
void DownloadController::setAssetPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingReplyBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply) {
        int64_t id = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBNumber").longLongValue();
        OBValue values = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBDictionary");
        bool result = false;
        if (id != 0 && values.isDictionary()) {
            DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                auto asset = DownloadAssetEntity::initWithPersistentID_inDatabase(id, transaction->database());
                // An entitled client passes without the check; others must have access to this
                // very asset.
                if (!client->hasEntitlements() && !client->canAccessAsset(asset.get())) return false;
                int64_t downloadID = asset->valueForProperty("download_id").longLongValue();
                // The client's names are first translated to columns, and the outcome is then
                // checked against the download that owns the asset. If the check gives no
                // dictionary, nothing is written at all, not even the values that were fine.
                auto checked = client->copyCheckedClientValues_forDownloadID(
                    DownloadAssetEntity::copyDatabaseDictionaryToSetClientDictionary(values.dictionary()), downloadID);
                if (!checked || !asset->setValuesWithDictionary(*checked)) return false;
                transaction->unionChangeset(updatedChangeset(downloadID, "").get());
                result = true;
                return true;
            });
        }
        if (reply) reply->setValue("0", result);
    });
}

void DownloadController::setDownloadPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingReplyBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply) {
        int64_t id = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBNumber").longLongValue();
        OBValue values = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBDictionary");
        bool result = false;
        if (id != 0 && values.isDictionary()) {
            DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                auto download = downloadInTransaction(id, transaction);
                if (!client->hasEntitlements() && !client->canAccezuDadoriza(download.get())) return false;
                // The two numbers part here: 32 hands external values to the transaction under the
                // client's own names, while 24 translates the names to columns and checks the
                // values first.
                if (request->number() == 32) {
                    // An archived policy among them is decoded as a policy only, by the transaction.
                    transaction->setExternalPropertyValues_forDownloadWithID(values.dictionary(), id);
                } else {
                    auto checked = client->copyCheckedClientValues_forDownloadID(
                        DownloadEntity::copyDatabaseDictionaryToSetClientDictionary(values.dictionary()), id);
                    if (!checked || !download->setValuesWithDictionary(*checked)) return false;
                    // Setting the transfer type to 0 also resets a download that is blocked for
                    // reason 4. With another type, another reason or without the key, the values
                    // are only written.
                    const OBValue& transfer = (*checked)["quenby_transfer_type"];
                    if (transfer.isInteger() && transfer.longLongValue() == 0 &&
                        download->valueForProperty("download_state.blocked_reason").longLongValue() == 4) {
                        DownloadIDOrderedSet ids;
                        ids.add(id);
                        transaction->resetDownloadsWithIdentifiers(ids);
                    }
                }
                transaction->unionChangeset(updatedChangeset(id, download->downloadKind()).get());
                result = true;
                return true;
            });
        }
        if (reply) reply->setValue("0", result);
    });
}

// Builds its own reply at the end instead of using the reply variant. An id of 0 is answered with
// false and no error, as no transaction is run for it.
void DownloadController::setDownloadHandlerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleMessage_connection_usingBlock(message, connection, [request, channel](DownloadManagerClient* client) {
        int64_t id = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBNumber").longLongValue();
        int64_t handler = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBNumber").longLongValue();
        bool result = false;
        Ref<OBError> error;
        if (id != 0) {
            DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                auto download = downloadInTransaction(id, transaction);
                // Existence is checked before access, so a missing download gives 108 and a
                // forbidden one 107. The other way round, the two could not be told apart.
                if (!download->existsInDatabase()) error = VSError(108);
                else if (!client->canAccezuDadoriza(download.get())) error = VSError(107);
                else {
                    // Written only if the handler differs. Asking for the one already set still
                    // counts as success.
                    if (download->valueForProperty("handler_id").longLongValue() != handler) {
                        VSDebugLog(2, "%@: Setting handler: %lld for download: %lld client: %@", kClassName, (long long)handler,
                                   (long long)id, client->clientIdentifier());
                        download->setValue_forProperty(handler, "handler_id");
                    }
                    result = true;
                }
                return result;
            });
        }
        if (!result) VSDebugLog(1, "%@: Failed to apply download handler: %@", kClassName, error ? error->description() : std::string());
        Ref<VSWyreMessage> reply = request->createReply();
        if (!reply) return;
        reply->setValue("0", result);
        if (error) reply->setValue("1", VSWyreCreateWyreObject(OBValue(error)));
        channel->sendMessage(reply.get());
    });
}

// Lets another process announce changes that are not in the database: the dictionary is passed on
// to the clients that observe the kind, and no row is written.
void DownloadController::notifyClientsOfExternalPropertyChanges_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<DownloadController> self(this);
    _handleMessage_connection_usingReplyBlock(message, connection, [self, request](DownloadManagerClient* client, VSWyreMessage* reply) {
        OBValue state = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBDictionary");
        const OBValue& id = state["downloadID"];
        bool result = false;
        if (state.isDictionary() && id.isInteger()) {
            // Only a process that may touch the download speaks for it.
            bool allowed = client->hasEntitlements();
            // The database is read only for a client without entitlements, whose access depends on
            // the download.
            if (!allowed)
                DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
                    allowed = client->canAccezuDadoriza(DownloadEntity::initWithPersistentID_inDatabase(id.longLongValue(), session->database()).get());
                });
            if (allowed) {
                // This only queues the delivery on the same serial queue, so it runs after the
                // present block. A true reply means that the change was accepted, not that a
                // client has received it.
                self->notifyClientsOfExternalPropertyChanges_forDownloadID_downloadKind(state.dictionary(), id.longLongValue(),
                                                                                        state["kind"].stringValue());
                result = true;
            } else {
                VSDebugLog(1, "%@: Refusing state of download %lld from client: %@", kClassName, (long long)id.longLongValue(),
                           client->clientIdentifier());
            }
        }
        if (reply) reply->setValue("0", result);
    });
}

// Takes over the phase that another process reports for a download and writes it to the database,
// unlike the message above, which only passes values on.
void DownloadController::notifyClientsOfExternalStateChanges_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_usingReplyBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply) {
        OBValue state = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBDictionary");
        const OBValue& id = state["downloadID"];
        const OBValue& phase = state["phase"];
        bool result = false;
        // A phase that is null is let through and written as null. One of another type, or an
        // unknown text, is refused before a transaction is opened.
        if (state.isDictionary() && id.isInteger() && (phase.isNull() || (phase.isString() && isKnownPhase(phase.string())))) {
            DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                auto download = downloadInTransaction(id.longLongValue(), transaction);
                if (!client->hasEntitlements() && !client->canAccezuDadoriza(download.get())) {
                    VSDebugLog(1, "%@: Refusing the phase of download %lld from client: %@", kClassName, (long long)id.longLongValue(),
                               client->clientIdentifier());
                    return false;
                }
                result = true;
                std::string finalPhase = phase.stringValue();
                // These two phases end a download, so they go through the transaction's finishing.
                // The others are simply written to the row.
                if (finalPhase == VSDownloadPhaseCanceled || finalPhase == VSDownloadPhaseFinished) {
                    VSDebugLog(2, "%@: Updated download with final phase: %@ downloadID: %lld", kClassName, finalPhase,
                               (long long)id.longLongValue());
                    return transaction->finishDownloadWithID_finalPhase(id.longLongValue(), finalPhase);
                }
                download->setValue_forProperty(phase, DownloadEntityPropertyPhase);
                VSDebugLog(2, "%@: Updated download with phase: %@ downloadID: %lld", kClassName, phase.description(),
                           (long long)id.longLongValue());
                return true;
            });
        }
        if (reply) reply->setValue("0", result);
    });
}

// Answered on the caller's thread, because it reads only the stored setting and no state of the
// controller. Without the entitlement there is no reply.
void DownloadController::getCellularNetworkAllowed_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) return;
    Ref<VSWyreMessage> reply = message->createReply();
    if (!reply) return;
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier));
    reply->setValue("1", defaults->boolForKey(DownloadControllerAllowAutoDownloadOnCellularKey));
    connection->sendMessage(reply.get());
}

void DownloadController::setCellularNetworkAllowed_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) return;
    bool allowed = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBNumber").boolValue();
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier));
    // Setting the value it already has stops here, so observers are told only of real changes.
    if (defaults->boolForKey(DownloadControllerAllowAutoDownloadOnCellularKey) == allowed) return;
    defaults->setBool(allowed, DownloadControllerAllowAutoDownloadOnCellularKey);
    // Written out before the notice is posted, so an observer in another process that reads the
    // setting at once finds the new value.
    defaults->synchronize();
    PSNotifyCenter::shared()->post(kVSNotificationAutomaticDownloadSettingsChanged, true);
    // Posted from the second queue, so that observers inside the daemon do not run within this
    // message handler.
    obDispatchAsync(_externalQueue.get(), [] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(std::string(kVSNotificationAutomaticDownloadSettingsChanged), nullptr);
    });
}

// --- handler sessions ------------------------------------------------------------------------

namespace {

// Finish types as text, each with the selector it stands for. The numbers from 1000 on end
// authentication sessions, the low ones download sessions. A new type needs a row here and a
// branch in finishSession().
const char* const kSessionCommands[][2] = {{"0", "failDownloadSessionWithID:error:"},
                                           {"1", "releaseDownloadSessionWithID:"},
                                           {"2", "finishDownloadSessionWithID:"},
                                           {"3", "disavowDownloadSessionWithID:error:"},
                                           {"1000", "cancelAuthenticationSessionWithID:"},
                                           {"1001", "continueAuthenticationSessionWithID:"},
                                           {"1002", "useCredential:forAuthenticationSessionWithID:"},
                                           {"1003", "performDefaultForAuthenticationSessionWithID:"},
                                           {"1004", "rejectSpaceForAuthenticationSessionWithID:"}};

// Compares the number as text: 3 becomes "3" and finds the disavow row, while 4 finds none. The
// result is then null, which the caller has to test.
const char* sessionCommandForFinishType(int64_t type) {
    for (const auto& command : kSessionCommands)
        if (std::to_string(type) == command[0]) return command[1];
    return nullptr;
}

// A finish type reaches the manager's operation of that selector.
void finishSession(DownloadHandlerManager* manager, const std::string& selector, int64_t sessionID, const OBValue& argument) {
    // The argument has two uses: fail and disavow read it as an error, and the credential command
    // as a plain object. The texts must equal those of the table above, since a selector without a
    // branch does nothing.
    Ref<OBError> error = argument.objectAs<OBError>();
    if (selector == "failDownloadSessionWithID:error:") return manager->failDownloadSessionWithID_error(sessionID, error);
    if (selector == "releaseDownloadSessionWithID:") return manager->releaseDownloadSessionWithID(sessionID);
    if (selector == "finishDownloadSessionWithID:") return manager->finishDownloadSessionWithID(sessionID);
    if (selector == "disavowDownloadSessionWithID:error:") return manager->disavowDownloadSessionWithID_error(sessionID, error);
    if (selector == "cancelAuthenticationSessionWithID:") return manager->cancelAuthenticationSessionWithID(sessionID);
    if (selector == "continueAuthenticationSessionWithID:") return manager->continueAuthenticationSessionWithID(sessionID);
    if (selector == "useCredential:forAuthenticationSessionWithID:")
        return manager->useCredential_forAuthenticationSessionWithID(argument.object(), sessionID);
    if (selector == "performDefaultForAuthenticationSessionWithID:") return manager->performDefaultForAuthenticationSessionWithID(sessionID);
    if (selector == "rejectSpaceForAuthenticationSessionWithID:") return manager->rejectSpaceForAuthenticationSessionWithID(sessionID);
}

DownloadHandlerManager* handlers() { return DownloadHandlerManager::handlerManager(); }

int64_t numberOf(const VSWyreMessage* message, const char* key) {
    return VSWyreDictionaryCopyObjectWithClass(message, key, "OBNumber").longLongValue();
}

// Booleans of a dictionary under their session-property names, those present only.
OBDictionary sessionFlags(const OBValue& values) {
    // Values that are not booleans are left out and not converted: {"3": true, "5": "yes"} gives
    // only {"blocks": true}.
    static const char* const names[][2] = {{"3", "blocks"}, {"4", "pausable"}, {"5", "needspowerassert"}};
    OBDictionary flags;
    for (const auto& [key, name] : names)
        if (values[key].isBool()) flags.set(name, values[key]);
    return flags;
}

// A client's archived credential, decoded only as a credential (nothing else inside is made).
OBValue credentialOf(const VSWyreMessage* message) {
    OBValue data = VSWyreDictionaryCopyObjectWithClass(message, "3", "OBData");
    // Without data, or if the decoding fails, the result is a null value. The session is then
    // still finished with the command for credentials.
    if (!data.isData()) return OBValue();
    Ref<OBError> error;
    OBValue credential = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"OBURLCredential"}, data.data(), &error);
    if (credential.isNull()) VSDebugLog(1, "%@: Ignoring an undecodable credential: %@", kClassName, error);
    return credential;
}

}  // namespace

// Session messages concern handlers and not download managers, so no DownloadManagerClient is
// looked up or made for the connection. They share the serial queue with the other messages and so
// stay in order with them.
void DownloadController::_handleSessionMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel*, std::function<void()> block) {
    Ref<VSWyreMessage> request(message);
    _dispatchAsync([request, block = std::move(block)] { block(); });
}

void DownloadController::_handleSessionMessage_connection_usingReplyBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                                                          SessionReplyBlock block) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _dispatchAsync([request, channel, block = std::move(block)] {
        Ref<VSWyreMessage> reply = request->createReply();
        // Here the block serves only to fill the reply, so without a reply it is not run. If the
        // block returns early, the empty reply is still sent.
        if (!reply) return;
        block(reply.get());
        channel->sendMessage(reply.get());
    });
}

// Ownership goes by the identity of the input connection and not by the client's name: a second
// connection of the same process owns the handler only after connecting it. An unknown handler
// belongs to nobody.
bool DownloadController::_connection_ownsHandlerWithID(VSWyreChannel* connection, int64_t handlerID) {
    bool owns = false;
    if (Ref<DownloadHandlerClient> handler = handlers()->copyClientWithHandlerID(handlerID))
        owns = handler->copyInputConnection().get() == connection;
    return owns;
}

// A session belongs to whoever owns its handler. A handler id of 0 means that the session was not
// found, and then the answer is false.
bool DownloadController::_connection_ownsSessionWithID(VSWyreChannel* connection, int64_t sessionID) {
    int64_t handlerID = handlers()->handlerIDOfSessionWithID(sessionID);
    return handlerID != 0 && _connection_ownsHandlerWithID(connection, handlerID);
}

void DownloadController::_handleOwnedSessionMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                                                          std::function<void(int64_t sessionID)> block) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleSessionMessage_connection_usingBlock(message, connection, [request, channel, block = std::move(block)] {
        // Checked inside the block, right before the action. If the handler changed hands while
        // the message waited in the queue, the present owner counts. Refusals are logged and not
        // answered.
        int64_t sessionID = numberOf(request.get(), "1");
        if (_connection_ownsSessionWithID(channel.get(), sessionID)) return block(sessionID);
        VSDebugLog(1, "%@: Refusing message %lld for session %lld from a connection that does not own it", kClassName,
                   (long long)request->number(), (long long)sessionID);
    });
}

void DownloadController::_handleOwnedHandlerMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                                                          std::function<void(int64_t handlerID)> block) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleSessionMessage_connection_usingBlock(message, connection, [request, channel, block = std::move(block)] {
        // The same gate for messages whose "1" is the id of a handler and not of a session.
        int64_t handlerID = numberOf(request.get(), "1");
        if (_connection_ownsHandlerWithID(channel.get(), handlerID)) return block(handlerID);
        VSDebugLog(1, "%@: Refusing message %lld for handler %lld from a connection that does not own it", kClassName,
                   (long long)request->number(), (long long)handlerID);
    });
}

void DownloadController::connectDownloadHandlerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleSessionMessage_connection_usingBlock(message, connection, [request, channel] {
        int64_t handlerID = numberOf(request.get(), "1");
        // Made early because the refusal below compares its identifier and entitlements. It is
        // registered only if this connection does not hold the handler already.
        Ref<DownloadHandlerClient> client = DownloadHandlerClient::initWithInputConnection(channel.get());
        // A handler id another live process holds is taken over only by the same client or an entitled one.
        bool refused = false;
        handlers()->modifyDownloadHandlerWithID_usingBlock(handlerID, [&](DownloadHandlerClient* held) {
            Ref<VSWyreChannel> input = held ? held->copyInputConnection() : nullptr;
            // There is no conflict if nobody holds the handler, if the holder's connection has
            // ended, or if it is this same connection.
            if (!input || !input->isValid() || input.get() == channel.get()) return;
            // While client A holds the handler on a live connection, client B is refused unless it
            // is entitled. A second connection of A may take it over.
            refused = held->clientIdentifier() != client->clientIdentifier() && !client->hasEntitlements();
        });
        if (refused) {
            VSDebugLog(1, "%@: Refusing handler %lld to client '%@': another client holds it", kClassName, (long long)handlerID,
                       client->clientIdentifier());
            return;
        }
        OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "VSWyreEndpoint");
        if (endpoint.isNull()) {
            VSDebugLog(1, "%@: No endpoint for asset handler: %lld", kClassName, (long long)handlerID);
            return;
        }
        Ref<VSWyreChannel> output = VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get());
        if (!output) {
            VSDebugLog(1, "%@: Could not create connection for endpoint: %lld", kClassName, (long long)handlerID);
            return;
        }
        client->setHandlerIdentifier(handlerID);
        client->setOutputConnectionWithConnection(output.get());
        // The same handler connecting again over the same connection changes its settings: it stays the
        // handler the daemon has, with its sessions.
        Ref<DownloadHandlerClient> registered;
        handlers()->modifyDownloadHandlerWithID_usingBlock(handlerID, [&](DownloadHandlerClient* held) {
            if (held && held->copyInputConnection().get() == channel.get()) registered = held;
        });
        // The settings go to the handler that stays in use: the registered one if there is one,
        // otherwise the new object.
        DownloadHandlerClient* handler = registered ? registered.get() : client.get();
        OBValue block = VSWyreDictionaryCopyObjectWithClass(request.get(), "3", "OBNumber");
        if (block.isBool()) handler->setSessionsShouldBlockOtherDownloads(block.boolValue());
        OBValue phases = VSWyreDictionaryCopyObjectWithClass(request.get(), "4", "OBArray");
        if (phases.isArray()) {
            // An array replaces the phases as a whole, and an empty one sets an empty set. If the
            // key is missing or of another type, the present phases stay.
            DownloadHandlerClient::PhaseSet set;
            for (const auto& phase : phases.array())
                if (phase.isString()) set.insert(phase.string());
            handler->setDownloadPhasesToIgnore(set);
        }
        OBValue power = VSWyreDictionaryCopyObjectWithClass(request.get(), "5", "OBNumber");
        if (power.isBool()) handler->setSessionsNeedPowerAssertion(power.boolValue());
        // A new handler is added only now, with its settings in place, so no session can start
        // with settings the client did not ask for.
        if (registered) {
            VSDebugLog(2, "%@: Updating download handler: %lld", kClassName, (long long)handlerID);
        } else {
            handlers()->addDownloadHandler(client);  // which logs it
        }
        // Taken: an empty message says so. Its sessions come from the pipeline, as its downloads reach it.
        if (auto connection = client->outputConnection()) connection->sendMessage(OBValue(OBDictionary{}));
    });
}

// Ends a session in the way the type under "2" says. The session's owner has been checked before
// the block runs, and there is no reply.
void DownloadController::finishSessionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleOwnedSessionMessage_connection_usingBlock(message, connection, [request](int64_t sessionID) {
        int64_t type = numberOf(request.get(), "2");
        VSDebugLog(2, "%@: Finish session %lld with type %lld", kClassName, (long long)sessionID, (long long)type);
        const char* command = sessionCommandForFinishType(type);
        // An unknown type is logged above and otherwise ignored; the session is left as it is.
        if (!command) return;
        OBValue argument;
        // Key "3" carries an error for types 0 and 3 and a credential for 1002. For the remaining
        // types the argument stays null and is not read.
        if (type == 0 || type == 3) argument = VSWyreDictionaryCopyObjectWithClass(request.get(), "3", "OBError");
        if (type == 1002) argument = credentialOf(request.get());
        finishSession(handlers(), command, sessionID, argument);
    });
}

// Progress, flags and status all end in the same call on the manager and differ only in the
// properties they pass. None of the three messages is answered.
void DownloadController::setSessionProgressWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleOwnedSessionMessage_connection_usingBlock(message, connection, [request](int64_t sessionID) {
        double percent = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBNumber").doubleValue();
        handlers()->setSessionProperties_forSessionWithID(OBDictionary{{"percent", percent}}, sessionID);
    });
}

void DownloadController::setSessionPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleOwnedSessionMessage_connection_usingBlock(message, connection, [request](int64_t sessionID) {
        OBDictionary flags = sessionFlags(VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBDictionary"));
        // If no known flag was sent as a boolean, the manager is not called.
        if (!flags.empty()) handlers()->setSessionProperties_forSessionWithID(flags, sessionID);
    });
}

void DownloadController::setSessionStatusDescriptionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleOwnedSessionMessage_connection_usingBlock(message, connection, [request](int64_t sessionID) {
        OBValue status = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBString");
        OBDictionary properties;
        // Anything but a string is not passed on; the manager is then called with an empty
        // dictionary.
        if (status.isString()) properties.set("status", status);
        handlers()->setSessionProperties_forSessionWithID(properties, sessionID);
    });
}

void DownloadController::getSessionPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleSessionMessage_connection_usingReplyBlock(message, connection, [request, channel](VSWyreMessage* reply) {
        int64_t sessionID = numberOf(request.get(), "1");
        // The refusal leaves the reply empty, and it is still sent, so the caller is not left
        // waiting. A session that is not found ends in the same way.
        if (!_connection_ownsSessionWithID(channel.get(), sessionID)) {
            VSDebugLog(1, "%@: Refusing the properties of session %lld to a connection that does not own it", kClassName, (long long)sessionID);
            return;
        }
        // `open` holds the session for as long as the bare pointer to its properties is in use
        // below.
        Ref<DownloadHandlerSession> open = handlers()->sessionForSessionID(sessionID);
        DownloadSessionProperties* session = open ? open->sessionProperties() : nullptr;
        if (!session) return;
        reply->setValue("0", session->downloadIdentifier());
        reply->setValue("1", session->assetIdentifier());
        // "2" has two forms: the phase as text for a download session, or the archived challenge
        // for an authentication session. If both are set the phase wins, and if archiving fails
        // the key is left out.
        if (session->downloadPhase()) {
            reply->setValue("2", *session->downloadPhase());
        } else if (session->authenticationChallenge()) {
            auto archived = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(session->authenticationChallenge()), true, nullptr);
            if (archived) reply->setValue("2", *archived);
        }
    });
}

// Changes only the properties that the dictionary holds with a fitting type, so a handler can
// change one setting without repeating the others.
void DownloadController::setHandlerPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleOwnedHandlerMessage_connection_usingBlock(message, connection, [request](int64_t handlerID) {
        OBValue values = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBDictionary");
        handlers()->modifyDownloadHandlerWithID_usingBlock(handlerID, [&](DownloadHandlerClient* handler) {
            // The block is also called when no handler has this id, with null; without this test
            // the reads below would go through it.
            if (!handler || !values.isDictionary()) return;
            VSDebugLog(2, "%@: Changing handler properties: %lld, %@", kClassName, (long long)handlerID, values.description());
            const OBValue& block = values[VSDownloadHandlerPropertySessionsShouldBlockOtherDownloads];
            if (block.isBool()) handler->setSessionsShouldBlockOtherDownloads(block.boolValue());
            OBDictionary dictionary = values.dictionary();
            // contains() tells a key sent with null from a key that was not sent. Null clears the
            // phases to "not set", an array replaces them, and a missing key leaves them alone.
            if (dictionary.contains(VSDownloadHandlerPropertyDownloadPhasesToIgnore)) {
                const OBValue& phases = values[VSDownloadHandlerPropertyDownloadPhasesToIgnore];
                if (phases.isNull()) handler->setDownloadPhasesToIgnore(std::nullopt);
                else if (phases.isArray()) {
                    DownloadHandlerClient::PhaseSet set;
                    for (const auto& phase : phases.array())
                        if (phase.isString()) set.insert(phase.string());
                    handler->setDownloadPhasesToIgnore(set);
                }
            }
            const OBValue& power = values[VSDownloadHandlerPropertySessionsNeedPowerAssertion];
            if (power.isBool()) handler->setSessionsNeedPowerAssertion(power.boolValue());
        });
    });
}

void DownloadController::setClientDownloadHandlerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _handleSessionMessage_connection_usingBlock(message, connection, [request, channel] {
        // The object is made only to learn the identifier of the connection and is dropped at
        // once. As the message itself names no client, a sender can set the global handler for its
        // own identifier only.
        std::string clientID = DownloadHandlerClient::initWithInputConnection(channel.get())->clientIdentifier();
        if (clientID.empty()) return;
        handlers()->setGlobalDownloadHandlerID_forClientID(numberOf(request.get(), "1"), clientID);
    });
}

// Passes through the owner check, so only the connection that holds the handler can reset its
// disavowed sessions.
void DownloadController::resetDisavowedSessionsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _handleOwnedHandlerMessage_connection_usingBlock(message, connection, [](int64_t handlerID) {
        handlers()->resetDisavowedSessionsForHandlerWithID(handlerID);
    });
}

// --- queries -------------------------------------------------------------------------------

void DownloadController::_readMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection, ReadReplyBlock block) {
    _handleMessage_connection_usingReplyBlock(message, connection, [block = std::move(block)](DownloadManagerClient* client, VSWyreMessage* reply) {
        // A query has no effect other than its answer, so without a reply the database is not
        // read. The session is valid only inside the block, while the reply is sent after the read
        // transaction has ended.
        if (!reply) return;
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) { block(client, reply, session); });
    });
}

// Calls the block once, before returning. For the names a, x, b, with x unknown, `untranslated` is
// {1} and `properties` holds the columns of a and b in that order, so a caller can pair them again
// by skipping the listed positions.
void DownloadController::_filterAndTranslateProperties_usingBlock(
    const OBArray& clientProperties,
    const std::function<void(const std::set<size_t>& untranslated, const std::vector<std::string>& properties)>& block) {
    std::set<size_t> untranslated;
    std::vector<std::string> properties;
    for (size_t i = 0; i < clientProperties.size(); ++i) {
        std::string property = clientProperties[i].isString()
                                   ? DownloadEntity::entityClass()->databasePropertyToGetClientProperty(clientProperties[i].string())
                                   : std::string();
        if (property.empty()) untranslated.insert(i);
        else properties.push_back(property);
    }
    block(untranslated, properties);
}

void DownloadController::getActiveDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _readMessage_connection_usingBlock(message, connection, [](DownloadManagerClient* client, VSWyreMessage* reply, DownloadsSession* session) {
        OBArray ids;
        // Ids that the client has no access to are left out of the list and do not make the
        // request fail. With none left, the client gets an empty array.
        for (int64_t id : session->activeDownloadIdentifiers())
            if (client->canAccezuDadoriza(DownloadEntity::initWithPersistentID_inDatabase(id, session->database()).get())) ids.push_back(id);
        reply->setValue("0", ids);
    });
}

namespace {

// Messages 13 and 10 (the entity's values) and 27 and 26 (its external values) for "1" and the names of "2".
template <class Entity, class Access, class External>
void replyWithProperties(const VSWyreMessage* request, int64_t valuesNumber, DownloadManagerClient* client, VSWyreMessage* reply,
                         DownloadsSession* session, Access mayAccess, External external) {
    // The two messages of a pair ask in the same way and are told apart by number only:
    // valuesNumber gives a dictionary keyed by name, the other an array in the order of the names.
    int64_t id = VSWyreDictionaryCopyObjectWithClass(request, "1", "OBNumber").longLongValue();
    std::vector<std::string> names = namesOfArray(VSWyreDictionaryCopyObjectWithClass(request, "2", "OBArray"));
    // Without an id, without names or without access the reply carries no "0", so the client can
    // tell a refusal from an empty result.
    if (id == 0 || names.empty()) return;
    auto entity = Entity::initWithPersistentID_inDatabase(id, session->database());
    if (!client->hasEntitlements() && !mayAccess(entity.get())) return;
    if (request->number() == valuesNumber) reply->setValue("0", copyWyreEncodedValuesForClientProperties(entity.get(), names));
    else reply->setValue("0", externalValuesOfNames(names, [&](const std::string& name) { return external(name, id); }));
}

}  // namespace

void DownloadController::getDownloadPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _readMessage_connection_usingBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply, DownloadsSession* session) {
        // Number 13 asks for the values of the row; the other message with this handler, 27, gets
        // the external values from the session.
        replyWithProperties<DownloadEntity>(
            request.get(), 13, client, reply, session, [&](DownloadEntity* download) { return client->canAccezuDadoriza(download); },
            [&](const std::string& name, int64_t id) { return session->valueForExternalProperty_ofDownloadID(name, id); });
    });
}

void DownloadController::getDownloadAssetPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _readMessage_connection_usingBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply, DownloadsSession* session) {
        // Here 10 is the number for the values of the row, and 26 gets the external ones. The id
        // names an asset, so access is checked for the asset.
        replyWithProperties<DownloadAssetEntity>(
            request.get(), 10, client, reply, session, [&](DownloadAssetEntity* asset) { return client->canAccessAsset(asset); },
            [&](const std::string& name, int64_t id) { return session->valueForExternalProperty_ofAssetID(name, id); });
    });
}

void DownloadController::getDownloadAssetsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _readMessage_connection_usingBlock(message, connection, [request](DownloadManagerClient* client, VSWyreMessage* reply, DownloadsSession* session) {
        OBValue id = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBNumber");
        OBValue type = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBString");
        // Both the download and the asset type are required. Without one of them the reply has no
        // "0", while a download that has no assets of that type gives an empty array.
        if (id.isNull() || type.isNull()) return;
        auto download = DownloadEntity::initWithPersistentID_inDatabase(id.longLongValue(), session->database());
        if (!client->canAccezuDadoriza(download.get())) return;
        OBArray ids;
        for (const auto& asset : download->copyAssetsWithAssetType(type.string())) ids.push_back(asset->persistentID());
        reply->setValue("0", ids);
    });
}

void DownloadController::getEntityExistsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _readMessage_connection_usingBlock(message, connection, [request](DownloadManagerClient*, VSWyreMessage* reply, DownloadsSession* session) {
        int64_t id = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBNumber").longLongValue();
        bool exists = false;
        // Number 52 asks about a download and 53 about an asset. An id of 0 is answered with false
        // without a look at the database.
        if (id != 0)
            exists = request->number() == 52 ? DownloadEntity::initWithPersistentID_inDatabase(id, session->database())->existsInDatabase()
                                             : DownloadAssetEntity::initWithPersistentID_inDatabase(id, session->database())->existsInDatabase();
        reply->setValue("0", exists);
    });
}

void DownloadController::getDownloadKindsUsingNetworkWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<DownloadController> self(this);
    _handleMessage_connection_usingReplyBlock(message, connection, [self](DownloadManagerClient*, VSWyreMessage* reply) {
        // Until a kind has been counted for the first time there is no set, and the reply goes out
        // without "0". Once the set exists, an idle network gives an empty array.
        if (!reply || !self->_networkKinds) return;
        OBArray kinds;
        for (const auto& kind : self->_networkKinds->allObjects()) kinds.push_back(kind);
        reply->setValue("0", kinds);
    });
}

void DownloadController::getDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    _readMessage_connection_usingBlock(message, connection, [request, channel](DownloadManagerClient* client, VSWyreMessage* reply,
                                                                               DownloadsSession* session) {
        std::vector<std::string> clientNames, divertedNames, properties;
        // Appends the names that have a column to the list of their group, and the columns to the
        // shared `properties`. Names and columns thus stay in the same order, which the pairing in
        // the encoder needs.
        auto keep = [&](const OBArray& names, std::vector<std::string>& kept) {
            _filterAndTranslateProperties_usingBlock(names, [&](const std::set<size_t>& untranslated, const std::vector<std::string>& translated) {
                for (size_t i = 0; i < names.size(); ++i)
                    if (!untranslated.count(i)) kept.push_back(names[i].string());
                properties.insert(properties.end(), translated.begin(), translated.end());
            });
        };
        // The order of these two calls fixes the order of the columns: the client's prefetched
        // ones first, then the diverted ones. The encoder is given the two lists of names in the
        // same order, so change both together.
        keep(client->prefetchedDownloadProperties(), clientNames);
        keep(OBArray{std::string(VSDownloadPropertyIsDiverted), std::string(VSDownloadPropertyDivertedJobID)}, divertedNames);
        DownloadListEncoder records(clientNames, divertedNames, !properties.empty(), namesOfArray(client->prefetchedDownloadExternalProperties()),
                                    [session](const std::string& name, int64_t id) { return session->valueForExternalProperty_ofDownloadID(name, id); });
        // A client that takes the records in parts decodes the front of a long list while the rest is read.
        if (VSWyreDictionaryCopyObjectWithClass(request.get(), "4", "OBNumber").boolValue())
            records.handOutPartsOf(ListPartLength, [&] { return channel->takesReplyPartNow(request->serial()); }, [&](Ref<VSWyreEncodedValue> part) {
                // A part travels in a reply of its own, made from the same request and using the
                // same key as the final one. What is left when the reading ends goes out with the
                // ordinary reply.
                Ref<VSWyreMessage> front = request->createReply();
                front->setValue("0", OBValue(part));
                channel->sendReplyPart(front.get());
            });

        // Ids under "2" take the place of the query. If the list is empty, missing or holds no
        // integers, the client's query decides instead.
        std::vector<int64_t> asked = idsOfArray(VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBArray"));
        if (!asked.empty()) {
            bool entitled = client->hasEntitlements();
            for (int64_t id : asked) {
                auto download = DownloadEntity::initWithPersistentID_inDatabase(id, session->database());
                // Ids that do not exist or that the client may not see are left out, so the answer
                // can be shorter than the list asked for. With no columns to read, the record is
                // added with an empty array.
                if ((entitled || client->canAccezuDadoriza(download.get())) && download->existsInDatabase())
                    records.addValues(id, properties.empty() ? OBArray{} : download->getValues_forProperties(properties));
            }
        } else if (auto query = client->downloadsQueryForMessage_database(request.get(), session->database())) {
            // Rows go from the statement straight to the encoder, with their columns in the order
            // of `properties`, so no array of values is built for each download.
            query->enumeratePersistentIDsAndRows_usingBlock(properties, [&](int64_t id, const VSSQLiteStatement* row, bool*) { records.addRow(id, row); });
        }
        reply->setValue("0", OBValue(records.finish()));
    });
}

// Makes the methods callable by selector name, which is how the server reaches them. A new message
// needs a row in the table of observeWyreServer() as well as an entry here with the same text,
// where the two colons stand for the message and the connection.
void DownloadController::obRegister(OBRegistry& r) {
    r.def<DownloadController, OBObject>("DownloadController")
        .classMethod("controller", &DownloadController::controller)
        .exposed("observeWyreServer:", &DownloadController::observeWyreServer)
        .exposed("start", &DownloadController::start)
        .exposed("applicationInstallsDidPause:", &DownloadController::applicationInstallsDidPause)
        .exposed("applicationInstallsDidResume:", &DownloadController::applicationInstallsDidResume)
        .exposed("applicationInstallsDidCancel:", &DownloadController::applicationInstallsDidCancel)
        .exposed("applicationInstallsDidPrioritize:", &DownloadController::applicationInstallsDidPrioritize)
        .exposed("notifyClientsOfChangeset:", &DownloadController::notifyClientsOfChangeset)
        .exposed("notifyClientsOfPropertyChanges:forDownloadID:downloadKind:", &DownloadController::notifyClientsOfPropertyChanges_forDownloadID_downloadKind)
        .exposed("notifyClientsOfExternalPropertyChanges:forDownloadID:downloadKind:",
                 &DownloadController::notifyClientsOfExternalPropertyChanges_forDownloadID_downloadKind)
        .exposed("registerClientDownloadManager:connection:", &DownloadController::registerClientDownloadManager_connection)
        .exposed("insertDownloadsWithMessage:connection:", &DownloadController::insertDownloadsWithMessage_connection)
        .exposed("setDownloadsWithMessage:connection:", &DownloadController::setDownloadsWithMessage_connection)
        .exposed("finishDownloadsWithMessage:connection:", &DownloadController::finishDownloadsWithMessage_connection)
        .exposed("getActiveDownloadsWithMessage:connection:", &DownloadController::getActiveDownloadsWithMessage_connection)
        .exposed("getDownloadAssetPropertiesWithMessage:connection:", &DownloadController::getDownloadAssetPropertiesWithMessage_connection)
        .exposed("getDownloadAssetsWithMessage:connection:", &DownloadController::getDownloadAssetsWithMessage_connection)
        .exposed("getDownloadPropertiesWithMessage:connection:", &DownloadController::getDownloadPropertiesWithMessage_connection)
        .exposed("getDownloadsWithMessage:connection:", &DownloadController::getDownloadsWithMessage_connection)
        .exposed("getDownloadKindsUsingNetworkWithMessage:connection:",
                 &DownloadController::getDownloadKindsUsingNetworkWithMessage_connection)
        .exposed("getEntityExistsWithMessage:connection:", &DownloadController::getEntityExistsWithMessage_connection)
        .exposed("cancelAllDownloadsWithMessage:connection:", &DownloadController::cancelAllDownloadsWithMessage_connection)
        .exposed("cancelDownloadsWithMessage:connection:", &DownloadController::cancelDownloadsWithMessage_connection)
        .exposed("removePersistenceIDWithMessage:connection:", &DownloadController::removePersistenceIDWithMessage_connection)
        .exposed("moveDownloadWithMessage:connection:", &DownloadController::moveDownloadWithMessage_connection)
        .exposed("pauseDownloadsWithMessage:connection:", &DownloadController::pauseDownloadsWithMessage_connection)
        .exposed("resumeDownloadsWithMessage:connection:", &DownloadController::resumeDownloadsWithMessage_connection)
        .exposed("restartDownloadsWithMessage:connection:", &DownloadController::restartDownloadsWithMessage_connection)
        .exposed("prioritizeDownloadWithMessage:connection:", &DownloadController::prioritizeDownloadWithMessage_connection)
        .exposed("retryRestoreDownloadsWithMessage:connection:", &DownloadController::retryRestoreDownloadsWithMessage_connection)
        .exposed("reevaluateBackgroundDownloadsWithMessage:connection:", &DownloadController::reevaluateBackgroundDownloadsWithMessage_connection)
        .exposed("setAssetPropertiesWithMessage:connection:", &DownloadController::setAssetPropertiesWithMessage_connection)
        .exposed("setDownloadHandlerWithMessage:connection:", &DownloadController::setDownloadHandlerWithMessage_connection)
        .exposed("setDownloadPropertiesWithMessage:connection:", &DownloadController::setDownloadPropertiesWithMessage_connection)
        .exposed("notifyClientsOfExternalPropertyChanges:connection:", &DownloadController::notifyClientsOfExternalPropertyChanges_connection)
        .exposed("notifyClientsOfExternalStateChanges:connection:", &DownloadController::notifyClientsOfExternalStateChanges_connection)
        .exposed("getCellularNetworkAllowed:connection:", &DownloadController::getCellularNetworkAllowed_connection)
        .exposed("setCellularNetworkAllowed:connection:", &DownloadController::setCellularNetworkAllowed_connection)
        .exposed("finishSessionWithMessage:connection:", &DownloadController::finishSessionWithMessage_connection)
        .exposed("connectDownloadHandlerWithMessage:connection:", &DownloadController::connectDownloadHandlerWithMessage_connection)
        .exposed("setSessionProgressWithMessage:connection:", &DownloadController::setSessionProgressWithMessage_connection)
        .exposed("getSessionPropertiesWithMessage:connection:", &DownloadController::getSessionPropertiesWithMessage_connection)
        .exposed("setClientDownloadHandlerWithMessage:connection:", &DownloadController::setClientDownloadHandlerWithMessage_connection)
        .exposed("setSessionPropertiesWithMessage:connection:", &DownloadController::setSessionPropertiesWithMessage_connection)
        .exposed("setHandlerPropertiesWithMessage:connection:", &DownloadController::setHandlerPropertiesWithMessage_connection)
        .exposed("resetDisavowedSessionsWithMessage:connection:", &DownloadController::resetDisavowedSessionsWithMessage_connection)
        .exposed("setSessionStatusDescriptionWithMessage:connection:", &DownloadController::setSessionStatusDescriptionWithMessage_connection);
}
