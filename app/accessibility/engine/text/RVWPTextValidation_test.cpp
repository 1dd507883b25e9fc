// The validation pass over the text classes the text categories use: the engine
// this program links answers every one (a failure is named with its encoding).
#include "app/accessibility/engine/RVAccessibilityValidationLists.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The shapes, styles and theme the text shape, equation and style categories read.
TEST(RVWPTextValidation, EveryShapeStyleAndThemeMemberTheShapeAndStyleCategoriesUseIsThere) {
    const std::vector<std::string_view> owners = {"RVWPShapeRep", "RVWPShapeInfo", "RVWPShapeStyle", "RVSTheme",
                                                  "RVWPListStyle", "RVWPParagraphStyle", "RVSStyle", "RVDShapeRep"};
    std::vector<std::string> failing;
    size_t checked = 0;
    for (auto checks : {RVAccessibilityEngineValidationChecks(), RVAccessibilityExtraValidationChecks()}) {
        for (const RVAccessibilityValidationCheck& check : checks) checked += std::find(owners.begin(), owners.end(), check.owner) != owners.end();
        RVAccessibilityValidationCapture capture;
        for (const RVAccessibilityValidationCheck* check : RVAccessibilityRunValidationChecks(checks, false, false))
            if (std::find(owners.begin(), owners.end(), check->owner) != owners.end())
                failing.push_back(RVAccessibilityDescribeValidationCheck(*check));
    }
    EXPECT_GE(checked, 20u);
    EXPECT_EQ(failing, std::vector<std::string>{});
}
