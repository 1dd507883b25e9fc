// The collections popovers of the library screen and moving books into a collection, over a real library.
#include "app/library/screen/FLLibraryScreenTesting.h"

#include "app/library/booksviews/VXCollectionChangeParameters.h"
#include "app/library/screen/FLCollectionsListViewController.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"

namespace {

// Runs the library screen against a library with the books "a" and "b", a series book "s1" and an
// empty collection, and reads the results back from that library. The first two tests open and
// dismiss the collections list through the screen's own button and delegate methods; the other two
// move books, once without animation and once through the flight and fade. Time passes only when a
// test pumps it, so the state between two stages can be checked. The covers are blank images of 60
// by 90 points.
Ref<UXImage> cover() {
    UXGraphicsBeginImageContext({60, 90});
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

class FLLibraryMoveTest : public FLLibraryScreenTest {
protected:
    // The base fixture comes first because it provides the device and library used here. The wait
    // lets the library finish processing the added books before a test opens the screen.
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        addBooks(device.get(), {{"a", {}}, {"b", {}}, {"s1", {{"seriesID", OBValue("s")}}}});
        target = library->collectionController()->insertNewCollectionWithCollectionID_title("target", "Target");
        OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30);
    }
    // Null when nothing is presented or when something else is, so tests assert on it before using
    // the list.
    FLCollectionsListViewController* shownList() {
        auto* navigation = dynamic_cast<UXNavigationController*>(screen->presentedViewController());
        return navigation ? dynamic_cast<FLCollectionsListViewController*>(navigation->topViewController()) : nullptr;
    }
    // Fetches the collection afresh on each call, so it shows what the library holds now; a
    // collection that isn't found counts as empty.
    std::vector<std::string> members() {
        Ref<FLCollection> c = library->collectionProvider()->collectionOnMainQueueWithCollectionID_error(target, nullptr);
        return c ? c->assetIDs() : std::vector<std::string>();
    }
    Ref<FLCollection> targetCollection() {
        return library->collectionProvider()->collectionOnMainQueueWithCollectionID_error(target, nullptr);
    }
    // The test's clock is manual: it moves a tenth of a second at a time.
    bool pumpUntil(const std::function<bool()>& done) {
        // At most 300 steps of 0.1, or 30 seconds of the test's clock. The condition is asked once
        // more for the result, so it must be harmless to repeat.
        for (int i = 0; i < 300 && !done(); ++i) OBTestPump::runFor(0.1);
        return done();
    }
    std::string target;
};

}  // namespace

TEST_F(FLLibraryMoveTest, TheCollectionsButtonTogglesItsPopoverAndTheMoveButtonNeedsMovableBooks) {
    show();
    screen->collectionsButtonPressed(nullptr);
    settle();
    ASSERT_TRUE(shownList());
    // The identifier is 1 for the collections list, 2 for the move list and 0 for neither.
    EXPECT_EQ(screen->currentPopoverIdentifier(), 1);
    EXPECT_TRUE(shownList()->books().empty());
    EXPECT_EQ(shownList()->selectedCollection()->collectionID(), kFLCollectionDefaultAll);
    EXPECT_FALSE(shownList()->isInPopover()) << "a phone shows it adapted";
    screen->collectionsButtonPressed(nullptr);
    EXPECT_TRUE(pumpUntil([&] { return !screen->presentedViewController(); })) << "the same button closes it and opens nothing";
    EXPECT_EQ(screen->currentPopoverIdentifier(), 0);

    // The move button: nothing outside edit mode or with only series items selected.
    screen->moveButtonPressed(nullptr);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    screen->editButtonPressed(nullptr);
    // With just a series book selected nothing is movable, so the press below opens no list.
    screen->toggleBookEditing(asset("s1").get());
    screen->moveButtonPressed(nullptr);
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->currentPopoverIdentifier(), 0);
    // "s1" stays selected beside "a", so the single book in the list below shows that series books
    // are filtered out, not that the selection was replaced.
    screen->toggleBookEditing(asset("a").get());
    screen->moveButtonPressed(nullptr);
    settle();
    ASSERT_TRUE(shownList());
    EXPECT_EQ(screen->currentPopoverIdentifier(), 2);
    ASSERT_EQ(shownList()->books().size(), 1u);
    EXPECT_EQ(shownList()->books()[0]->assetID(), "a");
}

TEST_F(FLLibraryMoveTest, DismissingTheListAfterChangesTellsTheLibraryOnce) {
    show({}, 0, {1024, 768});
    screen->collectionsButtonPressed(nullptr);
    settle();
    ASSERT_TRUE(shownList());
    // Kept for both dismissals, since the test calls the delegate method itself with it.
    UXPopoverPresentationController* popover = screen->presentedViewController()->popoverPresentationController();
    int64_t generation = library->collectionsClientGeneration();
    screen->popoverPresentationControllerDidDismissPopover(popover);
    EXPECT_EQ(library->collectionsClientGeneration(), generation) << "unchanged: nothing";
    EXPECT_EQ(screen->currentPopoverIdentifier(), 0);

    // Still there, because the call above only reported a dismissal and didn't close the list.
    FLCollectionsListViewController* list = shownList();
    list->setEditing_animated(true, false);
    // Moving a row onto itself is enough for the list to report a change.
    list->tableView_moveRowAtIndexPath_toIndexPath(list->tableView(), OBIndexPath::indexPathForRow_inSection(5, 0).get(),
                                                   OBIndexPath::indexPathForRow_inSection(5, 0).get());
    ASSERT_TRUE(list->anyChanges());
    generation = library->collectionsClientGeneration();
    screen->popoverPresentationControllerDidDismissPopover(popover);
    EXPECT_EQ(library->collectionsClientGeneration(), generation + 1);
}

// Only "a" is selected but "a" and "b" are passed, so the result shows that the move follows its
// argument, not the selection.
TEST_F(FLLibraryMoveTest, WithNothingToAnimateTheMoveConcludesAtOnceAndEndsEditing) {
    show();
    screen->editButtonPressed(nullptr);
    screen->toggleBookEditing(asset("a").get());
    // No list presented: the books move at once.
    screen->collectionListView_moveSelected_toCollection_animationDestination(nullptr, {asset("a"), asset("b")}, targetCollection().get(),
                                                                              {{0, 0}, {100, 45}});
    settle();
    EXPECT_EQ(members(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(screen->currentCollection()->collectionID(), target);
    EXPECT_FALSE(screen->isEditing());
    EXPECT_FALSE(screen->isMoveAutorotationSuspended());
    // An empty list of books returns before the collection or rectangle is looked at.
    screen->collectionListView_moveSelected_toCollection_animationDestination(nullptr, {}, targetCollection().get(), {});
}

// Calls the flight directly, so no list has to be presented and the test supplies the covers and
// views itself.
TEST_F(FLLibraryMoveTest, CoversFlyThenTheBooksMoveAndTheHiddenViewsComeBackEvenWhenInterrupted) {
    show();
    screen->editButtonPressed(nullptr);
    Ref<UXView> primary = UXView::make({{40, 300}, {60, 90}}), badge = UXView::make({{40, 300}, {10, 10}});
    screen->view()->addSubview(primary.get());
    screen->view()->addSubview(badge.get());
    // Each call makes new parameters around the same primary view and badge, so the second move
    // hides and shows the views the first one used.
    auto parameters = [&] {
        Ref<VXCollectionChangeParameters> flying = VXCollectionChangeParameters::make(), bare = VXCollectionChangeParameters::make();
        flying->setImage(cover());
        flying->setPrimaryView(primary);
        flying->setSecondaryViews({badge});
        Ref<UXView> untouched = UXView::make();
        bare->setPrimaryView(untouched);
        return std::vector<Ref<VXCollectionChangeParameters>>{flying, bare};
    };
    // Holding the parameters keeps the image view reachable after the screen has dropped its own
    // context.
    std::vector<Ref<VXCollectionChangeParameters>> first = parameters();
    screen->animatdEdora_parameters_destination_collection({asset("a")}, first, {{200, 100}, {100, 45}}, targetCollection().get());
    ASSERT_TRUE(first[0]->imageView());
    EXPECT_EQ(first[0]->imageView()->window(), window.get());
    EXPECT_TRUE(primary->isHidden());
    EXPECT_TRUE(badge->isHidden());
    EXPECT_FALSE(first[1]->primaryView()->isHidden()) << "a book without a cover is skipped";
    EXPECT_TRUE(members().empty()) << "nothing moves before the fade ends";
    EXPECT_TRUE(screen->isMoveAutorotationSuspended());
    // Asks through the public method too, so the suspended flag is shown to reach the answer and
    // not just to be set.
    EXPECT_FALSE(screen->shouldAutorotate());
    ASSERT_TRUE(pumpUntil([&] { return !members().empty(); }));
    settle();
    EXPECT_EQ(members(), std::vector<std::string>{"a"});
    EXPECT_FALSE(primary->isHidden());
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(first[0]->imageView()->superview(), nullptr);
    EXPECT_FALSE(screen->isEditing());

    // An interrupted fade still moves the books and shows the views.
    screen->editButtonPressed(nullptr);
    std::vector<Ref<VXCollectionChangeParameters>> second = parameters();
    screen->animatdEdora_parameters_destination_collection({asset("b")}, second, {{200, 100}, {100, 45}}, targetCollection().get());
    // Stands in for a fade cut short, and comes while the flight is still pending, so the context
    // must already be complete when the flight method returns.
    screen->animateFadeComplete_finished_context("AnimateHideBounce", false);
    EXPECT_TRUE(pumpUntil([&] { return members().size() == 2; }));
    EXPECT_FALSE(primary->isHidden());
    EXPECT_FALSE(screen->isMoveAutorotationSuspended());
    // The condition is never met, so the full 30 seconds pass, far longer than the flight, and its
    // completion has run before the last checks.
    pumpUntil([] { return false; });
    EXPECT_EQ(members(), (std::vector<std::string>{"a", "b"})) << "the flight's own end finds nothing left to do";
    EXPECT_TRUE(screen->shouldAutorotate());
}
