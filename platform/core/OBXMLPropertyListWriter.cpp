/*
 * Turns a stream of typed calls into property list XML, appending to one byte buffer with no tree
 * built. Each public value, key or end call runs its work through attempt(), which keeps a thrown
 * failure in _failure and turns later calls into no-ops. The _open stack holds the containers
 * around the current position, and for a dictionary whether a key or a value comes next; it
 * decides what may be written and how far it is indented. Calls must nest properly, with one top
 * value, and finish() comes last.
 */
#include "platform/core/OBXMLPropertyListWriter.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLibXML2.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBXMLPropertyList.h"

#include <libxml/chvalid.h>
#include <libxml/parserInternals.h>

#include <charconv>
#include <cmath>
#include <algorithm>
#include <array>
#include <cstdio>

namespace {

const OBLibXML2& libxml() { return OBLibXML2::shared(); }

// Leaves by an exception that attempt() catches, so it may be called only from work that attempt()
// runs. finish() runs outside attempt() and sets _failure itself.
[[noreturn]] void fail(std::string message) { obPropertyListFail(std::move(message), OBPropertyListWriteInvalidError); }

// Completes a message about a key or a string, such as "property list string is not valid UTF-8".
[[noreturn]] void failText(const char* what) { fail(std::string("property list string ") + what); }

// libxml2 reads elements 256 deep at most: the plist element and 255 levels of values.
constexpr size_t kMaximumDepth = 254;

// Whole seconds: the XML form has no fraction.
std::string isoDate(OBDate date) {
    std::optional<OBCivilTime> c = obCivilTime(date);
    if (!c) fail("property list date is out of range");
    char buf[64];
    // The cast to unsigned drops the fraction of a second: 58.9 is written as 58, never rounded up
    // to 59.
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02u:%02u:%02uZ", static_cast<long long>(c->year), c->month, c->day,
                  c->hour, c->minute, unsigned(c->second));
    return buf;
}

// Plain text bytes, written as they are: printable ASCII but the four escaped, tabs and line feeds.
constexpr std::array<bool, 256> kPlain = [] {
    // Carriage return is left out because it must go in as "&#13;": an XML parser turns a raw one
    // into a line feed. Bytes from 0x80 up are left out too, since they have to be decoded and
    // checked first.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[size_t(c)] = c != '<' && c != '>' && c != '&' && c != '"';
    plain['\t'] = plain['\n'] = true;
    return plain;
}();

// A number's shortest exact text.
struct Digits {
    // The view returned by of() points into this buffer, so the Digits object must outlive its
    // use. The longest result, a double of about 24 characters, fits easily.
    char buf[64];
    template <class Number>
    std::string_view of(Number v) {
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        return {buf, size_t(r.ptr - buf)};
    }
};

}  // namespace

// The prologue takes 168 bytes, so the extra 256 hold it without growing even when no size is
// given. The plist tag is put directly and not pushed on _open, which is why the top value gets no
// tab.
OBXMLPropertyListWriter::OBXMLPropertyListWriter(size_t expectedBytes) {
    _out.resize(expectedBytes + 256);
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"");
    put(OBPropertyListDTDPublicID);
    put("\" \"");
    put(OBPropertyListDTDSystemID);
    put("\">\n<plist version=\"1.0\">\n");
}

// Doubling keeps the number of moves low; the second term serves one text larger than that. With
// 256 bytes held, 200 used and 1000 to add, the size becomes 1200, not 512.
void OBXMLPropertyListWriter::grow(size_t length) {
    _out.resize(std::max(_out.size() * 2, _size + length));
}

// Attempts nest when value() reaches a public call such as string(). The inner one then catches
// the failure and returns normally, so the outer body must look at _failure to learn of it. Bytes
// put before the failure stay in _out, but finish() does not hand them out.
template <class F>
void OBXMLPropertyListWriter::attempt(F&& body) {
    if (_failure) return;
    try {
        body();
    } catch (const OBPropertyListFailure& f) {
        _failure = Failure{f.code, f.message};
    }
}

// Only characters XML 1.0 can carry (the binary form holds the others), escaped as libxml2's text writer
// escapes them; runs of plain bytes go in at once.
void OBXMLPropertyListWriter::putText(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const auto* run = p;
        while (p < end && kPlain[*p]) ++p;
        put(std::string_view(reinterpret_cast<const char*>(run), size_t(p - run)));
        if (p == end) return;
        const unsigned char c = *p;
        if (c >= 0x80) {
            // Passes in how many bytes may be read, so a sequence cut off at the end of the text
            // is not read past it; on return it is the length of the character. The library is
            // asked for only here, so ASCII text is written without it.
            int len = int(std::min<ptrdiff_t>(end - p, 4));
            if (!libxml().available()) fail(libxml().failure);
            const int ch = libxml().GetUTF8Char(p, &len);
            if (ch < 0) failText("is not valid UTF-8");
            // Decoding is not enough: U+FFFE is well-formed UTF-8 but no XML character.
            if (!xmlIsCharQ(ch)) failText("holds a character the XML form cannot carry");
            put(std::string_view(reinterpret_cast<const char*>(p), size_t(len)));
            p += len;
            continue;
        }
        switch (c) {
            case '<': put("&lt;"); break;
            case '>': put("&gt;"); break;
            case '&': put("&amp;"); break;
            case '"': put("&quot;"); break;
            case '\r': put("&#13;"); break;
            default: failText("holds a character the XML form cannot carry");
        }
        ++p;
    }
}

// begin() leaves the tag as "<array" until it is known whether anything goes inside. The first key
// or value completes it here.
void OBXMLPropertyListWriter::closePendingStart() {
    if (!_startPending) return;
    put(">\n");
    _startPending = false;
}

// The place is checked before any byte is written, and the waiting tag is closed before the tabs,
// which belong to the next line.
void OBXMLPropertyListWriter::placeValue() {
    if (_open.empty()) {
        if (_wroteTop) fail("property list writer was given a second top value");
        _wroteTop = true;
    } else if (_open.back() == Open::DictionaryAtKey) {
        fail("property list writer was given a value where a dictionary's key belongs");
    } else if (_open.back() == Open::DictionaryAtValue) {
        _open.back() = Open::DictionaryAtKey;
    }
    // _open counts the containers around this value, so one with 254 around it still passes and
    // one with 255 fails.
    if (_open.size() > kMaximumDepth) fail("property list nested too deeply for the XML form");
    closePendingStart();
    indent();
}

void OBXMLPropertyListWriter::placeKey() {
    if (_open.empty() || _open.back() != Open::DictionaryAtKey)
        fail("property list writer was given a key outside a dictionary's keys");
    // From here a value must come: another key, or the dictionary's end, is refused.
    _open.back() = Open::DictionaryAtValue;
    closePendingStart();
    indent();
}

// libxml2 reads no text longer than its limit, so none is written.
void OBXMLPropertyListWriter::element(std::string_view start, std::string_view end, std::string_view text,
                                      bool escaped) {
    put(start);
    if (escaped) putText(text);
    else put(text);
    // The length is taken before escaping, so "<" counts as one byte though four are written. An
    // escaped text that is too long and also holds a bad character fails for the character, as
    // putText() runs first.
    if (text.size() > XML_MAX_TEXT_LENGTH)
        fail("property list " + std::string(start) + " is too long for the XML form");
    put(end);
}

void OBXMLPropertyListWriter::begin(std::string_view name, Open kind) {
    placeValue();
    put("<");
    put(name);
    // Pushed after placeValue() has indented, so the tag stands at its parent's depth and its
    // contents one tab deeper.
    _open.push_back(kind);
    _startPending = true;
}

void OBXMLPropertyListWriter::end(std::string_view name, bool dictionary) {
    // The comparison is true on a mismatch: an array ended as a dictionary, or a dictionary ended
    // as an array.
    if (_open.empty() || (_open.back() == Open::Array) == dictionary)
        fail(std::string("property list writer was told to end a ") + (dictionary ? "dictionary" : "array") +
             " it is not in");
    if (_open.back() == Open::DictionaryAtValue) fail("property list writer was given a key without a value");
    // Popped before indent(), so that the end tag lines up with its start tag.
    _open.pop_back();
    if (_startPending) {
        put("/>\n");
        _startPending = false;
        return;
    }
    indent();
    put("</");
    put(name);
    put(">\n");
}

void OBXMLPropertyListWriter::beginArray() {
    attempt([&] { begin("array", Open::Array); });
}

void OBXMLPropertyListWriter::endArray() {
    attempt([&] { end("array", false); });
}

void OBXMLPropertyListWriter::beginDictionary() {
    attempt([&] { begin("dict", Open::DictionaryAtKey); });
}

void OBXMLPropertyListWriter::endDictionary() {
    attempt([&] { end("dict", true); });
}

// Keys are escaped like strings and written in the order given; a repeated key is not detected.
void OBXMLPropertyListWriter::key(std::string_view key) {
    attempt([&] {
        placeKey();
        element("<key>", "</key>\n", key, true);
    });
}

void OBXMLPropertyListWriter::leaf(std::string_view start, std::string_view end, std::string_view text, bool escaped) {
    attempt([&] {
        placeValue();
        element(start, end, text, escaped);
    });
}

void OBXMLPropertyListWriter::string(std::string_view text) { leaf("<string>", "</string>\n", text, true); }

void OBXMLPropertyListWriter::integer(int64_t v) {
    Digits digits;
    leaf("<integer>", "</integer>\n", digits.of(v), false);
}

// Kept apart from integer() so that values above the signed range, up to 18446744073709551615,
// keep their sign and digits.
void OBXMLPropertyListWriter::unsignedInteger(uint64_t v) {
    Digits digits;
    leaf("<integer>", "</integer>\n", digits.of(v), false);
}

// Infinities and NaN are spelled out here because std::to_chars would write "inf" for infinity.
void OBXMLPropertyListWriter::real(double v) {
    Digits digits;
    leaf("<real>", "</real>\n", std::isnan(v) ? "nan" : std::isinf(v) ? (v > 0 ? "+infinity" : "-infinity") : digits.of(v),
         false);
}

void OBXMLPropertyListWriter::boolean(bool v) {
    attempt([&] {
        placeValue();
        put(v ? "<true/>\n" : "<false/>\n");
    });
}

void OBXMLPropertyListWriter::date(OBDate date) {
    // isoDate() can throw, so it is called inside attempt(); as an argument to leaf() it would run
    // outside it.
    attempt([&] {
        placeValue();
        element("<date>", "</date>\n", isoDate(date), false);
    });
}

void OBXMLPropertyListWriter::data(const OBData& bytes) {
    attempt([&] {
        placeValue();
        element("<data>", "</data>\n", bytes.base64EncodedString(), false);
    });
}

void OBXMLPropertyListWriter::value(const OBValue& v) {
    attempt([&] { valueInside(v); });
}

// Scalars and keys go through the public calls, which record their own failures, while begin() and
// end() throw to the attempt() in value(). The check after each element ends the walk once
// something has failed.
void OBXMLPropertyListWriter::valueInside(const OBValue& v) {
    switch (v.kind()) {
        case OBValue::Kind::Bool: return boolean(v.boolValue());
        case OBValue::Kind::Integer:
            return v.isUnsigned() ? unsignedInteger(v.unsignedLongLongValue()) : integer(v.longLongValue());
        case OBValue::Kind::Real: return real(v.doubleValue());
        case OBValue::Kind::String: return string(v.string());
        case OBValue::Kind::Date: return date(v.date());
        case OBValue::Kind::Data: return data(v.data());
        case OBValue::Kind::Array:
            begin("array", Open::Array);
            for (const OBValue& e : v.array()) {
                valueInside(e);
                if (_failure) return;
            }
            return end("array", false);
        case OBValue::Kind::Dictionary:
            begin("dict", Open::DictionaryAtKey);
            for (const auto& [k, e] : v.dictionary()) {
                key(k);
                valueInside(e);
                if (_failure) return;
            }
            return end("dict", true);
        case OBValue::Kind::Object:
            if (v.objectAs<OBPropertyListUID>()) fail("property list UIDs need the binary form");
            fail("property list holds an object of class " + obClassNameOf(v.object().get()));
        default: fail(std::string("property list holds a value of kind ") + v.kindName());
    }
}

std::optional<OBData> OBXMLPropertyListWriter::finish(Ref<OBError>* outError) {
    // These two faults show only at the end. An earlier failure takes precedence over both.
    if (!_failure && !_wroteTop) _failure = Failure{OBPropertyListWriteInvalidError, "property list writer was given no value"};
    if (!_failure && !_open.empty())
        _failure = Failure{OBPropertyListWriteInvalidError, "property list writer was left inside a container"};
    if (_failure) {
        obPropertyListReport(OBPropertyListFailure{_failure->code, _failure->message}, outError);
        return std::nullopt;
    }
    put("</plist>\n");
    // _out is larger than what was written; uncut, the spare bytes would follow the end tag.
    _out.resize(_size);
    // A guess far above the bytes written is not kept with them.
    if (_out.capacity() - _size > _size / 4) _out.shrink_to_fit();
    return OBData(std::move(_out));
}
