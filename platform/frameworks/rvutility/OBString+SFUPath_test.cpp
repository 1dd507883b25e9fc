/*
 * Runs the relative path function over a table of paths, with and without permission to climb out
 * of the base folder.
 */
#include "platform/frameworks/rvutility/OBString+SFUPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(SFUPath, RelativePathsTable) {
    struct Case { const char* path; const char* base; bool back; std::optional<std::string> want; };
    // "/a//b/./c/../d" resolves to a, b, d before it is compared. The last two rows allow
    // backtracking and still give nothing, because one of their paths is not absolute.
    const Case cases[] = {
        {"/a/b/c.xhtml", "/a", false, "b/c.xhtml"},
        {"/a/b/c.xhtml", "/a/b", false, "c.xhtml"},
        {"/a/b", "/a/b/", false, "."},
        {"/a/x/c", "/a/b", false, std::nullopt},
        {"/a/x/c", "/a/b", true, "../x/c"},
        {"/x", "/a/b", true, "../../x"},
        {"/a//b/./c/../d", "/a", false, "b/d"},
        {"/ab/c", "/a", false, std::nullopt},  // a shared prefix is not a shared folder
        {"a/b", "/a", true, std::nullopt},
        {"/a", "", true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sfu_stringWithPathRelativeTo_allowBacktracking(c.path, c.base, c.back), c.want) << c.path << " " << c.base;
}
