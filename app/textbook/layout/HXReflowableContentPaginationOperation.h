#pragma once
// Builds a paginated body for a content node that has only its flow body: a new
// body sharing the flow body's text storage, with one page of one body box per
// page the text needs at the presentation's page and font size. Without results
// it lays the text out through a paginated page controller (as its delegate)
// and records the hints; with results (from the cache file) it builds the same
// pages from the recorded hint ranges and lays nothing out. Runs on the
// re-pagination controller's pagination queue; a cancelled operation reports
// nothing and leaves no page controller behind.

#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXPageControllerDelegate.h"
#include "app/textbook/layout/HXPagePositionControllerDelegate.h"
#include "app/textbook/layout/HXReflowableContentPaginationOperationDelegate.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBOperation.h"

#include <mutex>
#include <vector>

class HXDocumentRoot;
class HXModelContentNode;
class HXModelContentNodeBody;
class HXModelPageInfo;
class HXPaginatedPageController;
class HXPresentationType;
class HXWPStorage;
class OBRegistry;

class HXReflowableContentPaginationOperation : public OBOperation,
                                               public HXPageControllerDelegate,
                                               public HXPagePositionControllerDelegate {
public:
    // No text is cut into more pages than this.
    static constexpr uint64_t kMaximumPageCount = 4000;

    // "initWithContentNode:paginationResults:flowModelContentNodeBody:presentationType:documentRoot:
    // isForegroundPagination:delegate:": the node and the delegate are not held; results may be none.
    static Ref<HXReflowableContentPaginationOperation>
    makeWithContentNode_paginationResults_flowModelContentNodeBody_presentationType_documentRoot_isForegroundPagination_delegate(
        HXModelContentNode* node, HXModelContentNodeReflowablePaginationResults* results, HXModelContentNodeBody* flowBody,
        HXPresentationType* type, HXDocumentRoot* root, bool foreground, OBObject* delegate);
    ~HXReflowableContentPaginationOperation() override;

    Ref<HXModelContentNode> contentNode() const;
    Ref<HXModelContentNodeReflowablePaginationResults> paginationResults() const;
    // The results it was given and refused (they claimed more than the chapter holds); null otherwise.
    Ref<HXModelContentNodeReflowablePaginationResults> refusedPaginationResults() const;
    HXModelContentNodeBody* flowModelContentNodeBody() const noexcept { return _flowBody.get(); }
    Ref<HXModelContentNodeBody> paginatedModelContentNodeBody() const;
    Ref<HXPaginatedPageController> pageController() const;
    HXPagePositionController* pagePositionController() const noexcept { return _positioner.get(); }
    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }
    HXDocumentRoot* documentRoot() const noexcept { return _documentRoot.get(); }
    bool isForegroundPagination() const noexcept { return _foreground; }
    void setIsForegroundPagination(bool foreground) noexcept { _foreground = foreground; }
    Ref<OBObject> delegate() const;

    // HXPageControllerDelegate: an offscreen, single-column, non-interactive layout.
    HXPagePositionController* pagePositionControllerForPageController(OBObject*) override { return _positioner.get(); }
    OBObject* accessControllerForPageController(OBObject*) override { return nullptr; }
    void pageControllerNeedsLayout(OBObject*) override {}
    GFPoint canvasOriginForPageController(OBObject*) override { return {}; }
    bool isCompactFlowPresentationForPageController(OBObject*) override { return true; }
    uint64_t pageCountForNavigationUnitForPageController(OBObject*) override { return 0; }
    bool displaySinglePageChapterSeparatelyForPageController(OBObject*) override { return false; }
    bool isTwoUpForNavigationUnitForPageController(OBObject*) override { return false; }
    uint64_t pageCountForPageController_presentationType(OBObject* pageController, HXPresentationType* type) override;
    HXWPStorage* bodyStorageForPageController_presentationType(OBObject* pageController, HXPresentationType* type) override;
    HXModelPageInfo* pageInfoForPageController_pageIndex_presentationType(OBObject* pageController, uint64_t index,
                                                                          HXPresentationType* type) override;
    bool pageController_needsAnnotationSourceForLayout(OBObject*, OBObject*) override { return false; }
    bool allowsDescendersToClipForPageController(OBObject*) override { return false; }
    bool shouldAllowFinishingPartionedAttachmentLayoutForPageController(OBObject*) override { return true; }
    bool shouldScaleFlowLayoutsForPageController(OBObject*) override { return false; }
    RVDLayoutController* layoutControllerForPageController(OBObject*) override { return nullptr; }
    bool respondsToWantsPageCharIndicesFilled() const override { return true; }
    bool wantsPageCharIndicesFilledForPageController(OBObject*) override { return true; }

    // HXPagePositionControllerDelegate.
    GFSize pageSizeForPagePositionController(HXPagePositionController*) override;

    static void obRegister(OBRegistry&);

private:
    HXReflowableContentPaginationOperation() = default;
    void impl_main();
    void impl_cancel();
    void prepare();
    void buildFromResults(const HXModelContentNodeReflowablePaginationResults& results);
    void layOut();
    void recordAttachedStoragePages(HXWPStorage& storage, HXModelContentNodeReflowablePaginationResults& results) const;
    void tearDownPageController(bool release);
    HXModelPageInfo* addPage();

    mutable std::mutex _lock;  // the fields main sets while another thread may read or cancel
    Weak<HXModelContentNode> _contentNode;
    Ref<HXModelContentNodeReflowablePaginationResults> _results;
    Ref<HXModelContentNodeReflowablePaginationResults> _refusedResults;
    Ref<HXModelContentNodeBody> _flowBody;
    Ref<HXModelContentNodeBody> _paginatedBody;
    Ref<HXPaginatedPageController> _pageController;
    Ref<HXPagePositionController> _positioner;
    Ref<HXPresentationType> _presentationType;
    Ref<HXDocumentRoot> _documentRoot;
    bool _foreground = false;
    OBWeakDelegate<HXReflowableContentPaginationOperationDelegate> _delegate;
    // Pages of the body being built, in order; read by the page controller on the operation's thread.
    std::vector<Ref<HXModelPageInfo>> _pages;
};
