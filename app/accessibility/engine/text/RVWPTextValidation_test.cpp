// The validation pass over the text classes the text categories use: the engine
// this program links answers every one (a failure is named with its encoding).
#include "app/accessibility/engine/RVAccessibilityValidationLists.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Shapes, placeholders, tabs, fonts, search and styles belong to the categories over them.
bool isTextClassOfTheseCategories(std::string_view owner) {
    if (!owner.starts_with("RVWP") || owner.ends_with("Style") || owner.ends_with("Delegate")) return false;
    for (std::string_view other : {"RVWPShape", "RVWPPlaceholder", "RVWPTabs", "RVWPFontCache", "RVWPSearch"})
        if (owner.starts_with(other)) return false;
    return true;
}

}  // namespace

TEST(RVWPTextValidation, EveryTextClassAndMemberTheCategoriesUseIsThere) {
    std::vector<std::string> failing;
    for (auto checks : {RVAccessibilityEngineValidationChecks(), RVAccessibilityExtraValidationChecks()}) {
        RVAccessibilityValidationCapture capture;
        for (const RVAccessibilityValidationCheck* check : RVAccessibilityRunValidationChecks(checks, false, false)) {
            if (isTextClassOfTheseCategories(check->owner)) failing.push_back(RVAccessibilityDescribeValidationCheck(*check));
        }
    }
    EXPECT_EQ(failing, std::vector<std::string>{});
}
