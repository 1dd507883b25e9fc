#include "app/shell/presenting/FLSeriesContainerAnimator.h"

#include "app/library/bookshelf/FLBookshelfCellSeries.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "app/library/screen/FLSeriesLibraryViewController.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/presenting/FLSeriesPresentation.h"
#include "app/shell/presenting/navigation/FLNavigationPresenter.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/vxcommoncore/FLSeriesFolderConstants.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTransitionContext.h"

#include <cmath>

namespace {

OBDictionary fields(std::initializer_list<std::pair<const std::string, OBValue>> f) { return OBDictionary(f); }
GFPoint centre(GFRect r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
using Row = FLSeriesContainerAnimator::Row;

// Where a point lies along the way from one point to another: 0 at the start, 1 at the end.
double along(GFPoint from, GFPoint to, GFPoint at) {
    const double dx = to.x - from.x, dy = to.y - from.y, length = dx * dx + dy * dy;
    return length > 0 ? ((at.x - from.x) * dx + (at.y - from.y) * dy) / length : 0;
}

// A regular library screen with a series folder (the stack of "s1") among plain books, under the stand-in
// presenter stack, on the manual clock; the series opens as a tap on its folder opens it.
class FLSeriesContainerAnimatorTest : public FLLibraryScreenTest {
protected:
    Ref<FLNavigationPresenter> presenter;
    Ref<FLSeriesContainerAnimator> animator;
    double start = 0;

    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        std::vector<std::pair<std::string, OBDictionary>> books = {
            {"plain", {}}, {"stack", fields({{"contentType", int16_t(FLAssetContentTypeContainer)}, {"seriesID", "s1"}})}};
        for (int i = 1; i <= 4; ++i) books.push_back({"s1-" + std::to_string(i), fields({{"seriesID", "s1"}, {"seriesSortKey", double(i)}})});
        addBooks(device.get(), books);
        seriesCollection("s1", "The Series");
    }
    void TearDown() override {
        animator = nullptr;
        if (window) window->setRootViewController(nullptr);
        presenter = nullptr;
        FLLibraryScreenTest::TearDown();
    }
    void showPresenter(GFSize size) {
        PSDevice::currentDevice()->setModel(size.width >= 768 || size.height >= 768 ? PSDeviceModel::tablet() : PSDeviceModel::phone());
        screen = FLLibraryViewController::initWithCollectionID_library_viewType(std::string(kFLCollectionDefaultAll), library.get(), 0);
        presenter = FLNavigationPresenter::makeWithRoot(screen.get());
        window = makeVisibleWindow(size);
        window->setRootViewController(presenter.get());
        settle();
    }
    FLLibraryBookshelfViewController* regularShelf() { return dynamic_cast<FLLibraryBookshelfViewController*>(screen->topViewController()); }
    FLBookshelfCellSeries* folderCell() {
        FLLibraryBookshelfViewController* shelf = regularShelf();
        const int64_t index = shelf ? shelf->indexOfAsset(asset("stack").get()) : -1;
        return index >= 0 && index != int64_t(OBNotFound) ? dynamic_cast<FLBookshelfCellSeries*>(shelf->gridView()->cellForIndex(index)) : nullptr;
    }
    // The transition the presenter runs, caught as it starts; its play step has begun when its layers exist.
    void began() {
        animator = Ref<FLSeriesContainerAnimator>(dynamic_cast<FLSeriesContainerAnimator*>(presenter->seriesTransition()));
        ASSERT_TRUE(animator) << "the grid's series goes with the container animator";
        ASSERT_TRUE(OBTestPump::runUntil([&] { return animator->containerLayer() != nullptr; }, 5));
        start = OBClock::shared().now();
    }
    void openSeries() {
        screen->libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(screen->topViewController(), asset("stack").get(), {});
        began();
    }
    void closeSeries() {
        auto* series = dynamic_cast<FLLibraryViewController*>(presenter->navigationStack()->topViewController());
        ASSERT_TRUE(series);
        ASSERT_TRUE(presenter->libraryScreen_dismissSeriesIncludingAllBooks(series, false));
        began();
    }
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    // Past the end of the transition on the manual clock, and its completion delivered.
    void finish() {
        runTo(animator->totalAnimationDuration() + 0.5);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !presenter->navigationStack()->isTransitioning(); }, 5));
    }
    static GFPoint shownPosition(UXLayer* layer) { return layer->presentationLayer() ? layer->presentationLayer()->position() : layer->position(); }
};

}  // namespace

// The timing table, for opening and closing, as fractions of the total time.
TEST_F(FLSeriesContainerAnimatorTest, TheTimingTable) {
    struct Case {
        Row row;
        double openDelay, openDuration, closeDelay, closeDuration;
    } const cases[] = {{Row::Scene, 0, 0.8, 0.2, 0.8},          {Row::Banner, 0.25, 0.6, 0.7, 0.3},       {Row::Grid, 0, 0.625, 0.375, 0.625},
                       {Row::RegularToolbar, 0, 0.3, 0, 0.7},    {Row::SeriesToolbars, 0.5, 0.5, 0.7, 0.3}, {Row::StatusBar, 0.55, 0.6, 0.7, 0.45},
                       {Row::StackOpacity, 0, 0.3, 0, 0.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.row));
        EXPECT_NEAR(FLSeriesContainerAnimator::span(c.row, true).delay, c.openDelay, 1e-7);
        EXPECT_NEAR(FLSeriesContainerAnimator::span(c.row, true).duration, c.openDuration, 1e-7);
        EXPECT_NEAR(FLSeriesContainerAnimator::span(c.row, false).delay, c.closeDelay, 1e-7);
        EXPECT_NEAR(FLSeriesContainerAnimator::span(c.row, false).duration, c.closeDuration, 1e-7);
    }
}

// Reversed, an animation plays the backward half of a reversing run, placed mirror-wise in the total time: the
// closing entries (0.2, 0.8) and (0.7, 0.3) both start at once and end at 0.8 T and 0.3 T, from their to value
// back to their from value. The curve is mirrored only where that is allowed.
TEST_F(FLSeriesContainerAnimatorTest, SetupAnimTimingPlacesAndReversesAnAnimation) {
    Ref<UXMediaTimingFunction> curve = UXMediaTimingFunction::functionWithControlPoints(0.1f, 0.2f, 0.3f, 1.0f);
    const double T = 0.6;
    struct Case {
        bool reverse, mirror;
        double delay, duration, beginTime, timeOffset;
        float repeat;
        bool mirrored;
    } const cases[] = {{false, true, 0.2 * T, 0.6 * T, 0.2 * T, 0, 0, false},
                       {true, true, 0.2 * T, 0.8 * T, 0, 0.8 * T, 0.5f, true},
                       {true, false, 0.7 * T, 0.3 * T, 0, 0.3 * T, 0.5f, false}};
    for (const Case& c : cases) {
        Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("opacity");
        setupAnimTiming(a.get(), c.reverse, c.mirror, curve.get(), c.delay, c.duration, T);
        EXPECT_EQ(a->autoreverses(), c.reverse);
        EXPECT_NEAR(a->timeOffset(), c.timeOffset, 1e-12);
        EXPECT_NEAR(a->beginTime(), c.beginTime, 1e-12);
        EXPECT_EQ(a->repeatCount(), c.repeat);
        EXPECT_EQ(a->fillMode(), std::string(UXFillModeBoth));
        EXPECT_FALSE(a->isRemovedOnCompletion());
        EXPECT_NEAR(a->duration(), c.duration, 1e-12);
        const GFPoint first = a->timingFunction()->controlPointAtIndex(1);
        EXPECT_NEAR(first.x, c.mirrored ? 0.7 : 0.1, 1e-6);
        EXPECT_NEAR(first.y, c.mirrored ? 0.0 : 0.2, 1e-6);
    }
    // On a layer: the closing banner fade (0.7, 0.3) runs from 1 back to 0 over the first 0.3 T.
    Ref<UXLayer> layer = UXLayer::make();
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(OBValue(0.0));
    fade->setToValue(OBValue(1.0));
    setupAnimTiming(fade.get(), true, false, UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear).get(), 0.7 * T, 0.3 * T, T);
    flAddSeriesAnimation(layer.get(), fade.get(), "opacity");
    const double t0 = OBClock::shared().now();
    const struct { double at, opacity; } rows[] = {{0.0, 1.0}, {0.15 * T, 0.5}, {0.3 * T, 0.0}, {0.9 * T, 0.0}};
    for (const auto& row : rows) {
        OBTestPump::runFor(t0 + row.at - OBClock::shared().now());
        EXPECT_NEAR(layer->presentationLayer()->opacity(), row.opacity, 1e-4) << row.at;
    }
}

// The zoom of the shelf and where it centres.
TEST_F(FLSeriesContainerAnimatorTest, TheShelfZoomAndItsFocus) {
    struct Zoom {
        GFFloat shelf, folder;
        bool compact, portrait;
        double scale;
    } const zooms[] = {{768, 100, false, true, 7.68}, {1024, 100, false, false, 6.74}, {667, 100, true, false, 3.87},
                       {375, 75, true, true, 5},      {300, 100, false, false, 2},      {250, 100, true, false, 2}};
    for (const Zoom& z : zooms)
        EXPECT_NEAR(FLSeriesContainerAnimator::zoomScaleForShelfWidth_folderWidth(z.shelf, z.folder, z.compact, z.portrait), z.scale, 1e-9)
            << z.shelf << " over " << z.folder;
    const GFRect B{{0, 0}, {768, 1024}};
    struct Focus {
        GFRect cell, moved;
    } const focus[] = {{{{300, 400}, {100, 150}}, {{300, 400}, {100, 150}}},
                       {{{700, 400}, {100, 150}}, {{658, 400}, {100, 150}}},
                       {{{2, 10}, {100, 150}}, {{10, 80}, {100, 150}}},
                       {{{300, 900}, {100, 150}}, {{300, 794}, {100, 150}}}};
    for (const Focus& f : focus) {
        const GFRect R = FLSeriesContainerAnimator::focusRectForCellRect_inBounds(f.cell, B, false, true);
        EXPECT_EQ(R, f.moved) << f.cell.origin.x << "," << f.cell.origin.y;
    }
}

TEST_F(FLSeriesContainerAnimatorTest, TheTotalTimeFollowsTheLayout) {
    struct Case {
        GFSize size;
        double total;
    } const cases[] = {{{768, 1024}, 0.6}, {{1024, 768}, 0.65}, {{375, 667}, 0.5}, {{667, 375}, 0.55}};
    for (const Case& c : cases) {
        show(std::string(kFLCollectionDefaultAll), 0, c.size);
        Ref<FLSeriesContainerAnimator> a =
            FLSeriesContainerAnimator::initWithBook_regularLibraryViewController_viewType(asset("stack").get(), screen.get(), 0);
        EXPECT_NEAR(a->totalAnimationDuration(), c.total, 1e-12) << c.size.width;
        EXPECT_NEAR(a->transitionDuration(nullptr), c.total, 1e-12);
    }
}

TEST_F(FLSeriesContainerAnimatorTest, ItNeedsItsInitializerAndExactlyOneSeriesSide) {
    try {
        FLSeriesContainerAnimator::make();
        ADD_FAILURE() << "plain init must raise";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), std::string(OBInvalidArgumentException));
        EXPECT_EQ(e.reason(), "Please use the designated initializer -[FLSeriesContainerAnimator initWithBook:regularLibraryViewController:]");
    }
    show(std::string(kFLCollectionDefaultAll), 0, {768, 1024});
    Ref<FLLibraryViewController> other = FLLibraryViewController::initWithCollectionID_library_viewType(std::string(kFLCollectionDefaultAll), library.get(), 0);
    Ref<UXTransitionContext> context = UXTransitionContext::make(screen.get(), other.get(), window.get(), true);
    Ref<FLSeriesContainerAnimator> a = FLSeriesContainerAnimator::initWithBook_regularLibraryViewController_viewType(asset("stack").get(), screen.get(), 0);
    try {
        a->animateTransition(context.get());
        ADD_FAILURE() << "two regular screens must raise";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), std::string(OBInternalInconsistencyException));
        EXPECT_EQ(e.reason(), "FLSeriesContainerAnim requires one and only one of either fromVC or toVC have a series collection");
    }
    // The list, or a series screen without its grid, fades.
    EXPECT_TRUE(obCast<FLCrossFadeTransition>(flSeriesTransition(asset("stack").get(), screen.get(), other.get(), 1, false)));
}

// Opening on a tablet in portrait: the shelf zooms by its width over the folder's, the container grows from the
// folder to the screen, and each cover flies from its place in the stack to its cell in the series grid.
TEST_F(FLSeriesContainerAnimatorTest, OpeningGrowsTheFolderAndFliesTheCoversToTheirCells) {
    showPresenter({768, 1024});
    ASSERT_TRUE(folderCell()) << "the folder is on the shelf";
    openSeries();
    ASSERT_TRUE(animator->openingContainer());
    const double T = animator->totalAnimationDuration();
    EXPECT_NEAR(T, 0.6, 1e-12);
    const GFRect F = animator->folderRect();
    ASSERT_GT(F.size.width, 0);
    EXPECT_NEAR(animator->zoomScale(), 768 / F.size.width, 1e-9);
    EXPECT_TRUE(folderCell() == nullptr || folderCell()->isHidden()) << "the folder hides while its container grows";
    EXPECT_EQ(regularShelf()->hiddenCellDatabaseKey(), "stack");

    const std::vector<Ref<UXLayer>> covers = animator->coverLayers();
    ASSERT_GE(covers.size(), 3u) << "three stack books at least";
    struct Flight {
        Ref<UXLayer> cover;
        GFPoint from, to;
    };
    std::vector<Flight> flights;
    for (const Ref<UXLayer>& c : covers) {
        auto move = obCast<UXBasicAnimation>(c->animationForKey("position"));
        ASSERT_TRUE(move);
        EXPECT_FALSE(move->autoreverses());
        flights.push_back({c, move->fromValue().structAs<GFPoint>(), move->toValue().structAs<GFPoint>()});
    }
    // The covers start inside the folder (the container's own space starts as the folder).
    for (const Flight& f : flights) {
        EXPECT_GE(f.from.x, 0);
        EXPECT_LE(f.from.x, F.size.width);
        EXPECT_LE(f.from.y, F.size.height);
    }
    // Their targets are cells of the series grid, in the series shelf's view.
    auto* seriesScreen = dynamic_cast<FLLibraryViewController*>(presenter->navigationStack()->topViewController());
    ASSERT_TRUE(seriesScreen);
    auto* seriesShelf = dynamic_cast<FLLibraryBookshelfViewController*>(seriesScreen->topViewController());
    ASSERT_TRUE(seriesShelf);
    VXGridView* seriesGrid = seriesShelf->gridView();
    size_t onCells = 0;
    for (const Flight& f : flights)
        for (int64_t i = 0; i < seriesShelf->numberOfCellsInGridView(seriesGrid); ++i) {
            const GFRect cell = seriesGrid->convertRect_toView(seriesGrid->rectForCellAtIndex(i), seriesShelf->view());
            if (std::abs(f.to.x - centre(cell).x) < cell.size.width / 2 && std::abs(f.to.y - centre(cell).y) < cell.size.height / 2) {
                ++onCells;
                break;
            }
        }
    EXPECT_GE(onCells, 3u) << "the big books land on their cells";
    // The lower stack covers fade up from the folder's second and third opacities.
    std::vector<double> lowerFrom;
    for (const Flight& f : flights)
        if (auto fade = obCast<UXBasicAnimation>(f.cover->animationForKey("opacity"))) lowerFrom.push_back(fade->fromValue().doubleValue());
    std::sort(lowerFrom.begin(), lowerFrom.end());
    EXPECT_EQ(lowerFrom, (std::vector<double>{double(FLSeriesFolderThirdCoverOpacity), double(FLSeriesFolderSecondCoverOpacity)}));

    // At 0.3 T each cover is on its way and the container between the folder's size and the screen's.
    runTo(0.3 * T);
    for (const Flight& f : flights) {
        const double part = along(f.from, f.to, shownPosition(f.cover.get()));
        EXPECT_GT(part, 0.05);
        EXPECT_LT(part, 0.95);
    }
    const GFSize grown = animator->containerLayer()->presentationLayer()->bounds().size;
    EXPECT_GT(grown.width, F.size.width);
    EXPECT_LT(grown.width, 768);
    runTo(0.9 * T);
    for (const Flight& f : flights) {
        EXPECT_NEAR(shownPosition(f.cover.get()).x, f.to.x, 0.5);
        EXPECT_NEAR(shownPosition(f.cover.get()).y, f.to.y, 0.5);
    }
    finish();
    EXPECT_EQ(presenter->navigationStack()->topViewController(), seriesScreen);
    EXPECT_EQ(animator->containerClippingLayer(), nullptr);
    EXPECT_EQ(regularShelf()->hiddenCellDatabaseKey(), "");
    EXPECT_FALSE(regularShelf()->seriesOpenCloseAnimInFlight());
    EXPECT_FALSE(regularShelf()->seriesContainerSizeAnimInFlight());
    EXPECT_EQ(seriesShelf->gridView()->layer()->animationForKey("opacity"), nullptr);
}

// Closing plays it backwards: the covers fly from the series' cells back into the stack, the folder cell stays
// hidden until the very end and then shows again.
TEST_F(FLSeriesContainerAnimatorTest, ClosingFliesTheCoversBackAndShowsTheFolderAtTheEnd) {
    showPresenter({768, 1024});
    openSeries();
    finish();
    closeSeries();
    ASSERT_FALSE(animator->openingContainer());
    const double T = animator->totalAnimationDuration();
    ASSERT_GE(animator->coverLayers().size(), 3u);
    struct Way {
        Ref<UXLayer> cover;
        GFPoint cell, folder;
    };
    std::vector<Way> ways;
    for (const Ref<UXLayer>& c : animator->coverLayers()) {
        auto move = obCast<UXBasicAnimation>(c->animationForKey("position"));
        ASSERT_TRUE(move);
        EXPECT_TRUE(move->autoreverses()) << "built with the opening's values and played backwards";
        EXPECT_NEAR(move->timeOffset(), 0.8 * T, 1e-6);
        ways.push_back({c, move->toValue().structAs<GFPoint>(), move->fromValue().structAs<GFPoint>()});
    }
    // Shown at the start where the opening ends (a series cell), on the way back at 0.4 T.
    runTo(0.01 * T);
    for (const Way& w : ways) EXPECT_LT(along(w.cell, w.folder, shownPosition(w.cover.get())), 0.05);
    runTo(0.4 * T);
    for (const Way& w : ways) {
        const double back = along(w.cell, w.folder, shownPosition(w.cover.get()));
        EXPECT_GT(back, 0.05);
        EXPECT_LT(back, 0.95);
    }
    // Past the container's growth (0.8 T), the grid reloaded: the folder still waits for the covers.
    runTo(0.9 * T);
    FLBookshelfCellSeries* cell = folderCell();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isHidden()) << "the folder waits for the covers";
    EXPECT_TRUE(cell->remainHiddenUntilSeriesAnimationCompletes());
    finish();
    EXPECT_EQ(presenter->navigationStack()->topViewController(), screen.get());
    cell = folderCell();
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isHidden());
    EXPECT_FALSE(cell->remainHiddenUntilSeriesAnimationCompletes());
    EXPECT_EQ(regularShelf()->gridView()->layer()->animationForKey("transform"), nullptr);
    EXPECT_EQ(regularShelf()->gridView()->layer()->opacity(), 1.0f);
    EXPECT_TRUE(regularShelf()->view()->isUserInteractionEnabled());
}

// A series item whose folder is not on the shelf grows its container from 90 × 110 in the middle and flies no
// covers; the transition still completes.
TEST_F(FLSeriesContainerAnimatorTest, WithoutTheFolderCellTheContainerGrowsFromTheMiddle) {
    showPresenter({768, 1024});
    library->setAssetIDs_hidden({"stack"}, true);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing() && folderCell() == nullptr; }, 10));
    Ref<FLLibraryAsset> book = asset("stack");
    ASSERT_TRUE(book);
    ASSERT_TRUE(presenter->libraryScreen_presentSeriesWithBook_viewType(screen.get(), book.get(), 0));
    began();
    const GFRect B = regularShelf()->view()->bounds();
    EXPECT_EQ(animator->folderRect(), (GFRect{{(B.size.width - 90) / 2, (B.size.height - 110) / 2}, {90, 110}}));
    EXPECT_TRUE(animator->coverLayers().empty());
    finish();
    EXPECT_TRUE(dynamic_cast<FLSeriesLibraryViewController*>(presenter->navigationStack()->topViewController()));
}
