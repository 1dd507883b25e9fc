/*
 * Renders sets and dictionaries as single-line text. oneLine and RKStringWithDictionary call each
 * other, so nested values are written out at any depth.
 */
#include "platform/frameworks/rekeep/RKStringWithCollections.h"

namespace {

std::string oneLine(const OBValue& value) {
    if (value.isDictionary()) return RKStringWithDictionary(value.dictionary());
    if (value.isArray()) {
        std::string text = "(";
        // Elements recurse, so a nested dictionary appears in braces inside the parentheses, as in
        // "(a, {k = b})".
        for (size_t i = 0; i < value.array().size(); ++i) text += (i ? ", " : "") + oneLine(value.array()[i]);
        return text + ")";
    }
    std::string text = value.description();
    // A value's own description may span lines; newlines become spaces to keep the log entry
    // whole.
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

std::string RKStringWithSet(const std::optional<std::set<std::string>>& set) {
    // No set differs from an empty one, which prints as "{()}".
    if (!set) return "(null)";
    std::string text = "{(";
    bool first = true;
    for (const std::string& item : *set) {
        text += (first ? "" : ", ") + item;
        first = false;
    }
    return text + ")}";
}

std::string RKStringWithDictionary(const OBDictionary& dictionary) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : dictionary) {
        text += (first ? "" : "; ") + key + " = " + oneLine(value);
        first = false;
    }
    return text + "}";
}
