#pragma once
// The one object an open textbook asks where the reader is and asks to take the
// reader somewhere. The document view controller makes one per loaded document
// and is its delegate ("HXDocumentNavigatorDelegate", reached by name): the
// navigator owns no view, answers from the active section controller, the
// canvas and the model, and moves the reader by asking the delegate to scroll
// to a page index and a rectangle. Page indexes are absolute indexes of the
// paginated presentation, in flow too; the not-found index stands for none.

#include "app/textbook/model/HXPageSpotHistory.h"
#include "app/textbook/widgets/HXVantageChangeInitiator.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"
#include "app/textbook/model/HXPresentationType.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class HXDocumentLinkResolver;
class HXDocumentNavigationModel;
class HXDocumentRoot;
class HXModelContainerNode;
class HXModelContentNode;
class HXModelLink;
class HXModelPageAnchor;
class OBURL;
class HXModelPageInfo;
class HXModelStorageAnchor;
class HXPresentationType;
class HXSectionController;
class OBRegistry;
class RVDInteractiveCanvasController;

class HXDocumentNavigator : public OBObject, public HXPageSpotHistoryDelegate, public HXVantageChangeInitiator {
public:
    // "initWithDocumentRoot:interactiveCanvasController:": the navigator becomes the root's history delegate.
    static Ref<HXDocumentNavigator> makeWithDocumentRoot_interactiveCanvasController(HXDocumentRoot* root,
                                                                                     RVDInteractiveCanvasController* icc);
    ~HXDocumentNavigator() override;

    // Properties.
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    HXDocumentRoot* documentRoot() const noexcept { return _documentRoot.get(); }
    void setDocumentRoot(HXDocumentRoot* root);  // a new root gets a new link resolver
    RVDInteractiveCanvasController* interactiveCanvasController() const noexcept { return _interactiveCanvasController.get(); }
    void setInteractiveCanvasController(RVDInteractiveCanvasController* icc);
    HXDocumentLinkResolver* documentLinkResolver() const noexcept { return _documentLinkResolver.get(); }
    bool isScrollingAcrossSections() const noexcept { return _isScrollingAcrossSections; }
    void setIsScrollingAcrossSections(bool scrolling) { _isScrollingAcrossSections = scrolling; }
    bool visitedPagesAfterOpening() const noexcept { return _visitedPagesAfterOpening; }
    void setVisitedPagesAfterOpening(bool visited) { _visitedPagesAfterOpening = visited; }
    bool followingAnchor() const noexcept { return _followingAnchor; }
    void setFollowingAnchor(bool following) { _followingAnchor = following; }
    HXModelStorageAnchor* cachedFlowAnchorForRect() const noexcept { return _cachedFlowAnchorForRect.get(); }
    GFRect rectForFlowAnchor() const noexcept { return _rectForFlowAnchor; }
    HXSectionController* sectionController() const;  // the delegate's answer

    // Position queries.
    uint64_t currentAbsolutePageIndex() override;
    uint64_t currentAbsolutePageIndexForBeginningOfVisibleCanvas();
    uint64_t currentAbsolutePageIndexForEndOfVisibleCanvas();
    OBRange currentAbsolutePageIndexRange();
    uint64_t currentAbsolutePageIndexForBookmarksUsingViewCenter(bool center);
    uint64_t currentNavigationUnitRelativePageIndex();
    Ref<HXModelContentNode> currentContentNode();
    uint64_t currentChapterIndex();
    Ref<OBObject> currentPageInfo();
    Ref<OBObject> currentPageInfoForEndOfVisibleCanvas();
    Ref<OBObject> currentPageInfoForBookmarksUsingViewCenter(bool center);
    Ref<HXPageLocation> currentPageLocation();
    Ref<HXPageLocation> currentPageLocationForCenterOfVisibleRectInInteractiveCanvasController();
    Ref<HXPageLocation> currentBookspotLocation() override;
    Ref<HXModelStorageAnchor> storageAnchorForCurrentPage();
    Ref<HXModelStorageAnchor> storageAnchorForBookmarksUsingViewCenter(bool center);
    OBValue readingProgress();  // a float number, or null
    bool isPageLocationValid(const HXPageLocation* location);
    void clearFlowAnchorCache();

    // Section arithmetic.
    uint64_t lastAbsolutePageIndex();
    uint64_t absolutePageIndexForBeginningOfSection();
    uint64_t absolutePageIndexForEndOfSection();
    uint64_t absolutePageIndexForPreviousSection();
    uint64_t absolutePageIndexForEndOfPreviousSection();
    uint64_t absolutePageIndexForNextSection();
    uint64_t nextVisibleAbsolutePageNumber();
    uint64_t previousVisibleAbsolutePageNumber();

    // Moving.
    void setVisibleAbsolutePhysicalPageIndex(uint64_t index);
    void setVisibleAbsolutePhysicalPageIndex_animated(uint64_t index, bool animated);
    void scrollToNextSection();
    void scrollToPreviousSection();
    // Directions and granularities are the canvas editor's values (HXBookDirection, HXBookGranularity), sent
    // as 64-bit numbers; any other value moves nothing and answers NO.
    void navigateByBookDirection_bookGranularity(int64_t direction, int64_t granularity);
    bool canNavigateByBookDirection_bookGranularity(int64_t direction, int64_t granularity);
    void navigateByHistoryDirection(int64_t direction);
    bool canNavigateByHistoryDirection(int64_t direction);

    // The history's jump: a location in a text storage goes to its text (on the page it is on now), any
    // other to its page; then recorded and announced.
    bool jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) override;

    // Following links and anchors. An anchor is a storage, annotation, page or content-node anchor of a
    // content node; one without a node goes to the delegate's failure message.
    bool followAnchor_pulse(OBObject* anchor, bool pulse);
    bool followLink_animated(OBObject* link, bool animated);  // an HXModelLink; anything else is not followed
    bool followLink(OBObject* link) { return followLink_animated(link, true); }
    uint64_t absolutePageIndexForLink(HXModelLink* link);
    std::optional<std::string> pageNumberStringForLink(HXModelLink* link);
    uint64_t relativePageIndexForLink(HXModelLink* link);
    Ref<OBObject> navigableAnchorForLink(HXModelLink* link);
    // A link for a URL tapped on a page: a URL without a scheme is a package path, taken from the folder of
    // the node's document ("#…" from the document itself). None for a path that climbs out of the package or
    // a scheme neither the book nor the application handles.
    Ref<HXModelLink> linkForURL_inStorage(OBURL* url, OBObject* storage);
    Ref<HXModelLink> linkForURL_inContentNode(OBURL* url, HXModelContentNode* node);
    // The flow body's range that stands for a storage anchor's target (the not-found location for none).
    OBRange bodyRangeForStorageAnchorInFlow_sectionController(HXModelStorageAnchor* anchor, HXSectionController* section);

    // The reading place kept by the annotation controller from one reading to the next.
    void savePlaceholder();
    bool restorePlaceholderWithOverrideLocation(OBObject* anchor);

    OBObject* documentNavigator() override { return this; }  // as the vantage-change initiator

    static void obRegister(OBRegistry&);

private:
    HXDocumentNavigator() = default;
    HXDocumentNavigationModel* navigationModel() const;
    Ref<HXPresentationType> paginatedType() const;
    Ref<HXPresentationType> flowType() const;
    bool inFlow() const;
    bool inPaginated() const;
    uint64_t visiblePageCount() const;
    bool isInTwoPageMode() const;
    uint64_t flowEdgePageIndex(HXSectionController* section);
    HXModelContainerNode* currentSection();
    static OBRange sectionPageRange(HXModelContainerNode* container, HXPresentationType* type);
    static uint64_t lastPageOf(OBRange range);
    HXModelContainerNode* siblingSection(bool next);
    Ref<HXModelStorageAnchor> p_bodyStorageAnchorForAbsolutePageIndex(uint64_t index);
    Ref<HXModelStorageAnchor> p_laidOutBodyStorageAnchor(HXModelContentNode* node, uint64_t relative);
    Ref<HXModelStorageAnchor> p_bodyStorageAnchorForFlow();
    Ref<HXModelStorageAnchor> p_bodyStorageAnchorForFlowInRect(GFRect rect);
    OBRange p_flowPivotRangeForBodyAnchor(HXModelStorageAnchor* anchor);
    void p_scrollToAbsolutePageIndex_animated(uint64_t index, bool animated);
    void p_scrollAcrossSections(const char* willScroll, uint64_t target);
    void moveTo(uint64_t index) { if (index != OBNotFound) setVisibleAbsolutePhysicalPageIndex_animated(index, true); }
    HXPageSpotHistory* history() const;
    using ResolvedBlock = std::function<void(uint64_t absolutePageIndex, HXModelContentNode* node, HXModelLink* link)>;
    void p_resolveLink_andCallBlock(HXModelLink* link, const ResolvedBlock& block);
    Ref<OBObject> p_anchorForLink(HXModelLink* link);
    bool p_followDocumentAnchor_pulse(OBObject* anchor, bool pulse);
    // Dispatched: the accessibility layer moves focus after the jump.
    void p_jumpToStorageAnchor_pulse(HXModelStorageAnchor* anchor, bool pulse);
    void impl_p_jumpToStorageAnchor_pulse(HXModelStorageAnchor* anchor, bool pulse);
    void p_jumpToStorageAnchorOutsideBody(HXModelStorageAnchor* anchor, HXModelContentNode* node, bool pulse);
    void p_jumpToAnnotationAnchor_pulse(OBObject* anchor, bool pulse);
    void p_jumpToPageAnchor(HXModelPageAnchor* anchor);
    void p_jumpToContentNodeAnchor(OBObject* anchor);
    void p_jumpWithBlock_andPulseStorageAnchor(const std::function<void()>& block, HXModelStorageAnchor* pulseAnchor);
    void p_jumpWithBlock_annotation_noteSelectionRange(const std::function<void()>& block, OBObject* annotation, OBRange noteRange);
    void p_pulseStorageAnchor(HXModelStorageAnchor* anchor);
    OBRange p_bodyRangeForStorageAnchorInFlow(HXModelStorageAnchor* anchor);
    OBRange p_bodyRangeForPossiblyAttachedInfo_body(OBObject* info, OBObject* body);
    bool willNavigate(uint64_t index, HXModelContentNode* node);
    void scrollRequest(uint64_t index, GFRect rect, bool animated, bool willPulse);
    uint64_t chapterIndexOf(HXModelContentNode* node);
    HXPresentationType* currentType() const;

    bool _isScrollingAcrossSections = false;
    bool _visitedPagesAfterOpening = false;
    bool _followingAnchor = false;
    Weak<OBObject> _delegate;
    Ref<HXDocumentRoot> _documentRoot;
    Ref<RVDInteractiveCanvasController> _interactiveCanvasController;
    Ref<HXDocumentLinkResolver> _documentLinkResolver;
    Ref<HXModelStorageAnchor> _cachedFlowAnchorForRect;
    GFRect _rectForFlowAnchor = GFRectNull;
};
