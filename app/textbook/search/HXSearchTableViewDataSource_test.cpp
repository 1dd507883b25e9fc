#include "app/textbook/search/HXSearchTableViewDataSource.h"

#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/HXSearchController.h"
#include "app/textbook/search/testing/HXSearchTestPackage.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

#include <gtest/gtest.h>

namespace {

// The search screen as the data source asks it for cells: each cell's text says what was asked.
class TSearchScreen : public OBObject {
public:
    static Ref<UXTableViewCell> cellSaying(const std::string& text) {
        Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, {});
        cell->textLabel()->setText(text);
        return cell;
    }
    // The data source passes the result as a plain object, so it is cast back to read its term.
    Ref<UXTableViewCell> result(UXTableView*, OBObject* r) { return cellSaying("result " + static_cast<HXModelSearchResult*>(r)->term()); }
    // Kind comes before count, so "see all 0 4" means the text section with 4 results in full.
    Ref<UXTableViewCell> seeAll(UXTableView*, int64_t kind, int64_t count) {
        return cellSaying("see all " + std::to_string(kind) + " " + std::to_string(count));
    }
    Ref<UXTableViewCell> noResults(UXTableView*, int64_t kind) { return cellSaying("none " + std::to_string(kind)); }
    Ref<UXTableViewCell> plain(UXTableView*, const std::string& s) { return cellSaying(s); }
};

class HXSearchTableViewDataSourceTest : public testing::Test {
protected:
    void SetUp() override {
        // The fixture is built anew for each test, but the class is registered once per process,
        // which the static initialiser ensures.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSearchScreen, OBObject>("TSearchScreen")
                .exposed("tableView:cellForSearchResult:", &TSearchScreen::result)
                .exposed("tableView:seeAllResultsCellWithKind:count:", &TSearchScreen::seeAll)
                .exposed("tableView:noResultsCellWithKind:", &TSearchScreen::noResults)
                .exposed("tableView:cellForPlainString:", &TSearchScreen::plain);
            return true;
        }();
        (void)once;
        package.writeSearchBook();
        controller->loadIndex();
        // Loading finishes later, through the pump. If it never does, the fatal assertion in SetUp
        // keeps the test body from running on an empty index.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->indexLoaded(); }));
    }
    // Pumps until the completion block sets the flag, so callers can read the controller's results
    // straight away.
    void search(const std::string& query) {
        bool done = false;
        controller->searchForString(query, [&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }, 10));
    }
    // Indexes come from the source's own counts, so a miscounted extra row shows up as a wrong or
    // missing string.
    std::vector<std::vector<std::string>> rows(HXSearchTableViewDataSource* source) {
        std::vector<std::vector<std::string>> out;
        for (int64_t s = 0; s < source->numberOfSectionsInTableView(table.get()); ++s) {
            out.emplace_back();
            for (int64_t r = 0; r < source->tableView_numberOfRowsInSection(table.get(), s); ++r)
                out.back().push_back(source->tableView_cellForRowAtIndexPath_searchViewController(
                    table.get(), OBIndexPath::indexPathForRow_inSection(r, s).get(), screen.get())->textLabel()->text());
        }
        return out;
    }

    HXSearchTestPackage package;
    // Members are initialised in the order declared, so the package must stay above the controller
    // that takes its root.
    Ref<HXSearchController> controller = HXSearchController::makeWithDocumentRoot(package.root.get());
    Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, {320, 480}}, UXTableViewStylePlain);
    Ref<TSearchScreen> screen = adopt(new TSearchScreen());
};

}  // namespace

// The query finds 4 text results and no media, which brings out both kinds of extra row on one
// screen.
TEST_F(HXSearchTableViewDataSourceTest, ResultsShowTopListsWithSeeAllAndNoResultsRowsOrOneKindWhole) {
    search("light");
    Ref<HXSearchTableViewDataSource> source =
        HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(controller.get(), HXSearchViewModeResults);
    // The top list has 3 of the 4, leaving out the second "light reaction", so see-all follows at
    // row 3. Media has an empty list and gets its single no-results row.
    EXPECT_EQ(rows(source.get()), (std::vector<std::vector<std::string>>{
                                      {"result light reaction", "result light", "result light", "see all 0 4"}, {"none 1"}}));
    EXPECT_EQ(source->titleForHeaderInSection(0), "Text");
    EXPECT_EQ(source->titleForHeaderInSection(1), "Media");
    EXPECT_TRUE(source->indexPathCorrespondsToSeeAllResultsRow(OBIndexPath::indexPathForRow_inSection(3, 0).get()));
    EXPECT_FALSE(source->indexPathCorrespondsToSeeAllResultsRow(OBIndexPath::indexPathForRow_inSection(0, 1).get()))
        << "the no-results row is no see-all row";
    EXPECT_TRUE(source->indexPathCorrespondsToSearchResultRow(OBIndexPath::indexPathForRow_inSection(2, 0).get()));
    // Row 9 is past both the list and the extra row; the lookup answers null for it.
    EXPECT_EQ(source->searchResultForTableIndexPath(OBIndexPath::indexPathForRow_inSection(9, 0).get()), nullptr);

    // Showing text alone drops the media section and switches to the full list, so all 4 results
    // appear and the see-all row goes.
    source->updateForResultsKind(HXSearchResultKindText);
    EXPECT_EQ(rows(source.get()), (std::vector<std::vector<std::string>>{
                                      {"result light reaction", "result light reaction", "result light", "result light"}}));
    // 7 matches neither kind, so the text-only choice made above stays.
    source->updateForResultsKind(7);
    EXPECT_FALSE(source->showMediaResults()) << "another kind changes nothing";
}

// Both modes have one section of plain strings with no extra rows; they differ in where the
// strings come from.
TEST_F(HXSearchTableViewDataSourceTest, SuggestionsShowPageTokensAsPagesAndRecentsTheirQueries) {
    Ref<HXSearchTableViewDataSource> suggestions =
        HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(controller.get(), HXSearchViewModeSuggestions);
    // In the token, xii is the label shown to the reader; the part after the comma does not appear
    // in the row.
    suggestions->setSuggestions({"kHXSearchControllerPageNumberToken-xii,11", "light"});
    EXPECT_EQ(rows(suggestions.get()), (std::vector<std::vector<std::string>>{{"Page xii", "light"}}));
    EXPECT_EQ(suggestions->titleForHeaderInSection(0), "Suggestions");

    // Each search is recorded by the controller, and the list gives the latest first, so photon
    // comes before light.
    search("light");
    search("photon");
    Ref<HXSearchTableViewDataSource> recents =
        HXSearchTableViewDataSource::makeWithSearchController_searchViewMode(controller.get(), HXSearchViewModeRecents);
    EXPECT_EQ(rows(recents.get()), (std::vector<std::vector<std::string>>{{"photon", "light"}}));
    EXPECT_EQ(recents->titleForHeaderInSection(0), "Recent Searches");
}
