#pragma once
// How the tools print: one line of tab-separated fields, flushed at once so a
// test reading the pipe sees it; a failure as "<tool>: <what failed>" on
// standard error with status 1.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class ToolOutput {
public:
    static void line(const std::vector<std::string>& fields);
    // Text from outside made safe for one line of a terminal: line breaks, tabs, other control
    // characters (C0, DEL, C1) and bytes that are not UTF-8 are written as escapes ("\n", "\x1b",
    // "\u009b"), and a backslash as "\\", so a value can neither forge a line nor drive the terminal.
    static std::string printable(std::string_view text);
    // `text` made printable, a line break, flushed at once; nothing when `out` is null.
    static void printLine(std::FILE* out, std::string_view text);
    // 0 when ok, else prints the failure and answers 1.
    static int done(std::string_view tool, bool ok, const std::string& failure);
};
