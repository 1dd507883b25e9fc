#pragma once
// A leaf of the tree: one content document of the package. Its text, pages and
// drawables live in bodies, one per presentation, loaded lazily on the document
// root's content-load queue, made paginated by the background pagination when
// the package gives only a flow body, and dropped again when the engine flushes
// one. A small state machine under one lock coordinates the loader, waiting
// readers, cancellation, flushing and re-pagination; a reader blocks until the
// node is loaded and paginated.

#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelNode.h"
#include "app/textbook/model/HXReflowablePaginationControllerPaginationCompletionObserver.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class HXModelContentNodeBody;
class OBOperation;

enum HXContentNodeLoadState : int32_t {
    HXContentNodeLoadStateNotLoaded = 0,
    HXContentNodeLoadStateLoading = 1,
    HXContentNodeLoadStateLoadingWithWaiter = 2,
    HXContentNodeLoadStatePaginating = 3,
    HXContentNodeLoadStateLoaded = 4,
    HXContentNodeLoadStateFailed = 5,
};

class HXModelContentNode : public HXModelNode,
                           public HXModelContentLoadOperationDelegate,
                           public HXReflowablePaginationControllerPaginationCompletionObserver {
public:
    // "initWithTitle:includeInTOC:context:"
    static Ref<HXModelContentNode> makeWithTitle_includeInTOC_context(std::string title, bool includeInTOC,
                                                                      RVPObjectContext* context);
    ~HXModelContentNode() override;

    std::string orivanePubRelativePath() const override;
    void setOrivanePubRelativePath(std::string path);  // sends willModify
    std::string orivanePubURL() const;                 // the package (a folder or a zip file)
    void setOrivanePubURL(std::string packagePath);

    uint64_t pageCountForPresentationType(HXPresentationType* type) override { return storedPageCount(type); }
    Ref<HXModelContentNode> contentNodeForRelativePageIndex_forPresentationType(uint64_t index,
                                                                               HXPresentationType* type) override;
    // Pages come with the node's page model; until then none.
    Ref<OBObject> pageAtRelativeIndex_forPresentationType(uint64_t, HXPresentationType*) override { return {}; }
    std::string pageNumberStringForAbsolutePageIndex_presentationType(uint64_t absolute,
                                                                     HXPresentationType* type) override;

    // Loading.
    HXContentNodeLoadState loadState() const noexcept { return _loadState.load(); }
    void startLoading();
    void cancelLoading();
    void waitUntilFinishedLoading();
    void waitUntilFinishedLoadingAndPaginating();
    // Main thread. Runs one block once the node is Loaded (finish) or Failed (error).
    void performWhenFinishedLoading_onError(std::function<void()> finish, std::function<void()> error);
    bool isLoaded() const noexcept { return loadState() == HXContentNodeLoadStateLoaded; }
    void willRead();
    void willReadJustLoad();
    void retainBodies();
    void releaseBodies();
    bool nodeBodyExists();
    // The package still holds the node's entry.
    bool hasCachedVersion() const;
    Ref<HXModelContentNodeBody> nodeBodyForPresentationType(HXPresentationType* type);
    // The gate of every content read: loads and paginates first; none when Failed.
    Ref<HXModelContentNodeBody> bodyForReadingForPresentationType(HXPresentationType* type);
    void invalidatePresentationType(HXPresentationType* type);

    // Content reads through the gate (the rest of the node's page model comes with its own issue).
    Ref<HXWPStorage> bodyStorageForPresentationType(HXPresentationType* type);
    Ref<HXWGutterDrawableStorage> gutterStorageForPresentationType(HXPresentationType* type);
    uint64_t relativePageIndexForInfo_forPresentationType(OBObject* info, HXPresentationType* type);
    std::string nodeUniqueIDForInfo_forPresentationType(OBObject* info, HXPresentationType* type);
    Ref<OBObject> infoForNodeUniqueID_forPresentationType(const std::string& uniqueID, HXPresentationType* type);
    Ref<OBObject> infoForNodeUniqueID(const std::string& uniqueID);
    // The ID from whichever body knows the info; loads (without paginating) first.
    std::string nodeUniqueIDForInfo(OBObject* info);
    // "annotationIDForInfo:": the storage UID annotations in that info carry, "<node GUID>-<info ID>";
    // none when the info has no ID.
    std::string annotationIDForInfo(OBObject* info);
    // "annotationIDForInfoID:contentNodeID:": that form from the two; none when either is none.
    static std::string annotationIDForInfoID_contentNodeID(const std::string& infoID, const std::string& contentNodeID);
    void i_flushingBody(HXModelContentNodeBody* body);
    bool paginatedBodyStale() const;
    int64_t holdCount() const;

    // Anchor tables of the last load, kept for the anchors that come with the node's page model.
    OBDictionary anchorTables() const;

    OBObject* reflowablePaginationController() const;
    void setReflowablePaginationController(OBObject* controller);  // not retained
    bool navigationPageNode() override { return _navigationPageNode; }
    void setNavigationPageNode(bool navigationPage) { _navigationPageNode = navigationPage; }

    void contentLoadOperation_loadedContentBodies(HXModelContentLoadOperation* operation,
                                                  HXContentLoadResult& result) override;
    void contentLoadOperationFailed(HXModelContentLoadOperation* operation) override;
    void paginationController_paginatedBody_forPresentationType(OBObject* controller, HXModelContentNodeBody* body,
                                                                HXPresentationType* type) override;

    static void obRegister(OBRegistry&);

protected:
    HXModelContentNode(std::string title, bool includeInTOC, RVPObjectContext* context)
        : HXModelNode(std::move(title), includeInTOC, context) {}

private:
    using Completion = std::pair<std::function<void()>, std::function<void()>>;
    struct Entry {
        Ref<HXPresentationType> type;
        Ref<HXModelContentNodeBody> body;
    };
    // A re-pagination decided under the lock and asked for after it.
    struct PaginationRequest {
        bool wanted = false;
        uint64_t generation = 0;
        Ref<OBObject> cancelled;
    };

    void setState(HXContentNodeLoadState state) { _loadState.store(state); }
    void dropFlushedBodiesLocked();
    bool endedCancelledLocked(HXModelContentLoadOperation* operation);
    PaginationRequest beginPaginationLocked();
    void requestPagination(PaginationRequest request);
    void takeBodyLocked(HXPresentationType* type, const Ref<HXModelContentNodeBody>& body);
    void removeBodyLocked(size_t index);
    Entry* entryLocked(HXPresentationType* type);
    void clearAnchorTablesLocked() { _anchorTables = OBDictionary(); }
    // Completions kept for Loaded or Failed, handed to the main queue once the state is one of them.
    std::vector<Completion> takeDueCompletionsLocked();
    void runCompletionsOnMain(std::vector<Completion> completions);
    void logLoadEvent(const char* event);
    static void waitFor(const Ref<OBObject>& operation);
    void waitForLoad(bool reportNotLoaded);
    void waitForLoadAndPagination(bool reportNotLoaded);

    std::string _entryPath;
    std::string _packagePath;
    mutable std::mutex _loadStateLock;
    std::atomic<HXContentNodeLoadState> _loadState{HXContentNodeLoadStateNotLoaded};
    std::vector<Entry> _bodies;
    Ref<HXModelContentLoadOperation> _loadOperation;
    Ref<OBObject> _paginationOperation;
    uint64_t _paginationGeneration = 0;
    bool _paginatedBodyStale = false;
    std::atomic<bool> _bodiesFlushed{false};
    int64_t _holds = 0;
    OBDictionary _anchorTables;
    std::vector<Completion> _completions;
    Weak<OBObject> _reflowablePaginationController;
    bool _navigationPageNode = false;
};
