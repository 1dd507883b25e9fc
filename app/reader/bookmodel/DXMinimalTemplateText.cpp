#include "app/reader/bookmodel/DXMinimalTemplateText.h"

#include "app/reader/bookmodel/DXMinimalTemplate.h"

#include "platform/core/OBError.h"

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

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file URL, percent escapes decoded; empty when it is none.
std::string pathOfFileURL(std::string_view url) {
    if (!url.empty() && url.front() == '/') return std::string(url);
    constexpr std::string_view scheme = "file://";
    if (url.substr(0, scheme.size()) != scheme) return {};
    url.remove_prefix(scheme.size());
    if (url.substr(0, 9) == "localhost") url.remove_prefix(9);
    if (url.empty() || url.front() != '/') return {};
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '?' || url[i] == '#') break;
        int hi = url[i] == '%' && i + 2 < url.size() ? hexDigit(url[i + 1]) : -1;
        int lo = hi >= 0 ? hexDigit(url[i + 2]) : -1;
        if (lo >= 0) {
            path += char(hi * 16 + lo);
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

void appendUTF8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// UTF-16 after its byte-order mark; unpaired surrogates become U+FFFD.
std::string fromUTF16(std::string_view bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) {
        auto b0 = uint8_t(bytes[i]), b1 = uint8_t(bytes[i + 1]);
        return uint32_t(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            appendUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
            i += 2;
        } else {
            appendUTF8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
        }
    }
    return out;
}

bool isValidUTF8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (n < 0 || i + size_t(n) >= s.size() + (n == 0 ? 1 : 0)) return false;
        for (int k = 1; k <= n; ++k)
            if ((uint8_t(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
        i += size_t(n) + 1;
    }
    return true;
}

std::string fromLatin1(std::string_view bytes) {
    std::string out;
    for (char c : bytes) appendUTF8(out, uint8_t(c));
    return out;
}

std::string decoded(std::string bytes) {
    std::string_view v = bytes;
    if (v.substr(0, 3) == "\xEF\xBB\xBF") return std::string(v.substr(3));
    if (v.substr(0, 2) == "\xFF\xFE") return fromUTF16(v.substr(2), false);
    if (v.substr(0, 2) == "\xFE\xFF") return fromUTF16(v.substr(2), true);
    return isValidUTF8(v) ? std::move(bytes) : fromLatin1(v);
}

void appendHex(std::string& out, unsigned value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

}  // namespace

std::optional<std::string> dxReadTemplateText(const std::string& url, Ref<OBError>* outError) {
    std::string path = pathOfFileURL(url);
    if (path.empty()) return obSetError(outError, unreadable("Not a file URL: " + url)), std::nullopt;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return obSetError(outError, unreadable("Could not read the template at " + path, OBError::posix(errno, path))),
               std::nullopt;
    if (!S_ISREG(info.st_mode) || size_t(info.st_size) > kMaxTemplateFile)
        return obSetError(outError, unreadable("Not a template file: " + path)), std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return obSetError(outError, unreadable("Could not read the template at " + path)), std::nullopt;
    return decoded(std::move(bytes));
}

std::string dxEscapeForHTML(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string dxEscapeForCSS(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = uint8_t(text[i]);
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
            i += 2;
        } else {
            out += char(c);
        }
    }
    return out;
}
