/*
 * Loads a content node's bodies from its package, has them paginated when only a flow body
 * arrives, and hands them to readers by presentation type. The load state runs from NotLoaded
 * through Loading to Loaded, with Paginating in between when a paginated body is still needed, or
 * ends in Failed. startLoading queues an operation, whose delivery stores bodies and may ask the
 * pagination controller for one more; waiters block on those operations and completions are
 * released at Loaded or Failed. Decisions are made under _loadStateLock, while queueing,
 * pagination requests, waiting and completions happen after it is released.
 */
#include "HXModelContentNode.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUFlushingManager.h"

#include <algorithm>

OB_REGISTERS(HXModelContentNode);
OB_REGISTERS_FN(obRegisterPaginationCompletionObserverProtocol);

namespace {

// Lock order: the flushing manager's lock, then the node's load-state lock. The
// flushing pass holds the manager's lock when a body tells its node it was
// flushed, and the node changes owner counts while it holds its own.
struct StateLock {
    // Members are constructed in declaration order, whatever the initializer list says, so manager
    // must stay declared before state to keep the lock order. They unlock in reverse. The
    // manager's mutex is recursive, so a flushing pass that already holds it can enter
    // i_flushingBody and lock it again on the same thread; the state mutex is not, so no method
    // may take it twice.
    std::lock_guard<std::recursive_mutex> manager;
    std::lock_guard<std::mutex> state;
    explicit StateLock(std::mutex& lock) : manager(RVUFlushingManager::sharedManager()->lock()), state(lock) {}
};

// The selector's four parts match the four arguments sent in requestPagination: the node, the node
// again as completion delegate, the priority 8 and the foreground flag true. Changing one side
// means changing the other.
const char* const kPaginateSelector = "paginateContentNode:paginationCompletionDelegate:priority:isForeground:";

// A null operation, or one that has no cancel method, is passed over silently. Callers move the
// operation out of the node under the lock and call this after releasing it, so that whatever
// cancel triggers can take the node's lock.
void cancelOperation(const Ref<OBObject>& operation) {
    if (operation && obRespondsToSelector(operation.get(), OB_SEL("cancel"))) obSend<void>(operation.get(), OB_SEL("cancel"));
}

}  // namespace

// These selector strings must match the ones exposed in obRegister, where the node adopts both
// protocols. A delivery sent by selector finds the node's method through that spelling.
void obRegisterPaginationCompletionObserverProtocol(OBRegistry& r) {
    r.protocol("HXReflowablePaginationControllerPaginationCompletionObserver")
        .required<void(OBObject*, HXModelContentNodeBody*, HXPresentationType*)>(
            "paginationController:paginatedBody:forPresentationType:");
    r.protocol("HXModelContentLoadOperationDelegate")
        .required<void(HXModelContentLoadOperation*)>("contentLoadOperationFailed:")
        .required<bool()>("navigationPageNode");
}

Ref<HXModelContentNode> HXModelContentNode::makeWithTitle_includeInTOC_context(std::string title, bool includeInTOC,
                                                                               RVPObjectContext* context) {
    return adopt(new HXModelContentNode(std::move(title), includeInTOC, context));
}

// Expects that no load or pagination is still running. The remaining bodies are then removed one
// by one, which gives back their owner counts and clears their parent, so a body that outlives the
// node is not left pointing at it.
HXModelContentNode::~HXModelContentNode() {
    const HXContentNodeLoadState state = loadState();
    if (state == HXContentNodeLoadStateLoading || state == HXContentNodeLoadStateLoadingWithWaiter ||
        state == HXContentNodeLoadStatePaginating)
        RVU_ASSERT_FAILURE("-[HXModelContentNode dealloc]", "node should not be loading when deallocated");
    // Both locks are needed because removeBodyLocked changes owner counts.
    StateLock hold(_loadStateLock);
    while (!_bodies.empty()) removeBodyLocked(_bodies.size() - 1);
}

std::string HXModelContentNode::orivanePubRelativePath() const {
    std::lock_guard hold(_loadStateLock);
    return _entryPath;
}

void HXModelContentNode::setOrivanePubRelativePath(std::string path) {
    willModify();
    std::lock_guard hold(_loadStateLock);
    _entryPath = std::move(path);
}

std::string HXModelContentNode::orivanePubURL() const {
    std::lock_guard hold(_loadStateLock);
    return _packagePath;
}

// Only stores the value. A node that is already loaded keeps its bodies; the new path is used when
// startLoading next creates an operation from NotLoaded.
void HXModelContentNode::setOrivanePubURL(std::string packagePath) {
    std::lock_guard hold(_loadStateLock);
    _packagePath = std::move(packagePath);
}


// --- bodies in the map (the load-state lock held) ---

HXModelContentNode::Entry* HXModelContentNode::entryLocked(HXPresentationType* type) {
    auto it = std::find_if(_bodies.begin(), _bodies.end(), [&](const Entry& e) { return type && e.type->isEqual(type); });
    return it == _bodies.end() ? nullptr : &*it;
}

// Undoes what takeBodyLocked did for one body. It needs the manager's lock as well as the state
// lock, because it changes owner counts.
void HXModelContentNode::removeBodyLocked(size_t index) {
    // The entry is moved out before the erase so that its reference keeps the body alive through
    // the calls below.
    Entry entry = std::move(_bodies[index]);
    _bodies.erase(_bodies.begin() + long(index));
    entry.body->setParent(nullptr);
    // The body carries one owner count for each outstanding retainBodies. With _holds at 2 it is
    // released twice here, and the later releaseBodies calls, which walk only the bodies still
    // present, no longer reach it.
    for (int64_t i = 0; i < _holds; ++i) entry.body->ownerRelease();
}

// Stores a body under its type, replacing an entry of an equal type, so there is at most one body
// for each type. The new body catches up with the current holds: with _holds at 2, the old body is
// released twice and the new one retained twice, so two later releaseBodies calls balance out. The
// page count and the parents of the pages are set here too, before the lock is released.
void HXModelContentNode::takeBodyLocked(HXPresentationType* type, const Ref<HXModelContentNodeBody>& body) {
    if (Entry* old = entryLocked(type)) removeBodyLocked(size_t(old - _bodies.data()));
    body->setParent(this);
    _bodies.push_back({Ref<HXPresentationType>(type), body});
    setPageCount_forPresentationType(body->pageCount(), type);
    for (const auto& page : body->pages()) page->setParent(this);
    for (int64_t i = 0; i < _holds; ++i) body->ownerRetain();
    body->ownerAutoreleasedAccess();
}

// Carries out the drop that i_flushingBody only marked. The exchange clears the mark as it is
// read, so one flush empties the node once. All bodies go, not just the flushed one, and the state
// returns to NotLoaded so that the next startLoading loads them afresh; a stale mark means nothing
// without bodies and is cleared.
void HXModelContentNode::dropFlushedBodiesLocked() {
    if (!_bodiesFlushed.exchange(false)) return;
    while (!_bodies.empty()) removeBodyLocked(_bodies.size() - 1);
    setState(HXContentNodeLoadStateNotLoaded);
    _paginatedBodyStale = false;
}

// --- pagination: decided under the lock, asked for after it ---

HXModelContentNode::PaginationRequest HXModelContentNode::beginPaginationLocked() {
    setState(HXContentNodeLoadStatePaginating);
    _paginatedBodyStale = false;
    _paginationAwaitsController = false;
    PaginationRequest request;
    request.wanted = true;
    // The generation tells a superseded request from the current one. If it goes from 4 to 5 while
    // request 4 is still talking to the controller, request 4 finds a mismatch on return and does
    // not store its operation over the newer one.
    request.generation = ++_paginationGeneration;
    // The operation being replaced travels with the request, so that it is cancelled outside the
    // lock.
    request.cancelled = std::move(_paginationOperation);
    ++_paginationRequestsInFlight;
    return request;
}

// Must be called without the node's lock, which it takes itself after the controller has answered.
// A default request, one that beginPaginationLocked did not make, returns at once and leaves the
// in-flight count alone, so callers can pass theirs on unconditionally.
void HXModelContentNode::requestPagination(PaginationRequest request) {
    if (!request.wanted) return;
    cancelOperation(request.cancelled);
    Ref<OBObject> operation;
    Ref<OBObject> controller = effectivePaginationController();
    if (controller) {
        // The controller may deliver under its own monitor at once; the node's lock is not held here.
        // No operation back means it loads the node's source body first: nothing to wait for.
        operation = obSend<Ref<OBObject>>(controller.get(), obSel(kPaginateSelector), this, static_cast<OBObject*>(this),
                                          int64_t(8), true);
    }
    {
        std::lock_guard hold(_loadStateLock);
        // The answer may come too late to matter: the controller may have delivered the body
        // during the call, which leaves the node Loaded, or a cancel or newer request may have
        // raised the generation. In either case the operation is not stored, since nobody should
        // wait on it.
        const bool current = loadState() == HXContentNodeLoadStatePaginating && request.generation == _paginationGeneration;
        if (operation && current) _paginationOperation = operation;
        // Without a controller nothing paginates yet, and the background pagination would hand its body to no
        // one: the request is made again once the document view sets the controller.
        if (!controller && current) _paginationAwaitsController = true;
        --_paginationRequestsInFlight;
    }
    // Wakes the threads in waitForLoadAndPagination, which can now see whether there is an
    // operation to wait for.
    _paginationRequested.notify_all();
}

// --- loading ---

void HXModelContentNode::startLoading() {
    Ref<HXModelContentLoadOperation> started;
    Ref<HXDocumentRoot> root;
    PaginationRequest pagination;
    std::vector<Completion> due;
    {
        StateLock hold(_loadStateLock);
        // Comes first, because a flushed node still says Loaded until its bodies are dropped, and
        // the check below would then skip the reload.
        dropFlushedBodiesLocked();
        if (loadState() == HXContentNodeLoadStateNotLoaded) {
            if (_loadOperation) {
                RVU_ASSERT_FAILURE("-[HXModelContentNode startLoading]", "expected nil value for '%s'", "mLoadOperation");
                _loadOperation = nullptr;
            }
            root = Ref<HXDocumentRoot>(dynamic_cast<HXDocumentRoot*>(documentRoot().get()));
            // Outside a document there is no queue to load on yet: the node stays NotLoaded, so a
            // read once it is in a document loads it.
            if (root) {
                started = HXModelContentLoadOperation::
                    makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(this, this, root.get(),
                                                                                            _packagePath, _entryPath);
                if (started) {
                    // The operation is recorded and the state set before it is queued, so that its
                    // delivery finds itself as the current load.
                    _loadOperation = started;
                    setState(HXContentNodeLoadStateLoading);
                    clearAnchorTablesLocked();
                } else {
                    // An entry the package cannot give is a failed load: waiters and completions are released.
                    setState(HXContentNodeLoadStateFailed);
                    root->setIsCorrupt(true);
                    // Must follow setState, since takeDueCompletionsLocked hands out completions
                    // only in Loaded or Failed.
                    due = takeDueCompletionsLocked();
                }
            }
        }
        if (_paginatedBodyStale && loadState() != HXContentNodeLoadStateFailed) pagination = beginPaginationLocked();
    }
    // Queued after the lock is released, because the operation's delivery takes that same
    // non-recursive lock.
    if (started) root->contentLoadOperationQueue()->addOperation(started.get());
    requestPagination(std::move(pagination));
    if (started) logLoadEvent("loadContentNodeBodies:begin");
    runCompletionsOnMain(std::move(due));
}

// A cancelled load returns its node to NotLoaded (unless a newer load replaced it) and delivers nothing.
bool HXModelContentNode::endedCancelledLocked(HXModelContentLoadOperation* operation) {
    if (!operation->isCancelled()) return false;
    // After cancelLoading the node no longer holds this operation, and may already hold a newer
    // one. Its state and anchor tables then belong to someone else and are left as they are.
    if (operation == _loadOperation.get()) {
        setState(HXContentNodeLoadStateNotLoaded);
        _loadOperation = nullptr;
        clearAnchorTablesLocked();
    }
    return true;
}

// Takes the bodies of a finished load and decides whether the node is complete. A result with only
// a flow body leads to Paginating, with the completions held back until the paginated body
// arrives; a result with flow and paginated bodies, or with no flow body, goes straight to Loaded.
void HXModelContentNode::contentLoadOperation_loadedContentBodies(HXModelContentLoadOperation* operation,
                                                                  HXContentLoadResult& result) {
    PaginationRequest pagination;
    std::vector<Completion> due;
    {
        StateLock hold(_loadStateLock);
        // Checked before anything is stored, so a cancelled load leaves no bodies behind.
        if (endedCancelledLocked(operation)) return;
        willModify();
        bool flow = false, paginated = false;
        for (auto& [type, body] : result.bodies) {
            // A pair without a type or a body is skipped and does not count as flow or paginated.
            if (!type || !body) continue;
            takeBodyLocked(type.get(), body);
            flow = flow || type->isFlow();
            paginated = paginated || type->isPaginated();
        }
        const HXContentNodeLoadState state = loadState();
        if (state != HXContentNodeLoadStateLoading && state != HXContentNodeLoadStateLoadingWithWaiter)
            RVU_ASSERT_FAILURE("-[HXModelContentNode contentLoadOperation:loadedContentBodies:]", "should be loading");
        if (flow && !paginated) {
            pagination = beginPaginationLocked();
        } else {
            setState(HXContentNodeLoadStateLoaded);
            due = takeDueCompletionsLocked();
        }
        // The tables are stored before the lock is released, so a reader that takes the lock and
        // finds the new state finds the anchors with it.
        takeAnchorTablesLocked(result.anchors);
        if (operation != _loadOperation.get())
            RVU_ASSERT_FAILURE("-[HXModelContentNode contentLoadOperation:loadedContentBodies:]", "unknown operation finished");
        _loadOperation = nullptr;
    }
    requestPagination(std::move(pagination));
    logLoadEvent("loadContentNodeBodies:end");
    runCompletionsOnMain(std::move(due));
}

// Ends the load as Failed and releases the error completions. The document is marked corrupt as
// well, but only when the node sits under an HXDocumentRoot.
void HXModelContentNode::contentLoadOperationFailed(HXModelContentLoadOperation* operation) {
    std::vector<Completion> due;
    {
        StateLock hold(_loadStateLock);
        if (endedCancelledLocked(operation)) return;
        setState(HXContentNodeLoadStateFailed);
        if (auto root = dynamic_cast<HXDocumentRoot*>(documentRoot().get())) root->setIsCorrupt(true);
        if (operation != _loadOperation.get())
            RVU_ASSERT_FAILURE("-[HXModelContentNode contentLoadOperationFailed:]", "unknown operation failed");
        _loadOperation = nullptr;
        due = takeDueCompletionsLocked();
    }
    runCompletionsOnMain(std::move(due));
}

// Receives the paginated body from the controller, possibly before requestPagination's own call to
// the controller has returned. It finishes the step that the load's delivery left open and
// releases the completions held since then.
void HXModelContentNode::paginationController_paginatedBody_forPresentationType(OBObject*, HXModelContentNodeBody* body,
                                                                                HXPresentationType* type) {
    std::vector<Completion> due;
    {
        StateLock hold(_loadStateLock);
        // A delivery that comes when the node is no longer Paginating is dropped. After
        // cancelLoading, for instance, the state is Loaded with a stale mark, and the body of the
        // cancelled pagination must not pass for a fresh one.
        if (loadState() != HXContentNodeLoadStatePaginating || !body || !type) return;
        takeBodyLocked(type, Ref<HXModelContentNodeBody>(body));
        _paginationOperation = nullptr;
        setState(HXContentNodeLoadStateLoaded);
        due = takeDueCompletionsLocked();
    }
    runCompletionsOnMain(std::move(due));
}

// --- waiting ---

void HXModelContentNode::waitFor(const Ref<OBObject>& operation) {
    if (auto op = dynamic_cast<OBOperation*>(operation.get()))
        op->waitUntilFinished();
    else if (operation && obRespondsToSelector(operation.get(), OB_SEL("waitUntilFinished")))
        obSend<void>(operation.get(), OB_SEL("waitUntilFinished"));
}

void HXModelContentNode::waitUntilFinishedLoading() { waitForLoad(true); }

// Blocks until the current load operation is finished, and returns at once in other states.
// reportNotLoaded is false for willRead and willReadJustLoad, where another thread may cancel the
// load between startLoading and this call, so NotLoaded is an expected case there.
void HXModelContentNode::waitForLoad(bool reportNotLoaded) {
    Ref<OBObject> operation;
    {
        std::lock_guard hold(_loadStateLock);
        const HXContentNodeLoadState state = loadState();
        if (state == HXContentNodeLoadStateNotLoaded && reportNotLoaded)
            RVU_ASSERT_FAILURE("-[HXModelContentNode waitUntilFinishedLoading]", "should be loading before this is called");
        if (state == HXContentNodeLoadStateLoading) setState(HXContentNodeLoadStateLoadingWithWaiter);
        if (state == HXContentNodeLoadStateLoading || state == HXContentNodeLoadStateLoadingWithWaiter)
            operation = _loadOperation;
    }
    waitFor(operation);
}

void HXModelContentNode::waitUntilFinishedLoadingAndPaginating() { waitForLoadAndPagination(true); }

// Waits in two stages, as the pagination begins only when the load delivers. A body gone stale is
// paginated again first. It can return with the node still Paginating: without a controller, or
// when the controller gives no operation back, there is nothing to wait on.
void HXModelContentNode::waitForLoadAndPagination(bool reportNotLoaded) {
    waitForLoad(reportNotLoaded);
    PaginationRequest pagination;
    {
        std::lock_guard hold(_loadStateLock);
        if (_paginatedBodyStale && loadState() != HXContentNodeLoadStateFailed) pagination = beginPaginationLocked();
    }
    requestPagination(std::move(pagination));
    Ref<OBObject> operation;
    {
        std::unique_lock hold(_loadStateLock);
        // Another thread may have begun the pagination and not yet been given its operation.
        _paginationRequested.wait(hold, [this] {
            // Either the pagination is already over, or no request is on its way to the
            // controller, so _paginationOperation holds whatever there is to wait for.
            return loadState() != HXContentNodeLoadStatePaginating || _paginationRequestsInFlight == 0;
        });
        if (loadState() == HXContentNodeLoadStatePaginating) operation = _paginationOperation;
    }
    waitFor(operation);
}

// Runs one of the two blocks when the outcome is known. On a Loaded or Failed node the block runs
// immediately on the calling thread; otherwise both are stored and the right one later runs on the
// main queue. Callers must be ready for either.
void HXModelContentNode::performWhenFinishedLoading_onError(std::function<void()> finish, std::function<void()> error) {
    std::function<void()> now;
    {
        std::lock_guard hold(_loadStateLock);
        const HXContentNodeLoadState state = loadState();
        if (state == HXContentNodeLoadStateNotLoaded)
            RVU_ASSERT_FAILURE("-[HXModelContentNode performWhenFinishedLoading:onError:]",
                               "should be loading before this is called");
        if (state == HXContentNodeLoadStateFailed)
            now = std::move(error);
        else if (state == HXContentNodeLoadStateLoaded)
            now = std::move(finish);
        else  // kept for Loaded or Failed, whichever comes
            _completions.emplace_back(std::move(finish), std::move(error));
    }
    // Run outside the lock, so the block may call back into the node.
    if (now) now();
}

std::vector<HXModelContentNode::Completion> HXModelContentNode::takeDueCompletionsLocked() {
    const HXContentNodeLoadState state = loadState();
    if (state != HXContentNodeLoadStateLoaded && state != HXContentNodeLoadStateFailed) return {};
    // The exchange leaves the list empty, so a stored completion is handed out once, even if the
    // node is loaded again later.
    return std::exchange(_completions, {});
}

// Queues the blocks on the main queue, holding the node only weakly: if it is gone by then, or its
// document is closing, none of them run. Whether finish or error is called depends on the state at
// that moment, not on the state when they were queued.
void HXModelContentNode::runCompletionsOnMain(std::vector<Completion> completions) {
    if (completions.empty()) return;
    Weak<HXModelContentNode> weak(this);
    OBOperationQueue::mainQueue()->addOperationWithBlock([weak, completions = std::move(completions)] {
        Ref<HXModelContentNode> node = weak.lock();
        if (!node) return;
        auto root = dynamic_cast<HXDocumentRoot*>(node->documentRoot().get());
        if (root && root->isClosing()) return;
        for (const auto& [finish, error] : completions) {
            const auto& block = node->loadState() == HXContentNodeLoadStateFailed ? error : finish;
            if (block) block();
        }
    });
}

// Stops a running load or pagination. Stored completions are not run or discarded here; they stay
// until a later load or pagination ends.
void HXModelContentNode::cancelLoading() {
    Ref<HXModelContentLoadOperation> load;
    Ref<OBObject> pagination;
    {
        std::lock_guard hold(_loadStateLock);
        const HXContentNodeLoadState state = loadState();
        if (state == HXContentNodeLoadStateLoading || state == HXContentNodeLoadStateLoadingWithWaiter) {
            // Cancelled under the lock, so its delivery, which takes the lock, sees it cancelled.
            _loadOperation->cancel();
            // Moved to a local declared outside the block, so the node's reference is let go only
            // after the lock is released.
            load = std::move(_loadOperation);
            setState(HXContentNodeLoadStateNotLoaded);
            clearAnchorTablesLocked();
            _paginatedBodyStale = false;
        } else if (state == HXContentNodeLoadStatePaginating) {
            // Back to the loaded flow body; it stays stale, so the next read paginates again (a node
            // left paginating would wait for a delivery its cancelled pagination never makes).
            pagination = std::move(_paginationOperation);
            // Makes a request still in flight outdated, so requestPagination does not store the
            // operation it gets back for a pagination cancelled here.
            ++_paginationGeneration;
            _paginatedBodyStale = true;
            setState(HXContentNodeLoadStateLoaded);
        } else {
            _paginatedBodyStale = false;
        }
    }
    cancelOperation(pagination);
}

// A reader whose load another thread cancelled (or whose bodies a flush dropped)
// before it could wait starts again: it returns with the content or a failure.
void HXModelContentNode::willRead() {
    // The common case, a node loaded and current, needs no lock.
    if (loadState() == HXContentNodeLoadStateLoaded && !_paginatedBodyStale.load() && !_bodiesFlushed.load()) return;
    do {
        // A node without a document must leave here: startLoading would keep it NotLoaded and the
        // loop would never end.
        if (loadState() == HXContentNodeLoadStateFailed || !documentRoot()) return;
        startLoading();
        waitForLoadAndPagination(false);
    } while (loadState() == HXContentNodeLoadStateNotLoaded);
}

// Like willRead, but waits only for the load. The node may still be Paginating on return, so just
// the flow body can be counted on after a load that delivered nothing else.
void HXModelContentNode::willReadJustLoad() {
    do {
        if (loadState() == HXContentNodeLoadStateFailed || !documentRoot()) return;
        startLoading();
        waitForLoad(false);
    } while (loadState() == HXContentNodeLoadStateNotLoaded);
}

// --- holds, bodies, flushing ---

void HXModelContentNode::retainBodies() {
    StateLock hold(_loadStateLock);
    // Flushed bodies go first, so the new hold is not spent on content that is about to be
    // dropped.
    dropFlushedBodiesLocked();
    ++_holds;
    for (const auto& entry : _bodies) {
        entry.body->ownerRetain();
        entry.body->ownerAutoreleasedAccess();
    }
}

void HXModelContentNode::releaseBodies() {
    StateLock hold(_loadStateLock);
    // Without this check the count would go negative and the bodies would lose an owner count they
    // were never given.
    if (_holds == 0) {
        RVU_ASSERT_FAILURE("-[HXModelContentNode releaseBodies]", "releaseBodies without a matching retainBodies");
        return;
    }
    --_holds;
    for (const auto& entry : _bodies) entry.body->ownerRelease();
}

int64_t HXModelContentNode::holdCount() const {
    std::lock_guard hold(_loadStateLock);
    return _holds;
}

// Asks whether the package has an entry at this path; it says nothing about the load state.
// nodeBodyExists relies on it for nodes that have not been loaded.
bool HXModelContentNode::hasCachedVersion() const {
    std::lock_guard hold(_loadStateLock);
    return HXModelContentLoadOperation::packageHasEntry(_packagePath, _entryPath);
}

bool HXModelContentNode::nodeBodyExists() { return isLoaded() || hasCachedVersion(); }

// Looks up what is there now, without loading or waiting; null means there is no body for that
// type at this moment. Use bodyForReadingForPresentationType to have it loaded first.
Ref<HXModelContentNodeBody> HXModelContentNode::nodeBodyForPresentationType(HXPresentationType* type) {
    if (!type) return {};
    StateLock hold(_loadStateLock);
    Entry* entry = entryLocked(type);
    if (!entry) return {};
    entry->body->ownerAutoreleasedAccess();
    return entry->body;
}

// The entry point for the readers below, which blocks through willRead. The result can still be
// null, when the load failed, the node has no document or no body of this type was delivered, so
// each reader supplies its own empty answer.
Ref<HXModelContentNodeBody> HXModelContentNode::bodyForReadingForPresentationType(HXPresentationType* type) {
    if (!type) {
        RVU_ASSERT_FAILURE("-[HXModelContentNode bodyForReadingForPresentationType:]",
                           "Invalid parameter not satisfying: %s", "presentationType != nil");
        return {};
    }
    if (loadState() == HXContentNodeLoadStateFailed) return {};
    willRead();
    return nodeBodyForPresentationType(type);
}

// Marks the paginated body as out of date without removing it: the old body can still be looked up
// until a new one of an equal type replaces it. The pagination itself starts again with the next
// startLoading or wait.
void HXModelContentNode::invalidatePresentationType(HXPresentationType* type) {
    if (!type) return;
    if (type->isFlow()) {
        RVU_ASSERT_FAILURE("-[HXModelContentNode invalidatePresentationType:]",
                           "Code for unloading the flow presentation type is not done.");
        return;
    }
    Ref<OBObject> pagination;
    {
        std::lock_guard hold(_loadStateLock);
        const HXContentNodeLoadState state = loadState();
        if (state == HXContentNodeLoadStatePaginating) {
            pagination = std::move(_paginationOperation);
            ++_paginationGeneration;
        }
        // Stale is set only where a flow body may already be present to paginate from. A node that
        // is NotLoaded or Loading gets its pagination decided by the coming delivery.
        if (state == HXContentNodeLoadStatePaginating || state == HXContentNodeLoadStateLoaded) _paginatedBodyStale = true;
        // OBNotFound stands for an unknown page count until takeBodyLocked sets the new one.
        setPageCount_forPresentationType(OBNotFound, type);
    }
    cancelOperation(pagination);
}

Ref<HXWPStorage> HXModelContentNode::bodyStorageForPresentationType(HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return body ? body->bodyStorage() : nullptr;
}

Ref<HXWGutterDrawableStorage> HXModelContentNode::gutterStorageForPresentationType(HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return body ? body->gutterDrawableStorage() : nullptr;
}

uint64_t HXModelContentNode::relativePageIndexForInfo_forPresentationType(OBObject* info, HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return body ? body->relativePageIndexForInfo(info) : OBNotFound;
}

std::string HXModelContentNode::nodeUniqueIDForInfo_forPresentationType(OBObject* info, HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return body ? body->nodeUniqueIDForInfo(info) : std::string();
}

Ref<OBObject> HXModelContentNode::infoForNodeUniqueID_forPresentationType(const std::string& uniqueID,
                                                                         HXPresentationType* type) {
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    return body ? body->infoForNodeUniqueID(uniqueID) : nullptr;
}

Ref<OBObject> HXModelContentNode::infoForNodeUniqueID(const std::string& uniqueID) {
    return infoForNodeUniqueID_forPresentationType(uniqueID, paginatedPresentationType());
}

std::string HXModelContentNode::annotationIDForInfo(OBObject* info) {
    return annotationIDForInfoID_contentNodeID(nodeUniqueIDForInfo(info), nodeGUID());
}

// The content node's ID comes first in the result although it is the second parameter: infoID "p7"
// with contentNodeID "ch1" gives "ch1-p7". If either is empty the result is empty, so no
// half-formed ID such as "ch1-" is returned.
std::string HXModelContentNode::annotationIDForInfoID_contentNodeID(const std::string& infoID, const std::string& contentNodeID) {
    if (infoID.empty() || contentNodeID.empty()) return {};
    return contentNodeID + "-" + infoID;
}

bool HXModelContentNode::paginatedBodyStale() const {
    std::lock_guard hold(_loadStateLock);
    return _paginatedBodyStale;
}

// Told by a body that it is being flushed, with the manager's lock already held on the flushing
// pass. It only raises the mark; the state stays Loaded and the bodies stay in place until
// dropFlushedBodiesLocked runs from startLoading or retainBodies. The mark also turns off
// willRead's lock-free return, so the next reader reloads.
void HXModelContentNode::i_flushingBody(HXModelContentNodeBody* body) {
    StateLock hold(_loadStateLock);
    const bool present = std::any_of(_bodies.begin(), _bodies.end(), [&](const Entry& e) { return e.body.get() == body; });
    if (!present) return;  // dropped already
    if (loadState() != HXContentNodeLoadStateLoaded)
        RVU_ASSERT_FAILURE("-[HXModelContentNode i_flushingBody:]", "shouldn't be flushing a content node that isn't loaded");
    _bodiesFlushed = true;
    _loadOperation = nullptr;
}

bool HXModelContentNode::hasAnchorTables() const {
    std::lock_guard hold(_loadStateLock);
    return _anchorTables.delivered;
}

OBObject* HXModelContentNode::reflowablePaginationController() const { return _reflowablePaginationController.lock().get(); }

// The controller is stored before the request is made, because requestPagination looks it up
// again. A pagination is asked for only if an earlier one found no controller;
// beginPaginationLocked clears that mark, so setting the controller again does not repeat it.
void HXModelContentNode::setReflowablePaginationController(OBObject* controller) {
    _reflowablePaginationController = Weak<OBObject>(controller);
    PaginationRequest pagination;
    {
        std::lock_guard hold(_loadStateLock);
        if (controller && _paginationAwaitsController && loadState() == HXContentNodeLoadStatePaginating)
            pagination = beginPaginationLocked();
    }
    requestPagination(std::move(pagination));
}

void HXModelContentNode::logLoadEvent(const char* event) {
    // The performance logger sits above the model; without it nothing is logged.
    OBClass* logger = obClassNamed("HXPerformanceRegressionLogger");
    static const OBSel logWithBlock = obSel("logEventWithBlock:");
    if (!logger || !obRespondsToSelector(logger, logWithBlock)) return;
    Weak<HXModelContentNode> weak(this);
    // Copied into a string, so the block does not depend on the caller's pointer if the logger
    // runs it later.
    std::string name(event);
    obSend<void>(logger, logWithBlock, std::function<void(OBObject*)>([weak, name](OBObject* shared) {
        if (Ref<HXModelContentNode> node = weak.lock())
            obSend<void>(shared, obSel("logEvent:forContentNode:"), name, static_cast<OBObject*>(node.get()));
    }));
}

// Makes the methods reachable by selector. Each string has one colon for each argument of its
// method, and senders depend on the exact spelling, so renaming a C++ method must leave its string
// alone. The two classMethod entries take no node.
void HXModelContentNode::obRegister(OBRegistry& r) {
    r.def<HXModelContentNode, HXModelNode>("HXModelContentNode")
        .adopts("HXModelContentLoadOperationDelegate")
        .adopts("HXReflowablePaginationControllerPaginationCompletionObserver")
        .exposed("orivanePubRelativePath", &HXModelContentNode::orivanePubRelativePath)
        .exposed("isLoaded", &HXModelContentNode::isLoaded)
        .exposed("startLoading", &HXModelContentNode::startLoading)
        .exposed("cancelLoading", &HXModelContentNode::cancelLoading)
        .exposed("willRead", &HXModelContentNode::willRead)
        .exposed("willReadJustLoad", &HXModelContentNode::willReadJustLoad)
        .exposed("retainBodies", &HXModelContentNode::retainBodies)
        .exposed("releaseBodies", &HXModelContentNode::releaseBodies)
        .exposed("nodeBodyExists", &HXModelContentNode::nodeBodyExists)
        .exposed("hasCachedVersion", &HXModelContentNode::hasCachedVersion)
        .exposed("navigationPageNode", &HXModelContentNode::navigationPageNode)
        .exposed("contentLoadOperationFailed:", &HXModelContentNode::contentLoadOperationFailed)
        .exposed("paginationController:paginatedBody:forPresentationType:",
                 &HXModelContentNode::paginationController_paginatedBody_forPresentationType)
        .exposed("i_flushingBody:", &HXModelContentNode::i_flushingBody)
        .exposed("bodyStorageForPresentationType:", &HXModelContentNode::bodyStorageForPresentationType)
        .exposed("gutterStorageForPresentationType:", &HXModelContentNode::gutterStorageForPresentationType)
        .exposed("relativePageIndexForInfo:forPresentationType:",
                 &HXModelContentNode::relativePageIndexForInfo_forPresentationType)
        .exposed("nodeUniqueIDForInfo:forPresentationType:", &HXModelContentNode::nodeUniqueIDForInfo_forPresentationType)
        .exposed("infoForNodeUniqueID:forPresentationType:", &HXModelContentNode::infoForNodeUniqueID_forPresentationType)
        .exposed("infoForNodeUniqueID:", &HXModelContentNode::infoForNodeUniqueID)
        .exposed("nodeUniqueIDForInfo:", &HXModelContentNode::nodeUniqueIDForInfo)
        .exposed("annotationIDForInfo:", &HXModelContentNode::annotationIDForInfo)
        .exposed("pageCountForPresentationType:", &HXModelContentNode::pageCountForPresentationType)
        .exposed("pageAtRelativeIndex:forPresentationType:", &HXModelContentNode::pageAtRelativeIndex_forPresentationType)
        .exposed("pageInfoForStorageAnchor:forPresentationType:",
                 &HXModelContentNode::pageInfoForStorageAnchor_forPresentationType)
        .exposed("relativePageIndexForBodyCharacterIndex:", &HXModelContentNode::relativePageIndexForBodyCharacterIndex)
        .exposed("relativePageIndexForCharacterIndex:forInfo:",
                 &HXModelContentNode::relativePageIndexForCharacterIndex_forInfo)
        .exposed("storagesForPresentationType:", &HXModelContentNode::storagesForPresentationType)
        .exposed("isBodyStorage:", &HXModelContentNode::isBodyStorage)
        .exposed("hasBodyStorageUID:", &HXModelContentNode::hasBodyStorageUID)
        .exposed("containsInfo:", &HXModelContentNode::containsInfo)
        .exposed("legacyBookmarkIDForInfo:", &HXModelContentNode::legacyBookmarkIDForInfo)
        .exposed("pageNumberStringForAbsolutePageIndex:presentationType:",
                 &HXModelContentNode::pageNumberStringForAbsolutePageIndex_presentationType)
        .exposed("displayStartingPageNumberForPresentationType:",
                 &HXModelContentNode::displayStartingPageNumberForPresentationType)
        .exposed("displayStartingPageFormatForPresentationType:",
                 &HXModelContentNode::displayStartingPageFormatForPresentationType)
        .exposed("glossaryTermExists", &HXModelContentNode::glossaryTermExists)
        .exposed("setGlossaryTermExists:", &HXModelContentNode::setGlossaryTermExists)
        .exposed("storageAnchorForAnchorId:", &HXModelContentNode::storageAnchorForAnchorId)
        .exposed("storageAnchorForCfiFrag:", &HXModelContentNode::storageAnchorForCfiFrag)
        .exposed("storageAnchorForNodeRelativePageIndex:", &HXModelContentNode::storageAnchorForNodeRelativePageIndex)
        .exposed("cfiFragWithOffset:storageUID:", &HXModelContentNode::cfiFragWithOffset_storageUID)
        .exposed("storageAnchorForCfiInnerPathReader:", &HXModelContentNode::storageAnchorForCfiInnerPathReader)
        .exposed("storageAnchorForCfiReader:", &HXModelContentNode::storageAnchorForCfiReader)
        .exposed("cfiForOffset:storageUID:", &HXModelContentNode::cfiForOffset_storageUID)
        .exposed("cfiForRange:storageUID:includeFilename:", &HXModelContentNode::cfiForRange_storageUID_includeFilename)
        .exposed("cfiBase", &HXModelContentNode::cfiBase)
        .exposed("setCfiBase:", &HXModelContentNode::setCfiBase)
        .classMethod("annotationIDForInfoID:contentNodeID:", &HXModelContentNode::annotationIDForInfoID_contentNodeID)
        .classMethod("legacyBookmarkIDForInfoID:contentNodeID:",
                     &HXModelContentNode::legacyBookmarkIDForInfoID_contentNodeID);
}
