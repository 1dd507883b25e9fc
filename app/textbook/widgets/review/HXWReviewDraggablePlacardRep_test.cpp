/*
 * Checks the placard rep and its layout from outside, by the paths, animations and frames they
 * hand back. The path test needs no canvas and calls calloutPath directly. The later tests build
 * on the canvas fixture: show puts questions up, a placard is taken from the question rep or
 * layout, a property is changed, and the result is read back. The order of calls matters there,
 * because a change counts as proven only if the state before it was settled.
 */
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardRep.h"

#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayout.h"
#include "app/textbook/widgets/review/HXWReviewDraggablePlacardLayoutDelegate.h"
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsLayout.h"
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsRep.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXShapeLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Rep = HXWReviewDraggablePlacardRep;

// Compares field by field within a millionth, so rounding in the path arithmetic can't fail a
// test, while a half-point error still does.
void expectNear(GFRect a, GFRect b) {
    EXPECT_NEAR(a.origin.x, b.origin.x, 1e-6);
    EXPECT_NEAR(a.origin.y, b.origin.y, 1e-6);
    EXPECT_NEAR(a.size.width, b.size.width, 1e-6);
    EXPECT_NEAR(a.size.height, b.size.height, 1e-6);
}

// The points of a path, control points included, in order.
std::vector<GFPoint> pointsOf(const GFPath& path) {
    // Control points count as well as end points, so a stray or non-finite control point is seen
    // even where the bounding box would hide it.
    std::vector<GFPoint> out;
    for (const GFPathElement& e : path.elements())
        for (int i = 0; i < e.pointCount(); ++i) out.push_back(e.points[i]);
    return out;
}

TEST(HXWReviewDraggablePlacardRep, BubblePathsShareTheirElementsAndPutTheWedgeOnItsEdge) {
    struct Case {
        int32_t arrow;
        GFPoint tip;       // the tip of the edge the arrow names, after the half-point shift
        GFRect bounds;     // everything the path covers
    } cases[] = {
        {3, {50.5, 53.5}, {{0.5, 0.5}, {100, 53}}},
        {1, {50.5, -12.5}, {{0.5, -12.5}, {100, 53}}},
        {2, {113.5, 20.5}, {{0.5, 0.5}, {113, 40}}},
        {4, {-12.5, 20.5}, {{-12.5, 0.5}, {113, 40}}},
    };
    const Ref<GFPath> flat = Rep::calloutPath({100, 40}, 0, true);
    expectNear(flat->pathBoundingBox(), {{0.5, 0.5}, {100, 40}});  // no wedge: a rounded rectangle with flat bumps
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        const Ref<GFPath> path = Rep::calloutPath({100, 40}, c.arrow, true);
        // Compared with the flat bubble, since a morph passes through it. An ASSERT stops here
        // because the later checks mean little on a path of another make-up.
        ASSERT_EQ(path->elements().size(), flat->elements().size()) << "every path interpolates with every other";
        const std::vector<GFPoint> points = pointsOf(*path);
        // An exact search works because the expected coordinates are whole or half numbers, which
        // floating point holds without error.
        EXPECT_NE(std::find(points.begin(), points.end(), c.tip), points.end());
        expectNear(path->pathBoundingBox(), c.bounds);
        // With the flag off the arrow must leave no trace in the bounds, whichever edge it names.
        expectNear(Rep::calloutPath({100, 40}, c.arrow, false)->pathBoundingBox(), flat->pathBoundingBox());  // the wedge flag off
    }
    // A negative width and a NaN height go in together with a wedge. Just finiteness is asked for,
    // not a particular shape.
    for (GFPoint p : pointsOf(*Rep::calloutPath({-5, std::nan("")}, 3, true)))
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "a size that is none draws a finite bubble";
}

class HXWReviewDraggablePlacardRepTest : public HXWReviewCanvasTest {};

// A morph is expected when both the old and the new wedge exist and differ. Going to or from 0, or
// staying on 3, must give none.
TEST_F(HXWReviewDraggablePlacardRepTest, TheBubbleMorphsOnlyBetweenTwoWedges) {
    show({targets(3)});
    auto* question = dynamic_cast<HXWReviewImageWithTargetsRep*>(anyQuestionRep(0));
    ASSERT_NE(question, nullptr);
    Rep* placard = question->placardRepAtIndex(0);
    ASSERT_NE(placard, nullptr);
    ASSERT_NE(placard->calloutLayer(), nullptr);
    EXPECT_TRUE(placard->calloutLayer()->path()->isEqual(placard->cachedPath()));
    struct Case {
        int32_t from, to;
        bool morphs;
    } cases[] = {{1, 3, true}, {0, 3, false}, {3, 3, false}, {3, 0, false}, {2, 4, true}};
    // The cases share one placard, so each starts from the wedge the last one left. Case 3 to 3
    // follows 0 to 3, and so asks for no change at all in either step.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        // The layers are updated after each of the two settings, so that the first wedge becomes a
        // drawn path before the second replaces it. Setting both and updating once would give the
        // morph no earlier bubble to start from.
        placard->setArrowDirection(c.from);
        placard->updateLayers();
        placard->setArrowDirection(c.to);
        placard->updateLayers();
        Ref<UXKeyframeAnimation> morph = placard->calloutPathAnimationWithduration(0.3);
        EXPECT_EQ(morph != nullptr, c.morphs);
        if (!morph) continue;
        EXPECT_EQ(morph->keyPath(), "path");
        ASSERT_EQ(morph->values().size(), 4u);
        ASSERT_EQ(morph->keyTimes().size(), 4u);
        // Key times are fractions of the duration: at 0.3 seconds the two middle values fall at
        // 0.12 and 0.18 seconds. Four values leave three intervals, hence three timing functions.
        EXPECT_DOUBLE_EQ(morph->keyTimes()[1].doubleValue(), 0.4);
        EXPECT_DOUBLE_EQ(morph->keyTimes()[2].doubleValue(), 0.6);
        EXPECT_EQ(morph->timingFunctions().size(), 3u);
        EXPECT_DOUBLE_EQ(morph->duration(), 0.3);
        EXPECT_TRUE(morph->values()[3].objectAs<GFPath>()->isEqual(placard->cachedPath())) << "ends on the new bubble";
    }
    // The path is made again only when the size or the wedge changes.
    GFPath* kept = placard->cachedPath();
    // The pointers are compared, not the shapes, because a path built again with the same shape
    // would pass isEqual.
    placard->updateLayers();
    EXPECT_EQ(placard->cachedPath(), kept);
}

// Tells two kinds of answer apart: a tap that is accepted but does nothing, and a kind the placard
// refuses in both calls.
TEST_F(HXWReviewDraggablePlacardRepTest, ATapIsSwallowedAndOtherKindsAreDeclined) {
    show({targets(2)});
    auto* question = dynamic_cast<HXWReviewImageWithTargetsRep*>(anyQuestionRep(0));
    Rep* placard = question->placardRepAtIndex(0);
    Ref<RVDGesture> tap = RVDGesture::makeWithKind(std::string(RVWPTapAndTouch));
    tap->setGestureState(RVDGestureStateBegan);
    EXPECT_TRUE(placard->canHandleGesture(tap.get()));
    EXPECT_TRUE(placard->handleGesture(tap.get()));
    EXPECT_EQ(question->layerDraggingController(), nullptr) << "a tap never starts a drag";
    Ref<RVDGesture> single = RVDGesture::makeWithKind(std::string(RVWPImmediateSingleTap));
    EXPECT_FALSE(placard->canHandleGesture(single.get()));
    EXPECT_FALSE(placard->handleGesture(single.get()));
    // No state is set on this press, unlike the tap above, so it has not begun and must not be
    // taken up.
    Ref<RVDGesture> possible = RVDGesture::makeWithKind(std::string(RVWPImmediatePress));
    EXPECT_FALSE(placard->handleGesture(possible.get())) << "a press not yet begun";
}

// The delegate of one placard: fixed answers.
class TPlacardDelegate : public HXWReviewDraggablePlacardLayoutDelegate {
public:
    // The insets are not zero on purpose: a placard with nothing to show must still measure 0 by 0
    // at {7, 9}, so insets alone must add no size.
    GFPoint draggablePlacardLayout_originForSize(OBObject*, GFSize) override { return {7, 9}; }
    GFEdgeInsets draggablePlacardLayoutInsets(OBObject*) override { return {5, 5, 5, 5}; }
    GFEdgeInsets draggablePlacardLayoutTextInsets(OBObject*) override { return {5, 15, 5, 15}; }
    double draggablePlacardLayoutTextMaxWidth(OBObject*) override { return 185; }
    double draggablePlacardLayoutTextHeight(OBObject*) override { return 24; }
    double draggablePlacardLayoutTextWidth(OBObject*) override { return 175; }
    GFSize draggablePlacardLayout_imageSizeForSize(OBObject*, GFSize) override { return {58, 58}; }
};

// Follows one layout through text, placement, picture and placement again, checking at each step
// both the measured size and whether a new validation is asked for.
TEST_F(HXWReviewDraggablePlacardRepTest, PlacardLayoutSizesAndInvalidation) {
    TPlacardDelegate delegate;
    Ref<HXWReviewDraggablePlacardLayout> none = HXWReviewDraggablePlacardLayout::makeWithIndex_choice_delegate(0, nullptr, &delegate);
    none->validate();
    EXPECT_EQ(none->geometry()->frame(), (GFRect{{7, 9}, {0, 0}})) << "neither text nor picture: no size at the delegate's origin";
    Ref<HXWReviewDraggablePlacardLayout> alone = HXWReviewDraggablePlacardLayout::makeWithIndex_choice_delegate(0, nullptr, nullptr);
    alone->validate();
    EXPECT_EQ(alone->geometry()->frame(), GFRectZero) << "without a delegate: zero insets and the zero origin";

    show({targets(2)});
    auto* question = dynamic_cast<HXWReviewImageWithTargetsRep*>(anyQuestionRep(0));
    HXWReviewDraggablePlacardLayout* text = question->questionLayout()->layoutForChoiceIndex(0);
    // Starting valid is what gives the later checks their meaning: a layout already waiting for
    // validation would pass the EXPECT_TRUE below without any change.
    ASSERT_FALSE(text->needsValidation());
    const GFSize inDrawer = text->placardSize();
    RVWPLayout* textLayout = text->contentTextLayout();
    text->setContentStorage(text->contentStorage());
    EXPECT_FALSE(text->needsValidation()) << "the same text again changes nothing";
    EXPECT_EQ(text->contentTextLayout(), textLayout);
    text->setPlacement(HXWReviewDraggablePlacardLayout::kOnTarget);
    EXPECT_TRUE(text->needsValidation());
    EXPECT_LT(text->placardSize().width, inDrawer.width) << "placed, a short text takes its own width";
    // The text is centred: a placard 100 wide with text 70 wide would start it at 15.
    EXPECT_NEAR(text->textFrame().origin.x, (text->placardSize().width - text->textFrame().size.width) / 2, 1e-9);
    // Clears the validation the placement asked for, so that the next one can be put down to the
    // picture.
    settle();

    // The picture is 20 by 10, far from square, so the 68 by 68 result below can't have come from
    // its own proportions.
    Ref<RVUImage> image = RVUImage::makeWithImageData(OBTestPNG::twoHalves(20, 10, 0xFF0000, 0x0000FF));
    text->setContentImage(image.get());
    EXPECT_TRUE(text->needsValidation()) << "a picture in place of text";
    EXPECT_EQ(text->contentStorage(), nullptr);
    EXPECT_EQ(text->placardSize(), (GFSize{68, 68})) << "the table's image side whatever the picture's own size";
    settle();
    ASSERT_FALSE(text->needsValidation());
    // The same setter that asked for validation with text must not do so with a picture, though
    // the placement itself still changes.
    text->setPlacement(HXWReviewDraggablePlacardLayout::kDragging);
    EXPECT_EQ(text->placement(), 2);
    EXPECT_FALSE(text->needsValidation()) << "a picture placard's placement moves no text";
}

}  // namespace
