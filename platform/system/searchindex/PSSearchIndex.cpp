/*
 * Turns calls from the app into blocks on a serial queue owned by the index, where a change goes
 * straight to the store or, between the begin and end of a batch, into _batch. The batch flag, the
 * batch and the set of delivered requests are touched only on that queue, so they need no lock,
 * and calls take effect in the order they were queued. Reindex requests travel the other way: from
 * the store to the delegate, whose acknowledgement is written back and then announced.
 */
#include "PSSearchIndex.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"

OB_REGISTERS(PSSearchIndex);

std::string PSSearchIndexReindexNotificationName(std::string_view app) {
    return "com.orivane.searchindex.reindex." + std::string(app);
}

std::string PSSearchIndexReindexAcknowledgedNotificationName(std::string_view app) {
    return "com.orivane.searchindex.reindex-acknowledged." + std::string(app);
}

bool PSSearchIndex::isIndexingAvailable() {
    // The marker file is looked for on each call, so a change shows without a restart. The
    // indexing methods do not consult it themselves.
    return !OBFileManager::defaultManager()->fileExistsAtPath(OBDeviceRoot::hostPath("/var/mobile/Library/SearchIndex/Disabled"));
}

Ref<PSSearchIndex> PSSearchIndex::initWithName(std::string name) {
    const std::string app = OBBundle::mainBundle() ? OBBundle::mainBundle()->bundleIdentifier() : std::string();
    return initWithName_bundleIdentifier(std::move(name), app);
}

Ref<PSSearchIndex> PSSearchIndex::initWithName_bundleIdentifier(std::string name, std::string bundleIdentifier,
                                                                std::string storePath) {
    auto store = PSSearchIndexStore::open(storePath.empty() ? PSSearchIndexStore::defaultPath() : storePath);
    // A store that cannot be opened gives a null index, without the reason, so callers must check
    // the result.
    if (!store) return nullptr;
    return adopt(new PSSearchIndex(std::move(name), std::move(bundleIdentifier), std::move(store)));
}

// The queue's label reads the member _name, as the parameter has been moved from by then. That
// relies on _name being declared before _queue.
PSSearchIndex::PSSearchIndex(std::string name, std::string app, Ref<PSSearchIndexStore> store)
    : _name(std::move(name)),
      _app(std::move(app)),
      _store(std::move(store)),
      _queue(obDispatchQueueCreate("com.orivane.searchindex." + _name, OBDispatchQueueSerial)) {}

PSSearchIndex::~PSSearchIndex() {
    // Queued blocks hold a reference to the index, so none that uses the token can still be
    // waiting here. A negative token means nothing was registered.
    if (_notifyToken >= 0) PSNotifyCenter::shared()->cancel(_notifyToken);
}

void PSSearchIndex::setIndexDelegate(OBObject* delegate) {
    // The delegate is read on the queue, so it is set there too.
    Ref<PSSearchIndex> self(this);
    // Keeps the delegate alive until the block has run; after that the index holds it weakly.
    Ref<OBObject> held(delegate);
    obDispatchAsync(_queue.get(), [self, held] {
        self->_delegate.set(held.get());
        // Registration happens once, with the first delegate that is not null, and later delegates
        // share it. The handler holds the index weakly, since a strong reference would keep it
        // alive and the destructor that cancels the registration would never run.
        if (self->_notifyToken < 0 && held) {
            Weak<PSSearchIndex> weak(self.get());
            PSNotifyCenter::shared()->registerDispatch(PSSearchIndexReindexNotificationName(self->_app), &self->_notifyToken,
                                                       self->_queue.get(), [weak](int) {
                                                           if (auto index = weak.lock()) index->deliverPendingRequests();
                                                       });
        }
        // Picks up requests stored before the registration, whose notifications this index never
        // received. Registering first means a request added in between still causes a
        // notification.
        self->deliverPendingRequests();
    });
}

// On the queue: each waiting request once, to a delegate that is there.
void PSSearchIndex::deliverPendingRequests() {
    auto delegate = _delegate.lock();
    if (!delegate) return;
    for (auto& request : _store->pendingReindexRequests(_app)) {
        // A request stays pending until acknowledged, so a later read returns it again. If 7 was
        // handed over and 8 then arrives, the store gives both and only 8 goes to the delegate.
        // The set lives in memory, so a new index object delivers an unacknowledged request again.
        if (!_delivered.insert(request.requestID).second) continue;
        Ref<PSSearchIndex> self(this);
        const int64_t id = request.requestID;
        // The delegate may keep this and call it later, so it holds the index. The store is
        // updated before the post, so a listener that checks on the notification finds the request
        // acknowledged.
        auto ack = [self, id] {
            self->_store->acknowledgeReindexRequest(id);
            PSNotifyCenter::shared()->post(PSSearchIndexReindexAcknowledgedNotificationName(self->_app));
        };
        if (request.all) delegate->searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler(this, ack);
        else
            delegate->searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler(
                this, std::move(request.identifiers), ack);
    }
}

void PSSearchIndex::submit(PSSearchIndexChange change, Completion completion) {
    Ref<PSSearchIndex> self(this);
    obDispatchAsync(_queue.get(), [self, change = std::move(change), completion = std::move(completion)] {
        Ref<OBError> error;
        // Within a batch the completion means no more than that the change was collected; an error
        // from the store comes with the end of the batch. Outside one, the change is a transaction
        // of its own and leaves the client state as it was.
        if (self->_inBatch) self->_batch.push_back(change);
        else self->_store->apply(self->_app, self->_name, {change}, std::nullopt, &error);
        if (completion) completion(error);
    });
}

void PSSearchIndex::indexSearchableItems_completionHandler(std::vector<Ref<PSSearchableItem>> items, Completion completion) {
    submit({PSSearchIndexChange::Kind::Index, std::move(items), {}}, std::move(completion));
}

void PSSearchIndex::deleteSearchableItemsWithIdentifiers_completionHandler(std::vector<std::string> identifiers,
                                                                           Completion completion) {
    submit({PSSearchIndexChange::Kind::Delete, {}, std::move(identifiers)}, std::move(completion));
}

void PSSearchIndex::deleteAllSearchableItemsWithCompletionHandler(Completion completion) {
    submit({PSSearchIndexChange::Kind::DeleteAll, {}, {}}, std::move(completion));
}

void PSSearchIndex::announceChangesToItemsWithIdentifiers_completionHandler(std::vector<std::string> identifiers,
                                                                           Completion completion) {
    submit({PSSearchIndexChange::Kind::Announce, {}, std::move(identifiers)}, std::move(completion));
}

void PSSearchIndex::beginIndexBatch() {
    Ref<PSSearchIndex> self(this);
    // Set on the queue, so changes submitted before this call are still applied singly.
    obDispatchAsync(_queue.get(), [self] { self->_inBatch = true; });
}

void PSSearchIndex::endIndexBatchWithClientState_completionHandler(OBData clientState, Completion completion) {
    Ref<PSSearchIndex> self(this);
    obDispatchAsync(_queue.get(), [self, clientState = std::move(clientState), completion = std::move(completion)] {
        Ref<OBError> error;
        // The changes and the client state succeed or fail together. The batch is emptied either
        // way, so after an error the app must submit its changes again. Without a batch begun,
        // this stores the client state alone.
        self->_store->apply(self->_app, self->_name, self->_batch, clientState, &error);
        self->_batch.clear();
        self->_inBatch = false;
        if (completion) completion(error);
    });
}

void PSSearchIndex::fetchLastClientStateWithCompletionHandler(ClientStateCompletion completion) {
    Ref<PSSearchIndex> self(this);
    obDispatchAsync(_queue.get(), [self, completion = std::move(completion)] {
        completion(self->_store->clientState(self->_app, self->_name), nullptr);
    });
}

void PSSearchIndex::obRegister(OBRegistry& r) {
    // These signatures mirror the virtual methods of PSSearchIndexDelegate and have to change
    // along with them.
    r.protocol("PSSearchIndexDelegate")
        .required<void(PSSearchIndex*, std::function<void()>)>("searchableIndex:reindexAllSearchableItemsWithAcknowledgementHandler:")
        .required<void(PSSearchIndex*, std::vector<std::string>, std::function<void()>)>(
            "searchableIndex:reindexSearchableItemsWithIdentifiers:acknowledgementHandler:");
    r.def<PSSearchIndex, OBObject>("PSSearchIndex")
        .classMethod("isIndexingAvailable", &PSSearchIndex::isIndexingAvailable)
        .exposed("beginIndexBatch", &PSSearchIndex::beginIndexBatch);
}
