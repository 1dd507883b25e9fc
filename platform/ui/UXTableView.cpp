/*
 * Shows a scrolling list of rows grouped in sections, with cells just for the rows within the
 * bounds. reloadData reads counts, titles and heights from the data source and delegate into
 * _sections; setters that affect them clear _loaded, and the next layout or query reads them
 * again. A layout pass places cells, then headers and footers, then the table-wide views, and
 * recycles cells that left the bounds through reuse queues. Batched updates map old rows to new
 * ones so that cells, selection and swipe state follow their rows. UXTableViewIndex is the strip
 * of titles that jumps between sections.
 */
#include "platform/ui/UXTableView.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXToolkitArt.h"
#include "platform/ui/UXTouch.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXTableView);
OB_REGISTERS(UXTableViewIndex);

namespace {

// Automatic header and footer heights, used by headerHeightFor when neither the delegate nor the
// height property gives a usable number.
constexpr GFFloat plainTitledHeight = 28;
constexpr GFFloat groupedTitledHeight = 38;
// Grouped tables keep this gap even where a section has no title, so neighbouring groups stay
// apart.
constexpr GFFloat groupedUntitledHeight = 18;
constexpr GFFloat insetGroupedCompactInset = 16;
constexpr GFFloat insetGroupedRegularInset = 20;
constexpr GFFloat insetGroupedCornerRadius = 10;

// The formats passed here use %lld throughout, hence the long long parameters; those a format does
// not need stay 0. As it does not return, the code after a failed check can rely on the condition
// it tested.
[[noreturn]] void inconsistent(const char* format, long long a, long long b = 0, long long c = 0, long long d = 0,
                               long long e = 0, long long f = 0, long long g = 0) {
    OBException::raise(OBInternalInconsistencyException, format, a, b, c, d, e, f, g);
}

}  // namespace

// --- Making ---------------------------------------------------------------------------------------------

Ref<UXTableView> UXTableView::makeWithFrame_style(GFRect frame, UXTableViewStyle style) {
    Ref<UXTableView> t = adopt(new UXTableView());
    // The style has to be in place before initWithFrame, because impl_initWithFrame asks
    // isGrouped() to pick the background colour.
    t->_style = style;
    t->initWithFrame(frame);
    return t;
}

// Reached through the runtime as initWithFrame:, the name obRegister gives it, so the scroll
// view's version has to be invoked through obSendSuper.
void UXTableView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("initWithFrame:"), frame);
    setAlwaysBounceVertical(true);
    setBackgroundColor(isGrouped() ? UXColor::colorWithWhite_alpha(0.94, 1) : UXColor::whiteColor());
    _swipe = UXGestureRecognizer::makeWithTarget_action<UXSwipeGestureRecognizer>(this, obSel("_swipedToDelete:"));
    _swipe->setDirection(UXSwipeGestureRecognizerDirectionLeft);
    addGestureRecognizer(_swipe.get());
    // A drag waits for the swipe to fail, which a stroke that is not leftward does at once.
    panGestureRecognizer()->requireGestureRecognizerToFail(_swipe.get());
}

// Nothing is read here. Clearing _loaded makes the next layout pass or count query run reloadData,
// so the data source has to be ready by then, not yet at this call.
void UXTableView::setDataSource(OBObject* dataSource) {
    _dataSource.set(dataSource);
    _loaded = false;
    setNeedsLayout();
}

// The delegate is kept twice: the scroll view gets it for its own use, and _tableDelegate holds it
// for the table's messages. Row, header and footer heights can come from the delegate, so changing
// it invalidates the loaded sections as well.
void UXTableView::impl_setDelegate(OBObject* delegate) {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("setDelegate:"), delegate);
    _tableDelegate.set(delegate);
    _loaded = false;
    setNeedsLayout();
}

// --- Reading the data source ----------------------------------------------------------------------------

int64_t UXTableView::askSectionCount() {
    int64_t n = uxAskDelegate(_dataSource, OB_SEL("numberOfSectionsInTableView:"), int64_t(1),
                              [&](UXTableViewDataSource* d) { return d->numberOfSectionsInTableView(this); });
    return std::max<int64_t>(0, n);
}

// With no data source left the section is empty, and a negative count is treated as 0 so that
// readSection can size its vectors with it.
int64_t UXTableView::askRowCount(int64_t section) {
    auto held = _dataSource.lock();
    return held ? std::max<int64_t>(0, held->tableView_numberOfRowsInSection(this, section)) : 0;
}

// Estimated needs both an estimate and a delegate that can give the true height, since measureRows
// asks for that later. An estimate without tableView:heightForRowAtIndexPath: is ignored and gives
// Fixed; true heights without an estimate give Asked, where each row is asked about at load.
UXTableView::Heights UXTableView::heightMode() const {
    bool asks = _tableDelegate.respondsToSelector(OB_SEL("tableView:heightForRowAtIndexPath:"));
    bool estimates = _estimatedRowHeight > 0 ||
                     _tableDelegate.respondsToSelector(OB_SEL("tableView:estimatedHeightForRowAtIndexPath:"));
    if (!asks) return Heights::Fixed;
    return estimates ? Heights::Estimated : Heights::Asked;
}

// Tries three sources in turn: the delegate, the table's own header or footer property, then an
// automatic height. A negative or non-finite number moves on to the next source, while 0 is an
// answer and hides the view. If delegate and property both say -1 and there is a title, a plain
// table gets 28 and a grouped one 38.
GFFloat UXTableView::headerHeightFor(int64_t section, const std::string& title, bool footer) {
    OBSel askSel = footer ? OB_SEL("tableView:heightForFooterInSection:") : OB_SEL("tableView:heightForHeaderInSection:");
    GFFloat h = uxAskDelegate(_tableDelegate, askSel, UXTableViewAutomaticDimension, [&](UXTableViewDelegate* d) {
        return footer ? d->tableView_heightForFooterInSection(this, section) : d->tableView_heightForHeaderInSection(this, section);
    });
    if (h < 0 || !std::isfinite(h)) h = footer ? _sectionFooterHeight : _sectionHeaderHeight;
    if (h >= 0 && std::isfinite(h)) return h;
    OBSel viewSel = footer ? OB_SEL("tableView:viewForFooterInSection:") : OB_SEL("tableView:viewForHeaderInSection:");
    // In a plain table a delegate that can supply views reserves the height even if it later
    // returns none for this section, because the view itself is not asked for until layout.
    bool shows = !title.empty() || _tableDelegate.respondsToSelector(viewSel);
    if (isGrouped()) return title.empty() ? groupedUntitledHeight : groupedTitledHeight;
    return shows ? plainTitledHeight : 0;
}

// Reads one section but does not fill in y and tops, so layOutSections has to run before any
// geometry uses the result. It depends on _heights, which readSections sets before the first call.
UXTableView::Section UXTableView::readSection(int64_t index) {
    Section s;
    s.rows = askRowCount(index);
    s.headerTitle = uxAskDelegate(_dataSource, OB_SEL("tableView:titleForHeaderInSection:"), std::string(),
                                  [&](UXTableViewDataSource* d) { return d->tableView_titleForHeaderInSection(this, index); });
    s.footerTitle = uxAskDelegate(_dataSource, OB_SEL("tableView:titleForFooterInSection:"), std::string(),
                                  [&](UXTableViewDataSource* d) { return d->tableView_titleForFooterInSection(this, index); });
    s.header = headerHeightFor(index, s.headerTitle, false);
    s.footer = headerHeightFor(index, s.footerTitle, true);
    // A row height of 0 stands for the default. This value also replaces a negative or non-finite
    // answer for a single row.
    GFFloat fixed = _rowHeight > 0 ? _rowHeight : defaultRowHeight;
    s.heights.assign(size_t(s.rows), fixed);
    // Under Fixed the heights are final, so rows count as measured from the start; under Estimated
    // they stay unmeasured until measureRows reaches them.
    s.measured.assign(size_t(s.rows), _heights == Heights::Fixed);
    // With the mode in the loop condition, a Fixed table makes no index paths and no delegate
    // calls per row, which keeps loading cheap for long lists.
    for (int64_t r = 0; r < s.rows && _heights != Heights::Fixed; ++r) {
        Ref<OBIndexPath> p = pathOf({index, r});
        GFFloat h;
        if (_heights == Heights::Asked) {
            h = _tableDelegate.lock()->tableView_heightForRowAtIndexPath(this, p.get());
            s.measured[size_t(r)] = true;
        } else {
            h = uxAskDelegate(_tableDelegate, OB_SEL("tableView:estimatedHeightForRowAtIndexPath:"), _estimatedRowHeight,
                              [&](UXTableViewDelegate* d) { return d->tableView_estimatedHeightForRowAtIndexPath(this, p.get()); });
        }
        s.heights[size_t(r)] = std::isfinite(h) && h >= 0 ? h : fixed;
    }
    return s;
}

std::vector<UXTableView::Section> UXTableView::readSections() {
    _heights = heightMode();
    std::vector<Section> sections;
    int64_t n = askSectionCount();
    for (int64_t i = 0; i < n; ++i) sections.push_back(readSection(i));
    return sections;
}

// Stacks the sections from the top. With a table header view of 50, a section header of 28, two
// rows of 44 and no footer, the section has y 50 and tops 0, 44, 88, and the next section starts
// at 166.
void UXTableView::layOutSections() {
    GFFloat y = _tableHeaderView ? _tableHeaderView->frame().size.height : 0;
    for (auto& s : _sections) {
        s.y = y;
        // One entry more than there are rows: tops[r] is the offset of row r below the header, and
        // the last entry is the height of all rows. An empty section has the single entry 0, so
        // tops.back() stays valid.
        s.tops.resize(s.heights.size() + 1);
        s.tops[0] = 0;
        for (size_t r = 0; r < s.heights.size(); ++r) s.tops[r + 1] = s.tops[r] + s.heights[r];
        y += s.header + s.tops.back() + s.footer;
    }
    if (_tableFooterView) y += _tableFooterView->frame().size.height;
    // The width is stored along with the height so that impl_layoutSubviews can tell from
    // contentSize() that the bounds have changed width.
    setContentSize({bounds().size.width, y});
}

// Drops cells, headers, footers and queued updates and reads everything anew. Selected rows that
// still exist by position stay selected, even if the data source now has other content there. An
// open beginUpdates group is discarded: the depth returns to 0, so its later endUpdates does
// nothing.
void UXTableView::reloadData() {
    // The delegate and data source are called below and may let go of the table; this reference
    // keeps it alive until the method ends.
    Ref<UXTableView> keep(this);
    // Walks a copy, since retire tells the delegate, which may call back into the table and change
    // _visible.
    for (auto& [row, cell] : std::map<Row, Ref<UXTableViewCell>>(_visible)) retire(cell.get(), row, false);
    _visible.clear();
    for (auto* m : {&_headers, &_footers}) {
        for (auto& [section, view] : *m) view->removeFromSuperview();
        m->clear();
    }
    _updates = {};
    _updateDepth = 0;
    _swipeRow.reset();
    _sections = readSections();
    // Runs after _sections is replaced, because valid() checks against the new counts.
    std::erase_if(_selected, [&](Row r) { return !valid(r); });
    // Set before updateSectionIndex calls the data source: a callback that asks for a count goes
    // through loadIfNeeded and would otherwise start another reload.
    _loaded = true;
    layOutSections();
    updateSectionIndex();
    setNeedsLayout();
}

void UXTableView::loadIfNeeded() {
    if (!_loaded) reloadData();
}

int64_t UXTableView::numberOfSections() {
    loadIfNeeded();
    return int64_t(_sections.size());
}

int64_t UXTableView::numberOfRowsInSection(int64_t section) {
    loadIfNeeded();
    return section >= 0 && section < int64_t(_sections.size()) ? _sections[size_t(section)].rows : 0;
}

// Guards indexing into _sections: rowRect and shapeCell do no checks of their own and rely on rows
// that passed this test or came from the loaded sections.
bool UXTableView::valid(Row r) const {
    return r.section >= 0 && r.section < int64_t(_sections.size()) && r.row >= 0 && r.row < _sections[size_t(r.section)].rows;
}

// --- Geometry ---------------------------------------------------------------------------------------------

void UXTableView::setRowHeight(GFFloat height) {
    // NaN and infinity leave the old height in place. A negative height selects the default, and 0
    // is stored but read as the default by readSection.
    if (!std::isfinite(height)) return;
    _rowHeight = height < 0 ? defaultRowHeight : height;
    _loaded = false;
    setNeedsLayout();
}

void UXTableView::setEstimatedRowHeight(GFFloat height) {
    if (!std::isfinite(height)) return;
    _estimatedRowHeight = std::max<GFFloat>(0, height);
    _loaded = false;
    setNeedsLayout();
}

void UXTableView::setSectionHeaderHeight(GFFloat height) {
    if (!std::isfinite(height)) return;
    // Stored as given, negatives included: headerHeightFor reads a negative value as a request for
    // the automatic height, and 0 as no header.
    _sectionHeaderHeight = height;
    _loaded = false;
    setNeedsLayout();
}

void UXTableView::setSectionFooterHeight(GFFloat height) {
    if (!std::isfinite(height)) return;
    _sectionFooterHeight = height;
    _loaded = false;
    setNeedsLayout();
}

// The height comes from the view's own frame, so give it one before passing it in; placeTableViews
// later sets origin and width but keeps the height. The sections are laid out again at once
// because they start below this view. Null removes the header.
void UXTableView::setTableHeaderView(Ref<UXView> view) {
    if (_tableHeaderView) _tableHeaderView->removeFromSuperview();
    _tableHeaderView = std::move(view);
    if (_tableHeaderView) addSubview(_tableHeaderView.get());
    layOutSections();
    setNeedsLayout();
}

void UXTableView::setTableFooterView(Ref<UXView> view) {
    if (_tableFooterView) _tableFooterView->removeFromSuperview();
    _tableFooterView = std::move(view);
    if (_tableFooterView) addSubview(_tableFooterView.get());
    layOutSections();
    setNeedsLayout();
}

void UXTableView::setBackgroundView(Ref<UXView> view) {
    if (_backgroundView) _backgroundView->removeFromSuperview();
    _backgroundView = std::move(view);
    // Index 0 puts it behind everything else; updateCells then inserts new cells at index 1 to
    // stay above it.
    if (_backgroundView) insertSubview_atIndex(_backgroundView.get(), 0);
    setNeedsLayout();
}

void UXTableView::setSeparatorStyle(UXTableViewCellSeparatorStyle style) {
    _separatorStyle = style;
    for (auto& [row, cell] : _visible) configure(cell.get(), row);
}

void UXTableView::setSeparatorColor(Ref<UXColor> color) {
    _separatorColor = std::move(color);
    for (auto& [row, cell] : _visible) configure(cell.get(), row);
}

void UXTableView::setSeparatorInset(GFEdgeInsets inset) {
    _separatorInset = inset;
    for (auto& [row, cell] : _visible) configure(cell.get(), row);
}

// Needs a valid row and laid out sections. Row 2, with heights of 44, in a section at y 50 with a
// 28 point header starts at 50 + 28 + 88 = 166. The width loses the inset on both sides and stops
// at 0 in a very narrow table.
GFRect UXTableView::rowRect(Row r) const {
    const Section& s = _sections[size_t(r.section)];
    const GFFloat inset = sectionInset();
    return {{inset, s.y + s.header + s.tops[size_t(r.row)]},
            {std::max<GFFloat>(0, bounds().size.width - 2 * inset), s.heights[size_t(r.row)]}};
}

GFFloat UXTableView::sectionInset() const {
    if (_style != UXTableViewStyleInsetGrouped) return 0;
    return traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassRegular ? insetGroupedRegularInset
                                                                                        : insetGroupedCompactInset;
}

// Rounds the outer corners of an inset grouped section: the first row gets the top pair, the last
// row the bottom pair, a lone row all four. Rows between go back to radius 0 and no clipping,
// since a reused cell may come from an edge row. It has to run after configure, whose separator
// setting it overrides.
void UXTableView::shapeCell(UXTableViewCell* cell, Row r) const {
    if (_style != UXTableViewStyleInsetGrouped) return;
    const int64_t rows = int64_t(_sections[size_t(r.section)].rows);
    uint32_t corners = 0;
    if (r.row == 0) corners |= UXLayerMinXMinYCorner | UXLayerMaxXMinYCorner;
    if (r.row == rows - 1) corners |= UXLayerMinXMaxYCorner | UXLayerMaxXMaxYCorner;
    cell->layer()->setCornerRadius(corners ? insetGroupedCornerRadius : 0);
    cell->layer()->setMaskedCorners(corners);
    cell->setClipsToBounds(corners != 0);
    // The card's edge ends the last row: no separator below it.
    cell->setSeparatorHidden(_separatorStyle == UXTableViewCellSeparatorStyleNone || r.row == rows - 1);
}

// The whole section in content coordinates, header and footer included, across the full width
// without the inset. A section out of range gives the zero rectangle, which the header and footer
// variants below test for.
GFRect UXTableView::rectForSection(int64_t section) {
    loadIfNeeded();
    if (section < 0 || section >= int64_t(_sections.size())) return GFRectZero;
    const Section& s = _sections[size_t(section)];
    return {{0, s.y}, {bounds().size.width, s.header + s.tops.back() + s.footer}};
}

GFRect UXTableView::rectForRowAtIndexPath(OBIndexPath* indexPath) {
    loadIfNeeded();
    return indexPath && valid(rowOf(indexPath)) ? rowRect(rowOf(indexPath)) : GFRectZero;
}

GFRect UXTableView::rectForHeaderInSection(int64_t section) {
    GFRect r = rectForSection(section);
    // A rectangle without width and height is what a bad section yields, so it is passed on before
    // _sections is indexed. The result is the header's resting place, not the spot where
    // updateHeadersAndFooters may float it.
    return GFRectIsEmpty(r) && r.size.height == 0 && r.size.width == 0 ? r : GFRect{r.origin, {r.size.width, _sections[size_t(section)].header}};
}

GFRect UXTableView::rectForFooterInSection(int64_t section) {
    GFRect r = rectForSection(section);
    if (r.size.width == 0 && r.size.height == 0) return r;
    GFFloat h = _sections[size_t(section)].footer;
    return {{0, GFRectGetMaxY(r) - h}, {r.size.width, h}};
}

// Looks at the vertical range alone; x and width are ignored. Sections are in order of y, so those
// that end above the range are skipped and the first one whose rows start below it ends the
// search.
std::vector<UXTableView::Row> UXTableView::rowsInRect(GFRect rect) const {
    std::vector<Row> out;
    GFFloat top = GFRectGetMinY(rect), bottom = GFRectGetMaxY(rect);
    for (size_t i = 0; i < _sections.size(); ++i) {
        const Section& s = _sections[i];
        GFFloat start = s.y + s.header;
        if (s.rows == 0 || start + s.tops.back() <= top) continue;
        if (start >= bottom) break;
        // A binary search for the row that contains the top edge. With tops 0, 44, 88, 132 and an
        // edge 50 below the start, the first entry above 50 has index 2, so row 1 comes first. An
        // edge at 44 also gives row 1, as row 0 merely touches it. An edge above the rows gives
        // -1, raised to 0 below.
        auto first = std::upper_bound(s.tops.begin(), s.tops.end(), top - start) - s.tops.begin() - 1;
        for (int64_t r = std::max<int64_t>(0, first); r < s.rows && start + s.tops[size_t(r)] < bottom; ++r)
            if (s.heights[size_t(r)] > 0 || start + s.tops[size_t(r)] >= top) out.push_back({int64_t(i), r});
    }
    return out;
}

std::optional<UXTableView::Row> UXTableView::rowAt(GFPoint p) const {
    // A sliver just high enough to pick out the row at this height; the containment test then also
    // rejects points in the side margins of an inset section.
    std::vector<Row> rows = rowsInRect({{p.x, p.y}, {1, 0.0001}});
    for (Row r : rows)
        if (GFRectContainsPoint(rowRect(r), p)) return r;
    return std::nullopt;
}

Ref<OBIndexPath> UXTableView::indexPathForRowAtPoint(GFPoint point) {
    loadIfNeeded();
    std::optional<Row> r = rowAt(point);
    return r ? pathOf(*r) : nullptr;
}

std::vector<Ref<OBIndexPath>> UXTableView::indexPathsForRowsInRect(GFRect rect) {
    loadIfNeeded();
    std::vector<Ref<OBIndexPath>> out;
    for (Row r : rowsInRect(rect)) out.push_back(pathOf(r));
    return out;
}

void UXTableView::scrollToRowAtIndexPath_atScrollPosition_animated(OBIndexPath* indexPath, UXTableViewScrollPosition position,
                                                                   bool animated) {
    loadIfNeeded();
    // A missing row is logged and skipped here, whereas a bad row in a batch update raises.
    if (!indexPath || !valid(rowOf(indexPath))) {
        OBLog::logWithSubsystem_category("com.orivane.toolkit", "table")->error("UXTableView: no row %s to scroll to",
                                                                                indexPath ? indexPath->description().c_str() : "(null)");
        return;
    }
    GFRect r = rowRect(rowOf(indexPath));
    GFRect b = bounds();
    GFFloat top = adjustedContentInset().top, bottom = adjustedContentInset().bottom;
    GFFloat y = b.origin.y;
    // The insets are left out of the visible area. Take a row from 1000 to 1044, bounds 600 high
    // and insets of 64 and 36: Top gives 936, Middle gives 1022 - 250 - 64 = 708, and Bottom gives
    // 1044 - 600 + 36 = 480. Other positions scroll just as far as needed to show the row.
    switch (position) {
    case UXTableViewScrollPositionTop: y = r.origin.y - top; break;
    case UXTableViewScrollPositionMiddle: y = GFRectGetMidY(r) - (b.size.height - top - bottom) / 2 - top; break;
    case UXTableViewScrollPositionBottom: y = GFRectGetMaxY(r) - b.size.height + bottom; break;
    default: return scrollRectToVisible_animated(r, animated);
    }
    setContentOffset_animated(clampedOffset({b.origin.x, y}), animated);
}

// --- Cells ----------------------------------------------------------------------------------------------------

void UXTableView::registerClass_forCellReuseIdentifier(OBClass* cls, std::string identifier) {
    // An identifier has either a nib or a class: registering one drops the other, and registering
    // null leaves neither. This erase comes first because the identifier may be moved from on the
    // next line.
    _cellNibs.erase(identifier);
    if (cls) _cellClasses[std::move(identifier)] = cls;
    else _cellClasses.erase(identifier);
}

void UXTableView::registerNib_forCellReuseIdentifier(UXNib* nib, std::string identifier) {
    _cellClasses.erase(identifier);
    if (nib) _cellNibs[std::move(identifier)] = Ref<UXNib>(nib);
    else _cellNibs.erase(identifier);
}

void UXTableView::registerClass_forHeaderFooterViewReuseIdentifier(OBClass* cls, std::string identifier) {
    // Headers and footers have registrations of their own, so one identifier can serve both a cell
    // and a header.
    _supplementaryNibs.erase(identifier);
    if (cls) _supplementaryClasses[std::move(identifier)] = cls;
    else _supplementaryClasses.erase(identifier);
}

void UXTableView::registerNib_forHeaderFooterViewReuseIdentifier(UXNib* nib, std::string identifier) {
    _supplementaryClasses.erase(identifier);
    if (nib) _supplementaryNibs[std::move(identifier)] = Ref<UXNib>(nib);
    else _supplementaryNibs.erase(identifier);
}

namespace {
// The first top object of the nib that is of the class.
template <class T>
Ref<T> firstOf(UXNib* nib) {
    for (const auto& o : nib->instantiateWithOwner_options(nullptr))
        if (Ref<T> t = obCast<T>(o)) return t;
    return nullptr;
}
}  // namespace

// Makes a cell from the nib if there is one, else from the class, and returns null if neither is
// registered or the result is no UXTableViewCell. A cell made from a class is given the identifier
// here; one from a nib keeps whatever identifier it was loaded with, and that decides its queue in
// retire.
Ref<UXTableViewCell> UXTableView::makeRegisteredCell(const std::string& identifier) {
    if (auto it = _cellNibs.find(identifier); it != _cellNibs.end()) return firstOf<UXTableViewCell>(it->second.get());
    auto it = _cellClasses.find(identifier);
    if (it == _cellClasses.end()) return nullptr;
    Ref<UXTableViewCell> cell = obCast<UXTableViewCell>(it->second->makeInstance());
    if (cell) cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, identifier);
    return cell;
}

// Takes the cell queued last. prepareForReuse runs here, on the way out, and not in retire, so a
// queued cell may still carry its old content. With an empty queue a new cell is made, or null
// comes back if nothing is registered.
Ref<UXTableViewCell> UXTableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto& queue = _reuse[identifier];
    if (!queue.empty()) {
        Ref<UXTableViewCell> cell = queue.back();
        queue.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    return makeRegisteredCell(identifier);
}

Ref<UXTableViewCell> UXTableView::dequeueReusableCellWithIdentifier_forIndexPath(const std::string& identifier,
                                                                                OBIndexPath* indexPath) {
    Ref<UXTableViewCell> cell = dequeueReusableCellWithIdentifier(identifier);
    // Where the variant without an index path returns null, this one raises, so callers can use
    // the result unchecked.
    if (!cell)
        OBException::raise(OBInternalInconsistencyException,
                           "unable to dequeue a cell with identifier %s - must register a nib or a class for the identifier",
                           identifier.c_str());
    if (indexPath && valid(rowOf(indexPath))) cell->setFrame(rowRect(rowOf(indexPath)));
    return cell;
}

Ref<UXTableViewHeaderFooterView> UXTableView::dequeueReusableHeaderFooterViewWithIdentifier(const std::string& identifier) {
    auto& queue = _reuseSupplementary[identifier];
    if (!queue.empty()) {
        Ref<UXTableViewHeaderFooterView> v = queue.back();
        queue.pop_back();
        v->prepareForReuse();
        return v;
    }
    if (auto it = _supplementaryNibs.find(identifier); it != _supplementaryNibs.end())
        return firstOf<UXTableViewHeaderFooterView>(it->second.get());
    auto it = _supplementaryClasses.find(identifier);
    if (it == _supplementaryClasses.end()) return nullptr;
    Ref<UXTableViewHeaderFooterView> v = obCast<UXTableViewHeaderFooterView>(it->second->makeInstance());
    if (v) v->initWithReuseIdentifier(identifier);
    return v;
}

UXTableViewCell* UXTableView::visibleCell(Row r) const {
    auto it = _visible.find(r);
    return it != _visible.end() ? it->second.get() : nullptr;
}

// Finds cells now on screen and gives null for a row that is scrolled away. Unlike visibleCells it
// forces no layout, so after a change the answer reflects the last layout pass.
UXTableViewCell* UXTableView::cellForRowAtIndexPath(OBIndexPath* indexPath) {
    return indexPath ? visibleCell(rowOf(indexPath)) : nullptr;
}

std::vector<Ref<UXTableViewCell>> UXTableView::visibleCells() {
    layoutIfNeeded();
    std::vector<Ref<UXTableViewCell>> out;
    for (auto& [row, cell] : _visible) out.push_back(cell);
    return out;
}

std::vector<Ref<OBIndexPath>> UXTableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<Ref<OBIndexPath>> out;
    for (auto& [row, cell] : _visible) out.push_back(pathOf(row));
    return out;
}

// A search by identity over the cells on screen; a cell waiting in a reuse queue gives null.
Ref<OBIndexPath> UXTableView::indexPathForCell(UXTableViewCell* cell) {
    for (auto& [row, c] : _visible)
        if (c.get() == cell) return pathOf(row);
    return nullptr;
}

UXView* UXTableView::headerViewForSection(int64_t section) {
    auto it = _headers.find(section);
    return it != _headers.end() ? it->second.get() : nullptr;
}

UXView* UXTableView::footerViewForSection(int64_t section) {
    auto it = _footers.find(section);
    return it != _footers.end() ? it->second.get() : nullptr;
}

// Returns a cell or raises, so updateCells needs no null check.
Ref<UXTableViewCell> UXTableView::askCell(Row r) {
    auto held = _dataSource.lock();
    if (!held) {
        // The data source has gone (it is held weakly): the rows read from it go at the next layout.
        _loaded = false;
        setNeedsLayout();
        // An empty cell lets the running layout pass finish; its empty identifier keeps it out of
        // the reuse queues.
        return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, {});
    }
    Ref<UXTableViewCell> cell = held->tableView_cellForRowAtIndexPath(this, pathOf(r).get());
    if (!cell)
        inconsistent("UXTableView failed to obtain a cell from its data source for the row at section %lld, row %lld",
                     (long long)r.section, (long long)r.row);
    return cell;
}

// Brings a cell in line with the table's state for its row. It sets editing, selection and
// separators anew because a reused cell may come from a row with other settings, and it runs for
// new cells as well as after changes of mode, style or rows.
void UXTableView::configure(UXTableViewCell* cell, Row r) {
    Ref<OBIndexPath> p = pathOf(r);
    cell->setTableView(this);
    bool canEdit = uxAskDelegate(_dataSource, OB_SEL("tableView:canEditRowAtIndexPath:"), true,
                                 [&](UXTableViewDataSource* d) { return d->tableView_canEditRowAtIndexPath(this, p.get()); });
    // A row that may not be edited gets None without asking the delegate. Otherwise Delete is the
    // fallback, so rows can be swiped even if the delegate says nothing about styles.
    UXTableViewCellEditingStyle style = !canEdit ? UXTableViewCellEditingStyleNone
        : uxAskDelegate(_tableDelegate, OB_SEL("tableView:editingStyleForRowAtIndexPath:"), UXTableViewCellEditingStyleDelete,
                        [&](UXTableViewDelegate* d) { return d->tableView_editingStyleForRowAtIndexPath(this, p.get()); });
    cell->setEditingStyle(style);
    cell->setShouldIndentWhileEditing(uxAskDelegate(_tableDelegate, OB_SEL("tableView:shouldIndentWhileEditingRowAtIndexPath:"), true,
                                                    [&](UXTableViewDelegate* d) {
                                                        return d->tableView_shouldIndentWhileEditingRowAtIndexPath(this, p.get());
                                                    }));
    // Reordering needs edit mode and a data source that can carry out the move;
    // tableView:canMoveRowAtIndexPath: can then exclude single rows.
    bool movable = _editing && _dataSource.respondsToSelector(OB_SEL("tableView:moveRowAtIndexPath:toIndexPath:")) &&
                   uxAskDelegate(_dataSource, OB_SEL("tableView:canMoveRowAtIndexPath:"), true,
                                 [&](UXTableViewDataSource* d) { return d->tableView_canMoveRowAtIndexPath(this, p.get()); });
    cell->setShowsReorderControl(movable);
    cell->setShowsMultiselectCircle(_editing && _allowsMultipleSelectionDuringEditing);
    cell->setEditing(_editing);
    // _selected is the record and the cell mirrors it, so a selected row that scrolls away and
    // back is shown selected again.
    cell->setSelected(_selected.count(r) > 0);
    cell->setSeparatorHidden(_separatorStyle == UXTableViewCellSeparatorStyleNone);
    if (_separatorColor) cell->setSeparatorColor(_separatorColor);
    cell->setSeparatorInset(_separatorInset);
}

// Takes a cell off screen: closes its delete button, tells the delegate, then either removes it at
// once or fades it out. Taking the entry out of _visible is the caller's job.
void UXTableView::retire(UXTableViewCell* cell, Row r, bool animated) {
    Ref<UXTableViewCell> keep(cell);
    if (cell->showingDeleteConfirmation()) cell->hideDeleteConfirmation();
    cell->setHighlighted(false);
    uxTellDelegate(_tableDelegate, OB_SEL("tableView:didEndDisplayingCell:forRowAtIndexPath:"), [&](UXTableViewDelegate* d) {
        d->tableView_didEndDisplayingCell_forRowAtIndexPath(this, cell, pathOf(r).get());
    });
    if (!animated) {
        cell->removeFromSuperview();
        // Cells without an identifier are let go instead of being queued.
        if (!cell->reuseIdentifier().empty()) _reuse[cell->reuseIdentifier()].push_back(keep);
        return;
    }
    // A cell leaving with an animation fades out and is not reused.
    UXView::animateWithDuration_animations_completion(rowAnimationDuration, [keep] { keep->setAlpha(0); },
                                                      [keep](bool) { keep->removeFromSuperview(); });
}

// Replaces estimates by the delegate's true heights for the given rows and reports whether any
// height changed, in which case positions are stale until layOutSections runs. An unusable answer
// leaves the estimate in place but still counts as measured, so the row is not asked about again.
bool UXTableView::measureRows(const std::vector<Row>& rows) {
    if (_heights != Heights::Estimated) return false;
    bool changed = false;
    auto held = _tableDelegate.lock();
    if (!held) return false;
    for (Row r : rows) {
        Section& s = _sections[size_t(r.section)];
        if (s.measured[size_t(r.row)]) continue;
        GFFloat h = held->tableView_heightForRowAtIndexPath(this, pathOf(r).get());
        s.measured[size_t(r.row)] = true;
        if (std::isfinite(h) && h >= 0 && h != s.heights[size_t(r.row)]) {
            s.heights[size_t(r.row)] = h;
            changed = true;
        }
    }
    return changed;
}

// True heights can bring further rows into view, so measuring repeats, at most four times. With
// estimates of 100, true heights of 50 and bounds of 600, the passes measure 6, 3, 2 and 1 new
// rows and end with 12. Rows still unmeasured after the last pass keep their estimate until a
// later layout.
void UXTableView::updateCells() {
    std::vector<Row> rows = rowsInRect(bounds());
    for (int pass = 0; pass < 4 && measureRows(rows); ++pass) {
        layOutSections();
        rows = rowsInRect(bounds());
    }
    std::set<Row> wanted(rows.begin(), rows.end());
    for (auto it = _visible.begin(); it != _visible.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        Ref<UXTableViewCell> cell = it->second;
        Row r = it->first;
        // Taken out of the map before retire calls the delegate, so a look-up from there no longer
        // finds the row. Leaving cells are retired before new rows are asked for, which lets the
        // data source dequeue them in this same pass.
        it = _visible.erase(it);
        retire(cell.get(), r, false);
    }
    // New cells go in above the background view and below the rest, so headers, footers and the
    // section index cover them.
    size_t below = _backgroundView ? 1 : 0;
    for (Row r : rows) {
        Ref<UXTableViewCell> cell;
        if (auto it = _visible.find(r); it != _visible.end()) {
            cell = it->second;
        } else {
            cell = askCell(r);
            configure(cell.get(), r);
            // The data source may return a cell that an animated removal had faded to 0.
            cell->setAlpha(1);
            // Entered before the willDisplay message, so the delegate can already look the cell up
            // by its row.
            _visible[r] = cell;
            insertSubview_atIndex(cell.get(), int64_t(below));
            cell->setFrame(rowRect(r));
            uxTellDelegate(_tableDelegate, OB_SEL("tableView:willDisplayCell:forRowAtIndexPath:"), [&](UXTableViewDelegate* d) {
                d->tableView_willDisplayCell_forRowAtIndexPath(this, cell.get(), pathOf(r).get());
            });
        }
        // Done for cells already on screen too, because an insertion or deletion can make a row
        // the first or last of its section.
        shapeCell(cell.get(), r);
        // The dragged row follows the finger in impl_touchesMoved; setting its frame here would
        // make it jump back.
        if (_reordering && *_reordering == r) continue;
        cell->setFrame(rowRect(r));
    }
}

// Prefers a view from the delegate, then a title view, and returns null if the section has
// neither. Title views share the empty identifier, so they are recycled among themselves.
Ref<UXView> UXTableView::makeSupplementary(int64_t section, bool footer) {
    OBSel viewSel = footer ? OB_SEL("tableView:viewForFooterInSection:") : OB_SEL("tableView:viewForHeaderInSection:");
    Ref<UXView> view = uxAskDelegate(_tableDelegate, viewSel, Ref<UXView>(), [&](UXTableViewDelegate* d) {
        return footer ? d->tableView_viewForFooterInSection(this, section) : d->tableView_viewForHeaderInSection(this, section);
    });
    if (view) return view;
    const Section& s = _sections[size_t(section)];
    const std::string& title = footer ? s.footerTitle : s.headerTitle;
    if (title.empty()) return nullptr;
    Ref<UXTableViewHeaderFooterView> v = dequeueReusableHeaderFooterViewWithIdentifier("");
    if (!v) v = UXTableViewHeaderFooterView::makeWithReuseIdentifier("");
    std::string shown = title;
    // Grouped headers are shown in capitals, "Fruit" as "FRUIT", while footers keep their case.
    // Each byte is taken as unsigned char because std::toupper is undefined for negative values
    // other than EOF.
    if (isGrouped() && !footer)
        std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    v->textLabel()->setText(shown);
    // Above an inset section's card its title stands on the table's own background.
    if (UXView* band = v->backgroundView())
        band->setBackgroundColor(_style == UXTableViewStyleInsetGrouped ? UXColor::clearColor() : UXColor::colorWithWhite_alpha(0.97, 1));
    return v;
}

// Shows headers, then footers, for the sections that overlap the bounds. Wanted views get a new
// frame on each call, since floating positions depend on the scroll offset; the others are taken
// down at the end.
void UXTableView::updateHeadersAndFooters() {
    GFRect b = bounds();
    GFFloat floatTop = b.origin.y + adjustedContentInset().top;
    for (bool footer : {false, true}) {
        auto& shown = footer ? _footers : _headers;
        std::set<int64_t> wanted;
        for (size_t i = 0; i < _sections.size(); ++i) {
            const Section& s = _sections[i];
            GFFloat h = footer ? s.footer : s.header;
            GFFloat sectionBottom = s.y + s.header + s.tops.back() + s.footer;
            // The resting place, which a plain table then clamps. Take a section at y 100 with a
            // 28 point header, 440 points of rows and no footer: with the top edge at 300 the
            // header sits at 300, and with the edge at 560 it is held at 568 - 28 = 540, so the
            // next section pushes it out.
            GFFloat y = footer ? sectionBottom - s.footer : s.y;
            if (h <= 0 || sectionBottom <= b.origin.y || s.y >= GFRectGetMaxY(b)) continue;
            // In a plain table the header of a section under the top edge stays at that edge.
            if (!footer && _style == UXTableViewStylePlain) y = std::min(std::max(y, floatTop), sectionBottom - s.footer - h);
            // A footer sticks to the bottom edge in the same way but does not rise above the end
            // of its own header. One that rests at 568 with height 28 is shown at 372 while the
            // bounds end at 400.
            if (footer && _style == UXTableViewStylePlain) y = std::max(std::min(y, GFRectGetMaxY(b) - h), s.y + s.header);
            wanted.insert(int64_t(i));
            // Indexing creates an empty entry, which is erased again if no view comes back. A
            // section without a view is therefore asked about again at the next layout.
            Ref<UXView>& view = shown[int64_t(i)];
            if (!view) {
                view = makeSupplementary(int64_t(i), footer);
                if (!view) {
                    shown.erase(int64_t(i));
                    continue;
                }
                addSubview(view.get());
            }
            const GFFloat inset = sectionInset();
            view->setFrame({{inset, y}, {std::max<GFFloat>(0, b.size.width - 2 * inset), h}});
        }
        for (auto it = shown.begin(); it != shown.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            it->second->removeFromSuperview();
            // Header-footer views go back to their queue, while any other kind of view from the
            // delegate is just let go. The queue takes its reference before the erase drops the
            // one in the map.
            if (auto* hf = dynamic_cast<UXTableViewHeaderFooterView*>(it->second.get()))
                _reuseSupplementary[hf->reuseIdentifier()].push_back(Ref<UXTableViewHeaderFooterView>(hf));
            it = shown.erase(it);
        }
    }
}

// Has to run after the sections are laid out, because the footer view hangs from the end of
// contentSize(). The origin of the bounds moves with scrolling, so the background and the index
// take their frames from it and stay put on screen.
void UXTableView::placeTableViews() {
    GFRect b = bounds();
    if (_tableHeaderView) _tableHeaderView->setFrame({{0, 0}, {b.size.width, _tableHeaderView->frame().size.height}});
    if (_tableFooterView) {
        GFFloat h = _tableFooterView->frame().size.height;
        _tableFooterView->setFrame({{0, contentSize().height - h}, {b.size.width, h}});
    }
    if (_backgroundView) _backgroundView->setFrame(b);
    if (_index && !_index->isHidden()) {
        _index->setFrame({{b.origin.x + b.size.width - UXTableViewIndex::width, b.origin.y}, {UXTableViewIndex::width, b.size.height}});
    }
}

// The order matters: data first, then positions if the width has changed, then cells, whose
// measuring can still move sections, then headers and footers, which use those positions, and then
// the table-wide views, which need the final content height.
void UXTableView::impl_layoutSubviews() {
    Ref<UXTableView> keep(this);
    loadIfNeeded();
    if (std::abs(contentSize().width - bounds().size.width) > 1e-9) layOutSections();
    updateCells();
    updateHeadersAndFooters();
    placeTableViews();
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("layoutSubviews"));
}

// --- Updates -------------------------------------------------------------------------------------------------

void UXTableView::beginUpdates() {
    // Loading comes before the depth is raised, as reloadData sets the depth to 0 and clears the
    // queue. What it loads is also the "before" state that the update is checked against.
    loadIfNeeded();
    ++_updateDepth;
}

void UXTableView::endUpdates() {
    // An unmatched call is ignored. In nested groups the outermost end applies the queue, so the
    // data source must hold its new content by then.
    if (_updateDepth == 0) return;
    if (--_updateDepth == 0) applyUpdates();
}

namespace {
bool animates(UXTableViewRowAnimation a) { return a != UXTableViewRowAnimationNone; }
}  // namespace

// Wraps one change in a group of its own. Called alone, the depth goes from 0 to 1 and back, and
// the change is applied before the call returns; inside an outer group it goes from 1 to 2 and
// back, and the change waits. The member pointer picks the insert, delete or reload list.
void UXTableView::queueSections(std::set<int64_t> Updates::*list, const std::vector<int64_t>& sections,
                                UXTableViewRowAnimation a) {
    beginUpdates();
    (pending().*list).insert(sections.begin(), sections.end());
    // One animated change makes the whole group animate.
    pending().animated |= animates(a);
    endUpdates();
}

void UXTableView::queueRows(std::vector<Row> Updates::*list, const std::vector<Ref<OBIndexPath>>& paths,
                            UXTableViewRowAnimation a) {
    beginUpdates();
    for (const auto& p : paths)
        if (p) (pending().*list).push_back(rowOf(p.get()));
    pending().animated |= animates(a);
    endUpdates();
}

void UXTableView::insertSections_withRowAnimation(const std::vector<int64_t>& sections, UXTableViewRowAnimation a) {
    queueSections(&Updates::insertSections, sections, a);
}

void UXTableView::deleteSections_withRowAnimation(const std::vector<int64_t>& sections, UXTableViewRowAnimation a) {
    queueSections(&Updates::deleteSections, sections, a);
}

void UXTableView::reloadSections_withRowAnimation(const std::vector<int64_t>& sections, UXTableViewRowAnimation a) {
    queueSections(&Updates::reloadSections, sections, a);
}

void UXTableView::moveSection_toSection(int64_t section, int64_t newSection) {
    beginUpdates();
    // Leaves the animated flag alone, so a group made up of moves is applied without animation.
    pending().moveSections.emplace_back(section, newSection);
    endUpdates();
}

void UXTableView::insertRowsAtIndexPaths_withRowAnimation(const std::vector<Ref<OBIndexPath>>& paths, UXTableViewRowAnimation a) {
    queueRows(&Updates::insertRows, paths, a);
}

void UXTableView::deleteRowsAtIndexPaths_withRowAnimation(const std::vector<Ref<OBIndexPath>>& paths, UXTableViewRowAnimation a) {
    queueRows(&Updates::deleteRows, paths, a);
}

void UXTableView::reloadRowsAtIndexPaths_withRowAnimation(const std::vector<Ref<OBIndexPath>>& paths, UXTableViewRowAnimation a) {
    queueRows(&Updates::reloadRows, paths, a);
}

void UXTableView::moveRowAtIndexPath_toIndexPath(OBIndexPath* from, OBIndexPath* to) {
    if (!from || !to) return;
    beginUpdates();
    pending().moveRows.emplace_back(rowOf(from), rowOf(to));
    endUpdates();
}

// Works out where each old row goes, with nullopt for rows that disappear, and raises where the
// queued changes contradict the new counts. Deletions, reloads and the source of a move use
// positions before the update; insertions and the target of a move use positions after it.
// _sections must still hold the old state.
std::map<UXTableView::Row, std::optional<UXTableView::Row>> UXTableView::planUpdates(const Updates& u, int64_t newCount,
                                                                                     const std::vector<int64_t>& newRows) {
    const int64_t oldCount = int64_t(_sections.size());
    // A reloaded section is treated as deleted and inserted at the same index, so its old rows
    // have no successor and its row count may change freely.
    std::set<int64_t> gone = u.deleteSections, made = u.insertSections;
    gone.insert(u.reloadSections.begin(), u.reloadSections.end());
    made.insert(u.reloadSections.begin(), u.reloadSections.end());
    for (int64_t s : gone)
        if (s < 0 || s >= oldCount)
            inconsistent("attempt to delete section %lld, but there are only %lld sections before the update", (long long)s,
                         (long long)oldCount);
    for (int64_t s : made)
        if (s < 0 || s >= newCount)
            inconsistent("attempt to insert section %lld but there are only %lld sections after the update", (long long)s,
                         (long long)newCount);
    // Moves do not change the total and are left out. Starting from 4 sections, one deletion and
    // one insertion must give 4 - 1 + 1 = 4.
    if (oldCount - int64_t(gone.size()) + int64_t(made.size()) != newCount)
        inconsistent("Invalid update: invalid number of sections. The number of sections contained in the table view after "
                     "the update (%lld) must be equal to the number of sections contained in the table view before the "
                     "update (%lld), plus or minus the number of sections inserted or deleted (%lld inserted, %lld deleted).",
                     (long long)newCount, (long long)oldCount, (long long)made.size(), (long long)gone.size());
    // Where each old section goes: moved ones where they were told, the others in order into the free places.
    std::map<int64_t, int64_t> sectionTo;
    std::set<int64_t> taken = made, movedFrom;
    for (auto [from, to] : u.moveSections) {
        if (from < 0 || from >= oldCount || to < 0 || to >= newCount)
            inconsistent("attempt to move section %lld to section %lld, outside the %lld sections", (long long)from,
                         (long long)to, (long long)std::max(oldCount, newCount));
        sectionTo[from] = to;
        taken.insert(to);
        movedFrom.insert(from);
    }
    // With old sections 0 to 3, section 1 deleted and one inserted at 0, section 0 goes to 1
    // because 0 is taken, 2 stays at 2 and 3 at 3.
    int64_t next = 0;
    for (int64_t s = 0; s < oldCount; ++s) {
        if (gone.count(s) || movedFrom.count(s)) continue;
        while (taken.count(next)) ++next;
        sectionTo[s] = next++;
    }
    std::map<int64_t, int64_t> sectionFrom;
    for (auto [from, to] : sectionTo) sectionFrom[to] = from;

    // Rows per new section with an old one: the old rows kept, in order, fill the places left.
    std::map<Row, std::optional<Row>> plan;
    // Old rows start out as gone, so those of deleted and reloaded sections need no further
    // handling.
    for (int64_t s = 0; s < oldCount; ++s)
        for (int64_t r = 0; r < _sections[size_t(s)].rows; ++r) plan[{s, r}] = std::nullopt;
    std::map<int64_t, std::set<int64_t>> deleted, inserted;
    std::map<int64_t, std::map<int64_t, Row>> movedIn;  // new section → new row → old row
    std::map<int64_t, std::set<int64_t>> movedOut;
    // Collected in sets, so a path given twice counts once.
    for (Row r : u.deleteRows) deleted[r.section].insert(r.row);
    for (Row r : u.insertRows) inserted[r.section].insert(r.row);
    for (auto [from, to] : u.moveRows) {
        if (!valid(from))
            inconsistent("attempt to move row %lld of section %lld, which does not exist before the update",
                         (long long)from.row, (long long)from.section);
        movedOut[from.section].insert(from.row);
        movedIn[to.section][to.row] = from;
    }
    for (auto& [s, rows] : deleted)
        for (int64_t r : rows)
            if (s < 0 || s >= oldCount || r < 0 || r >= _sections[size_t(s)].rows)
                inconsistent("attempt to delete row %lld from section %lld which only contains %lld rows before the update",
                             (long long)r, (long long)s, (long long)(s >= 0 && s < oldCount ? _sections[size_t(s)].rows : 0));
    for (Row r : u.reloadRows)
        if (!valid(r))
            inconsistent("attempt to reload row %lld from section %lld which only contains %lld rows before the update",
                         (long long)r.row, (long long)r.section,
                         (long long)(r.section >= 0 && r.section < oldCount ? _sections[size_t(r.section)].rows : 0));
    for (auto& [s, rows] : inserted)
        for (int64_t r : rows)
            if (s < 0 || s >= newCount || r < 0 || r >= newRows[size_t(s)])
                inconsistent("attempt to insert row %lld into section %lld, but there are only %lld rows in section %lld "
                             "after the update",
                             (long long)r, (long long)s, (long long)(s >= 0 && s < newCount ? newRows[size_t(s)] : 0),
                             (long long)s);
    for (int64_t ns = 0; ns < newCount; ++ns) {
        auto from = sectionFrom.find(ns);
        // New and reloaded sections take whatever number of rows the data source reports, as there
        // is no old count to compare.
        if (from == sectionFrom.end() || made.count(ns)) continue;
        int64_t os = from->second;
        // If the section moves as a whole, row insertions and deletions in it are left out of both
        // the sum and the slots.
        bool wholeMove = movedFrom.count(os) > 0;
        int64_t before = _sections[size_t(os)].rows;
        int64_t ins = wholeMove ? 0 : int64_t(inserted[ns].size()), del = wholeMove ? 0 : int64_t(deleted[os].size());
        int64_t in = int64_t(movedIn[ns].size()), out = int64_t(movedOut[os].size());
        // For example, 5 rows with 2 inserted, 1 deleted and 1 moved out must come to 5 + 2 - 1 -
        // 1 = 5.
        if (newRows[size_t(ns)] != before + ins - del + in - out)
            inconsistent("Invalid update: invalid number of rows in section %lld. The number of rows contained in an "
                         "existing section after the update (%lld) must be equal to the number of rows contained in that "
                         "section before the update (%lld), plus or minus the number of rows inserted or deleted from that "
                         "section (%lld inserted, %lld deleted) and plus or minus the number of rows moved into or out of "
                         "that section (%lld moved in, %lld moved out).",
                         (long long)ns, (long long)newRows[size_t(ns)], (long long)before, (long long)ins, (long long)del,
                         (long long)in, (long long)out);
        std::vector<std::optional<Row>> slots(size_t(newRows[size_t(ns)]));
        std::vector<bool> fixed(slots.size(), false);
        for (int64_t r : inserted[ns])
            if (!wholeMove) fixed[size_t(r)] = true;
        for (auto& [r, old] : movedIn[ns]) {
            if (r < 0 || r >= int64_t(slots.size()))
                inconsistent("attempt to move a row to row %lld of section %lld, which has %lld rows after the update",
                             (long long)r, (long long)ns, (long long)slots.size());
            fixed[size_t(r)] = true;
            plan[old] = Row{ns, r};
        }
        // Kept rows fill the places not fixed by an insertion or a move, in their old order. From
        // 4 rows, with row 1 deleted and one inserted at 0, old row 0 goes to 1, row 2 to 2 and
        // row 3 to 3.
        size_t place = 0;
        for (int64_t r = 0; r < before; ++r) {
            if ((!wholeMove && deleted[os].count(r)) || movedOut[os].count(r)) continue;
            while (place < slots.size() && fixed[place]) ++place;
            if (place < slots.size()) plan[{os, r}] = Row{ns, int64_t(place++)};
        }
    }
    return plan;
}

// Carries cells, selection and the open swipe over to the new positions. Deleted rows fade out if
// the group is animated. Reloaded ones are retired without animation, so the next layout asks for
// their cells again; a row reloaded on its own keeps its selection, as the plan still has a place
// for it.
void UXTableView::remap(const std::map<Row, std::optional<Row>>& plan, const std::set<Row>& reloaded, bool animated) {
    std::map<Row, Ref<UXTableViewCell>> kept;
    for (auto& [row, cell] : _visible) {
        auto it = plan.find(row);
        if (it == plan.end() || !it->second || reloaded.count(row)) retire(cell.get(), row, animated && !reloaded.count(row));
        else kept[*it->second] = cell;
    }
    _visible = std::move(kept);
    std::set<Row> selected;
    for (Row r : _selected)
        if (auto it = plan.find(r); it != plan.end() && it->second) selected.insert(*it->second);
    _selected = std::move(selected);
    if (_swipeRow) {
        auto it = plan.find(*_swipeRow);
        _swipeRow = it != plan.end() ? it->second : std::nullopt;
    }
}

void UXTableView::applyUpdates() {
    Ref<UXTableView> keep(this);
    // The queue is emptied before any callback, so changes queued from one form a group of their
    // own.
    Updates u = std::move(_updates);
    _updates = {};
    int64_t newCount = askSectionCount();
    std::vector<int64_t> newRows;
    for (int64_t s = 0; s < newCount; ++s) newRows.push_back(askRowCount(s));
    // A contradiction raises here, before any cell or section is touched. _sections has to keep
    // the old rows until remap is done.
    std::map<Row, std::optional<Row>> plan = planUpdates(u, newCount, newRows);
    std::set<Row> reloaded(u.reloadRows.begin(), u.reloadRows.end());
    // These indexes were range-checked by planUpdates, which counts reloaded sections among the
    // deleted ones.
    for (int64_t s : u.reloadSections)
        for (int64_t r = 0; r < _sections[size_t(s)].rows; ++r) reloaded.insert({s, r});
    remap(plan, reloaded, u.animated);
    _sections = readSections();
    layOutSections();
    // Kept cells are configured again because answers such as whether a row can be edited may
    // depend on its new position.
    for (auto& [row, cell] : _visible) configure(cell.get(), row);
    // Headers and footers are keyed by section number, which may now mean another section, so they
    // are made again at the next layout.
    for (auto* m : {&_headers, &_footers}) {
        for (auto& [section, view] : *m) view->removeFromSuperview();
        m->clear();
    }
    setNeedsLayout();
    // The layout runs inside the animation block, so kept cells get their new frames there.
    // Otherwise it runs directly, and the table is up to date when endUpdates returns.
    if (u.animated) {
        Ref<UXTableView> self(this);
        UXView::animateWithDuration_animations(rowAnimationDuration, [self] { self->layoutIfNeeded(); });
    } else {
        layoutIfNeeded();
    }
}

// --- Selection ----------------------------------------------------------------------------------------------

void UXTableView::setAllowsMultipleSelection(bool on) {
    _allowsMultipleSelection = on;
    // One selected row may stay; with several, none is preferred, and the null path clears them
    // all.
    if (!on && _selected.size() > 1) selectRowAtIndexPath_animated_scrollPosition(nullptr, false, UXTableViewScrollPositionNone);
}

void UXTableView::setAllowsMultipleSelectionDuringEditing(bool on) {
    _allowsMultipleSelectionDuringEditing = on;
    for (auto& [row, cell] : _visible) configure(cell.get(), row);
}

bool UXTableView::selectionAllowedNow() const {
    return _editing ? (_allowsSelectionDuringEditing || _allowsMultipleSelectionDuringEditing) : _allowsSelection;
}

bool UXTableView::multipleSelectionNow() const {
    return _editing ? _allowsMultipleSelectionDuringEditing : _allowsMultipleSelection;
}

Ref<OBIndexPath> UXTableView::indexPathForSelectedRow() const { return _selected.empty() ? nullptr : pathOf(*_selected.begin()); }

std::vector<Ref<OBIndexPath>> UXTableView::indexPathsForSelectedRows() const {
    std::vector<Ref<OBIndexPath>> out;
    for (Row r : _selected) out.push_back(pathOf(r));
    return out;
}

// Works for rows off screen too: the set is updated in any case, the cell if there is one. The
// delegate is not told; that is left to userSelect and userDeselect.
void UXTableView::setCellSelected(Row r, bool on) {
    if (on) _selected.insert(r);
    else _selected.erase(r);
    if (UXTableViewCell* cell = visibleCell(r)) {
        cell->setSelected(on);
        cell->setHighlighted(false);
    }
}

void UXTableView::selectRowAtIndexPath_animated_scrollPosition(OBIndexPath* indexPath, bool,
                                                              UXTableViewScrollPosition position) {
    // Selection from code sends the delegate no will or did messages. A null path clears the
    // selection, and an invalid one changes nothing.
    loadIfNeeded();
    if (!indexPath) {
        // Iterates over a copy, since setCellSelected erases from _selected.
        for (Row r : std::set<Row>(_selected)) setCellSelected(r, false);
        return;
    }
    Row r = rowOf(indexPath);
    if (!valid(r)) return;
    if (!multipleSelectionNow())
        for (Row other : std::set<Row>(_selected))
            if (other != r) setCellSelected(other, false);
    setCellSelected(r, true);
    if (position != UXTableViewScrollPositionNone) scrollToRowAtIndexPath_atScrollPosition_animated(indexPath, position, false);
}

void UXTableView::deselectRowAtIndexPath_animated(OBIndexPath* indexPath, bool) {
    if (indexPath) setCellSelected(rowOf(indexPath), false);
}

// Deselection caused by a touch. The delegate may return null to refuse or another path to
// redirect; a target that is not selected ends the matter without a did message.
void UXTableView::userDeselect(Row r) {
    Ref<OBIndexPath> p = pathOf(r);
    Ref<OBIndexPath> target = uxAskDelegate(_tableDelegate, OB_SEL("tableView:willDeselectRowAtIndexPath:"), p,
                                            [&](UXTableViewDelegate* d) { return d->tableView_willDeselectRowAtIndexPath(this, p.get()); });
    if (!target || !_selected.count(rowOf(target.get()))) return;
    setCellSelected(rowOf(target.get()), false);
    uxTellDelegate(_tableDelegate, OB_SEL("tableView:didDeselectRowAtIndexPath:"),
                   [&](UXTableViewDelegate* d) { d->tableView_didDeselectRowAtIndexPath(this, target.get()); });
}

void UXTableView::userSelect(Row r) {
    Ref<UXTableView> keep(this);
    // With multiple selection a tap on a selected row takes it out again. In single mode such a
    // tap goes on and reports the selection once more.
    if (multipleSelectionNow() && _selected.count(r)) return userDeselect(r);
    Ref<OBIndexPath> p = pathOf(r);
    Ref<OBIndexPath> target = uxAskDelegate(_tableDelegate, OB_SEL("tableView:willSelectRowAtIndexPath:"), p,
                                            [&](UXTableViewDelegate* d) { return d->tableView_willSelectRowAtIndexPath(this, p.get()); });
    if (!target || !valid(rowOf(target.get()))) return;
    Row chosen = rowOf(target.get());
    // The other rows are deselected first, so the delegate hears of them before the new one. If it
    // refuses, that row stays selected beside the new one.
    if (!multipleSelectionNow())
        for (Row other : std::set<Row>(_selected))
            if (other != chosen) userDeselect(other);
    setCellSelected(chosen, true);
    uxTellDelegate(_tableDelegate, OB_SEL("tableView:didSelectRowAtIndexPath:"),
                   [&](UXTableViewDelegate* d) { d->tableView_didSelectRowAtIndexPath(this, target.get()); });
}

// --- Editing ------------------------------------------------------------------------------------------------

void UXTableView::setEditing_animated(bool on, bool animated) {
    // Goes through the runtime instead of calling impl_setEditing, so an override registered under
    // this selector can take effect.
    static const OBSel sel = obSel("setEditing:animated:");
    obSend<void>(this, sel, on, animated);
}

void UXTableView::impl_setEditing(bool on, bool) {
    // Setting the current mode again does nothing, which keeps the selection that a real switch
    // clears.
    if (on == _editing) return;
    // Ends an open swipe while the old mode still holds; configure reads _editing, so the flag
    // then has to change before the cells are gone through.
    endSwipeEditing();
    _editing = on;
    for (Row r : std::set<Row>(_selected)) setCellSelected(r, false);
    for (auto& [row, cell] : _visible) {
        if (cell->showingDeleteConfirmation()) cell->hideDeleteConfirmation();
        configure(cell.get(), row);
    }
    setNeedsLayout();
}

Ref<UXImage> UXTableView::_multiselectNotCheckmarkImage() {
    static const OBSel sel = obSel("_multiselectNotCheckmarkImage");
    return obSend<Ref<UXImage>>(this, sel);
}

Ref<UXImage> UXTableView::impl_multiselectImage() { return UXToolkitArt::imageNamed("UXTableMultiselectUnchecked"); }

void UXTableView::endSwipeEditing() {
    if (!_swipeRow) return;
    Row r = *_swipeRow;
    // Cleared before the callback, so a nested call stops at the first line and the delegate is
    // told once.
    _swipeRow.reset();
    if (UXTableViewCell* cell = visibleCell(r)) cell->hideDeleteConfirmation();
    uxTellDelegate(_tableDelegate, OB_SEL("tableView:didEndEditingRowAtIndexPath:"),
                   [&](UXTableViewDelegate* d) { d->tableView_didEndEditingRowAtIndexPath(this, pathOf(r).get()); });
}

namespace {
std::string confirmationTitle(UXTableView* table, const OBWeakDelegate<UXTableViewDelegate>& d, OBIndexPath* p) {
    return uxAskDelegate(d, OB_SEL("tableView:titleForDeleteConfirmationButtonForRowAtIndexPath:"), std::string("Delete"),
                         [&](UXTableViewDelegate* v) { return v->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(table, p); });
}
}  // namespace

void UXTableView::swipedToDelete(UXSwipeGestureRecognizer* swipe) {
    if (_editing || swipe->state() != UXGestureRecognizerStateRecognized) return;
    std::optional<Row> r = rowAt(swipe->locationInView(this));
    UXTableViewCell* cell = r ? visibleCell(*r) : nullptr;
    // The button is not offered unless the row's style is Delete and the data source can commit
    // it, so it does not appear where a tap would have no effect.
    if (!cell || cell->editingStyle() != UXTableViewCellEditingStyleDelete ||
        !_dataSource.respondsToSelector(OB_SEL("tableView:commitEditingStyle:forRowAtIndexPath:")))
        return;
    // Closes a row opened earlier, so at most one row is open by swipe.
    endSwipeEditing();
    Ref<OBIndexPath> p = pathOf(*r);
    uxTellDelegate(_tableDelegate, OB_SEL("tableView:willBeginEditingRowAtIndexPath:"),
                   [&](UXTableViewDelegate* d) { d->tableView_willBeginEditingRowAtIndexPath(this, p.get()); });
    // From here on the delegate is owed an end message, which endSwipeEditing or
    // deleteConfirmationTapped sends.
    _swipeRow = r;
    cell->showDeleteConfirmation(confirmationTitle(this, _tableDelegate, p.get()));
    cell->deleteConfirmationButton()->addTarget_action_forControlEvents(this, obSel("_deleteConfirmationTapped:"),
                                                                        UXControlEventTouchUpInside);
    cell->layoutIfNeeded();
}

void UXTableView::deleteConfirmationTapped(UXButton* button) {
    Ref<UXTableView> keep(this);
    for (auto& [row, cell] : _visible) {
        if (cell->deleteConfirmationButton() != button) continue;
        // Row and cell are copied out because the commit may delete the row and rebuild _visible,
        // ending the life of the loop's references. For the same reason the method returns right
        // after this match.
        Row r = row;
        Ref<UXTableViewCell> c = cell;
        c->hideDeleteConfirmation();  // the button goes, so a second tap finds nothing to commit
        bool swiped = _swipeRow && *_swipeRow == r;
        // Cleared before the commit, so an update made there has no swipe to carry over and the
        // end message is sent once, below.
        _swipeRow.reset();
        auto held = _dataSource.lock();
        if (held) held->tableView_commitEditingStyle_forRowAtIndexPath(this, UXTableViewCellEditingStyleDelete, pathOf(r).get());
        if (swiped)
            uxTellDelegate(_tableDelegate, OB_SEL("tableView:didEndEditingRowAtIndexPath:"),
                           [&](UXTableViewDelegate* d) { d->tableView_didEndEditingRowAtIndexPath(this, pathOf(r).get()); });
        return;
    }
}

// Completes a drag and needs _reordering to be set. The early returns ask for layout, which puts
// the dragged cell back in its place.
void UXTableView::finishReorder(GFPoint point) {
    Row from = *_reordering;
    _reordering.reset();
    // A reload during the drag may have left the row out of range.
    if (!valid(from)) return setNeedsLayout();
    std::optional<Row> proposed = rowAt(point);
    if (!proposed) {
        // Past the ends: the first or the last row.
        proposed = point.y < 0 ? Row{0, 0} : Row{int64_t(_sections.size()) - 1, _sections.back().rows - 1};
    }
    Ref<OBIndexPath> f = pathOf(from), p = pathOf(*proposed);
    Ref<OBIndexPath> to = uxAskDelegate(_tableDelegate, OB_SEL("tableView:targetIndexPathForMoveFromRowAtIndexPath:toProposedIndexPath:"), p,
                                        [&](UXTableViewDelegate* d) {
                                            return d->tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath(this, f.get(), p.get());
                                        });
    // Null, an invalid path or the row's own place cancels the move before the data source hears
    // of it.
    if (!to || !valid(rowOf(to.get())) || rowOf(to.get()) == from) return setNeedsLayout();
    Row dest = rowOf(to.get());
    if (auto held = _dataSource.lock()) held->tableView_moveRowAtIndexPath_toIndexPath(this, f.get(), to.get());
    // The data source has moved its row; the table follows without asking again.
    std::map<Row, std::optional<Row>> plan;
    std::vector<Row> order;
    for (int64_t s = 0; s < int64_t(_sections.size()); ++s)
        for (int64_t r = 0; r < _sections[size_t(s)].rows; ++r)
            if (Row{s, r} != from) order.push_back({s, r});
    std::vector<std::vector<Row>> perSection(_sections.size());
    for (Row r : order) perSection[size_t(r.section)].push_back(r);
    auto& target = perSection[size_t(dest.section)];
    // The destination counts positions after the row has been taken out. Moving row 0 of A B C D
    // to row 2 leaves B C D and then gives B C A D.
    target.insert(target.begin() + std::min<int64_t>(dest.row, int64_t(target.size())), from);
    // Saved now because the loop overwrites heights section by section: if a row moves from
    // section 0 to 1, section 0 has already lost its height when section 1 needs it.
    GFFloat movedHeight = _sections[size_t(from.section)].heights[size_t(from.row)];
    for (size_t s = 0; s < perSection.size(); ++s) {
        std::vector<GFFloat> heights;
        for (size_t i = 0; i < perSection[s].size(); ++i) {
            Row old = perSection[s][i];
            plan[old] = Row{int64_t(s), int64_t(i)};
            heights.push_back(old == from ? movedHeight : _sections[size_t(old.section)].heights[size_t(old.row)]);
        }
        _sections[s].heights = heights;
        _sections[s].measured.assign(heights.size(), true);
        _sections[s].rows = int64_t(heights.size());
    }
    // The plan has a new place for each old row, so no cell is retired; cells and selection just
    // change keys.
    remap(plan, {}, false);
    layOutSections();
    setNeedsLayout();
}

// --- Touches ------------------------------------------------------------------------------------------------

bool UXTableView::impl_gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    if (recognizer == panGestureRecognizer() && _editing) {
        // A drag that starts on a reorder control moves the row instead of the content.
        auto* pan = static_cast<UXPanGestureRecognizer*>(recognizer);
        GFPoint now = pan->locationInView(this), t = pan->translationInView(this);
        // The finger has already moved when the pan asks to begin, so the start is the present
        // point less the translation: at y 130 after moving 10, the touch began at 120.
        GFPoint start{now.x - t.x, now.y - t.y};
        std::optional<Row> r = rowAt(start);
        UXTableViewCell* cell = r ? visibleCell(*r) : nullptr;
        if (cell && GFRectContainsPoint(cell->reorderControlRect(), convertPoint_toView(start, cell))) {
            _reordering = r;
            // The distance from the cell's top to the finger. Grabbed at 120 in a cell at 88 it is
            // 32, so a finger at 200 later puts the cell's top at 168.
            _reorderGrab = start.y - cell->frame().origin.y;
            return false;
        }
    }
    return obSendSuper<bool>(this, obClassOf<UXScrollView>(), OB_SEL("gestureRecognizerShouldBegin:"), recognizer);
}

void UXTableView::tellHighlight(Row r, bool on) {
    Ref<OBIndexPath> path = pathOf(r);
    if (on)
        uxTellDelegate(_tableDelegate, OB_SEL("tableView:didHighlightRowAtIndexPath:"),
                       [&](UXTableViewDelegate* d) { d->tableView_didHighlightRowAtIndexPath(this, path.get()); });
    else
        uxTellDelegate(_tableDelegate, OB_SEL("tableView:didUnhighlightRowAtIndexPath:"),
                       [&](UXTableViewDelegate* d) { d->tableView_didUnhighlightRowAtIndexPath(this, path.get()); });
}

// Decides what a touch is for, in this order: closing an open swipe, the edit control, the reorder
// control, then highlighting the row. The choice is left in _editControlTouched, _reordering or
// _touched, and impl_touchesEnded acts on it.
void UXTableView::impl_touchesBegan(const UXTouchSet& touches, UXEvent*) {
    if (touches.empty() || _reordering) return;
    GFPoint p = touches.front()->locationInView(this);
    std::optional<Row> r = rowAt(p);
    // A touch outside the open row is used up by closing it and selects nothing.
    if (_swipeRow && (!r || *r != *_swipeRow)) {
        endSwipeEditing();
        return;
    }
    UXTableViewCell* cell = r ? visibleCell(*r) : nullptr;
    if (!cell) return;
    GFPoint inCell = convertPoint_toView(p, cell);
    // With multiple selection during editing this area belongs to the row, so a touch on it
    // selects instead of opening a delete button.
    if (_editing && GFRectContainsPoint(cell->editControlRect(), inCell) && !_allowsMultipleSelectionDuringEditing) {
        _editControlTouched = r;
        return;
    }
    if (_editing && GFRectContainsPoint(cell->reorderControlRect(), inCell)) {
        _reordering = r;
        _reorderGrab = p.y - cell->frame().origin.y;
        return;
    }
    if (!selectionAllowedNow()) return;
    Ref<OBIndexPath> path = pathOf(*r);
    bool highlight = uxAskDelegate(_tableDelegate, OB_SEL("tableView:shouldHighlightRowAtIndexPath:"), true,
                                   [&](UXTableViewDelegate* d) { return d->tableView_shouldHighlightRowAtIndexPath(this, path.get()); });
    // A delegate that refuses the highlight also prevents the selection, as _touched is not set.
    if (!highlight) return;
    _touched = r;
    cell->setHighlighted(true);
    tellHighlight(*r, true);
}

void UXTableView::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) {
    if (!_reordering || touches.empty()) return;
    if (UXTableViewCell* cell = visibleCell(*_reordering)) {
        GFRect f = cell->frame();
        cell->setFrame({{f.origin.x, touches.front()->locationInView(this).y - _reorderGrab}, f.size});
        bringSubviewToFront(cell);
    }
}

void UXTableView::impl_touchesEnded(const UXTouchSet& touches, UXEvent*) {
    if (touches.empty()) return;
    Ref<UXTableView> keep(this);
    GFPoint p = touches.front()->locationInView(this);
    if (_reordering) return finishReorder(p);
    if (std::optional<Row> r = _editControlTouched) {
        _editControlTouched.reset();
        UXTableViewCell* cell = visibleCell(*r);
        if (!cell) return;
        // Insert commits at once, while Delete first toggles a button whose tap goes to
        // deleteConfirmationTapped.
        if (cell->editingStyle() == UXTableViewCellEditingStyleInsert) {
            if (auto held = _dataSource.lock())
                held->tableView_commitEditingStyle_forRowAtIndexPath(this, UXTableViewCellEditingStyleInsert, pathOf(*r).get());
        } else if (cell->showingDeleteConfirmation()) {
            cell->hideDeleteConfirmation();
        } else {
            cell->showDeleteConfirmation(confirmationTitle(this, _tableDelegate, pathOf(*r).get()));
            cell->deleteConfirmationButton()->addTarget_action_forControlEvents(this, obSel("_deleteConfirmationTapped:"),
                                                                                UXControlEventTouchUpInside);
            cell->layoutIfNeeded();
        }
        return;
    }
    std::optional<Row> r = _touched;
    _touched.reset();
    if (!r) return;
    if (UXTableViewCell* cell = visibleCell(*r)) cell->setHighlighted(false);
    tellHighlight(*r, false);
    // The row is selected if the finger lifts over the row it started on; sliding off it backs
    // out.
    std::optional<Row> under = rowAt(p);
    if (under && *under == *r) userSelect(*r);
}

// Undoes what impl_touchesBegan started without selecting or moving anything; the layout request
// returns a dragged cell to its place.
void UXTableView::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    Ref<UXTableView> keep(this);
    if (std::optional<Row> r = _touched) {
        _touched.reset();
        if (UXTableViewCell* cell = visibleCell(*r)) cell->setHighlighted(false);
        tellHighlight(*r, false);
    }
    _editControlTouched.reset();
    if (_reordering) {
        _reordering.reset();
        setNeedsLayout();
    }
}

// --- Section index ---------------------------------------------------------------------------------------------

void UXTableView::reloadSectionIndexTitles() { updateSectionIndex(); }

// Shows the index if the data source gives titles and the table has at least _indexMinimumRows
// rows in total, so _sections has to be filled first. The view is made on first need and later
// hidden rather than removed.
void UXTableView::updateSectionIndex() {
    _indexTitles = uxAskDelegate(_dataSource, OB_SEL("sectionIndexTitlesForTableView:"), std::vector<std::string>(),
                                 [&](UXTableViewDataSource* d) { return d->sectionIndexTitlesForTableView(this); });
    int64_t rows = 0;
    for (const auto& s : _sections) rows += s.rows;
    bool shows = !_indexTitles.empty() && rows >= _indexMinimumRows;
    if (shows && !_index) {
        _index = UXView::makeWithFrame<UXTableViewIndex>(GFRectZero);
        _index->setTableView(this);
        _index->layer()->setZPosition(1);  // drawn over the headers added after it
        addSubview(_index.get());
    }
    if (_index) {
        _index->setTitles(_indexTitles);
        _index->setHidden(!shows);
    }
    setNeedsLayout();
}

UXView* UXTableView::sectionIndexView() const { return _index && !_index->isHidden() ? _index.get() : nullptr; }

void UXTableView::sectionIndexTouchedAtIndex(int64_t index) {
    if (index < 0 || index >= int64_t(_indexTitles.size())) return;
    // Without a mapping from the data source, the title's index is taken as the section number.
    int64_t section = uxAskDelegate(_dataSource, OB_SEL("tableView:sectionForSectionIndexTitle:atIndex:"), index,
                                    [&](UXTableViewDataSource* d) {
                                        return d->tableView_sectionForSectionIndexTitle_atIndex(this, _indexTitles[size_t(index)], index);
                                    });
    if (section < 0 || section >= int64_t(_sections.size())) return;
    // A section at y 500 under a top inset of 64 needs offset 436, which puts its header right
    // below the inset.
    GFFloat y = _sections[size_t(section)].y - adjustedContentInset().top;
    setContentOffset(clampedOffset({contentOffset().x, y}));
}

void UXTableViewIndex::setTitles(const std::vector<std::string>& titles) {
    // updateSectionIndex passes the titles on each reload, so equal ones are dropped and the
    // labels stay.
    if (titles == _titles) return;
    _titles = titles;
    for (auto& l : _labels) l->removeFromSuperview();
    _labels.clear();
    for (const auto& t : titles) {
        Ref<UXLabel> l = UXLabel::make();
        l->setText(t);
        l->setFont(UXFont::boldSystemFontOfSize(11));
        l->setTextAlignment(UXTextAlignmentCenter);
        l->setTextColor(UXColor::systemTintColor());
        l->setUserInteractionEnabled(false);
        addSubview(l.get());
        _labels.push_back(l);
    }
    setNeedsLayout();
}

void UXTableViewIndex::impl_layoutSubviews() {
    GFRect b = bounds();
    // Centres the column of lines: 10 titles in a height of 300 start at (300 - 140) / 2 = 80. If
    // the titles are taller than the view, top is negative and the column overflows equally at
    // both ends.
    GFFloat line = 14, top = (b.size.height - line * GFFloat(_labels.size())) / 2;
    for (size_t i = 0; i < _labels.size(); ++i) _labels[i]->setFrame({{0, top + line * GFFloat(i)}, {b.size.width, line}});
}

void UXTableViewIndex::touched(const UXTouchSet& touches) {
    if (touches.empty() || _labels.empty()) return;
    GFFloat y = touches.front()->locationInView(this).y;
    // Ends up as the last label whose top is at or above the finger, so points above the column
    // give the first title and points below it the last. With labels at 80, 94 and 108, y 100
    // gives title 1.
    int64_t index = 0;
    for (size_t i = 0; i < _labels.size(); ++i)
        if (y >= _labels[i]->frame().origin.y) index = int64_t(i);
    // A finger moving within one title reports it once.
    if (index == _last) return;
    _last = index;
    if (Ref<UXTableView> t = _table.lock()) t->sectionIndexTouchedAtIndex(index);
}

void UXTableViewIndex::impl_touchesBegan(const UXTouchSet& touches, UXEvent*) {
    // Forgets the last title, so a new touch on the same one scrolls there again.
    _last = -1;
    touched(touches);
}

void UXTableViewIndex::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) { touched(touches); }

void UXTableViewIndex::obRegister(OBRegistry& r) {
    r.def<UXTableViewIndex, UXView>("UXTableViewIndex")
        .dispatched("touchesBegan:withEvent:", &UXTableViewIndex::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXTableViewIndex::impl_touchesMoved)
        .dispatched("layoutSubviews", &UXTableViewIndex::impl_layoutSubviews);
}

std::string UXTableView::description() const {
    std::string d = UXScrollView::description();
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "; sections = %zu; contentOffset = {%g, %g}", _sections.size(), contentOffset().x,
                  contentOffset().y);
    // Goes in before the last character of the base text, so that character still ends the
    // description.
    d.insert(d.size() - 1, buffer);
    return d;
}

void UXTableView::obRegister(OBRegistry& r) {
    // These names must match the selector strings used elsewhere in the class, such as
    // _swipedToDelete: for the gesture, _deleteConfirmationTapped: for the button and
    // setEditing:animated: in setEditing_animated, since those calls find their method by name at
    // run time.
    r.def<UXTableView, UXScrollView>("UXTableView")
        .exposed("style", &UXTableView::style)
        .exposed("dataSource", &UXTableView::dataSourceObject)
        .exposed("setDataSource:", &UXTableView::setDataSource)
        .exposed("reloadData", &UXTableView::reloadData)
        .exposed("numberOfSections", &UXTableView::numberOfSections)
        .exposed("numberOfRowsInSection:", &UXTableView::numberOfRowsInSection)
        .property("rowHeight", &UXTableView::rowHeight, &UXTableView::setRowHeight)
        .property("estimatedRowHeight", &UXTableView::estimatedRowHeight, &UXTableView::setEstimatedRowHeight)
        .property("sectionHeaderHeight", &UXTableView::sectionHeaderHeight, &UXTableView::setSectionHeaderHeight)
        .property("sectionFooterHeight", &UXTableView::sectionFooterHeight, &UXTableView::setSectionFooterHeight)
        .property("separatorStyle", &UXTableView::separatorStyle, &UXTableView::setSeparatorStyle)
        .exposed("tableHeaderView", &UXTableView::tableHeaderView)
        .exposed("tableFooterView", &UXTableView::tableFooterView)
        .exposed("rectForRowAtIndexPath:", &UXTableView::rectForRowAtIndexPath)
        .exposed("indexPathForRowAtPoint:", &UXTableView::indexPathForRowAtPoint)
        .exposed("cellForRowAtIndexPath:", &UXTableView::cellForRowAtIndexPath)
        .exposed("visibleCells", &UXTableView::visibleCells)
        .exposed("indexPathsForVisibleRows", &UXTableView::indexPathsForVisibleRows)
        .exposed("delegate", &UXTableView::tableDelegateObject)
        .exposed("indexPathForCell:", &UXTableView::indexPathForCell)
        .exposed("indexPathForSelectedRow", &UXTableView::indexPathForSelectedRow)
        .exposed("indexPathsForSelectedRows", &UXTableView::indexPathsForSelectedRows)
        .exposed("beginUpdates", &UXTableView::beginUpdates)
        .exposed("endUpdates", &UXTableView::endUpdates)
        .exposed("isEditing", &UXTableView::isEditing)
        .exposed("dequeueReusableCellWithIdentifier:", &UXTableView::dequeueReusableCellWithIdentifier)
        .exposed("_deleteConfirmationTapped:", &UXTableView::deleteConfirmationTapped)
        .exposed("_swipedToDelete:", &UXTableView::swipedToDelete)
        .dispatched("initWithFrame:", &UXTableView::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXTableView::impl_layoutSubviews)
        .dispatched("setDelegate:", &UXTableView::impl_setDelegate)
        .dispatched("setEditing:animated:", &UXTableView::impl_setEditing)
        .dispatched("_multiselectNotCheckmarkImage", &UXTableView::impl_multiselectImage)
        .dispatched("gestureRecognizerShouldBegin:", &UXTableView::impl_gestureRecognizerShouldBegin)
        .dispatched("touchesBegan:withEvent:", &UXTableView::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXTableView::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXTableView::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXTableView::impl_touchesCancelled);
}
