#pragma once
// A decoder's table of the strings a document repeats (a kind, a phase, a client, the keys in
// every record of a list): each is made once and every later one shares it, so a list's records
// cost no allocation for them. A key short enough to be held in place costs none anyway and is
// never looked up; past the table's bounds strings are made as they come.

#include "platform/core/OBValue.h"

#include <string_view>
#include <unordered_map>

class OBSharedStrings {
public:
    static constexpr size_t MaximumLength = 64;
    static constexpr size_t MaximumCount = 1024;

    // The string as a value, shared with an earlier equal one of the document where there was one.
    OBValue value(std::string_view text);
    // The same for a dictionary key: its text shared with earlier keys and strings equal to it.
    OBDictionaryKey key(std::string_view text);

private:
    // Views into the values' own (shared, never moving) bytes.
    std::unordered_map<std::string_view, OBValue> _strings;
};
