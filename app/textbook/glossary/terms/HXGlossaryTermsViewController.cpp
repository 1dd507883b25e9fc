/*
 * Runs the glossary's terms pane: a search bar over a table of terms, with floating section
 * letters beside the rows. Table, letters and selection all read one cached list from
 * glossaryIndex(), which is rebuilt on demand after the controller or the search text changes;
 * whoever clears the cache must then reload both table and letters through p_reloadList. Tapped
 * rows and new searches are passed to the navigation delegate, which is called by selector name.
 * Row cells report selection back here, so that the cell above can hide its hairline. Selecting an
 * entry before the first layout is put off until that layout has happened.
 */
#include "app/textbook/glossary/terms/HXGlossaryTermsViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/UXTableView+VXAdditions.h"
#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXGlossaryIndexSection.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/OBString+HXGlossaryAdditions.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/navigation/HXFloatingHeaderController.h"
#include "app/textbook/search/HXLabelWithWordHighlights.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLocalizedIndexedCollation.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTextLayer.h"

#include <cmath>

OB_REGISTERS(HXGlossaryTermsViewController);

namespace {

// Used both for registering buildInterface and as the default nib name, so the two cannot drift
// apart.
constexpr const char* kInterfaceName = "HXGlossaryTermsViewController";

// Shared by the line under the search bar and the hairlines in the cells, so they match.
Ref<UXColor> dividerColor() { return UXColor::colorWithRed_green_blue_alpha(200 / 255.0, 199 / 255.0, 204 / 255.0, 1); }

// p_hairline divides by this, so a missing screen or a scale that is zero, negative or not finite
// falls back to 1.
GFFloat screenScale() {
    const GFFloat scale = UXScreen::mainScreen() ? UXScreen::mainScreen()->scale() : 1;
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// The pane's interface: a search bar, the hairline under it and the table, connected to the pane.
UXNibContents buildInterface(OBObject* owner, const OBDictionary&) {
    // A starting size to build against; p_layoutByConstraints sets the real frames once the view
    // is loaded.
    constexpr GFSize size{320, 480};
    Ref<UXView> view = UXView::make({{0, 0}, size});
    view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    Ref<UXSearchBar> bar = UXSearchBar::make({{0, 0}, {size.width, UXSearchBar::height}});
    Ref<UXView> divider = UXView::make({{0, UXSearchBar::height}, {size.width, 1}});
    const GFFloat top = UXSearchBar::height + 1;
    Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, top}, {size.width, size.height - top}}, UXTableViewStylePlain);
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // table is added last.
    for (UXView* v : {static_cast<UXView*>(bar.get()), divider.get(), static_cast<UXView*>(table.get())}) view->addSubview(v);
    table->setDataSource(owner);
    table->setDelegate(owner);
    UXNibContents contents;
    contents.topObjects = {view};
    // Outlet names are matched by string; searchBar, dividerView and tableView are the property
    // names given in obRegister.
    contents.outlets = {{"view", view}, {"searchBar", bar}, {"dividerView", divider}, {"tableView", table}};
    return contents;
}

}  // namespace

Ref<HXGlossaryTermsViewController> HXGlossaryTermsViewController::newViewController() {
    return makeController<HXGlossaryTermsViewController>();
}

void HXGlossaryTermsViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    // No name: the interface file named after the class.
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("initWithNibName:bundle:"),
                      nibName.empty() ? std::string(kInterfaceName) : nibName, bundle);
    // Set after the superclass initialiser, so the grey theme is the one that stands when init
    // returns.
    setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierGrayTheme).get());
}

// Cuts the ties back to this pane, since the bar, the table and the header controller may be held
// elsewhere and outlive it.
HXGlossaryTermsViewController::~HXGlossaryTermsViewController() {
    // _observing is set at the end of viewDidLoad, so a pane whose view was never loaded has
    // nothing to remove.
    if (_observing) OBNotificationCenter::defaultCenter()->removeObserver(this);
    _didLayoutBlock = nullptr;
    if (_floatingHeaderController) {
        _floatingHeaderController->setDelegate(nullptr);
        _floatingHeaderController->setTableView(nullptr);
    }
    if (UXSearchBar* bar = searchBar()) bar->setDelegate(nullptr);
    if (UXTableView* table = tableView()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

// One device pixel in points: 0.5 at scale 2, a third at scale 3.
GFFloat HXGlossaryTermsViewController::p_hairline() { return 1 / screenScale(); }

// --- The view ------------------------------------------------------------------------------------------------

void HXGlossaryTermsViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    view()->setBackgroundColor(UXColor::whiteColor());
    view()->setOpaque(true);
    view()->setClipsToBounds(true);
    if (UXSearchBar* bar = searchBar()) {
        bar->setPlaceholder(HXLocalizedString("Search"));
        bar->setDelegate(this);
    }
    if (UXView* divider = dividerView()) divider->setBackgroundColor(dividerColor());
    if (UXTableView* table = tableView()) {
        // Section letters are drawn by the floating headers, so the table's own headers take no
        // height.
        table->setSectionHeaderHeight(0);
        table->setRowHeight(kRowHeight);
        // The cells carry their own hairline with an indent that varies by row; the table's
        // separators would double it.
        table->setSeparatorStyle(UXTableViewCellSeparatorStyleNone);
        // The toolkit's letter index draws no background of its own, so the table shows through behind it.
        table->setClipsToBounds(true);
    }
    _floatingHeaderController = HXFloatingHeaderController::make();
    _floatingHeaderController->setDelegate(this);
    _floatingHeaderController->setTableView(tableView());
    _floatingHeaderController->reloadData();
    p_layoutByConstraints();
    // The selector string must equal the one exposed in obRegister, as the notification finds the
    // method by name.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, obSel("dismissSearchKeyboard:"),
                                                                           HXGlossaryDismissSearchNotification, nullptr);
    _observing = true;
}

// "V:|[_searchBar][_dividerView(==dividerHeight)][_tableView]|", each full width; the letters lie over the table.
void HXGlossaryTermsViewController::p_layoutByConstraints() {
    // Each height is taken from what the ones above leave over, so none goes negative. With no
    // height at all, bar, line and table all get 0; a view shorter than the bar gives the bar
    // everything.
    const GFRect bounds = view()->bounds();
    const GFFloat width = std::isfinite(bounds.size.width) && bounds.size.width > 0 ? bounds.size.width : 0;
    const GFFloat height = std::isfinite(bounds.size.height) && bounds.size.height > 0 ? bounds.size.height : 0;
    const GFFloat barHeight = std::min(UXSearchBar::height, height);
    const GFFloat line = std::min(p_hairline(), height - barHeight);
    if (UXSearchBar* bar = searchBar()) bar->setFrame({{0, 0}, {width, barHeight}});
    if (UXView* divider = dividerView()) divider->setFrame({{0, barHeight}, {width, line}});
    UXTableView* table = tableView();
    if (!table) return;
    table->setFrame({{0, barHeight + line}, {width, height - barHeight - line}});
    // The letters share the table's frame so that their positions line up with its rows.
    if (UXView* headers = _floatingHeaderController ? _floatingHeaderController->headersView() : nullptr) headers->setFrame(table->frame());
}

void HXGlossaryTermsViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    p_layoutByConstraints();
    // Must be set before the held block runs: the block calls selectEntry_scrollPosition_animated,
    // which would otherwise put itself off again.
    _hasDoneLayout = true;
    if (!_didLayoutBlock) return;
    // The block is moved out and the field cleared before the call, so it runs once, and a new
    // block stored while it runs is not wiped afterwards.
    std::function<void()> held = std::move(_didLayoutBlock);
    _didLayoutBlock = nullptr;
    held();
}

void HXGlossaryTermsViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    dismissSearchKeyboard(nullptr);
}

// --- The list ------------------------------------------------------------------------------------------------

Ref<HXGlossaryController> HXGlossaryTermsViewController::glossaryController() const { return _glossaryController.lock(); }

// Holds the controller weakly, so someone else must own it. The search text is kept, and the next
// glossaryIndex() filters the new glossary by it. Before the view is loaded there is nothing to
// reload.
void HXGlossaryTermsViewController::setGlossaryController(HXGlossaryController* controller) {
    _glossaryController = Weak<HXGlossaryController>(controller);
    _glossaryIndex = nullptr;
    if (isViewLoaded()) p_reloadList();
}

// The rows and the floating letters always show the same list.
void HXGlossaryTermsViewController::p_reloadList() {
    if (UXTableView* table = tableView()) table->reloadData();
    if (_floatingHeaderController) _floatingHeaderController->reloadData();
}

// Judged on the normalised text, so input that normalises to nothing counts as no search and shows
// the full list.
bool HXGlossaryTermsViewController::isSearching() const { return !normalizedStringForSearch(_searchString).empty(); }

// Picks the list in three steps: the filtered one while searching, the controller's complete one
// otherwise, and an empty one without a controller. Callers use the result without a null check,
// which is why the empty index exists. The choice is cached until setGlossaryController or
// setSearchString clears it, so row positions stay consistent between table callbacks.
HXGlossaryIndex* HXGlossaryTermsViewController::glossaryIndex() {
    if (_glossaryIndex) return _glossaryIndex.get();
    Ref<HXGlossaryController> controller = glossaryController();
    if (controller && isSearching())
        _glossaryIndex = HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(controller->model().get(), &_searchString);
    else if (controller)
        _glossaryIndex = Ref<HXGlossaryIndex>(controller->alphabeticalTermIndex());
    if (!_glossaryIndex) _glossaryIndex = HXGlossaryIndex::alphabeticalIndexForEntries({});
    return _glossaryIndex.get();
}

bool HXGlossaryTermsViewController::shouldHighlightWord(const std::string& word) {
    // An empty prefix matches any word, so without this check the whole term would be drawn
    // highlighted when there is no search.
    if (!isSearching()) return false;
    // Only the start of a word counts: a search for "cel" marks "cell" but not "excel". Both sides
    // are normalised the same way, as the filter text is.
    return normalizedStringForSearch(word).starts_with(normalizedStringForSearch(_searchString));
}

UXTableView* HXGlossaryTermsViewController::p_activeTableView() const { return tableView(); }

// Reads the table's selection and maps it through the current list. Null means there is no table
// or no selected row.
HXModelGlossaryEntry* HXGlossaryTermsViewController::selectedEntry() {
    UXTableView* table = p_activeTableView();
    Ref<OBIndexPath> path = table ? table->indexPathForSelectedRow() : nullptr;
    return path ? glossaryIndex()->entryForRowAtIndexPath(path.get()) : nullptr;
}

void HXGlossaryTermsViewController::selectEntry_scrollPosition_animated(HXModelGlossaryEntry* entry, UXTableViewScrollPosition position,
                                                                        bool animated) {
    // Rows have no dependable positions before the first layout, so the request is stored for
    // impl_viewDidLayoutSubviews. A later request replaces an earlier one, and the stored one runs
    // without animation.
    if (!_hasDoneLayout) {
        Weak<HXGlossaryTermsViewController> weak(this);
        // The pane owns this block, so a strong reference to itself would form a cycle and keep it
        // alive. The entry is held strongly, because the caller may let go of it before layout.
        _didLayoutBlock = [weak, held = Ref<HXModelGlossaryEntry>(entry), position] {
            if (Ref<HXGlossaryTermsViewController> self = weak.lock()) self->selectEntry_scrollPosition_animated(held.get(), position, false);
        };
        return;
    }
    UXTableView* table = p_activeTableView();
    if (!table) return;
    HXGlossaryIndex* index = glossaryIndex();
    // An entry the current filter leaves out has no row. The old selection is cleared instead, so
    // the table does not mark a different term, and no index path is asked for.
    if (index->indexForEntry(entry) == OBNotFound) {
        if (Ref<OBIndexPath> selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath_animated(selected.get(), false);
        return;
    }
    Ref<OBIndexPath> path = index->indexPathForEntry(entry);
    table->selectRowAtIndexPath_animated_scrollPosition(path.get(), animated, position);
    table->scrollToRowAtIndexPath_atScrollPosition_animated(path.get(), position, animated);
}

// Moves the list without changing the selection; an entry outside the current list is ignored.
void HXGlossaryTermsViewController::scrollToEntry_scrollPosition(HXModelGlossaryEntry* entry, UXTableViewScrollPosition position) {
    UXTableView* table = p_activeTableView();
    HXGlossaryIndex* index = glossaryIndex();
    if (!table || index->indexForEntry(entry) == OBNotFound) return;
    table->scrollToRowAtIndexPath_atScrollPosition_animated(index->indexPathForEntry(entry).get(), position, true);
}

// --- The navigation delegate, by name --------------------------------------------------------------------------

Ref<OBObject> HXGlossaryTermsViewController::p_displayedEntry() const {
    static const OBSel sel = obSel("displayedEntry");
    Ref<OBObject> delegate = navigationDelegate();
    return delegate && obRespondsToSelector(delegate.get(), sel) ? obSendBoxed(delegate.get(), sel).object() : nullptr;
}

// Arguments are boxed in selector order, entry first. The entry may be null, as when
// setSearchString found nothing on display.
void HXGlossaryTermsViewController::p_displayEntry_whenCollapsed(OBObject* entry, bool collapsed) {
    static const OBSel sel = obSel("displayEntry:whenCollapsed:");
    Ref<OBObject> delegate = navigationDelegate();
    if (delegate && obRespondsToSelector(delegate.get(), sel))
        obSendBoxed(delegate.get(), sel, {OBValue(Ref<OBObject>(entry)), OBValue(collapsed)});
}

// --- Search --------------------------------------------------------------------------------------------------

void HXGlossaryTermsViewController::setSearchString(const std::string& text) {
    // A change of case or of white space does not filter again.
    if (normalizedCompare_with(&text, &_searchString) == OBOrderedSame) return;
    // The delegate is called at the end and could drop the last reference to this pane.
    Ref<HXGlossaryTermsViewController> keep(this);
    // Asked for before the list changes, so the answer is what the reader was looking at under the
    // old filter.
    Ref<OBObject> shown = p_displayedEntry();
    _searchString = text;
    // The text is stored and the cache cleared before the reload; in another order the table would
    // fetch rows from the old list.
    _glossaryIndex = nullptr;
    p_reloadList();
    HXGlossaryIndex* index = glossaryIndex();
    // The delegate's answer can be null or of another class; the cast turns both into null.
    auto* entry = dynamic_cast<HXModelGlossaryEntry*>(shown.get());
    if (index->numberOfEntries() > 0 && index->indexForEntry(entry) != OBNotFound)
        selectEntry_scrollPosition_animated(entry, UXTableViewScrollPositionTop, true);
    // The definitions pane pages through the new list, or shows its entry alone when the filter hides it.
    p_displayEntry_whenCollapsed(shown.get(), false);
}

// The unused argument is there because the method doubles as the handler for
// HXGlossaryDismissSearchNotification, whose selector takes one. Direct callers pass null.
void HXGlossaryTermsViewController::dismissSearchKeyboard(OBObject*) {
    if (UXSearchBar* bar = searchBar()) bar->searchField()->resignFirstResponder();
}

// Resets the stored text and the list but leaves the bar's own text as it is, so
// searchBarCancelButtonClicked empties that itself.
void HXGlossaryTermsViewController::clearSearch() {
    dismissSearchKeyboard(nullptr);
    setSearchString("");
}

// The cancel button is shown while the field is being edited and taken away again when editing
// ends.
void HXGlossaryTermsViewController::searchBarTextDidBeginEditing(UXSearchBar* bar) { bar->setShowsCancelButton_animated(true, true); }

void HXGlossaryTermsViewController::searchBarTextDidEndEditing(UXSearchBar* bar) { bar->setShowsCancelButton_animated(false, true); }

void HXGlossaryTermsViewController::searchBar_textDidChange(UXSearchBar*, const std::string& text) {
    setSearchString(text);
    // Comes after setSearchString because isSearching() reads the stored text. Search results are
    // shown without floating letters, and clearing the field brings them back.
    if (_floatingHeaderController) _floatingHeaderController->setHeaderHidden(isSearching());
}

// The list has already been filtered as the text changed, so the search key has just the keyboard
// to put away.
void HXGlossaryTermsViewController::searchBarSearchButtonClicked(UXSearchBar*) { dismissSearchKeyboard(nullptr); }

void HXGlossaryTermsViewController::searchBarCancelButtonClicked(UXSearchBar* bar) {
    bar->setText("");
    clearSearch();
}

// --- Table ---------------------------------------------------------------------------------------------------

int64_t HXGlossaryTermsViewController::numberOfSectionsInTableView(UXTableView*) { return int64_t(glossaryIndex()->numberOfSections()); }

// Rows, titles and floating letters are all counted on the same index, which keeps section numbers
// interchangeable between them.
int64_t HXGlossaryTermsViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    return glossaryIndex()->numberOfRowsInSection(section);
}

std::string HXGlossaryTermsViewController::tableView_titleForHeaderInSection(UXTableView*, int64_t section) {
    return glossaryIndex()->titleForHeaderInSection(section);
}

// Runs once for a newly made cell and not for a reused one, so it may hold just what is the same
// for every row. Text and indents are set per row in tableView_cellForRowAtIndexPath.
void HXGlossaryTermsViewController::p_styleNewCell(HXGlossaryTermTableViewCell* cell) {
    cell->setBackgroundColor(UXColor::whiteColor());
    // The cell paints its own blue in p_setSelectedAppearanceLastEntry_animated, so the toolkit's
    // selection drawing is turned off.
    cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
    HXLabelWithWordHighlights* label = cell->labelWithHighlights();
    label->setTextColor(UXColor::blackColor());
    label->setBackgroundColor(UXColor::clearColor());
    label->setTextFont(UXFont::systemFontOfSize(17));
    label->setHighlightedTextFont(UXFont::boldSystemFontOfSize(17));
    // Makes this pane the one the label can ask, through shouldHighlightWord, which words to draw
    // in the highlighted font.
    label->setDelegate(this);
    cell->separatorView()->setBackgroundColor(dividerColor());
    // Without this, selecting a row would not reach glossaryTermTableCell_selected and the
    // hairline above would stay visible.
    cell->setDelegate(this);
}

// A cell is built when the queue yields none of the right class. Text and layout are set on both
// paths, because a reused cell still carries those of its former row.
Ref<UXTableViewCell> HXGlossaryTermsViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    Ref<HXGlossaryTermTableViewCell> cell = obCast<HXGlossaryTermTableViewCell>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = HXGlossaryTermTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kCellIdentifier);
        p_styleNewCell(cell.get());
    }
    HXModelGlossaryEntry* entry = glossaryIndex()->entryForRowAtIndexPath(path);
    cell->labelWithHighlights()->setText(entry ? entry->term() : std::string());
    cell->setTermLayout(p_constraintsOfSeparatorInCell_tableView_indexPath(cell.get(), table, path));
    return cell;
}

// Within a section the hairline starts under the term; under a section's last term, and in search results, it
// spans the width.
HXGlossaryTermCellLayout HXGlossaryTermsViewController::p_constraintsOfSeparatorInCell_tableView_indexPath(UXTableViewCell*, UXTableView*,
                                                                                                         OBIndexPath* path) {
    HXGlossaryTermCellLayout layout;
    layout.termIndent = kTermIndent;
    // The condition groups as (last in section or searching) ? 0 : kTermIndent. For a section of
    // three terms the first two hairlines start at kTermIndent and the third at 0.
    layout.separatorLeftIndent = glossaryIndex()->isLastInSection(path) || isSearching() ? 0 : kTermIndent;
    layout.separatorHeight = p_hairline();
    return layout;
}

// Sets the term again from the current index just before the row appears; cells of another class
// are passed over. Indents stay as they were set when the cell was supplied.
void HXGlossaryTermsViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath* path) {
    auto* term = dynamic_cast<HXGlossaryTermTableViewCell*>(cell);
    if (!term) return;
    HXModelGlossaryEntry* entry = glossaryIndex()->entryForRowAtIndexPath(path);
    term->labelWithHighlights()->setText(entry ? entry->term() : std::string());
}

// Sends the selector to itself instead of calling the impl_ method, so the runtime chooses the
// implementation; for this class obRegister names impl_sectionIndexTitlesForTableView.
std::vector<std::string> HXGlossaryTermsViewController::sectionIndexTitlesForTableView(UXTableView* table) {
    static const OBSel sel = obSel("sectionIndexTitlesForTableView:");
    return obSend<std::vector<std::string>>(this, sel, table);
}

// Offers the collation's letters whether or not the glossary has terms for them, so the lookup for
// a tapped letter has to map it to a section. Search results get no letter strip.
std::vector<std::string> HXGlossaryTermsViewController::impl_sectionIndexTitlesForTableView(UXTableView*) {
    if (isSearching()) return {};
    return UXLocalizedIndexedCollation::currentCollation()->sectionIndexTitles();
}

int64_t HXGlossaryTermsViewController::tableView_sectionForSectionIndexTitle_atIndex(UXTableView* table, const std::string& title,
                                                                                      int64_t index) {
    HXGlossaryIndex* glossary = glossaryIndex();
    if (index == 0) {
        // The first letter shows the very first row; the table moves no further.
        if (glossary->numberOfEntries() > 0)
            table->scrollToRowAtIndexPath_atScrollPosition_animated(OBIndexPath::indexPathForRow_inSection(0, 0).get(),
                                                                    UXTableViewScrollPositionBottom, false);
        // Answers "no section", since the scrolling has just been done here.
        return int64_t(OBNotFound);
    }
    // With no entries there is nothing to look up, so the first section number is given.
    if (glossary->numberOfEntries() == 0) return 0;
    return glossary->sectionForSectionIndexTitle_atIndex(title, index);
}

// Goes through the runtime in the same way as sectionIndexTitlesForTableView and ends in
// impl_willSelectRowAtIndexPath.
Ref<OBIndexPath> HXGlossaryTermsViewController::tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    static const OBSel sel = obSel("tableView:willSelectRowAtIndexPath:");
    return obSend<Ref<OBIndexPath>>(this, sel, table, path);
}

// Shows the tapped term before the table marks it. Handing back the same path lets the selection
// go ahead; the local reference covers a delegate that releases this pane while showing the entry.
Ref<OBIndexPath> HXGlossaryTermsViewController::impl_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    Ref<HXGlossaryTermsViewController> keep(this);
    dismissSearchKeyboard(nullptr);
    // On a narrow screen the definitions pane is pushed.
    p_displayEntry_whenCollapsed(glossaryIndex()->entryForRowAtIndexPath(path), true);
    return Ref<OBIndexPath>(path);
}

// Finds the visible term cell one row up. The result is null without a table or path, when there
// is no earlier row, when that row has no cell at the moment, or when its cell is of another
// class, so callers need just one check.
UXTableViewCell* HXGlossaryTermsViewController::p_previousCellForTableView_indexPath(UXTableView* table, OBIndexPath* path) {
    Ref<OBIndexPath> previous = table && path ? indexPathForRowPreceedingIndexPath(table, path) : nullptr;
    UXTableViewCell* cell = previous ? table->cellForRowAtIndexPath(previous.get()) : nullptr;
    return dynamic_cast<HXGlossaryTermTableViewCell*>(cell);
}

// Highlighting row 4 tells the cell of row 3, which then hides its hairline so that no line sits
// on top of the blue.
void HXGlossaryTermsViewController::tableView_didHighlightRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    if (auto* cell = dynamic_cast<HXGlossaryTermTableViewCell*>(p_previousCellForTableView_indexPath(table, path))) cell->setFollowingCellHighlighted(true);
}

// Clears the highlighted flag alone. If the row has become selected meanwhile, the selected flag
// on the cell above still keeps its hairline hidden.
void HXGlossaryTermsViewController::tableView_didUnhighlightRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    if (auto* cell = dynamic_cast<HXGlossaryTermTableViewCell*>(p_previousCellForTableView_indexPath(table, path))) cell->setFollowingCellHighlighted(false);
}

// Called from the cell's impl_setSelected for selecting and deselecting alike. A cell the table
// has no path for gives a null path, and the lookup then finds no previous cell.
void HXGlossaryTermsViewController::glossaryTermTableCell_selected(HXGlossaryTermTableViewCell* cell, bool selected) {
    UXTableView* table = tableView();
    Ref<OBIndexPath> path = table && cell ? table->indexPathForCell(cell) : nullptr;
    if (auto* previous = dynamic_cast<HXGlossaryTermTableViewCell*>(p_previousCellForTableView_indexPath(table, path.get())))
        previous->setFollowingCellSelected(selected);
}

// The letters are not table content, so they have to be placed again as the table scrolls.
void HXGlossaryTermsViewController::scrollViewDidScroll(UXScrollView*) {
    if (_floatingHeaderController) _floatingHeaderController->layoutHeaders();
}

// --- Floating letters ----------------------------------------------------------------------------------------

uint64_t HXGlossaryTermsViewController::numberOfFloatingHeaders(HXFloatingHeaderController*) { return glossaryIndex()->numberOfSections(); }

// Builds a 44 by 44 container with the letter in a 41 by 20 text layer inside it. The container is
// as wide as the default termIndent, so the letter sits in the space left of the terms; centred in
// 41, its middle falls at x 20.5.
UXLayer* HXGlossaryTermsViewController::layerForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController*) {
    Ref<UXTextLayer> text = UXTextLayer::make();
    text->setFrame({{0, 2}, {41, 20}});
    text->setAnchorPoint({0.5, 0});
    Ref<UXFont> font = UXFont::systemFontOfSize(17);
    // The font is passed by name, which carries no size, so the size is set separately and must
    // agree with the 17 above.
    text->setFont(OBValue(font->fontName()));
    text->setFontSize(17);
    text->setAlignmentMode(std::string(UXAlignmentCenter));
    text->setForegroundColor(UXColor::blackColor()->gfColor());
    text->setBackgroundColor(UXColor::clearColor()->gfColor());
    text->setString(OBValue(glossaryIndex()->titleForHeaderInSection(int64_t(index))));
    // Text drawn at scale 1 would look blurred on a screen with a higher scale.
    text->setContentsScale(screenScale());
    Ref<UXLayer> container = UXLayer::make();
    container->setFrame({{0, 0}, {44, 44}});
    container->setAnchorPoint({0, 0});
    container->setBackgroundColor(UXColor::clearColor()->gfColor());
    container->addSublayer(text.get());
    // A raw pointer is returned, so this field keeps the layer alive after the local reference
    // ends. The next call replaces it; a caller that wants the layer longer must hold or attach it
    // before asking again.
    _answeredHeaderLayer = container;
    return container.get();
}

// Gives the row at which a letter starts, counted over the whole list. Sections of 3, 5 and 2
// terms start at 0, 3 and 8.
uint64_t HXGlossaryTermsViewController::rowNumberForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController*) {
    // The section's first entry's place in the whole list: no walk over the sections before it.
    HXGlossaryIndex* glossary = glossaryIndex();
    HXGlossaryIndexSection* section = glossary->p_sectionAtIndex(int64_t(index));
    const uint64_t first = section && section->entryCount() > 0 ? glossary->indexForEntry(section->entryAtIndex(0)) : OBNotFound;
    // A missing or empty section is put past the last row, at 10 in a list of ten, so it does not
    // claim a real row.
    return first == OBNotFound ? glossary->numberOfEntries() : first;
}

// Together with the starting row this gives the span a letter covers: a start of 3 and a count of
// 5 mean rows 3 to 7.
uint64_t HXGlossaryTermsViewController::numberOfRowsForFloatingHeaderAtIndex_forController(uint64_t index, HXFloatingHeaderController*) {
    return uint64_t(glossaryIndex()->numberOfRowsInSection(int64_t(index)));
}

// Makes the pane reachable by name. The property names serve as outlets for buildInterface, and
// the exposed names have to match the selectors that the table, search bar, notification and
// header controller send. Of the dispatched methods, the view life cycle ones and the initialiser
// pass the call on to VXViewController; the two table ones answer by themselves.
void HXGlossaryTermsViewController::obRegister(OBRegistry& r) {
    using C = HXGlossaryTermsViewController;
    // Has to be registered before a pane loads its view, since the interface is built by this
    // function under that name.
    UXNib::registerBuilder_forNibName(kInterfaceName, &buildInterface);
    r.def<C, VXViewController>("HXGlossaryTermsViewController")
        .factory([] { return Ref<OBObject>(C::newViewController()); })
        .adopts("HXGlossaryTermTableViewCellDelegate")
        .adopts("UXSearchBarDelegate")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .adopts("HXLabelWithWordHighlightsDelegate")
        .adopts("HXFloatingHeaderControllerProtocol")
        .ivar("_hasDoneLayout", &C::_hasDoneLayout)
        .ivar("_glossaryIndex", &C::_glossaryIndex)
        .ivar("_floatingHeaderController", &C::_floatingHeaderController)
        .ivar("_searchString", &C::_searchString)
        .classMethod("newViewController", &C::newViewController)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("sectionIndexTitlesForTableView:", &C::impl_sectionIndexTitlesForTableView)
        .dispatched("tableView:willSelectRowAtIndexPath:", &C::impl_willSelectRowAtIndexPath)
        .property("glossaryController", &C::glossaryController, &C::setGlossaryController)
        .property("navigationDelegate", &C::navigationDelegate, &C::setNavigationDelegate)
        .property("tableView", &C::tableView, &C::setTableView)
        .property("searchBar", &C::searchBar, &C::setSearchBar)
        .property("dividerView", &C::dividerView, &C::setDividerView)
        .exposed("hasDoneLayout", &C::hasDoneLayout)
        .exposed("floatingHeaderController", &C::floatingHeaderController)
        .exposed("searchString", &C::searchString)
        .exposed("setSearchString:", &C::setSearchString)
        .exposed("glossaryIndex", &C::glossaryIndex)
        .exposed("isSearching", &C::isSearching)
        .exposed("clearSearch", &C::clearSearch)
        .exposed("dismissSearchKeyboard:", &C::dismissSearchKeyboard)
        .exposed("selectEntry:scrollPosition:animated:", &C::selectEntry_scrollPosition_animated)
        .exposed("scrollToEntry:scrollPosition:", &C::scrollToEntry_scrollPosition)
        .exposed("selectedEntry", &C::selectedEntry)
        .exposed("p_activeTableView", &C::p_activeTableView)
        .exposed("p_previousCellForTableView:indexPath:", &C::p_previousCellForTableView_indexPath)
        .exposed("shouldHighlightWord:", &C::shouldHighlightWord)
        .exposed("glossaryTermTableCell:selected:", &C::glossaryTermTableCell_selected)
        .exposed("numberOfFloatingHeaders:", &C::numberOfFloatingHeaders)
        .exposed("layerForFloatingHeaderAtIndex:forController:", &C::layerForFloatingHeaderAtIndex_forController)
        .exposed("rowNumberForFloatingHeaderAtIndex:forController:", &C::rowNumberForFloatingHeaderAtIndex_forController)
        .exposed("numberOfRowsForFloatingHeaderAtIndex:forController:", &C::numberOfRowsForFloatingHeaderAtIndex_forController)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:titleForHeaderInSection:", &C::tableView_titleForHeaderInSection)
        .exposed("tableView:titleForFooterInSection:", &C::tableView_titleForFooterInSection)
        .exposed("tableView:canEditRowAtIndexPath:", &C::tableView_canEditRowAtIndexPath)
        .exposed("tableView:canMoveRowAtIndexPath:", &C::tableView_canMoveRowAtIndexPath)
        .exposed("tableView:sectionForSectionIndexTitle:atIndex:", &C::tableView_sectionForSectionIndexTitle_atIndex)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:didHighlightRowAtIndexPath:", &C::tableView_didHighlightRowAtIndexPath)
        .exposed("tableView:didUnhighlightRowAtIndexPath:", &C::tableView_didUnhighlightRowAtIndexPath)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("searchBarTextDidBeginEditing:", &C::searchBarTextDidBeginEditing)
        .exposed("searchBarTextDidEndEditing:", &C::searchBarTextDidEndEditing)
        .exposed("searchBar:textDidChange:", &C::searchBar_textDidChange)
        .exposed("searchBarSearchButtonClicked:", &C::searchBarSearchButtonClicked)
        .exposed("searchBarCancelButtonClicked:", &C::searchBarCancelButtonClicked);
}
