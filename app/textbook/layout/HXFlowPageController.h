#pragma once
// Shows a content node in flow as one tall page whose body text is cut into
// chunks of whole paragraphs (five, or one in compact flow), each standing at
// an estimated height until it is really laid out. Keeps the chunk table (tops,
// heights, text ranges) as plain values, maps points to chunks and snaps flicks
// to chunk tops. A real height moves every later chunk; the layout observer is
// told first so it can take a layout anchor.
//
// It answers the page-controller protocol for its one page. Its page layout
// (HXFlowPageLayout) registers itself while it is in a layout controller; when
// none is on a canvas the controller lays out into a page of its own, in a
// layout controller without canvas.
//
// One recursive lock guards the table and the registered layout; it is taken
// before the layout controller's tree lock, never after. teardown must
// come before the last release: the offscreen section holds the controller.

#include "app/textbook/layout/HXFlowBodyChunkInfo.h"
#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXPageController.h"
#include "app/textbook/layout/HXPageControllerDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class HXFlowLayoutAnchor;
class HXFlowPageLayout;
class HXModelBodyTextInfo;
class HXModelStorageAnchor;
class HXOffscreenLayoutController;
class HXSectionInfo;
class HXModelContentNode;
class HXModelFlowPageInfo;
class HXPagePositionController;
class HXPresentationType;
class HXWPStorage;
class OBRegistry;

class HXFlowPageController : public OBObject, public HXPageController {
public:
    static constexpr double kEstimatedChunkHeight = 750;
    static constexpr double kHeightBeforeLoading = 5000;
    static constexpr uint64_t kParagraphsPerChunk = 5;
    static constexpr double kSnapVelocity = 0.2;

    // One chunk: its top below the body's top, its estimated or measured height, its text.
    struct BodyHint {
        double top = 0;
        double height = kEstimatedChunkHeight;
        OBRange textRange{0, 0};
        Ref<HXFlowBodyChunkInfo> info;
    };

    // "initWithDelegate:layoutObserver:contentNode:presentationType:": neither the delegate nor the
    // observer is held. A node whose page count for the type is not 1 is reported.
    static Ref<HXFlowPageController> makeWithDelegate_layoutObserver_contentNode_presentationType(
        HXPageControllerDelegate* delegate, HXFlowLayoutObserver* observer, HXModelContentNode* node,
        HXPresentationType* type);
    ~HXFlowPageController() override;

    // Ends the controller's use: the page layout's timer stops, the offscreen page goes, every field and
    // chunk is let go. Afterwards nothing is laid out.
    void teardown();
    bool isTornDown() const;
    // The table's lock, for a caller that also takes its layout controller's tree
    // lock: this one first, as every request here does, so the two never cross.
    std::unique_lock<std::recursive_mutex> lockTable() const { return std::unique_lock<std::recursive_mutex>(_lock); }
    void prepareForLayout();
    bool isLoaded() const;
    std::vector<BodyHint> bodyHints() const;

    HXPageControllerDelegate* delegate() const noexcept { return _delegate; }
    void setDelegate(HXPageControllerDelegate* delegate) { _delegate = delegate; }
    void setContentNode(HXModelContentNode* node);
    void setPresentationType(HXPresentationType* type);
    HXPagePositionController* pagePositionController();
    HXModelBodyTextInfo* bodyInfo();
    // The node's one page, found on first use.
    HXModelFlowPageInfo* flowPageInfo();
    HXOffscreenLayoutController* drawablesLayoutController() const noexcept { return _drawablesLayoutController.get(); }
    // The one page layout registered (not held); none while no layout controller holds one.
    HXFlowPageLayout* cachedPageLayout() const;
    bool cachedPageLayoutValidated() const;
    void setCachedPageLayoutValidated(bool validated);
    HXModelStorageAnchor* cachedAnchorForRect() const;
    GFRect rectForAnchor() const;

    // Layout requests, run with the page layout (the registered one, else one made offscreen). Paddings
    // are in-out: on return they hold what is still missing above and below.
    void layoutContentAtLayoutAnchor_padAbove_padBelow(HXFlowLayoutAnchor* anchor, double* padAbove, double* padBelow);
    void layoutContentFromBottom(double* padAbove);
    void layoutContentFromTop(double* padBelow);
    // The body character under the rect (page coordinates) as a one-character anchor; with the flag, the
    // nearest chunk's edge when no text is under it. Kept for the same rect.
    Ref<HXModelStorageAnchor> bodyAnchorForRect(GFRect rect);
    Ref<HXModelStorageAnchor> bodyAnchorForRect_onMissReturnClosestBody(GFRect rect, bool closest);
    uint64_t firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex(GFRect rect, uint64_t page);
    uint64_t firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex_onMissReturnClosestBody(GFRect rect,
                                                                                                    uint64_t page,
                                                                                                    bool closest);
    GFPoint originOfCharacterIndex_forRelativePageIndex(uint64_t index, uint64_t page);
    OBRange firstLineInRect_fromCharIndex(GFRect rect, uint64_t charIndex);
    // Runs the block with the page layout validated; none (reported) when no layout can be had.
    void p_withPageLayoutPerformBlock(const std::function<void(HXFlowPageLayout*)>& block);

    void clearLayout() {}
    void clearCTCache() {}
    void layoutThroughRelativePageIndex_layoutController(uint64_t, OBObject*) {}
    // Search over a flow page is not offered: reported, and the neutral answers.
    uint64_t rootSearchTargetCountThroughIndex(uint64_t index);
    void withRootSearchTargetAtIndex_executeBlock(uint64_t index, const std::function<void(OBObject*)>& block);
    uint64_t nextRootSearchTargetIndexFromIndex_forString_options_inDirection(uint64_t start, const std::string& needle,
                                                                              uint64_t options, int64_t direction);

    // HXPageController.
    HXModelContentNode* contentNode() override { return _contentNode.get(); }
    HXPresentationType* presentationType() override { return _presentationType.get(); }
    uint64_t pageCount() override { return 1; }
    HXModelPageInfo* pageInfoForRelativePageIndex(uint64_t index) override;
    GFPoint pageOriginForRelativePageIndex_pageFrame(uint64_t index, GFRect pageFrame) override;
    bool needsAnnotationSourceForLayout(OBObject*) override { return true; }
    bool allowsDescendersToClip() override;
    HXPageHint* i_pageHintForPageIndex(uint64_t index) override;
    void i_setPageHintSize_forRelativePageIndex(GFSize size, uint64_t index) override;
    void i_trimPageAtIndex_toCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t pageIndex, uint64_t charIndex,
                                                                              RVWPLayoutTarget* target,
                                                                              uint64_t footnoteCount) override;
    RVWPOffscreenColumn* i_columnPriorToPageIndex(uint64_t index) override;
    RVWPOffscreenColumn* i_columnAfterPageIndex(uint64_t index) override;
    RVDHint* i_firstChildHintAfterPageIndex(uint64_t index) override;
    RVWPTopicNumberHints* i_topicHintsPriorToPageIndex(uint64_t) override { return nullptr; }
    RVWPTopicNumberHints* i_topicHintsAfterPageIndex(uint64_t) override { return nullptr; }
    void i_inflateColumnsInBodyLayout(HXBodyLayout* bodyLayout) override;
    void i_registerPageLayout(HXPageLayout* pageLayout) override;
    void i_unregisterPageLayout(HXPageLayout* pageLayout) override;
    GFRect i_rectForSectionLayout() override;

    double bodyOffset();
    uint64_t bodyIndexClosestToPoint(GFPoint point);
    double bodyTopAtIndex(uint64_t index);
    GFSize desiredPageSizeForRelativePageIndex(uint64_t index);
    GFSize widgetStackMaxContainerSizeForSize(GFSize size);
    // A fast flick ending inside a chunk ends at a chunk top instead: the chunk's own going up, the next
    // one going down when it was already in sight. visibleHeight is the scroll view's frame height.
    bool scrollViewWillEndDragging_withVelocity_originalContentOffset_targetContentOffset(
        double visibleHeight, GFPoint velocity, GFPoint originalOffset, GFPoint* targetOffset);

    // The chunk whose text holds the index; none past the text.
    HXModelBodyTextInfo* bodyInfoForCharIndex_forceLayout(uint64_t index, bool force);
    HXModelBodyTextInfo* bodyInfoForAnchoredCharIndex_forceLayout(uint64_t index, bool force);
    uint64_t relativePageIndexForCharIndex_forceLayout(uint64_t, bool) { return 0; }
    uint64_t relativePageIndexForAnchoredCharIndex_forceLayout(uint64_t, bool) { return 0; }

    // Services to the flow page and body layouts.
    uint64_t i_bodyCount();
    GFRect i_rectForBodyIndex(uint64_t index);
    // A height that is not finite keeps the chunk's current one (reported).
    void i_setHeight_forBodyIndex(double height, uint64_t index);
    OBRange i_textRangeForBodyIndex(uint64_t index);
    HXFlowBodyChunkInfo* i_infoForBodyIndex(uint64_t index);
    double i_gutterOverhang();
    void i_setGutterOverhang(double overhang);
    GFRect i_rectForPageLayout();

    static void obRegister(OBRegistry&);

private:
    HXFlowPageController(HXPageControllerDelegate* delegate, HXFlowLayoutObserver* observer, HXModelContentNode* node,
                         HXPresentationType* type);
    using Lock = std::lock_guard<std::recursive_mutex>;

    HXWPStorage* bodyStorage();
    void buildBodyHints();
    HXFlowPageLayout* pageLayoutForRequest(const char* selector);
    uint64_t closestBodyCharacterIndex(HXFlowPageLayout& layout, GFRect rect);
    GFRect bodyFrame();
    bool hasChunk(uint64_t index, const char* selector, const char* message);

    mutable std::recursive_mutex _lock;
    HXPageControllerDelegate* _delegate;
    HXFlowLayoutObserver* _layoutObserver;
    Ref<HXModelContentNode> _contentNode;
    Ref<HXPresentationType> _presentationType;
    Ref<HXModelFlowPageInfo> _pageInfo;
    Ref<HXModelBodyTextInfo> _bodyInfo;
    Ref<HXOffscreenLayoutController> _drawablesLayoutController;
    Ref<HXSectionInfo> _offscreenSectionInfo;
    bool _isLoaded = false;
    bool _tornDown = false;
    std::vector<BodyHint> _bodyHints;
    double _gutterOverhang = 0;
    Weak<HXFlowPageLayout> _cachedPageLayout;  // not held: it unregisters before it leaves its controller
    bool _cachedPageLayoutValidated = false;
    Ref<HXModelStorageAnchor> _cachedAnchorForRect;
    GFRect _rectForAnchor{};
};
