/*
 * Paginates a book's content nodes in the background and keeps the results by node GUID and
 * presentation type. A node whose flow body is at hand goes straight to the pagination queue;
 * otherwise a load is queued first and its completion queues the pagination. Finished operations
 * file their results, and once the count for the current type reaches the number of nodes, page
 * numbers are worked out for the whole book. One lock guards the shared state and is taken again
 * by nested calls, so it must be recursive. Observers are told on the main queue, and the cache
 * file can fill the results at creation and is written by willClose.
 */
#include "HXReflowablePaginationController.h"

#include "app/textbook/layout/HXReflowableContentPaginationOperation.h"
#include "app/textbook/layout/HXReflowablePaginationCache.h"
#include "app/textbook/layout/HXReflowablePaginationControllerObserver.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"

#include <algorithm>

OB_REGISTERS(HXReflowablePaginationController);
OB_REGISTERS_FN(hxRegisterReflowablePaginationProtocols);

void hxRegisterReflowablePaginationProtocols(OBRegistry& r) {
    r.protocol("HXReflowableContentPaginationOperationDelegate")
        .required<void(HXReflowableContentPaginationOperation*, HXModelContentNodeBody*, HXPresentationType*)>(
            "contentPaginationOperation:paginatedNodeBody:forPresentationType:");
    r.protocol("HXReflowablePaginationControllerObserver")
        .optional<void(OBObject*, HXModelContentNodeReflowablePaginationResults*, HXModelContentNode*, double, bool)>(
            "paginationController:paginationResultChanged:forContentNode:paginationProgress:paginationComplete:")
        .optional<void(OBObject*, bool)>("paginationController:paginationCompleteStateChangedTo:");
}

namespace {

// OBNotFound is the ceiling, so an unknown count makes the sum unknown as well: for a = 4 and b =
// OBNotFound, 4 is above 0 and the answer is OBNotFound.
uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > OBNotFound - b ? OBNotFound : a + b; }

// What the book description says, by name when it is not the model's own description.
std::string describe(OBObject* description, const char* selector) {
    // The method is looked up by name at run time. A missing description or one without the method
    // gives an empty string, which for the asset ID means that no cache file is used.
    const OBSel sel = obSel(selector);
    return description && obRespondsToSelector(description, sel) ? obSend<std::string>(description, sel) : std::string();
}

// What ties a cache file to a book, plus the package path that loads use. Fields that could not be
// found stay empty.
struct BookIdentity {
    std::string assetID, version;
    std::optional<OBDate> modified;
    std::string packagePath;
};

BookIdentity identityOf(HXDocumentRoot* root) {
    BookIdentity id;
    if (!root) return id;
    Ref<OBObject> description = root->bookDescription();
    if (auto* book = dynamic_cast<HXBookDescription*>(description.get())) {
        id.assetID = book->databaseKey();
        id.version = book->bookVersionString();
        if (Ref<OBURL> url = book->bookBundleUrl()) id.packagePath = url->path();
    } else {
        // No package path is set on this branch, so loads fall back to the URL of the node itself.
        id.assetID = describe(description.get(), "databaseKey");
        id.version = describe(description.get(), "bookVersionString");
    }
    // The date comes from the document's properties, whichever kind of description the book has.
    if (Ref<HXDocumentProperties> properties = root->properties()) id.modified = properties->modificationDate();
    return id;
}

}  // namespace

Ref<HXReflowablePaginationController> HXReflowablePaginationController::
    makeWithDocumentRoot_sourcePresentationType_targetPresentationType_loadCache_observer(
        HXDocumentRoot* root, HXPresentationType* source, HXPresentationType* target, bool loadCache, OBObject* observer) {
    Ref<HXReflowablePaginationController> c = adopt(new HXReflowablePaginationController());
    c->_documentRoot = Ref<HXDocumentRoot>(root);
    c->_sourcePresentationType = Ref<HXPresentationType>(source);
    // A fixed-size copy is kept and not the caller's object. Without a target the type stays null,
    // and pagination requests do nothing until setPresentationType supplies one.
    c->_presentationType = target ? target->copyFixingSize() : nullptr;
    // Both queues run one operation at a time, so paginations do not overlap each other, nor do
    // loads, though a load and a pagination may run side by side.
    for (Ref<OBOperationQueue>* queue : {&c->_paginationQueue, &c->_loadQueue}) {
        *queue = OBOperationQueue::make();
        (*queue)->setMaxConcurrentOperationCount(1);
    }
    c->_paginationQueue->setName("HXReflowablePaginationController.pagination");
    c->_loadQueue->setName("HXReflowablePaginationController.load");
    if (observer) c->_observers.emplace_back(observer);
    // Comes last because loading needs the document root to identify the book and to check its
    // nodes. It reads the file before the factory returns.
    if (loadCache) c->loadPaginationCache();
    return c;
}

HXReflowablePaginationController::~HXReflowablePaginationController() { teardown(); }

// May be called more than once, and the destructor calls it again: the second time both queues are
// already null and there is nothing to cancel. Results that have not been saved are lost, as
// nothing is written here.
void HXReflowablePaginationController::teardown() {
    Ref<OBOperationQueue> pagination, load;
    {
        Lock hold(_lock);
        // Taking the queues out under the lock is what marks the controller as torn down; later
        // requests and late completions test for a null queue and return. Cancelling happens after
        // the lock is released.
        pagination = std::move(_paginationQueue);
        load = std::move(_loadQueue);
        _paginationResults.clear();
        _paginationCompletions.clear();
        _loadCompletions.clear();
        _observers.clear();
        _documentRoot = nullptr;
    }
    if (pagination) pagination->cancelAllOperations();
    if (load) {
        // A cancelled operation may still be running and would call back into a controller that is
        // going away, so the delegate is cleared, but only where it is still this object.
        for (const Ref<OBOperation>& op : load->operations())
            if (auto* loading = dynamic_cast<HXModelContentLoadOperation*>(op.get()))
                if (loading->delegate().get() == static_cast<OBObject*>(this)) loading->setDelegate(nullptr);
        load->cancelAllOperations();
    }
}

// --- the book ---

std::vector<Ref<HXModelContentNode>> HXReflowablePaginationController::contentNodesInOrder() const {
    // Reads the document root without locking, so callers hold the lock. After teardown, or
    // without a navigation model, the list is empty.
    Ref<HXDocumentNavigationModel> model = _documentRoot ? _documentRoot->navigationModel() : nullptr;
    return model ? model->contentNodes() : std::vector<Ref<HXModelContentNode>>{};
}

uint64_t HXReflowablePaginationController::numberOfContentNodes() {
    Lock hold(_lock);
    // Zero stands for "not counted yet": the nodes are counted on first use and the count is then
    // kept. A book that had no nodes at first is counted again on the next call.
    if (_numberOfContentNodes == 0) _numberOfContentNodes = contentNodesInOrder().size();
    return _numberOfContentNodes;
}

void HXReflowablePaginationController::setNumberOfContentNodes(uint64_t count) {
    Lock hold(_lock);
    // Overrides the counted number, which progress and completeness are measured against. Setting
    // 0 brings back the automatic count.
    _numberOfContentNodes = count;
}

Ref<HXDocumentRoot> HXReflowablePaginationController::documentRoot() const {
    Lock hold(_lock);
    return _documentRoot;
}

Ref<HXPresentationType> HXReflowablePaginationController::sourcePresentationType() const {
    Lock hold(_lock);
    return _sourcePresentationType;
}

Ref<HXPresentationType> HXReflowablePaginationController::presentationType() const {
    Lock hold(_lock);
    return _presentationType;
}

// The map is copied, so the caller can walk it without the lock, but the results inside are shared
// with the controller.
HXReflowablePaginationController::ResultsMap HXReflowablePaginationController::paginationResults() const {
    Lock hold(_lock);
    return _paginationResults;
}

std::vector<Ref<OBObject>> HXReflowablePaginationController::observers() const { return observerSnapshot(); }

void HXReflowablePaginationController::willClose() { savePaginationCache(); }

// Cancels what is queued but keeps the queues, so pagination can be started again. Results already
// filed stay.
void HXReflowablePaginationController::stopPagination() {
    Lock hold(_lock);
    if (_paginationQueue) _paginationQueue->cancelAllOperations();
    if (_loadQueue) _loadQueue->cancelAllOperations();
}

// Switches to another type and cancels work for the old one; it does not start pagination, so
// paginate() has to follow. Null or an equal type changes nothing and keeps running work alive.
void HXReflowablePaginationController::setPresentationType(HXPresentationType* type) {
    std::vector<Ref<HXModelContentNode>> nodes;
    Ref<HXPresentationType> fixed;
    {
        Lock hold(_lock);
        if (!type || (_presentationType && _presentationType->isEqualIncludingSize(type))) return;
        fixed = type->copyFixingSize();
        _presentationType = fixed;
        stopPagination();
        // Collected while the lock is held, because the document root is read, and used after it
        // is released.
        nodes = contentNodesInOrder();
    }
    // The nodes take their own locks; earlier types' results stay for a return to them.
    for (const Ref<HXModelContentNode>& node : nodes) node->invalidatePresentationType(fixed.get());
}

// Width and height must match exactly; without a presentation type nothing matches.
bool HXReflowablePaginationController::presentationTypeMatchesPageSize(GFSize size) {
    Lock hold(_lock);
    if (!_presentationType) return false;
    const GFSize own = _presentationType->pageSize();
    return own.width == size.width && own.height == size.height;
}

void HXReflowablePaginationController::assignContentNodes() {
    Lock hold(_lock);
    for (const Ref<HXModelContentNode>& node : contentNodesInOrder()) node->setReflowablePaginationController(this);
}

// --- pagination ---

void HXReflowablePaginationController::paginate() {
    // Held through the whole loop, so an operation that finishes early cannot file results or
    // report completion until the remaining nodes have been queued.
    Lock hold(_lock);
    setPaginationInProgress(true);
    bool queued = false;
    for (const Ref<HXModelContentNode>& node : contentNodesInOrder()) {
        // Nodes with results for the current type, for instance from the cache file, are skipped.
        // With nothing queued, no completion would come to lower the flag, so it is worked out
        // again after the loop.
        if (resultsFor(node->nodeGUID(), _presentationType.get())) continue;
        paginateContentNode_paginationCompletionDelegate_priority_isForeground(node.get(), nullptr, 0, false);
        queued = true;
    }
    if (!queued) updatePaginationInProgress();
}

Ref<OBObject> HXReflowablePaginationController::paginateContentNode_paginationCompletionDelegate_priority_isForeground(
    HXModelContentNode* node, OBObject* completionObserver, int64_t priority, bool foreground) {
    // Returns the queued operation, or null when there is nothing to do and also when the node's
    // content has to be loaded first. In that last case the completion observer is still
    // registered and hears once pagination ends.
    if (!node) return nullptr;
    Lock hold(_lock);
    if (!_paginationQueue || !_presentationType) return nullptr;  // torn down
    // The first observer for a node wins; a second is ignored until the first has been served or
    // dropped. The entry also holds a reference to the node, which keeps the raw pointer used as
    // map key valid.
    if (completionObserver && !_paginationCompletions.contains(node))
        _paginationCompletions[node] = {Ref<HXModelContentNode>(node), Ref<OBObject>(completionObserver)};
    Ref<OBObject> answer;
    // The flow body is looked up under the source type, while the pages are made for the target
    // type.
    if (Ref<HXModelContentNodeBody> flow = node->nodeBodyForPresentationType(_sourcePresentationType.get())) {
        answer = queuePagination(node, flow.get(), priority, foreground);
    } else {
        const BookIdentity book = identityOf(_documentRoot.get());
        Ref<HXModelContentLoadOperation> load =
            HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
                this, node, _documentRoot.get(), book.packagePath.empty() ? node->orivanePubURL() : book.packagePath,
                node->orivanePubRelativePath());
        if (load) {
            load->setQueuePriority(OBOperationQueuePriority(priority));
            _loadQueue->addOperation(load.get());
        }
    }
    updatePaginationInProgress();
    return answer;
}

// Expects the lock to be held and both the queue and the presentation type to be present; its two
// callers check this. Results already on file are handed to the operation, which may refuse them.
Ref<OBObject> HXReflowablePaginationController::queuePagination(HXModelContentNode* node, HXModelContentNodeBody* flowBody,
                                                                int64_t priority, bool foreground) {
    Ref<HXReflowableContentPaginationOperation> op = HXReflowableContentPaginationOperation::
        makeWithContentNode_paginationResults_flowModelContentNodeBody_presentationType_documentRoot_isForegroundPagination_delegate(
            node, resultsFor(node->nodeGUID(), _presentationType.get()).get(), flowBody, _presentationType.get(),
            _documentRoot.get(), foreground, this);
    op->setQueuePriority(OBOperationQueuePriority(priority));
    _paginationQueue->addOperation(op.get());
    return op;
}

// Finds a load already queued for the node and changes its priority; it never starts one, and null
// means there was none. A delegate registered here takes over the outcome: the loaded bodies go to
// it, and the controller does not paginate them.
Ref<OBObject> HXReflowablePaginationController::loadOperationForContentNode_loadOperationCompletionDelegate_priority(
    HXModelContentNode* node, OBObject* delegate, int64_t priority) {
    Lock hold(_lock);
    if (!node || !_loadQueue) return nullptr;
    for (const Ref<OBOperation>& op : _loadQueue->operations()) {
        auto* load = dynamic_cast<HXModelContentLoadOperation*>(op.get());
        if (!load || load->contentNode() != node) continue;
        load->setQueuePriority(OBOperationQueuePriority(priority));
        // As with completion observers, the first delegate for a node is kept and later ones are
        // ignored.
        if (delegate && !_loadCompletions.contains(node))
            _loadCompletions[node] = {Ref<HXModelContentNode>(node), Ref<OBObject>(delegate)};
        return op;
    }
    return nullptr;
}

// --- results ---

Ref<HXReflowablePaginationController::Results> HXReflowablePaginationController::resultsFor(const std::string& guid,
                                                                                           HXPresentationType* type) const {
    // Does not lock, so callers hold the lock. A new key is made for the lookup, which works
    // because keys are compared by content and not by address.
    if (!type) return nullptr;
    Ref<HXPaginationResultsKey> key = HXPaginationResultsKey::makeWithContentNodeGUID_presentationType(guid, type);
    auto it = _paginationResults.find(key);
    return it == _paginationResults.end() ? nullptr : it->second;
}

Ref<OBObject> HXReflowablePaginationController::paginationResultForContentNode(HXModelContentNode* node) {
    Lock hold(_lock);
    // Looks under the current type only; results kept for earlier types are not returned.
    return node ? resultsFor(node->nodeGUID(), _presentationType.get()) : nullptr;
}

void HXReflowablePaginationController::updatePaginationResult(Results* results) {
    // Held across both steps so the type cannot change between being read and being used as the
    // key.
    Lock hold(_lock);
    updatePaginationResult_presentationType(results, _presentationType.get());
}

// Replaces whatever is on file, unlike a finished operation, which leaves existing results alone
// unless it refused them. Observers and the progress flag are not updated.
void HXReflowablePaginationController::updatePaginationResult_presentationType(Results* results, HXPresentationType* type) {
    if (!results || !type) return;
    Lock hold(_lock);
    _paginationResults[HXPaginationResultsKey::makeWithContentNodeGUID_presentationType(results->nodeGUID(), type)] =
        Ref<Results>(results);
}

uint64_t HXReflowablePaginationController::paginationCount() {
    Lock hold(_lock);
    if (!_presentationType) return 0;
    // Results of an unknown page count do not count: the book is not complete with them.
    return uint64_t(std::count_if(_paginationResults.begin(), _paginationResults.end(), [&](const auto& entry) {
        // The map also keeps results of earlier types, which must not add to the count for this
        // one.
        return entry.first->presentationType() && entry.first->presentationType()->isEqualIncludingSize(_presentationType.get()) &&
               entry.second->pageCount() != OBNotFound;
    }));
}

double HXReflowablePaginationController::paginationProgress() {
    Lock hold(_lock);
    const uint64_t total = numberOfContentNodes();
    // With 3 of 12 nodes done this gives 0.25. The cap matters when setNumberOfContentNodes has
    // set a total below the number of results; a total of 0 gives 0 and avoids the division.
    return total == 0 ? 0 : std::min(1.0, double(paginationCount()) / double(total));
}

bool HXReflowablePaginationController::paginationComplete() {
    Lock hold(_lock);
    // An exact match, so a record for a node that the book does not have would upset it;
    // loadPaginationCache leaves such records out for that reason. With no nodes at all, 0 equals
    // 0 and the book counts as complete.
    return paginationCount() == numberOfContentNodes();
}

bool HXReflowablePaginationController::paginationInProgress() {
    Lock hold(_lock);
    return _paginationInProgress;
}

// --- finished work ---

void HXReflowablePaginationController::contentPaginationOperation_paginatedNodeBody_forPresentationType(
    HXReflowableContentPaginationOperation* operation, HXModelContentNodeBody* body, HXPresentationType* type) {
    // Runs in three steps: file the results under the lock, tell the node and the waiting observer
    // without it, then lock again to work out progress and page numbers. Outside code is thus
    // called without the lock, and can call back into the controller from its own threads.
    Ref<HXModelContentNode> node = operation ? operation->contentNode() : nullptr;
    if (!node) return;
    Ref<Results> results = operation->paginationResults();
    Ref<OBObject> observer;
    {
        Lock hold(_lock);
        if (!_paginationQueue) return;  // torn down
        // Kept under the operation's own type: a type change since it was queued must not file them under the new one.
        // A record the operation refused (read from the cache file) gives way to the results it made instead.
        Ref<Results> kept = type ? resultsFor(node->nodeGUID(), type) : nullptr;
        if (results && type && (!kept || kept == operation->refusedPaginationResults()))
            _paginationResults[HXPaginationResultsKey::makeWithContentNodeGUID_presentationType(node->nodeGUID(), type)] = results;
        // The observer is taken out of the map before it is called, so it hears once and the node
        // is free for a new registration.
        if (auto it = _paginationCompletions.find(node.get()); it != _paginationCompletions.end()) {
            observer = std::move(it->second.second);
            _paginationCompletions.erase(it);
        }
    }
    if (results) node->setPageCount_forPresentationType(results->pageCount(), results->presentationType());
    // Called directly on the thread that delivered the operation, not on the main queue as the
    // other observers are.
    if (auto* waiting = dynamic_cast<HXReflowablePaginationControllerPaginationCompletionObserver*>(observer.get()))
        waiting->paginationController_paginatedBody_forPresentationType(this, body, type);
    std::vector<Numbering> numbering;
    double progress;
    bool complete;
    {
        Lock hold(_lock);
        // Teardown may have run while the lock was released, so the queue is tested a second time.
        if (!_paginationQueue) return;
        // Progress and completeness refer to the current type, even when the operation that just
        // ended was for an earlier one.
        progress = paginationProgress();
        complete = paginationComplete();
        // A node's starting page depends on the counts before it, so numbers are assigned only
        // when the counts are all known.
        if (complete) {
            numbering = updatePageNumbers();
            updatePaginationInProgress();
        }
    }
    for (const Numbering& n : numbering) {
        // Page numbers are unsigned here but the node takes a signed one; without the cap a huge
        // value would turn negative.
        n.node->setDisplayStartingPageNumber_presentationType(int64_t(std::min<uint64_t>(n.startingPageNumber, INT64_MAX)), n.type.get());
        n.node->setPageCount_forPresentationType(n.pageCount, n.type.get());
    }
    postResultChanged(node.get(), progress, complete);
}

// Walks the nodes in book order with the lock held by the caller. For chapters of 3, 1 and 5 pages
// the starting numbers are 1, 4 and 5 and the first page indexes 0, 3 and 4. The node updates are
// returned and not made here, so the caller can apply them after unlocking.
std::vector<HXReflowablePaginationController::Numbering> HXReflowablePaginationController::updatePageNumbers() {
    std::vector<Numbering> out;
    uint64_t running = 1;
    for (const Ref<HXModelContentNode>& node : contentNodesInOrder()) {
        Ref<Results> results = resultsFor(node->nodeGUID(), _presentationType.get());
        if (!results) continue;
        // Once the running number has reached OBNotFound it stays there, and later nodes get an
        // unknown index instead of a wrong one.
        results->setFirstPageIndex(running == OBNotFound ? OBNotFound : running - 1);
        // The type travels with the numbers, so a type change before they are applied cannot file
        // them under the new type.
        out.push_back({node, running, results->pageCount(), _presentationType});
        running = saturatingAdd(running, results->pageCount());
    }
    return out;
}

void HXReflowablePaginationController::postResultChanged(HXModelContentNode* node, double progress, bool complete) {
    // The block holds the controller weakly, so a waiting notice does not keep it alive, while the
    // node is held until the block has run.
    Weak<HXReflowablePaginationController> weak(this);
    Ref<HXModelContentNode> held(node);
    OBOperationQueue::mainQueue()->addOperationWithBlock([weak, held, progress, complete] {
        Ref<HXReflowablePaginationController> self = weak.lock();
        if (!self) return;
        // Looked up when the block runs, under the type current by then. If that type has no
        // results for the node, nothing is sent; progress and completeness are still those from
        // the time of posting.
        Ref<OBObject> results = self->paginationResultForContentNode(held.get());
        if (!results) return;
        for (const Ref<OBObject>& o : self->observerSnapshot())
            if (auto* observer = dynamic_cast<HXReflowablePaginationControllerObserver*>(o.get()))
                observer->paginationController_paginationResultChanged_forContentNode_paginationProgress_paginationComplete(
                    self.get(), static_cast<Results*>(results.get()), held.get(), progress, complete);
    });
}

// Callers hold the lock, so completeness cannot change between the test and the update.
void HXReflowablePaginationController::updatePaginationInProgress() { setPaginationInProgress(!paginationComplete()); }

void HXReflowablePaginationController::setPaginationInProgress(bool inProgress) {
    Lock hold(_lock);
    // Only a real change is announced. Without a presentation type the flag does not move at all.
    if (_paginationInProgress == inProgress || !_presentationType) return;
    _paginationInProgress = inProgress;
    Weak<HXReflowablePaginationController> weak(this);
    Ref<HXPresentationType> type = _presentationType->copyFixingSize();
    OBOperationQueue::mainQueue()->addOperationWithBlock([weak, type, inProgress] {
        Ref<HXReflowablePaginationController> self = weak.lock();
        if (!self) return;
        // Accessors take the lock briefly and release it, so the observers below are called
        // without it.
        Ref<HXPresentationType> now = self->presentationType();
        if (!now || !now->isEqualIncludingSize(type.get())) return;  // the type changed since: stale news
        for (const Ref<OBObject>& o : self->observerSnapshot())
            if (auto* observer = dynamic_cast<HXReflowablePaginationControllerObserver*>(o.get()))
                observer->paginationController_paginationCompleteStateChangedTo(self.get(), !inProgress);
    });
}

// --- loads the controller started ---

Ref<OBObject> HXReflowablePaginationController::takeLoadDelegate(HXModelContentLoadOperation* operation) {
    // Removes the delegate as it returns it, so one registration serves one load outcome. The
    // operation must not be null; both callers test for that.
    Lock hold(_lock);
    auto it = _loadCompletions.find(operation->contentNode());
    if (it == _loadCompletions.end()) return nullptr;
    Ref<OBObject> delegate = std::move(it->second.second);
    _loadCompletions.erase(it);
    return delegate;
}

void HXReflowablePaginationController::contentLoadOperation_loadedContentBodies(HXModelContentLoadOperation* operation,
                                                                                HXContentLoadResult& result) {
    if (!operation) return;
    // A registered delegate receives the result in place of the pagination below, and the
    // controller's part ends there.
    if (Ref<OBObject> delegate = takeLoadDelegate(operation)) {
        if (auto* forwarded = dynamic_cast<HXModelContentLoadOperationDelegate*>(delegate.get()))
            forwarded->contentLoadOperation_loadedContentBodies(operation, result);
        return;
    }
    Ref<HXModelContentNodeBody> flow;
    // The first flow body is taken, but the loop still runs on: a paginated body found later also
    // ends the method with nothing queued.
    for (const auto& [type, body] : result.bodies) {
        if (!type || !body) continue;
        if (type->isPaginated()) return;  // the book brought its own pages
        if (type->isFlow() && !flow) flow = body;
    }
    HXModelContentNode* node = operation->contentNode();
    if (!flow || !node) return;
    Lock hold(_lock);
    // The load may finish after teardown, when there is no queue left to add to.
    if (!_paginationQueue || !_presentationType) return;
    // A pagination that follows a load is queued with priority 0 and as background work, whatever
    // the request that led to the load asked for.
    queuePagination(node, flow.get(), 0, false);
}

// The load's delegate, if there is one, is told before the lock is taken, so it may call back into
// the controller.
void HXReflowablePaginationController::contentLoadOperationFailed(HXModelContentLoadOperation* operation) {
    if (!operation) return;
    if (Ref<OBObject> delegate = takeLoadDelegate(operation))
        if (auto* forwarded = dynamic_cast<HXModelContentLoadOperationDelegate*>(delegate.get()))
            forwarded->contentLoadOperationFailed(operation);
    // Nothing is retried; a completion observer waiting for this node is let go so a later request may register.
    Lock hold(_lock);
    _paginationCompletions.erase(operation->contentNode());
}

// --- the cache file ---

void HXReflowablePaginationController::savePaginationCache() {
    Lock hold(_lock);
    // With no results an existing cache file is left as it is, not replaced by an empty one.
    if (_paginationResults.empty()) return;
    BookIdentity book = identityOf(_documentRoot.get());
    Ref<HXReflowablePaginationCache> cache =
        HXReflowablePaginationCache::makeWithAssetID_bookVersionString_modificationDate(book.assetID, book.version, book.modified);
    // Results for all the types seen are saved, not just the current one. The cache gets copies of
    // the keys but shares the results, and the lock stays held until the archive is written, so
    // they are not refiled meanwhile.
    for (const auto& [key, results] : _paginationResults) cache->cacheResult_forKey(results, key->copy());
    cache->archive();
}

void HXReflowablePaginationController::loadPaginationCache() {
    // The file is found, read and decoded before the lock is taken for the merge, so disk work
    // does not hold up other calls. The version is passed even when empty and must then match
    // exactly, whereas a missing date skips the date check.
    BookIdentity book = identityOf(documentRoot().get());
    Ref<HXReflowablePaginationCache> cache =
        HXReflowablePaginationCache::loadFromArchiveWithAssetID_bookVersionString_modificationDate(book.assetID, book.version,
                                                                                                   book.modified);
    if (!cache) return;
    Lock hold(_lock);
    Ref<HXDocumentNavigationModel> model = _documentRoot ? _documentRoot->navigationModel() : nullptr;
    if (!model) return;
    for (const Ref<HXPaginationResultsKey>& key : cache->keyEnumerator()) {
        Ref<Results> results = cache->cachedResultsForKey(key.get());
        HXPresentationType* type = key->presentationType();
        // Outside data: only whole, well-formed records of a node the book has, for a type that decoded whole.
        if (!results || !type || !results->presentationType() || !results->isWellFormed()) continue;
        if (!results->presentationType()->isEqualIncludingSize(type) || results->nodeGUID() != key->contentNodeGUID()) continue;
        // A record for an unknown node would be counted by paginationCount, and the book could
        // seem complete while one of its real nodes had no pages.
        if (!obCast<HXModelContentNode>(model->contentNodeForGUID(results->nodeGUID()))) continue;
        // Filed under a key made here and not the decoded one. A record from the file replaces
        // results already held for the same node and type.
        _paginationResults[HXPaginationResultsKey::makeWithContentNodeGUID_presentationType(results->nodeGUID(), type)] = results;
    }
}

// --- observers ---

void HXReflowablePaginationController::registerObserver(OBObject* observer) {
    if (!observer) return;
    Lock hold(_lock);
    // Registering twice has no further effect, so an observer hears each change once. Observers
    // are held weakly and need not unregister before they are destroyed.
    for (const Weak<OBObject>& o : _observers)
        if (o.lock().get() == observer) return;
    _observers.emplace_back(observer);
}

void HXReflowablePaginationController::unregisterObserver(OBObject* observer) {
    Lock hold(_lock);
    // Entries whose observer is gone are cleared out on the same pass; a null argument removes
    // just those.
    std::erase_if(_observers, [&](const Weak<OBObject>& o) {
        Ref<OBObject> live = o.lock();
        return !live || live.get() == observer;
    });
}

// Gives strong references, so the observers live through the calls made on them, and the list may
// change during those calls without disturbing the loop.
std::vector<Ref<OBObject>> HXReflowablePaginationController::observerSnapshot() const {
    Lock hold(_lock);
    std::vector<Ref<OBObject>> out;
    for (const Weak<OBObject>& o : _observers)
        if (Ref<OBObject> live = o.lock()) out.push_back(live);
    return out;
}

void HXReflowablePaginationController::obRegister(OBRegistry& r) {
    using C = HXReflowablePaginationController;
    // These selector strings are how callers reach the methods by name, so they have to change
    // together with such callers.
    r.def<C, OBObject>("HXReflowablePaginationController")
        .adopts("HXReflowableContentPaginationOperationDelegate")
        .adopts("HXModelContentLoadOperationDelegate")
        .exposed("paginationResultForContentNode:", &C::paginationResultForContentNode)
        .exposed("paginateContentNode:paginationCompletionDelegate:priority:isForeground:",
                 &C::paginateContentNode_paginationCompletionDelegate_priority_isForeground)
        .exposed("assignContentNodes", &C::assignContentNodes)
        .exposed("paginate", &C::paginate)
        .exposed("stopPagination", &C::stopPagination)
        .exposed("setPresentationType:", &C::setPresentationType)
        .exposed("willClose", &C::willClose)
        .exposed("teardown", &C::teardown)
        .exposed("paginationComplete", &C::paginationComplete)
        .exposed("paginationInProgress", &C::paginationInProgress)
        .exposed("paginationProgress", &C::paginationProgress)
        .exposed("paginationCount", &C::paginationCount)
        .exposed("numberOfContentNodes", &C::numberOfContentNodes)
        .exposed("savePaginationCache", &C::savePaginationCache)
        .exposed("loadPaginationCache", &C::loadPaginationCache)
        .exposed("registerObserver:", &C::registerObserver)
        .exposed("unregisterObserver:", &C::unregisterObserver)
        .exposed("presentationTypeMatchesPageSize:", &C::presentationTypeMatchesPageSize)
        .exposed("loadOperationForContentNode:loadOperationCompletionDelegate:priority:",
                 &C::loadOperationForContentNode_loadOperationCompletionDelegate_priority)
        .exposed("updatePaginationResult:", &C::updatePaginationResult)
        .exposed("updatePaginationResult:presentationType:", &C::updatePaginationResult_presentationType)
        .exposed("contentPaginationOperation:paginatedNodeBody:forPresentationType:",
                 &C::contentPaginationOperation_paginatedNodeBody_forPresentationType)
        .exposed("navigationPageNode", &C::navigationPageNode)
        .exposed("contentLoadOperationFailed:", &C::contentLoadOperationFailed);
}
