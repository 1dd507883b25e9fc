#pragma once
// The book app's category over the DOM node: its description lists the node's
// subtree, one line "name[address]" per node, so a page's structure shows in
// what the screen reader logs. Book pages are outside data: the listing stops
// 256 levels down and at 1 MiB.
#include <string_view>

inline constexpr std::string_view BooksDOMNodeAccessibilityName = "BooksDOMNodeAccessibility";
