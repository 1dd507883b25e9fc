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
#include "platform/frameworks/rvreading/persistence/RVKDocumentModelEnumerator.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXReflowablePaginationControllerPaginationCompletionObserver.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <utility>
#include <vector>

class HXModelContentNodeBody;
class HXModelPageInfo;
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

    // Without loading: the stored count, else the present body's, else the background pagination's result.
    uint64_t pageCountForPresentationType(HXPresentationType* type) override;
    Ref<HXModelContentNode> contentNodeForRelativePageIndex_forPresentationType(uint64_t index,
                                                                               HXPresentationType* type) override;
    Ref<OBObject> pageAtRelativeIndex_forPresentationType(uint64_t index, HXPresentationType* type) override;
    std::string pageNumberStringForAbsolutePageIndex_presentationType(uint64_t absolute,
                                                                     HXPresentationType* type) override;

    // Pages (through the read gate).
    std::vector<Ref<HXModelPageInfo>> pagesForPresentationType(HXPresentationType* type);
    Ref<HXModelPageInfo> pageInfoAtRelativeIndex(uint64_t index, HXPresentationType* type);
    uint64_t relativeIndexOfPage_forPresentationType(const HXModelPageInfo* page, HXPresentationType* type);
    // The first page whose body range holds the anchor's location, both ends included.
    Ref<HXModelPageInfo> pageInfoForStorageAnchor_forPresentationType(const HXModelStorageAnchor* anchor,
                                                                      HXPresentationType* type);
    void addPageInfo_insertContext_forPresentationType(const Ref<HXModelPageInfo>& page, OBObject* insertContext,
                                                       HXPresentationType* type);
    uint64_t relativePageIndexForBodyCharacterIndex(uint64_t characterIndex);
    uint64_t relativePageIndexForCharacterIndex_forInfo(uint64_t characterIndex, OBObject* info);
    // The text storages among the body's descendants; loads a node that is not Loaded (reported).
    Ref<RVKDocumentModelEnumerator> storagesForPresentationType(HXPresentationType* type);
    std::vector<Ref<OBObject>> storagesForAllPresentationTypes();
    bool isBodyStorage(const OBObject* storage);
    bool hasBodyStorageUID(const std::string& uid);
    bool containsInfo(const OBObject* info);
    Ref<OBObject> expandableInfoForWidgetInfo_forPresentationType(const OBObject* widgetInfo, HXPresentationType* type);
    uint64_t bodyCharIndexForGutterDrawableForWidgetInfo_forPresentationType(const OBObject* widgetInfo,
                                                                            HXPresentationType* type);
    void setNodeUniqueID_forInfo_presentationType(const std::string& uid, const Ref<OBObject>& info,
                                                  HXPresentationType* type);
    std::string legacyBookmarkIDForInfo(OBObject* info);
    static std::string legacyBookmarkIDForInfoID_contentNodeID(const std::string& infoID, const std::string& contentNodeID);

    // Display page numbers: the printed number of the first page and its list-number format.
    int64_t displayStartingPageNumberForPresentationType(HXPresentationType* type) const;
    void setDisplayStartingPageNumber_presentationType(int64_t number, HXPresentationType* type);
    int32_t displayStartingPageFormatForPresentationType(HXPresentationType* type) const;
    void setDisplayStartingPageFormat_presentationType(int32_t format, HXPresentationType* type);
    // Each paginated page's lower-cased label: its absolute index joins the label's list, and the
    // label goes into the array at the page's absolute index (a page without one, a null entry).
    using DisplayPageNumberMap = std::map<std::string, std::vector<uint64_t>>;
    void accumulateDisplayPageNumbersIntoAbsolutePageIndexMap_AndDisplayPageNumberArray(
        DisplayPageNumberMap& map, std::vector<std::optional<std::string>>& array);
    void setAbsolutePhysicalPageIndex_forFragment(uint64_t index, const std::string& fragment);
    uint64_t absolutePhysicalPageIndex_forFragment(uint64_t ignored, const std::string& fragment) const;
    bool glossaryTermExists() const noexcept { return _glossaryTermExists; }
    void setGlossaryTermExists(bool exists);
    std::string description() const override;

    // Anchors and CFIs (the tables come with each load).
    void setStorageAnchor_forAnchorId(const Ref<HXModelStorageAnchor>& anchor, const std::string& anchorID);
    void setStorage_range_forAnchorId(OBObject* storage, OBRange range, const std::string& anchorID);
    Ref<HXModelStorageAnchor> storageAnchorForAnchorId(const std::string& anchorID);
    void setStorageAnchorsForAnchorIDs(const std::map<std::string, Ref<HXModelStorageAnchor>>& anchors);
    Ref<HXModelStorageAnchor> storageAnchorForCfiFrag(const std::string& fragment);
    Ref<HXModelStorageAnchor> storageAnchorForNodeRelativePageIndex(uint64_t index);
    // "<fragment>[<element id>]:<distance>" from the nearest known fragment at or before the offset.
    std::string cfiFragWithOffset_storageUID(uint64_t offset, const std::string& storageUID);
    Ref<HXModelStorageAnchor> storageAnchorForCfiInnerPathReader(OBObject* reader);
    Ref<HXModelStorageAnchor> storageAnchorForCfiReader(OBObject* reader);
    std::string cfiForOffset_storageUID(uint64_t offset, const std::string& storageUID);
    std::string cfiForRange_storageUID_includeFilename(OBRange range, const std::string& storageUID, bool includeFilename);
    Ref<HXModelStorageAnchor> storageAnchorAfterAnchor_forNthInstance_ofSearchString_presentationType(
        const Ref<HXModelStorageAnchor>& anchor, uint64_t n, const std::string& searchString, HXPresentationType* type);
    std::string cfiBase() const;
    void setCfiBase(std::string base);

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

    // Whether the last load delivered any anchor table.
    bool hasAnchorTables() const;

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
    struct AnchorTables {
        std::map<std::string, Ref<HXModelStorageAnchor>> byAnchorID;
        std::map<std::string, Ref<HXModelStorageAnchor>> byCfiFrag;
        std::map<std::string, Ref<HXModelStorageAnchor>> textChildByCfiFrag;
        std::map<std::string, std::string> anchorIDForCfiFrag;
        bool delivered = false;
    };
    void clearAnchorTablesLocked() { _anchorTables = AnchorTables(); }
    void takeAnchorTablesLocked(OBDictionary& anchors);
    std::vector<Ref<HXModelContentNodeBody>> bodiesSnapshot() const;
    // Waits for a load a lookup over all bodies needs; false (reported) when the node never loaded.
    bool waitForBodiesOfLookup(const char* method, const char* message);
    Ref<OBObject> paginationResult() const;
    // The node's own pagination controller, else its document root's.
    Ref<OBObject> effectivePaginationController() const;
    Ref<HXModelStorageAnchor> anchorForInnerPath(OBObject* reader);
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
    // Paginations begun whose request to the controller has not returned yet: a waiter that sees the node
    // paginating waits for them, since the operation to wait on is known only once the request returns.
    uint64_t _paginationRequestsInFlight = 0;
    std::condition_variable _paginationRequested;
    // A pagination begun before the document view gave the node its controller: asked again when it does.
    bool _paginationAwaitsController = false;
    std::atomic<bool> _paginatedBodyStale{false};
    std::atomic<bool> _bodiesFlushed{false};
    int64_t _holds = 0;
    AnchorTables _anchorTables;
    std::string _cfiBase;
    bool _hasCfiBase = false;
    std::vector<std::pair<std::string, int64_t>> _displayStartingPageNumbers;  // by presentation name
    std::vector<std::pair<std::string, int32_t>> _displayStartingPageFormats;
    std::map<std::string, uint64_t> _fragmentPhysicalPageIndexes;
    bool _glossaryTermExists = false;
    std::vector<Completion> _completions;
    Weak<OBObject> _reflowablePaginationController;
    bool _navigationPageNode = false;
};
