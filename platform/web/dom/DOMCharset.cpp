/*
 * Finds out which encoding a page's bytes are in and converts them to UTF-8 with ICU. sniffHTML
 * weighs the evidence in a fixed order: byte order mark, transport label, the zero bytes of
 * UTF-16, then what the page itself declares, with UTF-8 as the last resort. Labels from the
 * transport and the page pass through canonicalName, which rejects those ICU cannot open. The
 * parsing helpers return views into the caller's bytes, so those bytes must outlive the views.
 */
#include "platform/web/dom/DOMCharset.h"
#include <unicode/ucnv.h>
#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace {

// A declaration beyond this many bytes is not seen, and a tag cut off at the limit is read as far
// as it goes.
constexpr size_t kPrescanBytes = 1024;

std::string lowered(std::string_view s) {
    std::string out(s);
    // The cast is required: std::tolower is undefined for negative values, which bytes above 127
    // can be where char is signed.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Takes off quotes as well as spaces, at either end and in any mix.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (isSpace(s.front()) || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (isSpace(s.back()) || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
    return s;
}

// The value after "charset=" in a content type; empty for none.
std::string_view charsetParameter(std::string_view contentType) {
    // Only the search uses the lowered copy. Lowering works byte by byte, so its offsets also fit
    // the original, and the returned view must point there because the copy dies on return.
    const std::string lower = lowered(contentType);
    const size_t at = lower.find("charset");
    if (at == std::string::npos) return {};
    size_t i = at + 7;
    while (i < contentType.size() && isSpace(contentType[i])) ++i;
    if (i >= contentType.size() || contentType[i] != '=') return {};
    std::string_view value = contentType.substr(i + 1);
    while (!value.empty() && isSpace(value.front())) value.remove_prefix(1);
    const char quote = !value.empty() && (value.front() == '"' || value.front() == '\'') ? value.front() : 0;
    if (quote) value.remove_prefix(1);
    // A quoted value runs to its matching quote, a bare one to a space or semicolon: "text/html;
    // charset=utf-8; a=b" gives "utf-8". When no end is found, substr takes the rest.
    const size_t end = quote ? value.find(quote) : value.find_first_of(" \t\n\r\f;");
    return trimmed(value.substr(0, end));
}

// An attribute's value in a tag's text (as the prescan reads it: names are ASCII, any case).
std::string_view attributeIn(std::string_view tag, std::string_view name) {
    const std::string lower = lowered(tag);
    for (size_t at = 0; (at = lower.find(name, at)) != std::string::npos; at += name.size()) {
        // The name must begin the text or follow a space, slash or quote, so a search for
        // "charset" passes over "data-charset".
        if (at > 0 && !isSpace(lower[at - 1]) && lower[at - 1] != '/' && lower[at - 1] != '"' && lower[at - 1] != '\'') continue;
        size_t i = at + name.size();
        while (i < tag.size() && isSpace(tag[i])) ++i;
        // A match not followed by "=" is a longer name or a bare attribute; the search goes on
        // behind it.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i >= tag.size()) return {};
        const char quote = tag[i] == '"' || tag[i] == '\'' ? tag[i] : 0;
        const size_t start = quote ? i + 1 : i;
        const size_t end = quote ? tag.find(quote, start) : tag.find_first_of(" \t\n\r\f>/", start);
        return tag.substr(start, (end == std::string_view::npos ? tag.size() : end) - start);
    }
    return {};
}

// What the page declares in its first bytes: an XML declaration's encoding, a meta charset, or a
// meta http-equiv content type.
std::string declared(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, kPrescanBytes);
    if (head.starts_with("<?xml")) {
        const size_t end = head.find("?>");
        if (std::string_view value = attributeIn(head.substr(0, end), "encoding"); !value.empty()) return std::string(value);
    }
    for (size_t at = 0; (at = head.find('<', at)) != std::string_view::npos; ++at) {
        // Comments are skipped whole so that a meta tag inside one does not count. An unclosed
        // comment hides everything after it, which ends the scan.
        if (head.compare(at, 4, "<!--") == 0) {
            const size_t close = head.find("-->", at + 4);
            if (close == std::string_view::npos) break;
            at = close;
            continue;
        }
        // The character after the name is checked so that "<metadata" does not pass for "<meta",
        // and the size test comes first to keep head[at + 5] in range.
        if (lowered(head.substr(at + 1, 4)) != "meta" || at + 5 >= head.size() || !(isSpace(head[at + 5]) || head[at + 5] == '/'))
            continue;
        const size_t end = head.find('>', at);
        const std::string_view tag = head.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Within one tag a charset attribute wins over http-equiv. A tag that yields neither lets
        // the scan move on to the next.
        if (std::string_view value = attributeIn(tag, "charset"); !value.empty()) return std::string(trimmed(value));
        if (lowered(attributeIn(tag, "http-equiv")) == "content-type")
            if (std::string_view value = charsetParameter(attributeIn(tag, "content")); !value.empty()) return std::string(value);
    }
    return {};
}

// Lets unique_ptr close a converter on every return path, including the failing ones.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

}  // namespace

std::optional<std::string> DOMCharset::canonicalName(std::string_view label) {
    const std::string name = lowered(trimmed(label));
    if (name.empty()) return std::nullopt;
    // Labels the web reads otherwise than their names say.
    static const std::pair<const char*, const char*> kAliases[] = {
        {"utf8", "UTF-8"}, {"unicode-1-1-utf-8", "UTF-8"}, {"iso-8859-1", "windows-1252"}, {"iso8859-1", "windows-1252"},
        {"latin1", "windows-1252"}, {"l1", "windows-1252"}, {"us-ascii", "windows-1252"}, {"ascii", "windows-1252"},
        {"cp1252", "windows-1252"}, {"x-cp1252", "windows-1252"}, {"cp819", "windows-1252"}, {"ibm819", "windows-1252"},
        {"utf-16", "UTF-16LE"}, {"unicode", "UTF-16LE"}, {"ucs-2", "UTF-16LE"}, {"utf-16le", "UTF-16LE"}, {"utf-16be", "UTF-16BE"}};
    // The table is consulted before ICU, which would otherwise accept "iso-8859-1" under its own
    // name instead of reading it as windows-1252.
    for (const auto& [alias, canonical] : kAliases)
        if (name == alias) return std::string(canonical);
    if (name == "utf-8") return std::string("UTF-8");
    UErrorCode status = U_ZERO_ERROR;
    const char* known = ucnv_getCanonicalName(name.c_str(), "WINDOWS", &status);
    if (U_FAILURE(status) || !known) {
        // ICU calls do nothing when handed a failed status, so it is reset before the second
        // lookup.
        status = U_ZERO_ERROR;
        known = ucnv_getCanonicalName(name.c_str(), "IANA", &status);
    }
    if (U_FAILURE(status) || !known) return std::nullopt;
    // Being listed is not enough; opening a converter proves that the encoding can be used.
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status) || !converter) return std::nullopt;
    // The result is the lowercased label, not ICU's canonical name, which served only as a test.
    return name;
}

std::string DOMCharset::sniffHTML(std::string_view bytes, std::string_view transportEncoding) {
    // A byte order mark outranks even the transport's label.
    if (bytes.starts_with("\xEF\xBB\xBF")) return "UTF-8";
    if (bytes.starts_with("\xFF\xFE")) return "UTF-16LE";
    if (bytes.starts_with("\xFE\xFF")) return "UTF-16BE";
    // An empty or unknown label yields nothing, and the search goes on to the content.
    if (auto name = canonicalName(transportEncoding)) return *name;
    // UTF-16 without a mark: a page that opens with "<" in either byte order.
    if (bytes.size() >= 4 && bytes[0] == '<' && bytes[1] == 0 && bytes[2] != 0 && bytes[3] == 0) return "UTF-16LE";
    // "<h" in big-endian order is 00 3C 00 68, the mirror of the test above.
    if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == '<' && bytes[2] == 0 && bytes[3] != 0) return "UTF-16BE";
    auto name = canonicalName(declared(bytes));
    // A declaration read in ASCII-compatible bytes cannot be right about UTF-16.
    if (!name || name->starts_with("UTF-16")) return "UTF-8";
    return *name;
}

std::optional<std::string> DOMCharset::decodeToUTF8(std::string_view bytes, const std::string& encoding) {
    if (encoding == "UTF-8") return std::string(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    // The mark is removed only when it matches the encoding; left in, it would be decoded as a
    // character at the start of the text.
    if ((encoding == "UTF-16LE" && bytes.starts_with("\xFF\xFE")) || (encoding == "UTF-16BE" && bytes.starts_with("\xFE\xFF")))
        bytes.remove_prefix(2);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> from(ucnv_open(encoding.c_str(), &status));
    // If the first open failed, this one fails too through the shared status, so one check covers
    // both.
    std::unique_ptr<UConverter, ConverterCloser> to(ucnv_open("UTF-8", &status));
    if (U_FAILURE(status) || !from || !to) return std::nullopt;
    // Malformed input becomes U+FFFD, as pages are read.
    ucnv_setToUCallBack(from.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    std::string out;
    out.resize(bytes.size() * 3 + 16);  // at most three bytes of UTF-8 for each byte read
    char* target = out.data();
    const char* source = bytes.data();
    // Without a pivot buffer of the caller's own, ICU demands the whole input in one call with
    // flush set. The output does not grow either: running out of room sets a failure status, and
    // the result is then none.
    ucnv_convertEx(to.get(), from.get(), &target, out.data() + out.size(), &source, bytes.data() + bytes.size(), nullptr, nullptr,
                   nullptr, nullptr, true, true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    // target now stands just past the last byte written, so this cuts off the unused tail.
    out.resize(size_t(target - out.data()));
    return out;
}

