#pragma once
// Where words may be hyphenated, from the system's hyphenation patterns for
// a language ("en-US", "de"); each language's patterns load once, on first
// use, and stay for the process. Without patterns for a language, and for
// words longer than kMaximumWordLength, there are no points.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GFFont;

class LayoutHyphenation {
public:
    static constexpr size_t kMaximumWordLength = 100;  // UTF-16 units
    static constexpr const char* kDefaultLanguage = "en-US";

    // The UTF-16 offsets inside the word where it may break with a hyphen.
    static std::vector<size_t> pointsInWord(std::u16string_view word, const std::string& language);
    // What a line broken inside a word ends with in the font: its hyphen (U+2010) when the
    // font has one, else the hyphen-minus. Layout measures it and painting draws it.
    static std::u16string hyphenIn(const GFFont& font);

private:
    LayoutHyphenation() = delete;
};
