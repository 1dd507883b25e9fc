#include "app/accessibility/app/DXBookPluginAccessibility.h"

#include "app/accessibility/app/VXAccessibilityStopTesting.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DXBookPluginAccessibility, AnchorClassIsRegisteredAndItsTableAnswers) {
    EXPECT_NE(OBRegistry::shared().classNamed("DXBookPluginAccessibility"), nullptr);
    EXPECT_EQ(DXAXLocString("page.num"), "page %@");
    EXPECT_EQ(DXAXLocString("footnote.link"), "Footnote");
    RVAccessibilityValidationCapture capture(false, false);
    EXPECT_EQ(DXAXLocString("no.such.key"), std::nullopt);
}

TEST(DXBookPluginAccessibility, MissingTextIsLoggedThenStopsWhileChecking) {
    expectStopsWhileChecking([] { (void)DXAXLocString("no.such.key"); }, "String could not be found for key: no.such.key");
}

TEST(DXBookPluginAccessibility, DurationsInWords) {
    struct Case {
        double seconds;
        std::optional<std::string> words;
    };
    const Case cases[] = {
        {3723, "one hour, two minutes, three seconds"},
        {90, "one minute, thirty seconds"},
        {0, "zero seconds"},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DXAXDurationStringForDuration(c.seconds), c.words) << c.seconds;
}
