/*
 * Checks the Flop from its registered names down to its rendered pixels. The fixture keeps the
 * transition under test in flop, and the position and alpha helpers read what the last frame left
 * in its buffers, so a test has to begin a transition and draw a frame before it reads them. Some
 * tests hold angles, alphas and rectangles to values worked out by hand, others compare whole
 * frames. A test over several directions begins a new transition for each.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionFlop.h"

#include "app/textbook/slideshows/animations/transitions/SWTransitionTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDCapabilities.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvutility/RVUMath.h"

#include <cmath>
#include <numbers>

using namespace swtransitiontest;

namespace {

// The helpers use flop and its buffers without a check, so a test that expects no mesh must not
// call them.
class SWTransitionFlopTest : public TransitionTest {
protected:
    // The record is looked up by name on the mesh itself, so the helper does not depend on the
    // order of the attributes.
    RVDGLPoint3D sheetPosition(size_t index) const {
        RVDGLDataBuffer* mesh = flop->colorDataBuffer();
        return mesh->GLPoint3DForAttribute_atIndex(mesh->vertexAttributeNamed(kRVDGLShaderAttributePosition), index);
    }
    // The alpha is read through the three-part getter, of which x alone is used.
    float shadowAlpha(size_t index) const {
        RVDGLDataBuffer* shadow = flop->shadowDataBuffer();
        return shadow->GLPoint3DForAttribute_atIndex(shadow->vertexAttributeNamed("Alpha"), index).x;
    }
    GFPoint shadowPosition(size_t index) const {
        RVDGLDataBuffer* shadow = flop->shadowDataBuffer();
        return shadow->GLPoint2DForAttribute_atIndex(shadow->vertexAttributeNamed(kRVDGLShaderAttributePosition), index);
    }
    Ref<SWTransitionFlop> flop;
};

}  // namespace

// Goes through the runtime's names instead of C++ calls, so a method left out of obRegister or
// misspelt there fails here although the class compiles.
TEST_F(SWTransitionFlopTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWTransitionFlop");
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "com.orivane.Deskora.Showdeck.QEVFlop");
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 202);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    const OBValue types = obSendBoxed(cls, obSel("supportedTypes"));
    ASSERT_EQ(types.array().size(), 1u);
    EXPECT_EQ(types[0].longLongValue(), 3);
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 4u);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWTransitionAttributesDuration"].doubleValue(), 1.0);
    EXPECT_DOUBLE_EQ(obSend<double>(cls, obSel("thumbnailImageDurationFractionForType:"), int32_t(3)), 0.6);
    EXPECT_TRUE(cls->conformsTo(obProtocolNamed("SWAnimationPluginArchiving")));
    Ref<OBObject> made = cls->makeInstance();
    EXPECT_TRUE(obConformsToProtocol(made.get(), "SWFrameAnimator"));
    for (const char* hook : {"animationWillBeginWithContext:", "renderFrameWithContext:", "animationDidEndWithContext:"})
        EXPECT_TRUE(obRespondsToSelector(made.get(), obSel(hook))) << hook;
}

TEST_F(SWTransitionFlopTest, OnlyDirection14BecomesClassic13AndUpgradesChangeNothing) {
    struct Case { uint64_t direction; int32_t type; bool toClassic; uint64_t version; uint64_t expected; };
    // Direction 14 changes only if the type is 3, the target is classic and the version is at most
    // 99999999999. Each case that keeps 14 breaks just one of these conditions, and the last two
    // stand on either side of the version limit.
    for (const Case& k : {Case{14, 3, true, 1, 13}, Case{13, 3, true, 1, 13}, Case{11, 3, true, 1, 11},
                          Case{14, 1, true, 1, 14}, Case{14, 3, false, 1, 14}, Case{14, 3, true, 100000000000ull, 14},
                          Case{14, 3, true, 99999999999ull, 13}}) {
        OBValue attributes = OBValue::dictionary({{"direction", OBValue(k.direction)}});
        std::string name, warning;
        SWTransitionFlop::downgradeAttributes(&attributes, &name, &warning, k.type, k.toClassic, k.version);
        EXPECT_EQ(attributes["direction"].unsignedLongLongValue(), k.expected) << k.direction << " " << k.version;
    }
    // The value 1 lies outside the table of 11 to 14, so its survival shows that the upgrade
    // neither maps it nor puts a default in its place.
    OBValue attributes = OBValue::dictionary({{"SWTransitionAttributesDirection", OBValue(uint64_t(1))}});
    std::string warning;
    obSend<void>(obClassNamed("SWTransitionFlop"), obSel("upgradeAttributes:animationName:warning:type:isFromClassic:version:"),
                 &attributes, std::string(), &warning, int32_t(3), true, uint64_t(90000000000));
    EXPECT_EQ(attributes["SWTransitionAttributesDirection"].unsignedLongLongValue(), 1u);
}

TEST_F(SWTransitionFlopTest, SheetAnglesTurnTheHingeEvenlyAndTheFreeEdgeLate) {
    const double pi = std::numbers::pi;
    struct Case { double t, p; uint64_t direction; double angle; };
    // The angle runs evenly in t between the free edge and the hinge. At p 0.5 the hinge stands at
    // pi/2 and the free edge at pi/8, so t 0.5 gives their mean, 5 pi/16. Directions 11 and 13
    // turn negatively, 12 and 14 positively, and at p 1 the free edge has caught up to a full pi.
    for (const Case& k : {Case{1, 0.5, 12, pi / 2}, Case{0, 0.5, 12, pi / 8}, Case{0.5, 0.5, 12, 5 * pi / 16},
                          Case{1, 0.5, 11, -pi / 2}, Case{0, 0.5, 13, -pi / 8}, Case{0, 0.5, 14, pi / 8},
                          Case{0, 1, 11, -pi}, Case{1, 0, 12, 0}})
        EXPECT_NEAR(SWTransitionFlop::sheetAngle(k.t, k.p, k.direction), k.angle, 1e-12) << k.t << " " << k.p << " " << k.direction;
    EXPECT_EQ(SWTransitionFlop::playedDirection(14), 14u);
    EXPECT_EQ(SWTransitionFlop::playedDirection(0), 11u);
    EXPECT_EQ(SWTransitionFlop::playedDirection(15), 11u);
}

TEST_F(SWTransitionFlopTest, TheSheetLiesOnItsHalfAtTheStartAndMirroredAtTheEnd) {
    const double W = kWidth, H = kHeight;
    struct Case { uint64_t direction; };
    for (const Case& k : {Case{11}, Case{12}, Case{13}, Case{14}}) {
        flop = begin<SWTransitionFlop>(k.direction, false);
        ASSERT_TRUE(flop->colorDataBuffer());
        // The sheet is a grid of 13 by 13 points, and the shadow's 26 vertices are 13 pairs across
        // the slide.
        EXPECT_EQ(flop->colorDataBuffer()->vertexCount(), 169u);
        EXPECT_EQ(flop->shadowDataBuffer()->vertexCount(), 26u);
        std::vector<RVDGLPoint3D> start;
        frameAt(0);
        // The positions are copied out because the frame at 1 writes over the same buffer.
        for (size_t i = 0; i < 169; ++i) start.push_back(sheetPosition(i));
        for (const RVDGLPoint3D& v : start) EXPECT_EQ(v.z, 0) << k.direction;
        const bool vertical = k.direction >= 13;
        for (const RVDGLPoint3D& v : start) {
            // On its own half: left for 11, right for 12, top for 13, bottom for 14.
            const bool onItsHalf = k.direction == 11   ? v.x <= W / 2
                                   : k.direction == 12 ? v.x >= W / 2
                                   : k.direction == 13 ? v.y >= H / 2
                                                       : v.y <= H / 2;
            EXPECT_TRUE(onItsHalf) << k.direction << " " << v.x << " " << v.y;
        }
        for (size_t i = 0; i < 26; ++i) EXPECT_EQ(shadowAlpha(i), 0) << "no shadow at the start";
        frameAt(1);
        // Half a turn about the centre line takes x to W - x, so for direction 11 a point at 0
        // ends at W, while the coordinate along the hinge stays as it was. The tolerance takes up
        // the rounding of sine and cosine near pi.
        for (size_t i = 0; i < 169; ++i) {
            const RVDGLPoint3D v = sheetPosition(i);
            EXPECT_NEAR(v.x, vertical ? start[i].x : W - start[i].x, 1e-3) << k.direction << " " << i;
            EXPECT_NEAR(v.y, vertical ? H - start[i].y : start[i].y, 1e-3) << k.direction << " " << i;
            EXPECT_NEAR(v.z, 0, 1e-3);
        }
    }
}

TEST_F(SWTransitionFlopTest, ShadowPairsAndAlphas) {
    const double W = kWidth, H = kHeight;
    flop = begin<SWTransitionFlop>(11, false);
    const double p = 0.3;
    // The shadow is laid before the sheet turns, so it follows the sheet of the frame before.
    frameAt(p);
    // The second frame lays the shadow from a sheet that already stands at p, so the shadow and
    // the sheet positions read below belong together.
    frameAt(p);
    // At p 0.3 k0 is 0.818 and k2 is 0.59, while the ramp 2p is 0.6. The ramp therefore limits the
    // first alpha and k2 the second, so both sides of the minimum are tried.
    const double k0 = 0.2 * p * p + 0.8, k2 = 0.3 * p + 0.5;
    EXPECT_FLOAT_EQ(shadowAlpha(0), float(std::min(2 * p, k0)));
    EXPECT_FLOAT_EQ(shadowAlpha(3), float(std::min(2 * p, k2)));
    // From vertex 4 on each pair shares one alpha: i 0 stands for vertices 4 and 5, i 10 for 24
    // and 25.
    for (size_t i = 0; i <= 10; ++i) {
        const double t = double(i) / 10;
        EXPECT_NEAR(shadowAlpha(4 + 2 * i), std::min(2 * p, std::min(2 * p, k2) * RVUSineMap(1 - t)), 1e-6) << i;
        EXPECT_FLOAT_EQ(shadowAlpha(5 + 2 * i), shadowAlpha(4 + 2 * i));
    }
    EXPECT_FLOAT_EQ(shadowAlpha(24), 0) << "the far pair fades out";
    // Pairs across the slide at the centre line, then at m (half the free edge's travel) and beyond it.
    EXPECT_EQ(shadowPosition(0), GFPointMake(W / 2, 0));
    EXPECT_EQ(shadowPosition(1), GFPointMake(W / 2, H));
    // Read off the sheet rather than worked out from the angle, so a change in the bending does
    // not upset the check of the shadow.
    const double m = sheetPosition(0).x * 0.5;
    EXPECT_NEAR(shadowPosition(2).x, W / 2 + m, 1e-3);
    // The width of the fading part, which is nothing at p 0 and grows with p.
    const double E = W / 2 / 5 * RVUSineMap(p) * p;
    EXPECT_NEAR(shadowPosition(24).x, W / 2 + m + E, 1e-2);
    // Direction 13 lays its shadow on the lower half.
    flop = begin<SWTransitionFlop>(13, false);
    // One frame is enough here: the pair on the centre line and the first alpha do not depend on
    // where the sheet lies.
    frameAt(0.7);
    EXPECT_EQ(shadowPosition(0), GFPointMake(0, H / 2));
    EXPECT_EQ(shadowPosition(1), GFPointMake(W, H / 2));
    EXPECT_LT(shadowPosition(24).y, H / 2);
    // At 0.7 the ramp 2p is 1.4, so this time the other bound holds and the alpha is 0.898.
    EXPECT_FLOAT_EQ(shadowAlpha(0), float(0.2 * 0.49 + 0.8));
}

TEST_F(SWTransitionFlopTest, UpToExactly06TheStaticHalfCoversTheShadow) {
    // Direction 11 lays the shadow on the right half, here clear of the sheet.
    flop = begin<SWTransitionFlop>(11, false);
    // Drawn once to turn the sheet and once more to lay the shadow by it; only the second frame is
    // looked at.
    frameAt(0.6);
    EXPECT_TRUE(frameAt(0.6)->pixelAt(600, 384).isNear(kRed, 2)) << "under the static half at 0.6";
    frameAt(0.65);
    // Without a shadow over it this point would show the same full red as at 0.6, so less than
    // half of that red shows the changed drawing order.
    const GFPixel shaded = frameAt(0.65)->pixelAt(600, 384);
    EXPECT_LT(shaded.red, kRed.red / 2) << "over it past 0.6";
}

TEST_F(SWTransitionFlopTest, BackgroundHalvesOverlapAboutTheCentreLine) {
    struct Case { uint64_t direction; GFRect quad, next; };
    // Each half reaches 2 per cent past the centre line. On a width of 1024 the left half ends at
    // 522.24 instead of 512 and the right one starts at 501.76, so they share a strip 20.48 wide
    // and no gap can open between them. The first rectangle is the static half, the second the
    // half that the sheet uncovers.
    for (const Case& k : {Case{11, {{501.76, 0}, {522.24, 768}}, {{0, 0}, {522.24, 768}}},
                          Case{12, {{0, 0}, {522.24, 768}}, {{501.76, 0}, {522.24, 768}}},
                          Case{13, {{0, 0}, {1024, 391.68}}, {{0, 376.32}, {1024, 391.68}}},
                          Case{14, {{0, 376.32}, {1024, 391.68}}, {{0, 0}, {1024, 391.68}}}}) {
        flop = begin<SWTransitionFlop>(k.direction, false);
        RVDGLDataBuffer* quad = flop->quadDataBuffer();
        RVDGLDataBuffer* next = flop->nextQuadDataBuffer();
        ASSERT_TRUE(quad && next);
        auto corners = [](RVDGLDataBuffer* b) {
            RVDGLDataBufferAttribute* position = b->vertexAttributeNamed(kRVDGLShaderAttributePosition);
            // Vertices 0 and 3 are opposite corners, which is enough to give the rectangle back.
            const GFPoint lo = b->GLPoint2DForAttribute_atIndex(position, 0), hi = b->GLPoint2DForAttribute_atIndex(position, 3);
            return GFRectMake(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
        };
        for (auto [got, want] : {std::pair{corners(quad), k.quad}, std::pair{corners(next), k.next}}) {
            EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3) << k.direction;
            EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3) << k.direction;
            EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << k.direction;
            EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << k.direction;
        }
    }
}

TEST_F(SWTransitionFlopTest, FramesAtZeroHalfAndOneWithAndWithoutMotionBlur) {
    EXPECT_EQ(SWTransitionFlop::make()->shouldDrawMotionBlur(), false) << "no context, no motion blur";
    Ref<SWTransitionFlop> probe = SWTransitionFlop::make();
    probe->initWithAnimationContext(animation.get());
    // The expected value comes from the same capabilities the transition is given, so the test
    // holds on either class of renderer.
    EXPECT_EQ(probe->shouldDrawMotionBlur(), !animation->capabilities()->isRendererH5OrBelow());
    struct Case { uint64_t direction; bool blur; size_t scale = 1; };
    for (const Case& k : {Case{11, false}, Case{11, true}, Case{14, false}, Case{14, true}, Case{12, false, 2}}) {
        const std::string name = "flop-" + std::to_string(k.direction) + (k.blur ? "-blur" : "") + "-x" + std::to_string(k.scale);
        imageScale = k.scale;  // slide images of more pixels than points lie on the slide all the same
        flop = begin<SWTransitionFlop>(k.direction, k.blur);
        // The effect and the velocity mesh come together or not at all.
        EXPECT_EQ(bool(flop->motionBlurEffect()), k.blur) << name;
        EXPECT_EQ(bool(flop->velocityDataBuffer()), k.blur) << name;
        // Motion blur smears the mark's edges a little on the last step. The free edge lags, so the incoming
        // slide is uncovered late.
        expectStartMiddleEnd(name, k.blur ? 0.005 : 0.002, 0.75);
    }
}

TEST_F(SWTransitionFlopTest, AnUnknownDirectionIsReportedAndPlaysAsTheFirst) {
    OBAssertionCapture capture;
    // Code 7 is not in the table, so it plays as 11 and is held to the same limits as direction 11
    // without blur.
    flop = begin<SWTransitionFlop>(7, false);
    EXPECT_TRUE(capture.contains("Unknown direction!"));
    ASSERT_TRUE(flop->quadDataBuffer());
    expectStartMiddleEnd("flop-7", 0.002, 0.75);
}

TEST_F(SWTransitionFlopTest, ASlideOfNoSizeDrawsNothing) {
    outgoingImage = GFImage::makeWithPixelBuffer(0, 0, GFBitmapFormat::RGBA, GFPixelBytes(), 0);
    incomingImage = outgoingImage;
    // Blur is asked for, yet where there is no mesh no effect may be made either.
    flop = begin<SWTransitionFlop>(11, true);
    EXPECT_FALSE(flop->colorDataBuffer());
    EXPECT_FALSE(flop->motionBlurEffect());
    Ref<GFImage> frame = frameAt(0.5);
    // The frame must get by without any buffers and leave the centre fully transparent.
    EXPECT_EQ(frame->pixelAt(kWidth / 2, kHeight / 2), (GFPixel{0, 0, 0, 0}));
}
