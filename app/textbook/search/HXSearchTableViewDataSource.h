#pragma once
// Feeds the search screen's table from the search controller in one of three modes: the recent searches, the
// suggestions while the reader types, or the results, text and media each in a section. With both kinds shown the
// sections hold their top lists, with a see-all row when there are more (or a no-results row when there are none);
// the see-all screen of one kind shows all of it. The cells come from the search view controller, asked by name.

#include "platform/core/OBObject.h"
#include "platform/ui/UXTableViewDataSource.h"

#include <cstdint>
#include <string>
#include <vector>

class HXModelSearchResult;
class HXSearchController;
class OBIndexPath;
class OBRegistry;
class UXTableViewCell;

enum HXSearchViewMode : int32_t { HXSearchViewModeRecents = 0, HXSearchViewModeSuggestions = 1, HXSearchViewModeResults = 2 };
enum HXSearchResultKind : int64_t { HXSearchResultKindText = 0, HXSearchResultKindMedia = 1 };

class HXSearchTableViewDataSource : public OBObject, public UXTableViewDataSource {
public:
    // "initWithSearchController:searchViewMode:".
    static Ref<HXSearchTableViewDataSource> makeWithSearchController_searchViewMode(HXSearchController* controller, int32_t mode);

    // "updateForResultsKind:": 0 shows text only, 1 media only; other values change nothing.
    void updateForResultsKind(int64_t kind);
    int64_t numberOfResultsInSection(int64_t section) const;
    // The kind a section lists (text, or media when it is the media section or media alone shows).
    int64_t p_resultKindForSection(int64_t section) const;
    std::string titleForHeaderInSection(int64_t section) const;
    HXModelSearchResult* searchResultForTableIndexPath(OBIndexPath* path) const;
    bool indexPathCorrespondsToSeeAllResultsRow(OBIndexPath* path) const;
    bool indexPathCorrespondsToSearchResultRow(OBIndexPath* path) const;
    // The real cells, from the search view controller ("tableView:cellForSearchResult:",
    // "tableView:seeAllResultsCellWithKind:count:", "tableView:noResultsCellWithKind:", "tableView:cellForPlainString:").
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath_searchViewController(UXTableView* table, OBIndexPath* path,
                                                                              OBObject* searchViewController);

    int64_t numberOfSectionsInTableView(UXTableView*) override { return p_numberOfSections(); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override;
    // The plain data-source call: an empty default cell (the screen asks the call above).
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    std::string tableView_titleForHeaderInSection(UXTableView*, int64_t section) override { return titleForHeaderInSection(section); }

    HXSearchController* searchController() const noexcept { return _searchController.get(); }
    int32_t searchViewMode() const noexcept { return _mode; }
    bool showTextResults() const noexcept { return _showText; }
    bool showMediaResults() const noexcept { return _showMedia; }
    const std::vector<std::string>& suggestions() const noexcept { return _suggestions; }
    void setSuggestions(std::vector<std::string> suggestions) { _suggestions = std::move(suggestions); }

    static void obRegister(OBRegistry&);

private:
    HXSearchTableViewDataSource() = default;

    int64_t p_numberOfSections() const;
    bool p_onlyTopResults() const { return _showText && _showMedia; }
    const std::vector<Ref<HXModelSearchResult>>& p_resultsForSection_onlyTop(int64_t section, bool onlyTop) const;
    // The section's rows before any extra one: results, suggestions or recent queries.
    int64_t p_listCount(int64_t section) const;
    std::string p_plainStringAtRow(int64_t row) const;

    Ref<HXSearchController> _searchController;
    int32_t _mode = HXSearchViewModeRecents;
    bool _showText = true, _showMedia = true;
    std::vector<std::string> _suggestions;
};
