/*
 * Checks the list of effect classes, the numbers given to type names, and lookups by name and
 * type. Some checks depend on which effect classes are linked into the test program, so one test
 * first counts those present, while the last two need theirs to be there.
 */
#include "app/textbook/slideshows/SWXZinjoAnimationRegistry.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

TEST(SWXZinjoAnimationRegistry, ListsItsTwentyOneEffectsAndMapsTypeNames) {
    const std::vector<std::string>& names = SWXZinjoAnimationRegistry::supportedAnimations();
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names.front(), "SWTransitionDroplet");
    // Indexes 7 and 8 are where the list passes from the eight transitions to the builds, so a
    // name added or moved among the transitions shows up here.
    EXPECT_EQ(names[7], "SWTransitionColorPlanes");
    EXPECT_EQ(names[8], "SWBuildAnvil");
    EXPECT_EQ(names.back(), "SWBuildWipe");
    // "magicMove" stands for a type the registry has no number for: it must fall back to 0 and not
    // fail.
    const struct { const char* name; int64_t number; } types[] = {
        {"none", 0}, {"buildIn", 1}, {"buildOut", 2}, {"transition", 3}, {"actionBuild", 4}, {"magicMove", 0}, {"", 0}};
    for (const auto& t : types) {
        OBValue number = SWXZinjoAnimationRegistry::p_animationTypeNumberFromString(t.name);
        EXPECT_TRUE(number.isNumber());
        EXPECT_EQ(number.longLongValue(), t.number) << t.name;
    }
}

TEST(SWXZinjoAnimationRegistry, EffectsThisProgramDoesNotHoldAreLeftOutAndLookupsAnswerNone) {
    // The count decides how strict the test can be: only when no effect class is present must each
    // lookup answer none.
    size_t present = 0;
    for (const std::string& name : SWXZinjoAnimationRegistry::supportedAnimations()) present += obClassNamed(name) ? 1 : 0;
    Ref<SWXZinjoAnimationRegistry> registry = SWXZinjoAnimationRegistry::make();
    if (present == 0) {
        EXPECT_EQ(registry->classCount(), 0u);
    }
    const struct { const char* name; const char* type; } lookups[] = {
        {"com.orivane.Deskora.Showdeck.FromDarkness", "buildIn"},
        {"com.orivane.Deskora.Showdeck.Droplet", "transition"},
        {"unknown", "buildOut"},
        {"", "none"},
    };
    for (const auto& l : lookups) {
        if (present == 0) {
            EXPECT_FALSE(registry->effectClassWithName_andType(l.name, l.type)) << l.name;
        }
        // Holds whichever classes are present, because both calls must agree on the same name and
        // type.
        EXPECT_EQ(registry->containsEffect_ofType(l.name, l.type), registry->effectClassWithName_andType(l.name, l.type) != nullptr);
    }
    // The unknown type is looked up as 0, and no effect has this name, so the answer is none in
    // any program.
    EXPECT_FALSE(registry->effectClassWithName_andType("unknown", "magicMove"));
}

TEST(SWXZinjoAnimationRegistry, FindsFlameForBuildsInAndOutOnly) {
    Ref<SWXZinjoAnimationRegistry> registry = SWXZinjoAnimationRegistry::make();
    const std::string flame = "com.orivane.Deskora.Showdeck.QLVFlame";
    struct Case { const char* type; bool found; };
    // One class must be found under two types and under no other, which shows that the type is
    // part of the key and not just the name.
    for (const Case& k : {Case{"buildIn", true}, Case{"buildOut", true}, Case{"transition", false}, Case{"actionBuild", false}}) {
        OBClass* cls = registry->effectClassWithName_andType(flame, k.type);
        EXPECT_EQ(cls != nullptr, k.found) << k.type;
        // EXPECT_EQ does not stop the test on failure, so the null check keeps a missing class
        // from crashing it.
        if (cls) {
            EXPECT_EQ(cls->name(), "SWBuildFlame");
        }
    }
    // The flame effect alone gives two entries, one for each build type.
    EXPECT_GE(registry->classCount(), 2u);
}

TEST(SWXZinjoAnimationRegistry, FindsFromDarknessBlurVanishAndFireworksForTheTypesTheyPlay) {
    Ref<SWXZinjoAnimationRegistry> registry = SWXZinjoAnimationRegistry::make();
    // The flags in and out say whether the effect must be found for "buildIn" and "buildOut".
    // Vanish plays only out and Fireworks only in, so a registry that ignored an effect's own
    // types would fail here.
    struct Case { const char* name; const char* cls; bool in, out; };
    for (const Case& k : {Case{"com.orivane.Deskora.Showdeck.FromDarkness", "SWBuildFromDarkness", true, true},
                          Case{"com.orivane.Deskora.Showdeck.Blur", "SWBuildBlur", true, true},
                          Case{"com.orivane.Deskora.Showdeck.Vanish", "SWBuildVanish", false, true},
                          Case{"com.orivane.Deskora.Showdeck.SWFireworks", "SWBuildFireworks", true, false}}) {
        // The expected answer for "transition" is false for each effect, as these are all builds.
        for (const auto& [type, found] : {std::pair{"buildIn", k.in}, std::pair{"buildOut", k.out}, std::pair{"transition", false}}) {
            OBClass* cls = registry->effectClassWithName_andType(k.name, type);
            EXPECT_EQ(cls != nullptr, found) << k.name << " " << type;
            if (cls) {
                EXPECT_EQ(cls->name(), k.cls);
            }
        }
    }
}
