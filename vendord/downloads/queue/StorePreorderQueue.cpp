/*
 * Keeps the local table of preorders in step with the store and serves it to connected clients.
 * Client messages hop to a private dispatch queue, which is where the client list is read and
 * changed, while store requests run one at a time on an operation queue. A check first sends
 * pending cancels, then asks the count for each account, and loads an account's list where the
 * count or its sign-in state calls for it. The load is merged into the table in one transaction,
 * after which the clients following an affected kind are told. Cancels are recorded in a second
 * table, so that a late answer can't restore them.
 */
#include "vendord/downloads/queue/StorePreorderQueue.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSItem.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"
#include "platform/frameworks/tradewell/VSPreorder.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/downloads/database/CanceledPreorderEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/PreorderEntity.h"
#include "vendord/downloads/queue/CancelPreordersOperation.h"
#include "vendord/downloads/queue/CheckPreorderQueueOperation.h"
#include "vendord/downloads/queue/LoadPreorderQueueOperation.h"
#include "vendord/downloads/queue/PreorderQueueClient.h"
#include "vendord/frame/Daemon.h"

#include <map>

OB_REGISTERS(StorePreorderQueue);

namespace {

const std::string kClassName = "StorePreorderQueue";

// The message handlers ask this before they hop to the dispatch queue and carry the answer along
// as a plain flag.
bool isEntitled(VSWyreChannel* connection) { return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement); }

// Used for the preorder table and the table of cancels alike, as both name the account column the
// same way.
Ref<VSSQLitePredicate> accountPredicate(int64_t accountID) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_account_id", accountID);
}

// Items without a kind are left out: clients follow kinds, so an empty one could reach nobody.
std::set<std::string> kindsOf(const std::vector<Ref<VSItem>>& items) {
    std::set<std::string> kinds;
    for (const auto& item : items)
        if (!item->itemKind().empty()) kinds.insert(item->itemKind());
    return kinds;
}

// The account is set after the item's own values. Without an account the column is left as the
// item's values have it, rather than being written as zero.
OBDictionary rowValuesForItem(const VSItem* item, std::optional<int64_t> accountID) {
    OBDictionary values = PreorderEntity::newValueDictionaryWithItem(item);
    if (accountID) values.set("store_account_id", *accountID);
    return values;
}

}  // namespace

StorePreorderQueue* StorePreorderQueue::sharedPreorderQueue() {
    // Made once and never let go: it lives as long as the daemon.
    static Ref<StorePreorderQueue>* shared = new Ref<StorePreorderQueue>(make());
    return shared->get();
}

Ref<StorePreorderQueue> StorePreorderQueue::make() { return adopt(new StorePreorderQueue()); }

StorePreorderQueue::StorePreorderQueue() {
    _dispatchQueue = obDispatchQueueCreate("com.orivane.vendord.StorePreorderQueue");
    _operationQueue = VIOperationQueue::make("com.orivane.vendord.StorePreorderQueue");
    // One operation at a time makes the order of adding the order of running. checkPreorderQueue()
    // depends on it: the cancels must be through before the counts are asked. The automatic
    // adjustment is switched off so the limit stays at 1.
    _operationQueue->setMaxConcurrentOperationCount(1);
    _operationQueue->setAdjustsMaxConcurrentOperationCount(false);
    // Registers the queue with the daemon for keep-alive; the destructor undoes it under the same
    // condition.
    if (VSIsDaemon()) Daemon::daemon()->addKeepAliveOperationQueue(_operationQueue.get());
    // The notification center holds the block, so a strong reference here would keep the object
    // alive and its destructor, which removes the observer, would never run.
    Weak<StorePreorderQueue> weak(this);
    _disconnectObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [weak](OBNotification* notification) {
            Ref<StorePreorderQueue> queue = weak.lock();
            Ref<OBObject> client = notification->object();
            // The notification may arrive on another thread, and the client list belongs to the
            // dispatch queue. The block holds both objects until it has run.
            if (queue && client) obDispatchAsync(queue->_dispatchQueue.get(), [queue, client] { queue->_clientDisconnected(client.get()); });
        });
}

StorePreorderQueue::~StorePreorderQueue() {
    if (_disconnectObserver) OBNotificationCenter::defaultCenter()->removeObserver(_disconnectObserver.get());
    if (VSIsDaemon()) Daemon::daemon()->removeKeepAliveOperationQueue(_operationQueue.get());
    _operationQueue->cancelAllOperations();
}

// --- messages ------------------------------------------------------------------------------

void StorePreorderQueue::observeWyreServer(VSWyreServer* server) {
    // The class itself is the observer, not an instance. Each selector string has to match a class
    // method named in obRegister().
    OBClass* cls = obClassNamed(kClassName);
    server->addObserver_selector_forMessage(cls, obSel("cancelPreordersWithMessage:connection:"), 35);
    server->addObserver_selector_forMessage(cls, obSel("checkQueueWithMessage:connection:"), 36);
    server->addObserver_selector_forMessage(cls, obSel("getPreordersWithMessage:connection:"), 34);
    server->addObserver_selector_forMessage(cls, obSel("registerManagerWithMessage:connection:"), 33);
}

void StorePreorderQueue::_handleMessage(VSWyreMessage* message, VSWyreChannel* connection, bool replies,
                                        std::function<void(PreorderQueueClient*, VSWyreMessage*)> block) {
    // The block runs after this call has returned, so it needs its own references to the message
    // and the connection.
    Ref<VSWyreMessage> held(message);
    Ref<VSWyreChannel> channel(connection);
    StorePreorderQueue* queue = sharedPreorderQueue();
    obDispatchAsync(queue->_dispatchQueue.get(), [queue, held, channel, replies, block = std::move(block)] {
        // The client is looked up, and created if need be, before the block runs, so a handler has
        // a client even for the first message of a connection.
        Ref<PreorderQueueClient> client = queue->_clientForConnection(channel.get());
        Ref<VSWyreMessage> reply = replies ? held->createReply() : nullptr;
        block(client.get(), reply.get());
        // Sent after the block has filled the reply. Handlers for messages without an answer get a
        // null reply and must not write to it.
        if (reply) channel->sendMessage(reply.get());
    });
}

Ref<PreorderQueueClient> StorePreorderQueue::_clientForConnection(VSWyreChannel* connection) {
    // A client is recognised by the identity of its channel object. Like everything that touches
    // _clients, this must run on the dispatch queue.
    for (const auto& client : _clients)
        if (client->copyInputConnection().get() == connection) return client;
    Ref<PreorderQueueClient> client = PreorderQueueClient::initWithInputConnection(connection);
    _clients.push_back(client);
    return client;
}

void StorePreorderQueue::_clientDisconnected(OBObject* client) {
    for (auto it = _clients.rbegin(); it != _clients.rend(); ++it) {
        if (it->get() != client) continue;
        // Logging and clearing the output connection come before the erase, because the iterator
        // no longer refers to the client afterwards.
        VSDebugLog(2, "%@: Client disconnect: %@", kClassName, (*it)->description());
        (*it)->setOutputConnectionWithConnection(nullptr);
        // erase() needs a forward iterator, and the base of a reverse iterator points one element
        // further on. In [A, B, C] with the match at B, it.base() is at C and std::next(it).base()
        // is at B. The return follows at once, since the erase invalidates the loop's iterators.
        _clients.erase(std::next(it).base());
        return;
    }
}

std::vector<Ref<PreorderQueueClient>> StorePreorderQueue::clients() {
    std::vector<Ref<PreorderQueueClient>> found;
    // Waits for the dispatch queue and returns a copy, so the caller can walk it freely. Not to be
    // called from a block already running on that queue, which would wait for itself.
    obDispatchSync(_dispatchQueue.get(), [&] { found = _clients; });
    return found;
}

void StorePreorderQueue::registerManagerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool entitled = isEntitled(connection);
    // The fields are copied out before the hop, so the block doesn't need the message for them.
    OBValue kinds = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBArray");
    OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(message, "2", "VSWyreEndpoint");
    _handleMessage(message, connection, false, [entitled, kinds, endpoint](PreorderQueueClient* client, VSWyreMessage*) {
        if (!entitled) {
            VSDebugLog(1, "%@: Ignore register from unentitled client: %@", kClassName, client->description());
            return;
        }
        if (kinds.isArray()) {
            // Entries that aren't strings are dropped. An empty array replaces the followed kinds
            // with none, while a message without an array leaves the earlier kinds as they were.
            std::set<std::string> followed;
            for (const OBValue& kind : kinds.array())
                if (kind.isString()) followed.insert(kind.string());
            VSDebugLog(2, "%@: Registered client: %@ with kinds: %@", kClassName, client->description(), kinds);
            client->setItemKinds(std::move(followed));
        }
        // If no channel can be made from the endpoint, the client keeps the output connection it
        // had.
        if (Ref<VSWyreChannel> output = VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get())) {
            client->setOutputConnectionWithConnection(output.get());
            // An empty message goes out over the new connection in the same step, ahead of change
            // messages, which are sent by later blocks of this queue.
            if (Ref<VSWyreConnection> callback = client->outputConnection()) callback->sendMessage(OBValue(OBDictionary{}));
        }
    });
}

// Answers with the preorders of the kinds the client registered, so registering has to come first.
// A client that isn't entitled or follows no kind gets an empty array, which looks the same as
// having no preorders.
void StorePreorderQueue::getPreordersWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool entitled = isEntitled(connection);
    _handleMessage(message, connection, true, [entitled](PreorderQueueClient* client, VSWyreMessage* reply) {
        OBArray preorders;
        if (!entitled) VSDebugLog(1, "%@: Deny get preorders from unentitled client: %@", kClassName, client->description());
        else if (std::set<std::string> kinds = client->itemKinds(); !kinds.empty()) preorders = copyEncodedPreordersForKinds(kinds);
        if (reply) VSWyreDictionarySetObject(reply, "0", OBValue(std::move(preorders)));
    });
}

// Replies with one boolean for the whole list. The identifiers are row identifiers of the preorder
// table, not those of the store.
void StorePreorderQueue::cancelPreordersWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool entitled = isEntitled(connection);
    OBValue ids = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBArray");
    _handleMessage(message, connection, true, [entitled, ids](PreorderQueueClient* client, VSWyreMessage* reply) {
        bool cancelled = false;
        if (!entitled) {
            VSDebugLog(1, "%@: Deny preorder cancel for unentitled client: %@", kClassName, client->description());
        } else if (ids.isArray()) {
            std::vector<int64_t> rowIDs;
            for (const OBValue& id : ids.array())
                if (id.isNumber()) rowIDs.push_back(id.longLongValue());
            // One entry that isn't a number refuses the whole request before the database is
            // touched: [12, "x"] leaves one row identifier against two entries. An empty array
            // passes this comparison and is refused by cancelPreordersWithIdentifiers().
            cancelled = rowIDs.size() == ids.array().size() && sharedPreorderQueue()->cancelPreordersWithIdentifiers(rowIDs);
        }
        if (reply) VSWyreDictionarySetObject(reply, "0", OBValue(cancelled));
    });
}

void StorePreorderQueue::checkQueueWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool entitled = isEntitled(connection);
    _handleMessage(message, connection, false, [entitled](PreorderQueueClient* client, VSWyreMessage*) {
        // There is no reply to this message, so a client without the entitlement is simply
        // ignored.
        if (!entitled) return;
        VSDebugLog(2, "%@: Checking queue for %@", kClassName, client->clientIdentifier());
        sharedPreorderQueue()->checkPreorderQueue();
    });
}

// --- the table ----------------------------------------------------------------------------

OBArray StorePreorderQueue::copyEncodedPreordersForKinds(const std::set<std::string>& kinds) {
    OBArray encoded;
    // The predicate takes its values as an array of property list values, so the set is converted
    // first.
    OBArray kindValues;
    for (const std::string& kind : kinds) kindValues.push_back(kind);
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto query = PreorderEntity::queryWithDatabase_predicate(
            session->database(), VSSQLiteContainsPredicate::containsPredicateWithProperty_values("kind", kindValues), {"release_date"});
        // newClientPreorderWithPersistentID_allValues() gets the values by position, so the
        // properties asked for here must be the full list in its own order.
        query->enumeratePersistentIDsAndProperties_usingBlock(PreorderEntity::allProperties(), [&](int64_t id, const OBArray& values, bool*) {
            OBValue encoding = PreorderEntity::newClientPreorderWithPersistentID_allValues(id, values)->copyWyreEncoding();
            // A preorder that yields no encoding is left out instead of putting a null into the
            // client's array.
            if (!encoding.isNull()) encoded.push_back(std::move(encoding));
        });
    });
    return encoded;
}

bool StorePreorderQueue::cancelPreordersWithIdentifiers(const std::vector<int64_t>& rowIDs) {
    // An empty list counts as failure from the start: the loop has nothing to do, and the method
    // returns false without a notification.
    bool succeeded = !rowIDs.empty();
    std::set<std::string> kinds;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        VSDebugLog(2, "%@: Cancel %ld preorders", kClassName, int64_t(rowIDs.size()));
        for (int64_t rowID : rowIDs) {
            if (!succeeded) break;
            Ref<PreorderEntity> row = PreorderEntity::initWithPersistentID_inDatabase(rowID, transaction->database());
            // One missing row fails the whole call. For rows 5 and 6 with 6 gone, row 5 has been
            // handled when the loop stops, and the block then returns false for the transaction
            // that covers both.
            if (!row->existsInDatabase()) {
                succeeded = false;
                break;
            }
            // The cancel is noted before the row is deleted, in the same transaction. The preorder
            // identifier goes into the column store_item_id, and _loadFinished() reads it from
            // there to skip cancelled preorders. A row lacking the account or the preorder
            // identifier is deleted without such a note.
            OBValue account = row->valueForProperty("store_account_id"), preorder = row->valueForProperty("store_preorder_id");
            if (!account.isNull() && !preorder.isNull())
                succeeded = CanceledPreorderEntity::initWithPropertyValues_inDatabase(
                                {{"store_account_id", account}, {"store_item_id", preorder}}, transaction->database()) != nullptr;
            // Read before the delete, because the row has no kind to ask for afterwards.
            if (row->valueForProperty("kind").isString()) kinds.insert(row->valueForProperty("kind").string());
            succeeded = succeeded && row->deleteFromDatabase();
        }
        return succeeded;
    });
    if (!succeeded) return false;
    // Started after the transaction, when the cancels are recorded. It runs on the main operation
    // queue and so doesn't wait behind a check in progress; neither waitUntilIdle() nor the busy
    // test of checkPreorderQueue() takes it into account.
    VIOperationQueue::mainQueue()->addOperation(CancelPreordersOperation::make().get());
    Ref<StorePreorderQueue> self(this);
    // When the call comes from a client message, it is already on this queue, so the notification
    // goes out after the reply to that message.
    obDispatchAsync(_dispatchQueue.get(), [self, kinds] { self->_sendChangeNotificationForKinds(kinds); });
    return true;
}

void StorePreorderQueue::addPreordersWithItems_accountID(const std::vector<Ref<VSItem>>& items, std::optional<int64_t> accountID) {
    // Each item stands alone: one that can't be inserted is passed over, and the block still
    // returns true for the rest.
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        for (const auto& item : items)
            if (auto row = PreorderEntity::initWithPropertyValues_inDatabase(rowValuesForItem(item.get(), accountID), transaction->database()))
                VSDebugLog(2, "%@: Adding new preorder: %lld", kClassName, row->persistentID());
        return true;
    });
    Ref<StorePreorderQueue> self(this);
    // The kinds come from the items passed in, and the lambda holds its own copy because it
    // outlives this call.
    obDispatchAsync(_dispatchQueue.get(), [self, kinds = kindsOf(items)] { self->_sendChangeNotificationForKinds(kinds); });
}

// Takes the store's preorder identifiers, unlike cancelPreordersWithIdentifiers(), which takes row
// identifiers. It notes no cancel, so a later load that lists the preorder adds it again.
void StorePreorderQueue::removePreordersWithPreorderIdentifiers(const std::vector<int64_t>& preorderIDs) {
    std::set<std::string> kinds;
    bool succeeded = true;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        for (int64_t preorderID : preorderIDs) {
            auto query = PreorderEntity::queryWithDatabase_predicate(
                transaction->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_preorder_id", preorderID));
            // The kinds are collected before the rows are deleted, as the same query finds nothing
            // afterwards.
            query->enumeratePersistentIDsAndProperties_usingBlock({"kind"}, [&](int64_t, const OBArray& values, bool*) {
                if (!values.empty() && values[0].isString()) kinds.insert(values[0].string());
            });
            // The assignment is intended: the result ends the loop at the first failed delete and
            // also becomes the result of the transaction.
            if (!(succeeded = query->deleteAllEntities())) break;
        }
        return succeeded;
    });
    // No kinds means that no matching row with a kind was found, so there is nobody to tell.
    if (!succeeded || kinds.empty()) return;
    Ref<StorePreorderQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, kinds] { self->_sendChangeNotificationForKinds(kinds); });
}

// Must run on the dispatch queue, since it walks _clients; the callers in this class all dispatch
// to it. A client is told once however many of its kinds changed.
void StorePreorderQueue::_sendChangeNotificationForKinds(std::set<std::string> kinds) {
    if (kinds.empty()) return;
    for (const auto& client : _clients)
        if (client->followsAnyItemKind(kinds)) client->sendCoalescedMessageWithIdentifier(StorePreorderQueueChangedMessage);
}

// --- checks and loads ------------------------------------------------------------------

void StorePreorderQueue::_addOperation(Ref<OBOperation> operation) {
    {
        // Counted before the operation is queued. The other way round, a fast operation could end
        // first and take the count below zero. Whatever is passed in needs a completion block that
        // calls _operationEnded(), or waitUntilIdle() never returns.
        std::lock_guard guard(_pendingLock);
        ++_pendingOperations;
    }
    _operationQueue->addOperation(operation.get());
}

template <class Operation>
void StorePreorderQueue::_addOperation_finished(Ref<Operation> operation, void (StorePreorderQueue::*finished)(Operation*)) {
    // The completion holds the operation weakly: the operation holds the completion.
    Weak<Operation> weak(operation.get());
    // The handler runs before the operation is counted as ended. When _checkFinished() adds a
    // load, the count goes from 1 to 2 and then back to 1, so waitUntilIdle() doesn't see a zero
    // between a check and its load.
    operation->setCompletionBlock([this, weak, finished] {
        if (Ref<Operation> done = weak.lock()) (this->*finished)(done.get());
        _operationEnded();
    });
    _addOperation(operation);
}

void StorePreorderQueue::_operationEnded() {
    // The count drops under the lock that the waiter holds while testing it, so the wake-up can't
    // be missed.
    std::lock_guard guard(_pendingLock);
    --_pendingOperations;
    _pendingChanged.notify_all();
}

void StorePreorderQueue::waitUntilIdle() {
    std::unique_lock guard(_pendingLock);
    _pendingChanged.wait(guard, [this] { return _pendingOperations == 0; });
    // The lock must be free before waiting for the dispatch queue: a client's check message runs
    // there and takes the same lock in _addOperation().
    guard.unlock();
    // The completions dispatch their change notifications without waiting; this empty block
    // returns after those already queued have been sent.
    obDispatchSync(_dispatchQueue.get(), [] {});
}

void StorePreorderQueue::checkPreorderQueue() {
    // While operations are still queued or running, a new check is dropped and not remembered for
    // later.
    if (_operationQueue->operationCount() > 0) return;
    // A set, so an account is checked once however many preorders it has: rows of accounts 42, 42
    // and 7 with 42 active give two checks.
    std::set<int64_t> accounts;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        // Without a predicate the query covers the rows of every account, so accounts that are no
        // longer active are checked too.
        PreorderEntity::queryWithDatabase_predicate(session->database(), nullptr)
            ->enumeratePersistentIDsAndProperties_usingBlock({"store_account_id"}, [&](int64_t, const OBArray& values, bool*) {
                if (!values.empty() && values[0].isNumber()) accounts.insert(values[0].longLongValue());
            });
    });
    // The active account is added even without local rows; otherwise its first preorder would not
    // be discovered by a check.
    if (Ref<VSAccountStore> store = VSAccountStore::defaultStore())
        if (Ref<VSAccount> active = store->activeAccount()) accounts.insert(active->uniqueIdentifier());
    VSDebugLog(2, "%@: Checking preorder queue for %lu accounts", kClassName, accounts.size());
    if (accounts.empty()) return;
    // Added ahead of the counts, so that the store has been sent the cancels before it is asked
    // how many preorders remain.
    Ref<OBOperation> cancels = CancelPreordersOperation::make();
    // The outcome is not looked at here; the block just keeps the count of pending operations
    // right.
    cancels->setCompletionBlock([this] { _operationEnded(); });
    _addOperation(cancels);
    for (int64_t account : accounts)
        _addOperation_finished(CheckPreorderQueueOperation::initWithAccountIdentifier(account), &StorePreorderQueue::_checkFinished);
}

void StorePreorderQueue::_checkFinished(CheckPreorderQueueOperation* operation) {
    // After a failed request nothing is known about the store's queue, so the local rows stay
    // untouched.
    if (!operation->success()) return;
    int64_t account = operation->accountIdentifier(), count = operation->numberOfPreordersInQueue();
    DownloadsDatabase* database = DownloadsDatabase::downloadsDatabase();
    // A zero count needs no load: nothing is left at the store, so every local row of the account
    // goes.
    if (count == 0) {
        VSDebugLog(2, "%@: Deleting all preorders for account: %lld", kClassName, account);
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            return PreorderEntity::queryWithDatabase_predicate(transaction->database(), accountPredicate(account))->deleteAllEntities();
        });
        return;
    }
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> known = store ? store->accountWithUniqueIdentifier(account) : nullptr;
    // An authenticated account is loaded at each check with a count above zero, which also
    // refreshes rows whose number hasn't changed. For other accounts the count decides: 2 local
    // rows against a count of 2 load nothing, against 3 they do.
    bool load = known && known->isAuthenticated();
    if (!load) {
        int64_t local = 0;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            local = PreorderEntity::queryWithDatabase_predicate(session->database(), accountPredicate(account))->countOfEntities();
        });
        load = local != count;
    }
    if (!load) return;
    // Queued behind the checks already waiting: with accounts 7 and 42, the load for 7 runs after
    // the check of 42.
    _addOperation_finished(LoadPreorderQueueOperation::initWithAccountIdentifier(account), &StorePreorderQueue::_loadFinished);
}

void StorePreorderQueue::_loadFinished(LoadPreorderQueueOperation* operation) {
    if (!operation->success()) return;
    int64_t account = operation->accountIdentifier();
    // A successful load without a list counts as an empty list, so the merge below removes the
    // account's rows.
    std::vector<Ref<VSItem>> items = operation->preorderItems().value_or(std::vector<Ref<VSItem>>{});
    std::set<std::string> changed;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        VSSQLiteDatabase* database = transaction->database();
        // Starts with every row of the account and loses those the store still lists; what remains
        // at the end is pruned. With rows for preorders 100 and 200 and a store listing 200 and
        // 300, the row of 200 is updated, 300 is added and the row of 100 is deleted.
        std::set<int64_t> unseen;
        std::map<int64_t, int64_t> rowForPreorder;
        PreorderEntity::queryWithDatabase_predicate(database, accountPredicate(account))
            ->enumeratePersistentIDsAndProperties_usingBlock({"kind", "store_preorder_id"}, [&](int64_t id, const OBArray& values, bool*) {
                unseen.insert(id);
                // The kinds of existing rows are noted up front, since each of these rows is about
                // to be updated or deleted.
                if (values.size() == 2 && values[0].isString()) changed.insert(values[0].string());
                if (values.size() == 2 && values[1].isNumber()) rowForPreorder[values[1].longLongValue()] = id;
            });
        // A cancel not yet taken by the store: an answer read before it must not bring the preorder back.
        std::set<int64_t> cancelling;
        // The column store_item_id holds the preorder identifier here, as
        // cancelPreordersWithIdentifiers() wrote it, which makes it comparable with
        // preOrderIdentifier() below.
        CanceledPreorderEntity::queryWithDatabase_predicate(database, accountPredicate(account))
            ->enumeratePersistentIDsAndProperties_usingBlock({"store_item_id"}, [&](int64_t, const OBArray& values, bool*) {
                if (!values.empty() && values[0].isNumber()) cancelling.insert(values[0].longLongValue());
            });
        for (const auto& item : items) {
            // An identifier of zero means that the item can't be matched to a row, so it is
            // skipped.
            if (!item->preOrderIdentifier() || cancelling.count(int64_t(item->preOrderIdentifier()))) continue;
            auto known = rowForPreorder.find(int64_t(item->preOrderIdentifier()));
            if (known != rowForPreorder.end()) {
                VSDebugLog(2, "%@: Updating existing preorder: %lld", kClassName, known->second);
                PreorderEntity::initWithPersistentID_inDatabase(known->second, database)->setValuesWithItem(item.get());
                // Taking the row out of the set is what saves it from the pruning below.
                unseen.erase(known->second);
                continue;
            }
            if (auto row = PreorderEntity::initWithPropertyValues_inDatabase(rowValuesForItem(item.get(), account), database)) {
                VSDebugLog(2, "%@: Adding new preorder: %lld", kClassName, row->persistentID());
                // Remembered at once, so a second item with the same identifier in this list
                // updates the new row instead of adding another.
                rowForPreorder[int64_t(item->preOrderIdentifier())] = row->persistentID();
                if (!item->itemKind().empty()) changed.insert(item->itemKind());
            }
        }
        for (int64_t id : unseen) {
            VSDebugLog(2, "%@: Pruning disappeared preorder: %lld", kClassName, id);
            PreorderEntity::initWithPersistentID_inDatabase(id, database)->deleteFromDatabase();
        }
        return true;
    });
    // Dispatched after the transaction, so a client that asks again on hearing of the change reads
    // the merged table.
    Ref<StorePreorderQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, changed] { self->_sendChangeNotificationForKinds(changed); });
}

void StorePreorderQueue::obRegister(OBRegistry& r) {
    // The names given here are what observeWyreServer() refers to by selector; renaming one means
    // changing both places.
    r.def<StorePreorderQueue, OBObject>("StorePreorderQueue")
        .classMethod("sharedPreorderQueue", &StorePreorderQueue::sharedPreorderQueue)
        .classMethod("observeWyreServer:", &StorePreorderQueue::observeWyreServer)
        .classMethod("registerManagerWithMessage:connection:", &StorePreorderQueue::registerManagerWithMessage_connection)
        .classMethod("getPreordersWithMessage:connection:", &StorePreorderQueue::getPreordersWithMessage_connection)
        .classMethod("cancelPreordersWithMessage:connection:", &StorePreorderQueue::cancelPreordersWithMessage_connection)
        .classMethod("checkQueueWithMessage:connection:", &StorePreorderQueue::checkQueueWithMessage_connection)
        .exposed("checkPreorderQueue", &StorePreorderQueue::checkPreorderQueue);
}
