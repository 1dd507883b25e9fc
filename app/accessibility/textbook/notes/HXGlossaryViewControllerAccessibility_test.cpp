/*
 * Drives a glossary screen through links, paging and its terms list, and checks which focus moves
 * and layout changes reach the screen reader. The base fixture supplies the screen, the book and
 * the recorded moves and changes; tests clear a record just before the step they measure. Time and
 * loading go forward through settle and advance, so a test can look at the state while an entry
 * loads or a delay runs, and again afterwards.
 */
#include "app/accessibility/textbook/notes/HXAXGlossaryTesting.h"

#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXModelGlossaryEntryAnchor.h"
#include "app/textbook/glossary/terms/HXGlossaryTermsViewController.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The aliases below give the definitions and terms tests suite names of their own on this same
// fixture.
class HXGlossaryViewControllerAccessibility : public HXAXGlossaryTest {
protected:
    // Returns the answer of the screen, which the category passes through: true does not mean that
    // the focus moved, as the Mango step shows.
    bool follow(const std::string& term) {
        Ref<HXModelGlossaryEntryAnchor> anchor = HXModelGlossaryEntryAnchor::glossaryEntryAnchorWithGlossaryEntry(entry(term));
        return screen->followGlossaryAnchor(anchor.get());
    }
};

using HXGlossaryDefinitionsViewControllerAccessibility = HXGlossaryViewControllerAccessibility;
using HXGlossaryTermsViewControllerAccessibility = HXGlossaryViewControllerAccessibility;

}  // namespace

// Takes both ways to a heading. Apple is loaded beforehand, so its one move happens inside the
// call. Mango is still loading, so the call moves nothing and leaves it pending until settle lets
// its load end.
TEST_F(HXGlossaryViewControllerAccessibility, ALinkFocusesTheHeadingAtOnceWhenLoadedOrOnceItsOwnLoadEnds) {
    open();
    screen->showEntry(entry("Apple"));
    settle();
    ASSERT_TRUE(current() && !current()->loading());

    moves.clear();
    EXPECT_TRUE(follow("Apple"));
    ASSERT_EQ(moves.size(), 1u) << "an entry already loaded is focused at once";
    EXPECT_EQ(moves[0], headingRep(current()));
    EXPECT_FALSE(pending());

    moves.clear();
    EXPECT_TRUE(follow("Mango"));
    HXGlossaryEntryViewController* mango = current();
    // If Mango were already loaded, the waiting path would not be tested, so the test stops here
    // in that case.
    ASSERT_TRUE(mango && mango->loading());
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(pending(), Ref<OBObject>(mango));
    settle();
    ASSERT_FALSE(mango->loading());
    ASSERT_EQ(moves.size(), 1u) << "the neighbours' loads move nothing";
    EXPECT_EQ(moves[0], headingRep(mango));
    EXPECT_FALSE(pending());
}

TEST_F(HXGlossaryViewControllerAccessibility, ALinkWithNoEntryOnThePageOnlyChangesTheLayout) {
    open(false);
    layoutChanges.clear();
    EXPECT_TRUE(follow("Fig"));
    // Gives a late move or notification time to arrive before the records are read.
    advance(0.5);
    EXPECT_TRUE(moves.empty());
    ASSERT_FALSE(layoutChanges.empty());
    // The number of null elements equals the number of changes, so not one of them named an
    // element, however many there were.
    EXPECT_EQ(std::count(layoutChanges.begin(), layoutChanges.end(), nullptr), std::ptrdiff_t(layoutChanges.size()))
        << "changes with no element";
    EXPECT_FALSE(pending());
}

// The status is checked by its ending, which is the displayed term after a comma. The last check
// rests on loadView having turned off vertical scrolling for the entry's own scroll view.
TEST_F(HXGlossaryDefinitionsViewControllerAccessibility, PagingSpeaksTheStatusEndingWithTheDisplayedTerm) {
    open();
    screen->showEntry(entry("Banana"));
    settle();
    UXScrollView* scroll = definitions()->scrollView();
    EXPECT_EQ(obSend<Ref<OBObject>>(scroll, obSel("hxaxScrollingDelegate")), Ref<OBObject>(definitions()));
    const std::string status = obSend<std::string>(scroll, obSel("_accessibilityScrollStatus"));
    EXPECT_TRUE(status.ends_with(", Banana")) << status;
    EXPECT_EQ(obSend<std::string>(scroll, obSel("_accessibilityScrollStatusFormatString")), "Entry %d of %d");
    EXPECT_FALSE(obSend<bool>(current()->scrollView(), obSel("accessibilityScrollDownPageSupported")))
        << "an entry's own scroll view leaves the vertical page scrolls to the screen";
}

TEST_F(HXGlossaryTermsViewControllerAccessibility, NoLetterIndexWhileTheReaderRunsAndAChosenTermFocusesAHeadingASecondLater) {
    open();
    HXGlossaryTermsViewController* terms = screen->termsViewController();
    UXTableView* table = terms->tableView();
    // Asked twice: while the reader runs the override answers with an empty list without calling
    // super, and with it off the list comes from super.
    auto titles = [&] { return obSend<std::vector<std::string>>(terms, obSel("sectionIndexTitlesForTableView:"), table); };
    EXPECT_TRUE(titles().empty());
    UXAccessibilityStatus::setScreenReaderRunning(false);
    EXPECT_FALSE(titles().empty()) << "the target's own index with the reader off";
    UXAccessibilityStatus::setScreenReaderRunning(true);

    screen->showEntry(entry("Grape"));
    settle();
    // The package's read marks the heading (the test's reader stands in for it).
    Ref<HXWPStorage> heading = current()->info()->headerInfo();
    // The delayed search accepts a text rep with the header trait, and the rep takes it from this
    // storage, so it has to be set before the delay ends.
    obSend<void>(heading.get(), obSel("setAccessibilityTraits:"), uint64_t(RVAccessibilityTraitHeader));
    moves.clear();
    Ref<OBIndexPath> path = terms->glossaryIndex()->indexPathForEntry(entry("Grape"));
    (void)obSend<Ref<OBIndexPath>>(terms, obSel("tableView:willSelectRowAtIndexPath:"), table, path.get());
    // The focus delay is 1.0 second: at 0.5 nothing may have moved, and at 0.5 + 0.6 = 1.1 the
    // single move must be there.
    advance(0.5);
    EXPECT_TRUE(moves.empty());
    advance(0.6);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], headingRep(current()));
}

TEST_F(HXGlossaryTermsViewControllerAccessibility, AChosenTermWhoseListWentMovesNothing) {
    open();
    moves.clear();
    HXGlossaryTermsViewController* terms = screen->termsViewController();
    Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(0, 0);
    (void)obSend<Ref<OBIndexPath>>(terms, obSel("tableView:willSelectRowAtIndexPath:"), terms->tableView(), path.get());
    // Taking the screen out of the window and dropping it releases the list while the move is
    // still due. The raw terms pointer must not be used from here on. Advancing 1.1 seconds passes
    // the one-second delay, so the block has run by the time the moves are checked.
    window->setRootViewController(nullptr);
    screen->unload();
    screen = nullptr;
    commit();
    advance(1.1);
    EXPECT_TRUE(moves.empty());
}

TEST_F(HXGlossaryViewControllerAccessibility, TheEntryAndItsTermReadBoundedText) {
    // The term is 2002 characters long and is cut to 1024, so the "%@" at its end falls away;
    // "Fig" is under the bound and comes back whole.
    Ref<HXModelGlossaryEntry> long_ = book.add(hxGlossaryScreenPath("Zeta"), std::string(2000, 'z') + "%@");
    EXPECT_EQ(obSend<std::string>(long_.get(), obSel("hxaxTerm")), std::string(1024, 'z'));
    EXPECT_EQ(obSend<std::string>(entry("Fig"), obSel("hxaxTerm")), "Fig");
}
