/*
 * Tests the build record through its C++ interface and through the runtime. A helper makes builds
 * with fixed indexes and times, so the expected end times and description text can be written out
 * as constants; each test varies the type, the attributes or the renderer. The last test goes
 * round the helper and creates its build by selector, which checks the argument order and the
 * registered names.
 */
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// The times are start 2, event start 0.5 and duration 1, so the ends are 3 and 1.5 unless a test
// changes the duration.
Ref<SWAnimatedBuild> build(int32_t type, OBDictionary attributes = {}, Ref<OBObject> renderer = nullptr) {
    SWAnimatedBuild::Parameters p;
    p.buildType = type;
    p.attributes = std::move(attributes);
    p.effect = "apple:dissolve";
    p.eventIndex = 3;
    p.stageIndex = 1;
    p.startTime = 2;
    p.eventStartTime = 0.5;
    p.duration = 1;
    p.renderer = std::move(renderer);
    return SWAnimatedBuild::make(std::move(p));
}

}  // namespace

TEST(SWAnimatedBuild, EndTimesFollowTheDuration) {
    Ref<SWAnimatedBuild> b = build(SWAnimatedBuild::BuildIn);
    EXPECT_DOUBLE_EQ(b->endTime(), 3);
    EXPECT_DOUBLE_EQ(b->eventEndTime(), 1.5);
    // From 1 to 1.5 both ends must move by the same half: 3 to 3.5 and 1.5 to 2.0.
    b->setDuration(1.5);
    EXPECT_DOUBLE_EQ(b->endTime(), 3.5);
    EXPECT_DOUBLE_EQ(b->eventEndTime(), 2.0);
    EXPECT_FALSE(b->isVisibleAtBeginning());
    EXPECT_FALSE(b->isVisibleAtEnd());
    EXPECT_FALSE(b->isDriftBuild() || b->isMovieStartBuild() || b->isChartmorphBuild() || b->isVerticalText());
}

TEST(SWAnimatedBuild, TypeQuestionsAndAttributes) {
    struct Case {
        int32_t type;
        bool in, out, action;
    };
    // Type 3 is in the table to show that a type may answer no to all three questions.
    const Case cases[] = {{1, true, false, false}, {2, false, true, false}, {4, false, false, true}, {3, false, false, false}};
    for (const Case& c : cases) {
        Ref<SWAnimatedBuild> b = build(c.type);
        EXPECT_EQ(b->isBuildIn(), c.in) << c.type;
        EXPECT_EQ(b->isBuildOut(), c.out) << c.type;
        EXPECT_EQ(b->isActionBuild(), c.action) << c.type;
        // These builds have empty attributes, so this is the answer for absent keys.
        EXPECT_EQ(b->deliveryOption(), 0u);
        EXPECT_FALSE(b->hasBounce());
    }
    // The keys are string views and are turned into strings here to serve as dictionary keys.
    OBDictionary attributes{{std::string(SWBuildCustomAttributesDeliveryOption), OBValue(uint64_t(2))},
                            {std::string(SWBuildCustomAttributesBounce), OBValue(true)}};
    Ref<SWAnimatedBuild> b = build(SWAnimatedBuild::BuildOut, attributes);
    EXPECT_EQ(b->deliveryOption(), 2u);
    EXPECT_TRUE(b->hasBounce());
    EXPECT_EQ(b->applyActionEffectToAttributes(attributes), attributes);
}

TEST(SWAnimatedBuild, KeepsItsRendererAndDescribesItself) {
    Ref<OBObject> renderer = make<OBObject>();
    // Taken before the move below, which leaves the local reference empty.
    OBObject* raw = renderer.get();
    Ref<SWAnimatedBuild> b = build(SWAnimatedBuild::BuildOut, {}, std::move(renderer));
    EXPECT_EQ(b->renderer(), raw);
    const std::string d = b->description();
    EXPECT_NE(d.find("SWAnimatedBuild"), std::string::npos) << d;
    // The match stops inside the renderer's own text, because what follows its class name is not
    // fixed by this test.
    EXPECT_NE(d.find(": buildOut event(3), stage(1) start(2.0) eventStart(0.5) duration(1.0) end(3.0) eventEnd(1.5) "
                     "automatic(0) animateAtEndOfPrevious(0) isVisibleAtBeginning(0) isVisibleAtEnd(0) renderer:(<OBObject"),
              std::string::npos)
        << d;
}

TEST(SWAnimatedBuild, IsMadeAndAskedThroughTheRuntime) {
    OBClass* cls = obClassNamed("SWAnimatedBuild");
    ASSERT_TRUE(cls);
    // The values go by position in the order of the selector's parts. The lone OBValue() is a null
    // renderer; start 1 and duration 2 give the end time of 3 checked last.
    OBValue made = obSendBoxed(
        cls, obSel("createWithBuildType:attributes:direction:effect:deliveryStyle:stageCount:eventIndex:stageIndex:startTime:"
                   "eventStartTime:duration:automatic:renderer:animateAtEndOfPreviousBuild:isEmphasisBuild:"),
        {OBValue(int32_t(1)), OBValue(OBDictionary{}), OBValue(uint64_t(11)), OBValue(std::string("fx")), OBValue(uint64_t(0)),
         OBValue(uint64_t(1)), OBValue(int64_t(0)), OBValue(int64_t(0)), OBValue(1.0), OBValue(0.0), OBValue(2.0),
         OBValue(true), OBValue(), OBValue(false), OBValue(true)});
    // The pointer is borrowed from made, which has to stay in scope while b is used.
    auto* b = dynamic_cast<SWAnimatedBuild*>(made.objectPointer());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->direction(), 11u);
    EXPECT_TRUE(b->automatic());
    EXPECT_TRUE(b->isEmphasisBuild());
    obSend<void>(b, obSel("setIsVisibleAtEnd:"), true);
    EXPECT_TRUE(b->isVisibleAtEnd());
    EXPECT_DOUBLE_EQ(obSend<double>(b, obSel("endTime")), 3);
}
