#pragma once
// The app's own grid: a vertically scrolling view that shows its data
// source's items as equal cells in rows and columns. It works out how many
// columns fit, spreads them over the width, installs cells only near what
// shows, pools the ones that scroll away by reuse identifier and can show a
// footer below the last row. Its operations come in four groups, kept apart
// below and in the source: layout and reuse; batched inserts, deletes and
// reloads with their animations; touch selection, editing and drag to move
// with automatic scrolling; and the crossfade of cells while the device turns.
//
// Every installed cell carries its index in its tag, offset by 10000.

#include "app/library/gridview/VXGridViewDataSource.h"
#include "app/library/gridview/VXGridViewDelegate.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXScrollView.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class OBTimer;
class VXCellRotationContainer;
class VXGridViewCell;
class VXGridViewUpdateItem;

class VXGridView : public UXScrollView {
public:
    static constexpr int64_t kNotFound = int64_t(OBNotFound);
    static constexpr int64_t kTagOffset = 10000;
    static constexpr int kRotationRows = 6;

    static Ref<VXGridView> make(GFRect frame = GFRectZero) { return makeWithFrame<VXGridView>(frame); }
    // The plain initialiser: a zero frame, and the grab delays 0.08 s (editing) and 0.4 s.
    static Ref<VXGridView> init();
    VXGridView();
    ~VXGridView() override;

    // --- Data source and delegate ---------------------------------------------------------------
    VXGridViewDataSource* dataSource() const { return _dataSource.lock().view; }
    OBObject* dataSourceObject() const { return _dataSource.object().get(); }
    void setDataSource(OBObject* dataSource);
    VXGridViewDelegate* gridDelegate() const { return _gridDelegate.lock().view; }
    // The grid's delegate as an object ("delegate" by name): the scroll view's holds only scroll delegates.
    Ref<OBObject> gridDelegateObject() const { return _gridDelegate.object(); }

    // --- Layout and reuse --------------------------------------------------------------------------
    void reloadData();
    int64_t numberOfItems() const noexcept { return _numberOfItems; }
    int64_t numberOfColumns();
    void invalidateNumberOfColumns();
    // The rule alone: how many cells of the size fit the width; 0 when the sizes make no sense.
    int64_t numberOfColumnsForSize(GFSize size) const;
    // The delegate's answer (within 1 … items) when it gives one, else the rule.
    int64_t cellColumnsForSize(GFSize size);
    int64_t numberOfRows();
    int64_t numberOfRowsForSize(GFSize size);
    GFSize cellSpacing();
    OBRange rangeOfVisibleCells();
    GFRect rectForCellAtIndex(int64_t index);
    std::vector<Ref<VXGridViewCell>> visibleCells() const { return _visibleCells; }
    VXGridViewCell* visibleCellForIndex(int64_t index) const;
    VXGridViewCell* cellForIndex(int64_t index);
    int64_t indexForCell(const VXGridViewCell* cell) const;
    VXGridViewCell* cellAtPoint(GFPoint point);
    VXGridViewCell* dequeueReusableCellWithIdentifier(const std::optional<std::string>& identifier);
    VXGridViewCell* dequeueReusableCell() { return dequeueReusableCellWithIdentifier(std::nullopt); }
    void reuseCell(VXGridViewCell* cell);
    void arrangeVisibleCells();
    void updateContentSize();
    void scrollToCellAtIndex_animated(int64_t index, bool animated);
    void scrollMakingTopmostRowContainCellAtIndex_animated(int64_t index, bool animated);
    void hideCells();
    void showCells();
    bool hidingCells() const noexcept { return _hidingCells; }
    bool isEditing() const noexcept { return _gridFlags.editing; }
    void setEditing(bool editing);
    bool tapToSelectMode() const noexcept { return _gridFlags.tapToSelectMode; }
    void setTapToSelectMode(bool on);
    bool canDeleteCellAtIndex(int64_t index);
    UXView* gridViewHeader() const noexcept { return _gridViewHeader.get(); }
    void setGridViewHeader(Ref<UXView> header);
    bool hideFooterView() const noexcept { return _hideFooterView; }
    void setHideFooterView(bool hide);
    UXView* footerView() const noexcept { return _footerView.get(); }
    // The pooled cells of an identifier (absent counts as ""), for diagnostics and tests.
    size_t pooledCellCount(const std::optional<std::string>& identifier) const;

    GFSize cellSize() const noexcept { return _cellSize; }
    void setCellSize(GFSize size) { _cellSize = size; }
    GFSize minimumGridSpacing() const noexcept { return _minimumGridSpacing; }
    void setMinimumGridSpacing(GFSize spacing) { _minimumGridSpacing = spacing; }
    GFEdgeInsets gridInset() const noexcept { return _gridInset; }
    void setGridInset(GFEdgeInsets inset) { _gridInset = inset; }
    int64_t layoutDirection() const noexcept { return _layoutDirection; }
    void setLayoutDirection(int64_t direction) { _layoutDirection = direction; }
    bool tapAndHoldToReorder() const noexcept { return _tapAndHoldToReorder; }
    void setTapAndHoldToReorder(bool on) { _tapAndHoldToReorder = on; }
    double grabTimerDelayEditing() const noexcept { return _grabTimerDelayEditing; }
    void setGrabTimerDelayEditing(double delay) { _grabTimerDelayEditing = delay; }
    double grabTimerDelayNotEditing() const noexcept { return _grabTimerDelayNotEditing; }
    void setGrabTimerDelayNotEditing(double delay) { _grabTimerDelayNotEditing = delay; }

    void _suspendReloads() { ++_tableReloadingSuspendedCount; }
    void _resumeReloads();

    // --- Batched updates -------------------------------------------------------------------------------
    void beginUpdates();
    void endUpdates();
    void insertCellAtIndex_animated(int64_t index, bool animated);
    void deleteCellAtIndex_animated(int64_t index, bool animated);
    void reloadCellAtIndex(int64_t index);
    void reloadAllCells();
    void deleteCellDidAnimate_finished_context(const std::string& animationID, const OBValue& finished, void* context);
    void layoutAfterDeleteDidAnimate_finished_context(const std::string& animationID, const OBValue& finished,
                                                      void* context);
    int64_t updateCount() const noexcept { return _updateCount; }

    // --- Selection, editing and drag to move -------------------------------------------------------------
    VXGridViewCell* grabbedCell() const { return _grabbedCell.lock().get(); }
    // Dispatched, as is the swap: the accessibility layer announces both.
    void setGrabbedCell(VXGridViewCell* cell);
    VXGridViewCell* selectedCell() const noexcept { return _selectedCell.get(); }
    void _highlightSelectedCell();
    void _cancelCellHighlight();
    void _grabTimerFired();
    void _cancelGrabTimer();
    void _updateGrabbedCellLocation(GFPoint point);
    void _swapGrabbedCell_withOtherCell(VXGridViewCell* grabbed, VXGridViewCell* other);
    void _autoscrollForCell(VXGridViewCell* cell);
    static float _autoscrollDistanceForProximityToEdge(float proximity);
    void _legalizeAutoscrollDistance();
    void _autoscrollTimerFired(OBTimer* timer);
    void _cancelAutoscrollTimer();
    float autoscrollDistance() const noexcept { return _autoscrollDistance; }
    bool isAutoscrolling() const noexcept { return _autoscrollTimer != nullptr; }
    bool hasGrabTimer() const noexcept { return _grabTimer != nullptr; }
    void animateDeletionOfCell(VXGridViewCell* cell);

    // --- Rotation crossfade -------------------------------------------------------------------------------
    void prepareToRotate();
    void performRotationWithDuration(double duration);
    void cleanupAfterRotation();
    const std::vector<std::vector<Ref<VXCellRotationContainer>>>& rotationCellContainers();
    bool isRotating() const noexcept { return _gridFlags.rotating; }
    int64_t rowRangeStart();
    int64_t indexForX_Y(int64_t column, int64_t row);
    GFPoint originForCellAtX_Y(int64_t column, int64_t row);

    static void obRegister(OBRegistry&);

protected:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();

private:
    struct GridFlags {
        bool delegateWillDisplayCellForIndex : 1 = false;
        bool delegateWillSelectItemAtIndex : 1 = false;
        bool delegateDidSelectItemAtIndex : 1 = false;
        bool delegateUpdateSelectedCell : 1 = false;
        bool delegateMoveCell : 1 = false;
        bool delegateGrabCell : 1 = false;
        bool delegateDeleteItemAtIndex : 1 = false;
        bool delegateCanDeleteCellAtIndex : 1 = false;
        bool delegateCanMoveCellAtIndex : 1 = false;
        bool delegateNumberOfColumnsForSize : 1 = false;
        bool needsReload : 1 = false;
        bool rotating : 1 = false;
        bool editing : 1 = false;
        bool reloadSkippedDuringSuspension : 1 = false;
        bool tapToSelectMode : 1 = false;
    };
    using UpdateList = std::vector<Ref<VXGridViewUpdateItem>>;

    void commonSetup();
    void impl_setGrabbedCell(VXGridViewCell* cell);
    void impl_swapGrabbedCell_withOtherCell(VXGridViewCell* grabbed, VXGridViewCell* other);
    void impl_setDelegate(OBObject* delegate);
    void impl_setFrame(GFRect frame);
    void impl_setBounds(GFRect bounds);
    VXGridViewCell* _installNewCellAtIndex(int64_t index);
    int64_t dataIndexForDisplayIndex(int64_t index) const;
    bool sizesAreUsable() const;
    GFFloat rowPitch();
    void shiftTags(int64_t from, int64_t delta, bool strictlyAbove);

    // Batches.
    void _setupCellAnimations();
    void _endCellAnimations();
    UpdateList* _arrayForUpdateAction(int32_t action);
    void addUpdate(int32_t action, int64_t index);
    bool isPendingDelete(int64_t index) const;
    void letGoOfTouchedCell();
    void applyPendingInserts();
    void applyPendingReloads();

    // Touches.
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void passTouchesToScrollView(const char* selector, const UXTouchSet& touches, UXEvent* event);
    void dropSelection();
    void scheduleGrabTimer();
    void dropGrabbedCell(VXGridViewCell* cell);

    // Rotation.
    void forEachContainer(const std::function<void(int64_t column, int64_t row, VXCellRotationContainer*)>& body);

    GFSize _cellSize{75, 75};
    int64_t _numberOfItems = 0;
    GFSize _minimumGridSpacing{4, 4};
    int64_t _layoutDirection = 0;
    std::vector<Ref<VXGridViewCell>> _visibleCells;
    std::map<std::string, std::vector<Ref<VXGridViewCell>>> _reusableCells;
    Ref<VXGridViewCell> _selectedCell;
    GFPoint _oldContentOffset{};
    std::vector<std::vector<Ref<VXCellRotationContainer>>> _cellContainerMatrix;
    int64_t _grabIndex = 0;
    GFPoint _grabPoint{};
    Ref<OBTimer> _grabTimer;
    double _grabTimerDelayEditing = 0;
    double _grabTimerDelayNotEditing = 0;
    int64_t _updateCount = 0;
    int64_t _tableReloadingSuspendedCount = 0;
    Ref<OBTimer> _autoscrollTimer;
    float _autoscrollDistance = 0;
    std::optional<UpdateList> _insertItems, _deleteItems, _reloadItems;
    int32_t _deleteAnimationCount = 0;
    std::optional<UpdateList> _cellsToDelete;
    bool _tapAndHoldToReorder = false;
    GFEdgeInsets _gridInset{};
    Ref<UXView> _gridViewHeader;
    bool _numberOfColumnsValid = false;
    uint64_t _numberOfColumns = 0;
    GridFlags _gridFlags;
    std::vector<Ref<VXGridViewCell>> _cellsForReuse;
    bool _hidingCells = false;
    bool _hideFooterView = false;
    OBWeakDelegate<VXGridViewDataSource> _dataSource;
    OBWeakDelegate<VXGridViewDelegate> _gridDelegate;
    Weak<VXGridViewCell> _grabbedCell;
    Ref<UXView> _footerView;
};
