/*
 * Checks the names that path sources and Bezier paths speak, whether stored for a shape type or
 * inferred from the shape. The suite installs the categories once; the tests then make sources
 * through the engine and ask them by selector. Some tests send the category's own selectors to
 * change a stored label, others call the engine's C++ methods to show that those calls run the
 * category's code too.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/values/RVDCalloutPathSource.h"
#include "platform/frameworks/rvreading/values/RVDConnectionLinePathSource.h"
#include "platform/frameworks/rvreading/values/RVDPointPathSource.h"
#include "platform/frameworks/rvreading/values/RVDScalarPathSource.h"

#include <gtest/gtest.h>

namespace {

class RVDPathSourceAccessibility : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RVAccessibilityValidationCapture::setPreferences(false, false);
        RVAccessibilityInstallSafeCategories({"RVDPathSourceAccessibility", "RVDScalarPathSourceAccessibility",
                                              "RVDPointPathSourceAccessibility", "RVDCalloutPathSourceAccessibility",
                                              "RVDConnectionLinePathSourceAccessibility", "RVDBezierPathAccessibility"});
    }
    // Asks through the public selector, so a stored label is used before an inferred one.
    static std::string label(OBObject* source) { return obSend<std::string>(source, obSel("accessibilityLabel")); }
};

// The first point only starts the path: seven points give six lines. Nothing is closed here, so a
// closed shape must repeat its first point at the end.
Ref<RVDBezierPath> polyline(std::initializer_list<GFPoint> points) {
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    for (GFPoint p : points) path->lineToPoint(p);
    return path;
}

}  // namespace

TEST_F(RVDPathSourceAccessibility, AScalarSourceIsASquareOrARoundedRectangleByItsScalar) {
    // The two values lie on either side of one half: 0.4 rounds to 0 and stays square, 0.6 rounds
    // to 1 and is rounded.
    for (auto [scalar, name] : {std::pair{0.4, "Square"}, std::pair{0.6, "Rounded rectangle"}})
        EXPECT_EQ(label(RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(0, scalar, {10, 10}).get()), name) << scalar;
    // Type 1 with a scalar of 5 infers a pentagon, which the steps below first hide and then bring
    // back.
    Ref<RVDScalarPathSource> pentagon = RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(1, 5, {10, 10});
    EXPECT_EQ(obSend<std::string>(pentagon.get(), obSel("rvaxLabel")), "Pentagon");
    // Type 14 is the star's slot in the table of shape types; the source itself still has five
    // sides.
    obSend<void>(pentagon.get(), obSel("_rvaxUpdatePathSourceLabelForType:"), int64_t(14));
    EXPECT_EQ(obSend<std::string>(pentagon.get(), obSel("rvaxLabel")), "Star") << "the stored label wins";
    Ref<OBObject> copy = obSend<Ref<OBObject>>(pentagon.get(), obSel("copyWithZone:"), static_cast<void*>(nullptr));
    // The copy must be a separate object, otherwise the label check below would prove nothing.
    EXPECT_NE(copy.get(), pentagon.get());
    EXPECT_EQ(label(copy.get()), "Star") << "a copy keeps the stored label";
    // 20 is one past the last known type, so the update clears the stored star.
    obSend<void>(pentagon.get(), obSel("_rvaxUpdatePathSourceLabelForType:"), int64_t(20));
    EXPECT_EQ(obSend<std::string>(pentagon.get(), obSel("rvaxLabel")), "Pentagon") << "type 20 has no label: inferred";
}

TEST_F(RVDPathSourceAccessibility, TheOtherKindsSpeakTheirShapes) {
    const GFSize size{40, 20};
    using P = RVDPointPathSource;
    for (auto [type, name] : {std::pair{P::RVDPointPathSourceRightArrow, "Arrow"}, std::pair{P::RVDPointPathSourceLeftArrow, "Arrow"},
                              std::pair{P::RVDPointPathSourceDoubleArrow, "Double arrow"}, std::pair{P::RVDPointPathSourceStar, "Star"},
                              std::pair{P::RVDPointPathSourcePlus, "Plus"}})
        EXPECT_EQ(label(P::pathSourceWithType_point_naturalSize(type, {5, 0.5}, size).get()), name) << type;
    // Both callouts have the same tail position and size, so only the centre flag can make the
    // names differ.
    EXPECT_EQ(label(RVDCalloutPathSource::pathSourceWithTailPosition_tailAtCenter_naturalSize({0.5, 1}, true, size).get()),
              "Round speech bubble");
    EXPECT_EQ(label(RVDCalloutPathSource::pathSourceWithTailPosition_tailAtCenter_naturalSize({0.5, 1}, false, size).get()),
              "Square speech bubble");
    EXPECT_EQ(label(RVDConnectionLinePathSource::pathSourceWithStart_control_end_naturalSize({0, 0}, {5, 5}, {9, 9}, size).get()),
              "Connection line");
}

TEST_F(RVDPathSourceAccessibility, AHexagonSpeaksItsSidesAndAMoveAloneIsAShape) {
    const OBSel inferred = obSel("rvaxInferredLabelForSize:");
    // The last point repeats the first, so the path ends where it starts and its six lines count
    // as sides.
    Ref<RVDBezierPath> hexagon = polyline({{10, 0}, {20, 5}, {20, 15}, {10, 20}, {0, 15}, {0, 5}, {10, 0}});
    EXPECT_EQ(obSend<std::string>(hexagon.get(), inferred, GFSize{20, 20}), "shape with 6 sides");
    // Ends at (9, 0) instead of (10, 0): one unit short is enough to make it open, so the lines
    // are counted instead.
    Ref<RVDBezierPath> open = polyline({{10, 0}, {20, 5}, {20, 15}, {10, 20}, {0, 15}, {0, 5}, {9, 0}});
    EXPECT_EQ(obSend<std::string>(open.get(), inferred, GFSize{20, 20}), "shape with 6 lines") << "open: lines";
    // A single point draws no line and matches no known shape, which leaves the general word.
    EXPECT_EQ(obSend<std::string>(polyline({{1, 1}}).get(), inferred, GFSize{20, 20}), "shape");
    // Equal sides in the size passed make this a square; the path alone only says that it is
    // rectangular.
    EXPECT_EQ(obSend<std::string>(RVDBezierPath::bezierPathWithRect({{0, 0}, {20, 20}}).get(), inferred, GFSize{20, 20}), "Square");
    EXPECT_EQ(obSend<std::string>(RVDBezierPath::bezierPathWithOvalInRect({{0, 0}, {20, 20}}).get(), inferred, GFSize{20, 20}),
              "Circle");
}

TEST_F(RVDPathSourceAccessibility, APointSourceMadeAgainIsIdentifiedByItsShape) {
    // Starts as type 0, an arrow, so that the star's identifier below can only come from the
    // second initialisation.
    Ref<RVDPointPathSource> source = RVDPointPathSource::pathSourceWithType_point_naturalSize(0, {}, {10, 10});
    Ref<OBObject> made = obSend<Ref<OBObject>>(source.get(), obSel("initWithType:point:naturalSize:"), int32_t(100),
                                               GFPoint{5, 0.4}, GFSize{10, 10});
    // The initialiser is run again on an existing object and must return that same object.
    ASSERT_EQ(made.get(), source.get());
    EXPECT_EQ(obSend<std::string>(made.get(), obSel("accessibilityIdentifier")), "Star");
}

// The engine's own C++ calls go through the runtime, so they reach the categories too.
TEST_F(RVDPathSourceAccessibility, TheEnginesOwnCallsReachTheCategories) {
    Ref<RVDScalarPathSource> pentagon = RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(1, 5, {10, 10});
    // The star is stored on a pentagon so that a copy that lost it would say "Pentagon" instead.
    obSend<void>(pentagon.get(), obSel("_rvaxUpdatePathSourceLabelForType:"), int64_t(14));
    Ref<OBObject> copy = pentagon->copyWithZone(nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(label(copy.get()), "Star") << "a copy made in C++ keeps the stored label";
    // Calls the class method from C++; the category's version labels the new source by its type.
    Ref<RVDPathSource> oval = RVDPathSource::pathSourceForShapeType_naturalSize(RVDPathSource::RVDShapeTypeOval, {10, 20});
    ASSERT_TRUE(oval);
    EXPECT_EQ(oval->type(), RVDPathSource::RVDShapeTypeOval);
    // Equal answers show that the spoken label is the stored one. The next check rules out that
    // both are merely empty.
    EXPECT_EQ(obSend<std::string>(oval.get(), obSel("_rvaxStoredLabel")), obSend<std::string>(oval.get(), obSel("rvaxLabel")));
    EXPECT_FALSE(obSend<std::string>(oval.get(), obSel("_rvaxStoredLabel")).empty()) << "made in C++, labelled by its type";
    Ref<RVDPointPathSource> star = RVDPointPathSource::pathSourceWithType_point_naturalSize(100, {5, 0.5}, {10, 10});
    // Goes through the category's initialiser, which must hand on the type and return the same
    // object.
    EXPECT_EQ(star->initWithType_point_naturalSize(200, {4, 0}, {10, 10}).get(), star.get());
    EXPECT_EQ(star->type(), 200);
}
