#include "tools/support/ToolOutput.h"

#include <gtest/gtest.h>

TEST(ToolOutput, PrintableTextHoldsNoLineBreakOrTerminalControl) {
    const struct {
        std::string text, printed;
    } cases[] = {
        {"plain words, café, 本", "plain words, café, 本"},
        {"a\n<- Response ErrorCode=0", "a\\n<- Response ErrorCode=0"},
        {"\r\t\x1b[2J\x07\x7f", "\\r\\t\\x1b[2J\\x07\\x7f"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\xc2\x9b" "31m", "\\u009b31m"},            // a C1 control written as UTF-8
        {"\x9b" "31m \xff \xc0\xaf", "\\x9b31m \\xff \\xc0\\xaf"},  // bytes that are no UTF-8
        {"\xe2\x82", "\\xe2\\x82"},                  // a sequence cut short
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToolOutput::printable(c.text), c.printed) << c.printed;
}
