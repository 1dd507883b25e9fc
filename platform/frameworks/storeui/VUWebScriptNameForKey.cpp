/*
 * Searches a small table from the front, so the first entry wins for a repeated key, while the key
 * list keeps such repeats.
 */
#include "platform/frameworks/storeui/VUWebScriptNameForKey.h"

std::optional<std::string> VUWebScriptNameForKey(std::string_view key, std::span<const VUWebScriptName> names) {
    for (const VUWebScriptName& n : names)
        if (n.key == key) return std::string(n.scriptName);
    return std::nullopt;
}

std::vector<std::string> VUWebScriptKeys(std::span<const VUWebScriptName> names) {
    std::vector<std::string> keys;
    for (const VUWebScriptName& n : names) keys.emplace_back(n.key);
    return keys;
}
