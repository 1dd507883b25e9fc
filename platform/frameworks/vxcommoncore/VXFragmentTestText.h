#pragma once
// Test support: reproducible texts of mixed scripts, case and line ends, and
// random substrings of them by whole characters, for the fragment filter and
// the text index.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vxtest {

inline const std::vector<std::string>& sampleWords() {
    static const std::vector<std::string> words = {
        "the", "Reading", "LIGHT", "book", "chapter", "Grüße", "café", "naïve", "Straße", "ΟΔΟΣ", "οδός", "Ωμέγα",
        "日本語", "テキスト", "한국어", "😀", "emoji", "İstanbul", "Kraków", "ﬁnal", "e\xCC\x81t\xC3\xA9", "x", "QUERY",
        "a", "of", "and", "İ", "ǅ"};
    return words;
}

// Words joined by spaces, with a line end (LF, CR LF, CR, U+2028) now and then.
inline std::string sampleText(std::mt19937& rng, size_t words) {
    static const char* breaks[] = {"\n", "\r\n", "\r", "\xE2\x80\xA8", "\x0B"};
    const auto& vocabulary = sampleWords();
    std::string out;
    for (size_t i = 0; i < words; ++i) {
        if (i) out += (rng() % 7 == 0) ? breaks[rng() % 5] : " ";
        out += vocabulary[rng() % vocabulary.size()];
    }
    return out;
}

// The byte offsets where characters (code points) start, and the end.
inline std::vector<size_t> characterStarts(std::string_view s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// A random run of 1 to maxCharacters whole characters of s (s not empty).
inline std::string randomSubstring(std::mt19937& rng, std::string_view s, size_t maxCharacters) {
    std::vector<size_t> starts = characterStarts(s);
    size_t count = starts.size() - 1;
    size_t length = 1 + rng() % std::min(maxCharacters, count);
    size_t from = rng() % (count - length + 1);
    return std::string(s.substr(starts[from], starts[from + length] - starts[from]));
}

}  // namespace vxtest
