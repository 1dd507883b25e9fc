/*
 * Builds frozen selectors from short component strings and checks how they sort, hash, compare,
 * weigh and match an element's chain. The helper goes through the public adders, so an expected
 * value can depend on the order in which components were added as well as on which ones they are.
 * Hash and equality keep that order, while tail matching accepts either order, and the tests pin
 * the difference.
 */
#include "app/import/css/PFSStyleSelector.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A frozen selector of compounds, each a list of "mark + name" components.
Ref<PFSStyleSelector> selector(std::initializer_list<std::vector<std::string>> compounds, uint64_t order = 0) {
    Ref<PFSStyleSelector> s = PFSStyleSelector::makeWithParseOrder(order);
    for (const auto& compound : compounds) {
        PFSStyleSimpleSelector* c = s->addSimpleSelector();
        for (const std::string& component : compound) {
            // The first character picks the adder and the rest is the name, so a component needs
            // at least its mark. A lone "." gives an empty name, which is how the empty class case
            // is built.
            const std::string name = component.substr(1);
            switch (component[0]) {
            case '!': PFSSelectorAddElementName(c, name); break;
            case '#': PFSSelectorAddIdentifier(c, name); break;
            case '.': PFSSelectorAddClassName(c, name); break;
            case '$': PFSSelectorAddAttribute(c, name); break;
            default: PFSSelectorAddPseudoClass(c, name); break;
            }
        }
    }
    // Freezing comes last because the selector's hash stays 0 until then.
    s->freeze();
    return s;
}

TEST(PFSStyleSelector, ComponentsAreSortedAndHashedInTheOrderAdded) {
    // Added as .b, .a, !p but stored as !p, .a, .b, since '!' is a lower byte than '.'.
    Ref<PFSStyleSelector> s = selector({{".b", ".a", "!p"}});
    EXPECT_EQ(s->simpleSelectors()[0]->components, (std::vector<std::string>{"!p", ".a", ".b"}));

    Ref<PFSStyleSelector> p = PFSStyleSelector::makeWithParseOrder(0);
    PFSSelectorAddElementName(p->addSimpleSelector(), "p");
    EXPECT_EQ(p->hash(), 0u) << "unfrozen";
    // The compound's own hash grows with each added name, so it is set before the selector is
    // frozen.
    EXPECT_EQ(p->simpleSelectors()[0]->hash, 36342608620700655u);
    p->freeze();
    EXPECT_EQ(p->hash(), 13176048764211116146u);
    // A second freeze must leave the hash alone rather than fold the compounds in again.
    p->freeze();
    EXPECT_EQ(p->hash(), 13176048764211116146u);
    EXPECT_EQ(selector({{"!div"}, {"!p"}})->hash(), 7550284601379391931u);

    // Bytes above 0x7F hash as negative values: names that differ there differ in hash.
    EXPECT_NE(selector({{"!caf\xc3\xa9"}})->hash(), selector({{"!caf\xc3\xa8"}})->hash());
    // An empty class name adds nothing.
    EXPECT_TRUE(selector({{"."}})->simpleSelectors()[0]->components.empty());
}

TEST(PFSStyleSelector, EqualityIgnoresParseOrderButNotTheOrderOfHashing) {
    EXPECT_TRUE(selector({{"!p", ".a"}}, 1)->isEqual(selector({{"!p", ".a"}}, 7).get()));
    EXPECT_EQ(selector({{"!p", ".a"}}, 1)->hash(), selector({{"!p", ".a"}}, 7)->hash());
    Ref<PFSStyleSelector> ab = selector({{"!p", ".a", ".b"}});
    Ref<PFSStyleSelector> ba = selector({{"!p", ".b", ".a"}});
    // Both sort to the same components, yet the hash took the names as .a .b in one and .b .a in
    // the other, so the two are unequal as keys.
    EXPECT_EQ(ab->simpleSelectors()[0]->components, ba->simpleSelectors()[0]->components);
    EXPECT_NE(ab->hash(), ba->hash());
    EXPECT_FALSE(ab->isEqual(ba.get()));
    Ref<PFSStyleSelector> query = selector({{"!p", ".a", ".b"}});
    EXPECT_TRUE(ab->matchesTailOf(*query));
    EXPECT_TRUE(ba->matchesTailOf(*query));
    EXPECT_FALSE(selector({{"!p"}})->isEqual(selector({{"!p"}, {"!p"}}).get()));
}

TEST(PFSStyleSelector, SpecificityIsTheWeightsAboveTheParseOrder) {
    // Two element names sum to 512 in the high half, and the parse order 3 sits in the low half.
    // Parse order therefore decides only between equal weights.
    EXPECT_EQ(selector({{"!div"}, {"!p"}}, 3)->specificity(), (uint64_t(512) << 32) + 3);
    EXPECT_EQ(selector({{"#a"}}, 0)->specificity(), uint64_t(16777216) << 32);
    EXPECT_EQ(selector({{".a", "$x=y", "%hover"}}, 0)->specificity(), uint64_t(3 * 65536) << 32);
    EXPECT_GT(selector({{".a"}}, 0)->specificity(), selector({{"!div"}, {"!p"}}, 9)->specificity());
}

TEST(PFSStyleSelector, RulesMatchTheLastPositionsOfTheChain) {
    Ref<PFSStyleSelector> chain = selector({{"!div"}, {"!p", ".x"}});
    const struct {
        Ref<PFSStyleSelector> rule;
        bool matches;
    } cases[] = {
        {selector({{"!p"}}), true},
        {selector({{"!div"}, {"!p"}}), true},
        {selector({{"!p", ".x"}}), true},
        {selector({{"!p", ".y"}}), false},
        {selector({{"!body"}, {"!p"}}), false},
        {selector({{"!body"}, {"!div"}, {"!p"}}), false},
        {selector({{"!*"}}), false},
        {selector({{"!p", ".x", ".x"}}), false},
        {selector({{"!p", "%hover"}}), false},
        {selector({}), true},
    };
    // The two-compound chain refuses a three-compound rule, and an empty rule matches because
    // nothing is left to compare. "!*" is no wildcard here: it fails since the chain holds no "*"
    // component. A doubled .x needs two in the chain.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule->cssText());
        EXPECT_EQ(c.rule->matchesTailOf(*chain), c.matches);
    }
    EXPECT_TRUE(selector({{"!p", ".a", ".a"}})->matchesTailOf(*selector({{"!p", ".a", ".a"}})));
    // "!*" does match a query that holds the same component literally.
    EXPECT_TRUE(selector({{"!*"}})->matchesTailOf(*PFSStyleSelector::allElementsSelector()));
    EXPECT_EQ(PFSStyleSelector::allElementsSelector(), PFSStyleSelector::allElementsSelector());
}

TEST(PFSStyleSelector, CharacterClasses) {
    EXPECT_EQ(PFSStyleSelector::characterClass('a'), 0);
    EXPECT_EQ(PFSStyleSelector::characterClass(':'), 0);
    EXPECT_EQ(PFSStyleSelector::characterClass('.'), 1);
    EXPECT_EQ(PFSStyleSelector::characterClass('#'), 3);
    EXPECT_EQ(PFSStyleSelector::characterClass('['), 4);
    EXPECT_EQ(PFSStyleSelector::characterClass(']'), 5);
    EXPECT_EQ(PFSStyleSelector::characterClass(' '), 6);
    // A byte above 0x7F falls in the same class as the space.
    EXPECT_EQ(PFSStyleSelector::characterClass('\xe9'), 6);
}

}  // namespace
