#pragma once
// One navigation unit (a chapter's content nodes) in one paginated
// presentation on the canvas: a page controller and a section info per node,
// unit-relative page indexes mapped to nodes, canvas positions and anchors,
// the infos to show for a page range, and the unit's pages as search targets.
// It is the delegate of its page controllers. Used on the main thread; it holds
// no lock. A node whose page count is not known yet is loaded and waited for
// only from the public entry points, never from an answer to a page controller
// (which may hold its own lock then): those count an unknown node as no pages.

#include "app/textbook/layout/HXPageControllerDelegate.h"
#include "app/textbook/layout/HXSectionControllerDelegate.h"

#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <string>
#include <vector>

class HXModelBodyTextInfo;
class HXModelPageInfo;
class HXModelStorageAnchor;
class HXPagePositionController;
class HXPaginatedPageController;
class HXSectionInfo;
class OBRegistry;
class RVDLayoutController;

class HXSectionController : public OBObject, public HXPageControllerDelegate {
public:
    // Padding options of a page range for a rect: pages shown at once before, after.
    static constexpr uint32_t kPadBackward = 1;
    static constexpr uint32_t kPadForward = 2;

    // "initWithDelegate:pagePositionController:presentationType:": the delegate is not held, the
    // positioner is, the type is copied.
    static Ref<HXSectionController> makeWithDelegate_pagePositionController_presentationType(
        HXSectionControllerDelegate* delegate, HXPagePositionController* positioner, HXPresentationType* type);
    ~HXSectionController() override;

    void teardown();
    HXNavigationUnit* currentNavigationUnit() const noexcept { return _unit.get(); }
    void setCurrentNavigationUnit(HXNavigationUnit* unit);
    std::vector<Ref<HXModelContentNode>> currentContentNodes() const;
    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }
    void setPresentationType(HXPresentationType* type);
    // The node's paginated page controller; none for a node shown by another kind of controller (flow).
    HXPaginatedPageController* pageControllerForContentNode(HXModelContentNode* node) const;
    // The node's page controller, whatever its kind.
    OBObject* pageControllerObjectForContentNode(HXModelContentNode* node) const;
    HXSectionInfo* sectionInfoForContentNode(HXModelContentNode* node) const;
    HXSectionControllerDelegate* delegate() const noexcept { return _delegate; }
    void setDelegate(HXSectionControllerDelegate* delegate) { _delegate = delegate; }
    GFPoint canvasOriginDelta() const noexcept { return _canvasOriginDelta; }
    void setCanvasOriginDelta(GFPoint delta) { _canvasOriginDelta = delta; }
    OBObject* reflowablePaginationController() const noexcept { return _paginationController; }
    void setReflowablePaginationController(OBObject* controller) { _paginationController = controller; }  // not held
    HXPagePositionController* pagePositionController() const noexcept { return _positioner.get(); }

    // Geometry, in unscaled canvas points.
    uint64_t pageCount();
    GFSize pageSize();
    bool shouldEnablePaging() const;
    GFSize sectionSizeForContentNode(HXModelContentNode* node);
    GFPoint sectionOriginForContentNode(HXModelContentNode* node);
    GFSize preferredCanvasSize();
    GFPoint pageOriginForRelativePageIndex(uint64_t index);
    GFRect canvasRectForRelativePageIndex(uint64_t index);
    GFRect sectionRelativeCanvasRectForRelativePageIndex(uint64_t index);
    uint64_t relativePageIndexForContentNode(HXModelContentNode* node);
    GFRect rectForContentNode_layout(HXModelContentNode* node, OBObject* layout);

    // Ranges and infos.
    OBRange relativePageRangeForCanvasRect_pad(GFRect rect, uint32_t options);
    virtual std::vector<Ref<HXSectionInfo>> infosToDisplayForRelativePageRange_forceLoad(OBRange range, bool forceLoad);
    Ref<HXSectionInfo> displaySectionInfoForRelativePageIndex(uint64_t index);
    // Each node's part of a unit-relative range: (node, node-relative range); nodes wholly before it have
    // the not-found location. Stops at the node that ends the range.
    void enumerateRelativePageRange(OBRange range,
                                    const std::function<void(HXModelContentNode* node, OBRange part)>& block);

    // Layout.
    void ensureLayoutThroughRelativePageRange(OBRange range);
    void ensureLayoutThroughRect_pad(GFRect rect, uint32_t options);
    void ensureSectionInfosLaidOut_layoutController(const std::vector<Ref<HXSectionInfo>>& infos,
                                                    RVDLayoutController* layoutController);
    void clearCTCaches();

    // Visible-rect probes (the canvas controller answers "visibleUnscaledRect").
    uint64_t absolutePageIndexForBeginningOfVisibleRectInInteractiveCanvasController(OBObject* canvasController);
    uint64_t absolutePageIndexForFirstQuadrantOfVisibleRectInInteractiveCanvasController(OBObject* canvasController);
    uint64_t absolutePageIndexForSecondQuadrantOfVisibleRectInInteractiveCanvasController(OBObject* canvasController);
    uint64_t absolutePageIndexForCenterOfVisibleRectInInteractiveCanvasController(OBObject* canvasController);
    Ref<HXModelPageInfo> pageInfoForBeginningOfVisibleRectInInteractiveCanvasController(OBObject* canvasController);
    Ref<HXModelPageInfo> pageInfoForFirstQuadrantOfVisibleRectInInteractiveCanvasController(OBObject* canvasController);
    Ref<HXModelPageInfo> pageInfoForSecondQuadrantOfVisibleRectInInteractiveCanvasController(OBObject* canvasController);
    Ref<HXModelPageInfo> pageInfoForCenterOfVisibleRectInInteractiveCanvasController(OBObject* canvasController);
    uint64_t mostVisibleAbsolutePageIndexForCanvasBoundsRect(GFRect rect);
    uint64_t relativePageIndexForAbsolutePageIndex(uint64_t absolute);
    // The unit-relative page under a canvas point (only the paging coordinate counts).
    uint64_t p_relativeSheetIndexFromCanvasPoint(GFPoint point);

    // Anchors and storages.
    virtual Ref<HXModelStorageAnchor> bodyAnchorForCanvasRect(GFRect rect);
    GFRect rectForBodyAnchor(HXModelStorageAnchor* anchor);
    uint64_t absolutePageIndexForBodyStorageAnchor(HXModelStorageAnchor* anchor);
    uint64_t relativePageIndexForBodyStorageAnchor(HXModelStorageAnchor* anchor);
    uint64_t relativePageIndexForStorageAnchor(HXModelStorageAnchor* anchor);
    uint64_t relativePageIndexForBodyStorage_charIndex(OBObject* storage, uint64_t index);
    uint64_t relativePageIndexForBodyStorage_charIndex_forceLoad(OBObject* storage, uint64_t index, bool forceLoad);
    HXModelBodyTextInfo* bodyInfoForStorage_charIndex(OBObject* storage, uint64_t index);
    HXModelBodyTextInfo* bodyInfoForStorage_anchoredCharIndex(OBObject* storage, uint64_t index);

    // The unit's pages as root search targets, the nodes' pages in order.
    uint64_t rootSearchTargetCountThroughIndex(uint64_t index);
    void withRootSearchTargetAtIndex_executeBlock(uint64_t index, const std::function<void(OBObject*)>& block);
    uint64_t nextRootSearchTargetIndexFromIndex_forString_options_inDirection(uint64_t start, const std::string& string,
                                                                              uint64_t options, int64_t direction);
    // The page controllers searched, made on first use and dropped when nodes leave the unit.
    const std::vector<Ref<HXPaginatedPageController>>& searchTargetProvider();

    // Only the flow section controller lays out by anchors: reported here.
    virtual Ref<OBObject> layoutAnchorForContentOffset(GFPoint offset);
    virtual void layoutContentAtLayoutAnchor_padAbove_padBelow_layoutController(OBObject* anchor, double above,
                                                                               double below,
                                                                               RVDLayoutController* layoutController);
    virtual void layoutContentFromBottom_layoutController(double padding, RVDLayoutController* layoutController);
    virtual OBRange firstLineInRect_forBodyAnchor(GFRect rect, HXModelStorageAnchor* anchor);

    // HXPageControllerDelegate.
    HXPagePositionController* pagePositionControllerForPageController(OBObject*) override { return _positioner.get(); }
    OBObject* accessControllerForPageController(OBObject* pageController) override;
    void pageControllerNeedsLayout(OBObject* pageController) override;
    GFPoint canvasOriginForPageController(OBObject* pageController) override;
    bool isCompactFlowPresentationForPageController(OBObject* pageController) override;
    uint64_t pageCountForNavigationUnitForPageController(OBObject* pageController) override;
    bool displaySinglePageChapterSeparatelyForPageController(OBObject* pageController) override;
    bool isTwoUpForNavigationUnitForPageController(OBObject* pageController) override;
    uint64_t pageCountForPageController_presentationType(OBObject* pageController, HXPresentationType* type) override;
    HXWPStorage* bodyStorageForPageController_presentationType(OBObject* pageController, HXPresentationType* type) override;
    HXModelPageInfo* pageInfoForPageController_pageIndex_presentationType(OBObject* pageController, uint64_t index,
                                                                          HXPresentationType* type) override;
    bool pageController_needsAnnotationSourceForLayout(OBObject*, OBObject*) override { return true; }
    bool allowsDescendersToClipForPageController(OBObject* pageController) override;
    bool shouldAllowFinishingPartionedAttachmentLayoutForPageController(OBObject* pageController) override;
    bool shouldScaleFlowLayoutsForPageController(OBObject* pageController) override;
    RVDLayoutController* layoutControllerForPageController(OBObject* pageController) override;
    bool respondsToCanvasOriginDelta() const override { return true; }
    GFPoint canvasOriginDeltaForPageController(OBObject*) override { return _canvasOriginDelta; }

    static void obRegister(OBRegistry&);

protected:
    HXSectionController(HXSectionControllerDelegate* delegate, HXPagePositionController* positioner,
                        HXPresentationType* type);
    // For subclasses: the caller owns what these make. A page controller that is not a paginated one
    // answers "teardown" and the page controller protocol.
    virtual Ref<OBObject> newPageControllerForContentNode(HXModelContentNode* node);
    virtual Ref<HXSectionInfo> newSectionInfoForContentNode(HXModelContentNode* node);
    // A node's section size; with wait, a node whose page count is not known yet is loaded first.
    virtual GFSize sectionSize(HXModelContentNode* node, bool wait);

private:
    struct Entry {
        Ref<HXModelContentNode> node;
        Ref<HXPaginatedPageController> pageController;  // none when the controller is of another kind
        Ref<HXSectionInfo> sectionInfo;
        Ref<OBObject> controller;  // the page controller, whatever its kind
    };
    static void tearDownController(const Entry& entry);
    const Entry* entryFor(const HXModelContentNode* node) const;
    HXModelContentNode* nodeOf(OBObject* pageController) const;
    HXDocumentRoot* documentRoot() const;
    // The node's page count; with wait, a node not known yet is loaded and waited for (no lock held here).
    uint64_t nodePageCount(HXModelContentNode* node, bool wait);
    // The node's count, with a page like its last one added when every page is laid out and text is left.
    uint64_t pageCountContinuingText(HXModelContentNode* node, HXPresentationType* type, uint64_t count);
    bool _continuingText = false;
    GFPoint sectionOrigin(HXModelContentNode* node, bool wait);
    uint64_t unitPageCount(bool wait);
    uint64_t pagesDisplayed();
    void addPagesOfPart(HXModelContentNode* node, OBRange part, bool forceLoad);
    GFRect visibleRect(OBObject* canvasController) const;
    uint64_t relativeIndexForProbe(OBObject* canvasController, int probe);
    void warnUnlessPaginated() const;
    HXModelContentNode* contentNodeForBodyStorage(OBObject* storage, bool forceLoad);
    uint64_t toUnitRelative(HXModelContentNode* node, uint64_t nodeRelative);
    // The node's page holding a body character, from its page controller of whatever kind.
    uint64_t nodeRelativePageIndexForCharIndex(HXModelContentNode* node, uint64_t index) const;
    uint64_t toAbsolute(uint64_t unitRelative);

    Ref<HXNavigationUnit> _unit;
    std::vector<Entry> _entries;  // the current unit's nodes, in its order
    Ref<HXPresentationType> _presentationType;
    HXSectionControllerDelegate* _delegate;  // not held: the host outlives the controller until teardown
    OBObject* _paginationController = nullptr;  // not held: the document view owns it
    Ref<HXPagePositionController> _positioner;
    std::vector<Ref<HXPaginatedPageController>> _searchTargets;
    bool _searchTargetsMade = false;
    GFPoint _canvasOriginDelta{};
};
