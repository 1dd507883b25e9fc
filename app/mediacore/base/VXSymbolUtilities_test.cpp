#include "app/mediacore/base/VXSymbolUtilities.h"

#include <gtest/gtest.h>

namespace {
const std::string kFixture = std::string(VYN_HELPERS_DIR) + "/libvx_symbol_fixture.so";
}

TEST(VXSymbolUtilities, FindsSymbolsAndTheirStringsInALibraryByPath) {
    void* answer = VXSymbolUtilities::symbolFromFrameworkPath_forSymbolName(kFixture, "VXFixtureAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(*static_cast<const int*>(answer), 42);
    EXPECT_EQ(VXSymbolUtilities::stringFromFrameworkPath_forSymbolName(kFixture, "VXFixtureGreeting"), "hello from a library");

    EXPECT_EQ(VXSymbolUtilities::symbolFromFrameworkPath_forSymbolName(kFixture, "VXFixtureMissing"), nullptr);
    EXPECT_EQ(VXSymbolUtilities::stringFromFrameworkPath_forSymbolName(kFixture, "VXFixtureMissing"), std::nullopt);
    EXPECT_EQ(VXSymbolUtilities::stringFromFrameworkPath_forSymbolName(kFixture, "VXFixtureNumber"), std::nullopt);
    EXPECT_EQ(VXSymbolUtilities::symbolFromFrameworkPath_forSymbolName("/nonexistent/library.so", "VXFixtureAnswer"), nullptr);
}
