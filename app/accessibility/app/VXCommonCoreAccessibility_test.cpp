/*
 * Reaches the shared object by class name and selector as well as by C++ call, and checks that
 * both see the same colours and load mark. The object lasts for the process, so what the test
 * leaves set stays set after it.
 */
#include "app/accessibility/app/VXCommonCoreAccessibility.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(VXCommonCoreAccessibility, OneSharedObjectFoundByNameKeepsTheSpeakScreenColours) {
    OBClass* cls = OBRegistry::shared().classNamed("VXCommonCoreAccessibility");
    ASSERT_NE(cls, nullptr);
    Ref<OBObject> shared = obSend<Ref<OBObject>>(cls, obSel("sharedInstance"));
    EXPECT_EQ(shared.get(), VXCommonCoreAccessibility::sharedInstance());

    // Must come before the setters: the shared object starts without colours.
    EXPECT_EQ(VXCommonCoreAccessibility::sharedInstance()->preferredSpeakScreenHighlightColor(), nullptr);
    Ref<UXColor> yellow = UXColor::colorWithRed_green_blue_alpha(1, 1, 0, 0.5);
    Ref<UXColor> blue = UXColor::colorWithRed_green_blue_alpha(0, 0, 1, 1);
    obSend<void>(shared.get(), obSel("setPreferredSpeakScreenHighlightColor:"), yellow.get());
    obSend<void>(shared.get(), obSel("setPreferredSpeakScreenUnderlineColor:"), blue.get());
    EXPECT_EQ(obSend<Ref<UXColor>>(shared.get(), obSel("preferredSpeakScreenHighlightColor")), yellow);
    EXPECT_EQ(VXCommonCoreAccessibility::sharedInstance()->preferredSpeakScreenUnderlineColor(), blue);
    // The cast gives the argument the setter's own type, which a bare nullptr lacks.
    obSend<void>(shared.get(), obSel("setPreferredSpeakScreenHighlightColor:"), static_cast<UXColor*>(nullptr));
    EXPECT_EQ(VXCommonCoreAccessibility::sharedInstance()->preferredSpeakScreenHighlightColor(), nullptr);

    // A separate object from make() has a mark of its own, so this holds whether or not the shared
    // one is loaded.
    EXPECT_FALSE(VXCommonCoreAccessibility::make()->accessibilitySupportLoaded());
    obSend<void>(shared.get(), obSel("loadAccessibilitySupport"));
    obSend<void>(shared.get(), obSel("loadAccessibilitySupport"));
    EXPECT_TRUE(VXCommonCoreAccessibility::sharedInstance()->accessibilitySupportLoaded());
}
