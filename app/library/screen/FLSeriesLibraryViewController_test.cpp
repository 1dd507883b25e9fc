// The series screen: its collection and theme, the series refresh, and its part in the book-open transition.
#include "app/library/screen/FLSeriesLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "app/mediacore/controllers/VXTransition.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/shell/flow/FLBlurryWallpaperView.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/ui/UXBackdropView.h"

namespace {

// Runs the screen against a stubbed series lookup. Each identifier the shared manager asks for
// lands in the asked list, and each lookup ends in an error, so tests see whether a refresh was
// requested without needing a result.
class FLSeriesScreenTest : public FLLibraryScreenTest {
protected:
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        // The stub captures the fixture, so it may stay installed only as long as the fixture
        // lives.
        FLSeriesManager::sharedManager()->setLookup([this](const std::vector<std::string>& ids, auto done) {
            asked.insert(asked.end(), ids.begin(), ids.end());
            done({}, OBError::make("FLSeriesManagerErrorDomain", 1, "no store lookup in tests"));
        });
    }
    void TearDown() override {
        // The manager is shared and outlives the test, so the stub is replaced by one that
        // captures nothing before the asked list goes away.
        FLSeriesManager::sharedManager()->setLookup([](const std::vector<std::string>&, auto done) {
            done({}, OBError::make("FLSeriesManagerErrorDomain", 1, "no store lookup in tests"));
        });
        // The screen is released before the base fixture tears down the library it was built on.
        series = nullptr;
        FLLibraryScreenTest::TearDown();
    }
    // Puts the screen in a visible window and lets it settle, so its views exist before a test
    // reads them. A second call replaces both the screen and the window.
    void showSeries(const std::string& seriesID) {
        series = FLSeriesLibraryViewController::initWithSeriesID_library(seriesID, library.get());
        window = makeVisibleWindow({375, 667});
        window->setRootViewController(series.get());
        settle();
    }
    std::vector<std::string> asked;
    Ref<FLSeriesLibraryViewController> series;
};

}  // namespace

TEST_F(FLSeriesScreenTest, ShowsTheSeriesInItsThemeAndRefreshesOnlyAGivenSeries) {
    addBooks(device.get(), {{"s1", {{"seriesID", OBValue("s")}}}, {"s2", {{"seriesID", OBValue("s")}}}});
    seriesCollection("s");
    showSeries("s");
    ASSERT_TRUE(series->currentCollection());
    EXPECT_EQ(series->currentCollection()->collectionID(), FLCollection::seriesCollectionIDForSeriesID("s"));
    EXPECT_EQ(series->theme()->identifier(), kVXThemeIdentifierSeriesTheme);
    EXPECT_FALSE(obSend<bool>(series.get(), obSel("vx_tabBarVisible")));
    // The lookup may arrive after the screen has settled, so the test pumps until the first
    // identifier comes in.
    OBTestPump::runUntil([&] { return !asked.empty(); }, 30);
    // Needed before the next check, because all_of is true for an empty list.
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](const std::string& id) { return id == "s"; }));

    // Clears the identifiers of the first screen, so that whatever turns up afterwards belongs to
    // the one with no series.
    asked.clear();
    showSeries("");
    // An absence cannot be waited for, so the loop runs for a fixed time in which a stray lookup
    // could show up.
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(asked.empty()) << "no series, no refresh";
}

TEST_F(FLSeriesScreenTest, TheChromeHidesDuringATransitionAndTheBackdropIsNeverSnapshotted) {
    seriesCollection("s");
    showSeries("s");
    Ref<VXTransition> transition = VXTransition::transition();
    std::vector<UXView*> chrome{series->toolbar(), series->topBackdropView(), series->wallpaperView(), series->embeddedHeaderContainerView()};
    // The screen skips null chrome views, so each must be present here for the alpha checks to
    // mean anything and to dereference a real view.
    for (UXView* v : chrome) ASSERT_TRUE(v);
    // Sent as a message because the implementing methods are private and are reached through their
    // registered selectors.
    obSend<void>(series.get(), obSel("prepareForTransition:"), transition.get());
    for (UXView* v : chrome) EXPECT_EQ(v->alpha(), 0);
    obSend<void>(series.get(), obSel("cleanupAfterTransition:"), transition.get());
    for (UXView* v : chrome) EXPECT_EQ(v->alpha(), 1);

    // The shelf's own content first, the screen's chrome, then what the shelf adds (its toolbar).
    OBObject* shelf = series->topViewController();
    const auto shelfViews = obSend<std::vector<Ref<UXView>>>(shelf, obSel("bookOpenTransitionContentViews"));
    const auto shelfExtra = obSend<std::vector<Ref<UXView>>>(shelf, obSel("bookOpenTransitionAdditionalViews"));
    ASSERT_EQ(shelfViews.size(), 1u);
    ASSERT_EQ(shelfExtra.size(), 1u);
    const std::vector<Ref<UXView>> views = series->transitionContentViews();
    // One shelf view, then toolbar, embedded header and top backdrop, then one additional shelf
    // view.
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[0], shelfViews[0]);
    EXPECT_EQ(views[1].get(), series->toolbar());
    EXPECT_EQ(views[3].get(), series->topBackdropView());
    EXPECT_EQ(views[4], shelfExtra[0]);
    EXPECT_FALSE(series->transitionViewIsSnapshottable(series->topBackdropView()));
    EXPECT_TRUE(series->transitionViewIsSnapshottable(series->toolbar()));
}
