/*
 * Runs each ordered pair from one list, a string with itself included, through both comparisons,
 * so the ASCII shortcut cannot drift from the full one.
 */
#include "app/textbook/search/OBString+UnicharAdditions.h"

#include "platform/core/OBStringCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(OBStringUnicharAdditions, CaseInsensitiveLessOrdersAsTheCaseInsensitiveCompare) {
    // "_x" and "[a]" matter because their first characters lie between 'Z' and 'a', where folding
    // to upper case would order them differently.
    const std::vector<std::string> strings = {"",     "a",    "A",     "a3",  "B7",     "b7",       "b",  "_x",  "Zed",
                                              "zed1", "p100", "P99",   "p9",  "/6/4!/4", "/6/10!/2", "[a]", "ä",   "Äb",
                                              "é",    "e\u0301", "ǅx",  "ß",   "ss",     "\x7f",     "a\x01"};
    for (const std::string& a : strings)
        for (const std::string& b : strings)
            EXPECT_EQ(obCaseInsensitiveLess(a, b), obCaseInsensitiveCompare(a, b) == OBOrderedAscending) << "'" << a << "' '" << b << "'";
}
