#pragma once
// The layout of a drag-and-drop review question: its picture with a target
// point per answer, and a drawer of answer placards the reader drags onto the
// points. It places picture and drawer in the question's frame (one above the
// other, or side by side in a compact height), the targets on their points,
// and each placard in its drawer cell or beside the target the stored answer
// puts it on. Sizes from the book (picture size, target regions) that are not
// finite or are negative read as 0, and no grid divides by an empty row or
// column; a question without choices shows its picture over an empty drawer.

#include "platform/core/OBRange.h"
#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayoutDelegate.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <vector>

class HXDocumentRoot;
class HXWReviewDragTargetLayout;
class HXWReviewDraggablePlacardLayout;
class HXWReviewQuestion;
class RVWReviewMatchingAnswerState;

// The question's geometry as plain numbers, for a mode, a choice count and the question's size.
struct HXWReviewImageWithTargetsGeometry {
    enum Mode : int64_t { kRegular = 0, kCompactWidth = 1, kCompactHeight = 2 };
    static constexpr double kLargestTextColumnWidth = 185, kCompactHeightTextColumnWidth = 80;
    static constexpr double kTextRowHeight = 34, kPlacardInset = 5, kDrawerBaseHeight = 68;
    static constexpr double kDrawerMinHeight = 10, kDrawerMaxHeight = 200, kSideGap = 15;
    static constexpr double kPlacedDistance = 33;
    static constexpr uint64_t kMostGridPlacards = 9;

    int64_t mode = kRegular;
    uint64_t count = 0;       // the choices
    GFSize size{0, 0};        // the question's frame
    bool imagePlacards = false;
    GFSize imageSize{0, 0};   // the picture's own size
    bool hasImage = false;    // a question without a picture has no width to report

    struct Grid {
        uint64_t rows = 0, columns = 0;
        double rowHeight = 0, columnWidth = 0;
        bool centreLastRow = false;
        bool operator==(const Grid&) const = default;
    };
    struct Frames {
        GFRect image = GFRectNull, drawer = GFRectNull;
    };

    double padding() const;            // horizontal and vertical placard padding
    double imagePadding() const;
    double imagePlacardSide() const;
    double largestColumnWidth() const;
    GFSize drawerSize() const;         // before centring
    Frames frames() const;
    Grid textGrid(GFSize drawer) const;
    GFSize placardTextSize(GFSize drawer) const;  // the zero size past nine choices
    GFPoint drawerOrigin(GFRect drawer, uint64_t index, GFSize placard) const;
    // A target region's centre (in picture pixels) on the laid-out picture; reports a picture without width.
    GFPoint targetPosition(GFRect imageFrame, GFPoint regionCentre) const;
    // Where a placard of that size stands beside a target at the point, for the target choice's placement.
    static GFPoint placedOrigin(GFPoint target, GFSize placard, int32_t placement);
    // The wedge a placed placard shows for the target choice's placement (0 for none).
    static int32_t arrowForPlacement(int32_t placement);
};

class HXWReviewImageWithTargetsLayout : public HXWContainerLayout,
                                        public RVDLayoutGeometryProvider,
                                        public HXWReviewDraggablePlacardLayoutDelegate {
public:
    // "initWithQuestion:index:delegate:"
    static Ref<HXWReviewImageWithTargetsLayout> makeWithQuestion_index_delegate(HXWReviewQuestion* question, uint64_t index,
                                                                                OBObject* delegate);
    void initWithQuestion_index_delegate(OBObject* question, uint64_t index, OBObject* delegate);
    ~HXWReviewImageWithTargetsLayout() override;

    uint64_t questionIndex() const noexcept { return _questionIndex; }
    HXWReviewQuestion* question() const noexcept { return _question.get(); }
    OBObject* delegate() const { return _delegate.lock().get(); }
    const std::vector<Ref<HXWReviewDraggablePlacardLayout>>& placardLayouts() const noexcept { return _placardLayouts; }
    const std::vector<Ref<HXWReviewDragTargetLayout>>& targetLayouts() const noexcept { return _targetLayouts; }
    HXWReviewDraggablePlacardLayout* layoutForChoiceIndex(uint64_t index) const;
    HXWReviewDragTargetLayout* layoutForTargetIndex(uint64_t index) const;

    HXWReviewImageWithTargetsGeometry geometryNumbers() const;
    GFRect imageFrame();
    GFRect drawerFrame();
    GFSize placardTextSize();
    GFPoint targetPositionForIndex(uint64_t index);
    int32_t placardArrowPlacementforTarget(uint64_t target) const;  // "placardArrowPlacementforTarget:"
    void updatePlacardLayouts();
    // The inherited invalidation, then the picture, drawer and text caches are made again when next asked.
    void invalidateSize();
    void reviewQuestionAnswerUpdated() { updatePlacardLayouts(); }
    // The stored answer as a matching state, or none.
    Ref<RVWReviewMatchingAnswerState> storedMatchingState() const;

    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    GFPoint draggablePlacardLayout_originForSize(OBObject* placard, GFSize size) override;
    GFEdgeInsets draggablePlacardLayoutInsets(OBObject*) override;
    GFEdgeInsets draggablePlacardLayoutTextInsets(OBObject*) override;
    double draggablePlacardLayoutTextMaxWidth(OBObject* placard) override;
    double draggablePlacardLayoutTextHeight(OBObject*) override { return placardTextSize().height; }
    double draggablePlacardLayoutTextWidth(OBObject*) override { return placardTextSize().width; }
    GFSize draggablePlacardLayout_imageSizeForSize(OBObject*, GFSize) override;

    static void obRegister(OBRegistry&);

private:
    HXWReviewImageWithTargetsLayout() = default;
    HXDocumentRoot* documentRoot() const;
    int64_t mode() const;
    GFSize questionSize() const;
    void computeFrames();
    void makePlacardsAndTargets();
    OBClass* impl_repClassOverride();
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
    void impl_updateChildrenFromInfo();
    bool impl_dependentsRelyOnSize() { return true; }
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout*) { return {Ref<RVDLayout>(this)}; }

    uint64_t _questionIndex = OBNotFound;
    Ref<HXWReviewQuestion> _question;
    Weak<OBObject> _delegate;
    std::vector<Ref<HXWReviewDraggablePlacardLayout>> _placardLayouts;
    std::vector<Ref<HXWReviewDragTargetLayout>> _targetLayouts;
    bool _made = false;
    GFSize _placardTextSize{0, 0};
    GFRect _imageFrame = GFRectNull;
    GFRect _drawerFrame = GFRectNull;
    GFSize _framesSize{-1, -1};  // the question's size and mode the caches were made for
    int64_t _framesMode = -1;
};
