/*
 * Checks the normalization, the prefix tails and the comparison from tables of cases, then sends
 * the comparison by name to the string class. The inputs mix case, runs of separators, accents and
 * blank text.
 */
#include "app/textbook/glossary/OBString+HXGlossaryAdditions.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

TEST(OBStringHXGlossaryAdditions, FoldsCaseAndCollapsesWhiteSpaceKeepingDiacritics) {
    struct Case {
        const char* text;
        const char* normalized;
        std::vector<std::string> prefixes;
    };
    // Blank text gives an empty normalized string but no prefixes at all, not a list holding one
    // empty string. Punctuation does not split: "dna-polymerase," stays one word, so only "i"
    // follows as a tail.
    const Case cases[] = {
        {"  Cell\tWall ", "cell wall", {"cell wall", "wall"}},
        {"Cell  Wall Protein", "cell wall protein", {"cell wall protein", "wall protein", "protein"}},
        {"CELL\n\r\nWALL", "cell wall", {"cell wall", "wall"}},
        {"Caf\u00e9", "caf\u00e9", {"caf\u00e9"}},
        {"x\u2028y\u00a0z", "x y z", {"x y z", "y z", "z"}},  // line separators and no-break spaces split too
        {"DNA-Polymerase, I", "dna-polymerase, i", {"dna-polymerase, i", "i"}},
        {" ", "", {}},
        {"\t\n", "", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizedStringForSearch(c.text), c.normalized) << c.text;
        EXPECT_EQ(normalizedStringsForPrefixSearch(c.text), c.prefixes) << c.text;
    }
    EXPECT_NE(normalizedStringForSearch("Caf\u00e9"), normalizedStringForSearch("cafe"));
}

TEST(OBStringHXGlossaryAdditions, ComparesNormalizedStringsWithNoneAsEmpty) {
    // "a  b" and "A B" both normalize to "a b" and so compare as the same.
    const std::string empty, spaced = "a  b", capital = "A B", apple = "apple", banana = "Banana";
    struct Case {
        const std::string* a;
        const std::string* b;
        OBComparisonResult order;
    };
    const Case cases[] = {
        {nullptr, nullptr, OBOrderedSame},
        {nullptr, &empty, OBOrderedSame},
        {&empty, nullptr, OBOrderedSame},
        {&spaced, &capital, OBOrderedSame},
        {&apple, &banana, OBOrderedAscending},
        {&banana, &apple, OBOrderedDescending},
        {nullptr, &apple, OBOrderedAscending},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizedCompare_with(c.a, c.b), c.order) << (c.a ? *c.a : "nil") << " / " << (c.b ? *c.b : "nil");
}

TEST(OBStringHXGlossaryAdditions, TheStringClassComparesByName) {
    OBClass* strings = obClassNamed("OBString");
    ASSERT_TRUE(strings);
    const OBSel compare = obSel("normalizedCompare:with:");
    // A class method is found on the metaclass, not on the class itself.
    ASSERT_TRUE(strings->metaclass()->lookupMethod(compare));
    // A signed 64-bit result, the receiver, the selector, then two objects.
    EXPECT_EQ(strings->metaclass()->lookupMethod(compare)->typeString(), "q@:@@");
    // A null value and an empty string both read as empty here, through the boxed call as through
    // the direct one.
    EXPECT_EQ(obSendBoxed(strings, compare, {OBValue(), OBValue("")}).longLongValue(), OBOrderedSame);
    EXPECT_EQ(obSendBoxed(strings, compare, {OBValue("a  b"), OBValue("A B")}).longLongValue(), OBOrderedSame);
    EXPECT_EQ(obSendBoxed(strings, compare, {OBValue("b"), OBValue("A")}).longLongValue(), OBOrderedDescending);
}
