/*
 * Runs a searchable list of notes section providers, one table section for each visible provider,
 * and tells a delegate which one is chosen. updateVisibleIndexes filters the providers into a list
 * of indexes, reloads the table and selects the chosen row again; the table callbacks then
 * translate sections back to providers through that list. Cells on display are kept in a map by
 * section and row, which lets the press and selection callbacks find a row and its neighbour to
 * hide the lines around it. The providers' own index and the table's section are different numbers
 * and must not be mixed.
 */
#include "HXNotesSidebarViewController.h"

#include "HXNotesSidebarTableCell.h"
#include "HXNotesViewSectionProvider.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/views/UXTableView+VXAdditions.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTableViewController.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXToolbar.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXNotesSidebarViewController);

namespace {

constexpr GFFloat kSearchBarHeight = 44;
constexpr std::string_view kSearchBarHeightID = "SearchBarHeight";
constexpr std::string_view kSeparatorHeightID = "SearchBarSeparatorHeight";
constexpr std::string_view kSeparatorSpaceID = "SearchBarSeparatorVerticalSpace";
constexpr const char* kMethodSetConstant = "-[HXNotesSidebarViewController p_setConstant:forConstraintWithIdentifier:]";
constexpr const char* kMethodSeparators = "-[HXNotesSidebarViewController p_setSeparatorsHidden:forCellAtIndexPath:]";
constexpr const char* kMethodWillDisplay = "-[HXNotesSidebarViewController tableView:willDisplayCell:forRowAtIndexPath:]";
// The row a preview controller was made for.
const char kPreviewIndexPathKey = 0;

// One device pixel in points: 0.5 at scale 2. A scale below 1 counts as 1, which also keeps the
// division away from zero.
GFFloat pixel() { return 1 / std::max<GFFloat>(1, UXScreen::mainScreen()->scale()); }
Ref<UXColor> selectedRowColour() { return UXColor::colorWithRed_green_blue_alpha(225.0 / 255, 237.0 / 255, 1, 1); }
Ref<UXColor> noResultsTextColour() { return UXColor::colorWithWhite_alpha(77.0 / 255, 1); }

}  // namespace

Ref<HXNotesSidebarViewController> HXNotesSidebarViewController::make() { return makeController<HXNotesSidebarViewController>(); }

// The observer is still registered here if the controller goes away without impl_viewWillDisappear
// having run. The previewing context outlives p_cleanup, so it is unregistered here.
HXNotesSidebarViewController::~HXNotesSidebarViewController() {
    _cellMap.clear();
    if (_observingKeyboard) OBNotificationCenter::defaultCenter()->removeObserver(this);
    if (_previewingContext) unregisterForPreviewingWithContext(_previewingContext.get());
}

// Null when the delegate is gone or does not implement the protocol, so callers test the result
// each time. The weak reference is locked only for the cast: the pointer returned keeps nothing
// alive.
HXNotesSidebarDelegate* HXNotesSidebarViewController::sidebarDelegate() const {
    return dynamic_cast<HXNotesSidebarDelegate*>(_sidebarDelegate.lock().get());
}

// Section first, then row. Keying by value lets two different path objects for the same row find
// the same cell; pathOfCell relies on this order to build a path back.
HXNotesSidebarViewController::Key HXNotesSidebarViewController::keyOf(const OBIndexPath* p) { return {p->section(), p->row()}; }

// --- Views ------------------------------------------------------------------------------------------------

void HXNotesSidebarViewController::impl_loadView() {
    // The frames set here are provisional: impl_viewWillLayoutSubviews replaces those of the bar,
    // the line and the table from the real bounds.
    Ref<UXView> root = UXView::make({{0, 0}, {320, 600}});
    root->setBackgroundColor(UXColor::whiteColor());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _searchBar = UXSearchBar::make({{0, 0}, {320, kSearchBarHeight}});
    _tableView = UXTableView::makeWithFrame_style({{0, kSearchBarHeight}, {320, 600 - kSearchBarHeight}}, UXTableViewStylePlain);
    _searchBarSeparator = UXView::make({{0, kSearchBarHeight}, {320, 1}});
    _searchBarSeparator->setBackgroundColor(UXColor::colorWithWhite_alpha(201.0 / 255, 1));
    _sidebarToolbar = UXToolbar::make();
    _sidebarTitle = UXBarButtonItem::makeWithTitle_style_target_action({}, UXBarButtonItemStylePlain, nullptr, {});
    root->addSubview(_tableView.get());
    root->addSubview(_searchBar.get());
    // Added last so that the line is drawn over both the table and the search bar.
    root->addSubview(_searchBarSeparator.get());
    // Constants from an earlier load belong to views that are being replaced, so they go before
    // the new ones are added.
    _constraints.clear();
    _constraints.add(_searchBar.get(), std::string(kSearchBarHeightID), kSearchBarHeight);
    _constraints.add(_searchBarSeparator.get(), std::string(kSeparatorHeightID), 1);
    _constraints.add(root.get(), std::string(kSeparatorSpaceID), 0);
    setView(root.get());
}

// Made once and kept, even if the view is loaded again. Becoming a child starts here, and
// impl_viewDidLoad finishes it with didMoveToParentViewController after handing over the table.
void HXNotesSidebarViewController::makeChildTableViewController() {
    if (_notesTableViewController) return;
    _notesTableViewController = UXTableViewController::makeWithStyle(UXTableViewStylePlain);
    // Coming back to the sidebar keeps the chosen row.
    _notesTableViewController->setClearsSelectionOnViewWillAppear(false);
    addChildViewController(_notesTableViewController.get());
}

void HXNotesSidebarViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    makeChildTableViewController();
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // With the table as source view, the press location arrives in the table's coordinates, which
    // is what indexPathForRowAtPoint needs later.
    _previewingContext = registerForPreviewingWithDelegate_sourceView(this, _tableView.get());
    _notesTableViewController->setTableView(_tableView.get());
    _notesTableViewController->didMoveToParentViewController(this);
    // The delegate's height is read at this point for the table, so a delegate that sizes the rows
    // has to be set before the view loads.
    _tableView->setRowHeight(rowHeight());
    _searchBar->searchField()->setAutocorrectionType(UXTextAutocorrectionTypeNo);
    _searchBar->setPlaceholder(HXLocalizedString("Search"));
    // Indexes worked out before the view loaded are dropped; updateVisibleIndexes fills the list
    // again.
    _visibleSectionProviderIndicies.clear();
    // A one-pixel line over the bar's lower edge.
    const GFFloat b = pixel();
    _constraints.setConstant(_searchBarSeparator.get(), kSeparatorHeightID, b, kMethodSetConstant);
    _constraints.setConstant(_searchBarSeparator.get(), kSeparatorSpaceID, -b, kMethodSetConstant);
    // No separators below the last row.
    Ref<UXView> footer = UXView::make();
    footer->setBackgroundColor(UXColor::clearColor());
    _tableView->setTableFooterView(footer);
}

void HXNotesSidebarViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillLayoutSubviews"));
    const GFRect b = view()->bounds();
    // Below the navigation bar the sidebar sits under.
    const GFFloat top = view()->safeAreaInsets().top;
    const GFFloat barHeight = searchBarHeight();
    const char* method = "-[HXNotesSidebarViewController viewWillLayoutSubviews]";
    const GFFloat lineHeight = _constraints.constant(_searchBarSeparator.get(), kSeparatorHeightID, method);
    const GFFloat lineSpace = _constraints.constant(_searchBarSeparator.get(), kSeparatorSpaceID, method);
    _searchBar->setFrame({{0, top}, {b.size.width, barHeight}});
    _searchBarSeparator->setFrame({{0, top + barHeight + lineSpace}, {b.size.width, lineHeight}});
    // A view shorter than the inset and the bar together would give a negative height, so it stops
    // at zero.
    _tableView->setFrame({{0, top + barHeight}, {b.size.width, std::max<GFFloat>(0, b.size.height - top - barHeight)}});
}

void HXNotesSidebarViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The indicator stays hidden during the transition; impl_viewDidAppear brings it back.
    if (_tableView) _tableView->setShowsVerticalScrollIndicator(false);
    // Appearing can be announced twice with no disappearing in between. Without the flag the
    // observer would be added twice, and one keyboard notification would scroll the table twice.
    if (!_observingKeyboard)
        OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, obSel("keyboardDidShow:"), UXKeyboardDidShowNotification,
                                                                               nullptr);
    _observingKeyboard = true;
}

void HXNotesSidebarViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (_tableView) _tableView->setShowsVerticalScrollIndicator(true);
}

void HXNotesSidebarViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    endSearchEditing();
    // Removes this one notification by name, while the destructor removes the observer altogether.
    if (_observingKeyboard) OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, UXKeyboardDidShowNotification, nullptr);
    _observingKeyboard = false;
}

// Lets go of the cells, the table and the search bar while the controller lives on. Methods that
// may run afterwards therefore test _tableView or _searchBar before use, and searchText then
// reports an empty search.
void HXNotesSidebarViewController::p_cleanup() {
    _cellMap.clear();
    _tableView = nullptr;
    _searchBar = nullptr;
}

// Asking from outside loads the view if needed. Code in this class that must not force a load,
// such as updateVisibleIndexes, tests _tableView directly. The controller keeps ownership of the
// table returned.
UXTableView* HXNotesSidebarViewController::tableView() {
    loadViewIfNeeded();
    return _tableView.get();
}

UXSearchBar* HXNotesSidebarViewController::searchBar() {
    loadViewIfNeeded();
    return _searchBar.get();
}

UXView* HXNotesSidebarViewController::searchBarSeparator() {
    loadViewIfNeeded();
    return _searchBarSeparator.get();
}

GFFloat HXNotesSidebarViewController::searchBarHeight() {
    loadViewIfNeeded();
    return _constraints.constant(_searchBar.get(), kSearchBarHeightID, "-[HXNotesSidebarViewController searchbarHeightConstraint]");
}

void HXNotesSidebarViewController::setSearchBarHeight(GFFloat height) {
    loadViewIfNeeded();
    _constraints.setConstant(_searchBar.get(), kSearchBarHeightID, height, kMethodSetConstant);
    // Changing the constant moves nothing by itself; the bar and the table get new frames when
    // impl_viewWillLayoutSubviews next reads it.
    view()->setNeedsLayout();
}

void HXNotesSidebarViewController::endSearchEditing() {
    if (_searchBar) _searchBar->searchField()->resignFirstResponder();
}

// Does not load the view: without a search bar there is no search, and an empty text means the
// same to the callers.
std::string HXNotesSidebarViewController::searchText() { return _searchBar ? _searchBar->text() : std::string(); }

// The visible list is not worked out again here, so providers that the search had filtered out
// come back with the next updateVisibleIndexes.
void HXNotesSidebarViewController::cancelSearch() {
    if (!_searchBar) return;
    endSearchEditing();
    // Straight into the field: ending a search tells no one of a change.
    _searchBar->searchField()->setText({});
}

// Sizing is a second protocol that the same delegate may implement; without it the default height
// applies.
GFFloat HXNotesSidebarViewController::rowHeight() const {
    auto* sizing = dynamic_cast<HXNotesSidebarSizingDelegate*>(_sidebarDelegate.lock().get());
    return sizing ? sizing->sidebarCellHeight() : kDefaultRowHeight;
}

// --- Providers and rows ----------------------------------------------------------------------------------

void HXNotesSidebarViewController::setSectionProviders(const std::vector<Ref<OBObject>>& providers) {
    if (providers != _sectionProviders) _sectionProviders = providers;
    // Refreshed even when the providers are the same objects, because their counts and their wish
    // to be visible are read anew each time.
    updateVisibleIndexes();
}

// The index counts within all providers, not within the table's sections. The list has to be
// rebuilt because the chosen provider is shown whatever its count, and the one chosen before may
// lose its place. The delegate is not told from here.
void HXNotesSidebarViewController::setProviderIndex(uint64_t index) {
    _providerIndex = index;
    updateVisibleIndexes();
}

// Null for an index past the end and for an object that is not a section provider, so an outdated
// index does no harm beyond finding nothing.
HXNotesViewSectionProvider* HXNotesSidebarViewController::providerAt(uint64_t index) const {
    return index < _sectionProviders.size() ? dynamic_cast<HXNotesViewSectionProvider*>(_sectionProviders[index].get()) : nullptr;
}

HXNotesViewSectionProvider* HXNotesSidebarViewController::selectedProvider() const { return providerAt(_providerIndex); }

// Translates a table section to its provider. If the visible indexes are 0, 2 and 3, section 1 is
// provider 2. A section outside the list, such as the one holding the "No Results" row, gives
// null.
HXNotesViewSectionProvider* HXNotesSidebarViewController::providerOfSection(int64_t section) const {
    if (section < 0 || section >= int64_t(_visibleSectionProviderIndicies.size())) return nullptr;
    return providerAt(_visibleSectionProviderIndicies[size_t(section)]);
}

// The way back: with visible indexes 0, 2 and 3, provider 3 stands in section 2 and provider 1,
// being hidden, gives -1.
int64_t HXNotesSidebarViewController::sectionOfProvider(uint64_t index) const {
    const auto& v = _visibleSectionProviderIndicies;
    auto at = std::find(v.begin(), v.end(), index);
    return at == v.end() ? -1 : int64_t(at - v.begin());
}

// Sums over all providers, the hidden ones too, so the total does not depend on what
// updateVisibleIndexes last decided.
uint64_t HXNotesSidebarViewController::totalAnnotationCount() const {
    uint64_t total = 0;
    for (uint64_t i = 0; i < _sectionProviders.size(); ++i)
        if (HXNotesViewSectionProvider* p = providerAt(i)) total += p->annotationCount();
    return total;
}

// False only while a search text is present and no provider has a match. Without a search, a total
// of zero still counts as content, so the providers stay listed.
bool HXNotesSidebarViewController::hasContent() { return totalAnnotationCount() > 0 || searchText().empty(); }

void HXNotesSidebarViewController::updateVisibleIndexes() {
    const bool searching = !searchText().empty();
    std::vector<uint64_t> visible;
    // A search that found nothing anywhere shows the "No Results" row alone.
    if (!searching || totalAnnotationCount() != 0)
        for (uint64_t i = 0; i < _sectionProviders.size(); ++i) {
            HXNotesViewSectionProvider* p = providerAt(i);
            // The chosen provider stays whatever its count; the others must want to be visible
            // and, during a search, have matches. With counts 3, 0, 0 and 5, all wanting
            // visibility, and provider 1 chosen, a search leaves indexes 0, 1 and 3.
            if (p && (i == _providerIndex || (p->wantsVisibility() && (!searching || p->annotationCount() != 0)))) visible.push_back(i);
        }
    _visibleSectionProviderIndicies = std::move(visible);
    // Before the view is loaded only the list of indexes is kept up to date.
    if (!_tableView) return;
    // The rows are made anew: the pressed and chosen ones are told again by their new cells.
    _highlightedIndexPath = nullptr;
    _selectedIndexPath = nullptr;
    // The reload has to come before the selection: selectShownRow picks a section by the new list
    // and checks it against the table's section count.
    _tableView->reloadData();
    selectShownRow();
}

void HXNotesSidebarViewController::selectShownRow() {
    const int64_t s = sectionOfProvider(_providerIndex);
    // A provider that is not visible, or an index past the end, leaves the table without a
    // selection.
    if (s < 0 || s >= _tableView->numberOfSections()) return;
    _tableView->selectRowAtIndexPath_animated_scrollPosition(OBIndexPath::indexPathForRow_inSection(0, s).get(), false,
                                                             UXTableViewScrollPositionTop);
}

// --- Table -------------------------------------------------------------------------------------------------

int64_t HXNotesSidebarViewController::numberOfSectionsInTableView(UXTableView*) {
    // At least one section, so that the "No Results" row has a place when no provider is visible.
    return std::max<int64_t>(1, int64_t(_visibleSectionProviderIndicies.size()));
}

Ref<UXTableViewCell> HXNotesSidebarViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // A missing path becomes section -1, which ends up as an empty cell in either branch below.
    const int64_t s = indexPath ? indexPath->section() : -1;
    Ref<UXTableViewCell> cell;
    if (hasContent()) {
        // hasContent looks at the counts as they are now, while the indexes date from the last
        // update. A section the list does not cover gets an empty cell, so the table still
        // receives one.
        cell = s >= 0 && s < int64_t(_visibleSectionProviderIndicies.size()) ? providerCell(table, s) : emptyCellForTable(table);
    } else {
        // The "No Results" row stands for no provider, so no selection may remain on it.
        deselectSelectedCell(table, false);
        cell = s == 0 ? noResultCell(table) : emptyCellForTable(table);
    }
    if (auto* c = dynamic_cast<HXNotesSidebarTableCell*>(cell.get())) c->setDelegate(this);
    return cell;
}

Ref<UXTableViewCell> HXNotesSidebarViewController::providerCell(UXTableView* table, int64_t section) {
    Ref<HXNotesSidebarTableCell> cell(dynamic_cast<HXNotesSidebarTableCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier).get()));
    // What is set in this block is the same for every provider and survives reuse. What differs
    // from row to row is set after it or in tableView_willDisplayCell_forRowAtIndexPath.
    if (!cell) {
        cell = HXNotesSidebarTableCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, kCellIdentifier);
        cell->setFrame({{0, 0}, {table->bounds().size.width, kDefaultRowHeight}});
        Ref<UXView> selected = UXView::make(cell->frame());
        selected->setBackgroundColor(selectedRowColour());
        cell->setSelectedBackgroundView(selected);
        cell->setBackgroundColor(UXColor::whiteColor());
        cell->setClipsToBounds(true);
        cell->setImageBorderVisible(true);
        cell->setTopBorderVisible(false);
        cell->setBottomBorderVisible(false);
    }
    // Set on reused cells too, or a row would go on showing the provider it had before.
    cell->setSectionProvider(providerOfSection(section));
    return cell;
}

Ref<UXTableViewCell> HXNotesSidebarViewController::noResultCell(UXTableView* table) {
    Ref<HXNotesSidebarTableCell> cell(dynamic_cast<HXNotesSidebarTableCell*>(table->dequeueReusableCellWithIdentifier(kNoResultCellIdentifier).get()));
    if (!cell) {
        cell = HXNotesSidebarTableCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kNoResultCellIdentifier);
        cell->setBackgroundColor(UXColor::clearColor());
        Ref<UXLabel> label = UXLabel::make();
        label->setTag(kNoResultsLabelTag);
        label->setTextAlignment(UXTextAlignmentCenter);
        label->setFont(UXFont::systemFontOfSize(14));
        label->setTextColor(noResultsTextColour());
        label->setBackgroundColor(UXColor::whiteColor());
        cell->contentView()->addSubview(label.get());
    }
    cell->setSectionProvider(nullptr);
    // A reused cell already contains the label, so it is found by its tag in both cases and not
    // added a second time.
    auto* label = dynamic_cast<UXLabel*>(cell->contentView()->viewWithTag(kNoResultsLabelTag));
    label->setText(HXLocalizedString("No Results"));
    label->sizeToFit();
    const GFSize size = label->frame().size;
    // Centred in the row and rounded up to whole points. In a table 320 wide with rows of 58, a
    // label of 71 by 17 goes to x = ceil(160 - 35.5) = 125 and y = ceil(29 - 8.5) = 21.
    label->setFrame({{std::ceil(table->bounds().size.width / 2 - size.width / 2), std::ceil(rowHeight() / 2 - size.height / 2)}, size});
    cell->setImageBorderVisible(false);
    cell->setTopBorderVisible(false);
    cell->setBottomBorderVisible(true);
    return cell;
}

Ref<UXTableViewCell> HXNotesSidebarViewController::emptyCellForTable(UXTableView* table) {
    Ref<HXNotesSidebarTableCell> cell(dynamic_cast<HXNotesSidebarTableCell*>(table->dequeueReusableCellWithIdentifier(kEmptyCellIdentifier).get()));
    if (!cell) cell = HXNotesSidebarTableCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, kEmptyCellIdentifier);
    cell->setSectionProvider(nullptr);
    cell->textLabel()->setText({});
    cell->setBackgroundColor(UXColor::clearColor());
    return cell;
}

// Finds only provider rows that are on display now; a row scrolled out of sight gives null even
// though it exists.
HXNotesSidebarTableCell* HXNotesSidebarViewController::cellAt(const OBIndexPath* path) const {
    if (!path) return nullptr;
    auto it = _cellMap.find(keyOf(path));
    return it == _cellMap.end() ? nullptr : it->second.get();
}

// Has three outcomes: no value when there is no row above, a null pointer when there is one but
// its cell is not in the map, and otherwise the cell. Callers report only the second.
std::optional<HXNotesSidebarTableCell*> HXNotesSidebarViewController::previousCell(const OBIndexPath* path) const {
    Ref<OBIndexPath> before = indexPathForRowPreceedingIndexPath(_tableView.get(), path);
    if (!before) return std::nullopt;
    return cellAt(before.get());
}

void HXNotesSidebarViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* path) {
    auto* row = dynamic_cast<HXNotesSidebarTableCell*>(cell);
    // Keeps the "No Results" and empty cells out of the map, since they take no part in the
    // handling of separators.
    if (!row || !path || row->reuseIdentifier() != kCellIdentifier) return;
    // Entered before anything else because pathOfCell can place a cell only once it is in the map.
    // A cell left over under the same key is replaced.
    _cellMap[keyOf(path)] = Ref<HXNotesSidebarTableCell>(row);
    const bool marked = (_highlightedIndexPath && _highlightedIndexPath->isEqual(path)) || (_selectedIndexPath && _selectedIndexPath->isEqual(path));
    if (marked) {
        // The first row has no row above whose line would touch it.
        if (std::optional<HXNotesSidebarTableCell*> previous = previousCell(path)) {
            if (*previous) (*previous)->setSeparatorHidden(true);
            else OB_REPORT(kMethodWillDisplay, "invalid nil value for '%s'", "previousCell");
        }
        row->setSeparatorHidden(true);
    } else {
        // Set in this case as well, because a reused cell may still have its line hidden from when
        // it was pressed or chosen.
        row->setSeparatorHidden(table->separatorStyle() == UXTableViewCellSeparatorStyleNone);
    }
    HXNotesSidebarDelegate* d = sidebarDelegate();
    const bool collapsed = d && d->isCollapsedForSidebarContentViewController(this);
    row->setAccessoryType(collapsed ? UXTableViewCellAccessoryDisclosureIndicator : UXTableViewCellAccessoryNone);
}

void HXNotesSidebarViewController::tableView_didEndDisplayingCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath* path) {
    if (!path) return;
    auto it = _cellMap.find(keyOf(path));
    // After a reload, the new cell for a row may be shown before the old one is reported gone.
    // Comparing the cells keeps that late report from removing the new one.
    if (it != _cellMap.end() && it->second.get() == cell) _cellMap.erase(it);
}

Ref<OBIndexPath> HXNotesSidebarViewController::tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    // Returning null refuses the selection, so the "No Results" row cannot be chosen.
    if (!path || path->section() < 0 || path->section() >= int64_t(_visibleSectionProviderIndicies.size())) return nullptr;
    return Ref<OBIndexPath>(path);
}

void HXNotesSidebarViewController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    if (_visibleSectionProviderIndicies.empty() || !indexPath) return;
    // Clamped because the path may be older than the list: section 4 with three visible providers
    // becomes section 2. The check above makes sure there is at least one.
    const int64_t s = std::clamp<int64_t>(indexPath->section(), 0, int64_t(_visibleSectionProviderIndicies.size()) - 1);
    // Stored before the delegate is called, so selectedProvider already gives the new one if the
    // delegate asks. The list is not rebuilt: a provider shown only because it was chosen keeps
    // its row until the next update.
    _providerIndex = _visibleSectionProviderIndicies[size_t(s)];
    if (HXNotesSidebarDelegate* d = sidebarDelegate()) d->sidebarContentViewController_willSelectSectionProvider(this, providerAt(_providerIndex));
    endSearchEditing();
}

// --- Separators around the pressed and the chosen row --------------------------------------------------

void HXNotesSidebarViewController::p_setSeparatorsHidden_forCellAtIndexPath(bool hidden, const OBIndexPath* path) {
    if (!_tableView || !path) return;
    // Asking for visible lines does not override the table: with separator style none they stay
    // hidden.
    const bool none = hidden || _tableView->separatorStyle() == UXTableViewCellSeparatorStyleNone;
    // The line over a row belongs to the row above it, so both cells have to change.
    if (std::optional<HXNotesSidebarTableCell*> previous = previousCell(path)) {
        if (*previous) (*previous)->setSeparatorHidden(none);
        else OB_REPORT(kMethodSeparators, "invalid nil value for '%s'", "previousCell");
    }
    if (HXNotesSidebarTableCell* cell = cellAt(path)) cell->setSeparatorHidden(none);
    else OB_REPORT(kMethodSeparators, "invalid nil value for '%s'", "thisCell");
}

Ref<OBIndexPath> HXNotesSidebarViewController::pathOfCell(HXNotesSidebarTableCell* cell) const {
    // A search through the few cells on display. The key holds section then row, while the path is
    // built from row then section. A cell not yet displayed has no path.
    for (const auto& [key, shown] : _cellMap)
        if (shown.get() == cell) return OBIndexPath::indexPathForRow_inSection(key.second, key.first);
    return nullptr;
}

void HXNotesSidebarViewController::notesSidebarCell_highlightDidChange(HXNotesSidebarTableCell* cell, bool highlighted) {
    Ref<OBIndexPath> path = pathOfCell(cell);
    _highlightedIndexPath = highlighted ? path : nullptr;
    if (path) p_setSeparatorsHidden_forCellAtIndexPath(highlighted, path.get());
    // Ending a press brings back lines that the chosen row needs hidden. Take rows A, B and C with
    // B chosen: releasing C shows the lines of B and C, and this call hides those of A and B
    // again. It must therefore come last.
    if (_selectedIndexPath) p_setSeparatorsHidden_forCellAtIndexPath(true, _selectedIndexPath.get());
}

void HXNotesSidebarViewController::notesSidebarCell_selectionDidChange(HXNotesSidebarTableCell* cell, bool selected) {
    Ref<OBIndexPath> path = pathOfCell(cell);
    if (!selected) _selectedIndexPath = nullptr;
    else _selectedIndexPath = path ? path : (_tableView ? _tableView->indexPathForSelectedRow() : nullptr);
    if (path) p_setSeparatorsHidden_forCellAtIndexPath(selected, path.get());
    // The same repair the other way round: losing the selection may show lines next to a row still
    // being pressed.
    if (_highlightedIndexPath) p_setSeparatorsHidden_forCellAtIndexPath(true, _highlightedIndexPath.get());
}

// --- Press to preview, keyboard ------------------------------------------------------------------------------

Ref<UXViewController> HXNotesSidebarViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) {
    if (!_tableView) return nullptr;
    Ref<OBIndexPath> path = _tableView->indexPathForRowAtPoint(location);
    // No preview for a press below the rows or on the "No Results" row.
    if (!path || !providerOfSection(path->section())) return nullptr;
    // Taken before the provider changes, since that reloads the table and can move the row away
    // from the place being pressed.
    if (UXTableViewCell* cell = _tableView->cellForRowAtIndexPath(path.get())) context->setSourceRect(cell->frame());
    // Read before setProviderIndex rebuilds the list. Say the visible indexes are 0, 1 and 3, with
    // 1 there only because it is chosen: pressing section 2 means provider 3, and choosing it
    // leaves 0 and 3, so its row is then in section 1.
    const uint64_t provider = _visibleSectionProviderIndicies[size_t(path->section())];
    setProviderIndex(provider);
    HXNotesSidebarDelegate* d = sidebarDelegate();
    Ref<UXViewController> preview = d ? d->sidebarContentViewController_viewControllerForSectionProvider(this, providerAt(provider)) : nullptr;
    // Choosing the provider may have dropped the row of the one chosen before: its row is where it is now.
    const int64_t section = sectionOfProvider(provider);
    // The path travels on the preview controller itself, under the address of the key, so the
    // commit needs no field here to remember it.
    if (preview && section >= 0)
        obSetAssociatedObject(preview.get(), &kPreviewIndexPathKey, OBValue(Ref<OBObject>(OBIndexPath::indexPathForRow_inSection(0, section))));
    return preview;
}

void HXNotesSidebarViewController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    if (!controller || !_tableView) return;
    // Gives null for a controller that carries no path, and the commit then does nothing.
    Ref<OBIndexPath> path(dynamic_cast<OBIndexPath*>(obGetAssociatedObject(controller, &kPreviewIndexPathKey).object().get()));
    if (!path) return;
    UXView::performWithoutAnimation([&] {
        _tableView->selectRowAtIndexPath_animated_scrollPosition(path.get(), false, UXTableViewScrollPositionNone);
        // Selecting a row in code only marks it. Calling the callback directly is what stores the
        // provider, tells the delegate and ends the editing of the search.
        tableView_didSelectRowAtIndexPath(_tableView.get(), path.get());
    });
}

void HXNotesSidebarViewController::keyboardDidShow(OBNotification*) {
    // Where the height is compact the table is left where it is when the keyboard comes up.
    if (!_tableView || vx_isCompactHeight(view())) return;
    if (Ref<OBIndexPath> selected = _tableView->indexPathForSelectedRow())
        _tableView->scrollToRowAtIndexPath_atScrollPosition_animated(selected.get(), UXTableViewScrollPositionNone, true);
}

void HXNotesSidebarViewController::obRegister(OBRegistry& r) {
    using C = HXNotesSidebarViewController;
    // The names registered here are the ones used for lookup at run time: impl_viewWillAppear
    // passes "keyboardDidShow:" to the notification centre as text. Renaming a selector in one
    // place only would still compile.
    r.protocol("HXNotesSidebarDelegate")
        .required<void(OBObject*, OBObject*)>("sidebarContentViewController:willSelectSectionProvider:")
        .optional<void(OBObject*, bool)>("sidebarContentViewController:setNavBarVisibleState:")
        .required<bool(OBObject*)>("isCollapsedForSidebarContentViewController:")
        .required<OBObject*(OBObject*, OBObject*)>("sidebarContentViewController:viewControllerForSectionProvider:");
    r.protocol("HXNotesSidebarSizingDelegate").required<GFFloat()>("sidebarCellHeight");
    // The lifecycle methods are registered as dispatched under the plain names, such as
    // "viewDidLoad", that their impl_ bodies pass on to the superclass.
    r.def<C, UXViewController>("HXNotesSidebarViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .adopts("UXViewControllerPreviewingDelegate")
        .adopts("HXNotesSidebarTableCellDelegate")
        .ivar("selectedIndexPath", &C::_selectedIndexPath)
        .ivar("highlightedIndexPath", &C::_highlightedIndexPath)
        .ivar("tableView", &C::_tableView)
        .ivar("searchBar", &C::_searchBar)
        .ivar("providerIndex", &C::_providerIndex)
        .ivar("searchBarSeparator", &C::_searchBarSeparator)
        .ivar("sidebarToolbar", &C::_sidebarToolbar)
        .ivar("sidebarTitle", &C::_sidebarTitle)
        .ivar("notesTableViewController", &C::_notesTableViewController)
        .ivar("previewingContext", &C::_previewingContext)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .exposed("p_cleanup", &C::p_cleanup)
        .exposed("setProviderIndex:", &C::setProviderIndex)
        .exposed("updateVisibleIndexes", &C::updateVisibleIndexes)
        .exposed("cancelSearch", &C::cancelSearch)
        .exposed("searchText", &C::searchText)
        .exposed("shouldDismissAfterRotate", &C::shouldDismissAfterRotate)
        .exposed("keyboardDidShow:", &C::keyboardDidShow)
        .exposed("emptyCellForTable:", &C::emptyCellForTable)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:canEditRowAtIndexPath:", &C::tableView_canEditRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:didEndDisplayingCell:forRowAtIndexPath:", &C::tableView_didEndDisplayingCell_forRowAtIndexPath)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .exposed("notesSidebarCell:highlightDidChange:", &C::notesSidebarCell_highlightDidChange)
        .exposed("notesSidebarCell:selectionDidChange:", &C::notesSidebarCell_selectionDidChange);
}
