#pragma once
// Paginates one content node's body text through the body boxes of its fixed
// pages, strictly in order from the first page that needs layout, and keeps a
// page hint per laid-out page from which the page is rebuilt alone. Hints also
// come without layout: from the book's line hints or from background pagination
// results. It keeps the page layouts that exist for its pages (on a canvas or
// its own offscreen controller), answers their questions about neighbouring
// pages, and maps characters to pages, bodies and points.
//
// One recursive lock guards it; the section controller calls it from the main
// thread and the engine's layout work, a background pagination from its worker.
// teardown must come before the last release: the offscreen section holds it.

#include "app/textbook/layout/HXPageController.h"
#include "app/textbook/layout/HXPageControllerDelegate.h"
#include "app/textbook/layout/HXPageHintController.h"

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/persistence/RVKSearchTargetProvider.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutOwner.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class HXBodyTextWrapController;
class HXModelBodyTextInfo;
class HXOffscreenLayoutController;
class HXPagePositionController;
class HXSectionInfo;
class HXWPStorage;
class OBRegistry;
class RVDLayoutController;
class RVWPLayoutManager;
class RVWPLayoutState;

class HXPaginatedPageController : public OBObject,
                                  public HXPageController,
                                  public RVWPLayoutOwner,
                                  public RVKSearchTargetProvider {
public:
    // A cache of more layouts than this drops the offscreen ones first.
    static constexpr size_t kLayoutCacheLimit = 16;

    // "initWithDelegate:contentNode:paginationController:presentationType:": the delegate and the
    // pagination controller are not held; the type is copied with its size fixed.
    static Ref<HXPaginatedPageController> makeWithDelegate_contentNode_paginationController_presentationType(
        HXPageControllerDelegate* delegate, HXModelContentNode* node, OBObject* paginationController,
        HXPresentationType* type);
    ~HXPaginatedPageController() override;

    void teardown();
    void clearLayout();
    void clearCTCache();
    HXPageHintController* pageHints();
    uint64_t firstPageIndexNeedingLayout() const;
    bool layoutIsComplete();

    void layoutThroughRelativePageIndex_layoutController(uint64_t index, RVDLayoutController* layoutController);
    GFSize desiredPageSizeForRelativePageIndex(uint64_t index);
    HXPageControllerDelegate* delegate() const noexcept { return _delegate; }
    HXPagePositionController* pagePositionController();
    void setPresentationType(HXPresentationType* type);
    void setContentNode(HXModelContentNode* node);
    HXWPStorage* bodyStorage();
    HXOffscreenLayoutController* offscreenLayoutController() const noexcept { return _layoutController.get(); }
    RVWPLayoutManager* layoutManagerIfMade() const noexcept { return _layoutManager.get(); }
    size_t cachedPageLayoutCount() const;

    // Lookups.
    OBRange bodyRangeForRelativePageIndex_forceLayout_allowAfterLayoutPoint(uint64_t page, bool force, bool allowAfterLayoutPoint) {
        return bodyRangeFor(page, force, allowAfterLayoutPoint, false);
    }
    uint64_t relativePageIndexForCharIndex_forceLayout(uint64_t index, bool force);
    uint64_t relativePageIndexForAnchoredCharIndex_forceLayout(uint64_t index, bool force);
    HXModelBodyTextInfo* bodyInfoForCharIndex_forceLayout(uint64_t index, bool force);
    HXModelBodyTextInfo* bodyInfoForAnchoredCharIndex_forceLayout(uint64_t index, bool force);
    uint64_t firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex(GFRect rect, uint64_t page);
    GFPoint originOfCharacterIndex_forRelativePageIndex(uint64_t index, uint64_t page);
    // Pages as root search targets: target n is page n.
    uint64_t rootSearchTargetCountThroughIndex(uint64_t index) override;
    void withRootSearchTargetAtIndex_executeBlock(uint64_t index, const std::function<void(HXPageLayout*)>& block);
    // Direction 0: the next page after the start (not found: from the first) with a hit in its body text,
    // in the attachments anchored in that text or in the page's own drawables; 1: the previous one before
    // it; other directions: not found.
    uint64_t nextRootSearchTargetIndexFromIndex_forString_options_inDirection(uint64_t start, const std::string& needle,
                                                                              uint64_t options, int64_t direction) override;
    // The same with the page as a plain object, for in-book search over a navigation unit's page controllers.
    void withRootSearchTargetAtIndex_executeBlock(uint64_t index, const std::function<void(OBObject*)>& block) override;
    // Under the lock: lays out through the page, then hands its layout (made offscreen if needed) to the block.
    void p_performBlock_withPageLayoutAtRelativeIndex(const std::function<void(HXPageLayout*)>& block, uint64_t page);

    // HXPageController.
    HXModelContentNode* contentNode() override { return _contentNode.get(); }
    HXPresentationType* presentationType() override { return _presentationType.get(); }
    uint64_t pageCount() override;
    HXModelPageInfo* pageInfoForRelativePageIndex(uint64_t index) override;
    GFPoint pageOriginForRelativePageIndex_pageFrame(uint64_t index, GFRect pageFrame) override;
    bool needsAnnotationSourceForLayout(OBObject* layout) override;
    bool allowsDescendersToClip() override;
    HXPageHint* i_pageHintForPageIndex(uint64_t index) override;
    void i_setPageHintSize_forRelativePageIndex(GFSize size, uint64_t index) override;
    void i_trimPageAtIndex_toCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t pageIndex, uint64_t charIndex,
                                                                              RVWPLayoutTarget* target,
                                                                              uint64_t footnoteCount) override;
    RVWPOffscreenColumn* i_columnPriorToPageIndex(uint64_t index) override;
    RVWPOffscreenColumn* i_columnAfterPageIndex(uint64_t index) override;
    RVDHint* i_firstChildHintAfterPageIndex(uint64_t index) override;
    RVWPTopicNumberHints* i_topicHintsPriorToPageIndex(uint64_t index) override;
    RVWPTopicNumberHints* i_topicHintsAfterPageIndex(uint64_t index) override;
    void i_inflateColumnsInBodyLayout(HXBodyLayout* bodyLayout) override;
    void i_registerPageLayout(HXPageLayout* pageLayout) override;
    void i_unregisterPageLayout(HXPageLayout* pageLayout) override;
    GFRect i_rectForSectionLayout() override;

    // RVWPLayoutOwner.
    bool caresAboutStorageChanges() override { return true; }
    RVWPTextWrap* textWrapper() override;
    RVWPLineHintCollection* lineHintsForTarget(RVWPLayoutTarget* target) override;
    bool shouldAllowFinishingPartionedAttachmentLayout() override;
    void layoutManagerNeedsLayout(RVWPLayoutManager* manager) override;
    void layoutManager_didClearDirtyRangeWithDelta_afterCharIndex(RVWPLayoutManager* manager, int64_t delta,
                                                                  uint64_t charIndex) override;

    static void obRegister(OBRegistry&);

private:
    HXPaginatedPageController(HXPageControllerDelegate* delegate, HXModelContentNode* node, OBObject* paginationController,
                              HXPresentationType* type);
    using Lock = std::lock_guard<std::recursive_mutex>;

    RVWPLayoutManager* layoutManager();
    void destroyLayoutState();
    Ref<OBObject> paginationResults();
    uint64_t storageLength();
    // A chapter of one page shown alone in a two-up unit: the section is two pages wide, the page centred.
    bool singlePageChapterShownTwoUp();
    void adoptPaginationResults();
    void layoutThrough(uint64_t index, RVDLayoutController* layoutController);
    void processWidowsAndInflation(RVDLayoutController* layoutController);
    // False when the page got no hint (its node has no page or body yet): the layout point stays before it.
    bool layoutNextPage(RVDLayoutController* layoutController);
    bool makeHintWithoutLayout(uint64_t page);
    Ref<HXPageHint> resultsHintForPage(uint64_t page);
    void setBodylessStubHint(HXPageHint& hint, uint64_t page);
    void realLayout(HXPageLayout& pageLayout, bool textLeft);
    void recordPageHint(uint64_t page, HXPageLayout& pageLayout);
    void writeBodySizes(HXPageLayout& pageLayout);
    void afterLayout();
    void performWithPageLayout(uint64_t page, RVDLayoutController* preferred, const std::function<void(HXPageLayout*)>& block);
    void clearOffscreenLayouts();
    void dropOrphans();
    HXPageLayout* cachedLayout(uint64_t page, RVDLayoutController* preferred) const;
    // The live cached layouts of the pages first…last, in page order (a copy: the work may change the cache).
    std::vector<Ref<HXPageLayout>> cachedLayoutsFrom(uint64_t first, uint64_t last = OBNotFound) const;
    void pageNeedsLayout(uint64_t page);
    uint64_t endOfLaidOutText();

    HXPageHint* pageHintFor(uint64_t page, bool force, bool allowAfterLayoutPoint);

    uint64_t lastPageIndexWithBodyAfterPageIndex(uint64_t page);
    uint64_t pageIndexForCharIndex(uint64_t index, bool force, bool searchAfterLayoutPoint, bool anchored);
    OBRange bodyRangeFor(uint64_t page, bool force, bool allowAfterLayoutPoint, bool anchored);
    HXModelBodyTextInfo* bodyInfoFor(uint64_t index, bool force, bool anchored);
    static constexpr const char* searchSelector =
        "-[HXPaginatedPageController nextRootSearchTargetIndexFromIndex:forString:options:inDirection:]";
    uint64_t searchablePageCount();
    bool attachmentsOfPageHoldString(uint64_t page, std::string_view needle, uint64_t options);
    bool drawablesOfPageHoldString(uint64_t page, std::string_view needle, uint64_t options);
    uint64_t nextSearchTarget(uint64_t start, std::string_view needle, uint64_t options);
    uint64_t previousSearchTarget(uint64_t start, std::string_view needle, uint64_t options);

    mutable std::recursive_mutex _lock;
    HXPageControllerDelegate* _delegate;  // not held: the section controller or the operation owns this controller
    Ref<HXModelContentNode> _contentNode;
    Ref<HXPresentationType> _presentationType;
    Ref<HXPageHintController> _pageHints;
    Ref<HXBodyTextWrapController> _wrapController;
    Ref<HXOffscreenLayoutController> _layoutController;
    Ref<HXSectionInfo> _sectionInfo;
    // Not held: a layout unregisters before it leaves its controller; one dropped without that reads as gone.
    std::multimap<uint64_t, Weak<HXPageLayout>> _pageLayoutCache;
    Ref<RVWPLayoutManager> _layoutManager;
    Ref<RVWPLayoutState> _layoutState;
    bool _doingLayout = false;
    bool _layingPages = false;  // through a run of pages, the hints made without layout included
    uint64_t _firstPageIndexNeedingLayout = 0;
    Weak<OBObject> _paginationController;
    Ref<OBObject> _lastColumnProxy;  // the column last handed to the text engine, kept alive for it
};
