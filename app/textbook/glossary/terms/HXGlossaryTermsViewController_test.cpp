/*
 * Drives the glossary's term list in a visible window with simulated touches and typing, then
 * checks what the list shows and what it asks of its navigation delegate. The fixture fills a test
 * book with 15 terms and wires the view controller to that book and to a navigator that logs its
 * calls. A test calls show() before it uses the touch or keyboard driver, since both are made for
 * the window. Searches start from typed text or from setSearchString, and their results are read
 * from the glossary index, the cells and the navigator's log. Many expected numbers follow from
 * the 15 terms, so adding or renaming one changes them.
 */
#include "app/textbook/glossary/terms/HXGlossaryTermsViewController.h"

#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/navigation/HXFloatingHeaderController.h"
#include "app/textbook/search/HXLabelWithWordHighlights.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextLayer.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

namespace {

using Terms = std::vector<std::string>;

// The glossary screen's part: what the definitions pane shows, and each entry the list asks it to show.
class TNavigator : public OBObject {
public:
    Ref<OBObject> displayedEntry() { return shown; }
    void displayEntry_whenCollapsed(Ref<OBObject> entry, bool collapsed) {
        // The cast gives null for a null entry and for an object of another class; both are logged
        // as "none" instead of being dereferenced.
        auto* e = dynamic_cast<HXModelGlossaryEntry*>(entry.get());
        // The log keeps the entry and the flag in one string, so a single comparison checks both:
        // a tap on Avocado gives "Avocado pushed", a search that keeps Water gives "Water paged".
        asked.push_back((e ? e->term() : std::string("none")) + (collapsed ? " pushed" : " paged"));
    }
    // A test sets this to choose the entry that counts as on display; it starts null, which means
    // no entry.
    Ref<OBObject> shown;
    Terms asked;
};

void registerNavigator() {
    // SetUp runs for each test, but the registry is shared, so the static initializer makes the
    // registration happen once per process.
    static bool once = [] {
        OBRegistry::shared()
            .def<TNavigator, OBObject>("THXGlossaryNavigator")
            .exposed("displayedEntry", &TNavigator::displayedEntry)
            .exposed("displayEntry:whenCollapsed:", &TNavigator::displayEntry_whenCollapsed);
        return true;
    }();
    (void)once;
}

class HXGlossaryTermsViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The tests expect the English placeholder and A to Z sections, so the locale is fixed
        // before the glossary and the view controller are made.
        OBLocale::setCurrentLocaleIdentifier("en_US");
        registerNavigator();
        // The terms are out of order on purpose of the sorting checks. They fall into 13 sections:
        // 0 for "3D model", 1 for A with two terms, 2 for B, 3 for C with two terms, 4 to 11 for D
        // to K, and 12 for W. No term begins with L to V, which the index letter test relies on.
        for (const char* term : {"Water", "Cell Wall", "Crawl", "Apple", "Avocado", "Banana", "3D model", "Dune", "Egg", "Fig", "Grape",
                                 "Hazel", "Iris", "Juniper", "Kale"})
            entries.push_back(book.add(std::string("/OPS/glossary/") + term + ".xhtml", term));
        controller = HXGlossaryController::makeWithModel_documentRoot(book.glossary(), book.root.get());
        pane = HXGlossaryTermsViewController::newViewController();
        pane->setGlossaryController(controller.get());
        pane->setNavigationDelegate(navigator.get());
    }
    // Kept apart from SetUp so that a test can act on the view controller before its first layout.
    // The window is laid out first, which gives the table its frame, and then the table, which
    // makes its cells.
    void show() {
        window = makeVisibleWindow({320, 480});
        window->setRootViewController(pane.get());
        window->layoutIfNeeded();
        table()->layoutIfNeeded();
        touches = UXTouchDriver::driverForWindow(window.get());
        keys = UXKeyboardDriver::driverForWindow(window.get());
    }
    UXTableView* table() const { return pane->tableView(); }
    HXGlossaryTermTableViewCell* cellAt(int64_t row, int64_t section) const {
        // The result is null when the table has no cell at that row or the cell is of another
        // class.
        return dynamic_cast<HXGlossaryTermTableViewCell*>(table()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get()));
    }
    Terms listed() const {
        Terms out;
        HXGlossaryIndex* index = pane->glossaryIndex();
        // Reads the index in its own order, across section borders, so a comparison checks the
        // sorting as well as the contents.
        for (uint64_t i = 0; i < index->numberOfEntries(); ++i) out.push_back(index->entryAtIndex(int64_t(i))->term());
        return out;
    }
    // The words a row draws bold.
    static Terms boldWords(HXGlossaryTermTableViewCell* cell) {
        Terms out;
        HXLabelWithWordHighlights* label = cell->labelWithHighlights();
        Ref<GFAttributedString> line = label->attributedLine();
        // A run counts as bold when its font equals the label's own highlight font, so the check
        // does not depend on a font name.
        const OBValue bold(label->highlightedTextFont()->gfFont());
        // The ranges of an attributed string count UTF-16 units, so the text is cut in that form
        // and each piece is turned back into UTF-8. In "Cell Wall" a bold run at location 5 with
        // length 4 gives "Wall".
        const std::u16string text = obUTF16String(label->text());
        line->enumerateAttributes({0, int64_t(line->length())}, [&](const OBDictionary& a, GFRange range) {
            if (a[GFFontAttributeName] == bold) out.push_back(obUTF8String(text.substr(size_t(range.location), size_t(range.length))));
        });
        return out;
    }
    HXModelGlossaryEntry* entry(const std::string& term) const { return book.glossary()->entryForTerm(term).get(); }
    void typeInSearch(const std::string& text) {
        // The keys go to the first responder, so the field needs the focus first. Text already in
        // the field stays, and a second call adds to it.
        pane->searchBar()->searchField()->becomeFirstResponder();
        keys->typeText(text);
        table()->layoutIfNeeded();
    }

    HXGlossaryTestBook book;
    // Holds a reference to each entry and gives the size of the unfiltered list, 15.
    std::vector<Ref<HXModelGlossaryEntry>> entries;
    Ref<HXGlossaryController> controller;
    // Members are destroyed in reverse order, so the fixture lets go of the window and the pane
    // before the navigator, the controller and the book they were given.
    Ref<TNavigator> navigator = adopt(new TNavigator());
    Ref<HXGlossaryTermsViewController> pane;
    Ref<UXWindow> window;
    Ref<UXTouchDriver> touches;
    Ref<UXKeyboardDriver> keys;
};

}  // namespace

TEST_F(HXGlossaryTermsViewControllerTest, ShowsAllTermsInLetterSectionsUnderTheSearchField) {
    show();
    ASSERT_TRUE(pane->searchBar() && pane->dividerView() && table());
    EXPECT_EQ(pane->searchBar()->placeholder(), "Search");
    EXPECT_EQ(pane->theme()->identifier(), kVXThemeIdentifierGrayTheme);
    EXPECT_EQ(table()->dataSourceObject(), pane.get());
    // One device pixel in points: at a scale of 2 it is 0.5, so the table starts at 44.5 and is
    // 435.5 high. The sums are compared with a tolerance because they are floating point.
    const GFFloat hairline = 1 / UXScreen::mainScreen()->scale();
    EXPECT_EQ(pane->searchBar()->frame(), (GFRect{{0, 0}, {320, 44}}));
    EXPECT_EQ(pane->dividerView()->frame().origin.y, 44);
    EXPECT_NEAR(pane->dividerView()->frame().size.height, hairline, 1e-6);
    EXPECT_NEAR(table()->frame().origin.y, 44 + hairline, 1e-6);
    EXPECT_NEAR(table()->frame().size.height, 480 - 44 - hairline, 1e-4);
    EXPECT_EQ(table()->frame().size.width, 320);
    EXPECT_TRUE(pane->dividerView()->backgroundColor()->isEqual(UXColor::colorWithRed_green_blue_alpha(200 / 255.0, 199 / 255.0, 204 / 255.0, 1).get()));
    EXPECT_EQ(table()->separatorStyle(), UXTableViewCellSeparatorStyleNone);

    EXPECT_EQ(table()->numberOfSections(), 13);
    EXPECT_EQ(listed().front(), "3D model");
    ASSERT_TRUE(table()->sectionIndexView());
    EXPECT_EQ(pane->sectionIndexTitlesForTableView(table()).size(), 27u);
    // Within a section the hairline starts under the term; under its last term it spans the width.
    struct Row { int64_t row, section; const char* term; GFFloat separatorX; } rows[] = {
        {0, 0, "3D model", 0}, {0, 1, "Apple", 44}, {1, 1, "Avocado", 0}, {0, 3, "Cell Wall", 44}, {1, 3, "Crawl", 0}};
    // Apple has Avocado below it in section 1, so its line starts at 44, where the label starts.
    // Avocado ends the section, so its line starts at 0.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.term);
        HXGlossaryTermTableViewCell* cell = cellAt(r.row, r.section);
        ASSERT_TRUE(cell);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->labelWithHighlights()->text(), r.term);
        EXPECT_EQ(cell->labelWithHighlights()->frame().origin.x, 44);
        EXPECT_EQ(cell->separatorView()->frame().origin.x, r.separatorX);
        // Without a search no word is highlighted.
        EXPECT_TRUE(boldWords(cell).empty());
    }

    // One floating letter per section, each its section's title, at its first row.
    HXFloatingHeaderController* headers = pane->floatingHeaderController();
    const OBArray data = headers->headersData();
    ASSERT_EQ(data.size(), 13u);
    EXPECT_EQ(data[2]["miny"].doubleValue(), 3 * 44) << "B comes after # (1 row) and A (2 rows)";
    // The header data is in section order, so entry 1 belongs to A. Its 44 by 44 layer holds the
    // text layer as its first sublayer.
    auto* letter = dynamic_cast<UXTextLayer*>(obCast<UXLayer>(data[1]["layer"].object())->sublayers().at(0).get());
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->string().string(), "A");
    EXPECT_EQ(letter->fontSize(), 17);
    EXPECT_EQ(letter->alignmentMode(), "center");
    EXPECT_EQ(letter->bounds().size, (GFSize{41, 20}));
    EXPECT_EQ(obCast<UXLayer>(data[1]["layer"].object())->bounds().size, (GFSize{44, 44}));
    EXPECT_FALSE(headers->headersView()->isHidden());
}

TEST_F(HXGlossaryTermsViewControllerTest, TypingListsTermsWithAWordBeginningWithItInBold) {
    show();
    // Water matches the search typed below, so the entry on display remains in the filtered list.
    navigator->shown = Ref<OBObject>(entry("Water"));
    typeInSearch("wa");
    EXPECT_TRUE(pane->isSearching());
    // Both words of a term are tried: "Wall" brings in "Cell Wall" although the term itself begins
    // with C.
    EXPECT_EQ(listed(), (Terms{"Cell Wall", "Water"}));
    // The letter index and the floating letters belong to the full list only; an empty list of
    // titles removes the table's index view.
    EXPECT_TRUE(pane->sectionIndexTitlesForTableView(table()).empty());
    EXPECT_FALSE(table()->sectionIndexView());
    EXPECT_TRUE(pane->floatingHeaderController()->headersView()->isHidden());
    HXGlossaryTermTableViewCell* wall = cellAt(0, 0);
    // The results still have letter sections: "Cell Wall" is section 0 under C and "Water" is
    // section 1 under W, each at row 0.
    HXGlossaryTermTableViewCell* water = cellAt(0, 1);
    ASSERT_TRUE(wall && water);
    EXPECT_EQ(boldWords(wall), (Terms{"Wall"}));
    EXPECT_EQ(boldWords(water), (Terms{"Water"}));
    wall->layoutIfNeeded();
    EXPECT_EQ(wall->separatorView()->frame().origin.x, 0) << "search results span the width";
    // The shown entry stays selected in the new list, and the definitions page through it.
    EXPECT_TRUE(water->isSelected());
    // There is one request for each typed letter, because "w" and "wa" each filter the list and
    // Water matches both.
    EXPECT_EQ(navigator->asked, (Terms{"Water paged", "Water paged"}));

    HXGlossaryIndex* filtered = pane->glossaryIndex();
    pane->setSearchString("Wa");
    pane->setSearchString("wa ");
    // The pointers are compared, not the contents, so an equal list in a new index object would
    // fail here.
    EXPECT_EQ(pane->glossaryIndex(), filtered) << "case and spaces do not filter again";
    EXPECT_EQ(navigator->asked.size(), 2u);

    // Two deletions empty the field, which ends the search.
    keys->deleteBackward(2);
    table()->layoutIfNeeded();
    EXPECT_FALSE(pane->isSearching());
    EXPECT_EQ(listed().size(), entries.size());
    EXPECT_EQ(pane->glossaryIndex(), controller->alphabeticalTermIndex()) << "the whole glossary's own index";
    EXPECT_TRUE(table()->sectionIndexView());
    EXPECT_FALSE(pane->floatingHeaderController()->headersView()->isHidden());
}

TEST_F(HXGlossaryTermsViewControllerTest, WhiteSpaceIsNoSearchAndANoMatchKeepsTheDefinitionAlone) {
    show();
    navigator->shown = Ref<OBObject>(entry("Egg"));
    // Three spaces are text in the field but leave nothing to search for, so all 15 terms stay
    // listed.
    typeInSearch("   ");
    EXPECT_FALSE(pane->isSearching());
    EXPECT_EQ(listed().size(), entries.size());
    EXPECT_TRUE(table()->sectionIndexView());
    // The letters are added after the three spaces already typed. No word begins with "zz", so
    // even the sections are gone.
    typeInSearch("zz");
    EXPECT_EQ(table()->numberOfSections(), 0);
    EXPECT_EQ(navigator->asked.back(), "Egg paged") << "the definitions pane keeps its entry alone";
    // Cancel empties the field and brings the whole list back.
    pane->searchBarCancelButtonClicked(pane->searchBar());
    EXPECT_EQ(pane->searchBar()->text(), "");
    EXPECT_EQ(listed().size(), entries.size());
    EXPECT_FALSE(pane->searchBar()->searchField()->isFirstResponder());
}

TEST_F(HXGlossaryTermsViewControllerTest, TappingATermShowsItAndMarksTheRowAbove) {
    show();
    // A search comes first so that the field has the focus, which the tap further down must take
    // away.
    typeInSearch("a");
    ASSERT_TRUE(pane->searchBar()->searchField()->isFirstResponder());
    navigator->asked.clear();
    pane->clearSearch();
    // Typing and clearing the search may both ask for entries; an empty log leaves only the
    // request made by the tap.
    navigator->asked.clear();
    table()->layoutIfNeeded();
    // Avocado is row 1 of "A"; Apple is the row above it.
    const GFRect avocado = table()->convertRect_toView(table()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 1).get()), nullptr);
    // The touch driver works in the window's coordinates, so the row's rectangle is converted
    // first. The offsets 160 and 22 are half the 320 width and half the 44 row height.
    touches->tap({avocado.origin.x + 160, avocado.origin.y + 22});
    EXPECT_EQ(navigator->asked, (Terms{"Avocado pushed"}));
    EXPECT_EQ(pane->selectedEntry(), entry("Avocado"));
    HXGlossaryTermTableViewCell* apple = cellAt(0, 1);
    EXPECT_TRUE(apple->isFollowingCellSelected());
    // The line between two rows is drawn by the upper cell, so selecting Avocado has to hide the
    // one in Apple's cell.
    EXPECT_TRUE(apple->separatorView()->isHidden());
    EXPECT_FALSE(pane->searchBar()->searchField()->isFirstResponder());

    // A finger on Crawl's row hides the hairline of the row above (Cell Wall) while it is down.
    table()->setDelaysContentTouches(false);
    HXGlossaryTermTableViewCell* wall = cellAt(0, 3);
    // The line must be visible beforehand, or finding it hidden under the finger would prove
    // nothing.
    ASSERT_FALSE(wall->separatorView()->isHidden());
    const GFRect crawl = table()->convertRect_toView(table()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 3).get()), nullptr);
    const size_t finger = touches->touchDown({160, crawl.origin.y + 22});
    EXPECT_TRUE(wall->isFollowingCellHighlighted());
    EXPECT_TRUE(wall->separatorView()->isHidden());
    // A cancelled touch ends the highlight without selecting Crawl, so the line above has to
    // return.
    touches->touchCancel(finger);
    EXPECT_FALSE(wall->isFollowingCellHighlighted());
    EXPECT_FALSE(wall->separatorView()->isHidden());
}

TEST_F(HXGlossaryTermsViewControllerTest, IndexLettersScrollToTheirSectionOrTheOneBefore) {
    show();
    const std::vector<std::string> letters = pane->sectionIndexTitlesForTableView(table());
    // Turns a letter into its position among the 27 titles, which differs from its section number
    // because letters without terms have a title but no section.
    const auto at = [&](const char* letter) { return int64_t(std::find(letters.begin(), letters.end(), letter) - letters.begin()); };
    EXPECT_EQ(pane->tableView_sectionForSectionIndexTitle_atIndex(table(), "L", at("L")), 11) << "after K: the K section";
    EXPECT_EQ(pane->tableView_sectionForSectionIndexTitle_atIndex(table(), "D", at("D")), 4);
    // Scrolls away from the top first, so that an offset of 0 afterwards proves the call moved the
    // table.
    table()->setContentOffset({0, 200});
    // For title index 0 the view controller scrolls the table itself and answers OBNotFound in
    // place of a section.
    EXPECT_EQ(pane->tableView_sectionForSectionIndexTitle_atIndex(table(), "A", 0), int64_t(OBNotFound));
    EXPECT_EQ(table()->contentOffset().y, 0) << "the very first row, without animation";
    // Goes through the table's own index handling, as a finger on the letter would, and so checks
    // the answer together with the scrolling.
    table()->sectionIndexTouchedAtIndex(at("C"));
    EXPECT_EQ(table()->contentOffset().y, table()->rectForSection(3).origin.y);
    // Section 3 lies below one row in section 0, two under A and one under B: 4 rows of 44.
    EXPECT_EQ(table()->contentOffset().y, 4 * 44);
    pane->setSearchString("zz");
    EXPECT_EQ(pane->tableView_sectionForSectionIndexTitle_atIndex(table(), "B", 2), 0) << "an empty list: section 0";
}

TEST_F(HXGlossaryTermsViewControllerTest, ASelectionBeforeTheFirstLayoutHappensRightAfterIt) {
    // Loads the view without a window or a layout, so the selection below cannot be carried out
    // yet and is kept as a block.
    pane->loadViewIfNeeded();
    pane->selectEntry_scrollPosition_animated(entry("Kale"), UXTableViewScrollPositionTop, true);
    EXPECT_TRUE(pane->hasDidLayoutBlock());
    EXPECT_FALSE(pane->hasDoneLayout());
    show();
    EXPECT_TRUE(pane->hasDoneLayout());
    EXPECT_FALSE(pane->hasDidLayoutBlock());
    EXPECT_EQ(pane->selectedEntry(), entry("Kale"));
    // Kale has 13 rows above it and starts at 572, but 15 rows make 660 points in a table about
    // 436 high. That leaves only some 224 to scroll, so the check asks for movement and not for
    // Kale's own position.
    EXPECT_GT(table()->contentOffset().y, 0) << "scrolled to it at once";
    // An entry the list does not hold clears the selection.
    pane->setSearchString("water");
    // The search for "water" leaves Kale out of the list, so there is no row to select.
    pane->selectEntry_scrollPosition_animated(entry("Kale"), UXTableViewScrollPositionNone, false);
    EXPECT_FALSE(pane->selectedEntry());
    // Has no expectation of its own: the call must simply get through a null entry.
    pane->scrollToEntry_scrollPosition(nullptr, UXTableViewScrollPositionTop);
}

TEST_F(HXGlossaryTermsViewControllerTest, AGestureInADefinitionDismissesTheSearchKeyboard) {
    show();
    pane->searchBar()->searchField()->becomeFirstResponder();
    ASSERT_TRUE(pane->searchBar()->searchField()->isFirstResponder());
    // Posted with no sender, so the view controller has to react to the name alone.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXGlossaryDismissSearchNotification, nullptr);
    EXPECT_FALSE(pane->searchBar()->searchField()->isFirstResponder());
}

TEST_F(HXGlossaryTermsViewControllerTest, RegistersWhatTheScreenReadersCategoriesReadAndReplace) {
    using R = OBValidationRow;
    const std::vector<OBValidationRow> rows = {
        {R::KindOf, "HXGlossaryTermsViewController", "VXViewController"},
        {R::KindOf, "HXGlossaryTermTableViewCell", "UXTableViewCell"},
        {R::KindOf, "HXGlossaryIndex", "OBObject"},
        {R::KindOf, "HXGlossaryIndexSection", "OBObject"},
        {R::KindOf, "HXGlossaryController", "OBObject"},
        {R::KindOf, "HXGlossaryLinkResolver", "OBObject"},
        {R::Method, "HXGlossaryTermsViewController", "sectionIndexTitlesForTableView:", "@", {"@"}},
        {R::Method, "HXGlossaryTermsViewController", "tableView:willSelectRowAtIndexPath:", "@", {"@", "@"}},
        {R::Ivar, "HXGlossaryTermTableViewCell", "mLabelWithHighlights", "@\"HXLabelWithWordHighlights\""},
        {R::ProtocolRequired, "HXGlossaryTermTableViewCellDelegate", "glossaryTermTableCell:selected:"},
    };
    // Comparing with an empty list, rather than checking a flag, makes a failure print the rows
    // that did not match.
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
    // With the screen reader on, its category offers no letter index; the table hears the replacement.
    show();
    OBClass* cls = obClassNamed("HXGlossaryTermsViewController");
    const OBSel sel = obSel("sectionIndexTitlesForTableView:");
    // Replaces the method on the class itself, which affects every instance, and keeps the earlier
    // implementation to put back.
    const OBImp* before = cls->replaceMethod(sel, obImpFromClosure(std::function<std::vector<std::string>(OBObject*, UXTableView*)>(
                                                [](OBObject*, UXTableView*) { return std::vector<std::string>(); })));
    // The table has to find the method by its selector for the replacement to take effect; a
    // direct C++ call would still return the 27 titles.
    table()->reloadSectionIndexTitles();
    EXPECT_FALSE(table()->sectionIndexView());
    // The class outlives this test, so without this step later tests in the process would get no
    // letter index.
    cls->replaceMethod(sel, before);
    table()->reloadSectionIndexTitles();
    EXPECT_TRUE(table()->sectionIndexView());
}
