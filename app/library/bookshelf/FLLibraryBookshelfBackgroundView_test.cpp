#include "app/library/bookshelf/FLLibraryBookshelfBackgroundView.h"

#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <limits>

namespace {
Ref<VXThemdEdorahelf> theme(std::string_view id) { return obCast<VXThemdEdorahelf>(VXTheme::themeWithIdentifier(id)); }

GFFloat alphaOf(UXView* v) { return v->backgroundColor() ? v->backgroundColor()->alphaComponent() : -1; }

class FLLibraryBookshelfBackgroundViewTest : public UXToolkitTest {
protected:
    void TearDown() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
    // A shelf view over a 320 × 480 window: rows of 150 (cells of 109), a first row 20 taller.
    Ref<FLLibraryBookshelfBackgroundView> shelves(std::string_view themeID = kVXThemeIdentifierBookshelfTheme) {
        window = makeVisibleWindow({320, 480});
        Ref<FLLibraryBookshelfBackgroundView> v = FLLibraryBookshelfBackgroundView::make(window->bounds());
        window->addSubview(v.get());
        v->setTheme(theme(themeID));
        v->setCellHeight(109);
        v->setShelfHeight(150);
        v->setTopShelfHeight(170);
        v->setTopClip(64);
        v->setFirstShelfTop(84);
        v->layoutIfNeeded();
        return v;
    }
    Ref<UXWindow> window;
};
}  // namespace

TEST_F(FLLibraryBookshelfBackgroundViewTest, ShelvesStartBelowTheToolbarAndFollowScrolling) {
    Ref<FLLibraryBookshelfBackgroundView> v = shelves();
    struct Case {
        GFFloat firstShelfTop;
        GFFloat shelvesY;  // where the shelves view starts
    };
    // Below the clip (not scrolled), above it (scrolled), negative.
    const Case cases[] = {{84, 84}, {10, 64}, {-500, 64}};
    for (const Case& c : cases) {
        v->setFirstShelfTop(c.firstShelfTop);
        v->layoutIfNeeded();
        EXPECT_EQ(v->shelvesView()->frame().origin.y, c.shelvesY) << c.firstShelfTop;
        const GFFloat o = c.shelvesY - c.firstShelfTop;
        EXPECT_EQ(v->shelvesView()->bounds().origin.y, o);
        // The topmost row view belongs to the row at or above the top edge.
        UXView* first = v->shelfOverlayViews().front().get();
        EXPECT_LE(first->frame().origin.y, o) << c.firstShelfTop;
        EXPECT_GT(GFRectGetMaxY(first->frame()), o);
    }
    // Scrolling by rows moves the same views.
    const std::vector<Ref<UXView>> before = v->shelfOverlayViews();
    v->setFirstShelfTop(-1500);
    v->layoutIfNeeded();
    EXPECT_EQ(v->shelfOverlayViews(), before);
    // Not scrolled, only the top colour stands above the first shelf.
    v->setFirstShelfTop(84);
    v->layoutIfNeeded();
    EXPECT_EQ(v->topBackgroundView()->frame(), (GFRect{{0, 0}, {320, 84}}));
    // The first shelf is cut at the shelves view's top; its pattern stays anchored 20 above.
    EXPECT_EQ(v->topShelfBackgroundView()->frame(), (GFRect{{0, 0}, {320, 150}}));
    EXPECT_EQ(v->topShelfBackgroundView()->bounds().origin.y, 20);
}

TEST_F(FLLibraryBookshelfBackgroundViewTest, RowFillsGrowFromTheTopmostToTheBottommostAlpha) {
    Ref<FLLibraryBookshelfBackgroundView> v = shelves();  // day: E 0, F 0.72
    v->setFirstShelfTop(-1000);                            // deep in the library: every view an ordinary row
    v->layoutIfNeeded();
    const GFFloat o = v->shelvesView()->bounds().origin.y;
    const GFFloat span = std::max<GFFloat>(3 * 150, 480) - 150;
    for (const auto& row : v->shelfOverlayViews()) {
        const GFFloat t = row->frame().origin.y;
        const GFFloat expected = std::min<GFFloat>(0.72, std::max<GFFloat>(0, 0.72 / span * (t - o)));
        EXPECT_NEAR(alphaOf(row.get()), expected, 1e-6) << t;
        if (t - o >= span) {
            EXPECT_NEAR(alphaOf(row.get()), 0.72, 1e-6);
        }
    }
    EXPECT_NEAR(alphaOf(v->shelfOverlayViews().front().get()), 0, 0.72 / span * 150 + 1e-6);
    // The day theme has no row-top gradient; the night theme shows one on the ordinary rows.
    for (const auto& g : v->shelfOverlayGradients()) EXPECT_TRUE(g->isHidden());
    Ref<FLLibraryBookshelfBackgroundView> night = shelves(kVXThemeIdentifierBookshelfNightTheme);
    night->setFirstShelfTop(-1000);
    night->layoutIfNeeded();
    EXPECT_FALSE(night->shelfOverlayGradients().back()->isHidden());
    EXPECT_TRUE(night->topShelfOverlayGradientForFirstShelf()->isHidden());
    EXPECT_NEAR(alphaOf(night->shelfOverlayViews().back().get()), 0.7, 1e-6);
}

TEST_F(FLLibraryBookshelfBackgroundViewTest, RowViewCountFollowsTheScreenAndSurvivesBadHeights) {
    PSDeviceModel pad = PSDeviceModel::tablet();
    pad.screenWidth = 768;
    pad.screenHeight = 1024;
    PSDevice::currentDevice()->setModel(pad);
    Ref<UXWindow> w = makeVisibleWindow({768, 1024});
    Ref<FLLibraryBookshelfBackgroundView> v = FLLibraryBookshelfBackgroundView::make(w->bounds());
    v->setTheme(theme(kVXThemeIdentifierBookshelfTheme));
    v->setShelfHeight(200);
    v->setTopShelfHeight(200);
    v->layoutIfNeeded();  // not in a window yet: two
    EXPECT_EQ(v->shelfOverlayViews().size(), 2u);
    w->addSubview(v.get());
    v->setNeedsLayout();
    v->layoutIfNeeded();
    EXPECT_EQ(v->shelfOverlayViews().size(), 7u);
    // A height that is 0, negative or not a number gives the two rows, never a count without bound.
    for (GFFloat bad : {GFFloat(0), GFFloat(-50), std::numeric_limits<GFFloat>::quiet_NaN(), std::numeric_limits<GFFloat>::infinity()}) {
        v->setShelfHeight(200);
        v->layoutIfNeeded();
        v->setShelfHeight(bad);
        v->layoutIfNeeded();
        EXPECT_EQ(v->shelfOverlayViews().size(), 2u) << bad;
    }
    // Small changes are the same height; a cell height change rebuilds only under a row-top gradient.
    v->setShelfHeight(200);
    v->layoutIfNeeded();
    v->setShelfHeight(200.005);
    EXPECT_FALSE(v->needsUpdateViews());
    v->setCellHeight(100);
    v->setCellHeight(100.02);
    EXPECT_FALSE(v->needsUpdateViews());
    EXPECT_NEAR(v->cellHeight(), 100.02, 1e-9);
    // A new theme object of the same look is not taken.
    VXThemdEdorahelf* kept = v->theme();
    v->setTheme(theme(kVXThemeIdentifierBookshelfTheme));
    EXPECT_EQ(v->theme(), kept);
    v->setTheme(theme(kVXThemeIdentifierBookshelfNightTheme));
    EXPECT_TRUE(v->theme()->isNight());
}
