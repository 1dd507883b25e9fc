// Each kind of path source makes a real outline filling its natural size, and
// keeps its kind when copied or resized.
#include "platform/frameworks/rvreading/values/RVDBezierPathSource.h"
#include "platform/frameworks/rvreading/values/RVDCalloutPathSource.h"
#include "platform/frameworks/rvreading/values/RVDConnectionLinePathSource.h"
#include "platform/frameworks/rvreading/values/RVDEditableBezierPathSource.h"
#include "platform/frameworks/rvreading/values/RVDPointPathSource.h"
#include "platform/frameworks/rvreading/values/RVDScalarPathSource.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

#include <typeinfo>

namespace {

int64_t countOf(const RVDBezierPath& path, RVDBezierPath::ElementType type) {
    int64_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const RVDBezierPath::Element& e : path.elements()) n += e.type == type;
    return n;
}

// Compares the width and height of the outline's bounds but not their origin. The type name in the
// message tells which source of a list failed.
void expectFills(const RVDPathSource& source, GFSize size) {
    const GFRect bounds = source.bezierPath()->bounds();
    EXPECT_NEAR(bounds.size.width, size.width, 1e-6) << typeid(source).name();
    EXPECT_NEAR(bounds.size.height, size.height, 1e-6) << typeid(source).name();
}

}  // namespace

TEST(RVDPathSourceKinds, EveryKindMakesAnOutlineOfItsSize) {
    // The sides differ so that a mix-up of width and height would show.
    const GFSize size{80, 40};
    // This triangle is 20 wide and 40 high and starts at {10, 10}, so filling 80 by 40 means
    // stretching its width four times.
    Ref<RVDBezierPath> drawn = RVDBezierPath::makeWithPolygon({{10, 10}, {30, 10}, {20, 50}});
    const Ref<RVDPathSource> sources[] = {
        RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(0, 8, size),
        RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(1, 6, size),
        RVDPointPathSource::pathSourceWithType_point_naturalSize(RVDPointPathSource::RVDPointPathSourceRightArrow, {20, 0.5}, size),
        RVDPointPathSource::pathSourceWithType_point_naturalSize(RVDPointPathSource::RVDPointPathSourceDoubleArrow, {20, 0.5}, size),
        RVDPointPathSource::pathSourceWithType_point_naturalSize(RVDPointPathSource::RVDPointPathSourcePlus, {10, 0}, size),
        RVDCalloutPathSource::pathSourceWithTailPosition_tailAtCenter_naturalSize({0.5, 1}, true, size),
        RVDEditableBezierPathSource::pathSourceWithNodes_closed_naturalSize({{0, 0}, {1, 0}, {0.5, 1}}, true, size),
        RVDBezierPathSource::pathSourceWithBezierPath(drawn.get())->pathSourceWithNaturalSize(size),
    };
    for (const Ref<RVDPathSource>& source : sources) {
        ASSERT_TRUE(source);
        expectFills(*source, size);
        // The copy is asked for by selector, as a caller in the runtime would do it; the null
        // pointer is the zone argument.
        Ref<OBObject> copy = obSend<Ref<OBObject>>(source.get(), obSel("copyWithZone:"), static_cast<void*>(nullptr));
        // A path source can be changed in place by an init method, so a copy must be a separate
        // object and not the receiver again.
        EXPECT_NE(copy.get(), source.get());
        EXPECT_TRUE(copy->isEqual(source.get())) << typeid(*source).name();
        // typeid on a dereferenced pointer gives the class of the object itself, so the copy's
        // declared type of OBObject does not matter.
        EXPECT_EQ(typeid(*copy), typeid(*source)) << "a copy keeps its kind";
        Ref<RVDPathSource> resized = source->pathSourceWithNaturalSize({20, 20});
        EXPECT_EQ(typeid(*resized), typeid(*source)) << "resizing keeps its kind";
        expectFills(*resized, {20, 20});
        // None of the sources is 20 by 20, so the new size alone must make the two unequal.
        EXPECT_FALSE(resized->isEqual(source.get()));
    }
}

TEST(RVDPathSourceKinds, FiguresShapeTheOutline) {
    const GFSize size{50, 50};
    // The figure 6.2 is rounded to 6 sides.
    Ref<RVDBezierPath> hexagon = RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(1, 6.2, size)->bezierPath();
    EXPECT_EQ(countOf(*hexagon, RVDBezierPath::RVDLineTo), 5) << "six corners: a move and five lines, then a close";
    EXPECT_EQ(RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(1, 1e9, size)->scalar(), RVDScalarPathSource::kMaxSides);
    Ref<RVDBezierPath> rounded = RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(0, 10, size)->bezierPath();
    // A radius of 10 is below half of 50, so it is used in full and each corner gives one curve.
    EXPECT_EQ(countOf(*rounded, RVDBezierPath::RVDCurveTo), 4);
    // A radius of 0 takes the branch that makes a plain rectangle, with no curves of zero length.
    EXPECT_TRUE(RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(0, 0, size)->bezierPath()->isRectangular());
    Ref<RVDBezierPath> star = RVDPointPathSource::pathSourceWithType_point_naturalSize(100, {5, 0.4}, size)->bezierPath();
    // Five points give five tips and five inner corners: a move, nine lines and a close.
    EXPECT_EQ(star->elementCount(), 11) << "ten corners and a close";

    // Starts as a right arrow without a size, so the type, point and size asserted or used below
    // can come only from the init call.
    Ref<RVDPointPathSource> source = RVDPointPathSource::pathSourceWithType_point_naturalSize(0, {}, {});
    Ref<OBObject> same = source->initWithType_point_naturalSize(200, {4, 0}, size);
    EXPECT_EQ(same.get(), source.get()) << "init answers the receiver";
    EXPECT_EQ(source->type(), 200);
    // A plus has twelve corners: a move, eleven lines and a close.
    EXPECT_EQ(source->bezierPath()->elementCount(), 13);

    // The control point {5, 5} lies on the line from start to end, so the connection must come out
    // as one straight segment.
    Ref<RVDBezierPath> straight =
        RVDConnectionLinePathSource::pathSourceWithStart_control_end_naturalSize({0, 0}, {5, 5}, {10, 10}, size)->bezierPath();
    EXPECT_TRUE(straight->isLineSegment());
    // Here the control point lies off that line, so one curve is expected.
    Ref<RVDBezierPath> bent =
        RVDConnectionLinePathSource::pathSourceWithStart_control_end_naturalSize({0, 0}, {10, 0}, {10, 10}, size)->bezierPath();
    EXPECT_EQ(countOf(*bent, RVDBezierPath::RVDCurveTo), 1);
    // Figures that are not finite, an empty node list and an empty path have no outline to make,
    // and the factories answer null.
    EXPECT_FALSE(RVDConnectionLinePathSource::pathSourceWithStart_control_end_naturalSize({NAN, 0}, {}, {}, size));
    EXPECT_FALSE(RVDEditableBezierPathSource::pathSourceWithNodes_closed_naturalSize({}, true, size));
    EXPECT_FALSE(RVDBezierPathSource::pathSourceWithBezierPath(RVDBezierPath::make().get())) << "an empty path";
}
