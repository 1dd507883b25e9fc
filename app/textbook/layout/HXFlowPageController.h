#pragma once
// Shows a content node in flow as one tall page whose body text is cut into
// chunks of whole paragraphs (five, or one in compact flow), each standing at
// an estimated height until it is really laid out. Keeps the chunk table (tops,
// heights, text ranges) as plain values, maps points to chunks and snaps flicks
// to chunk tops. A real height moves every later chunk; the layout observer is
// told first so it can take a layout anchor.
//
// One recursive lock guards the table. teardown must come before the last release.

#include "app/textbook/layout/HXFlowBodyChunkInfo.h"
#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXPageControllerDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <mutex>
#include <vector>

class HXModelBodyTextInfo;
class HXModelContentNode;
class HXModelFlowPageInfo;
class HXPagePositionController;
class HXPresentationType;
class HXWPStorage;
class OBRegistry;

class HXFlowPageController : public OBObject {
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

    void teardown();
    void prepareForLayout();
    bool isLoaded() const;
    std::vector<BodyHint> bodyHints() const;

    HXPageControllerDelegate* delegate() const noexcept { return _delegate; }
    HXModelContentNode* contentNode() const noexcept { return _contentNode.get(); }
    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }
    HXPagePositionController* pagePositionController();
    uint64_t pageCount() { return 1; }
    HXModelFlowPageInfo* pageInfoForRelativePageIndex(uint64_t index);
    HXModelBodyTextInfo* bodyInfo();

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
    GFRect i_rectForSectionLayout();

    static void obRegister(OBRegistry&);

private:
    HXFlowPageController(HXPageControllerDelegate* delegate, HXFlowLayoutObserver* observer, HXModelContentNode* node,
                         HXPresentationType* type);
    using Lock = std::lock_guard<std::recursive_mutex>;

    HXWPStorage* bodyStorage();
    void buildBodyHints();
    GFRect bodyFrame();
    bool hasChunk(uint64_t index, const char* selector, const char* message);

    mutable std::recursive_mutex _lock;
    HXPageControllerDelegate* _delegate;
    HXFlowLayoutObserver* _layoutObserver;
    Ref<HXModelContentNode> _contentNode;
    Ref<HXPresentationType> _presentationType;
    Ref<HXModelFlowPageInfo> _pageInfo;
    Ref<HXModelBodyTextInfo> _bodyInfo;
    bool _isLoaded = false;
    bool _tornDown = false;
    std::vector<BodyHint> _bodyHints;
    double _gutterOverhang = 0;
};
