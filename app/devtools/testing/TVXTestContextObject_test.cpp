/*
 * Checks the cleaning of block descriptions, first directly on a table of texts and then through
 * the factory method with cleaning switched on.
 */
#include "app/devtools/testing/TVXTestContextObject.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(TVXTestContextObject, ABlocksTextIsCleanedToItsStatementsOneALine) {
    struct Case {
        std::optional<std::string> text;
        std::string cleaned;
    };
    // In the fifth case the line breaks already in the text also split it, so the empty pieces
    // around the statement become one leading and one extra trailing line break.
    const Case cases[] = {
        {std::nullopt, ""},
        {"NULL", ""},
        {"nil", ""},
        {"^(id t) { [t open];   [t rotate]; }", "[t open];\n[t rotate];\n"},
        {"^(id t) {\n    [t open];\n}", "\n[t open];\n\n"},
        {"a = 1; b = 2", "a = 1;\nb = 2"},
        {"{ only; }", "only;\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(TVXTestContextObject::cleanBlockDescription(c.text), c.cleaned) << c.text.value_or("(none)");
    Ref<TVXTestContextObject> step = TVXTestContextObject::testContextObjectWithName_startBlock_description_endBlock_description_shouldCleanDescription(
        "S", nullptr, "{ x; }", nullptr, "{ y; }", true);
    EXPECT_EQ(step->startBlockDescription(), "x;\n");
    EXPECT_EQ(step->endBlockDescription(), "y;\n");
}

