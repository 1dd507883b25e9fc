/*
 * Works out sections, rows, titles and cells from the mode, the two show flags and the search
 * controller's lists, which are read again on each call. A section is first mapped to a kind, the
 * kind to a top or full list, and the list's length to a row count. In results mode one extra row
 * may follow the list, at the index equal to its length. The row count, the path tests and the
 * cell lookup must agree on that index, so a change to one of them needs the same change in the
 * others.
 */
#include "app/textbook/search/HXSearchTableViewDataSource.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/HXSearchController.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(HXSearchTableViewDataSource);

// The controller is held strongly and the mode has no setter, so each mode needs its own data
// source. Both kinds show until updateForResultsKind narrows them.
Ref<HXSearchTableViewDataSource> HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(HXSearchController* controller,
                                                                                                     int32_t mode) {
    Ref<HXSearchTableViewDataSource> s = adopt(new HXSearchTableViewDataSource());
    s->_searchController = Ref<HXSearchController>(controller);
    s->_mode = mode;
    return s;
}

// One flag is set and the other cleared, so at least one kind stays shown and there is no way back
// to both.
void HXSearchTableViewDataSource::updateForResultsKind(int64_t kind) {
    if (kind == HXSearchResultKindMedia) _showText = false, _showMedia = true;
    else if (kind == HXSearchResultKindText) _showText = true, _showMedia = false;
}

// Adding the flags gives 2 sections with both kinds shown and 1 with a single kind; the other
// modes have one section.
int64_t HXSearchTableViewDataSource::p_numberOfSections() const {
    return _mode == HXSearchViewModeResults ? int64_t(_showText) + int64_t(_showMedia) : 1;
}

// With media alone, section 0 fails the flag test and falls through to media; with both shown,
// section 1 does.
int64_t HXSearchTableViewDataSource::p_resultKindForSection(int64_t section) const {
    return section == 0 && _showText ? HXSearchResultKindText : HXSearchResultKindMedia;
}

const std::vector<Ref<HXModelSearchResult>>& HXSearchTableViewDataSource::p_resultsForSection_onlyTop(int64_t section,
                                                                                                      bool onlyTop) const {
    // The method returns a reference, so the case without a controller needs an empty list that
    // outlives the call.
    static const std::vector<Ref<HXModelSearchResult>> none;
    if (!_searchController) return none;
    const bool text = p_resultKindForSection(section) == HXSearchResultKindText;
    if (onlyTop) return text ? _searchController->topTextSearchResults() : _searchController->topMediaSearchResults();
    return text ? _searchController->textSearchResults() : _searchController->mediaSearchResults();
}

// Counts list entries only. The extra row is added by the row count below, and the cell lookup
// uses this count to tell a see-all row from a no-results row.
int64_t HXSearchTableViewDataSource::p_listCount(int64_t section) const {
    switch (_mode) {
        case HXSearchViewModeResults: return int64_t(p_resultsForSection_onlyTop(section, p_onlyTopResults()).size());
        case HXSearchViewModeSuggestions: return int64_t(_suggestions.size());
        default: return _searchController ? int64_t(_searchController->recentSearchCount()) : 0;
    }
}

// Counts the full list even while the table shows the top one; comparing the two tells whether
// there is more to see.
int64_t HXSearchTableViewDataSource::numberOfResultsInSection(int64_t section) const {
    return int64_t(p_resultsForSection_onlyTop(section, false).size());
}

int64_t HXSearchTableViewDataSource::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    const int64_t n = p_listCount(section);
    if (_mode != HXSearchViewModeResults || !p_onlyTopResults()) return n;
    // With 3 top results out of 4 this gives 4 rows, the last for see-all; with 2 out of 2 it
    // gives 2; with none it gives 1 for the no-results row. A single kind returns above, so its
    // empty list has no rows at all.
    return n + ((n == 0 || n < numberOfResultsInSection(section)) ? 1 : 0);
}

std::string HXSearchTableViewDataSource::titleForHeaderInSection(int64_t section) const {
    switch (_mode) {
        case HXSearchViewModeResults:
            return HXLocalizedString(p_resultKindForSection(section) == HXSearchResultKindText ? "Text" : "Media");
        case HXSearchViewModeSuggestions: return HXLocalizedString("Suggestions");
        default: return HXLocalizedString("Recent Searches");
    }
}

// Null means the row holds no result: it is the extra row, is out of range, or the mode is another
// one. The cell lookup depends on this to recognise the extra row. The pointer is borrowed from
// the controller's list.
HXModelSearchResult* HXSearchTableViewDataSource::searchResultForTableIndexPath(OBIndexPath* path) const {
    if (!path || _mode != HXSearchViewModeResults) return nullptr;
    const auto& list = p_resultsForSection_onlyTop(path->section(), p_onlyTopResults());
    return path->row() >= 0 && size_t(path->row()) < list.size() ? list[size_t(path->row())].get() : nullptr;
}

bool HXSearchTableViewDataSource::indexPathCorrespondsToSearchResultRow(OBIndexPath* path) const {
    return searchResultForTableIndexPath(path) != nullptr;
}

bool HXSearchTableViewDataSource::indexPathCorrespondsToSeeAllResultsRow(OBIndexPath* path) const {
    if (!path || _mode != HXSearchViewModeResults || !p_onlyTopResults()) return false;
    const int64_t n = p_listCount(path->section());
    // With 3 of 4 shown, only row 3 passes. An empty list fails the first test, so its no-results
    // row at index 0 is not taken for see-all.
    return n > 0 && path->row() == n && n < numberOfResultsInSection(path->section());
}

std::string HXSearchTableViewDataSource::p_plainStringAtRow(int64_t row) const {
    if (_mode == HXSearchViewModeSuggestions) {
        if (row < 0 || size_t(row) >= _suggestions.size()) return {};
        const std::string& s = _suggestions[size_t(row)];
        // A suggestion may be an encoded page number rather than words; it is shown by its page
        // label, such as "Page xii".
        if (!HXSearchController::isEncodedResultForPageNumber(s)) return s;
        return obStringWithFormat(HXLocalizedString("Page %@"), HXSearchController::displayNumberStringFromEncodedPageNumberResult(s));
    }
    return _searchController ? _searchController->recentSearchQueryAtIndex(uint64_t(row)) : std::string();
}

// Also the fallback for the method below, when the path or view controller is missing or no cell
// comes back.
Ref<UXTableViewCell> HXSearchTableViewDataSource::tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) {
    return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, {});
}

Ref<UXTableViewCell> HXSearchTableViewDataSource::tableView_cellForRowAtIndexPath_searchViewController(UXTableView* table,
                                                                                                       OBIndexPath* path,
                                                                                                       OBObject* vc) {
    if (!path || !vc) return tableView_cellForRowAtIndexPath(table, path);
    // Asks only for what the view controller answers to; a selector it lacks gives null instead of
    // a failed send. The table goes first in each call, so the selectors share that leading
    // argument.
    const auto ask = [&](const char* selector, auto... args) -> Ref<UXTableViewCell> {
        const OBSel sel = obSel(selector);
        return obRespondsToSelector(vc, sel) ? obSend<Ref<UXTableViewCell>>(vc, sel, table, args...) : nullptr;
    };
    Ref<UXTableViewCell> cell;
    if (_mode == HXSearchViewModeResults) {
        if (HXModelSearchResult* result = searchResultForTableIndexPath(path)) {
            cell = ask("tableView:cellForSearchResult:", static_cast<OBObject*>(result));
        } else {
            // No result at this path, so it is treated as the extra row: see-all with the full
            // count if the section lists something, no-results otherwise.
            const int64_t kind = p_resultKindForSection(path->section());
            cell = p_listCount(path->section()) > 0
                       ? ask("tableView:seeAllResultsCellWithKind:count:", kind, numberOfResultsInSection(path->section()))
                       : ask("tableView:noResultsCellWithKind:", kind);
        }
    } else {
        cell = ask("tableView:cellForPlainString:", p_plainStringAtRow(path->row()));
    }
    // Ensures there is a cell before its colour is set, and that the table is not handed null.
    if (!cell) cell = tableView_cellForRowAtIndexPath(table, path);
    if (table) cell->setBackgroundColor(table->backgroundColor());
    return cell;
}

// The names here are what callers use to reach the object by selector; renaming one breaks such
// calls without a compile error.
void HXSearchTableViewDataSource::obRegister(OBRegistry& r) {
    using C = HXSearchTableViewDataSource;
    r.def<C, OBObject>("HXSearchTableViewDataSource")
        .adopts("UXTableViewDataSource")
        .exposed("updateForResultsKind:", &C::updateForResultsKind)
        .exposed("numberOfResultsInSection:", &C::numberOfResultsInSection)
        .exposed("titleForHeaderInSection:", &C::titleForHeaderInSection)
        .exposed("searchResultForTableIndexPath:", &C::searchResultForTableIndexPath)
        .exposed("indexPathCorrespondsToSeeAllResultsRow:", &C::indexPathCorrespondsToSeeAllResultsRow)
        .exposed("indexPathCorrespondsToSearchResultRow:", &C::indexPathCorrespondsToSearchResultRow)
        .exposed("tableView:cellForRowAtIndexPath:searchViewController:", &C::tableView_cellForRowAtIndexPath_searchViewController)
        .exposed("searchViewMode", &C::searchViewMode)
        .exposed("showTextResults", &C::showTextResults)
        .exposed("showMediaResults", &C::showMediaResults);
}
