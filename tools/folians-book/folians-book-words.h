#pragma once
// What folians-book's programs tell from a command's words without parsing its options: which book kind they
// name. Header-only and library-free, so the program that routes each command (folians-book.cpp) links nothing.
// Words are the command line from the command on, as std::string or C strings.

#include <cstddef>
#include <string_view>
#include <strings.h>

// Whether the word ends in the suffix, any case.
inline bool foliansBookEndsWith(std::string_view word, std::string_view suffix) {
    return word.size() > suffix.size() &&
           strncasecmp(word.data() + word.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// Whether the command names a PDF book (its first word after the command ends in ".pdf", any case).
template <class Words>
bool foliansBookWordsNamePdf(const Words& words, size_t count) {
    for (size_t i = 1; i < count; ++i) {
        const std::string_view word(words[i]);
        if (word.size() > 1 && word[0] == '-') continue;
        return foliansBookEndsWith(word, ".pdf");
    }
    return false;
}
