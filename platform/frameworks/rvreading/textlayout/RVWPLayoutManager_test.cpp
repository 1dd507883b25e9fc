#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"

#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"

namespace {

using RVWPLayoutManagerTest = RVWPLayoutTest;

TEST_F(RVWPLayoutManagerTest, BreaksMakeLinesAndTargets) {
    struct Case {
        std::string text;
        std::vector<std::vector<TRVWPLine>> targets;
    };
    const Case cases[] = {
        // Words to the width (40 = ten units); a line feed ends the paragraph.
        {"aaa bbb ccc\ndd", {{{0, 8, 0, 6, 28}, {8, 4, 0, 15, 12}, {12, 2, 0, 24, 8}}}},
        // A line separator ends the line inside the paragraph.
        {"aa\u2028bb", {{{0, 3, 0, 6, 8}, {3, 2, 0, 15, 8}}}},
        // A column break in a one-column target and a page break both start the next target.
        {"aa\x05" "bb\x0C" "cc", {{{0, 3, 0, 6, 8}}, {{3, 3, 0, 6, 8}}, {{6, 2, 0, 6, 8}}}},
        // An overlong word breaks between characters.
        {"abcdefghijklm", {{{0, 10, 0, 6, 40}, {10, 3, 0, 15, 12}}}},
    };
    for (const Case& c : cases) {
        auto s = storage(c.text);
        auto m = manager(s.get());
        auto targets = paginate(*m, {40, 100});
        ASSERT_EQ(targets.size(), c.targets.size()) << c.text;
        for (size_t t = 0; t < targets.size(); ++t) EXPECT_EQ(lines(*targets[t]), c.targets[t]) << c.text << " target " << t;
    }
}

}  // namespace
