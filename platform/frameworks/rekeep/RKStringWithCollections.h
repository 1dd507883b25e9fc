#pragma once
// One-line text forms of collections, for log lines.

#include "platform/core/OBValue.h"

#include <optional>
#include <set>
#include <string>

// "{(a, b)}" in sorted order; "(null)" for none.
std::string RKStringWithSet(const std::optional<std::set<std::string>>& set);
// "{key = value; key = value}" in the dictionary's order.
std::string RKStringWithDictionary(const OBDictionary& dictionary);
