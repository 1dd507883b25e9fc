/*
 * Exercises the effect base class as a caller by name would, then its attribute helper directly,
 * and last the bundle that holds the flame resources. Sending messages to the class object tests
 * the registered names and the boxing of results along with the values. No effect instance or GL
 * context is needed for any of it.
 */
#include "app/textbook/slideshows/animations/SWAnimationEffect.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SWAnimationEffect, NeutralClassAnswersByName) {
    // Found by its runtime name, so the lookup fails if the class was not registered.
    OBClass* cls = obClassNamed("SWAnimationEffect");
    ASSERT_TRUE(cls);
    EXPECT_TRUE(obSendBoxed(cls, obSel("animationName")).isNull());
    EXPECT_EQ(obSendBoxed(cls, obSel("animationCategory")).longLongValue(), 205);
    EXPECT_EQ(obSendBoxed(cls, obSel("animationFilter")).stringValue(), "Standard");
    EXPECT_TRUE(obSendBoxed(cls, obSel("supportedTypes")).isNull());
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).unsignedLongLongValue(), 8u);
    EXPECT_TRUE(obSendBoxed(cls, obSel("thumbnailImageNameForType:"), {OBValue(1)}).isNull());
    const OBValue defaults = obSendBoxed(cls, obSel("defaultAttributes"));
    EXPECT_DOUBLE_EQ(defaults[std::string(SWBuildAttributesDuration)].doubleValue(), 1.0);
    // These protocols are registered separately from the class, by a function of their own.
    EXPECT_TRUE(obProtocolNamed("SWAnimationPlugin"));
    EXPECT_TRUE(obProtocolNamed("SWFrameBuildAnimator"));
}

TEST(SWAnimationEffect, UpdateDirectionAttributes) {
    struct Case {
        OBValue given;
        bool turnOffBounce;
        int64_t delivery;
        bool bounceKey;
    };
    const std::string delivery(SWBuildCustomAttributesTextDelivery), bounce(SWBuildCustomAttributesBounce);
    // The rows are: nothing given, so delivery falls back to 3 and no bounce key appears; delivery
    // 1 and bounce true both kept; bounce true overwritten with false while delivery falls back to
    // 3.
    const Case cases[] = {
        {OBValue::dictionary({}), false, 3, false},
        {OBValue::dictionary({{delivery, OBValue(int64_t(1))}, {bounce, OBValue(true)}}), false, 1, true},
        {OBValue::dictionary({{bounce, OBValue(true)}}), true, 3, true},
    };
    for (const Case& k : cases) {
        const OBValue out =
            SWAnimationEffect::updateDirectionAttributeValue_andCustomTextDirectionValue_turnOffBounce_forAttributes(
                -2, 7, k.turnOffBounce, k.given);
        EXPECT_EQ(out[std::string(SWBuildAttributesDirection)].longLongValue(), -2);
        EXPECT_EQ(out[delivery].longLongValue(), k.delivery);
        EXPECT_EQ(out[std::string(SWBuildCustomAttributesDeliveryOption)].unsignedLongLongValue(), 7u);
        // Presence is checked apart from the value, because a missing key and a stored false mean
        // different things here.
        EXPECT_EQ(out.dictionary().contains(bounce), k.bounceKey);
        if (k.bounceKey) {
            // Row two expects true and row three false, the reverse of the flag in both.
            EXPECT_EQ(out[bounce].boolValue(), !k.turnOffBounce);
        }
    }
}

TEST(SWBundleLookupClass, TheBundleIsTheLibrarysResourcesWithTheFlameFiles) {
    OBBundle* bundle = SWBundle();
    ASSERT_TRUE(bundle);
    // A second call must answer the same object, not another bundle for the same path.
    EXPECT_EQ(bundle, SWBundle());
    const std::string path = bundle->bundlePath();
    EXPECT_NE(path.find("app_textbook_slideshows_animations.bundle"), std::string::npos) << path;
    // Looks on disk, so a resource left out of the built bundle fails here by name.
    for (const char* file : {"SWBuildFlame.png", "SWBuildFlame.vsh", "SWBuildFlame.fsh"})
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(path) / file)) << file;
}
