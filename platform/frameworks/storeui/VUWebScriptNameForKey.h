#pragma once
// A script object's names for its keys, as a table of (script name, key) pairs.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct VUWebScriptName {
    std::string_view scriptName;
    std::string_view key;
};

// The script name the table lists for the key; none when it does not list the key.
std::optional<std::string> VUWebScriptNameForKey(std::string_view key, std::span<const VUWebScriptName> names);
// The table's keys, in its order.
std::vector<std::string> VUWebScriptKeys(std::span<const VUWebScriptName> names);
