/*
 * Checks the Twist transition through its registered class, its timing function, the vertices of
 * its mesh and its drawn frames. Most tests build a transition with begin, move it to a percent
 * with frameAt, and then read the mesh back through the fixture. The mesh is a grid of 19 by 19
 * points stored row by row, so vertex i lies in row i / 19 and column i % 19.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionTwist.h"

#include "app/textbook/slideshows/animations/transitions/SWTransitionTesting.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDCapabilities.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvutility/RVUMath.h"

using namespace swtransitiontest;

namespace {

// Holds the transition under test in a member so that vertex can reach its mesh; a test that
// begins another one replaces it, and any values to compare must be copied out first.
class SWTransitionTwistTest : public TransitionTest {
protected:
    // Reads the mesh as it stands after the last frame. It needs a begun transition with a slide
    // of some size, since without one colorDataBuffer is null.
    RVDGLPoint3D vertex(const char* attribute, size_t index) const {
        RVDGLDataBuffer* mesh = twist->colorDataBuffer();
        return mesh->GLPoint3DForAttribute_atIndex(mesh->vertexAttributeNamed(attribute), index);
    }
    Ref<SWTransitionTwist> twist;
};

}  // namespace

TEST_F(SWTransitionTwistTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWTransitionTwist");
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "com.orivane.Deskora.Showdeck.QEVTwist");
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 202);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    const OBValue types = obSendBoxed(cls, obSel("supportedTypes"));
    ASSERT_EQ(types.array().size(), 1u);
    EXPECT_EQ(types[0].longLongValue(), 3);
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 2u);
    // Compared as floats, so a duration that passed through single precision still matches.
    EXPECT_FLOAT_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 1.0f);
    EXPECT_FALSE(cls->conformsTo(obProtocolNamed("SWAnimationPluginArchiving")));
    Ref<OBObject> made = cls->makeInstance();
    EXPECT_TRUE(obConformsToProtocol(made.get(), "SWFrameAnimator"));
    // The hooks are looked up by selector name, so this fails when a method exists in C++ but was
    // not registered with the runtime.
    for (const char* hook : {"animationWillBeginWithContext:", "renderFrameWithContext:", "animationDidEndWithContext:"})
        EXPECT_TRUE(obRespondsToSelector(made.get(), obSel(hook))) << hook;
}

TEST_F(SWTransitionTwistTest, ColumnsStartOneAfterAnother) {
    twist = SWTransitionTwist::make();
    EXPECT_DOUBLE_EQ(twist->twistyness(), 3.25);
    struct Case { double x, p, schedule; };
    // With the default twist these values follow 1.5p - 0.5x, held to 0 … 1 and then eased by
    // RVUSineMap. At p = 0.5 the trailing column gives 0.75 - 0.5 = 0.25; at p = 1/3 it is just
    // about to start, while the leading column is done by p = 2/3.
    for (const Case& k : {Case{0, 0.25, RVUSineMap(0.375)}, Case{1, 0.25, 0}, Case{1, 1.0 / 3, 0},
                          Case{1, 0.5, RVUSineMap(0.25)}, Case{0, 2.0 / 3, 1}, Case{0, 1, 1}, Case{0.5, 1, 1},
                          Case{1, 1, RVUSineMap(1)}, Case{0, 0, 0}, Case{0.5, 0.5, RVUSineMap(0.5)}})
        EXPECT_NEAR(twist->fx_withPercent(k.x, k.p), k.schedule, 1e-12) << k.x << " at " << k.p;
}

TEST_F(SWTransitionTwistTest, TheTwistAttributeSetsTheStagger) {
    struct Case { OBValue value; double twistyness, trailingAtHalf; };
    // A larger value delays the trailing column more: at half time it has reached 0.375 for 1,
    // 0.25 for the default 3.25, and has not started for 10. NaN is not taken over, so the default
    // stays.
    for (const Case& k : {Case{OBValue(10.0), 10, 0}, Case{OBValue(1.0), 1, RVUSineMap(0.375)},
                          Case{OBValue(std::nan("")), 3.25, RVUSineMap(0.25)},
                          // A negative stagger would have columns turned at the start: none is the least.
                          Case{OBValue(-20.0), -20, RVUSineMap(0.5)}}) {
        OBDictionary attributes;
        attributes.set(SWTransitionTwist::twistAttributeKey, k.value);
        twist = begin<SWTransitionTwist>(11, false);
        plugin->setTransitionAttributes(&attributes);
        // begin has already run once without the attribute, so the hook is called again to make
        // the transition read it.
        twist->animationWillBeginWithContext(plugin.get());
        // The dictionary lives for one turn of the loop, so the plugin must let go of it before
        // then.
        plugin->setTransitionAttributes(nullptr);
        EXPECT_DOUBLE_EQ(twist->twistyness(), k.twistyness);
        EXPECT_EQ(twist->fx_withPercent(1, 0), 0) << "every column flat at the start";
        EXPECT_NEAR(twist->fx_withPercent(1, 0.5), k.trailingAtHalf, 1e-12) << k.twistyness;
    }
}

TEST_F(SWTransitionTwistTest, AFlatSheetsNormalsPointAwayAndDirection12LeadsFromTheRight) {
    twist = begin<SWTransitionTwist>(12, false);
    ASSERT_TRUE(twist->colorDataBuffer());
    EXPECT_EQ(twist->colorDataBuffer()->vertexCount(), 361u);
    twist->p_updateNormals();
    // Before any turn the sheet lies in the plane z = 0, so each normal must be exactly along z;
    // -1 is the side from which the flat sheet starts.
    for (size_t i = 0; i < 361; ++i) {
        const RVDGLPoint3D n = vertex(kRVDGLShaderAttributeNormal, i);
        EXPECT_NEAR(n.x, 0, 1e-6);
        EXPECT_NEAR(n.y, 0, 1e-6);
        EXPECT_NEAR(n.z, -1, 1e-6) << i;
    }
    // At a quarter the leading column is at 1.5 * 0.25 = 0.375 before easing, and the trailing one
    // is still held at 0. That is why the unturned vertices can be compared with exact zeros.
    frameAt(0.25);
    std::vector<RVDGLPoint3D> twelve;
    for (size_t i = 0; i < 361; ++i) twelve.push_back(vertex(kRVDGLShaderAttributePosition, i));
    // Row 0 lies at the bottom edge: its right-hand vertex has turned (away, below the centre line), its
    // left-hand one not yet.
    EXPECT_LT(twelve[18].z, -1);
    EXPECT_EQ(twelve[0].z, 0);
    EXPECT_EQ(twelve[0].y, 0);
    // The positions of the first transition were copied into twelve, because this line drops it
    // together with its mesh.
    twist = begin<SWTransitionTwist>(99, false);
    frameAt(0.25);
    for (size_t i = 0; i < 361; ++i) {
        const RVDGLPoint3D v = vertex(kRVDGLShaderAttributePosition, i);
        EXPECT_EQ(v.y, twelve[i].y);
        EXPECT_EQ(v.z, twelve[i].z) << "an unknown code plays as 12";
    }
    twist = begin<SWTransitionTwist>(11, false);
    frameAt(0.25);
    EXPECT_LT(vertex(kRVDGLShaderAttributePosition, 0).z, -1) << "11 leads from the left";
    EXPECT_EQ(vertex(kRVDGLShaderAttributePosition, 18).z, 0);
    // At the end the sheet is turned over about the horizontal centre line.
    frameAt(1);
    for (size_t i = 0; i < 361; ++i) {
        // The integer division i / 19 gives the row, and 19 rows leave 18 gaps. Row 0, which began
        // at y = 0, must end at kHeight, and row 18 at 0. The tolerance allows for
        // single-precision vertices.
        EXPECT_NEAR(vertex(kRVDGLShaderAttributePosition, i).y, double(kHeight) - double(i / 19) * kHeight / 18, 1e-2);
        EXPECT_NEAR(vertex(kRVDGLShaderAttributePosition, i).z, 0, 1e-2);
        // The half turn has also reversed the normals, from -1 to 1.
        EXPECT_NEAR(vertex(kRVDGLShaderAttributeNormal, i).z, 1, 1e-5);
    }
}

TEST_F(SWTransitionTwistTest, FramesAtZeroHalfAndOneWithAndWithoutMotionBlur) {
    Ref<SWTransitionTwist> probe = SWTransitionTwist::make();
    probe->initWithAnimationContext(animation.get());
    // Without a call to setShouldDrawMotionBlur, the renderer's class alone decides whether there
    // is blur.
    EXPECT_EQ(probe->shouldDrawMotionBlur(), !animation->capabilities()->isRendererH5OrBelow());
    struct Case { uint64_t direction; bool blur; size_t scale = 1; };
    // Both directions run with and without blur; the last case repeats the first with images of
    // twice the pixels.
    for (const Case& k : {Case{11, false}, Case{11, true}, Case{12, false}, Case{12, true}, Case{11, false, 2}}) {
        const std::string name = "twist-" + std::to_string(k.direction) + (k.blur ? "-blur" : "") + "-x" + std::to_string(k.scale);
        imageScale = k.scale;  // slide images of more pixels than points lie on the slide all the same
        twist = begin<SWTransitionTwist>(k.direction, k.blur);
        // The blur effect and the velocity mesh exist only when blur was asked for before the
        // begin.
        EXPECT_EQ(bool(twist->motionBlurEffect()), k.blur) << name;
        EXPECT_EQ(bool(twist->velocityDataBuffer()), k.blur) << name;
        // Motion blur smears the mark's edges a little on the last step.
        expectStartMiddleEnd(name, k.blur ? 0.01 : 0.002);
    }
}

TEST_F(SWTransitionTwistTest, ASlideOfNoSizeDrawsNothing) {
    // Blur is asked for here too, so the begin has to give up before it creates either the mesh or
    // the blur effect.
    outgoingImage = GFImage::makeWithPixelBuffer(0, 0, GFBitmapFormat::RGBA, GFPixelBytes(), 0);
    incomingImage = outgoingImage;
    twist = begin<SWTransitionTwist>(11, true);
    EXPECT_FALSE(twist->colorDataBuffer());
    EXPECT_FALSE(twist->motionBlurEffect());
    // The frame must still be cleared, so its middle pixel is fully transparent.
    EXPECT_EQ(frameAt(0.5)->pixelAt(kWidth / 2, kHeight / 2), (GFPixel{0, 0, 0, 0}));
}
