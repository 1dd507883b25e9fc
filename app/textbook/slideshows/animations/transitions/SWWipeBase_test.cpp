/*
 * Exercises the wipe classes by name through the runtime, so registration and selector spelling
 * are tested along with the results. One test compares the class-level answers of the transition
 * and the build and checks that the abstract base reports itself. The other sends direction codes
 * through the upgrade and downgrade messages, including build outs and inputs that must stay as
 * they are.
 */
#include "app/textbook/slideshows/animations/transitions/SWWipeBase.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

const char* const kUpgrade = "upgradeAttributes:animationName:warning:type:isFromClassic:version:";
const char* const kDowngrade = "downgradeAttributes:animationName:warning:type:isToClassic:version:";

// The message rewrites the dictionary through its pointer, so the local is returned afterwards.
// The default version lies below the limit at which conversion stops.
OBValue upgraded(const char* cls, OBValue attributes, int32_t type, bool classic = true, uint64_t version = 90000000000) {
    std::string warning;
    obSend<void>(obClassNamed(cls), obSel(kUpgrade), &attributes, std::string("orivane:wipe"), &warning, type, classic, version);
    return attributes;
}

OBValue downgraded(const char* cls, OBValue attributes, int32_t type) {
    std::string name, warning;
    obSend<void>(obClassNamed(cls), obSel(kDowngrade), &attributes, &name, &warning, type, true, uint64_t(90000000000));
    return attributes;
}

}  // namespace

TEST(SWWipeBase, ClassAnswersByNameForTheBaseAndBothVariants) {
    // Types differ by variant: the transition answers 3 alone, the build 1 and 2.
    struct Case { const char* cls; std::vector<int64_t> types; bool transition; };
    for (const Case& k : {Case{"SWTransitionWipe", {3}, true}, Case{"SWBuildWipe", {1, 2}, false}}) {
        OBClass* cls = obClassNamed(k.cls);
        ASSERT_TRUE(cls) << k.cls;
        EXPECT_EQ(obSendBoxed(cls, obSel("animationName")).stringValue(), "orivane:wipe");
        EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 201);
        EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
        EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 0u);
        const OBValue types = obSendBoxed(cls, obSel("supportedTypes"));
        ASSERT_EQ(types.array().size(), k.types.size());
        for (size_t i = 0; i < k.types.size(); ++i) EXPECT_EQ(types[i].longLongValue(), k.types[i]);
        EXPECT_EQ(obSendBoxed(cls, obSel("isTransition")).boolValue(), k.transition);
        EXPECT_TRUE(cls->conformsTo(obProtocolNamed("SWAnimationPluginArchiving")));
        EXPECT_TRUE(obRespondsToSelector(cls->makeInstance().get(), obSel("renderFrameWithContext:")));
    }
    EXPECT_TRUE(obSendBoxed(obClassNamed("SWBuildWipe"), obSel("requiresSingleTexturePerStage")).boolValue());
    // Capturing starts after the variants have answered, so the count below covers the base's
    // report alone.
    OBAssertionCapture capture;
    EXPECT_FALSE(obSendBoxed(obClassNamed("SWWipeBase"), obSel("isTransition")).boolValue());
    ASSERT_EQ(capture.reports().size(), 1u) << "the base is abstract";
    // Pins the line number passed with the report, not a position in this test.
    EXPECT_EQ(capture.reports()[0].line, 46);
}

TEST(SWWipeBase, ClassicDirectionsUpgradeAndDowngradeWithBuildOutsTurnedRound) {
    const std::string t = "SWTransitionAttributesDirection", b = "SWBuildAttributesDirection";
    struct Up { int32_t type; const std::string* key; uint64_t classic; uint64_t today; };
    // Type 2 converts and then reverses: 20 becomes 11, then 12; 24 becomes 21, whose opposite is
    // 24. Code 5 is outside the classic range and falls back to 11.
    for (const Up& k : {Up{3, &t, 20, 11}, Up{3, &t, 23, 14}, Up{3, &t, 24, 21}, Up{3, &t, 27, 24}, Up{3, &t, 5, 11},
                        Up{1, &b, 22, 13}, Up{2, &b, 20, 12}, Up{2, &b, 24, 24}, Up{2, &b, 25, 23}}) {
        // The transition class also handles the build rows, so the type argument picks the key,
        // not the receiver.
        const OBValue out = upgraded("SWTransitionWipe", OBValue::dictionary({{*k.key, OBValue(k.classic)}}), k.type);
        EXPECT_EQ(out[*k.key].unsignedLongLongValue(), k.today) << k.type << " " << k.classic;
    }
    struct Down { int32_t type; uint64_t today; uint64_t classic; };
    // Type 2 is turned round before the lookup: 12 becomes 11 and gives 20, while 21 becomes 24
    // and gives 27. Unknown 41 falls back to 20.
    for (const Down& k : {Down{3, 11, 20}, Down{3, 14, 23}, Down{3, 24, 27}, Down{3, 41, 20}, Down{2, 12, 20},
                          Down{2, 21, 27}}) {
        const OBValue out = downgraded("SWBuildWipe", OBValue::dictionary({{"direction", OBValue(k.today)}}), k.type);
        EXPECT_EQ(out["direction"].unsignedLongLongValue(), k.classic) << k.type << " " << k.today;
    }
    // Left alone: not classic, too new a version, or no direction at all.
    const OBValue one = OBValue::dictionary({{t, OBValue(uint64_t(21))}});
    EXPECT_EQ(upgraded("SWTransitionWipe", one, 3, false)[t].unsignedLongLongValue(), 21u);
    EXPECT_EQ(upgraded("SWTransitionWipe", one, 3, true, 100000000000)[t].unsignedLongLongValue(), 21u);
    const OBValue none = OBValue::dictionary({{"other", OBValue(1)}});
    // The size shows that no direction key is added when there was none.
    EXPECT_EQ(upgraded("SWTransitionWipe", none, 3).dictionary().size(), 1u);
    EXPECT_EQ(downgraded("SWTransitionWipe", none, 3).dictionary().size(), 1u);
}
