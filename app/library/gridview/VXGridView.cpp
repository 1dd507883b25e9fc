/*
 * Lays out cells in rows and columns in a scroll view, keeping just those near the screen, fetched
 * from a weakly held data source. A cell's index lives in its tag; layout retires cells that left
 * the visible range into pools and installs those that entered. Inserts, deletes and reloads
 * collect in nested batches that suspend full reloads; deleted items leave once their shrinking
 * animation ends. A resting finger grabs a cell, and dragging it reshuffles tags until the drop is
 * reported to the delegate. Rotation lends the cells to crossfade containers and halts layout
 * meanwhile.
 */
#include "app/library/gridview/VXGridView.h"

#include "app/library/gridview/VXCellRotationContainer.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/library/gridview/VXGridViewUpdateItem.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXGridView);

namespace {
constexpr double kHighlightDelay = 0.08;
// In points and applied to each axis on its own, so a diagonal move of 20 and 20 still counts as a
// resting finger.
constexpr GFFloat kSlop = 25;
// Cells within this distance above and below the bounds are installed early, so a short scroll
// finds them in place.
constexpr GFFloat kVisibleMargin = 30;
constexpr float kAutoscrollZone = 84;
constexpr double kAutoscrollInterval = 1.0 / 60;
constexpr double kGrabDuration = 0.225;
constexpr double kShrinkDuration = 0.2;
constexpr double kGlideDuration = 0.3;

// Halves away from zero, as the grid rounds its cell origins.
GFFloat R(GFFloat v) { return std::round(v); }
bool isFiniteValue(GFFloat v) { return std::isfinite(v); }
// Cells without an identifier and cells with an empty one share a pool.
std::string poolKey(const std::optional<std::string>& identifier) { return identifier.value_or(""); }

// Timers and the delayed highlight run in the common modes: a finger on a scroll view puts the
// main loop in its tracking mode, and the grid's timers measure exactly that finger's rest.
void scheduleInCommonModes(OBTimer* timer) { OBRunLoop::mainRunLoop()->addTimer_forMode(timer, OBRunLoopCommonModes); }
}  // namespace

Ref<VXGridView> VXGridView::init() {
    Ref<VXGridView> grid = make(GFRectZero);
    // Seconds a finger rests before a grab; scheduleGrabTimer picks the first while editing and
    // the second otherwise.
    grid->_grabTimerDelayEditing = 0.08;
    grid->_grabTimerDelayNotEditing = 0.4;
    return grid;
}

VXGridView::VXGridView() = default;

VXGridView::~VXGridView() {
    // The run loop holds a scheduled timer on its own, and a pending highlight names this grid as
    // its target, so both are called off before the grid goes.
    if (_autoscrollTimer) _autoscrollTimer->invalidate();
    if (_grabTimer) _grabTimer->invalidate();
    obCancelPreviousPerformRequests(this);
}

void VXGridView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("initWithFrame:"), frame);
    commonSetup();
}

void VXGridView::commonSetup() {
    _visibleCells.clear();
    _reusableCells.clear();
    _cellsForReuse.clear();
    _gridFlags.needsReload = true;
    _minimumGridSpacing = {4, 4};
    _cellSize = {75, 75};
    // The toolkit offers no application-wide layout direction: left to right unless a client says.
    _layoutDirection = 0;
    setAlwaysBounceVertical(true);
    // Touches reach the cells at once: the grab timer measures how long a finger rests.
    setDelaysContentTouches(false);
}

// The new source is asked at the next layout, not here. Setting the same source again does
// nothing, so fresh data needs reloadData.
void VXGridView::setDataSource(OBObject* dataSource) {
    if (_dataSource.refersTo(dataSource)) return;
    _dataSource.set(dataSource);
    _gridFlags.needsReload = true;
    setNeedsLayout();
}

// The scroll view gets the delegate too, for its own messages. Which optional methods the delegate
// answers is looked up here once and cached in _gridFlags, so later code just tests a flag.
void VXGridView::impl_setDelegate(OBObject* delegate) {
    if (_gridDelegate.refersTo(delegate) && delegateObject() == delegate) return;
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("setDelegate:"), delegate);
    _gridDelegate.set(delegate);
    auto answers = [delegate](const char* selector) { return delegate && obRespondsToSelector(delegate, obSel(selector)); };
    _gridFlags.delegateWillDisplayCellForIndex = answers("gridView:willDisplayCell:forItemAtIndex:");
    _gridFlags.delegateWillSelectItemAtIndex = answers("gridView:willSelectItemAtIndex:");
    _gridFlags.delegateDidSelectItemAtIndex = answers("gridView:didSelectItemAtIndex:");
    _gridFlags.delegateUpdateSelectedCell = answers("gridView:updateSelectedCell:");
    _gridFlags.delegateMoveCell = answers("gridView:moveCellAtIndex:toIndex:");
    _gridFlags.delegateGrabCell = answers("gridView:willGrabCell:");
    _gridFlags.delegateDeleteItemAtIndex = answers("gridView:shouldDeleteItemAtIndex:");
    _gridFlags.delegateCanDeleteCellAtIndex = answers("gridView:canDeleteCellAtIndex:");
    _gridFlags.delegateCanMoveCellAtIndex = answers("gridView:canMoveCellAtIndex:");
    _gridFlags.delegateNumberOfColumnsForSize = answers("gridView:numberOfColumnsForSize:");
}

// === Layout and reuse ============================================================================================

bool VXGridView::sizesAreUsable() const {
    // Positive cell sides and non-negative spacing keep the divisor of the column formula above
    // zero, and the finite checks keep NaN and infinity away from a cast to an integer.
    const GFSize c = _cellSize, s = _minimumGridSpacing;
    const GFEdgeInsets i = _gridInset;
    return isFiniteValue(c.width) && isFiniteValue(c.height) && c.width > 0 && c.height > 0 && isFiniteValue(s.width) &&
           isFiniteValue(s.height) && s.width >= 0 && s.height >= 0 && isFiniteValue(i.top) && isFiniteValue(i.left) && isFiniteValue(i.bottom) &&
           isFiniteValue(i.right);
}

// n cells take n widths and n - 1 gaps, so one gap is added to the room before dividing. A width
// of 320 without insets, cells of 75 and a gap of 4 give 324 / 79 = 4.1, so 4 columns; a width of
// 60 gives 0.
int64_t VXGridView::numberOfColumnsForSize(GFSize size) const {
    if (!sizesAreUsable() || !isFiniteValue(size.width)) return 0;
    const GFFloat n = (size.width - _gridInset.left - _gridInset.right + _minimumGridSpacing.width) /
                      (_minimumGridSpacing.width + _cellSize.width);
    return n > 0 ? int64_t(n) : 0;
}

// A delegate's answer is held between 1 and the number of items: 5 columns for 3 items become 3,
// and an empty grid gets 1. The grid's own count goes along as the fallback answer; without the
// delegate method it is returned as it is and may be 0.
int64_t VXGridView::cellColumnsForSize(GFSize size) {
    if (!_gridFlags.delegateNumberOfColumnsForSize) return numberOfColumnsForSize(size);
    if (!sizesAreUsable()) return 0;
    const int64_t answer = uxAskDelegate(_gridDelegate, OB_SEL("gridView:numberOfColumnsForSize:"), numberOfColumnsForSize(size),
                                         [&](VXGridViewDelegate* d) { return d->gridView_numberOfColumnsForSize(this, size); });
    return std::max<int64_t>(1, std::min(answer, _numberOfItems));
}

// Counted on demand and cached. A size change, invalidateNumberOfColumns or, with a delegate that
// picks the count, reloadData clears the flag.
int64_t VXGridView::numberOfColumns() {
    if (!_numberOfColumnsValid) {
        _numberOfColumns = uint64_t(cellColumnsForSize(bounds().size));
        _numberOfColumnsValid = true;
    }
    return int64_t(_numberOfColumns);
}

void VXGridView::invalidateNumberOfColumns() {
    if (!_numberOfColumnsValid) return;
    _numberOfColumnsValid = false;
    setNeedsLayout();
}

void VXGridView::impl_setFrame(GFRect frame) {
    // Compared before the superclass stores the new frame, since frame() would answer the new size
    // afterwards. A move alone keeps the column count.
    if (!GFSizeEqualToSize(frame.size, this->frame().size)) invalidateNumberOfColumns();
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("setFrame:"), frame);
}

// A scroll view scrolls by moving the origin of its bounds, so scrolling lands here and asks for
// the layout that retires and installs cells. Equal bounds ask for none.
void VXGridView::impl_setBounds(GFRect b) {
    if (b == bounds()) return;
    if (!GFSizeEqualToSize(b.size, bounds().size)) invalidateNumberOfColumns();
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("setBounds:"), b);
    setNeedsLayout();
}

// The minimum width decides how many columns fit; the room left over is then spread between them,
// so a row reaches both insets. With 320 points, 4 columns and cells of 75 the gap is (320 - 300)
// / 3 = 6.67. A single column has no gap, which also avoids dividing by zero.
GFSize VXGridView::cellSpacing() {
    const int64_t n = numberOfColumns();
    GFFloat h = 0;
    if (n >= 2) h = (bounds().size.width - _gridInset.left - _gridInset.right - GFFloat(n) * _cellSize.width) / GFFloat(n - 1);
    return {h, _minimumGridSpacing.height};
}

GFFloat VXGridView::rowPitch() { return cellSpacing().height + _cellSize.height; }

int64_t VXGridView::numberOfRows() {
    const int64_t n = numberOfColumns();
    if (n < 1) return 0;
    return int64_t(std::ceil(float(_numberOfItems) / float(n)));
}

int64_t VXGridView::numberOfRowsForSize(GFSize size) {
    if (numberOfColumns() < 1) return 0;
    const GFFloat y = contentOffset().y - _gridInset.top, pitch = rowPitch();
    const int64_t first = std::max<int64_t>(0, int32_t(y / pitch));
    const int64_t last = int32_t((size.height + y) / pitch);
    return std::min(_numberOfItems, last) - first;
}

// Without a column the result is the null rectangle. Index 5 in 4 columns is row 1, column 1: with
// gaps of 6.67 and 4 around cells of 75, x is 81.67 rounded to 82 and y is 79. A direction other
// than 0 measures from the right edge, so x becomes 320 - 82 - 75 = 163.
GFRect VXGridView::rectForCellAtIndex(int64_t i) {
    const int64_t n = numberOfColumns();
    if (n < 1) return GFRectNull;
    const int64_t row = i / n, column = i % n;
    const GFSize s = cellSpacing();
    const GFFloat across = R(GFFloat(column) * (s.width + _cellSize.width));
    const GFFloat x = _layoutDirection == 0 ? _gridInset.left + across
                                            : bounds().size.width - _gridInset.right - across - _cellSize.width;
    const GFFloat y = _gridInset.top + R(GFFloat(row) * (s.height + _cellSize.height));
    return {{x, y}, _cellSize};
}

// Works from the bounds, widened by the margin above and below. The range is invalid for an empty
// grid, without columns, or when the bounds lie past the last item.
OBRange VXGridView::rangeOfVisibleCells() {
    const int64_t n = numberOfColumns();
    if (_numberOfItems <= 0 || n < 1) return OBInvalidRange;
    const GFRect b = bounds();
    const GFFloat top = GFRectGetMinY(b) - kVisibleMargin - _gridInset.top;
    const GFFloat bottom = top + b.size.height + 2 * kVisibleMargin;
    const GFFloat pitch = rowPitch();
    const int64_t r0 = int32_t(top / pitch);
    const int64_t first = std::max<int64_t>(r0, 0);
    const int64_t last = int32_t(bottom / pitch);
    // Part of the row above is kept, less of it the further the first row has scrolled out, so its
    // cells retire a few at a time. With 4 columns, a pitch of 79 and top at 270, the first row is
    // 3 and lead is 4 * (316 - 270) / 79 = 2, so the range starts at 12 - 2 = 10.
    const int64_t lead = r0 < 1 ? 0 : int64_t(GFFloat(n) * (GFFloat(first + 1) * pitch - top) / pitch);
    const int64_t start = first * n - lead;
    // The end takes in the row after the bottom one, cut to the items there are.
    const int64_t end = std::min(_numberOfItems, (last + 2) * n);
    if (end - start <= 0) return OBInvalidRange;
    return {uint64_t(start), uint64_t(end - start)};
}

// Searches by tag and runs no layout, so layout itself can call it; cellForIndex first brings a
// pending layout up to date and may thereby install cells.
VXGridViewCell* VXGridView::visibleCellForIndex(int64_t index) const {
    for (const Ref<VXGridViewCell>& cell : _visibleCells)
        if (indexForCell(cell.get()) == index) return cell.get();
    return nullptr;
}

VXGridViewCell* VXGridView::cellForIndex(int64_t index) {
    if (index == kNotFound) return nullptr;
    layoutIfNeeded();
    return visibleCellForIndex(index);
}

// The tag records a cell's place, so inserts, deletes and swaps work by rewriting tags and letting
// the frames follow.
int64_t VXGridView::indexForCell(const VXGridViewCell* cell) const {
    return cell ? cell->tag() - kTagOffset : kNotFound;
}

// Finds row and column by division, then lets the cell's selectionFrame have the last word. Half a
// gap is added first, so a gap is shared between its neighbours: with a pitch of 79 and a gap of
// 4, y = 76 falls to row 0 and y = 78 to row 1.
VXGridViewCell* VXGridView::cellAtPoint(GFPoint p) {
    const GFSize content = contentSize();
    const GFRect grid{{_gridInset.left, _gridInset.top},
                      {content.width - _gridInset.left - _gridInset.right, content.height - _gridInset.top - _gridInset.bottom}};
    if (!GFRectContainsPoint(grid, p)) return nullptr;
    const int64_t n = numberOfColumns();
    if (n < 1) return nullptr;
    const GFSize s = cellSpacing();
    const int64_t row = int64_t((p.y - _gridInset.top + s.height * 0.5) / (s.height + _cellSize.height));
    int64_t column = int64_t((p.x - _gridInset.left + s.width * 0.5) / (s.width + _cellSize.width));
    // The column was counted from the left; in this direction the first one stands at the right
    // edge.
    if (_layoutDirection == 1) column = n - 1 - column;
    if (column < 0 || column >= n) return nullptr;
    VXGridViewCell* cell = cellForIndex(row * n + column);
    if (!cell) return nullptr;
    return GFRectContainsPoint(cell->selectionFrame(), convertPoint_toView(p, cell)) ? cell : nullptr;
}

// Null tells the data source that the pool has nothing to offer. A cell returned has been through
// prepareForReuse; its tag and frame are set later, by the code that installs it.
VXGridViewCell* VXGridView::dequeueReusableCellWithIdentifier(const std::optional<std::string>& identifier) {
    std::vector<Ref<VXGridViewCell>>& pool = _reusableCells[poolKey(identifier)];
    if (pool.empty()) return nullptr;
    Ref<VXGridViewCell> cell = pool.front();
    pool.erase(pool.begin());
    // The ignore flag is lifted so this change takes, then set again if the grid is hiding its
    // cells.
    cell->setIgnoreChangesToHidden(false);
    cell->setHidden(_hidingCells);
    cell->setIgnoreChangesToHidden(_hidingCells);
    // The cell stays a subview of the grid view, which keeps it alive for the caller.
    return cell.get();
}

size_t VXGridView::pooledCellCount(const std::optional<std::string>& identifier) const {
    auto found = _reusableCells.find(poolKey(identifier));
    return found == _reusableCells.end() ? 0 : found->second.size();
}

// Takes a cell out of the visible list but not yet into a pool: impl_layoutSubviews does that on
// its next pass, asked for here. The grabbed cell is refused, since the finger still holds it, and
// so is a cell not in the list, so none is staged twice.
void VXGridView::reuseCell(VXGridViewCell* cell) {
    if (!cell || cell == grabbedCell()) return;
    auto found = std::find_if(_visibleCells.begin(), _visibleCells.end(), [cell](const auto& c) { return c.get() == cell; });
    if (found == _visibleCells.end()) return;
    _cellsForReuse.push_back(*found);
    _visibleCells.erase(found);
    setNeedsLayout();
}

// Moves cells to the frames their tags call for. The grabbed cell follows the finger and is left
// out. Called inside an animation block, it makes the cells glide.
void VXGridView::arrangeVisibleCells() {
    const OBRange range = rangeOfVisibleCells();
    VXGridViewCell* grabbed = grabbedCell();
    for (const Ref<VXGridViewCell>& cell : _visibleCells) {
        const int64_t index = indexForCell(cell.get());
        if (cell.get() == grabbed || index < 0 || !range.contains(uint64_t(index))) continue;
        const GFRect r = rectForCellAtIndex(index);
        if (!GFRectEqualToRect(r, cell->frame())) cell->setFrame(r);
    }
}

void VXGridView::updateContentSize() {
    const bool usable = sizesAreUsable();
    // Each row brings a gap and the last one gives it back: 3 rows of 75 with a gap of 4 make 3 *
    // 79 - 4 = 233.
    const GFFloat sy = usable ? cellSpacing().height : 0;
    // Without a column (or with sizes that make no sense) the grid is just its insets.
    GFFloat height = usable ? GFFloat(numberOfRows()) * (sy + _cellSize.height) - sy : 0;
    height += usable ? _gridInset.top + _gridInset.bottom : 0;
    // One full screen plus the header is the least height, so the header can be scrolled out of
    // view even over few items.
    if (_gridViewHeader) height = std::max(height, bounds().size.height + _gridViewHeader->frame().size.height);
    if (_footerView) height += _footerView->frame().size.height + sy;
    setContentSize({bounds().size.width, height});
}

// The order matters. Staged cells are pooled before new ones are installed, so the data source can
// dequeue them in this same pass; cells that leave the range below are staged for the next one.
// During rotation just the superclass runs, because containers hold the cells.
void VXGridView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("layoutSubviews"));
    if (_gridFlags.rotating) return;
    // Runs first, since it changes the item count the range is worked out from and stages the old
    // cells in time for the pooling below.
    if (_gridFlags.needsReload) reloadData();
    std::vector<Ref<VXGridViewCell>> toPool;
    toPool.swap(_cellsForReuse);
    for (const Ref<VXGridViewCell>& cell : toPool) {
        cell->setIgnoreChangesToHidden(false);
        cell->prepareForReuse();
        _reusableCells[poolKey(cell->reuseIdentifier())].push_back(cell);
    }
    const OBRange range = rangeOfVisibleCells();
    // Loops over a copy, as reuseCell erases from _visibleCells.
    for (const Ref<VXGridViewCell>& cell : std::vector<Ref<VXGridViewCell>>(_visibleCells)) {
        const int64_t index = indexForCell(cell.get());
        if (index < 0 || !range.contains(uint64_t(index))) reuseCell(cell.get());
    }
    arrangeVisibleCells();
    if (!range.isNotFound())
        for (uint64_t i = range.location; i < range.end(); ++i)
            if (!visibleCellForIndex(int64_t(i))) _installNewCellAtIndex(int64_t(i));
    if (_footerView) {
        // The footer starts one gap below the last row, matching the height updateContentSize adds
        // for it: after 3 rows with a pitch of 79 it begins at 237 plus the top inset.
        const GFFloat y = GFFloat(numberOfRows()) * (cellSpacing().height + _cellSize.height) + _gridInset.top;
        _footerView->setFrame({{0, y}, {bounds().size.width, _footerView->frame().size.height}});
    }
    updateContentSize();
}

// During a drag the tags show the new order while the data source still has the old one, so a slot
// is translated back. With item 2 dragged to slot 5, slots 2, 3 and 4 show items 3, 4 and 5; with
// item 5 dragged to slot 2, slots 3, 4 and 5 show items 2, 3 and 4.
int64_t VXGridView::dataIndexForDisplayIndex(int64_t i) const {
    VXGridViewCell* grabbed = grabbedCell();
    if (!grabbed) return i;
    const int64_t g = indexForCell(grabbed), G = _grabIndex;
    if (G <= g && G <= i && i < g) return i + 1;
    if (G > g && g < i && i <= G) return i - 1;
    return i;
}

// The source is asked for the data index, while the cell is tagged and placed by its display
// index. No source or no cell leaves the slot empty, and the next layout tries again.
VXGridViewCell* VXGridView::_installNewCellAtIndex(int64_t i) {
    auto source = _dataSource.lock();
    if (!source) return nullptr;
    Ref<VXGridViewCell> cell(source->gridView_cellForIndex(this, dataIndexForDisplayIndex(i)));
    if (!cell) return nullptr;
    cell->setCanDelete(canDeleteCellAtIndex(i));
    cell->setTag(i + kTagOffset);
    cell->setEditing(isEditing());
    cell->setFrame(rectForCellAtIndex(i));
    if (_hidingCells) {
        // A cell made while the grid keeps its cells hidden is kept hidden too.
        cell->setIgnoreChangesToHidden(false);
        cell->setHidden(true);
        cell->setIgnoreChangesToHidden(true);
    }
    _visibleCells.push_back(cell);
    // A dequeued cell is still a subview and is not added again.
    if (cell->superview() != this) addSubview(cell.get());
    return cell.get();
}

// Retires the cells on screen and reads the count anew; new cells come with the layout asked for
// at the end. The touch timers stop even when the reload is put off.
void VXGridView::reloadData() {
    _cancelAutoscrollTimer();
    _cancelGrabTimer();
    // Inside a batch the request is just noted, and _resumeReloads carries it out when the last
    // suspension ends, so several requests become one reload.
    if (_tableReloadingSuspendedCount >= 1) {
        _gridFlags.reloadSkippedDuringSuspension = true;
        return;
    }
    if (_footerView) _footerView->removeFromSuperview();
    _footerView = nullptr;
    if (_gridDelegate.respondsToSelector(OB_SEL("footerViewForGridView:")))
        if (auto d = _gridDelegate.lock()) _footerView = Ref<UXView>(d->footerViewForGridView(this));
    if (_footerView) {
        addSubview(_footerView.get());
        _footerView->setHidden(_hideFooterView);
    }
    // Must come before the loop: reuseCell refuses the grabbed cell, which would then stay on with
    // a stale index.
    setGrabbedCell(nullptr);
    for (const Ref<VXGridViewCell>& cell : std::vector<Ref<VXGridViewCell>>(_visibleCells)) reuseCell(cell.get());
    _gridFlags.needsReload = false;
    auto source = _dataSource.lock();
    // Without a source, or with a negative answer, the grid is empty.
    _numberOfItems = source ? std::max<int64_t>(0, source->numberOfCellsInGridView(this)) : 0;
    // A delegate's column count depends on the items.
    if (_gridFlags.delegateNumberOfColumnsForSize) _numberOfColumnsValid = false;
    setNeedsLayout();
}

// Suspensions nest, and a reload put off runs when the last one ends. Its flag is cleared first,
// so it is not repeated. A call without a suspension does nothing.
void VXGridView::_resumeReloads() {
    const int64_t was = _tableReloadingSuspendedCount;
    if (was > 0) --_tableReloadingSuspendedCount;
    if (was == 1 && _gridFlags.reloadSkippedDuringSuspension) {
        _gridFlags.reloadSkippedDuringSuspension = false;
        reloadData();
    }
}

void VXGridView::scrollToCellAtIndex_animated(int64_t index, bool animated) {
    if (index == kNotFound) return;
    const GFRect r = rectForCellAtIndex(index);
    layoutIfNeeded();
    if (!GFRectIsNull(r)) scrollRectToVisible_animated(r, animated);
}

// Near the end a row cannot reach the top without scrolling past the content, so the last
// screenful is shown instead: with 10 rows, 6 of them visible, row 7 leads to row 4. Without
// columns the rectangle is null and nothing scrolls.
void VXGridView::scrollMakingTopmostRowContainCellAtIndex_animated(int64_t index, bool animated) {
    if (index == kNotFound) return;
    const int64_t n = numberOfColumns();
    const int64_t k = numberOfRowsForSize(bounds().size), rows = numberOfRows();
    const int64_t row = n == 0 ? 0 : index / n;
    const int64_t target = rows - row < k ? std::max<int64_t>(rows - k, 0) : row;
    layoutIfNeeded();
    const GFRect r = rectForCellAtIndex(n * target);
    if (GFRectIsNull(r)) return;
    setContentOffset_animated({contentOffset().x, r.origin.y}, animated);
}

// The ignore flag is set after hiding, so that later setHidden calls from elsewhere do not bring a
// cell back. _hidingCells extends this to cells dequeued or installed meanwhile.
void VXGridView::hideCells() {
    _hidingCells = true;
    for (const Ref<VXGridViewCell>& cell : _visibleCells) {
        cell->setHidden(true);
        cell->setIgnoreChangesToHidden(true);
    }
}

void VXGridView::showCells() {
    _hidingCells = false;
    for (const Ref<VXGridViewCell>& cell : _visibleCells) {
        cell->setIgnoreChangesToHidden(false);
        cell->setHidden(false);
    }
}

void VXGridView::setEditing(bool editing) {
    if (editing == _gridFlags.editing) return;
    _gridFlags.editing = editing;
    // Cells on screen switch at once, even when a batch puts the reload off.
    for (const Ref<VXGridViewCell>& cell : _visibleCells) cell->setEditing(editing);
    reloadData();
}

void VXGridView::setTapToSelectMode(bool on) {
    if (on == _gridFlags.tapToSelectMode) return;
    _gridFlags.tapToSelectMode = on;
    // Reinstalled cells ask canDeleteCellAtIndex again, whose answer depends on this mode.
    reloadData();
}

bool VXGridView::canDeleteCellAtIndex(int64_t index) {
    if (!_gridFlags.delegateCanDeleteCellAtIndex || _gridFlags.tapToSelectMode) return false;
    return uxAskDelegate(_gridDelegate, OB_SEL("gridView:canDeleteCellAtIndex:"), false,
                         [&](VXGridViewDelegate* d) { return d->gridView_canDeleteCellAtIndex(this, index); });
}

void VXGridView::setGridViewHeader(Ref<UXView> header) {
    if (header == _gridViewHeader) return;
    if (_gridViewHeader) _gridViewHeader->removeFromSuperview();
    _gridViewHeader = std::move(header);
    // The grid gives the header no frame; its height enters in updateContentSize.
    if (_gridViewHeader) addSubview(_gridViewHeader.get());
}

void VXGridView::setHideFooterView(bool hide) {
    _hideFooterView = hide;
    if (_footerView) _footerView->setHidden(hide);
}

// === Batched updates =================================================================================================

void VXGridView::_setupCellAnimations() { _suspendReloads(); }

// Batches nest, and the outermost one suspends reloads. The matching release is in
// _endCellAnimations or, when cells were deleted, follows from the callbacks of the animations.
void VXGridView::beginUpdates() {
    if (_updateCount == 0) _setupCellAnimations();
    ++_updateCount;
}

// The batch is carried out when the outermost call ends. An extra call is reported and dropped, so
// the count does not fall below 0 and the next batch still suspends reloads.
void VXGridView::endUpdates() {
    if (_updateCount <= 0) {
        VX_ASSERT_FAILURE("-[VXGridView endUpdates]", "Unbalanced endUpdates call. _updateCount: %ld", int64_t(_updateCount));
        return;
    }
    if (--_updateCount == 0) _endCellAnimations();
}

VXGridView::UpdateList* VXGridView::_arrayForUpdateAction(int32_t action) {
    std::optional<UpdateList>* list = action == VXGridViewUpdateItem::Insert   ? &_insertItems
                                      : action == VXGridViewUpdateItem::Delete ? &_deleteItems
                                      : action == VXGridViewUpdateItem::Reload ? &_reloadItems
                                                                               : nullptr;
    if (!list) return nullptr;
    // Lists are made on first use; an unknown action has none, and addUpdate then records nothing.
    if (!*list) list->emplace();
    return &**list;
}

// Within one batch every delete names an item as it was before the batch.
bool VXGridView::isPendingDelete(int64_t index) const {
    if (_deleteItems)
        for (const auto& item : *_deleteItems)
            if (item->index() == uint64_t(index)) return true;
    return false;
}

// A batch of its own lets a lone call take effect at once, while inside an open batch the item
// just queues.
void VXGridView::addUpdate(int32_t action, int64_t index) {
    beginUpdates();
    if (UpdateList* list = _arrayForUpdateAction(action))
        list->push_back(VXGridViewUpdateItem::initWithAction_forIndex(action, uint64_t(std::max<int64_t>(index, 0))));
    endUpdates();
}

void VXGridView::insertCellAtIndex_animated(int64_t index, bool) {
    if (index < 0) {
        VX_ASSERT_FAILURE("-[VXGridView insertCellAtIndex:animated:]", "Insert at a negative index %ld ignored", int64_t(index));
        return;
    }
    addUpdate(VXGridViewUpdateItem::Insert, index);
}

// The grid trusts no caller's index: a delete outside the items is
// reported and ignored (so is a second delete of one index in one batch), so the count never drops
// below 0 and no tag points past the items.
void VXGridView::deleteCellAtIndex_animated(int64_t index, bool) {
    if (index < 0 || index >= _numberOfItems) {
        VX_ASSERT_FAILURE("-[VXGridView deleteCellAtIndex:animated:]", "Delete of index %ld outside 0…%ld ignored",
                          int64_t(index), int64_t(_numberOfItems - 1));
        return;
    }
    if (isPendingDelete(index)) {
        VX_ASSERT_FAILURE("-[VXGridView deleteCellAtIndex:animated:]", "Second delete of index %ld in one batch ignored",
                          int64_t(index));
        return;
    }
    addUpdate(VXGridViewUpdateItem::Delete, index);
}

void VXGridView::reloadCellAtIndex(int64_t index) {
    if (index < 0 || index >= _numberOfItems) {
        VX_ASSERT_FAILURE("-[VXGridView reloadCellAtIndex:]", "Reload of index %ld outside 0…%ld ignored", int64_t(index),
                          int64_t(_numberOfItems - 1));
        return;
    }
    addUpdate(VXGridViewUpdateItem::Reload, index);
}

void VXGridView::reloadAllCells() {
    beginUpdates();
    // _endCellAnimations sees this flag and discards the queued items, as the next layout reads
    // everything anew.
    _gridFlags.needsReload = true;
    endUpdates();
}

// Runs before indices change, so that neither a pending highlight nor a drag goes on with an index
// that now names another item.
void VXGridView::letGoOfTouchedCell() {
    _cancelCellHighlight();
    if (_selectedCell) _selectedCell->setHighlighted(false);
    _selectedCell = nullptr;
    setGrabbedCell(nullptr);
}

// An insert at 2 moves 2 and 3 to 3 and 4, so the index itself is included; a delete at 2 moves 3
// to 2 and passes over the cell being removed, so it is strict.
void VXGridView::shiftTags(int64_t from, int64_t delta, bool strictlyAbove) {
    for (const Ref<VXGridViewCell>& cell : _visibleCells) {
        const int64_t index = indexForCell(cell.get());
        if (strictlyAbove ? index > from : index >= from) cell->setTag(cell->tag() + delta);
    }
}

// Needs _insertItems to hold a list. In ascending order each index counts the inserts before it:
// with 1 and 3 queued, 3 is a place in the list that already has the new item at 1. The next
// layout finds the opened slots empty and fills them.
void VXGridView::applyPendingInserts() {
    UpdateList inserts = std::move(*_insertItems);
    _insertItems.reset();
    std::stable_sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a->compareIndexes(b.get()) < 0; });
    for (const auto& item : inserts) {
        // An insert past the end appends.
        const int64_t index = std::min<int64_t>(int64_t(item->index()), _numberOfItems);
        shiftTags(index, +1, false);
        ++_numberOfItems;
        arrangeVisibleCells();
    }
}

// Retires the visible cell of each item, and the next layout fetches a fresh one for the empty
// slot. Items off screen need nothing. Indices are checked again, since the list may have become
// shorter after they were queued.
void VXGridView::applyPendingReloads() {
    UpdateList reloads = std::move(*_reloadItems);
    _reloadItems.reset();
    std::stable_sort(reloads.begin(), reloads.end(), [](const auto& a, const auto& b) { return a->compareIndexes(b.get()) < 0; });
    for (const auto& item : reloads)
        if (int64_t(item->index()) < _numberOfItems) reuseCell(visibleCellForIndex(int64_t(item->index())));
    arrangeVisibleCells();
    setNeedsLayout();
}

// Carries out a finished batch in stages. A full reload replaces all of it. Otherwise deletes
// shrink first, and inserts and reloads wait in their lists until no delete animation runs;
// layoutAfterDeleteDidAnimate_finished_context then calls this method again to apply them.
void VXGridView::_endCellAnimations() {
    bool changed = false;
    if (_gridFlags.needsReload) {
        _insertItems.reset();
        _deleteItems.reset();
        _reloadItems.reset();
        changed = true;
    }
    const size_t deletes = _deleteItems ? _deleteItems->size() : 0;
    const bool inserts = _insertItems && !_insertItems->empty();
    if (deletes > 0 || inserts) letGoOfTouchedCell();
    if (deletes > 0) {
        // The items stay in the count while their cells shrink; the did-stop callback removes
        // them.
        UXView::beginAnimations_context("deleteBook", nullptr);
        UXView::setAnimationDuration(kShrinkDuration);
        UXView::setAnimationDelegate(this);
        UXView::setAnimationDidStopSelector(OB_SEL("deleteCellDidAnimate:finished:context:"));
        for (const auto& item : *_deleteItems)
            if (VXGridViewCell* cell = visibleCellForIndex(int64_t(item->index())))
                cell->setTransform(GFAffineTransformMakeScale(0.001, 0.001));
        // A batch that ends while an earlier one still shrinks joins it. No item has been removed
        // yet, so the indices of both refer to the same list.
        if (_cellsToDelete) _cellsToDelete->insert(_cellsToDelete->end(), _deleteItems->begin(), _deleteItems->end());
        else _cellsToDelete = std::move(*_deleteItems);
        ++_deleteAnimationCount;
        _deleteItems.reset();
        UXView::commitAnimations();
        changed = true;
    } else if (_deleteItems) {
        _deleteItems.reset();
    }
    if (inserts && _deleteAnimationCount == 0) {
        applyPendingInserts();
        changed = true;
    }
    if (_reloadItems && !_reloadItems->empty() && _deleteAnimationCount == 0) applyPendingReloads();
    else if (changed) setNeedsLayout();
    // With deletes the suspension outlives this call, so a reload cannot take the cells away from
    // under the animation. A single delete batch releases it on the second run, after the glide.
    if (deletes == 0) _resumeReloads();
}

// Overlapping animations each end here and each stand for one suspension. All but the last just
// release theirs; the last removes the items of all of them and starts the glide that closes the
// gaps.
void VXGridView::deleteCellDidAnimate_finished_context(const std::string&, const OBValue&, void*) {
    if (--_deleteAnimationCount > 0) {
        _resumeReloads();
        return;
    }
    _deleteAnimationCount = 0;
    if (_cellsToDelete) {
        UpdateList gone = std::move(*_cellsToDelete);
        // From the highest index down, so a removal leaves the lower indices valid: for 1 and 3,
        // item 3 goes first and 1 still names the same item.
        std::stable_sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) { return a->inverseCompareIndexes(b.get()) < 0; });
        for (const auto& item : gone) {
            const int64_t index = int64_t(item->index());
            if (index >= _numberOfItems) continue;  // the items shrank meanwhile (a reload)
            // Looked up before the shift, after which the next cell carries the same index.
            VXGridViewCell* cell = visibleCellForIndex(index);
            shiftTags(index, -1, true);
            if (cell) reuseCell(cell);
            --_numberOfItems;
        }
    }
    _cellsToDelete.reset();
    UXView::beginAnimations_context("layoutAfterDelete", nullptr);
    UXView::setAnimationDuration(kGlideDuration);
    UXView::setAnimationDelegate(this);
    UXView::setAnimationDidStopSelector(OB_SEL("layoutAfterDeleteDidAnimate:finished:context:"));
    // Just the cells that remain are moved inside the animation; new ones are installed by the
    // layout after the commit and so appear in place.
    arrangeVisibleCells();
    UXView::commitAnimations();
    layoutIfNeeded();
    layoutSubviews();
}

void VXGridView::layoutAfterDeleteDidAnimate_finished_context(const std::string&, const OBValue&, void*) {
    // Applies the inserts and reloads that waited for the deletes, and releases the suspension.
    _endCellAnimations();
}

// === Selection, editing and drag to move ===============================================================================

void VXGridView::passTouchesToScrollView(const char* selector, const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), obSel(selector), touches, event);
}

// A touch that lands while the grid scrolls is left alone, and so is a second finger during a
// drag. Otherwise the cell under the finger becomes the candidate for a tap and, where dragging is
// allowed, the grab timer starts.
void VXGridView::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    if (isDecelerating() || isDragging()) return;
    _cancelGrabTimer();
    if (grabbedCell()) return;
    passTouchesToScrollView("touchesBegan:withEvent:", touches, event);
    if (touches.empty()) return;
    _grabPoint = touches.front()->locationInView(this);
    Ref<VXGridViewCell> cell(cellAtPoint(_grabPoint));
    // The delegate may accept the touch by returning the same index, redirect it to another item,
    // or refuse it with kNotFound.
    if (cell && _gridFlags.delegateWillSelectItemAtIndex) {
        const int64_t index = indexForCell(cell.get());
        const int64_t answer =
            uxAskDelegate(_gridDelegate, OB_SEL("gridView:willSelectItemAtIndex:"), index,
                          [&](VXGridViewDelegate* d) { return d->gridView_willSelectItemAtIndex(this, index); });
        if (answer != index) cell = answer == kNotFound ? nullptr : Ref<VXGridViewCell>(cellForIndex(answer));
    }
    _cancelCellHighlight();
    _selectedCell = cell;
    if (!cell) return;
    // Delayed, so a finger that starts to scroll does not flash the cell; dropSelection calls it
    // off.
    if (!(isEditing() && tapToSelectMode()))
        obPerformSelectorAfterDelay(this, OB_SEL("_highlightSelectedCell"), {}, kHighlightDelay, {std::string(OBRunLoopCommonModes)});
    if (_tapAndHoldToReorder || isEditing()) scheduleGrabTimer();
}

// The weak reference keeps a scheduled timer from holding the grid alive. The previous timer must
// be cancelled by now, as impl_touchesBegan does, because the member is overwritten.
void VXGridView::scheduleGrabTimer() {
    Weak<VXGridView> weak(this);
    _grabTimer = OBTimer::timerWithTimeInterval_repeats_block(isEditing() ? _grabTimerDelayEditing : _grabTimerDelayNotEditing,
                                                              false, [weak](OBTimer*) {
                                                                  if (Ref<VXGridView> grid = weak.lock()) grid->_grabTimerFired();
                                                              });
    scheduleInCommonModes(_grabTimer.get());
}

void VXGridView::dropSelection() {
    _cancelCellHighlight();
    if (_selectedCell) _selectedCell->setHighlighted(false);
    _selectedCell = nullptr;
}

// Moving beyond the slop means scrolling: the timer stops and the selection goes. Once a cell is
// grabbed the scroll view gets no moves from here, and the grab point follows the finger, so the
// slop then measures single steps.
void VXGridView::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    if (touches.empty()) return;
    const GFPoint p = touches.front()->locationInView(this);
    const bool scroll = std::abs(p.x - _grabPoint.x) > kSlop || std::abs(p.y - _grabPoint.y) > kSlop;
    if (scroll) _cancelGrabTimer();
    if (VXGridViewCell* grabbed = grabbedCell()) {
        _updateGrabbedCellLocation(p);
        _autoscrollForCell(grabbed);
        return;
    }
    passTouchesToScrollView("touchesMoved:withEvent:", touches, event);
    if (scroll) dropSelection();
}

// Ends either a drag or a tap. A drag reports its move and returns, so no selection follows it; a
// tap goes to the scroll view and then to the delegate.
void VXGridView::impl_touchesEnded(const UXTouchSet& touches, UXEvent* event) {
    _cancelAutoscrollTimer();
    _cancelGrabTimer();
    _cancelCellHighlight();
    if (_selectedCell) _selectedCell->setHighlighted(false);
    if (Ref<VXGridViewCell> grabbed = _grabbedCell.lock()) {
        // The move reported always lies within the items.
        const int64_t index = std::clamp<int64_t>(indexForCell(grabbed.get()), 0, std::max<int64_t>(_numberOfItems - 1, 0));
        // Dropping opens a batch until its animation ends, so a reload the delegate asks for in
        // response to the move waits until the cell has settled.
        setGrabbedCell(nullptr);
        // _grabIndex still holds the slot where the drag began; a cell brought back there reports
        // nothing.
        if (index != _grabIndex && _gridFlags.delegateMoveCell)
            uxTellDelegate(_gridDelegate, OB_SEL("gridView:moveCellAtIndex:toIndex:"),
                           [&](VXGridViewDelegate* d) { d->gridView_moveCellAtIndex_toIndex(this, _grabIndex, index); });
        _selectedCell = nullptr;
        return;
    }
    passTouchesToScrollView("touchesEnded:withEvent:", touches, event);
    // The local reference keeps the cell alive if a delegate call reloads the grid or changes the
    // selection.
    if (Ref<VXGridViewCell> selected = _selectedCell; selected && _gridFlags.delegateDidSelectItemAtIndex) {
        // A delegate that updates the selected cell itself replaces the built-in highlight.
        if (_gridFlags.delegateUpdateSelectedCell)
            uxTellDelegate(_gridDelegate, OB_SEL("gridView:updateSelectedCell:"),
                           [&](VXGridViewDelegate* d) { d->gridView_updateSelectedCell(this, selected.get()); });
        else if (!(isEditing() && tapToSelectMode()))
            selected->setHighlighted(true);
        const int64_t index = indexForCell(selected.get());
        uxTellDelegate(_gridDelegate, OB_SEL("gridView:didSelectItemAtIndex:"),
                       [&](VXGridViewDelegate* d) { d->gridView_didSelectItemAtIndex(this, index); });
    }
    _cancelCellHighlight();
    _selectedCell = nullptr;
}

void VXGridView::impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event) {
    passTouchesToScrollView("touchesCancelled:withEvent:", touches, event);
    _cancelAutoscrollTimer();
    _cancelGrabTimer();
    setGrabbedCell(nullptr);
    dropSelection();
}

void VXGridView::_highlightSelectedCell() {
    if (_selectedCell) _selectedCell->setHighlighted(true);
}

void VXGridView::_cancelCellHighlight() { obCancelPreviousPerformRequests(this, OB_SEL("_highlightSelectedCell"), {}); }

void VXGridView::_cancelGrabTimer() {
    if (_grabTimer) _grabTimer->invalidate();
    _grabTimer = nullptr;
}

// The finger has rested long enough. The delegate can refuse the grab, and the cell then stays
// selected, so lifting the finger still counts as a tap. Without the delegate method the grab goes
// ahead.
void VXGridView::_grabTimerFired() {
    _cancelGrabTimer();
    if (!_selectedCell || grabbedCell()) return;
    const int64_t index = indexForCell(_selectedCell.get());
    if (_gridFlags.delegateCanMoveCellAtIndex &&
        !uxAskDelegate(_gridDelegate, OB_SEL("gridView:canMoveCellAtIndex:"), true,
                       [&](VXGridViewDelegate* d) { return d->gridView_canMoveCellAtIndex(this, index); }))
        return;
    setGrabbedCell(_selectedCell.get());
}

// Goes through the runtime, so a subclass that answers the selector is reached; the work is in
// impl_setGrabbedCell.
void VXGridView::setGrabbedCell(VXGridViewCell* cell) { obSend<void>(this, OB_SEL("setGrabbedCell:"), cell); }

// Null lets go, the same cell changes nothing, and a different one drops the old cell first.
// Scrolling is switched off so that the finger moves the cell, the cell is raised above its
// neighbours, and _grabIndex records its slot for the final report.
void VXGridView::impl_setGrabbedCell(VXGridViewCell* cell) {
    Ref<VXGridViewCell> current = _grabbedCell.lock();
    if (cell == current.get()) return;
    if (!cell) return dropGrabbedCell(current.get());
    if (current) dropGrabbedCell(current.get());
    Ref<VXGridViewCell> held(cell);
    _grabbedCell = Weak<VXGridViewCell>(cell);
    if (_gridFlags.delegateGrabCell)
        uxTellDelegate(_gridDelegate, OB_SEL("gridView:willGrabCell:"), [&](VXGridViewDelegate* d) { d->gridView_willGrabCell(this, cell); });
    setScrollEnabled(false);
    cell->layer()->setZPosition(1);
    _grabIndex = indexForCell(cell);
    UXView::beginAnimations_context("grabAnimation", nullptr);
    UXView::setAnimationDelay(0.06);
    UXView::setAnimationDuration(kGrabDuration);
    cell->setGrabbed(true);
    UXView::commitAnimations();
}

void VXGridView::dropGrabbedCell(VXGridViewCell* cell) {
    // Cleared first, because arrangeVisibleCells skips the grabbed cell: the layout inside the
    // animation can then put this one in its slot.
    _grabbedCell = Weak<VXGridViewCell>();
    if (!cell) return;
    Ref<VXGridViewCell> held(cell);
    Weak<VXGridView> weak(this);
    // Matched by endUpdates in the completion, so reloads wait for the animation. The blocks hold
    // the cell strongly and the grid weakly; a grid gone by then has no batch left to end.
    beginUpdates();
    UXView::animateWithDuration_animations_completion(
        kGrabDuration,
        [held, weak] {
            held->setGrabbed(false);
            if (Ref<VXGridView> grid = weak.lock()) grid->layoutIfNeeded();
        },
        [held, weak](bool) {
            // Lowered after the animation, so the cell stays above its neighbours while it
            // settles.
            held->layer()->setZPosition(0);
            held->setHighlighted(false);
            if (Ref<VXGridView> grid = weak.lock()) {
                grid->setScrollEnabled(true);
                grid->endUpdates();
            }
        });
}

// Moves the cell by the finger's step, not to the finger, so it keeps its offset from it. The slot
// is chosen by the cell's centre; over its own slot the lookup gives the grabbed cell itself and
// nothing changes.
void VXGridView::_updateGrabbedCellLocation(GFPoint p) {
    Ref<VXGridViewCell> grabbed = _grabbedCell.lock();
    if (!grabbed) return;
    GFRect f = grabbed->frame();
    f.origin.x += p.x - _grabPoint.x;
    f.origin.y += p.y - _grabPoint.y;
    grabbed->setFrame(f);
    _grabPoint = p;
    VXGridViewCell* target = cellAtPoint(grabbed->center());
    // Where no cell lies under the centre, such as below the last row, the last item's slot is
    // taken.
    if (f.origin.y > 0 && !target && _numberOfItems > 0) target = cellForIndex(_numberOfItems - 1);
    if (target && target != grabbed.get()) _swapGrabbedCell_withOtherCell(grabbed.get(), target);
}

void VXGridView::_swapGrabbedCell_withOtherCell(VXGridViewCell* grabbed, VXGridViewCell* other) {
    obSend<void>(this, OB_SEL("_swapGrabbedCell:withOtherCell:"), grabbed, other);
}

// Gives the grabbed cell the other's slot and moves the cells between by one toward the slot it
// left. Dragging 2 onto 5 turns 3 and 4 into 2 and 3, the grabbed cell into 5 and the other into
// 4. Just tags change; the move is reported when the touch ends.
void VXGridView::impl_swapGrabbedCell_withOtherCell(VXGridViewCell* grabbed, VXGridViewCell* other) {
    if (!grabbed || !other) return;
    const int64_t a = indexForCell(grabbed), b = indexForCell(other);
    if (a == b) return;
    const int64_t step = b > a ? 1 : -1;
    for (const Ref<VXGridViewCell>& cell : _visibleCells) {
        const int64_t i = indexForCell(cell.get());
        if ((step > 0 && i > a && i < b) || (step < 0 && i < a && i > b)) cell->setTag(cell->tag() - step);
    }
    grabbed->setTag(b + kTagOffset);
    other->setTag(other->tag() - step);
    UXView::beginAnimations_context("reorder", nullptr);
    UXView::setAnimationDuration(kGlideDuration);
    // Called directly, so the frames change within this animation and not at a later pass.
    layoutSubviews();
    UXView::commitAnimations();
}

// Points per timer tick, growing toward the edge: 54 from it gives (84 - 54) / 3 = 10, the edge
// itself 28.
float VXGridView::_autoscrollDistanceForProximityToEdge(float x) { return std::ceil((kAutoscrollZone - x) / 3.0f); }

// Sets speed and direction from the finger's place, negative for up. A timer already running picks
// up the new distance, so moves do not restart it.
void VXGridView::_autoscrollForCell(VXGridViewCell* cell) {
    _autoscrollDistance = 0;
    if (!cell || !GFRectIntersectsRect(cell->frame(), bounds())) return;
    const GFRect b = bounds();
    const float t = float(_grabPoint.y - GFRectGetMinY(b));
    if (t < kAutoscrollZone) {
        _autoscrollDistance = -_autoscrollDistanceForProximityToEdge(t);
    } else {
        // Halved, so the lower zone is twice as deep, 168 points: a finger 60 above the bottom
        // edge counts as 30 and scrolls 18 per tick.
        const float u = float((GFRectGetMaxY(b) - _grabPoint.y) * 0.5);
        if (u < kAutoscrollZone) _autoscrollDistance = _autoscrollDistanceForProximityToEdge(u);
    }
    if (_autoscrollDistance == 0) return _cancelAutoscrollTimer();
    if (_autoscrollTimer) return;
    Weak<VXGridView> weak(this);
    _autoscrollTimer = OBTimer::timerWithTimeInterval_repeats_block(kAutoscrollInterval, true, [weak](OBTimer* timer) {
        if (Ref<VXGridView> grid = weak.lock()) grid->_autoscrollTimerFired(timer);
        else timer->invalidate();
    });
    scheduleInCommonModes(_autoscrollTimer.get());
}

// Cuts the step to the room left: at an offset of 100 a step of -120 becomes -100, and with
// content of 1000, bounds of 480 and an offset of 510 a step of 28 becomes 10.
void VXGridView::_legalizeAutoscrollDistance() {
    const float y = float(contentOffset().y);
    float d = std::max(_autoscrollDistance, -y);
    d = std::min(d, std::max(0.0f, float(contentSize().height) - (float(bounds().size.height) + y)));
    _autoscrollDistance = d;
}

void VXGridView::_autoscrollTimerFired(OBTimer*) {
    // The grabbed cell's item went away (a delete or a reload dropped it): nothing to carry.
    if (!grabbedCell()) return _cancelAutoscrollTimer();
    _legalizeAutoscrollDistance();
    // At the end of the content the timer idles; the next finger move sets a new distance or
    // cancels it.
    if (_autoscrollDistance == 0) return;
    const GFPoint o = contentOffset();
    setContentOffset({o.x, o.y + _autoscrollDistance});
    // The finger rests on the screen while the content slides under it, so its point in content
    // coordinates advances by the same step. The cell thereby stays under the finger and swaps
    // slots on the way.
    _updateGrabbedCellLocation({_grabPoint.x, _grabPoint.y + _autoscrollDistance});
}

void VXGridView::_cancelAutoscrollTimer() {
    if (_autoscrollTimer) _autoscrollTimer->invalidate();
    _autoscrollTimer = nullptr;
}

// Passes the wish to the delegate and removes nothing itself; that takes a call of
// deleteCellAtIndex_animated. A cell whose tag lies outside the items is ignored.
void VXGridView::animateDeletionOfCell(VXGridViewCell* cell) {
    if (!cell || !_gridFlags.delegateDeleteItemAtIndex) return;
    const int64_t index = indexForCell(cell);
    if (index < 0 || index >= _numberOfItems) return;
    uxTellDelegate(_gridDelegate, OB_SEL("gridView:shouldDeleteItemAtIndex:"),
                   [&](VXGridViewDelegate* d) { d->gridView_shouldDeleteItemAtIndex(this, uint64_t(index)); });
}

// === Rotation crossfade ===================================================================================================

const std::vector<std::vector<Ref<VXCellRotationContainer>>>& VXGridView::rotationCellContainers() {
    // Built on first use and kept until cleanupAfterRotation, so both halves of the rotation work
    // with the same containers.
    if (!_cellContainerMatrix.empty()) return _cellContainerMatrix;
    // The window's size in both orientations; a grid outside a window measures by its own.
    const GFSize s = window() ? window()->bounds().size : bounds().size;
    // Enough for the wider orientation and one to spare: without a delegate's count, a window of
    // 320 by 480 with cells of 75 and a gap of 4 fits 4 or 6 columns, so each row gets 7.
    const int64_t m = std::max(cellColumnsForSize({s.width, s.height}), cellColumnsForSize({s.height, s.width}));
    const GFRect first = rectForCellAtIndex(0);
    const GFRect frame = GFRectIsNull(first) ? GFRect{{0, 0}, _cellSize} : first;
    _cellContainerMatrix.resize(kRotationRows);
    for (auto& row : _cellContainerMatrix)
        for (int64_t i = 0; i < m + 1; ++i) row.push_back(VXCellRotationContainer::make(frame));
    return _cellContainerMatrix;
}

int64_t VXGridView::rowRangeStart() {
    const GFFloat pitch = rowPitch();
    // Written this way round so that NaN gives 0 as well.
    if (!(pitch > 0)) return 0;
    return std::max<int64_t>(0, int32_t((contentOffset().y - _gridInset.top) / pitch));
}

// A column past the end of the row has no item; without the test, column 4 of 4 in row 0 would
// name the first item of row 1. The result may still lie past the last item, which the rotation
// steps check.
int64_t VXGridView::indexForX_Y(int64_t column, int64_t row) {
    const int64_t n = cellColumnsForSize(bounds().size);
    return column < n ? column + row * n : kNotFound;
}

// Also places containers beyond the last column, for which there is no index to ask
// rectForCellAtIndex about: with a pitch of 81.67, column 4 starts at 326.67, outside a width of
// 320.
GFPoint VXGridView::originForCellAtX_Y(int64_t x, int64_t y) {
    const GFRect r = rectForCellAtIndex(0);
    const GFSize cell = GFRectIsNull(r) ? _cellSize : r.size;
    const GFSize s = cellSpacing();
    const float px = float(cell.width + s.width), py = float(cell.height + s.height);
    const float across = float(x) * px, down = float(y) * py;
    const GFFloat X = _layoutDirection == 0 ? GFFloat(across) + _gridInset.left
                                            : bounds().size.width - (cell.width + (GFFloat(across) + _gridInset.right));
    return {X, GFFloat(down) + _gridInset.top};
}

void VXGridView::forEachContainer(const std::function<void(int64_t, int64_t, VXCellRotationContainer*)>& body) {
    const auto& matrix = rotationCellContainers();
    // Rows count from the one at the current offset, so once offset or pitch has changed a
    // container may stand for another item than before. The body must not clear the matrix, which
    // is walked by reference.
    const int64_t start = rowRangeStart();
    for (size_t j = 0; j < matrix.size(); ++j)
        for (size_t i = 0; i < matrix[j].size(); ++i) body(int64_t(i), int64_t(j) + start, matrix[j][i].get());
}

// Hands the cells on screen to the containers and halts layout. While the grid decelerates it does
// nothing, and the rotating flag, left false, makes the two later steps return as well.
void VXGridView::prepareToRotate() {
    if (isDecelerating()) return;
    setHideFooterView(true);
    _oldContentOffset = contentOffset();
    _gridFlags.rotating = true;
    forEachContainer([this](int64_t column, int64_t row, VXCellRotationContainer* container) {
        const int64_t index = indexForX_Y(column, row);
        if (index != kNotFound && index < _numberOfItems)
            if (Ref<VXGridViewCell> cell = Ref<VXGridViewCell>(visibleCellForIndex(index))) {
                container->setStartCell(cell);
                // Out of the visible list, so the grid neither moves nor recycles a cell the
                // container now shows.
                std::erase(_visibleCells, cell);
            }
        container->setOrigin(originForCellAtX_Y(column, row));
        addSubview(container);
    });
}

// Expects the new bounds to be in place. The content size is worked out here because the layout
// that normally does it is halted.
void VXGridView::performRotationWithDuration(double duration) {
    if (!_gridFlags.rotating || isDecelerating()) return;
    updateContentSize();
    GFFloat y = _oldContentOffset.y;
    // The bottom limit comes first and the top one last, so short content ends up at the top: a
    // height of 400 in bounds of 480 gives -80, then 0 without an inset.
    if (y > contentSize().height - bounds().size.height) y = contentSize().height - bounds().size.height;
    if (y < -contentInset().top) y = -contentInset().top;
    _oldContentOffset.y = y;
    UXView::performWithoutAnimation([&] {
        setContentOffset({_oldContentOffset.x, y});
        setNeedsLayout();
        layoutIfNeeded();
    });
    forEachContainer([this, duration](int64_t column, int64_t row, VXCellRotationContainer* container) {
        const int64_t index = indexForX_Y(column, row);
        if (index != kNotFound && index < _numberOfItems) {
            // Cells the containers did not take in prepareToRotate may still be in the visible
            // list; for other items the data source is asked directly, since layout installs none
            // now.
            Ref<VXGridViewCell> end(visibleCellForIndex(index));
            if (!end)
                UXView::performWithoutAnimation([&] {
                    auto source = _dataSource.lock();
                    end = source ? Ref<VXGridViewCell>(source->gridView_cellForIndex(this, index)) : nullptr;
                    if (end) {
                        end->setTag(index + kTagOffset);
                        end->setFrame(rectForCellAtIndex(index));
                        // Laid out now, so its content is in place before the layer is frozen.
                        end->layoutSubviews();
                    }
                });
            if (end) {
                UXView::performWithoutAnimation([&] { container->setEndCell(end); });
                std::erase(_visibleCells, end);
                // Left outside performWithoutAnimation, so an animation around this call carries
                // the container to its new place.
                container->setOrigin(originForCellAtX_Y(column, row));
            }
        }
        // The starting alphas are set without animation, or they would fade as well.
        UXView::performWithoutAnimation([&] { container->prepareToCrossfade(); });
        container->crossfadeWithDuration(duration);
    });
}

void VXGridView::cleanupAfterRotation() {
    if (!_gridFlags.rotating || isDecelerating()) return;
    // Made clear before it is unhidden, so the footer fades in instead of popping up.
    if (_footerView) _footerView->setAlpha(0);
    setHideFooterView(false);
    if (Ref<UXView> footer = _footerView)
        UXView::animateWithDuration_animations(0.15, [footer] { footer->setAlpha(1); });
    for (auto& row : _cellContainerMatrix)
        for (auto& container : row) {
            container->didFinishRotation();
            container->removeFromSuperview();
        }
    // The cells go with their containers, whose destructor takes them out of the view tree; the
    // layout asked for below fetches a new set.
    _cellContainerMatrix.clear();
    _gridFlags.rotating = false;
    setNeedsLayout();
}

// Publishes the grid to the runtime. Dispatched entries bind a selector to an impl_ method,
// several of which call the superclass under that same selector. The did-stop callbacks are listed
// because the animations name them by selector.
void VXGridView::obRegister(OBRegistry& r) {
    using C = VXGridView;
    r.protocol("VXGridViewDataSource")
        .required<int64_t(VXGridView*)>("numberOfCellsInGridView:")
        .required<VXGridViewCell*(VXGridView*, int64_t)>("gridView:cellForIndex:");
    // All of these are optional: impl_setDelegate probes for most of them, and the footer is asked
    // about at each reload.
    r.protocol("VXGridViewDelegate")
        .inherits("UXScrollViewDelegate")
        .optional<void(VXGridView*, VXGridViewCell*, int64_t)>("gridView:willDisplayCell:forItemAtIndex:")
        .optional<int64_t(VXGridView*, int64_t)>("gridView:willSelectItemAtIndex:")
        .optional<void(VXGridView*, int64_t)>("gridView:didSelectItemAtIndex:")
        .optional<void(VXGridView*, VXGridViewCell*)>("gridView:updateSelectedCell:")
        .optional<bool(VXGridView*, int64_t)>("gridView:canDeleteCellAtIndex:")
        .optional<bool(VXGridView*, int64_t)>("gridView:canMoveCellAtIndex:")
        .optional<void(VXGridView*, int64_t, int64_t)>("gridView:moveCellAtIndex:toIndex:")
        .optional<void(VXGridView*, VXGridViewCell*)>("gridView:willGrabCell:")
        .optional<void(VXGridView*, uint64_t)>("gridView:shouldDeleteItemAtIndex:")
        .optional<UXView*(VXGridView*)>("footerViewForGridView:")
        .optional<int64_t(VXGridView*, GFSize)>("gridView:numberOfColumnsForSize:");
    r.def<C, UXScrollView>("VXGridView")
        .ivar("_cellSize", &C::_cellSize)
        .ivar("_numberOfItems", &C::_numberOfItems)
        .ivar("_minimumGridSpacing", &C::_minimumGridSpacing)
        .ivar("_layoutDirection", &C::_layoutDirection)
        .ivar("_selectedCell", &C::_selectedCell)
        .ivar("_oldContentOffset", &C::_oldContentOffset)
        .ivar("_grabIndex", &C::_grabIndex)
        .ivar("_grabPoint", &C::_grabPoint)
        .ivar("_grabTimer", &C::_grabTimer)
        .ivar("_grabTimerDelayEditing", &C::_grabTimerDelayEditing)
        .ivar("_grabTimerDelayNotEditing", &C::_grabTimerDelayNotEditing)
        .ivar("_updateCount", &C::_updateCount)
        .ivar("_tableReloadingSuspendedCount", &C::_tableReloadingSuspendedCount)
        .ivar("_autoscrollTimer", &C::_autoscrollTimer)
        .ivar("_autoscrollDistance", &C::_autoscrollDistance)
        .ivar("_deleteAnimationCount", &C::_deleteAnimationCount)
        .ivar("_tapAndHoldToReorder", &C::_tapAndHoldToReorder)
        .ivar("_gridInset", &C::_gridInset)
        .ivar("_gridViewHeader", &C::_gridViewHeader)
        .ivar("_numberOfColumnsValid", &C::_numberOfColumnsValid)
        .ivar("_numberOfColumns", &C::_numberOfColumns)
        .ivar("_hidingCells", &C::_hidingCells)
        .ivar("_hideFooterView", &C::_hideFooterView)
        .ivar("_grabbedCell", &C::_grabbedCell)
        .ivar("_footerView", &C::_footerView)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("setDelegate:", &C::impl_setDelegate)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("setBounds:", &C::impl_setBounds)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &C::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &C::impl_touchesCancelled)
        .exposed("dataSource", &C::dataSourceObject)
        .exposed("delegate", &C::gridDelegateObject)
        .exposed("setDataSource:", &C::setDataSource)
        .exposed("reloadData", &C::reloadData)
        .exposed("numberOfColumns", &C::numberOfColumns)
        .exposed("invalidateNumberOfColumns", &C::invalidateNumberOfColumns)
        .exposed("numberOfColumnsForSize:", &C::numberOfColumnsForSize)
        .exposed("cellColumnsForSize:", &C::cellColumnsForSize)
        .exposed("numberOfRows", &C::numberOfRows)
        .exposed("numberOfRowsForSize:", &C::numberOfRowsForSize)
        .exposed("cellSpacing", &C::cellSpacing)
        .exposed("rangeOfVisibleCells", &C::rangeOfVisibleCells)
        .exposed("rectForCellAtIndex:", &C::rectForCellAtIndex)
        .exposed("visibleCells", &C::visibleCells)
        .exposed("visibleCellForIndex:", &C::visibleCellForIndex)
        .exposed("cellForIndex:", &C::cellForIndex)
        .exposed("indexForCell:", &C::indexForCell)
        .exposed("cellAtPoint:", &C::cellAtPoint)
        .exposed("dequeueReusableCellWithIdentifier:", &C::dequeueReusableCellWithIdentifier)
        .exposed("dequeueReusableCell", &C::dequeueReusableCell)
        .exposed("reuseCell:", &C::reuseCell)
        .exposed("arrangeVisibleCells", &C::arrangeVisibleCells)
        .exposed("updateContentSize", &C::updateContentSize)
        .exposed("scrollToCellAtIndex:animated:", &C::scrollToCellAtIndex_animated)
        .exposed("scrollMakingTopmostRowContainCellAtIndex:animated:", &C::scrollMakingTopmostRowContainCellAtIndex_animated)
        .exposed("hideCells", &C::hideCells)
        .exposed("showCells", &C::showCells)
        .property("isEditing", &C::isEditing)
        .exposed("setEditing:", &C::setEditing)
        .property("tapToSelectMode", &C::tapToSelectMode, &C::setTapToSelectMode)
        .exposed("canDeleteCellAtIndex:", &C::canDeleteCellAtIndex)
        .exposed("gridViewHeader", &C::gridViewHeader)
        .property("hideFooterView", &C::hideFooterView, &C::setHideFooterView)
        .property("cellSize", &C::cellSize, &C::setCellSize)
        .property("minimumGridSpacing", &C::minimumGridSpacing, &C::setMinimumGridSpacing)
        .property("gridInset", &C::gridInset, &C::setGridInset)
        .property("layoutDirection", &C::layoutDirection, &C::setLayoutDirection)
        .property("tapAndHoldToReorder", &C::tapAndHoldToReorder, &C::setTapAndHoldToReorder)
        .property("grabTimerDelayEditing", &C::grabTimerDelayEditing, &C::setGrabTimerDelayEditing)
        .property("grabTimerDelayNotEditing", &C::grabTimerDelayNotEditing, &C::setGrabTimerDelayNotEditing)
        .exposed("footerView", &C::footerView)
        .exposed("hidingCells", &C::hidingCells)
        .exposed("grabbedCell", &C::grabbedCell)
        .exposed("_suspendReloads", &C::_suspendReloads)
        .exposed("_resumeReloads", &C::_resumeReloads)
        .exposed("beginUpdates", &C::beginUpdates)
        .exposed("endUpdates", &C::endUpdates)
        .exposed("insertCellAtIndex:animated:", &C::insertCellAtIndex_animated)
        .exposed("deleteCellAtIndex:animated:", &C::deleteCellAtIndex_animated)
        .exposed("reloadCellAtIndex:", &C::reloadCellAtIndex)
        .exposed("reloadAllCells", &C::reloadAllCells)
        .exposed("deleteCellDidAnimate:finished:context:", &C::deleteCellDidAnimate_finished_context)
        .exposed("layoutAfterDeleteDidAnimate:finished:context:", &C::layoutAfterDeleteDidAnimate_finished_context)
        .dispatched("setGrabbedCell:", &C::impl_setGrabbedCell)
        .exposed("_highlightSelectedCell", &C::_highlightSelectedCell)
        .exposed("_cancelCellHighlight", &C::_cancelCellHighlight)
        .exposed("_grabTimerFired", &C::_grabTimerFired)
        .exposed("_cancelGrabTimer", &C::_cancelGrabTimer)
        .exposed("_updateGrabbedCellLocation:", &C::_updateGrabbedCellLocation)
        .dispatched("_swapGrabbedCell:withOtherCell:", &C::impl_swapGrabbedCell_withOtherCell)
        .exposed("_autoscrollForCell:", &C::_autoscrollForCell)
        .classMethod("_autoscrollDistanceForProximityToEdge:", &C::_autoscrollDistanceForProximityToEdge)
        .exposed("_legalizeAutoscrollDistance", &C::_legalizeAutoscrollDistance)
        .exposed("_autoscrollTimerFired:", &C::_autoscrollTimerFired)
        .exposed("_cancelAutoscrollTimer", &C::_cancelAutoscrollTimer)
        .exposed("animateDeletionOfCell:", &C::animateDeletionOfCell)
        .exposed("prepareToRotate", &C::prepareToRotate)
        .exposed("performRotationWithDuration:", &C::performRotationWithDuration)
        .exposed("cleanupAfterRotation", &C::cleanupAfterRotation)
        .exposed("rowRangeStart", &C::rowRangeStart)
        .exposed("indexForX:Y:", &C::indexForX_Y)
        .exposed("originForCellAtX:Y:", &C::originForCellAtX_Y);
}
