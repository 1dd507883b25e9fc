#pragma once
// How the tools print: one line of tab-separated fields, flushed at once so a
// test reading the pipe sees it; a failure as "<tool>: <what failed>" on
// standard error with status 1.

#include <string>
#include <string_view>
#include <vector>

class ToolOutput {
public:
    static void line(const std::vector<std::string>& fields);
    // 0 when ok, else prints the failure and answers 1.
    static int done(std::string_view tool, bool ok, const std::string& failure);
};
