/*
 * Checks that loading the fonts is done once: the loader is called twice directly and once by
 * selector through the runtime, and all three must answer the same count above 0.
 */
#include "RVWPEquationInfo.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(RVWPEquationInfo, TheMathMLFontsAreAddedOnce) {
    // fonts-stix is installed by scripts/setup.
    ASSERT_TRUE(std::filesystem::is_directory(RVWPEquationInfo::kMathMLFontFolder));
    const uint64_t added = RVWPEquationInfo::forceLoadAllMathMLFonts();
    EXPECT_GT(added, 0u);
    EXPECT_EQ(RVWPEquationInfo::forceLoadAllMathMLFonts(), added) << "the second call loads nothing again";
    EXPECT_EQ(obSendBoxed(obClassNamed("RVWPEquationInfo"), obSel("forceLoadAllMathMLFonts")).unsignedLongLongValue(), added);
}
