#pragma once
// Paginates a reflowable book in the background: one content-pagination
// operation per content node, in book order unless a reader waits for a node
// (a foreground request, queued at its priority), on a queue of one operation at
// a time; a node whose flow body is not in memory is loaded first on a second
// such queue. It keeps every node's results by (node, presentation type) for
// every type seen since opening, numbers the pages book-wide once every node has
// results, tells observers on the main queue, and saves and restores the results
// through the book's cache file.
//
// One re-entrant lock guards it. A node's completion observer, the nodes' page
// counts and numbers are set outside it: the node takes its own lock there, and
// the main thread may wait on that lock while it asks this controller.

#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXPaginationResultsKey.h"
#include "app/textbook/layout/HXReflowableContentPaginationOperationDelegate.h"

#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

class HXDocumentRoot;
class HXModelContentNode;
class HXPresentationType;
class HXReflowableContentPaginationOperation;
class OBOperationQueue;
class OBRegistry;

class HXReflowablePaginationController : public OBObject,
                                         public HXReflowableContentPaginationOperationDelegate,
                                         public HXModelContentLoadOperationDelegate {
public:
    using Results = HXModelContentNodeReflowablePaginationResults;
    using ResultsMap = std::unordered_map<Ref<HXPaginationResultsKey>, Ref<Results>, HXPaginationResultsKeyHash,
                                          HXPaginationResultsKeyEqual>;

    // "initWithDocumentRoot:sourcePresentationType:targetPresentationType:loadCache:observer:"
    static Ref<HXReflowablePaginationController> makeWithDocumentRoot_sourcePresentationType_targetPresentationType_loadCache_observer(
        HXDocumentRoot* root, HXPresentationType* source, HXPresentationType* target, bool loadCache, OBObject* observer);
    ~HXReflowablePaginationController() override;

    void teardown();
    uint64_t numberOfContentNodes();
    void setNumberOfContentNodes(uint64_t count);
    void willClose();
    void stopPagination();
    void setPresentationType(HXPresentationType* type);
    bool presentationTypeMatchesPageSize(GFSize size);
    void assignContentNodes();
    void paginate();
    // The queued operation, or none when the node's content is loaded first.
    Ref<OBObject> paginateContentNode_paginationCompletionDelegate_priority_isForeground(HXModelContentNode* node,
                                                                                       OBObject* completionObserver,
                                                                                       int64_t priority, bool foreground);
    Ref<OBObject> loadOperationForContentNode_loadOperationCompletionDelegate_priority(HXModelContentNode* node,
                                                                                     OBObject* delegate, int64_t priority);
    Ref<OBObject> paginationResultForContentNode(HXModelContentNode* node);
    void updatePaginationResult(Results* results);
    void updatePaginationResult_presentationType(Results* results, HXPresentationType* type);
    uint64_t paginationCount();
    double paginationProgress();
    bool paginationComplete();
    bool paginationInProgress();
    void savePaginationCache();
    void loadPaginationCache();
    void registerObserver(OBObject* observer);
    void unregisterObserver(OBObject* observer);

    Ref<HXDocumentRoot> documentRoot() const;
    Ref<HXPresentationType> sourcePresentationType() const;
    Ref<HXPresentationType> presentationType() const;
    ResultsMap paginationResults() const;
    OBOperationQueue* paginationQueue() const noexcept { return _paginationQueue.get(); }
    OBOperationQueue* loadQueue() const noexcept { return _loadQueue.get(); }
    std::vector<Ref<OBObject>> observers() const;

    // HXReflowableContentPaginationOperationDelegate (the pagination queue's thread).
    void contentPaginationOperation_paginatedNodeBody_forPresentationType(HXReflowableContentPaginationOperation* operation,
                                                                          HXModelContentNodeBody* body,
                                                                          HXPresentationType* type) override;
    // HXModelContentLoadOperationDelegate (the load queue's thread).
    void contentLoadOperation_loadedContentBodies(HXModelContentLoadOperation* operation, HXContentLoadResult& result) override;
    void contentLoadOperationFailed(HXModelContentLoadOperation* operation) override;
    bool navigationPageNode() override { return false; }

    static void obRegister(OBRegistry&);

private:
    HXReflowablePaginationController() = default;
    using Lock = std::lock_guard<std::recursive_mutex>;
    // What the page numbering sets on one node, applied outside the lock.
    struct Numbering {
        Ref<HXModelContentNode> node;
        uint64_t startingPageNumber;
        uint64_t pageCount;
        Ref<HXPresentationType> type;
    };

    std::vector<Ref<HXModelContentNode>> contentNodesInOrder() const;
    Ref<Results> resultsFor(const std::string& guid, HXPresentationType* type) const;
    Ref<OBObject> queuePagination(HXModelContentNode* node, HXModelContentNodeBody* flowBody, int64_t priority, bool foreground);
    std::vector<Numbering> updatePageNumbers();
    void updatePaginationInProgress();
    void setPaginationInProgress(bool inProgress);
    void postResultChanged(HXModelContentNode* node, double progress, bool complete);
    std::vector<Ref<OBObject>> observerSnapshot() const;
    Ref<OBObject> takeLoadDelegate(HXModelContentLoadOperation* operation);

    mutable std::recursive_mutex _lock;
    Ref<HXDocumentRoot> _documentRoot;
    uint64_t _numberOfContentNodes = 0;
    Ref<HXPresentationType> _sourcePresentationType;
    Ref<HXPresentationType> _presentationType;
    ResultsMap _paginationResults;
    // Keyed by the node, not held by the key: the node is held by its entry's value while it waits.
    std::map<const HXModelContentNode*, std::pair<Ref<HXModelContentNode>, Ref<OBObject>>> _paginationCompletions;
    std::map<const HXModelContentNode*, std::pair<Ref<HXModelContentNode>, Ref<OBObject>>> _loadCompletions;
    Ref<OBOperationQueue> _paginationQueue;
    Ref<OBOperationQueue> _loadQueue;
    std::vector<Weak<OBObject>> _observers;  // not held: the document view owns this controller
    bool _paginationInProgress = false;
};
