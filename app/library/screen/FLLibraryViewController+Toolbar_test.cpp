// The browsing toolbar's upload item and collections title, over a real library.
#include "app/library/screen/FLLibraryScreenTesting.h"

#include "app/library/screen/FLCloudUploadBarButtonItem.h"
#include "app/library/screen/VXSlatebitPlayer.h"
#include "app/library/screen/VXSlatebitPlayerTesting.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/net/OBReachability.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>

namespace {
using Names = std::vector<std::string>;
// These are passed unchanged as the state of a FLLibraryAssetStatus. With reachability 1 the first
// gives the "upload" item and the second gives "upload:waiting".
constexpr int64_t kUploading = 9, kNotUploaded = 10;

// Adds upload statuses and a network state to the library screen fixture. Both live in shared
// objects that outlast a single test, so whatever a test sets here has to be undone in TearDown.
class FLLibraryToolbarTest : public FLLibraryScreenTest {
protected:
    void TearDown() override {
        // The status controller is shared, so a status left behind would put an upload item in the
        // toolbar of the next test. An ID used with upload() must be in this list to be cleared.
        for (const char* id : {"up-1", "up-2"}) FLLibraryAssetStatusController::sharedController()->removeStatusForAssetID(id);
        // An empty optional withdraws the forced network state, so later tests do not inherit it.
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        FLLibraryScreenTest::TearDown();
    }
    // Setting a status for the same ID again moves that asset to the new state, so one ID can step
    // through several states.
    static void upload(const char* id, int64_t state) {
        FLLibraryAssetStatusController::sharedController()->setStatus(FLLibraryAssetStatus::makeWithAssetID_state(id, state).get());
    }
    static bool has(const Names& names, const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); }
};
}  // namespace

TEST_F(FLLibraryToolbarTest, TheUploadItemShowsWhileBooksUploadAndWaitsOffline) {
    VXSlatebitBundleScope bundle(root.path() + "/Screen.bundle");
    addBooks(device.get(), {{"a", {}}});
    // Set before show() so that the first toolbar is built with a known network state instead of
    // the test machine's own.
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(1));
    show();
    // The baseline: a book is in the library but no upload status has been recorded yet, so there
    // is no item.
    EXPECT_FALSE(has(screen->toolbarItemNames(), "upload"));

    struct Case { int64_t state; int reachability; const char* name; };
    // The first and third cases share a state and differ only in reachability: kUploading gives
    // "upload" at 1 and "upload:waiting" at 0. The second shows that a book not yet uploaded waits
    // even when reachability is 1.
    for (const Case& c : {Case{kUploading, 1, "upload"}, Case{kNotUploaded, 1, "upload:waiting"}, Case{kUploading, 0, "upload:waiting"}}) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.reachability));
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(c.reachability));
        upload("up-1", c.state);
        // Rebuilds the items directly, so the names read next reflect the status and reachability
        // just set.
        screen->_updateNonEditingToolbarItems();
        const Names names = screen->toolbarItemNames();
        ASSERT_TRUE(has(names, c.name)) << ::testing::PrintToString(names);
        // Calling back() needs a non-empty list, which the assertion above guarantees by stopping
        // the test when the name is absent.
        EXPECT_EQ(names.back(), c.name) << "after the edit item";
    }
    FLCloudUploadBarButtonItem* item = screen->uploadProgressBarButtonItem();
    ASSERT_TRUE(item->slatebitPlayer());
    EXPECT_EQ(item->extraWidth(), 14);
    EXPECT_EQ(item->imageInsets().left, 18);
    // The same 18 as the item's left image inset, with the opposite sign; a change to one should
    // be checked against the other.
    EXPECT_EQ(item->slatebitView()->touchInsets().right, -18);
    EXPECT_TRUE(item->slatebitView()->isExclusiveTouch());
    EXPECT_EQ(item->target(), nullptr) << "the button, not the item, sends the tap";

    // Not in a series.
    addBooks(device.get(), {{"s-1", OBDictionary{{"seriesID", "s"}}}});
    screen->showBooksViewWithType_collectionID_swap(0, seriesCollection("s"), FLLibrarySwap::HardCut);
    settle();
    // The loop ended with kUploading at reachability 0, and that status is still set, so
    // "upload:waiting" is the name that would appear here if the series did not suppress the item.
    EXPECT_FALSE(has(screen->toolbarItemNames(), "upload:waiting"));
}

TEST_F(FLLibraryToolbarTest, TheCollectionsTitleCarriesItsCaretOutsideASeriesOnly) {
    addBooks(device.get(), {{"a", {}}, {"s-1", OBDictionary{{"seriesID", "s"}}}});
    const std::string custom = customCollection({"a"});
    // The explicit size fixes the toolbar's width, on which the centre frame measured below
    // depends.
    show(custom, 0, {768, 1024});
    UXButton* button = screen->collectionsBarButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(UXControlStateNormal), "Custom");
    EXPECT_FALSE(button->allTargets().empty()) << "the title opens the collections";
    const GFEdgeInsets content = button->contentEdgeInsets();
    EXPECT_EQ(content.top, 12);
    // Opposite insets cancel out: they shift the content sideways without changing the total
    // horizontal inset.
    EXPECT_EQ(content.left, -content.right);

    // A very long title stays within the toolbar's centre, less twice the caret's allowance.
    const GFFloat center = screen->toolbar()->centerFrame().size.width;
    // 400 wide letters far exceed a 768-point screen, so the width check below passes only if the
    // button is limited.
    screen->setCollectionsBarButtonTitle_tintForSeries(std::string(400, 'W'), false);
    EXPECT_LE(button->frame().size.width, center);

    screen->showBooksViewWithType_collectionID_swap(0, seriesCollection("s"), FLLibrarySwap::HardCut);
    settle();
    // The button fetched before the swap is checked again, so this also relies on the screen
    // reconfiguring that button in place.
    EXPECT_TRUE(button->allTargets().empty()) << "a series title cannot be tapped";
    EXPECT_FALSE(button->imageForState(UXControlStateNormal));
    EXPECT_EQ(button->contentEdgeInsets().left, 0);
    EXPECT_EQ(button->imageEdgeInsets().left, 0);
}

// The view-type toggle and the series back button show their glyphs from the screen's own resources when the app
// gives none, as templates the toolbar's tint colours: the list's glyph in the grid, the grid's in the list.
TEST_F(FLLibraryToolbarTest, TheToggleAndTheBackButtonShowTheirGlyphs) {
    addBooks(device.get(), {{"a", {}}});
    show(std::string(kFLCollectionDefaultAll), 0, {768, 1024});
    // Yields null both for a missing item and for a custom view that is not a UXButton, so the
    // ASSERT_TRUE after each call covers either case before the image is used.
    auto glyph = [](UXBarButtonItem* item) {
        auto* button = item ? dynamic_cast<UXButton*>(item->customView()) : nullptr;
        return button ? button->imageForState(UXControlStateNormal) : Ref<UXImage>();
    };
    Ref<UXImage> list = glyph(screen->viewTypeToggleBarButtonItem());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->renderingMode(), UXImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(list->size().width, 22) << "the list glyph, 22 points wide";
    // Only the view type changes, from 0 to 1, while the collection stays the same. The differing
    // widths, 22 and then 20, prove that the glyph was exchanged.
    screen->showBooksViewWithType_collectionID_swap(1, std::string(kFLCollectionDefaultAll), FLLibrarySwap::HardCut);
    settle();
    Ref<UXImage> grid = glyph(screen->viewTypeToggleBarButtonItem());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->size().width, 20) << "the grid glyph, 20 points wide";
    Ref<UXImage> back = glyph(screen->_backBarButtonItemTintedToSeries(true));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->renderingMode(), UXImageRenderingMode::AlwaysTemplate);
}

TEST_F(FLLibraryToolbarTest, RightToLeftMirrorsTheInsets) {
    addBooks(device.get(), {{"a", {}}});
    show(std::string(kFLCollectionDefaultAll), 0, {768, 1024});
    // Refreshes the toolbar before reading, because the insets are compared across a change of
    // layout direction. Using one path for both readings leaves the direction as the difference
    // between them.
    auto insetsOf = [&] {
        screen->_updateNonEditingToolbarItems();
        auto* edit = dynamic_cast<UXButton*>(screen->editBarButtonItem()->customView());
        auto* toggle = dynamic_cast<UXButton*>(screen->viewTypeToggleBarButtonItem()->customView());
        return std::pair{edit->contentEdgeInsets(), toggle->imageEdgeInsets()};
    };
    const auto [editLTR, toggleLTR] = insetsOf();
    EXPECT_EQ(editLTR.left, 0) << "no shift past the bar's own margin on a wide screen";
    EXPECT_EQ(toggleLTR.left, -14);
    // The screen under a right-to-left parent.
    window->setRootViewController(nullptr);
    Ref<UXViewController> parent = UXViewController::make();
    window->setRootViewController(parent.get());
    // Standard containment order: add the child controller, then its view, then report the move.
    // The trait override comes afterwards because it applies to a child of this parent.
    parent->addChildViewController(screen.get());
    parent->view()->addSubview(screen->view());
    screen->didMoveToParentViewController(parent.get());
    parent->setOverrideTraitCollection_forChildViewController(
        UXTraitCollection::traitCollectionWithLayoutDirection(UXUserInterfaceLayoutDirectionRightToLeft).get(), screen.get());
    settle();
    // The edit button's insets are expected to be 0 in both directions, so they cannot show that
    // the override took effect; this check does.
    ASSERT_FALSE(screen->_isLeftToRight());
    const auto [editRTL, toggleRTL] = insetsOf();
    EXPECT_EQ(editRTL.left, 0);
    EXPECT_EQ(editRTL.right, 0);
    // The mirrored value of the earlier reading: -14 left to right becomes 14 right to left.
    EXPECT_EQ(toggleRTL.left, 14);
}
