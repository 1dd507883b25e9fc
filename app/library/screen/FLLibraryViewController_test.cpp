/*
 * Drives the library screen over a real library store and checks what it shows, stores and hands
 * on. The fixture clears the stored choices, makes a fresh library the default one, and gives each
 * test show() to put a screen in a window and settle() to let pending work finish. Some tests
 * write user defaults and read back the view or collection the screen picks; others call its
 * transition, toolbar and editing methods directly. User defaults, the default library and the
 * asset status controller are shared beyond a single test, so what is written there must be
 * cleared or overwritten before it is relied on.
 */
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

namespace {
OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

// The screen over a real library in the test's root, shown in a phone window.
class FLLibraryViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Standard user defaults outlive a single test, so a view type or collection stored by an
        // earlier one would otherwise decide what this one opens.
        for (auto key : {FLLibraryViewControllerBookViewTypeKey, FLLibraryViewControllerCurrentCollectionKey,
                         FLLibraryViewControllerEarlierCollectionKey})
            defaults()->removeObjectForKey(key);
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        // A failed assertion ends SetUp before the null library is used; the test body is then
        // skipped, while TearDown still runs.
        ASSERT_TRUE(library);
        library->cleanupDefaultCollections();
        FLLibrary::setDefaultLibrary(library.get());
    }
    void TearDown() override {
        // Screen and window go first, then the default library is unset while the library member
        // still holds the object, and the toolkit's own teardown comes last.
        screen = nullptr;
        window = nullptr;
        FLLibrary::setDefaultLibrary(nullptr);
        UXToolkitTest::TearDown();
    }
    // Can be called repeatedly in one test: the members take the new screen and window in place of
    // the earlier ones. It ends settled, so callers can check frames at once.
    void show(Ref<FLLibraryViewController> s) {
        screen = std::move(s);
        window = makeVisibleWindow({375, 667});
        window->setRootViewController(screen.get());
        settle();
    }
    void settle() {
        // Queued work runs before the layout because it may change views; laying out first would
        // leave those changes out of the frames. A window must exist, so show() has to come
        // earlier.
        OBTestPump::runFor(0.1);
        window->layoutIfNeeded();
    }
    std::string shownKind() const {
        FLLibraryBooksViewController* books = screen->topViewController();
        // The runtime class name lets tests tell the grid from the list without including either
        // concrete class. With no books view the result is "none", which matches no expected kind.
        return books ? books->obClass()->name() : "none";
    }
    Ref<FLLibrary> library;
    Ref<FLLibraryViewController> screen;
    Ref<UXWindow> window;
};
}  // namespace

TEST_F(FLLibraryViewControllerTest, TheStoredViewTypeChoosesTheBooksViewAndOldValuesReadAsTheirNewOnes) {
    struct Case {
        OBValue stored;
        int64_t viewType;
        const char* kind;
    };
    // Nothing stored gives type 0, the bookshelf, and 1 gives the list. The old values fold onto
    // these two: 2 reads as 0 and 3 reads as 1.
    const Case cases[] = {{OBValue(), 0, "FLLibraryBookshelfViewController"},
                          {OBValue(int64_t(1)), 1, "FLLibraryBooksListViewController"},
                          {OBValue(int64_t(2)), 0, "FLLibraryBookshelfViewController"},
                          {OBValue(int64_t(3)), 1, "FLLibraryBooksListViewController"}};
    for (const Case& c : cases) {
        defaults()->setObject(c.stored, FLLibraryViewControllerBookViewTypeKey);
        EXPECT_EQ(FLLibraryViewController::defaultViewType(), c.viewType);
        // The empty collection ID leaves the choice of collection to the screen, and no view type
        // is passed, so the type checked below comes from the stored value.
        show(FLLibraryViewController::initWithCollectionID_library({}, library.get()));
        EXPECT_EQ(screen->viewType(), c.viewType);
        EXPECT_EQ(shownKind(), c.kind);
        EXPECT_EQ(screen->topViewController()->delegate(), static_cast<FLLibraryBooksViewControllerDelegate*>(screen.get()));
        // Having a superview shows that the chosen view was really placed on screen, not just
        // created.
        EXPECT_EQ(screen->topViewController()->view()->superview() != nullptr, true);
    }
}

TEST_F(FLLibraryViewControllerTest, TheLastUsedCollectionIsReadMigratedAndNeverASeries) {
    const std::string all(kFLCollectionDefaultAll);
    const std::string series = FLCollection::seriesCollectionIDForSeriesID("s1");
    struct Case {
        OBValue current, earlier;
        std::string opens, storedAfter;
    };
    // An earlier value is used only when there is no current one, and it is then stored under the
    // current key: "custom-2" alone opens and is stored, but loses to "custom-1". A current value
    // that can't be opened as it stands, such as a series, opens all books yet stays stored
    // unchanged.
    const Case cases[] = {
        {OBValue(), OBValue(), all, all},
        {OBValue("Folians_All_Books"), OBValue(), all, "Folians_All_Books"},
        {OBValue(series), OBValue(), all, series},
        {OBValue("custom-1"), OBValue("custom-2"), "custom-1", "custom-1"},
        {OBValue(), OBValue("custom-2"), "custom-2", "custom-2"},
        {OBValue(), OBValue(std::string(kFLCollectionDefaultIDBooks)), all, all},
    };
    // One screen serves all rows without being shown, since lastUsedCollectionID() reads the
    // defaults on each call.
    Ref<FLLibraryViewController> s = FLLibraryViewController::initWithCollectionID_library(all, library.get());
    for (const Case& c : cases) {
        // Both keys are written for every row because the previous call may have stored a
        // collection. Without this, the "custom-1" left by the fourth row would win over the
        // earlier "custom-2" in the fifth.
        defaults()->setObject(c.current, FLLibraryViewControllerCurrentCollectionKey);
        defaults()->setObject(c.earlier, FLLibraryViewControllerEarlierCollectionKey);
        // This call also does the storing, so the stored value can only be checked after it.
        EXPECT_EQ(s->lastUsedCollectionID(), c.opens);
        EXPECT_EQ(defaults()->stringForKey(FLLibraryViewControllerCurrentCollectionKey), c.storedAfter);
    }
    FLLibraryViewController::setLastUsedCollection(library->collectionProvider()->allBooksCollection().get());
    EXPECT_EQ(defaults()->stringForKey(FLLibraryViewControllerCurrentCollectionKey), all);
}

TEST_F(FLLibraryViewControllerTest, PlainInitRaisesAndTheScreenAnswersItsFixedQuestions) {
    show(FLLibraryViewController::initWithCollectionID_library({}, library.get()));
    EXPECT_THROW(obSend<void>(screen.get(), OB_SEL("init")), OBException);
    // The answer depends on the bar passed in: the screen's own toolbar gets 3, a null bar gets 0.
    EXPECT_EQ(screen->positionForBar(screen->toolbar()), 3);
    EXPECT_EQ(screen->positionForBar(nullptr), 0);
    EXPECT_TRUE(screen->_canShowStore()) << "with no main flow above it the store may show";
    EXPECT_TRUE(screen->hidingSeriesItems()) << "set when the view loads";
    // Ends the test on a wrong size, since the next line reads element 0.
    ASSERT_EQ(screen->configurations().size(), 1u);
    EXPECT_EQ(screen->configurations()[0].get(), screen->configuration());
    // The toolbar sits under the status bar; the books view lays out from its bottom.
    EXPECT_EQ(screen->toolbar()->frame().origin.y, window->windowSafeAreaInsets().top);
    EXPECT_EQ(screen->bottomOfToolbar(), screen->toolbar()->frame().origin.y + screen->toolbar()->frame().size.height);
    EXPECT_EQ(screen->topBackdropView()->frame().size.height, screen->bottomOfToolbar());
    // The grid lays its content from the top and its search bar under the toolbar.
    EXPECT_EQ(screen->topLayoutGuideForLibraryBooksViewController(screen->topViewController()), 0);
    EXPECT_EQ(screen->topLayoutGuideForLibraryBooksViewController_forSearchBar(screen->topViewController(), true), screen->bottomOfToolbar());
}

TEST_F(FLLibraryViewControllerTest, FinishedUploadsAreClearedOnlyWhileTheUploadScreenIsClosed) {
    show(FLLibraryViewController::initWithCollectionID_library({}, library.get()));
    Ref<FLLibraryAssetStatusController> statuses = FLLibraryAssetStatusController::sharedController();
    // The open case comes first and keeps its status, which is removed by hand at the end of the
    // round so that the closed case starts without it.
    for (bool uploadScreenOpen : {true, false}) {
        Ref<UXViewController> uploads = UXViewController::make();
        if (uploadScreenOpen) screen->presentViewController_animated_completion(uploads.get(), false);
        settle();
        // Read after settling, so rebuilds caused by presenting the upload screen aren't counted.
        const uint64_t rebuilds = screen->nonEditingToolbarRebuilds();
        // Two changes to one asset with no settling between them must still count separately: from
        // 5 rebuilds the counter has to reach at least 7.
        statuses->setStatus(FLLibraryAssetStatus::makeWithAssetID_state("up-1", 9).get());
        statuses->setStatus(FLLibraryAssetStatus::makeWithAssetID_state("up-1", 11).get());
        settle();
        EXPECT_EQ(statuses->uploadStatus(), uploadScreenOpen ? 3 : 0);
        EXPECT_EQ(bool(statuses->statusForAssetID("up-1")), uploadScreenOpen);
        EXPECT_GE(screen->nonEditingToolbarRebuilds(), rebuilds + 2) << "each change rebuilds the browsing items";
        if (uploadScreenOpen) screen->dismissViewControllerAnimated_completion(false);
        // The status controller is shared, so a status left here would carry into the next round
        // or another test.
        statuses->removeStatusForAssetID("up-1");
        settle();
    }
}

TEST_F(FLLibraryViewControllerTest, SwapsCarryTheSearchDockingAndAGridsPulledDownOffset) {
    show(FLLibraryViewController::initWithCollectionID_library_viewType(std::string(kFLCollectionDefaultAll), library.get(), 0));
    const std::string all(kFLCollectionDefaultAll);
    auto booksView = [&](int64_t type) {
        Ref<FLLibraryBooksViewController> books =
            FLLibraryBooksViewController::booksViewControllerWithType_collectionID_library(type, all, library.get());
        // These views are never put on screen by the test, so they are loaded by hand; their
        // scroll views are used right away.
        books->loadViewIfNeeded();
        return books;
    };
    // What the container tells the screen before it swaps: the new view starts where the old one was.
    auto swap = [&](FLLibraryBooksViewController* from, FLLibraryBooksViewController* to) {
        // Calling the hook directly tests the hand-over alone, without the container moving any
        // views. Each new view becomes the old one in the next swap, so the delegate set here is
        // the one that must be cleared then.
        screen->transitionController_willTransitionFromViewController_toViewController(screen->transitionViewController(), from, to);
        EXPECT_EQ(from->delegate(), nullptr) << "the old view no longer asks the screen";
        EXPECT_EQ(to->delegate(), static_cast<FLLibraryBooksViewControllerDelegate*>(screen.get()));
    };
    // Grid to grid, docked down and pulled down: both carry over, with the multiple selection.
    Ref<FLLibraryBooksViewController> grid = booksView(0), next = booksView(0);
    grid->setSearchIsDockedDown(true);
    grid->setMultiselectEnabled(true);
    // A negative offset means the content is pulled down below its top edge, here by 140 points.
    grid->i_libraryScrollView()->setContentOffset({0, -140});
    swap(grid.get(), next.get());
    EXPECT_TRUE(next->searchIsDockedDown());
    EXPECT_TRUE(next->isMultiselectEnabled());
    EXPECT_EQ(next->i_libraryScrollView()->contentOffset().y, -140);
    // Grid to grid, not docked: nothing carries over.
    Ref<FLLibraryBooksViewController> third = booksView(0);
    // Only the docking is switched off; the offset is still the -140 taken over in the first swap.
    // So it is the docking that decides whether the offset is passed on.
    next->setSearchIsDockedDown(false);
    swap(next.get(), third.get());
    EXPECT_FALSE(third->searchIsDockedDown());
    EXPECT_NE(third->i_libraryScrollView()->contentOffset().y, -140);
    // Grid to list: only the docking.
    third->setSearchIsDockedDown(true);
    third->i_libraryScrollView()->setContentOffset({0, -140});
    Ref<FLLibraryBooksViewController> list = booksView(1);
    swap(third.get(), list.get());
    EXPECT_TRUE(list->searchIsDockedDown());
    EXPECT_NE(list->i_libraryScrollView()->contentOffset().y, -140);

    // Through the container: the list's sorting bar sits on the screen's view under the toolbar.
    screen->showBooksViewWithType_collectionID_swap(1, all, FLLibrarySwap::HardCut);
    settle();
    EXPECT_EQ(screen->viewType(), 1);
    // Held: once the swap away from the list completes, the list and its bar may go.
    Ref<UXView> bar(screen->topViewController()->topToolbarAttachmentView());
    // Stops here on null, as the bar is dereferenced from the next line on.
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), screen->view());
    // Raised by its control's place in it, so the control itself meets the toolbar.
    const GFFloat offset = screen->topViewController()->topToolbarAttachmentVerticalOffset();
    EXPECT_LT(offset, 0) << "the control is placed before the bar is";
    // With the toolbar's bottom at 64, a bar 100 high and an offset of -8, the bar starts at 64 -
    // 100 - 8 = -44 and ends at 56, 8 points above the toolbar's bottom.
    EXPECT_EQ(bar->frame().origin.y, screen->bottomOfToolbar() - bar->frame().size.height + offset);
    screen->showBooksViewWithType_collectionID_swap(0, all, FLLibrarySwap::CrossFade);
    settle();
    // Settling covers just 0.1 seconds; the extra half second gives the cross fade time to
    // complete before the bar is expected to be gone.
    OBTestPump::runFor(0.5);
    EXPECT_EQ(screen->viewType(), 0);
    EXPECT_EQ(bar->superview(), nullptr) << "the list's bar leaves with the list";
}

TEST_F(FLLibraryViewControllerTest, LeavingEditModeClearsTheSelectionAndSwitchesMultiselectOff) {
    show(FLLibraryViewController::initWithCollectionID_library({}, library.get()));
    // Borrowed from the screen. No swap happens in this test, so the same view is checked
    // throughout.
    FLLibraryBooksViewController* books = screen->topViewController();
    // Switched on by hand before editing starts, so that finding it off at the end shows that
    // leaving edit mode did it.
    books->setMultiselectEnabled(true);
    screen->setEditing_animated(true, false);
    EXPECT_TRUE(books->isEditing());
    EXPECT_TRUE(screen->shouldShowEditingControls());
    screen->setEditing_animated(false, false);
    EXPECT_FALSE(books->isEditing());
    EXPECT_FALSE(books->isMultiselectEnabled());
    EXPECT_FALSE(screen->shouldShowEditingControls());
    EXPECT_EQ(screen->countOfBooksSelected(), 0u);
}
