/*
 * Checks that a list style is described by the label type of its top level, by building real
 * styles, setting property 180 and asking the two selectors for their strings. Both must agree for
 * each row of the table, including those that expect no description.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"

namespace {
class RVWPListStyleAccessibility : public RVWPTextAccessibilityTest {};
}  // namespace

TEST_F(RVWPListStyleAccessibility, AListStyleIsDescribedByItsTopLevelsLabelType) {
    // A function-level static installs the categories a single time, even if the test is repeated
    // in the same process.
    static bool once = (RVAccessibilityInstallSafeCategories({"RVWPListStyleAccessibility", "RVWPParagraphStyleAccessibility"}), true);
    (void)once;
    struct Case {
        OBValue types;  // property 180; none: the style has no levels set
        const char* key;  // none: no description
    };
    const Case cases[] = {
        {OBValue(OBArray{OBValue(int64_t(3)), OBValue(int64_t(2))}), "list.number"},
        {OBValue(OBArray{OBValue(int64_t(2))}), "list.bullet"},
        {OBValue(OBArray{OBValue(int64_t(1))}), "list.image"},
        {OBValue(OBArray{OBValue(int64_t(0))}), nullptr},
        {OBValue(OBArray{OBValue(int64_t(7))}), nullptr},
        {OBValue(OBArray{}), nullptr},
        {OBValue(), nullptr},
    };
    for (const Case& c : cases) {
        Ref<RVSStyle> list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "List", nullptr, false);
        // A null row leaves the property unset, which tests a style without the value and not one
        // that holds null.
        if (!c.types.isNull()) list->setValue_forProperty(c.types, 180);
        const std::string expected = c.key ? RVAccessibilityLocalizedString(c.key) : std::string();
        // The key is printed on failure because the rows share one assertion.
        EXPECT_EQ(ask<std::string>(list.get(), "rvaxListType"), expected) << (c.key ? c.key : "none");
        EXPECT_EQ(ask<std::string>(list.get(), "rvaxDescription"), expected);
    }
}
