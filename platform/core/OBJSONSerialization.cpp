#include "platform/core/OBJSONSerialization.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSameBytes.h"
#include "platform/core/OBDictionaryShape.h"
#include "platform/core/OBSharedStrings.h"
#include "platform/core/OBString.h"
#include "platform/core/OBValueArena.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

OB_REGISTERS(OBJSONSerialization);

namespace {

using Json = nlohmann::ordered_json;

// Reads JSON text straight into values, one pass over the bytes without a token stream or document tree
// between. An open array collects its elements in a buffer kept for its depth, which the next array
// there reuses, and is made at its end in one allocation of its final size; an object is read straight
// into a dictionary with room for its entries in the value's own allocation. A string
// without escapes is taken as a view of the text itself; keys and repeated strings are shared.
class Reader {
public:
    explicit Reader(std::string_view text)
        : _first(text.data()), _at(text.data()), _end(text.data() + text.size()), _arena(text.size()) {}

    OBValue root;
    std::string error;

    bool read() {
        // A UTF-8 mark before the text is no part of it.
        if (_end - _at >= 3 && std::string_view(_at, 3) == "\xEF\xBB\xBF") _at += 3;
        skipSpace();
        if (!value()) return false;
        skipSpace();
        return _at == _end || fail("unexpected text after the value");
    }

private:
    struct Level {
        bool isArray = false;
        OBArray items;
        // An object is read straight into its value, made with room for as many entries as the last
        // object at this depth held: most often another record of the same shape.
        OBValue object;
        OBDictionary* entries = nullptr;
        size_t lastCount = 0;
        OBValue* slot = nullptr;  // the entry the object's next value goes into
        OBDictionaryShape ownShape;        // the last object at this depth outside another's entry
        OBDictionaryShape* shape = nullptr;  // the open object's: its own, or that of the entry holding it
    };
    const char* _first;
    const char* _at;
    const char* _end;
    std::deque<Level> _levels;  // [0, _depth) are open; a deque, so that each keeps its place
    size_t _depth = 0;
    Level* _top = nullptr;  // the innermost open one, kept rather than indexed for every value
    OBValueArena _arena;  // where the document's objects and strings are made
    OBSharedStrings _strings{&_arena};
    // An escaped string's decoded bytes: a buffer kept for the document, grown as a longer one needs.
    std::unique_ptr<char[]> _scratch;
    size_t _scratchCapacity = 0;
    size_t _scratchLength = 0;

    bool fail(std::string message) {
        if (error.empty()) error = std::move(message) + " at offset " + std::to_string(_at - _first);
        return false;
    }
    void skipSpace() {
        // Compact text has none: one comparison tells, as every space is at most ' '.
        if (_at == _end || uint8_t(*_at) > ' ') return;
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
    }

    // The values of a document, nested containers walked with the levels above rather than recursion.
    bool value() {
        for (;;) {
            if (_at == _end) return fail("unexpected end of text");
            char c = *_at;
            if (c == '{' || c == '[') {
                ++_at;
                if (!open(c == '[')) return false;
                skipSpace();
                if (_at != _end && *_at == (c == '[' ? ']' : '}')) {
                    ++_at;
                    if (!close()) return false;
                } else {
                    if (c == '{' && !key()) return false;
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: the next element, the end of its container, or the end of the document.
            for (;;) {
                if (_depth == 0) return true;
                skipSpace();
                if (_at == _end) return fail("unexpected end of text");
                Level& level = *_top;
                char next = *_at++;
                if (next == ',') {
                    skipSpace();
                    if (!level.isArray && !key()) return false;
                    break;
                }
                if (next != (level.isArray ? ']' : '}')) {
                    --_at;
                    return fail(level.isArray ? "expected ',' or ']'" : "expected ',' or '}'");
                }
                if (!close()) return false;
            }
        }
    }

    // A key and its colon; the value follows.
    bool key() {
        if (_at == _end || *_at != '"') return fail("expected a string key");
        Level& level = *_top;
        if (const std::string* expected = level.shape->nextQuotedKey(); expected && follows(*expected)) {
            // The key of the object before at this place with its colon, as it stands: taken without reading it again.
            _at += expected->size();
            level.slot = &level.shape->slotForNextKey(*level.entries);
            skipSpace();
            return true;
        } else {
            std::string_view text;
            if (!string(text)) return false;
            level.slot = &level.shape->slot(*level.entries, text, _strings);
        }
        skipSpace();
        if (_at == _end || *_at != ':') return fail("expected ':'");
        ++_at;
        skipSpace();
        return true;
    }

    // The text at the reader begins with `text`.
    bool follows(std::string_view text) const {
        return size_t(_end - _at) >= text.size() && obSameBytes(_at, text.data(), text.size());
    }

    bool scalar() {
        switch (*_at) {
            case '"': {
                if (_top && !_top->isArray) {
                    Level& level = *_top;
                    // A recent string of the entry, as it stands in the text: taken without scanning it.
                    size_t length = 0;
                    if (const OBValue* recent = level.shape->recentPlainString(_at + 1, size_t(_end - _at - 1), length)) {
                        *level.slot = *recent;
                        _at += length + 2;
                        return true;
                    }
                }
                std::string_view text;
                if (!string(text)) return false;
                if (_top && !_top->isArray) {
                    Level& level = *_top;
                    level.shape->assignString(*level.slot, text, _strings);
                }
                else add(_strings.value(text));
                return true;
            }
            case 't': return literal("true") && add(OBValue(true));
            case 'f': return literal("false") && add(OBValue(false));
            case 'n': return literal("null") && add(OBValue());
            default: return number();
        }
    }

    bool literal(std::string_view word) {
        if (size_t(_end - _at) < word.size() || std::string_view(_at, word.size()) != word) return fail("invalid literal");
        _at += word.size();
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // The digits at `p`, their value gathered on the way (exact while there are at most 19 of them).
    const char* digits(const char* p, uint64_t& value, size_t& count) const {
        const char* from = p;
        while (p != _end && isDigit(*p)) value = value * 10 + uint64_t(*p++ - '0');
        count += size_t(p - from);
        return p;
    }

    bool number() {
        const char* first = _at;
        const char* p = _at;
        bool negative = p != _end && *p == '-';
        if (negative) ++p;
        if (p == _end || !isDigit(*p)) return fail("invalid value");
        uint64_t mantissa = 0;
        size_t count = 0;  // digits in the mantissa
        if (*p == '0') ++p;
        else p = digits(p, mantissa, count);
        bool integral = true;
        int64_t exponent = 0;
        if (p != _end && *p == '.') {
            integral = false;
            if (++p == _end || !isDigit(*p)) return fail("invalid number");
            const char* fraction = p;
            p = digits(p, mantissa, count);
            exponent = -int64_t(p - fraction);
        }
        if (p != _end && (*p == 'e' || *p == 'E')) {
            integral = false;
            bool down = ++p != _end && *p == '-';
            if (p != _end && (*p == '+' || *p == '-')) ++p;
            if (p == _end || !isDigit(*p)) return fail("invalid number");
            uint64_t written = 0;
            size_t length = 0;
            p = digits(p, written, length);
            // Past 19 digits it means nothing here: the slow path below reads it.
            exponent = length > 18 ? INT64_MAX : exponent + (down ? -int64_t(written) : int64_t(written));
        }
        _at = p;
        if (integral && count <= 19) {
            // Whole numbers keep an integer's type while one holds them; past that they are reals.
            if (!negative) return add(mantissa > uint64_t(INT64_MAX) ? OBValue(mantissa) : OBValue(int64_t(mantissa)));
            if (mantissa <= uint64_t(INT64_MAX) + 1) return add(OBValue(int64_t(0 - mantissa)));
        }
        if (integral && count > 19 && !negative) {
            uint64_t v = 0;
            if (std::from_chars(first, p, v).ec == std::errc()) return add(OBValue(v));
        }
        // A mantissa and a power of ten that doubles hold exactly: one rounding, the same as a full parse's.
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (count <= 19 && mantissa <= (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
            double d = double(mantissa);
            d = exponent < 0 ? d / powers[-exponent] : d * powers[exponent];
            return add(OBValue(negative ? -d : d));
        }
        double d = 0;
        auto parsed = std::from_chars(first, p, d);
        if (parsed.ec == std::errc::result_out_of_range) {
            // An underflow reads as the nearest value, zero; an overflow has none.
            d = std::strtod(std::string(first, p).c_str(), nullptr);
        } else if (parsed.ec != std::errc()) {
            return fail("invalid number");
        }
        if (!std::isfinite(d)) return fail("number overflow");
        return add(OBValue(d));
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool hex4(uint32_t& unit) {
        if (_end - _at < 4) return fail("invalid escape");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            int d = hexDigit(*_at++);
            if (d < 0) return fail("invalid escape");
            unit = unit * 16 + uint32_t(d);
        }
        return true;
    }
    void reserveScratch(size_t more) {
        if (_scratchLength + more <= _scratchCapacity) return;
        size_t capacity = std::max(_scratchLength + more, _scratchCapacity * 2 + 64);
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (_scratchLength) std::memcpy(grown.get(), _scratch.get(), _scratchLength);
        _scratch = std::move(grown);
        _scratchCapacity = capacity;
    }
    void put(char c) {
        reserveScratch(1);
        _scratch[_scratchLength++] = c;
    }
    void put(const char* bytes, size_t length) {
        if (length == 0) return;
        reserveScratch(length);
        std::memcpy(_scratch.get() + _scratchLength, bytes, length);
        _scratchLength += length;
    }
    void appendUTF8(uint32_t code) {
        reserveScratch(4);
        char* out = _scratch.get() + _scratchLength;
        if (code < 0x80) {
            *out++ = char(code);
        } else if (code < 0x800) {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out++ = char(0xE0 | (code >> 12));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        }
        _scratchLength = size_t(out - _scratch.get());
    }
    bool escape() {
        if (_at == _end) return fail("unexpected end of text");
        switch (*_at++) {
            case '"': put('"'); return true;
            case '\\': put('\\'); return true;
            case '/': put('/'); return true;
            case 'b': put('\b'); return true;
            case 'f': put('\f'); return true;
            case 'n': put('\n'); return true;
            case 'r': put('\r'); return true;
            case 't': put('\t'); return true;
            case 'u': break;
            default: return fail("invalid escape");
        }
        uint32_t unit = 0;
        if (!hex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("a low surrogate without its high one");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            uint32_t low = 0;
            if (_end - _at < 2 || _at[0] != '\\' || _at[1] != 'u') return fail("a high surrogate without its low one");
            _at += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate without its low one");
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUTF8(unit);
        return true;
    }
    // One well-formed UTF-8 sequence of two to four bytes at the reader.
    bool multibyte() {
        auto byte = [&](size_t i) { return uint8_t(_at[i]); };
        uint8_t lead = byte(0);
        size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || size_t(_end - _at) < length) return fail("invalid UTF-8");
        uint8_t low = 0x80, high = 0xBF;  // the second byte's range, narrower after some leads
        if (lead == 0xE0) low = 0xA0;
        else if (lead == 0xED) high = 0x9F;
        else if (lead == 0xF0) low = 0x90;
        else if (lead == 0xF4) high = 0x8F;
        if (byte(1) < low || byte(1) > high) return fail("invalid UTF-8");
        for (size_t i = 2; i < length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF) return fail("invalid UTF-8");
        _at += length;
        return true;
    }
    // Steps over plain ASCII at the reader several bytes at a time, to the first quote, backslash, control
    // character or byte past ASCII (or to the last few bytes of the text, which the caller reads one by one).
    void skipPlain() {
#if defined(__SSE2__)
        // A byte read as signed is below 0x20 when it is a control character or past ASCII.
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
        while (_end - _at >= 16) {
            __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_at));
            __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, backslash)), _mm_cmplt_epi8(w, space));
            if (unsigned mask = unsigned(_mm_movemask_epi8(special))) {
                _at += __builtin_ctz(mask);
                return;
            }
            _at += 16;
        }
#endif
        constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        auto hasZero = [&](uint64_t v) { return (v - ones) & ~v & highs; };
        while (_end - _at >= 8) {
            uint64_t w;
            std::memcpy(&w, _at, 8);
            // The lowest flag marks the first such byte exactly (the machines are little-endian).
            uint64_t special = hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\')) | ((w - ones * 0x20) & ~w & highs) | (w & highs);
            if (special) {
                _at += __builtin_ctzll(special) / 8;
                return;
            }
            _at += 8;
        }
    }
    // The string at the reader: a view of the text while it has no escape, else of the decoded bytes.
    bool string(std::string_view& out) {
        const char* first = ++_at;
        for (;;) {
            skipPlain();
            if (_at == _end) return fail("unterminated string");
            uint8_t c = uint8_t(*_at);
            if (c == '"') break;
            if (c == '\\') return escapedString(first, out);
            if (!character(c)) return false;
        }
        out = std::string_view(first, size_t(_at - first));
        ++_at;
        return true;
    }
    // The rest of a string from its first escape: each plain run is copied whole.
    bool escapedString(const char* first, std::string_view& out) {
        _scratchLength = 0;
        put(first, size_t(_at - first));
        for (;;) {
            const char* run = _at;
            skipPlain();
            if (_at != run) put(run, size_t(_at - run));
            if (_at == _end) return fail("unterminated string");
            uint8_t c = uint8_t(*_at);
            if (c == '"') break;
            if (c == '\\') {
                ++_at;
                if (!escape()) return false;
                continue;
            }
            const char* from = _at;
            if (!character(c)) return false;
            put(from, size_t(_at - from));
        }
        out = std::string_view(_scratch.get(), _scratchLength);
        ++_at;
        return true;
    }
    // Steps over the character `c` that ended a plain run, other than a quote or backslash.
    bool character(uint8_t c) {
        if (c < 0x20) return fail("a control character in a string");
        if (c < 0x80) {
            ++_at;
            return true;
        }
        return multibyte();
    }

    // Values are read straight into their place: the root, an array's next element, or the entry of the key
    // before (a repeated key's later value replaces the earlier in place).
    [[gnu::always_inline]] bool add(OBValue&& v) {
        if (_depth == 0) {
            root = std::move(v);
            return true;
        }
        Level& level = *_top;
        if (level.isArray) level.items.push_back(std::move(v));
        else *level.slot = std::move(v);
        return true;
    }
    bool open(bool isArray) {
        if (_depth >= size_t(OBJSONMaximumDepth)) return fail("JSON text is nested too deeply");
        if (_levels.size() == _depth) _levels.emplace_back();
        OBDictionaryShape* held = nullptr;
        if (!isArray && _top && !_top->isArray) held = _top->shape->entryShape();
        Level& level = _levels[_depth++];
        _top = &level;
        level.isArray = isArray;
        if (!isArray) {
            level.shape = held ? held : &level.ownShape;
            // An entry takes four bytes of text at the least ("":0), so the room stays within the text's bounds.
            level.object = OBValue::dictionaryWithCapacity(std::min(level.lastCount, size_t(_end - _at) / 4), &_arena);
            level.entries = &level.object.mutableDictionary();
            level.shape->begin();
        }
        return true;
    }
    bool close() {
        Level& level = _levels[--_depth];
        _top = _depth ? &_levels[_depth - 1] : nullptr;
        OBValue done;
        if (level.isArray) {
            done = OBValue(OBArray(std::make_move_iterator(level.items.begin()), std::make_move_iterator(level.items.end())));
            level.items.clear();
        } else {
            level.lastCount = level.entries->size();
            level.shape->end(*level.entries);
            level.entries = nullptr;
            done = std::move(level.object);
            level.object = OBValue();
        }
        return add(std::move(done));
    }
};

struct WriteFailure {
    std::string message;
};

// Floats print in their own shortest form ("0.1", not the double nearest to it).
double printable(const OBValue& v) {
    if (v.typeEncoding() != "f") return v.doubleValue();
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v.floatValue());
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

Json toJson(const OBValue& v, bool sorted, int depth) {
    if (depth > OBJSONMaximumDepth) throw WriteFailure{"value is nested too deeply for JSON"};
    switch (v.kind()) {
        case OBValue::Kind::Null: return nullptr;
        case OBValue::Kind::Bool: return v.boolValue();
        case OBValue::Kind::Integer:
            if (v.isUnsigned()) return v.unsignedLongLongValue();
            return v.longLongValue();
        case OBValue::Kind::Real:
            if (!std::isfinite(v.doubleValue())) throw WriteFailure{"invalid number value (" + v.description() + ") in JSON write"};
            return printable(v);
        case OBValue::Kind::String: return v.string();
        case OBValue::Kind::Array: {
            Json out = Json::array();
            for (const OBValue& e : v.array()) out.push_back(toJson(e, sorted, depth + 1));
            return out;
        }
        case OBValue::Kind::Dictionary: {
            std::vector<const OBDictionary::Entry*> entries;
            for (const auto& e : v.dictionary()) entries.push_back(&e);
            if (sorted)
                std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
            Json out = Json::object();
            for (const auto* e : entries) out[e->first] = toJson(e->second, sorted, depth + 1);
            return out;
        }
        case OBValue::Kind::Object:
            throw WriteFailure{"invalid type in JSON write (" + obClassNameOf(v.object().get()) + ")"};
        default: throw WriteFailure{std::string("invalid type in JSON write (") + v.kindName() + ")"};
    }
}

bool isContainer(const OBValue& v) { return v.isArray() || v.isDictionary(); }

}  // namespace

OBValue OBJSONSerialization::JSONObjectWithData_options_error(const OBData& data, uint64_t options,
                                                              Ref<OBError>* outError) {
    // UTF-16 and UTF-32 under their marks are parsed as the UTF-8 they stand for.
    OBMarkedText wide = obReadWideMarkedText(data.view());
    if (wide.wide && !wide.utf8) {
        obSetError(outError, obPropertyListError(OBPropertyListReadCorruptError,
                                                 "JSON text is not valid in the encoding its byte-order mark names"));
        return {};
    }
    std::string_view text = wide.wide ? std::string_view(*wide.utf8) : data.view();
    Reader reader(text);
    bool ok = reader.read();
    if (ok && !(options & OBJSONReadingFragmentsAllowed) && !isContainer(reader.root)) {
        ok = false;
        reader.error = "JSON text did not start with an array or object and fragments are not allowed";
    }
    if (!ok) {
        obSetError(outError, obPropertyListError(OBPropertyListReadCorruptError, "JSON text is not valid: " + reader.error));
        return {};
    }
    return reader.root;
}

std::optional<OBData> OBJSONSerialization::dataWithJSONObject_options_error(const OBValue& object, uint64_t options,
                                                                            Ref<OBError>* outError) {
    try {
        if (!(options & OBJSONWritingFragmentsAllowed) && !isContainer(object))
            throw WriteFailure{"JSON text must be an array or object unless fragments are allowed"};
        // JSON writes a shared element out wherever it is reached.
        if (object.expandsPast(OBValueMaximumExpandedSize))
            throw WriteFailure{"value is too large for JSON: it expands past " + std::to_string(OBValueMaximumExpandedSize) +
                               " bytes"};
        Json json = toJson(object, options & OBJSONWritingSortedKeys, 0);
        std::string text = json.dump((options & OBJSONWritingPrettyPrinted) ? 2 : -1);
        if (!(options & OBJSONWritingWithoutEscapingSlashes)) {
            // "/" only ever stands inside strings in JSON text.
            std::string escaped;
            escaped.reserve(text.size());
            for (char c : text) {
                if (c == '/') escaped.push_back('\\');
                escaped.push_back(c);
            }
            text = std::move(escaped);
        }
        return OBData(text.data(), text.size());
    } catch (const WriteFailure& f) {
        obSetError(outError, obPropertyListError(OBPropertyListWriteInvalidError, f.message));
    } catch (const nlohmann::json::exception&) {
        obSetError(outError, obPropertyListError(OBPropertyListWriteInvalidError, "invalid string (not UTF-8) in JSON write"));
    }
    return std::nullopt;
}

bool OBJSONSerialization::isValidJSONObject(const OBValue& object) {
    return dataWithJSONObject_options_error(object, 0, nullptr).has_value();
}

void OBJSONSerialization::obRegister(OBRegistry& r) {
    r.def<OBJSONSerialization, OBObject>("OBJSONSerialization").factory({});
}
