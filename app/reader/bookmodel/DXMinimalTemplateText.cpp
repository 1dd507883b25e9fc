/*
 * Loads template files as UTF-8 and escapes values for the three places they can be inserted:
 * HTML, CSS and JavaScript strings. A file URL is resolved to a path, checked with stat, read
 * whole as bytes and then decoded by its byte-order mark or by UTF-8 validity. Failures in reading
 * leave through one helper that gives them the same domain and code. The functions share no state.
 */
#include "app/reader/bookmodel/DXMinimalTemplateText.h"

#include "app/reader/bookmodel/DXMinimalTemplate.h"

#include "platform/core/OBError.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

constexpr size_t kMaxTemplateFile = 16 * 1024 * 1024;

Ref<OBError> unreadable(const std::string& what, Ref<OBError> underlying = nullptr) {
    OBDictionary info{{std::string(OBLocalizedDescriptionKey), OBValue(what)}};
    if (underlying) info.set(std::string(OBUnderlyingErrorKey), OBValue(underlying));
    return OBError::make(std::string(DXMinimalTemplateErrorDomain), DXMinimalTemplateErrorUnreadable, std::move(info));
}

// UTF-16 after its byte-order mark.
std::string fromUTF16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    // Stepping by pairs drops an odd byte at the end. Little-endian bytes E9 00 give the unit
    // 0x00E9.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto b0 = uint8_t(bytes[i]), b1 = uint8_t(bytes[i + 1]);
        units.push_back(char16_t(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0)));
    }
    return obUTF8String(units);
}

std::string fromLatin1(std::string_view bytes) {
    std::u16string units;
    // Latin-1 byte values equal their code points. The uint8_t cast prevents sign extension, which
    // would turn E9 into FFE9 where char is signed.
    for (char c : bytes) units.push_back(char16_t(uint8_t(c)));
    return obUTF8String(units);
}

std::string decoded(std::string bytes) {
    std::string_view v = bytes;
    // The marks are tested before validity because this one is itself valid UTF-8 and would
    // otherwise stay in the text.
    if (v.substr(0, 3) == "\xEF\xBB\xBF") return std::string(v.substr(3));
    if (v.substr(0, 2) == "\xFF\xFE") return fromUTF16(v.substr(2), false);
    if (v.substr(0, 2) == "\xFE\xFF") return fromUTF16(v.substr(2), true);
    return obIsValidUTF8(v) ? std::move(bytes) : fromLatin1(v);
}

void appendHex(std::string& out, unsigned value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    // Writes the highest digit first: 0x7D with two digits shifts by 4 for "7", then by 0 for "D".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

}  // namespace

std::optional<std::string> dxReadTemplateText(const Ref<OBURL>& url, Ref<OBError>* outError) {
    std::optional<std::string> filePath = url ? url->filePath() : std::nullopt;
    if (!filePath || filePath->empty())
        return obSetError(outError, unreadable("Not a file URL: " + (url ? url->absoluteString() : std::string("nil")))),
               std::nullopt;
    const std::string& path = *filePath;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return obSetError(outError, unreadable("Could not read the template at " + path, OBError::posix(errno, path))),
               std::nullopt;
    // stat also succeeds for directories and devices, so the file type is tested here, before
    // anything is opened or read into memory.
    if (!S_ISREG(info.st_mode) || size_t(info.st_size) > kMaxTemplateFile)
        return obSetError(outError, unreadable("Not a template file: " + path)), std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return obSetError(outError, unreadable("Could not read the template at " + path)), std::nullopt;
    return decoded(std::move(bytes));
}

std::string dxEscapeForHTML(std::string_view text) { return DXEscapedHTMLString(text); }

std::string dxEscapeForCSS(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = uint8_t(text[i]);
        // Bytes from 0x80 up pass through, which keeps UTF-8 sequences whole. A digit is escaped
        // in first place because a CSS identifier cannot start with one: "3a" becomes "\33 a".
        bool plain = c >= 0x80 || std::isalpha(c) || c == '_' || c == '-' || (std::isdigit(c) && i > 0);
        if (plain) {
            out += char(c);
        } else {
            // The trailing blank ends the escape, so a following hex digit is not swallowed.
            out += '\\';
            appendHex(out, c, 2);
            out += ' ';
        }
    }
    return out;
}

std::string dxEscapeForJavaScript(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = uint8_t(text[i]);
        if (c == '\\' || c == '"' || c == '\'') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            appendHex(out, c, 2);
        } else if (c == 0xE2 && i + 2 < text.size() && uint8_t(text[i + 1]) == 0x80 &&
                   (uint8_t(text[i + 2]) == 0xA8 || uint8_t(text[i + 2]) == 0xA9)) {
            // Line and paragraph separators end a string literal in older engines.
            out += uint8_t(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Together with the loop's own increment this passes over all three bytes of the
            // separator.
            i += 2;
        } else {
            out += char(c);
        }
    }
    return out;
}
