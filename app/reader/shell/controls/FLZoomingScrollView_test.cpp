/*
 * Checks the zoom arithmetic on tables of sizes, then the whole path through a live scroll view in
 * a window. A small host object plays the delegate and owns the 400 by 600 page that is zoomed.
 * The second test is one running story: each step starts from the scale, offset and bounds the
 * step before it left, so its order matters.
 */
#include "app/reader/shell/controls/FLZoomingScrollView.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <limits>

namespace {
class TZoomHost : public OBObject, public UXScrollViewDelegate {
public:
    Ref<UXView> page = UXView::make({{0, 0}, {400, 600}});
    UXView* viewForZoomingInScrollView(UXScrollView*) override { return page.get(); }
};
}  // namespace

class FLZoomingScrollViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the static initialiser runs once in the process, so the
        // class is registered a single time.
        static bool once = [] {
            OBRegistry::shared()
                .def<TZoomHost, OBObject>("TShellZoomHost")
                .adopts("UXScrollViewDelegate")
                .exposed("viewForZoomingInScrollView:", &TZoomHost::viewForZoomingInScrollView);
            return true;
        }();
        (void)once;
    }
};

TEST_F(FLZoomingScrollViewTest, TheMathsByThemselves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Centre { GFSize bounds, content; GFEdgeInsets insets; };
    // Insets read top, left, bottom, right. A side larger than the bounds gives 0 without touching
    // the other axis, and so does a width that is not a number: the height of 100 still gives (480
    // - 100) / 2 = 190.
    const Centre centres[] = {
        {{320, 480}, {200, 300}, {90, 60, 90, 60}},   {{320, 480}, {201, 301}, {89, 59, 89, 59}},
        {{320, 480}, {400, 300}, {90, 0, 90, 0}},     {{320, 480}, {640, 960}, {0, 0, 0, 0}},
        {{320, 480}, {nan, 100}, {190, 0, 190, 0}},
    };
    for (const Centre& c : centres)
        EXPECT_EQ(FLZoomingScrollView::centeringInsets(c.bounds, c.content), c.insets) << c.content.width;

    struct Minimum { GFSize bounds, image; GFFloat scale; };
    // The smaller ratio wins: 320 / 640 = 0.5 against 480 / 480 = 1. An image smaller than the
    // bounds is scaled up, here to 2.
    const Minimum minima[] = {
        {{320, 480}, {640, 480}, 0.5}, {{320, 480}, {160, 960}, 0.5}, {{320, 480}, {160, 240}, 2},
        {{320, 480}, {0, 480}, 0},     {{320, 480}, {640, 0}, 0},     {{320, 480}, {nan, 480}, 0},
    };
    for (const Minimum& m : minima)
        EXPECT_DOUBLE_EQ(FLZoomingScrollView::minimumZoomScaleForImageSize(m.bounds, m.image), m.scale);

    const GFFloat tiny = std::ldexp(1.0, -23);
    struct Restore { GFFloat zoom, minimum, restored; };
    // A difference of exactly the tolerance still counts as the minimum, and twice the tolerance
    // does not. These sums are exact in double precision, so the edge itself is tested.
    const Restore restores[] = {{0.5, 0.5, 0}, {0.5 + tiny, 0.5, 0}, {0.5 - tiny, 0.5, 0}, {0.5 + 2 * tiny, 0.5, 0.5 + 2 * tiny}, {2, 0.5, 2}};
    for (const Restore& r : restores)
        EXPECT_DOUBLE_EQ(FLZoomingScrollView::scaleToRestore(r.zoom, r.minimum), r.restored) << r.zoom;
}

TEST_F(FLZoomingScrollViewTest, FitsCentresAndRestoresAcrossARotation) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<FLZoomingScrollView> scroll = FLZoomingScrollView::make({{0, 0}, {320, 480}});
    // The local reference keeps the host, and the page it owns, alive for the whole test.
    Ref<TZoomHost> host = make<TZoomHost>();
    scroll->addSubview(host->page.get());
    scroll->setDelegate(host.get());
    scroll->setMaximumZoomScale(4);
    window->addSubview(scroll.get());
    scroll->configureForImageSize({400, 600});
    // Both sides give the same ratio, 320 / 400 = 480 / 600 = 0.8.
    EXPECT_DOUBLE_EQ(scroll->minimumZoomScale(), 0.8);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.8);
    EXPECT_DOUBLE_EQ(scroll->scaleToRestoreAfterRotation(), 0);
    scroll->layoutIfNeeded();
    EXPECT_EQ(scroll->contentInset(), (GFEdgeInsets{0, 0, 0, 0}));  // 320 × 480 fills the bounds

    scroll->setZoomScale(2);
    scroll->setContentOffset({100, 200});
    // The bounds' centre is (260, 440) in the scroll view, which at scale 2 is (130, 220) on the
    // page.
    GFPoint centre = scroll->pointToCenterAfterRotation();
    EXPECT_DOUBLE_EQ(centre.x, (100 + 160) / 2.0);
    EXPECT_DOUBLE_EQ(centre.y, (200 + 240) / 2.0);
    EXPECT_DOUBLE_EQ(scroll->scaleToRestoreAfterRotation(), 2);
    OBValue visible = obValueForKey(scroll.get(), "visibleBounds");
    EXPECT_EQ(visible, obBox(GFRect{{50, 100}, {160, 240}}));

    // Landscape: the page fits at a smaller minimum; the centre and scale come back, clamped.
    scroll->setFrame({{0, 0}, {480, 320}});
    // At scale 2 the point (130, 220) lies at (260, 440), so the offset becomes (260 - 240, 440 -
    // 160) = (20, 280). That is within the limits, so the centre comes back unclamped.
    scroll->configureForNewBoundsAndRestoreCenterPoint_andScale(centre, 2);
    EXPECT_NEAR(scroll->minimumZoomScale(), 320.0 / 600, 1e-9);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    GFPoint after = scroll->pointToCenterAfterRotation();
    EXPECT_NEAR(after.x, centre.x, 1e-9);
    EXPECT_NEAR(after.y, centre.y, 1e-9);
    // The scale 10 is cut to the maximum of 4. Centring the page's corner would need the offset
    // (-240, -160), which is held at the minimum.
    scroll->configureForNewBoundsAndRestoreCenterPoint_andScale({0, 0}, 10);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
    EXPECT_EQ(scroll->contentOffset(), scroll->minimumContentOffset());
    scroll->configureForNewBoundsAndRestoreCenterPoint_andScale({400, 600}, 0);
    EXPECT_NEAR(scroll->zoomScale(), 320.0 / 600, 1e-9);
    scroll->layoutIfNeeded();
    // 400 × (320/600) = 213.3 wide in 480: centred by the truncated half of the rest.
    EXPECT_EQ(scroll->contentInset().left, std::trunc((480 - 400 * 320.0 / 600) / 2));
    // The height fits exactly, 600 × (320/600) = 320, so nothing is left to share out above and
    // below.
    EXPECT_EQ(scroll->contentInset().top, 0);
}
