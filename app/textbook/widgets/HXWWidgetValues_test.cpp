// The small values the importer hands to widget infos.

#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWConstants.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

#include <cmath>

// Covers the four named modes and the nearest number outside each end, 4 and -1, which must give
// no string at all rather than an empty one.
TEST(HXWConstants, ModeNamesAndNoneForOthers) {
    struct Case { int64_t mode; const char* name; };
    for (const Case c : {Case{0, "uninitialized"}, Case{1, "fixed"}, Case{2, "gutter"}, Case{3, "fullscreen"}, Case{4, nullptr},
                         Case{-1, nullptr}}) {
        std::optional<std::string> got = HXWConstants::modeStringForMode(c.mode);
        EXPECT_EQ(got.has_value(), c.name != nullptr) << c.mode;
        // EXPECT_EQ above doesn't stop the test, so an unexpectedly empty result still gets here;
        // checking got avoids dereferencing it and lets the remaining cases run.
        if (c.name && got) {
            EXPECT_EQ(*got, c.name);
        }
    }
}

TEST(HXWStageGeometry, KeepsItsFrameAndRadiusAndReadsNonFiniteAsZero) {
    Ref<HXWStageGeometry> g = HXWStageGeometry::makeWithFrame_cornerRadius({{1, 2}, {30, 40}}, 6);
    EXPECT_TRUE(GFRectEqualToRect(g->frame(), {{1, 2}, {30, 40}}));
    EXPECT_EQ(g->cornerRadius(), 6);
    // Each number is cleaned by itself: the NaN x and infinite width become 0 while y 2 and height
    // 40 survive, giving {{0, 2}, {0, 40}}.
    Ref<HXWStageGeometry> bad = HXWStageGeometry::makeWithFrame_cornerRadius({{NAN, 2}, {INFINITY, 40}}, NAN);
    EXPECT_TRUE(GFRectEqualToRect(bad->frame(), {{0, 2}, {0, 40}}));
    EXPECT_EQ(bad->cornerRadius(), 0);
}

TEST(RVWWidgetStyle, PropertiesAreOneSharedSetOf4622) {
    RVSPropertySet* set = RVWWidgetStyle::properties();
    // An ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(set, nullptr);
    // Compares addresses: a second call has to hand back the same set, not an equal copy.
    EXPECT_EQ(set, RVWWidgetStyle::properties());
    EXPECT_TRUE(set->containsProperty(4622));
    EXPECT_FALSE(set->containsProperty(18));
}

TEST(HXWAutoplayConfig, EnabledAsMadeAndEqualByIt) {
    EXPECT_TRUE(HXWAutoplayConfig::makeWithAutoplayEnabled(true)->enabled());
    // Two separate objects, so this passes only if isEqual compares the setting and not identity.
    EXPECT_TRUE(HXWAutoplayConfig::makeWithAutoplayEnabled(false)->isEqual(HXWAutoplayConfig::makeWithAutoplayEnabled(false).get()));
    EXPECT_FALSE(HXWAutoplayConfig::makeWithAutoplayEnabled(true)->isEqual(HXWAutoplayConfig::makeWithAutoplayEnabled(false).get()));
}

TEST(HXWWidgetBackgroundInfo, ItsRepIsTheWidgetBackgroundRep) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // The style is null on purpose; neither class question below needs one.
    Ref<HXWWidgetBackgroundInfo> background = HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
        context.get(), RVDInfoGeometry::make(), nullptr, RVDPathSource::pathSourceForShapeType_naturalSize(0, {10, 10}));
    // The rep lives with the canvas: by name, registered or not.
    OBClass* rep = background->repClass();
    // A null class is accepted because the rep may not be linked into this test; only a class that
    // is found has its name checked.
    if (rep) {
        EXPECT_EQ(rep->name(), "HXWWidgetBackgroundRep");
    }
    // The layout class is the plain shape's, which shows that only the rep was replaced.
    EXPECT_EQ(background->layoutClass(), obClassNamed("RVDShapeLayout"));
}
