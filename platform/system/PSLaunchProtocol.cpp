/*
 * Turns payload values into words of a launcher line and back, and cuts received text into lines
 * and words. encodePayload serialises a value and spells its bytes as hexadecimal digits, which
 * hold neither blank nor newline, so split and LineBuffer can cut at those two characters without
 * any escaping. decodePayload reverses it and answers null for text that is not such digits.
 */
#include "platform/system/PSLaunchProtocol.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"

std::string PSLaunchProtocol::socketPath() { return OBDeviceRoot::runFolder() + "/vyn-launcher.sock"; }

std::string PSLaunchProtocol::encodePayload(const OBValue& value) {
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        value.isNull() ? OBValue(OBDictionary{}) : value, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    // The same "-" makes decodePayload answer null, so a value that can't be serialised arrives as
    // no payload.
    if (!data) return "-";
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(data->length() * 2);
    const auto* bytes = static_cast<const uint8_t*>(data->bytes());
    for (size_t i = 0; i < data->length(); ++i) {
        // High half first: the byte 0x6a becomes "6a".
        hex.push_back(digits[bytes[i] >> 4]);
        hex.push_back(digits[bytes[i] & 15]);
    }
    return hex;
}

OBValue PSLaunchProtocol::decodePayload(std::string_view hex) {
    if (hex.size() % 2 != 0 || hex == "-") return {};
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        // Upper-case digits end up here too, since encodePayload writes only lower-case ones.
        return -1;
    };
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        bytes.push_back(char(hi << 4 | lo));
    }
    return OBPropertyListSerialization::propertyListWithData_options_format_error(
        OBData(bytes.data(), bytes.size()), 0, nullptr, nullptr);
}

std::vector<std::string> PSLaunchProtocol::split(std::string_view line) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        size_t blank = line.find(' ', start);
        if (blank == std::string_view::npos) blank = line.size();
        // A run of blanks adds no empty word, so "T  3" still gives two words.
        if (blank > start) words.emplace_back(line.substr(start, blank - start));
        start = blank + 1;
    }
    return words;
}

std::optional<std::string> PSLaunchProtocol::LineBuffer::nextLine() {
    size_t newline = _pending.find('\n');
    // Null means no whole line yet and leaves the partial one pending; an empty line comes back as
    // "".
    if (newline == std::string::npos) return std::nullopt;
    std::string line = _pending.substr(0, newline);
    _pending.erase(0, newline + 1);
    return line;
}
