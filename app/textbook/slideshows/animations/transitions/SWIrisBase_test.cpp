/*
 * Checks the iris effects by message name through the runtime, through the base's static formulas,
 * and by starting real effects and reading back their meshes and one frame. The base's constructor
 * is protected, so the live objects are SWTransitionIris or SWBuildIris, held by a base reference
 * where both share a check. Reports are gathered by an OBAssertionCapture, which must exist before
 * the call expected to report.
 */
#include "app/textbook/slideshows/animations/transitions/SWIrisBase.h"

#include "app/textbook/slideshows/animations/transitions/SWBuildIris.h"
#include "app/textbook/slideshows/animations/transitions/SWTransitionIris.h"
#include "app/textbook/slideshows/animations/transitions/SWEffectTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvutility/RVUMath.h"

#include <cmath>

namespace {

class SWIrisBaseTest : public swtest::EffectTest {
protected:
    // Returns the dictionary as the callee left it, since attributes goes in by pointer. Upgrades
    // go to SWTransitionIris and downgrades to SWBuildIris whatever the type, so the type argument
    // and not the receiving class has to decide the result.
    static OBValue converted(const char* selector, OBValue attributes, int32_t type) {
        std::string name, warning;
        if (std::string(selector).starts_with("upgrade"))
            obSend<void>(obClassNamed("SWTransitionIris"), obSel(selector), &attributes, std::string("orivane:wipe-iris"),
                         &warning, type, true, uint64_t(90000000000));
        else
            obSend<void>(obClassNamed("SWBuildIris"), obSel(selector), &attributes, &name, &warning, type, true,
                         uint64_t(90000000000));
        return attributes;
    }
    static GFPoint position(RVDGLDataBuffer* buffer, size_t i) {
        return buffer->GLPoint2DForAttribute_atIndex(buffer->vertexAttributeNamed("Position"), i);
    }
};

}  // namespace

TEST_F(SWIrisBaseTest, ClassAnswersByName) {
    struct Case { const char* cls; std::vector<int64_t> types; bool transition; };
    for (const Case& k : {Case{"SWTransitionIris", {3}, true}, Case{"SWBuildIris", {1, 2}, false}}) {
        OBClass* cls = obClassNamed(k.cls);
        ASSERT_TRUE(cls) << k.cls;
        EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "orivane:wipe-iris");
        EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 201);
        EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
        EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 7u);
        const OBValue types = obSendBoxed(cls, obSel("supportedTypes"));
        ASSERT_EQ(types.array().size(), k.types.size());
        for (size_t i = 0; i < k.types.size(); ++i) EXPECT_EQ(types[i].longLongValue(), k.types[i]);
        EXPECT_EQ(obSendBoxed(cls, obSel("isTransition")).boolValue(), k.transition);
        EXPECT_TRUE(cls->conformsTo(obProtocolNamed("SWAnimationPluginArchiving")));
    }
    EXPECT_TRUE(obSendBoxed(obClassNamed("SWBuildIris"), obSel("requiresSingleTexturePerStage")).boolValue());
    EXPECT_TRUE(obSendBoxed(obClassNamed("SWIrisBase"), obSel("supportedTypes")).isNull());
    // On the base, isTransition reports as well as answering false; the check also pins the line
    // number the report carries.
    OBAssertionCapture capture;
    EXPECT_FALSE(obSendBoxed(obClassNamed("SWIrisBase"), obSel("isTransition")).boolValue());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].line, 50);
}

TEST_F(SWIrisBaseTest, ClassicDirectionsUpgradeAndDowngrade) {
    const std::string t = "SWTransitionAttributesDirection", b = "SWBuildAttributesDirection";
    const char* up = "upgradeAttributes:animationName:warning:type:isFromClassic:version:";
    const char* down = "downgradeAttributes:animationName:warning:type:isToClassic:version:";
    struct Case { const char* selector; int32_t type; std::string key; uint64_t from, to; };
    // Type 2 swaps the pair: 172 upgrades to 42 there, but to 41 for types 1 and 3. Other codes
    // take the side opposite to 172, so 0 gives 42 for type 3 and 5 gives 41 for type 2.
    // Downgrading 11 gives 42, not 172 or 173.
    for (const Case& k : {Case{up, 3, t, 172, 41}, Case{up, 3, t, 173, 42}, Case{up, 3, t, 0, 42},
                          Case{up, 2, b, 172, 42}, Case{up, 2, b, 5, 41}, Case{up, 1, b, 172, 41}, Case{up, 1, b, 173, 42},
                          Case{down, 3, "direction", 41, 172}, Case{down, 3, "direction", 42, 173},
                          Case{down, 3, "direction", 11, 42}, Case{down, 2, "direction", 41, 173},
                          Case{down, 2, "direction", 42, 172}}) {
        const OBValue out = converted(k.selector, OBValue::dictionary({{k.key, OBValue(k.from)}}), k.type);
        EXPECT_EQ(out[k.key].unsignedLongLongValue(), k.to) << k.selector << " " << k.type << " " << k.from;
    }
}

TEST_F(SWIrisBaseTest, OpeningsAndRadii) {
    // A 1024 × 768 slide: half the diagonal is 640; fully open, the band runs from 640 to 738.46.
    const GFPoint open = SWIrisBase::p_fadeMinMaxForOpening_size(1, {1024, 768});
    EXPECT_NEAR(open.y, 738.4615384615, 1e-6);
    EXPECT_NEAR(open.x, 640, 1e-9);
    EXPECT_NEAR(open.y - open.x, 98.4615384615, 1e-6);
    // Closed, the band keeps its width of 2/13 × 640 = 98.46 and lies wholly below zero, so no
    // soft edge is left at the centre.
    EXPECT_NEAR(SWIrisBase::p_fadeMinMaxForOpening_size(0, {1024, 768}).x, -98.4615384615, 1e-6);
    for (double p : {0.0, 0.3, 0.5, 1.0}) {
        EXPECT_DOUBLE_EQ(SWIrisBase::p_openingForPercent_direction(p, 42), RVUSineMap(p));
        // Direction 41 maps twice: p = 0 gives RVUSineMap(1) = 1, fully open, and p = 1 gives 0.
        // Only p = 0.3 tells this nesting from a plain 1 − RVUSineMap(p), as the two agree at 0,
        // 0.5 and 1.
        EXPECT_DOUBLE_EQ(SWIrisBase::p_openingForPercent_direction(p, 41), RVUSineMap(1 - RVUSineMap(p)));
    }
}

TEST_F(SWIrisBaseTest, MeshesHoldTheirVertexCountsAndCloseTheRing) {
    struct Case { int32_t type; uint64_t direction; bool fromCenter; size_t opaque; };
    // Direction 42 opens from the centre for a transition or a build in, 41 for a build out. With
    // 10 divisions in each of 4 quadrants the ring has 40 steps and 41 points: the fan adds the
    // centre, 1 + 41 = 42, and a strip takes two vertices per point, 2 × 41 = 82.
    for (const Case& k : {Case{3, 42, true, 42}, Case{3, 41, false, 82}, Case{SWAnimatedBuild::BuildOut, 42, false, 82},
                          Case{SWAnimatedBuild::BuildOut, 41, true, 42}, Case{SWAnimatedBuild::BuildIn, 42, true, 42}}) {
        // Declared outside the branches so that the effect stays alive once t or b goes out of
        // scope.
        Ref<SWIrisBase> iris;
        OBAssertionCapture quiet;
        if (k.type == 3) {
            Ref<SWTransitionIris> t = SWTransitionIris::make();
            t->initWithAnimationContext(animation.get());
            beginTransition(t.get(), k.direction);
            iris = t;
        } else {
            Ref<SWBuildIris> b = SWBuildIris::make();
            b->initWithAnimationContext(animation.get());
            beginBuild(b.get(), k.type, k.direction, GFRectMake(20, 20, 80, 60), swtest::picture(80, 60, swtest::green, swtest::green));
            iris = b;
        }
        EXPECT_TRUE(quiet.reports().empty()) << "counts as expected";
        EXPECT_EQ(iris->opensFromCenter(), k.fromCenter) << k.type << " " << k.direction;
        ASSERT_TRUE(iris->opaqueDataBuffer());
        EXPECT_EQ(iris->opaqueDataBuffer()->vertexCount(), k.opaque);
        EXPECT_EQ(iris->opaqueDataBuffer()->drawMode(), GLenum(k.fromCenter ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP));
        EXPECT_EQ(iris->fadeDataBuffer()->vertexCount(), 82u);
        RVDGLDataBuffer* fade = iris->fadeDataBuffer();
        // Strip vertices come in pairs, so 80 is the first of the 41st pair and has to land on
        // vertex 0, or the ring would show a slit.
        EXPECT_NEAR(position(fade, 0).x, position(fade, 80).x, 1e-3) << "the last ring point repeats the first";
        EXPECT_NEAR(position(fade, 0).y, position(fade, 80).y, 1e-3);
        end();
    }
}

TEST_F(SWIrisBaseTest, MisuseIsReported) {
    Ref<SWTransitionIris> iris = SWTransitionIris::make();
    iris->initWithAnimationContext(animation.get());
    OBAssertionCapture capture;
    EXPECT_EQ(iris->p_angleFromQuadrant_inRect(4, GFRectMake(0, 0, 4, 3)), 0);
    EXPECT_TRUE(capture.contains("Try a quadrant less than 4, genius."));
    beginTransition(iris.get(), 42);
    // A second setup over live buffers is reported yet still carried out; true asks for the fan
    // again, hence 42 vertices.
    iris->p_setupDataBuffersWithFrameRect_openFromCenter(iris->frameRect(), true);
    EXPECT_TRUE(capture.contains("We already initialized our data buffers!"));
    EXPECT_EQ(iris->opaqueDataBuffer()->vertexCount(), 42u) << "new buffers in the old ones' place";
    // A direction outside the table plays as 41, so the transition still starts from the outgoing slide.
    beginTransition(iris.get(), 7);
    EXPECT_TRUE(capture.contains("Unknown direction 7"));
    EXPECT_FALSE(iris->opensFromCenter());
    // At frame 0 direction 41 has the opening 1, so the band's inner radius is half the diagonal
    // and the soft edge starts only at the corners.
    EXPECT_EQ(swtest::differingPixels(*frameAt(0), *outgoing), 0u);
    end();
}
