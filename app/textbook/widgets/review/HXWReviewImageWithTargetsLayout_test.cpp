#include "app/textbook/widgets/review/HXWReviewImageWithTargetsLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/canvas/RVDFloorForMainScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

void PrintTo(const GFPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const GFSize& s, std::ostream* os) { *os << s.width << " x " << s.height; }
void PrintTo(const GFRect& r, std::ostream* os) { *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")"; }

namespace {

using G = HXWReviewImageWithTargetsGeometry;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

G numbers(int64_t mode, uint64_t n, GFSize size, bool images = false, GFSize picture = {400, 300}) {
    G g;
    g.mode = mode;
    g.count = n;
    g.size = size;
    g.imagePlacards = images;
    g.imageSize = picture;
    g.hasImage = true;
    return g;
}

TEST(HXWReviewImageWithTargetsLayout, DrawerSizesByModeCountAndKind) {
    struct Case {
        int64_t mode;
        uint64_t n;
        GFSize size;
        bool images;
        GFSize drawer;
    } cases[] = {
        {0, 4, {600, 400}, false, {385, 83}},   // 138.75 < 185: two columns of 185
        {0, 3, {600, 400}, false, {585, 83}},   // 190 >= 185: three columns in a row
        {0, 2, {600, 400}, false, {385, 83}},
        {0, 1, {600, 400}, false, {185, 83}},
        {1, 5, {320, 400}, false, {320, 83}},   // five columns of 52 are too narrow: ceil(5/2) = 3 of 96.7
        {2, 5, {600, 300}, false, {170, 300}},  // ceil(5/3) = 2 columns of at most 80
        {0, 4, {600, 400}, true, {600, 83}},
        {1, 4, {320, 400}, true, {320, 115}},  // 2 × (43 + 10) + 9
        {2, 4, {600, 300}, true, {177, 300}},  // (43 + 10) × 3 + 2 × 9
        {0, 0, {600, 400}, false, {0, 0}},      // no choices: an empty drawer
        {0, 4, {kNaN, -5}, false, {0, 83}},     // a size from the book that is no size reads as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " n " << c.n << (c.images ? " images" : " text"));
        const GFSize d = numbers(c.mode, c.n, c.size, c.images).drawerSize();
        EXPECT_DOUBLE_EQ(d.width, c.drawer.width);
        EXPECT_DOUBLE_EQ(d.height, c.drawer.height);
    }
}

TEST(HXWReviewImageWithTargetsLayout, TextGridsRowsColumnsAndCells) {
    struct Case {
        int64_t mode;
        uint64_t n;
        GFSize drawer;
        G::Grid grid;
    } cases[] = {
        {0, 4, {385, 83}, {2, 2, 34, 185, false}},
        {0, 3, {585, 83}, {1, 3, 83, 185, false}},
        {0, 5, {600, 83}, {2, 3, 34, 190, true}},
        {0, 2, {385, 83}, {1, 2, 83, 185, false}},
        {0, 2, {83, 385}, {2, 1, 185, 83, false}},
        {0, 9, {600, 83}, {3, 3, RVDFloorForMainScreen(53.0 / 3), 190, false}},
        {2, 5, {170, 300}, {3, 2, 34, 80, true}},
        {2, 4, {170, 300}, {2, 2, 34, 80, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " n " << c.n);
        EXPECT_EQ(numbers(c.mode, c.n, {600, 400}).textGrid(c.drawer), c.grid);
    }
    EXPECT_EQ(numbers(0, 0, {600, 400}).textGrid({0, 0}), G::Grid{}) << "no grid divides by no columns";
}

TEST(HXWReviewImageWithTargetsLayout, PlacardTextSizesAndDrawerPlaces) {
    EXPECT_EQ(numbers(0, 4, {600, 400}).placardTextSize({385, 83}), (GFSize{175, 24}));
    EXPECT_EQ(numbers(0, 3, {600, 400}).placardTextSize({585, 83}), (GFSize{175, 24}));
    EXPECT_EQ(numbers(0, 10, {600, 400}).placardTextSize({600, 83}), (GFSize{0, 0})) << "ten choices";
    EXPECT_EQ(numbers(0, 0, {600, 400}).placardTextSize({0, 0}), (GFSize{0, 0}));

    const GFRect drawer{{107, 300}, {385, 83}};
    const G four = numbers(0, 4, {600, 400});
    struct Case {
        const G* g;
        GFRect drawer;
        uint64_t index;
        GFSize placard;
        GFPoint origin;
    };
    const G ten = numbers(0, 10, {600, 400}), fiveCompact = numbers(2, 5, {600, 300}), images = numbers(0, 4, {600, 400}, true);
    const G compactImages = numbers(1, 5, {320, 400}, true);
    const Case cases[] = {
        {&four, drawer, 0, {185, 34}, {107, 300}},
        {&four, drawer, 3, {185, 34}, {307, 349}},
        {&ten, {{0, 300}, {600, 83}}, 4, {10, 10}, {0, 0}},                   // past nine: the zero point
        {&fiveCompact, {{0, 0}, {170, 300}}, 4, {80, 34}, {45, 177}},         // the last row's one placard, half a cell in
        {&images, {{0, 300}, {600, 83}}, 2, {68, 68}, {307, 307}},            // one row of 82-point cells
        {&compactImages, {{0, 300}, {320, 115}}, 4, {53, 53}, {164, 362}},    // the second row shifted by half a cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index);
        EXPECT_EQ(c.g->drawerOrigin(c.drawer, c.index, c.placard), c.origin);
    }
}

TEST(HXWReviewImageWithTargetsLayout, PictureAndDrawerFrames) {
    struct Case {
        G g;
        GFRect image, drawer;
    } cases[] = {
        // The picture fits the room the drawer leaves; the pair is centred, the picture on top.
        {numbers(0, 4, {615, 400}, false, {401, 300}), {{107, 1}, {401, 300}}, {{115, 316}, {385, 83}}},
        // Too tall for the room: it shrinks, keeping its aspect.
        {numbers(0, 4, {615, 400}, false, {802, 604}), {{107, 0}, {401, 302}}, {{115, 317}, {385, 83}}},
        // Side by side with gaps of 15 or less: the drawer at the left edge, the picture at the right.
        {numbers(2, 5, {600, 300}), {{200, 0}, {400, 300}}, {{0, 0}, {170, 300}}},
        // Room to spare: gap, drawer, gap, picture, gap.
        {numbers(2, 5, {800, 300}, false, {200, 150}), {{456, 75}, {200, 150}}, {{143, 0}, {170, 300}}},
        // No choices: the picture over a drawer 0 high.
        {numbers(0, 0, {600, 400}, false, {200, 100}), {{200, 142}, {200, 100}}, {{300, 257}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.g.mode << " size " << c.g.size.width);
        const G::Frames f = c.g.frames();
        EXPECT_EQ(f.image, c.image);
        EXPECT_EQ(f.drawer, c.drawer);
    }
    // A picture of no size (or of sizes that are none) is nothing, not a division by zero.
    const G::Frames none = numbers(0, 4, {615, 400}, false, {kNaN, 0}).frames();
    EXPECT_EQ(none.image.size, (GFSize{0, 0}));
    EXPECT_EQ(none.drawer, (GFRect{{115, 166}, {385, 83}}));
}

TEST(HXWReviewImageWithTargetsLayout, TargetsAndPlacedPlacards) {
    const G g = numbers(0, 4, {600, 400}, false, {800, 600});
    EXPECT_EQ(g.targetPosition({{100, 10}, {400, 300}}, {200, 100}), (GFPoint{200, 60})) << "scaled by the picture's width";

    G none = g;
    none.imageSize = {0, 600};
    OBAssertionCapture reports;
    EXPECT_EQ(none.targetPosition({{100, 10}, {400, 300}}, {200, 100}), (GFPoint{300, 110}));
    EXPECT_TRUE(reports.contains("Invalid image width."));

    struct Case {
        int32_t placement;
        GFPoint origin;
        int32_t arrow;
    } cases[] = {
        {1, {80, 145}, 3}, {2, {133, 189}, 4}, {3, {80, 233}, 1}, {4, {27, 189}, 2}, {7, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        EXPECT_EQ(G::placedOrigin({100, 200}, {40, 22}, c.placement), c.origin);
        EXPECT_EQ(G::arrowForPlacement(c.placement), c.arrow);
    }
    reports.clear();
    EXPECT_EQ(G::placedOrigin({100, 200}, {40, 22}, 0), (GFPoint{0, 0}));
    EXPECT_TRUE(reports.contains("Invalid placardPlacement: 0"));
}

}  // namespace
