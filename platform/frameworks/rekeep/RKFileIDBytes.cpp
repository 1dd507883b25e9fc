/*
 * Derives a file's identifier by hashing its domain name and path, and converts such bytes to
 * hexadecimal text and back.
 */
#include "platform/frameworks/rekeep/RKFileIDBytes.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDigest.h"

#include <cstring>

void RKGetFileIDBytes(std::string_view domainName, std::string_view relativePath, uint8_t* bytes, size_t length) {
    OBDigest digest(OBDigest::Algorithm::SHA1);
    digest.update(domainName);
    digest.update("-");
    digest.update(relativePath);
    OBData out = digest.finish();
    // SHA-1 yields 20 bytes. With another length the caller's buffer is zeroed instead of being
    // partly filled or overrun.
    if (!OB_CHECK(length == out.length(), "RKGetFileIDBytes", "File identifiers are %zu bytes, not %zu", out.length(),
                  length)) {
        std::memset(bytes, 0, length);
        return;
    }
    std::memcpy(bytes, out.bytes(), length);
}

std::string RKStringWithBytes(const uint8_t* bytes, size_t length) { return OBData(bytes, length).hexadecimalString(); }

bool RKBytesWithString(std::string_view text, uint8_t* bytes, size_t length) {
    // Checked before parsing: 4 bytes need exactly 8 digits. On every false return the caller's
    // buffer is left as it was.
    if (text.size() != 2 * length) return false;
    auto parsed = OBData::fromHexadecimalString(text);
    if (!parsed || parsed->length() != length) return false;
    std::memcpy(bytes, parsed->bytes(), length);
    return true;
}
