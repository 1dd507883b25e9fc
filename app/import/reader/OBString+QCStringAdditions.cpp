#include "app/import/reader/OBString+QCStringAdditions.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

#include <algorithm>

namespace {

// The first occurrence at or after `from` that ends by `end`; npos when none.
size_t findWithin(const std::string& text, std::string_view substring, size_t from, size_t end) {
    if (substring.empty() || from > text.size()) return std::string::npos;
    const size_t at = text.find(substring, from);
    return at != std::string::npos && at + substring.size() <= end ? at : std::string::npos;
}

}  // namespace

bool startsWithString(std::string_view text, std::string_view prefix) { return !prefix.empty() && text.starts_with(prefix); }

bool doesURLHostContainWhitespace(std::string_view url) {
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    if (!parsed) return false;
    const std::optional<std::string> host = parsed->host();
    if (!host) return false;
    Ref<OBCharacterSet> whitespace = OBCharacterSet::whitespaceAndNewlineCharacterSet();
    for (char16_t c : obUTF16String(*host))
        if (whitespace->characterIsMember(c)) return true;
    return false;
}

bool replaceSubstr_with_range(std::string& text, std::string_view substring, std::string_view replacement, QCByteRange range) {
    const size_t end = std::min(text.size(), range.first + range.second);
    const size_t at = findWithin(text, substring, range.first, end);
    if (at == std::string::npos) return false;
    text.replace(at, substring.size(), replacement);
    return true;
}

bool replaceSubstr_with(std::string& text, std::string_view substring, std::string_view replacement) {
    return replaceSubstr_with_range(text, substring, replacement, {0, text.size()});
}

void replaceAllSubstr_with_escStr_range(std::string& text, std::string_view substring, std::string_view replacement,
                                        std::string_view escape, QCByteRange range) {
    size_t at = findWithin(text, substring, range.first, std::min(text.size(), range.first + range.second));
    while (at != std::string::npos) {
        size_t location = at, length = substring.size();
        if (!escape.empty() && location >= escape.size() && std::string_view(text).substr(location - escape.size(), escape.size()) == escape) {
            ++location;
            if (--length == 0) return;
        }
        text.replace(location, length, replacement);
        at = findWithin(text, substring, location + replacement.size(), text.size());
    }
}

void replaceAllSubstr_with(std::string& text, std::string_view substring, std::string_view replacement) {
    replaceAllSubstr_with_escStr_range(text, substring, replacement, {}, {0, text.size()});
}

void replaceAllSubstr_with_escStr(std::string& text, std::string_view substring, std::string_view replacement,
                                  std::string_view escape) {
    replaceAllSubstr_with_escStr_range(text, substring, replacement, escape, {0, text.size()});
}

void replaceAllSubstr_with_range(std::string& text, std::string_view substring, std::string_view replacement, QCByteRange range) {
    replaceAllSubstr_with_escStr_range(text, substring, replacement, {}, range);
}
