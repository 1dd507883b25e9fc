/*
 * Puts the crop animation controller to work on live layers in a visible window. The tests share
 * one path: build a controller with source and target contents rects (fractions of the image),
 * wrap the image layer, add the animations, then read them back by key and key path or sample the
 * presentation layer as time runs. The fixture's image layer is shared by a test's loop rows, so a
 * row that wraps it tears the wrapper down before the next row starts. Other cases cover input
 * that isn't finite or positive, a disabled controller, and the optional background and shadow
 * paths.
 */
#include "app/textbook/widgets/HXWImageCropAnimationController.h"

#include "platform/core/OBBoxing.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransform3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fed to the radius, scale and contents rect setters to show that input which isn't finite falls
// back to a default and doesn't reach the layers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The whole image in contents coordinates, where both axes run from 0 to 1 whatever the layer's
// size.
const GFRect kUnit{{0, 0}, {1, 1}};

// Null when there is no crop layer, when nothing is stored under the key, or when what is stored
// isn't a group. Callers assert on the result, so a missing animation fails the test and doesn't
// crash it.
UXAnimationGroup* cropGroupOf(UXLayer* crop) {
    return crop ? dynamic_cast<UXAnimationGroup*>(crop->animationForKey("cropAnimation").get()) : nullptr;
}

// Finds a group's part by the property it animates, so the tests don't depend on the order in
// which parts were added. A null group gives null, which lets it be chained straight onto
// cropGroupOf.
UXBasicAnimation* member(UXAnimationGroup* group, const std::string& keyPath) {
    if (!group) return nullptr;
    for (const Ref<UXAnimation>& a : group->animations())
        if (auto* basic = dynamic_cast<UXBasicAnimation*>(a.get()); basic && basic->keyPath() == keyPath) return basic;
    return nullptr;
}

// Reads only the x and y translation of the boxed transform, held in m41 and m42; any scale or
// rotation in it would go unnoticed here.
GFPoint translationOf(const OBValue& v) {
    const UXTransform3D t = obUnbox<UXTransform3D>(v);
    return {t.m41, t.m42};
}

// Places the image between two sibling layers, so that a test can tell whether wrapping and
// unwrapping keep its index, 1, and don't just append it at the end. The commit puts this tree in
// place before a test changes it.
class HXWImageCropAnimationControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({800, 600});
        window->layer()->addSublayer(before.get());
        window->layer()->addSublayer(image.get());
        window->layer()->addSublayer(after.get());
        image->setFrame({{40, 60}, {400, 300}});
        commit();
    }
    // Sets the two rects but doesn't wrap the image; a test calls setupWrapperLayer itself, after
    // any radius or duration scale it needs.
    Ref<HXWImageCropAnimationController> made(GFRect source, GFRect target) {
        Ref<HXWImageCropAnimationController> c = HXWImageCropAnimationController::makeWithImageContentLayer(image.get());
        c->setSourceContentsRect(source);
        c->setTargetContentsRect(target);
        return c;
    }

    Ref<UXWindow> window;
    Ref<UXLayer> before = UXLayer::make(), image = UXLayer::make(), after = UXLayer::make();
};

// A duration scale of 1 means the part takes the full duration it is given. The wrapper doesn't
// exist until setupWrapperLayer is called.
TEST_F(HXWImageCropAnimationControllerTest, ANewControllerRunsEveryPartOverTheWholeTransition) {
    Ref<HXWImageCropAnimationController> c = HXWImageCropAnimationController::makeWithImageContentLayer(image.get());
    EXPECT_EQ(c->imageContentLayer(), image.get());
    EXPECT_EQ(c->cropDurationScale(), 1);
    EXPECT_EQ(c->cornerRadiusDurationScale(), 1);
    EXPECT_EQ(c->backgroundDurationScale(), 1);
    EXPECT_FALSE(c->wrapperLayer());
    EXPECT_EQ(c->sourceContentsRect(), kUnit);
}

// The wrapper takes over the image's frame and the crop inside it covers the source rect. For a
// 400 x 300 image, x 0.25 and y 0.5 give an origin of (100, 150), and half of each side gives 200
// x 150.
TEST_F(HXWImageCropAnimationControllerTest, SetUpWrapsTheImageInACropShowingTheSourceWhereItWas) {
    Ref<HXWImageCropAnimationController> c = made({{0.25, 0.5}, {0.5, 0.5}}, kUnit);
    c->setSourceCornerRadius(12);
    c->setupWrapperLayer();
    UXLayer* wrapper = c->wrapperLayer();
    UXLayer* crop = c->cropLayer();
    ASSERT_TRUE(wrapper && crop);
    ASSERT_EQ(window->layer()->sublayers().size(), 3u);
    EXPECT_EQ(window->layer()->sublayers()[1].get(), wrapper) << "in the image's place among its siblings";
    EXPECT_EQ(wrapper->frame(), (GFRect{{40, 60}, {400, 300}}));
    EXPECT_EQ(wrapper->anchorPoint(), (GFPoint{0.5, 0.5}));
    EXPECT_EQ(crop->superlayer(), wrapper);
    EXPECT_EQ(image->superlayer(), crop);
    EXPECT_EQ(image->frame(), (GFRect{{0, 0}, {400, 300}}));
    EXPECT_TRUE(crop->masksToBounds());
    // With the anchor at the top left corner, the crop's position is its frame origin, so the
    // position animation can use crop origins directly.
    EXPECT_EQ(crop->anchorPoint(), (GFPoint{0, 0}));
    EXPECT_EQ(crop->frame(), (GFRect{{100, 150}, {200, 150}}));
    EXPECT_FLOAT_EQ(crop->cornerRadius(), 12);
    // The shift is the crop's origin negated. An image point at (100, 150) lands at (0, 0) in the
    // crop, which itself sits at (100, 150) in the wrapper, so the picture doesn't jump when it is
    // wrapped.
    EXPECT_EQ(crop->sublayerTransform(), UXTransform3DMakeTranslation(-100, -150, 0)) << "the image stays where it was";
    EXPECT_TRUE(image->animationKeys().empty());

    // Teardown is the exact reverse: the image returns to index 1 with its old frame, and neither
    // helper layer is kept.
    c->teardownWrapperLayer();
    EXPECT_EQ(window->layer()->sublayers()[1].get(), image.get());
    EXPECT_EQ(image->frame(), (GFRect{{40, 60}, {400, 300}}));
    EXPECT_FALSE(c->wrapperLayer());
    EXPECT_FALSE(c->cropLayer());
    EXPECT_TRUE(image->animationKeys().empty());
}

// Teardown restores the image only if it is still where setup put it. Once another owner has moved
// it, its parent and frame belong to that owner, and just the wrapper is removed.
TEST_F(HXWImageCropAnimationControllerTest, TearDownLeavesAnImageMovedElsewhereWhereItIs) {
    Ref<HXWImageCropAnimationController> c = made(kUnit, kUnit);
    c->setupWrapperLayer();
    // Held by reference because the controller lets go of the wrapper in teardown, and its
    // superlayer is checked after that.
    Ref<UXLayer> wrapper(c->wrapperLayer());
    Ref<UXLayer> elsewhere = UXLayer::make();
    window->layer()->addSublayer(elsewhere.get());
    elsewhere->addSublayer(image.get());
    image->setFrame({{5, 5}, {10, 10}});
    c->teardownWrapperLayer();
    EXPECT_EQ(image->superlayer(), elsewhere.get());
    EXPECT_EQ(image->frame(), (GFRect{{5, 5}, {10, 10}}));
    EXPECT_FALSE(wrapper->superlayer());
}

// One row of the table below: the rects are fractions of the image, while the sizes and positions
// are the expected points once multiplied by the image size.
struct CropFrames {
    GFRect source, target;
    GFSize image;
    GFSize fromSize, toSize;
    GFPoint fromPosition, toPosition;
};

TEST_F(HXWImageCropAnimationControllerTest, TheCropWindowSlidesAndGrowsWhileTheImageMovesTheOtherWay) {
    const CropFrames table[] = {
        {kUnit, {{0.25, 0.25}, {0.5, 0.5}}, {400, 300}, {400, 300}, {200, 150}, {0, 0}, {100, 75}},
        {{{0.25, 0.25}, {0.5, 0.5}}, kUnit, {400, 300}, {200, 150}, {400, 300}, {100, 75}, {0, 0}},
        {{{0.5, 0}, {0.5, 1}}, {{0, 0.5}, {1, 0.5}}, {200, 100}, {100, 100}, {200, 50}, {100, 0}, {0, 50}},
    };
    for (const CropFrames& row : table) {
        SCOPED_TRACE(testing::Message() << "image " << row.image.width << " x " << row.image.height << " from x "
                                        << row.source.origin.x);
        image->setFrame({{40, 60}, row.image});
        Ref<HXWImageCropAnimationController> c = made(row.source, row.target);
        // Half the duration tells the group apart from its parts: the group must still last 1
        // while the crop parts last 0.5.
        c->setCropDurationScale(0.5);
        c->setupWrapperLayer();
        c->addAnimationWithDuration_targetScale(1, 1);
        UXAnimationGroup* group = cropGroupOf(c->cropLayer());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->duration(), 1);
        EXPECT_FALSE(group->isRemovedOnCompletion());
        EXPECT_EQ(group->fillMode(), UXFillModeForwards);
        UXBasicAnimation* size = member(group, "bounds.size");
        UXBasicAnimation* position = member(group, "position");
        UXBasicAnimation* offset = member(group, "sublayerTransform");
        ASSERT_TRUE(size && position && offset);
        EXPECT_EQ(obUnbox<GFSize>(size->fromValue()), row.fromSize);
        EXPECT_EQ(obUnbox<GFSize>(size->toValue()), row.toSize);
        EXPECT_EQ(obUnbox<GFPoint>(position->fromValue()), row.fromPosition);
        EXPECT_EQ(obUnbox<GFPoint>(position->toValue()), row.toPosition);
        // The shift cancels the position at both ends. If the two differed in value or timing, the
        // image would appear to slide while the window over it moves.
        EXPECT_EQ(translationOf(offset->fromValue()), (GFPoint{-row.fromPosition.x, -row.fromPosition.y}));
        EXPECT_EQ(translationOf(offset->toValue()), (GFPoint{-row.toPosition.x, -row.toPosition.y}));
        // The parts need the same timing to stay in step, and they hold their end values because
        // the group goes on after they finish.
        for (UXBasicAnimation* a : {size, position, offset}) {
            EXPECT_EQ(a->duration(), 0.5);
            EXPECT_EQ(a->beginTime(), 0);
            EXPECT_FALSE(a->isRemovedOnCompletion());
            EXPECT_EQ(a->fillMode(), UXFillModeForwards);
        }
        // Returns the image to the window's layer, so that the next row sets its frame in the
        // window's coordinates again.
        c->teardownWrapperLayer();
    }
}

// Samples a running transition of 1 second. The crop takes the first 0.5 and the corners the last
// 0.5, because the corner part is placed to finish with the group while the crop part starts at 0.
TEST_F(HXWImageCropAnimationControllerTest, OnScreenTheWindowLandsInTheFirstHalfAndTheCornersChangeInTheSecond) {
    Ref<HXWImageCropAnimationController> c = made(kUnit, {{0.25, 0.25}, {0.5, 0.5}});
    c->setSourceCornerRadius(0);
    c->setTargetCornerRadius(16);
    c->setCropDurationScale(0.5);
    c->setCornerRadiusDurationScale(0.5);
    c->setupWrapperLayer();
    // Puts the wrapped tree on screen first, so the animation starts from layers that are already
    // showing.
    commit();
    c->addAnimationWithDuration_targetScale(1, 2);
    commit();
    UXLayer* crop = c->cropLayer();
    // Halfway through the crop's 0.5 seconds. The checks ask only for a value strictly between the
    // ends, so they hold whatever the timing curve is.
    OBTestPump::runFor(0.25);
    const GFRect midway = crop->presentationLayer()->frame();
    EXPECT_GT(midway.origin.x, 0);
    EXPECT_LT(midway.origin.x, 100);
    EXPECT_FLOAT_EQ(crop->presentationLayer()->cornerRadius(), 0) << "the corners wait for the second half";
    // Now 0.6 seconds in: the crop part ended at 0.5, and its end values must hold while the
    // corners are still changing.
    OBTestPump::runFor(0.35);
    EXPECT_EQ(crop->presentationLayer()->frame(), (GFRect{{100, 75}, {200, 150}}));
    EXPECT_EQ(crop->presentationLayer()->sublayerTransform(), UXTransform3DMakeTranslation(-100, -75, 0));
    // 1.2 seconds in, past the end of the whole group, so what is seen now comes from the forwards
    // fill.
    OBTestPump::runFor(0.6);
    EXPECT_EQ(crop->presentationLayer()->frame(), (GFRect{{100, 75}, {200, 150}})) << "held after the end";
    EXPECT_FLOAT_EQ(crop->presentationLayer()->cornerRadius(), 8) << "16 at the final scale of 2";
}

// Dividing by the final scale makes the radius look right once the layer is shown at that scale: 8
// at scale 2 animates to 4, and 8 at scale 0.5 to 16. For zero, negative, infinite or NaN scales
// the radius stays 8.
TEST_F(HXWImageCropAnimationControllerTest, TheTargetRadiusIsDividedByAFinalScaleThatIsAPositiveNumber) {
    const struct {
        double scale, radius;
    } table[] = {{2, 4}, {0.5, 16}, {1, 8}, {0, 8}, {-2, 8}, {kNaN, 8}, {kInf, 8}, {-kInf, 8}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "scale " << row.scale);
        Ref<HXWImageCropAnimationController> c = made(kUnit, kUnit);
        c->setSourceCornerRadius(3);
        c->setTargetCornerRadius(8);
        c->setCornerRadiusDurationScale(0.5);
        c->setupWrapperLayer();
        c->addAnimationWithDuration_targetScale(0.4, row.scale);
        UXBasicAnimation* corner = member(cropGroupOf(c->cropLayer()), "cornerRadius");
        ASSERT_TRUE(corner);
        EXPECT_DOUBLE_EQ(corner->fromValue().doubleValue(), 3);
        EXPECT_DOUBLE_EQ(corner->toValue().doubleValue(), row.radius);
        // 0.4 times the scale of 0.5 gives 0.2, and starting at 0.4 - 0.2 = 0.2 makes the part end
        // with the group.
        EXPECT_DOUBLE_EQ(corner->duration(), 0.2);
        EXPECT_DOUBLE_EQ(corner->beginTime(), 0.2) << "timed to end with the group";
        c->teardownWrapperLayer();
    }
    // No wrapper is needed here, since the setters themselves turn a NaN, infinite or negative
    // radius into 0.
    Ref<HXWImageCropAnimationController> c = made(kUnit, kUnit);
    for (double radius : {kNaN, kInf, -4.0}) {
        c->setSourceCornerRadius(radius);
        c->setTargetCornerRadius(radius);
        EXPECT_EQ(c->sourceCornerRadius(), 0) << "a radius of " << radius << " is square";
        EXPECT_EQ(c->targetCornerRadius(), 0);
    }
}

// One bad component is enough to replace the entire rect with the unit rect; the good components
// aren't kept. The test follows this through to the crop's frame and the animation's end size, so
// no NaN or infinity reaches a layer.
TEST_F(HXWImageCropAnimationControllerTest, AContentsRectangleThatIsNotFiniteReadsAsTheWholeImage) {
    const GFRect table[] = {
        {{GFFloat(kNaN), 0}, {1, 1}},  {{0, GFFloat(kInf)}, {0.5, 0.5}}, {{0, 0}, {GFFloat(kNaN), 1}},
        {{0, 0}, {1, GFFloat(-kInf)}}, GFRectNull,
    };
    for (const GFRect& rect : table) {
        Ref<HXWImageCropAnimationController> c = made(rect, rect);
        EXPECT_EQ(c->sourceContentsRect(), kUnit);
        EXPECT_EQ(c->targetContentsRect(), kUnit);
        c->setupWrapperLayer();
        EXPECT_EQ(c->cropLayer()->frame(), (GFRect{{0, 0}, {400, 300}}));
        c->addAnimationWithDuration_targetScale(1, 1);
        UXBasicAnimation* size = member(cropGroupOf(c->cropLayer()), "bounds.size");
        ASSERT_TRUE(size);
        EXPECT_EQ(obUnbox<GFSize>(size->toValue()), (GFSize{400, 300}));
        c->teardownWrapperLayer();
    }
    Ref<HXWImageCropAnimationController> kept = made({{0.1, 0.2}, {0.3, 0.4}}, kUnit);
    EXPECT_EQ(kept->sourceContentsRect(), (GFRect{{0.1, 0.2}, {0.3, 0.4}})) << "a finite one is kept as given";
}

// Disabling affects the two calls that add animations and nothing else, so a caller can run the
// same sequence of setup, add and teardown either way. The background is handed over before the
// wrapper exists here; the next test does so afterwards.
TEST_F(HXWImageCropAnimationControllerTest, DisabledItAddsNoAnimationButStillSetsUpAndTearsDown) {
    Ref<UXLayer> background = UXLayer::make();
    Ref<HXWImageCropAnimationController> c = made(kUnit, {{0.25, 0.25}, {0.5, 0.5}});
    c->setAnimationDisabled(true);
    c->setBackgroundLayer(background.get());
    c->setupWrapperLayer();
    ASSERT_TRUE(c->cropLayer());
    c->addAnimationWithDuration_targetScale(1, 2);
    c->addBackgroundAnimationWithDuration_targetScale(1, 2);
    EXPECT_TRUE(c->cropLayer()->animationKeys().empty());
    EXPECT_TRUE(background->animationKeys().empty());
    c->teardownWrapperLayer();
    EXPECT_EQ(image->superlayer(), window->layer());
}

// Follows a background through being added, replaced, animated and removed. It sits behind the
// crop as the wrapper's first sublayer, and its target frame is given in final, scaled points, so
// origin and size are both divided by the final scale.
TEST_F(HXWImageCropAnimationControllerTest, TheBackgroundRidesAtTheBackAndGrowsToItsTargetAtTheFinalScale) {
    Ref<HXWImageCropAnimationController> c = made(kUnit, kUnit);
    EXPECT_FALSE(c->backgroundShadowPath()) << "none without a background";
    c->setupWrapperLayer();
    Ref<UXLayer> first = UXLayer::make(), second = UXLayer::make();
    first->setFrame({{-10, -10}, {420, 320}});
    c->setBackgroundLayer(first.get());
    EXPECT_EQ(c->wrapperLayer()->sublayers().front().get(), first.get());
    c->setBackgroundLayer(second.get());
    EXPECT_FALSE(first->superlayer()) << "the one it replaces leaves";
    EXPECT_EQ(c->wrapperLayer()->sublayers().front().get(), second.get());
    second->setFrame({{-10, -20}, {420, 340}});
    // The path takes the background's current frame, negative origin included, so it has to be
    // asked for after the frame is set.
    Ref<RVDBezierPath> shadow = c->backgroundShadowPath();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->bounds(), (GFRect{{-10, -20}, {420, 340}}));

    c->setBackgroundDurationScale(0.5);
    // The animation runs between these two frames.
    c->setBackgroundSourceFrame({{-10, -20}, {420, 340}});
    c->setBackgroundTargetFrame({{20, 40}, {800, 600}});
    c->addBackgroundAnimationWithDuration_targetScale(0.6, 2);
    auto* group = dynamic_cast<UXAnimationGroup*>(second->animationForKey("frame").get());
    ASSERT_TRUE(group);
    // Here the group itself is shortened, 0.6 * 0.5 = 0.3, unlike the crop group, which keeps the
    // full duration and shortens its parts.
    EXPECT_DOUBLE_EQ(group->duration(), 0.3);
    EXPECT_EQ(group->fillMode(), UXFillModeBoth);
    UXBasicAnimation* position = member(group, "position");
    UXBasicAnimation* bounds = member(group, "bounds");
    ASSERT_TRUE(position && bounds);
    EXPECT_EQ(obUnbox<GFPoint>(position->fromValue()), (GFPoint{-10, -20}));
    // The target origin (20, 40) divided by the scale of 2. The positions are frame origins, not
    // centres.
    EXPECT_EQ(obUnbox<GFPoint>(position->toValue()), (GFPoint{10, 20}));
    EXPECT_EQ(obUnbox<GFRect>(bounds->fromValue()), (GFRect{{0, 0}, {420, 340}}));
    // 800 x 600 divided by 2. The bounds origin stays at zero, since the move is carried by the
    // position part.
    EXPECT_EQ(obUnbox<GFRect>(bounds->toValue()), (GFRect{{0, 0}, {400, 300}}));
    EXPECT_DOUBLE_EQ(bounds->duration(), 0.3);
    EXPECT_FALSE(bounds->isRemovedOnCompletion());

    // Clearing the background also strips its animations; the held end values would otherwise stay
    // on a layer that the caller may use again.
    c->setBackgroundLayer(nullptr);
    EXPECT_FALSE(second->superlayer());
    EXPECT_TRUE(second->animationKeys().empty());
    c->teardownWrapperLayer();
}

// The path lies in the image's own coordinates and needs no wrapper, as setupWrapperLayer is never
// called here.
TEST_F(HXWImageCropAnimationControllerTest, TheSourceShadowIsTheRoundedSourceCropInTheImage) {
    Ref<HXWImageCropAnimationController> c = made({{0.25, 0.5}, {0.5, 0.5}}, kUnit);
    c->setSourceCornerRadius(10);
    Ref<RVDBezierPath> path = c->sourceShadowPath();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->bounds(), (GFRect{{100, 150}, {200, 150}}));
    EXPECT_FALSE(path->isFlat()) << "rounded";
    // With a radius of 10 the corner's arc is centred on (110, 160). The point (101, 151) is 9
    // away on both axes, about 12.7 in all, so it falls outside the curve.
    EXPECT_FALSE(path->containsPoint({101, 151})) << "the corner is cut";
    EXPECT_TRUE(path->containsPoint({110, 160}));
    c->setSourceCornerRadius(0);
    EXPECT_TRUE(c->sourceShadowPath()->isRectangular());
}

}  // namespace
