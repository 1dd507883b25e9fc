/*
 * Checks path building, shape recognition, offsetting, image tracing, curve lookup and archiving
 * through the public calls of RVDBezierPath. Each test builds its own paths, so no state passes
 * between tests and they can run in any order. Images for tracing are drawn in memory by a small
 * helper, and archives are made and read back in memory, so no test needs a file on disk. ASSERT
 * guards a result that later lines dereference, while EXPECT lets the remaining checks run.
 */
#include "RVDBezierPath.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

TEST(RVDBezierPath, ShapeKindsAreRecognisedFromTheOutline) {
    struct Case {
        const char* name;
        Ref<RVDBezierPath> path;
        bool flat, line, rect, triangle, diamond, circle;
    };
    auto line = RVDBezierPath::make();
    line->moveToPoint({0, 0});
    line->lineToPoint({10, 5});
    // The two ovals are the rows that are not flat, since they are made of curves. The wide one is
    // not circular either, because 40 differs from 20. A bare line counts as flat too.
    const Case cases[] = {
        {"rect", RVDBezierPath::bezierPathWithRect({{1, 2}, {30, 40}}), true, false, true, false, false, false},
        {"square oval", RVDBezierPath::bezierPathWithOvalInRect({{0, 0}, {20, 20}}), false, false, false, false, false, true},
        {"wide oval", RVDBezierPath::bezierPathWithOvalInRect({{0, 0}, {40, 20}}), false, false, false, false, false, false},
        {"triangle", RVDPathSource::pathSourceForShapeType_naturalSize(2, {10, 10})->bezierPath(), true, false, false, true, false, false},
        {"diamond", RVDPathSource::pathSourceForShapeType_naturalSize(3, {10, 20})->bezierPath(), true, false, false, false, true, false},
        {"line", line, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.path->isFlat(), c.flat) << c.name;
        EXPECT_EQ(c.path->isLineSegment(), c.line) << c.name;
        EXPECT_EQ(c.path->isRectangular(), c.rect) << c.name;
        EXPECT_EQ(c.path->isTriangular(), c.triangle) << c.name;
        EXPECT_EQ(c.path->isDiamond(), c.diamond) << c.name;
        EXPECT_EQ(c.path->isCircular(), c.circle) << c.name;
    }
    // Index 1 is the square oval, so reordering the table would break the checks below. Its centre
    // is (10, 10) and its radius 10; (1, 1) lies about 12.7 from the centre, inside the box but
    // outside the curve.
    GFRect box = cases[1].path->bounds();
    EXPECT_DOUBLE_EQ(box.size.width, 20);
    EXPECT_TRUE(cases[1].path->containsPoint({10, 10}));
    EXPECT_FALSE(cases[1].path->containsPoint({1, 1}));  // the oval's corner
    EXPECT_FALSE(cases[1].path->containsPoint({NAN, 1}));
}

TEST(RVDBezierPath, HostilePointsAndCountsAreRefusedBeforeStoring) {
    std::vector<GFPoint> million(1000000, GFPoint{1, 1});
    EXPECT_EQ(RVDBezierPath::makeWithPolygon(million), nullptr);
    EXPECT_EQ(RVDBezierPath::makeWithPolygon({{0, 0}, {NAN, 1}, {2, 2}}), nullptr);
    auto path = RVDBezierPath::make();
    // A refused point must leave nothing behind, which is why the path is still empty afterwards.
    EXPECT_FALSE(path->moveToPoint({INFINITY, 0}));
    EXPECT_TRUE(path->isEmpty());
    // No move comes first, so the opening line on an empty path must count as exactly one element
    // for the limit to be reached on the last pass. The next line is then refused and the count
    // stays put.
    for (size_t i = 0; i < RVDBezierPath::kMaxElementCount; ++i) path->lineToPoint({GFFloat(i), 0});
    EXPECT_FALSE(path->lineToPoint({1, 1}));
    EXPECT_EQ(size_t(path->elementCount()), RVDBezierPath::kMaxElementCount);
    // Flattening stops at the budget it is given.
    size_t total = 0;
    // The budget covers points summed over the subpaths, not points in each one.
    for (const auto& poly : path->flattenedSubpaths(1000)) total += poly.size();
    EXPECT_EQ(total, 1000u);
}

// Offsetting grows the outline by the round pen's reach (corners are arcs); the exterior keeps the outer boundary.
TEST(RVDBezierPath, OffsettingAndTheExteriorOfAPath) {
    Ref<RVDBezierPath> box = RVDBezierPath::bezierPathWithRect({{0, 0}, {100, 50}});
    Ref<RVDBezierPath> grown = RVDBezierPath::bezierPathByOffsettingPath_joinStyle_withThreshold(box.get(), 10, 1, 1.0);
    ASSERT_TRUE(grown);
    const GFRect b = grown->bounds();
    EXPECT_NEAR(GFRectGetMinX(b), -10, 1e-9);
    EXPECT_NEAR(GFRectGetMaxY(b), 60, 1e-9);
    // Beside a straight side the reach is the plain margin: x = -9 is within 10 of the edge at 0.
    // At the corner the distance is diagonal: (-6, -6) is about 8.5 away and (-9, -9) about 12.7.
    EXPECT_TRUE(grown->containsPoint({-9, 25}));
    EXPECT_TRUE(grown->containsPoint({-6, -6}));   // within 10 of the corner
    EXPECT_FALSE(grown->containsPoint({-9, -9}));  // past the round corner
    // Chords stray at most the threshold: every point lies on the pen's reach.
    const auto outline = grown->flattenedSubpaths(1000);
    ASSERT_FALSE(outline.empty());
    for (const GFPoint& p : outline.front()) {
        // Distance from the point to the original box, per axis, and 0 where the point is within
        // the box's span. For (-6, -8) this gives dx 6 and dy 8, so the distance is exactly 10.
        const double dx = std::max({0.0, -p.x, p.x - 100}), dy = std::max({0.0, -p.y, p.y - 50});
        EXPECT_NEAR(std::hypot(dx, dy), 10, 1e-6);
    }
    // An empty path has no outline to grow, so the answer is null and not an empty path.
    EXPECT_FALSE(RVDBezierPath::bezierPathByOffsettingPath_joinStyle_withThreshold(RVDBezierPath::make().get(), 10, 1, 1));
    // A margin that is no number leaves the hull.
    EXPECT_TRUE(GFRectEqualToRect(RVDBezierPath::bezierPathByOffsettingPath_joinStyle_withThreshold(box.get(), NAN, 1, 1)->bounds(),
                                  {{0, 0}, {100, 50}}));

    // The triangle added here lies wholly within the square, so the exterior must come down to one
    // subpath. The point (50, 45) is inside that triangle, with x below 60, y above 40 and x
    // greater than y.
    Ref<RVDBezierPath> ring = RVDBezierPath::bezierPathWithRect({{0, 0}, {100, 100}});
    ring->moveToPoint({40, 40});
    ring->lineToPoint({60, 40});
    ring->lineToPoint({60, 60});
    ring->closePath();
    Ref<RVDBezierPath> outer = ring->exteriorOfPath();
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->flattenedSubpaths(100).size(), 1u);
    EXPECT_TRUE(outer->containsPoint({50, 45}));  // the hole is gone
}

namespace {

// Sets opaque black before calling the drawing function, so a caller sets a colour only when it
// wants another one, as the faint image does.
Ref<GFImage> drawn(GFSize size, const std::function<void(GFContext&)>& draw) {
    return GFImage::makeByDrawing(size, 1, false, [&](GFContext& c) {
        c.setFillColorRGBA(0, 0, 0, 1);
        draw(c);
    });
}

// Compares the four edges instead of origin and size, so the tolerance bounds how far each side
// may stray. The name tells which shape failed.
void expectNear(GFRect got, GFRect want, double tolerance, const char* name) {
    EXPECT_NEAR(GFRectGetMinX(got), GFRectGetMinX(want), tolerance) << name;
    EXPECT_NEAR(GFRectGetMinY(got), GFRectGetMinY(want), tolerance) << name;
    EXPECT_NEAR(GFRectGetMaxX(got), GFRectGetMaxX(want), tolerance) << name;
    EXPECT_NEAR(GFRectGetMaxY(got), GFRectGetMaxY(want), tolerance) << name;
}

}  // namespace

// The image returned by the helper is a temporary that lives until the end of the full expression,
// so the raw pointer taken from it stays valid while the trace runs.
TEST(RVDBezierPath, TracingFollowsTheOpaquePixelsOfAnImage) {
    // A disc: the outline's box is the disc's, and its middle is inside, its corners not.
    Ref<RVDBezierPath> disc = RVDBezierPath::tracedPathForImage_alphaThreshold_pointSpacing(
        drawn({60, 50}, [](GFContext& c) { c.fillEllipseInRect({{10, 5}, {40, 40}}); }).get(), 0.5, 2);
    ASSERT_TRUE(disc);
    expectNear(disc->bounds(), {{10, 5}, {40, 40}}, 2, "disc");
    EXPECT_TRUE(disc->containsPoint({30, 25}));
    // The disc has its centre at (30, 25) and radius 20. This point is about 25.5 away, yet inside
    // the bounding box, so a trace that returned just the box would fail here.
    EXPECT_FALSE(disc->containsPoint({12, 7}));
    // The stair outline of a disc 40 across has about 160 unit edges. Kept points are at least 2
    // apart, which takes two edges or more, so about 80 points can remain.
    EXPECT_LT(disc->elementCount(), 120) << "stairs thinned to the spacing";

    // An L: the notch is outside; a ring: its hole is a subpath of its own, so the middle is outside.
    Ref<RVDBezierPath> ell = RVDBezierPath::tracedPathForImage_alphaThreshold_pointSpacing(drawn({40, 40}, [](GFContext& c) {
        c.fillRect({{5, 5}, {10, 30}});
        c.fillRect({{5, 25}, {30, 10}});
    }).get(), 0.5, 2);
    ASSERT_TRUE(ell);
    // Edges on whole pixels give exact corners, and the L's corners are at least 10 apart, so
    // thinning by 2 drops none. Hence the tight tolerance.
    expectNear(ell->bounds(), {{5, 5}, {30, 30}}, 0.01, "L");
    EXPECT_TRUE(ell->containsPoint({10, 10}));
    EXPECT_TRUE(ell->containsPoint({30, 30}));
    // The upright ends at x = 15 and the foot starts at y = 25, so (25, 15) falls in the notch.
    EXPECT_FALSE(ell->containsPoint({25, 15}));
    Ref<RVDBezierPath> ring = RVDBezierPath::tracedPathForImage_alphaThreshold_pointSpacing(drawn({30, 30}, [](GFContext& c) {
        c.fillRect({{0, 0}, {30, 30}});
        // The hole's edges run the opposite way round from the outer ones, since the opaque side
        // stays on the right of both.
        c.clearRect({{10, 10}, {10, 10}});
    }).get(), 0.5, 2);
    ASSERT_TRUE(ring);
    expectNear(ring->bounds(), {{0, 0}, {30, 30}}, 0.01, "ring");
    EXPECT_FALSE(ring->containsPoint({15, 15}));
    EXPECT_TRUE(ring->containsPoint({5, 15}));
}

TEST(RVDBezierPath, TracingAnswersNoneWithoutPixelsOpaqueEnough) {
    // Clear, faint (alpha 0.4 under a threshold of 0.5), and a lone speck smaller than the spacing.
    const Ref<GFImage> images[] = {
        drawn({20, 20}, [](GFContext&) {}),
        drawn({20, 20}, [](GFContext& c) {
            c.setFillColorRGBA(0, 0, 0, 0.4);
            c.fillRect({{0, 0}, {20, 20}});
        }),
        drawn({20, 20}, [](GFContext& c) { c.fillRect({{5, 5}, {1, 1}}); }),
    };
    // With a threshold of 0.5 a pixel needs an alpha of at least 127.5 out of 255, and 0.4 gives
    // about 102. The speck does pass, but its corners are at most 1.42 apart, so thinning by 2
    // keeps one point, and a loop under three points is dropped.
    for (const Ref<GFImage>& image : images)
        EXPECT_FALSE(RVDBezierPath::tracedPathForImage_alphaThreshold_pointSpacing(image.get(), 0.5, 2));
    EXPECT_FALSE(RVDBezierPath::tracedPathForImage_alphaThreshold_pointSpacing(nullptr, 0.5, 2));
}

TEST(RVDBezierPath, YValueFromXValueReadsThePathAsACurve) {
    Ref<RVDBezierPath> ease = RVDBezierPath::make();
    ease->moveToPoint({0, 0});
    // The control points are symmetric about (0.5, 0.5), so the curve passes through that point at
    // its halfway parameter.
    ease->curveToPoint_controlPoint1_controlPoint2({1, 1}, {0.42, 0}, {0.58, 1});
    Ref<RVDBezierPath> lines = RVDBezierPath::make();
    lines->moveToPoint({0, 0});
    lines->lineToPoint({2, 4});
    lines->lineToPoint({3, 4});
    struct Case { const RVDBezierPath* path; double x, y; };
    // An x outside the path takes the y of the nearer end: -1 gives 0 and 9 gives 4. Between ends
    // the value follows the segment, so x = 1 on the line from (0, 0) to (2, 4) gives 2.
    const Case cases[] = {{ease.get(), 0, 0},    {ease.get(), 1, 1},  {ease.get(), 0.5, 0.5}, {ease.get(), -1, 0},
                          {ease.get(), 2, 1},    {lines.get(), 1, 2}, {lines.get(), 2.5, 4},  {lines.get(), 9, 4},
                          {lines.get(), -3, 0}};
    for (const Case& k : cases) EXPECT_NEAR(k.path->yValueFromXValue(k.x), k.y, 1e-9) << k.x;
    EXPECT_LT(ease->yValueFromXValue(0.25), 0.25) << "eased: slow at the start";
    EXPECT_GT(ease->yValueFromXValue(0.75), 0.75);
    EXPECT_EQ(RVDBezierPath::make()->yValueFromXValue(0.5), 0);
}

namespace {

std::optional<OBData> archive(const RVDBezierPath* path) {
    // The cast is there because the value wraps a reference to a non-const object.
    return OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(Ref<RVDBezierPath>(const_cast<RVDBezierPath*>(path))), true, nullptr);
}

Ref<RVDBezierPath> unarchive(const OBData& data, Ref<OBError>* error = nullptr) {
    return OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<RVDBezierPath>(data, error);
}

}  // namespace

TEST(RVDBezierPath, KeyedArchivesKeepEveryElementAndRefuseDamagedOnes) {
    Ref<RVDBezierPath> curve = RVDBezierPath::make();
    curve->moveToPoint({1, 2});
    // This uneven coordinate makes a byte pattern that can be searched for in the archive further
    // down.
    curve->lineToPoint({12345.678, 3});
    curve->curveToPoint_controlPoint1_controlPoint2({5, 6}, {7, 8}, {9, 10});
    curve->closePath();
    // The empty path is included because it must come back as an empty object, not as null.
    for (Ref<RVDBezierPath> path : {curve, RVDBezierPath::bezierPathWithOvalInRect({{0, 0}, {10, 10}}), RVDBezierPath::make()}) {
        std::optional<OBData> data = archive(path.get());
        ASSERT_TRUE(data);
        Ref<RVDBezierPath> back = unarchive(*data);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->elementCount(), path->elementCount());
        for (size_t i = 0; i < path->elements().size(); ++i) {
            EXPECT_EQ(back->elements()[i].type, path->elements()[i].type);
            // All three point slots are compared for every element type, so slots that a line or a
            // close does not use must also come back unchanged.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(back->elements()[i].points[k], path->elements()[i].points[k]);
        }
        EXPECT_EQ(back->isCircular(), path->isCircular());
    }

    // The line's end 12345.678 found in the archive and damaged: not finite, then the record's type unknown.
    const OBData good = *archive(curve.get());
    const double marker = 12345.678;
    const auto& bytes = good.bytes();
    const uint8_t* m = reinterpret_cast<const uint8_t*>(&marker);
    // The search relies on the archive keeping doubles as raw bytes in the machine's own order. If
    // the format changes, the assertion below stops the test before a wrong offset is used.
    auto found = std::search(good.bytes(), good.bytes() + good.length(), m, m + sizeof marker);
    ASSERT_NE(found, good.bytes() + good.length());
    const size_t at = size_t(found - good.bytes());
    (void)bytes;
    std::vector<uint8_t> notFinite(good.bytes(), good.bytes() + good.length());
    const double nan = std::nan("");
    std::memcpy(&notFinite[at], &nan, sizeof nan);
    std::vector<uint8_t> unknownType(good.bytes(), good.bytes() + good.length());
    // The line's end is the last of the record's three points. Two points of 16 bytes and the type
    // byte come before it, so with the end at offset 133 the type is at 100.
    unknownType[at - 1 - 2 * 2 * sizeof(double)] = 9;  // the record's type, before its three points
    // Either damage must yield no object at all and also fill in the error.
    for (auto& damaged : {notFinite, unknownType}) {
        Ref<OBError> error;
        EXPECT_FALSE(unarchive(OBData(damaged), &error));
        EXPECT_TRUE(error);
    }
}
