#pragma once
// A language identifier in its canonical form ("en_us", "EN-US" → "en-US"; "iw" → "he"), through ICU's
// locale canonicalisation. Empty for empty input or input ICU cannot read; identifiers past 157 bytes (ICU's
// longest full identifier) are not read.

#include <string>
#include <string_view>

std::string OBCanonicalLanguageIdentifier(std::string_view identifier);
