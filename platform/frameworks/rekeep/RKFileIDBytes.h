#pragma once
// File-identifier bytes: a pure function of a file's domain name and relative
// path, the same on every device and in every run (the SHA-1 digest of the
// name, a "-" and the path), and their text form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t RKFileIDLength = 20;

// Writes the identifier of (domain name, relative path) into `bytes`; length must be 20.
void RKGetFileIDBytes(std::string_view domainName, std::string_view relativePath, uint8_t* bytes, size_t length);
// Two lower-case hexadecimal digits per byte, first byte first.
std::string RKStringWithBytes(const uint8_t* bytes, size_t length);
// Fills `bytes` from text of exactly 2 × length hexadecimal digits (either case); false otherwise.
bool RKBytesWithString(std::string_view text, uint8_t* bytes, size_t length);
