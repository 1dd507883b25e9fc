/*
 * Puts an identifier through two ICU steps, canonicalisation and then conversion to a language
 * tag, and answers empty as soon as one fails.
 */
#include "platform/core/OBCanonicalLanguageIdentifier.h"

#include <unicode/uloc.h>

#include <array>

std::string OBCanonicalLanguageIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.size() >= ULOC_FULLNAME_CAPACITY) return {};
    const std::string input(identifier);
    // ICU reads a C string and would stop at an embedded null, taking "en\0fr" for "en".
    if (input.find('\0') != std::string::npos) return {};
    std::array<char, ULOC_FULLNAME_CAPACITY> canonical{};
    UErrorCode status = U_ZERO_ERROR;
    uloc_canonicalize(input.c_str(), canonical.data(), int32_t(canonical.size()), &status);
    // A missing terminator is a warning, which U_FAILURE lets pass, yet the next call reads this
    // buffer as a C string.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || canonical[0] == '\0') return {};
    std::array<char, ULOC_FULLNAME_CAPACITY> tag{};
    status = U_ZERO_ERROR;
    const int32_t length = uloc_toLanguageTag(canonical.data(), tag.data(), int32_t(tag.size()), false, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) return {};
    std::string result(tag.data(), size_t(length));
    return result == "und" ? std::string() : result;
}
