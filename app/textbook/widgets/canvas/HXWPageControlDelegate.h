#pragma once
// What a page control asks its delegate (sent by name, the delegate its owner
// sets): the dot layers of each state (0 normal, 1 current), perhaps per page,
// the text mode's font and colour, and what the reader did.

inline constexpr const char* HXWPageControlDelegateProtocol = "HXWPageControlDelegate";
