/*
 * Drives the definitions pager against a book of sixteen terms and checks which pages are alive,
 * loaded, scrolled or waiting for reuse. A stub host supplies a fixed page size and records the
 * entries that swipes settle on. Most tests put the pager in a window, show the full list at a
 * position, let the loads finish and then move by offset, by an animated jump or with a new list.
 * Loading is asynchronous, so checks on loaded pages come after settle(), while checks on
 * immediate effects come before it.
 */
#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewController.h"

#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewControllerDelegate.h"
#include "app/textbook/glossary/screen/HXGlossaryScreenTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXScrollView.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A page is 119 points high and the next one starts 1 point below its end, so page n starts at n *
// 120: page 3 at 360.
constexpr double kPageHeight = 119, kStride = 120;

// The glossary screen's part: the style provider the pages lay out with, and each entry a swipe settles on.
class THost : public OBObject, public HXGlossaryDefinitionsViewControllerDelegate {
public:
    // The static's initializer runs once per process, so the class is registered with its delegate
    // protocol before the first host exists and is not registered again by later tests.
    static Ref<THost> make() {
        static const bool once = [] {
            OBRegistry::shared().def<THost, OBObject>("THXGlossaryDefinitionsHost").adopts(HXGlossaryDefinitionsViewControllerDelegateProtocol);
            return true;
        }();
        (void)once;
        return adopt(new THost());
    }
    OBObject* glossaryEntryLayoutStyleProvider() override { return provider.get(); }
    // A settle without an entry is recorded as "none", so it shows up in a comparison instead of
    // dereferencing null.
    void didScrollToEntry(HXModelGlossaryEntry* entry) override { settled.push_back(entry ? entry->term() : "none"); }
    // This navigator and the two providers below are null, so the pages in these tests are made
    // without a book around them.
    OBObject* bookNavigator() override { return nullptr; }
    OBObject* documentNavigatorForGlossaryDefinitionsViewController(HXGlossaryDefinitionsViewController*) override { return nullptr; }
    OBObject* modalViewControllerProviderForGlossaryDefinitionsViewController(HXGlossaryDefinitionsViewController*) override {
        return nullptr;
    }
    // Public so that a test can swap in odd sizes while the pager is running. Member initializers
    // run before the constructor's body, which already writes to it.
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::screen();
    std::vector<std::string> settled;

private:
    // The frame and the content size agree at 320 by 119, which gives the 120-point stride that
    // the expected offsets are computed from.
    THost() {
        provider->viewFrame = {{0, 0}, {320, kPageHeight}};
        provider->contentSize = {320, kPageHeight};
    }
};

class HXGlossaryDefinitionsViewControllerTest : public HXGlossaryScreenTest {
protected:
    // The pager gets its delegate and glossary controller here but is not added to the window.
    // Each test calls putOnScreen() itself, because what happens before the first layout is under
    // test too.
    void SetUp() override {
        pager = HXGlossaryDefinitionsViewController::make();
        pager->setDelegate(host.get());
        pager->setGlossaryController(controller.get());
        window = makeVisibleWindow({320, 480});
    }
    // The order matters: unload first, drain so that its queued steps run while the pager is still
    // held, then let go and drain what the release queued. The null check is for a test that has
    // already dropped its pager.
    void TearDown() override {
        if (pager) pager->unload();
        OBTestPump::drain();
        pager = nullptr;
        OBTestPump::drain();
        HXGlossaryScreenTest::TearDown();
    }
    // Lays out the window and then the pager's own view, as a display requested earlier is held
    // back until that layout.
    void putOnScreen() {
        pager->view()->setFrame({{0, 0}, {320, 480}});
        window->addSubview(pager->view());
        window->layoutIfNeeded();
        pager->view()->layoutIfNeeded();
    }
    // Shows the whole list at a page and waits for its pages to load.
    void showAt(int64_t position, bool animated = false) {
        pager->displayIndex_withEntry_animated(all(), all()->entryAtIndex(position), animated);
        settle();
    }
    // Waits until no live page is loading; with no live pages it ends at once. A failed ASSERT
    // leaves this helper but not the test that called it, so later expectations still run.
    void settle() {
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            for (int64_t p : pager->livePositions())
                if (pager->entryViewControllerAtIndex(p)->loading()) return false;
            return true;
        }));
    }
    // Live pages that hold an entry. Compared with livePositions(), this tells a page that merely
    // exists from one whose entry has been set.
    std::vector<int64_t> loaded() const {
        std::vector<int64_t> out;
        for (int64_t p : pager->livePositions())
            if (pager->entryViewControllerAtIndex(p)->entry()) out.push_back(p);
        return out;
    }
    // Moves the paging scroll view directly, without animation and without the end-of-swipe call
    // that a real drag finishes with. Position 4 gives an offset of 480.
    void scrollTo(int64_t position) {
        pager->scrollView()->setContentOffset({0, GFFloat(position * kStride)});
        settle();
    }
    double innerOffset(int64_t position) const { return pager->entryViewControllerAtIndex(position)->scrollView()->contentOffset().y; }
    double innerBottom(int64_t position) const {
        UXScrollView* inner = pager->entryViewControllerAtIndex(position)->scrollView();
        // The farthest offset a page can scroll to. Content 300 high in a 119-point page gives
        // 181; content shorter than the page gives 0, not a negative offset.
        return std::max<double>(0, inner->contentSize().height - inner->bounds().size.height);
    }

    Ref<THost> host = THost::make();
    Ref<HXGlossaryDefinitionsViewController> pager;
};

}  // namespace

// Sixteen pages give a content height of 16 * 120 = 1920, so the last page has its gap too. The
// scroll view itself is one stride high, which makes one paging step exactly one page.
TEST_F(HXGlossaryDefinitionsViewControllerTest, PagesAreTheStyleProvidersHeightApartWithAOnePointGap) {
    putOnScreen();
    showAt(0);
    EXPECT_EQ(pager->scrollView()->frame(), (GFRect{{0, 0}, {320, kStride}}));
    EXPECT_EQ(pager->scrollView()->contentSize(), (GFSize{320, 16 * kStride}));
    EXPECT_EQ(pager->p_contentFrameForEntryIndex(3), (GFRect{{0, 3 * kStride}, {320, kPageHeight}}));
    struct Case { double y; int64_t page; };
    // An offset belongs to the nearest page start: 59 is still page 0, 60 is halfway and goes to
    // page 1, and 550 lies 70 past page 4, so it counts as page 5.
    for (const Case& c : {Case{0, 0}, Case{59, 0}, Case{60, 1}, Case{kStride, 1}, Case{4 * kStride + 70, 5}})
        EXPECT_EQ(pager->p_entryIndexForContentFrame({{0, GFFloat(c.y)}, {320, 120}}), c.page) << c.y;
    EXPECT_EQ(pager->entryViewControllerAtIndex(0)->view()->frame(), pager->p_contentFrameForEntryIndex(0));
}

// With a single entry both neighbours fall outside the list, so position 0 must be the one live
// page, and the content is 119 + 1 = 120 high.
TEST_F(HXGlossaryDefinitionsViewControllerTest, AListOfOneEntryIsOnePageAndTheGapAndLoadsNoNeighbours) {
    putOnScreen();
    Ref<HXGlossaryIndex> one = HXGlossaryIndex::alphabeticalIndexForEntries({Ref(entry("Fig"))});
    pager->displayIndex_withEntry_animated(one.get(), entry("Fig"), false);
    settle();
    EXPECT_EQ(pager->scrollView()->contentSize().height, kStride);
    EXPECT_EQ(pager->livePositions(), (std::vector<int64_t>{0}));
    EXPECT_EQ(pager->displayedEntry(), entry("Fig"));
}

// Sizes that are not finite or are negative count as 0: no page divides by zero.
TEST_F(HXGlossaryDefinitionsViewControllerTest, UnusableSizesFromTheStyleProviderCountAsZero) {
    putOnScreen();
    // One height is NaN, one negative and one infinite, and each must come out as 0. The 1-point
    // gap then remains as the stride, so an offset of 3 is page 3.
    for (GFRect frame : {GFRect{{0, 0}, {320, std::numeric_limits<double>::quiet_NaN()}}, GFRect{{0, 0}, {-5, -300}},
                         GFRect{{std::numeric_limits<double>::infinity(), 0}, {320, std::numeric_limits<double>::infinity()}}}) {
        host->provider->viewFrame = frame;
        const GFRect f = pager->p_definitionViewFrame();
        EXPECT_TRUE(std::isfinite(f.origin.x) && std::isfinite(f.size.width) && f.size.width >= 0 && f.size.height == 0);
        EXPECT_EQ(pager->p_entryIndexForContentFrame({{0, 3}, {0, 0}}), 3) << "pages 1 point apart";
        EXPECT_EQ(pager->p_currentEntryIndex(), 0);
    }
}

// Without a layout there is no page size to position by, so the request is parked in a block. A
// second request replaces the first: Fig, at position 5, is shown with neighbours 4 and 6, and
// Dune is not.
TEST_F(HXGlossaryDefinitionsViewControllerTest, ADisplayBeforeThePaneIsOnScreenWaitsForItsLayoutAndTheLatestWins) {
    pager->displayIndex_withEntry_animated(all(), entry("Dune"), false);
    pager->displayIndex_withEntry_animated(all(), entry("Fig"), false);
    EXPECT_FALSE(pager->entryIndex());
    EXPECT_TRUE(pager->didLayoutBlock());
    putOnScreen();
    settle();
    EXPECT_FALSE(pager->didLayoutBlock());
    EXPECT_EQ(pager->displayedEntry(), entry("Fig"));
    EXPECT_EQ(loaded(), (std::vector<int64_t>{4, 5, 6}));
    // One still waiting when the pane is unloaded is dropped.
    pager->view()->removeFromSuperview();
    // The pane has left the window, so this request is parked again, and unload() has to clear it
    // or it would run on a later layout.
    pager->displayIndex_withEntry_animated(all(), entry("Dune"), false);
    pager->unload();
    EXPECT_FALSE(pager->didLayoutBlock());
}

// Paging loads the page in front and its neighbours, keeps two on each side and recycles those three away.
TEST_F(HXGlossaryDefinitionsViewControllerTest, PagingLoadsNeighboursAndRecyclesPagesThreeAway) {
    putOnScreen();
    showAt(3);
    // On page 5, page 2 is three away and is taken out, while page 3 is two away and stays. Page
    // 7, first needed on page 6, is then served by the controller that page 2 gave back.
    struct Case { int64_t page; std::vector<int64_t> live, loaded; };
    // A weak reference, so that the test does not itself keep page 2's controller alive and hide a
    // failure to recycle it.
    Weak<HXGlossaryEntryViewController> second(pager->entryViewControllerAtIndex(2));
    for (const Case& c : {Case{3, {2, 3, 4}, {2, 3, 4}}, Case{4, {2, 3, 4, 5}, {2, 3, 4, 5}}, Case{5, {3, 4, 5, 6}, {3, 4, 5, 6}},
                          Case{6, {4, 5, 6, 7}, {4, 5, 6, 7}}}) {
        SCOPED_TRACE(c.page);
        scrollTo(c.page);
        EXPECT_EQ(pager->livePositions(), c.live);
        EXPECT_EQ(loaded(), c.loaded);
        EXPECT_EQ(pager->displayedEntry(), all()->entryAtIndex(c.page));
    }
    EXPECT_EQ(pager->entryViewControllerAtIndex(7), second.lock().get()) << "page 2's controller came back for page 7";
    EXPECT_EQ(pager->recycledCount(), 1u) << "page 3's waits for reuse";
}

TEST_F(HXGlossaryDefinitionsViewControllerTest, PagingToTheNextPageShowsTheOneBelowAtItsTopAndKeepsTheOneAboveAtItsEnd) {
    putOnScreen();
    showAt(4);
    ASSERT_GT(innerBottom(4), 0) << "a definition taller than its page";
    // Page 5 gets an offset of its own before the swipe reaches it; the expectations below concern
    // the pages on either side of it.
    pager->entryViewControllerAtIndex(5)->scrollView()->setContentOffset({0, 30});
    // The swipe's end: the paging scroll view settles on the next page.
    pager->scrollView()->setContentOffset({0, 5 * kStride});
    // Setting the offset stands in for the drag, and this call for its end. Together they must
    // report exactly one settled entry to the host.
    pager->scrollViewDidEndDecelerating(pager->scrollView());
    settle();
    EXPECT_EQ(pager->displayedEntry(), all()->entryAtIndex(5));
    EXPECT_EQ(host->settled, (std::vector<std::string>{all()->entryAtIndex(5)->term()}));
    EXPECT_EQ(innerOffset(4), innerBottom(4)) << "page 4 at its end, ready to be scrolled back into";
    EXPECT_EQ(innerOffset(6), 0) << "page 6 at its top";
    EXPECT_EQ(pager->livePositions(), (std::vector<int64_t>{3, 4, 5, 6}));
}

// Two pages, as from 10 to 12, are scrolled through. Three, as from 10 to 13 or from 3 to 0, jump
// directly, so the offset is already at the target when the call returns.
TEST_F(HXGlossaryDefinitionsViewControllerTest, AMoveOfLessThanThreePagesScrollsAndAFartherOneLandsAtOnce) {
    putOnScreen();
    struct Case { int64_t from, to; bool scrolls; };
    for (const Case& c : {Case{10, 12, true}, Case{10, 13, false}, Case{12, 10, true}, Case{3, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        showAt(c.from);
        pager->displayIndex_withEntry_animated(all(), all()->entryAtIndex(c.to), true);
        EXPECT_EQ(pager->scrollView()->contentOffset().y == c.to * kStride, !c.scrolls);
        // The target index is set only while a scroll is under way; a direct jump leaves it at
        // OBNotFound.
        EXPECT_EQ(pager->scrollTargetEntryIndex(), c.scrolls ? c.to : int64_t(OBNotFound));
        OBTestPump::runFor(1);
        EXPECT_EQ(pager->scrollView()->contentOffset().y, c.to * kStride);
        settle();
        EXPECT_EQ(pager->displayedEntry(), all()->entryAtIndex(c.to));
        EXPECT_EQ(pager->scrollTargetEntryIndex(), int64_t(OBNotFound)) << "the jump is over";
    }
}

// The pages an animated jump passes keep their own scroll positions.
TEST_F(HXGlossaryDefinitionsViewControllerTest, PagesAroundAnAnimatedJumpAreNotScrolledToTheirEnds) {
    putOnScreen();
    showAt(10);
    // Page 11 lies between start and target. A swipe would leave the page above at its end, so an
    // offset still at 20 shows that the jump did not count as a swipe.
    pager->entryViewControllerAtIndex(11)->scrollView()->setContentOffset({0, 20});
    pager->displayIndex_withEntry_animated(all(), all()->entryAtIndex(12), true);
    EXPECT_EQ(pager->scrollTargetEntryIndex(), 12);
    OBTestPump::runFor(1);
    EXPECT_EQ(pager->scrollView()->contentOffset().y, 12 * kStride);
    settle();
    EXPECT_EQ(innerOffset(11), 20) << "not scrolled to its end";
    EXPECT_EQ(innerOffset(13), 0);
}

// On page 6 after page 5, pages 4 to 7 are alive. The warning must reduce them to page 6 and empty
// the reuse pool as well.
TEST_F(HXGlossaryDefinitionsViewControllerTest, AfterAMemoryWarningOnlyTheCurrentPageIsAliveAndNothingWaitsForReuse) {
    putOnScreen();
    showAt(5);
    scrollTo(6);
    pager->didReceiveMemoryWarning();
    OBTestPump::drain();
    EXPECT_EQ(pager->livePositions(), (std::vector<int64_t>{6}));
    EXPECT_EQ(pager->recycledCount(), 0u);
    // Pages being unloaded when the warning came are not kept either.
    showAt(0);
    // Going from 0 to 9 sends the old pages into unloading, and the warning arrives before they
    // finish. They must not enter the reuse pool afterwards.
    pager->displayIndex_withEntry_animated(all(), all()->entryAtIndex(9), false);
    pager->didReceiveMemoryWarning();
    settle();
    OBTestPump::drain();
    EXPECT_EQ(pager->recycledCount(), 0u);
    EXPECT_EQ(pager->displayedEntry(), all()->entryAtIndex(9));
}

// Refiltering keeps the canvases of the entries that stay in the list.
TEST_F(HXGlossaryDefinitionsViewControllerTest, RefilteringKeepsTheCanvasOfAnEntryThatStays) {
    putOnScreen();
    showAt(7);
    // Hazel is at position 7 in the full list and at 2 in the filtered one, so its controller has
    // to be filed under the new position and its view moved from 840 to 240.
    HXModelGlossaryEntry* hazel = all()->entryAtIndex(7);
    HXGlossaryEntryViewController* page = pager->entryViewControllerAtIndex(7);
    HXGlossaryEntryInfo* info = page->info();
    Ref<HXGlossaryIndex> filtered = HXGlossaryIndex::alphabeticalIndexForEntries(
        {Ref(entry("Apple")), Ref(entry("Banana")), Ref(hazel), Ref(entry("Water"))});
    // Animation is asked for, but the list itself changes, so the pager is expected at 2 * 120 =
    // 240 immediately.
    pager->displayIndex_withEntry_animated(filtered.get(), hazel, true);
    EXPECT_EQ(pager->entryViewControllerAtIndex(2), page);
    EXPECT_EQ(page->info(), info) << "the same canvas";
    EXPECT_EQ(pager->scrollView()->contentOffset().y, 2 * kStride) << "at once, not animated";
    EXPECT_EQ(page->view()->frame(), pager->p_contentFrameForEntryIndex(2));
    EXPECT_EQ(pager->scrollView()->contentSize().height, 4 * kStride);
    settle();
    EXPECT_EQ(loaded(), (std::vector<int64_t>{1, 2, 3}));
}

// An unload that overtakes the loads, and the pane let go right after: no step runs on a freed page.
TEST_F(HXGlossaryDefinitionsViewControllerTest, AnUnloadThatOvertakesTheLoadsLeavesNothingBehind) {
    putOnScreen();
    pager->displayIndex_withEntry_animated(all(), all()->entryAtIndex(4), false);
    ASSERT_FALSE(pager->livePositions().empty());
    Weak<HXGlossaryEntryViewController> page(pager->entryViewControllerAtIndex(4));
    // The load has to be still running here, otherwise the unload would not overtake anything and
    // the test would prove nothing.
    ASSERT_TRUE(page.lock()->loading());
    pager->unload();
    EXPECT_TRUE(pager->livePositions().empty());
    EXPECT_FALSE(pager->displayedEntry());
    // Dropping the last reference held by the test while unload steps are queued; the drain then
    // runs them without the pager being held here.
    pager = nullptr;
    OBTestPump::drain();
    EXPECT_FALSE(page.lock()) << "freed once its unload ended";
}

// An entry that is not in the list shows nothing, and the pane keeps working.
TEST_F(HXGlossaryDefinitionsViewControllerTest, AnEntryOutsideTheListShowsNothing) {
    putOnScreen();
    showAt(2);
    // Kale is in the book but not in this one-entry list, so the pager has no position for it and
    // clears its pages instead of showing Fig.
    Ref<HXGlossaryIndex> one = HXGlossaryIndex::alphabeticalIndexForEntries({Ref(entry("Fig"))});
    pager->displayIndex_withEntry_animated(one.get(), entry("Kale"), false);
    settle();
    EXPECT_FALSE(pager->displayedEntry());
    EXPECT_TRUE(pager->livePositions().empty());
    showAt(3);
    EXPECT_EQ(pager->displayedEntry(), all()->entryAtIndex(3));
}

// What the screen reader's categories find by name on the two classes.
TEST(HXGlossaryDefinitionsViewControllerRuntime, TheClassesAnswerWhatTheValidationListsAskFor) {
    using R = OBValidationRow;
    // Type codes follow the Objective-C encoding: "@" is an object, "q" a 64-bit integer and "B" a
    // bool. Renaming a registered method or field breaks lookups by name that the C++ compiler
    // cannot check.
    const std::vector<OBValidationRow> rows = {
        {R::KindOf, "HXGlossaryViewController", "UXViewController"},
        {R::KindOf, "HXGlossaryDefinitionsViewController", "UXViewController"},
        {R::OwnMethod, "HXGlossaryViewController", "didScrollToEntry:"},
        {R::Method, "HXGlossaryViewController", "followGlossaryAnchor:", "B", {"@"}},
        {R::Method, "HXGlossaryViewController", "definitionsViewController", "@"},
        {R::Ivar, "HXGlossaryDefinitionsViewController", "mScrollView", "@\"UXScrollView\""},
        {R::Ivar, "HXGlossaryDefinitionsViewController", "mEntryViewControllers", "@\"RVUIntegerKeyDictionary\""},
        {R::Method, "HXGlossaryDefinitionsViewController", "p_currentEntryIndex", "q"},
        {R::Method, "HXGlossaryDefinitionsViewController", "displayedEntry", "@"},
        {R::Method, "HXGlossaryDefinitionsViewController", "glossaryViewController", "@"},
        {R::OwnMethod, "HXGlossaryDefinitionsViewController", "loadView"},
        {R::OwnMethod, "HXGlossaryDefinitionsViewController", "p_entryDidLoad:"},
    };
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
}
