#include "platform/frameworks/rekeep/RKRelativePath.h"

#include <gtest/gtest.h>

TEST(RKRelativePath, Validity) {
    struct Case { std::string_view path; bool valid; };
    const Case cases[] = {
        {"", true}, {"Library", true}, {"Library/Preferences/a.plist", true}, {"..foo/bar..", true},
        {"/etc/passwd", false}, {"Library/../../etc", false}, {"..", false}, {"./a", false},
        {"a//b", false}, {"a/", false}, {std::string_view("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(RKIsValidRelativePath(c.path), c.valid) << c.path;
    EXPECT_EQ(RKStringByAppendingSlash("/var/mobile"), "/var/mobile/");
    EXPECT_EQ(RKStringByAppendingSlash("/"), "/");
}
