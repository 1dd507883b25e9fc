#include "platform/frameworks/storefw/VIClientIdentifier.h"

#include <gtest/gtest.h>

TEST(VIClientIdentifier, IsTheLastNameOfTheBundleIdentifier) {
    const std::pair<const char*, const char*> cases[] = {
        {"com.orivane.Folians", "Folians"}, {"Folians", "Folians"}, {"com.orivane.", ""}, {"", ""}};
    for (const auto& [bundle, client] : cases) EXPECT_EQ(VIClientIdentifierForBundleIdentifier(bundle), client) << bundle;
}
