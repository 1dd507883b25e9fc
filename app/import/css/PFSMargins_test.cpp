/*
 * Runs short declaration strings through the real style parser and checks the length that reaches
 * each side. The helper wraps the text in one rule, copies that rule's values into a property set
 * and maps them onto a starting set of sides, so each case covers parsing and mapping together.
 */
#include "app/import/css/PFSMargins.h"

#include "app/import/css/PFSPropertySet.h"
#include "app/import/css/PFSStyleParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The four sides (left, top, right, bottom) a sheet's declarations give.
struct Sides {
    double left, top, right, bottom;
    bool operator==(const Sides&) const = default;
};

// A start of -65536 equals kNotGiven, so a side still holding it at the end was never given a
// length.
Sides margins(const char* declarations, Sides start = {-65536, -65536, -65536, -65536}, double basis = 300) {
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache((std::string("p{") + declarations + "}").c_str(), rules,
                                                                       fonts, {}, nullptr);
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    for (const auto& [name, values] : *rules.entries().at(0).second) set->addPropertyValue_forProperty(values, name);
    PFSMarginPropertyNames names{"margin", "margin-left", "margin-right", "margin-top", "margin-bottom"};
    PFSMargins::mapMarginStyleProperty(*set, names, &start.left, &start.top, &start.right, &start.bottom, 12, basis);
    return start;
}

TEST(PFSMargins, SidePropertiesWinOverTheShorthandWhateverTheirOrder) {
    const double none = -65536;
    // With font size 12 and basis 300, 2em gives 24 and 10% gives 30. Five shorthand values put
    // the first on all sides, and a side property with two values takes the last.
    const struct {
        const char* declarations;
        Sides sides;
    } cases[] = {
        {"margin: 1px 2px 3px 4px", {4, 1, 2, 3}},
        {"margin-top: 5px; margin: 1px 2px 3px 4px", {4, 5, 2, 3}},
        {"margin: 1px 2px", {2, 1, 2, 1}},
        {"margin: 1px 2px 3px", {2, 1, 2, 3}},
        {"margin: 1px 2px 3px 4px 5px", {1, 1, 1, 1}},
        {"margin-left: 10%", {30, none, none, none}},
        {"margin-top: 2em", {none, 24, none, none}},
        {"margin: auto; margin-left: 1px 2px", {2, none, none, none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declarations);
        EXPECT_EQ(margins(c.declarations), c.sides);
    }
    // A side that already has a length is added to: 5 + 3 = 8.
    EXPECT_EQ(margins("margin-left: 3px", {5, -65536, -65536, -65536}), (Sides{8, none, none, none}));
}

}  // namespace
