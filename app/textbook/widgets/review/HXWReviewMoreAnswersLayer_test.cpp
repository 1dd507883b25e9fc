/*
 * Checks the callout's outline as pure geometry and then the layer that draws it. The path test
 * goes through the static method, reduces each path to its end points with corners() and looks for
 * expected points with passes(), next to comparing the bounds. The layer test creates one layer
 * and rescales it, so its checks depend on the order of the steps.
 */
#include "app/textbook/widgets/review/HXWReviewMoreAnswersLayer.h"

#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/ui/UXTextLayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The points the outline passes through (line ends and curve ends), in order.
std::vector<GFPoint> corners(const RVDBezierPath& path) {
    std::vector<GFPoint> out;
    for (const RVDBezierPath::Element& e : path.elements()) {
        // An element's end is in points[2], for moves and lines as well as curves. Closing
        // elements are left out because they add no point of their own.
        if (e.type != RVDBezierPath::RVDClosePath) out.push_back(e.points[2]);
    }
    return out;
}

// Compares with a tolerance of 1e-3 on each axis, since scaled and curved coordinates need not
// come out exact.
bool passes(const std::vector<GFPoint>& points, GFPoint p) {
    for (const GFPoint& q : points)
        if (std::abs(q.x - p.x) < 1e-3 && std::abs(q.y - p.y) < 1e-3) return true;
    return false;
}

}  // namespace

TEST(HXWReviewMoreAnswersLayer, WedgePathsByDirectionScaleAndFlag) {
    struct Case {
        int64_t direction;
        double scale;
        bool wedge;
        GFPoint tip;     // the middle point of the side the direction names (or of the bottom)
        GFRect bounds;   // of the whole outline
    };
    // The box is 220 by 40 and the wedge 24 by 14. Pointing down at scale 2, the tip is at y = 80
    // + 28 = 108. Pointing left, the bounds start at -14 and are 220 + 14 = 234 wide. Without a
    // wedge the tip is a point on the flat edge.
    const Case cases[] = {
        {3, 1, true, {110, 54}, {{0, 0}, {220, 54}}},
        {1, 1, true, {110, -14}, {{0, -14}, {220, 54}}},
        {2, 1, true, {234, 20}, {{0, 0}, {234, 40}}},
        {4, 1, true, {-14, 20}, {{-14, 0}, {234, 40}}},
        {3, 2, true, {220, 108}, {{0, 0}, {440, 108}}},
        {0, 1, true, {110, 40}, {{0, 0}, {220, 40}}},
        {3, 1, false, {110, 40}, {{0, 0}, {220, 40}}},
    };
    for (const Case& c : cases) {
        Ref<RVDBezierPath> path =
            HXWReviewMoreAnswersLayer::p_pathWithDirection_origin_size_scale_includeWedge(c.direction, {0, 0}, {220, 40}, c.scale, c.wedge);
        const std::vector<GFPoint> points = corners(*path);
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " scale " << c.scale << " wedge " << c.wedge);
        EXPECT_TRUE(passes(points, c.tip));
        const GFRect b = path->bounds();
        EXPECT_NEAR(b.origin.x, c.bounds.origin.x, 1e-3);
        EXPECT_NEAR(b.origin.y, c.bounds.origin.y, 1e-3);
        EXPECT_NEAR(b.size.width, c.bounds.size.width, 1e-3);
        EXPECT_NEAR(b.size.height, c.bounds.size.height, 1e-3);
        // Every side keeps its wedge's base and middle points, flat or not.
        const GFFloat W = GFFloat(220 * c.scale), H = GFFloat(40 * c.scale), w = GFFloat(24 * c.scale);
        // One base point is taken from each of the four sides, so an outline that leaves a side's
        // base out fails in every case.
        for (GFPoint base : {GFPoint{(W - w) / 2, 0}, GFPoint{(W + w) / 2, H}, GFPoint{W, (H - w) / 2}, GFPoint{0, (H + w) / 2}})
            EXPECT_TRUE(passes(points, base));
        // The top's middle point is on the edge unless the wedge points up, when it moves out to
        // -14. The left side is treated the same way below.
        if (c.direction != 1) {
            EXPECT_TRUE(passes(points, {W / 2, 0}));
        }
        if (c.direction != 4) {
            EXPECT_TRUE(passes(points, {0, H / 2}));
        }
    }
    // The bottom wedge at scale 1 spans 98…122 at the box's bottom edge.
    const std::vector<GFPoint> down =
        corners(*HXWReviewMoreAnswersLayer::p_pathWithDirection_origin_size_scale_includeWedge(3, {0, 0}, {220, 40}, 1, true));
    EXPECT_TRUE(passes(down, {122, 40}));
    EXPECT_TRUE(passes(down, {98, 40}));
    EXPECT_TRUE(passes(down, {3.5, 0})) << "corners of radius 3.5";
    // The origin moves the whole outline, in scaled, whole points.
    const GFRect moved =
        HXWReviewMoreAnswersLayer::p_pathWithDirection_origin_size_scale_includeWedge(0, {10.2, 5}, {220, 40}, 2, true)->bounds();
    // The origin is scaled first and rounded after: 10.2 * 2 = 20.4 gives 20. Direction 0 has no
    // wedge even with the flag set, so the bounds start right at the origin.
    EXPECT_NEAR(moved.origin.x, 20, 1e-3);
    EXPECT_NEAR(moved.origin.y, 10, 1e-3);
}

TEST(HXWReviewMoreAnswersLayer, ScaleSetsTextAndFrame) {
    Ref<HXWReviewMoreAnswersLayer> layer = HXWReviewMoreAnswersLayer::make();
    EXPECT_EQ(layer->scale(), 1);
    EXPECT_EQ(layer->layerSize().width, 220);
    EXPECT_EQ(layer->layerSize().height, 40);
    ASSERT_NE(layer->textLayer(), nullptr);
    EXPECT_EQ(layer->textLayer()->string().stringValue(), "Select more answers.");
    EXPECT_EQ(layer->textLayer()->fontSize(), 14);
    EXPECT_EQ(layer->textLayer()->frame().origin.x, 10);
    // The inset of 10 comes off both sides: 220 - 20 = 200.
    EXPECT_EQ(layer->textLayer()->frame().size.width, 200);
    EXPECT_EQ(layer->fillColor()->isEqual(GFColor::white().get()), true);
    EXPECT_EQ(layer->lineWidth(), 1);
    EXPECT_FLOAT_EQ(layer->shadowOpacity(), 0.25f);

    layer->setScale(2);
    EXPECT_EQ(layer->textLayer()->fontSize(), 28);
    const GFRect frame = layer->textLayer()->frame();
    EXPECT_EQ(frame.origin.x, 20);
    EXPECT_EQ(frame.origin.y, 20);
    EXPECT_EQ(frame.size.width, 400);
    // The text is 40 - 20 = 20 high before scaling, and doubled that makes 40.
    EXPECT_EQ(frame.size.height, 40);
    EXPECT_NEAR(layer->path()->pathBoundingBox().size.height, 108, 1e-3) << "the wedge 28 deep below the 80-point box";

    // Holding a reference keeps the old path alive, so a newly made one could not turn up at the
    // same address and pass the comparison.
    Ref<GFPath> before = layer->path();
    layer->setScale(2);
    EXPECT_EQ(layer->path().get(), before.get()) << "the same scale again changes nothing";

    layer->setContentsScale(2);
    // The value has to reach the text sublayer, which otherwise keeps drawing at its own contents
    // scale.
    EXPECT_EQ(layer->textLayer()->contentsScale(), 2);
}
