#pragma once
// The screen reader's options of folians-book's read, drive and listen (folians-book-read-accessibility.h says
// what each does): words only, so a program that reads them links no screen reader.
#include "tools/support/ToolArguments.h"

#include <optional>
#include <string>

struct FoliansBookAccessibilityOptions {
    bool enabled = false, json = false, activate = false, appearance = false;
    std::optional<int> swipes;
    std::optional<std::string> action;
    // The scroll gesture's side: "left", "right", "next" or "previous".
    std::optional<std::string> scroll;
    // Takes one of the options above when it is next; false otherwise.
    bool take(ToolArguments& args);
    // A usage problem of the options taken together (empty when none).
    std::string problem() const;
};
