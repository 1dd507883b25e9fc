/*
 * Turns an OBValue tree into one flat run of bytes and back. Encoding writes a format byte, then
 * walks the value depth first, giving each node a tag byte and its payload. Decoding follows the
 * same grammar with a cursor that checks the room left before it reads. Writer and Reader must
 * change together, because what one writes has to be read by the other in the same order and
 * width. A decode succeeds just when the format matches, the whole tree parses and no byte is left
 * over.
 */
#include "platform/persist/OBStoreValueCoding.h"

#include <algorithm>
#include <cstring>

namespace {

// One byte of kind, then the payload. Integers and reals keep their encoding character.
enum Tag : uint8_t {
    // These characters are part of the stored bytes, so changing one makes existing encodings
    // unreadable. A tag and an encoding character may share a letter, as 'i' does, because they
    // sit at different positions.
    TagNull = 'n',
    TagTrue = 'T',
    TagFalse = 'F',
    TagInteger = 'i',
    TagReal = 'r',
    TagString = 's',
    TagData = 'b',
    TagDate = 't',
    TagArray = 'a',
    TagDictionary = 'd',
};

// Decoding tests this for equality, so bytes written under another number decode to nothing.
constexpr uint8_t kFormat = 1;

// Writes into a buffer it is lent, so a caller encoding many values reuses one allocation.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : _out(out) {}
    void byte(uint8_t b) { _out.push_back(b); }
    // Shifting instead of copying memory fixes the byte order on any machine: 0x0102 is written as
    // 02 01 and six zero bytes.
    void u64(uint64_t v) {
        uint8_t* p = grow(8);
        for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
    }
    void f64(double d) {
        // The bit pattern is copied, not converted, so negative zero and fractions come back
        // exactly.
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        u64(bits);
    }
    void bytes(std::string_view s) {
        u64(s.size());
        // An empty view may carry a null pointer, which memcpy must not get even for zero bytes.
        // The length 0 is still written.
        if (!s.empty()) std::memcpy(grow(s.size()), s.data(), s.size());
    }
    void value(const OBValue& v) {
        switch (v.kind()) {
            case OBValue::Kind::Bool: byte(v.boolValue() ? TagTrue : TagFalse); return;
            case OBValue::Kind::Integer:
                byte(TagInteger);
                // The payload is eight bytes whatever the width, so this character is what lets a
                // short come back as a short.
                byte(uint8_t(v.typeEncoding()[0]));
                // A signed value is sign-extended: short(-3) is stored as 0xFFFFFFFFFFFFFFFD, and
                // the reader's narrowing cast gives -3 again. Unsigned values take their own
                // accessor so that those above the signed 64-bit range keep their bits.
                u64(v.isUnsigned() ? v.unsignedLongLongValue() : uint64_t(v.longLongValue()));
                return;
            case OBValue::Kind::Real:
                byte(TagReal);
                byte(uint8_t(v.typeEncoding()[0]));
                // Widening a float to a double loses nothing, so narrowing it on the way back
                // restores the same float.
                f64(v.doubleValue());
                return;
            case OBValue::Kind::String: byte(TagString); bytes(v.string()); return;
            case OBValue::Kind::Data: byte(TagData); bytes(v.data().view()); return;
            case OBValue::Kind::Date: byte(TagDate); f64(v.date().timeIntervalSinceReferenceDate()); return;
            case OBValue::Kind::Array:
                byte(TagArray);
                u64(v.array().size());
                for (const auto& e : v.array()) value(e);
                return;
            case OBValue::Kind::Dictionary:
                byte(TagDictionary);
                u64(v.dictionary().size());
                // Entries go out in the dictionary's iteration order and are set again in that
                // order when read.
                for (const auto& [k, e] : v.dictionary()) {
                    bytes(k);
                    value(e);
                }
                return;
            // Objects and structures land here too. Writing a null in their place keeps the
            // element count of the enclosing container true.
            default: byte(TagNull); return;
        }
    }

private:
    // Room for n more bytes at the end, growing geometrically.
    uint8_t* grow(size_t n) {
        const size_t at = _out.size();
        // Reserving just the bytes needed could reallocate on each append, so the capacity at
        // least doubles. With capacity 64 and 60 bytes used, asking for 8 more reserves 128, not
        // 68.
        if (_out.capacity() < at + n) _out.reserve(std::max(at + n, 2 * _out.capacity()));
        _out.resize(at + n);
        // The pointer is good only until the next append, which may move the buffer.
        return _out.data() + at;
    }

    std::vector<uint8_t>& _out;
};

// A cursor over borrowed bytes, so the OBData must outlive it. A read that fails may already have
// moved the cursor part of the way, so a failure has to end the whole decode.
class Reader {
public:
    explicit Reader(const OBData& d) : _p(d.bytes()), _end(d.bytes() + d.length()) {}
    bool atEnd() const { return _p == _end; }
    bool byte(uint8_t& b) {
        if (_p == _end) return false;
        b = *_p++;
        return true;
    }
    bool u64(uint64_t& v) {
        // Comparing the distance left avoids forming a pointer past the end of the bytes.
        if (_end - _p < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(_p[i]) << (8 * i);
        _p += 8;
        return true;
    }
    bool f64(double& d) {
        uint64_t bits;
        if (!u64(bits)) return false;
        std::memcpy(&d, &bits, sizeof d);
        return true;
    }
    bool bytes(std::string& s) {
        uint64_t n;
        // The comparison is made in 64 bits, so a huge length cannot wrap round. Once it passes, n
        // is no more than the bytes left and fits size_t.
        if (!u64(n) || uint64_t(_end - _p) < n) return false;
        s.assign(reinterpret_cast<const char*>(_p), size_t(n));
        _p += n;
        return true;
    }
    bool value(OBValue& out, int depth = 0) {
        uint8_t tag;
        // Each nested container adds a level of recursion. The limit keeps a long chain of array
        // tags from exhausting the stack.
        if (depth > 512 || !byte(tag)) return false;
        switch (tag) {
            case TagNull: out = OBValue(); return true;
            case TagTrue: out = OBValue(true); return true;
            case TagFalse: out = OBValue(false); return true;
            case TagInteger: {
                uint8_t enc;
                uint64_t bits;
                if (!byte(enc) || !u64(bits)) return false;
                out = integer(char(enc), bits);
                return true;
            }
            case TagReal: {
                uint8_t enc;
                double d;
                if (!byte(enc) || !f64(d)) return false;
                // Only 'f' narrows to a float; a different character here yields a double.
                out = enc == 'f' ? OBValue(float(d)) : OBValue(d);
                return true;
            }
            case TagString: {
                std::string s;
                if (!bytes(s)) return false;
                out = OBValue(std::move(s));
                return true;
            }
            case TagData: {
                std::string s;
                if (!bytes(s)) return false;
                out = OBValue(OBData(s.data(), s.size()));
                return true;
            }
            case TagDate: {
                double d;
                if (!f64(d)) return false;
                out = OBValue(OBDate::withTimeIntervalSinceReferenceDate(d));
                return true;
            }
            case TagArray: {
                uint64_t n;
                // Each element takes at least its tag byte, so a count above the bytes left cannot
                // be met. Refusing it here bounds the reserve below by the size of the input.
                if (!u64(n) || n > uint64_t(_end - _p)) return false;
                OBArray a;
                a.reserve(size_t(n));
                for (uint64_t i = 0; i < n; ++i) {
                    OBValue e;
                    if (!value(e, depth + 1)) return false;
                    a.push_back(std::move(e));
                }
                out = OBValue(std::move(a));
                return true;
            }
            case TagDictionary: {
                uint64_t n;
                // An entry needs at least nine bytes, eight for the key's length and one for the
                // value's tag, so this bound is loose. The reads in the loop catch the counts that
                // slip under it.
                if (!u64(n) || n > uint64_t(_end - _p)) return false;
                OBDictionary d;
                for (uint64_t i = 0; i < n; ++i) {
                    std::string k;
                    OBValue e;
                    if (!bytes(k) || !value(e, depth + 1)) return false;
                    d.set(std::move(k), std::move(e));
                }
                out = OBValue(std::move(d));
                return true;
            }
            default: return false;
        }
    }

private:
    // Each cast keeps the low bits that fit the type named by the character. A character not
    // listed reads as a long long.
    static OBValue integer(char enc, uint64_t bits) {
        switch (enc) {
            case 'c': return OBValue(static_cast<signed char>(bits));
            case 'C': return OBValue(static_cast<unsigned char>(bits));
            case 's': return OBValue(static_cast<short>(bits));
            case 'S': return OBValue(static_cast<unsigned short>(bits));
            case 'i': return OBValue(static_cast<int>(bits));
            case 'I': return OBValue(static_cast<unsigned>(bits));
            case 'Q': return OBValue(static_cast<unsigned long long>(bits));
            default: return OBValue(static_cast<long long>(bits));
        }
    }
    const uint8_t* _p;
    const uint8_t* _end;
};

}  // namespace

// Looks through arrays and dictionaries to the bottom, so one held object makes the whole tree
// unstorable, while an empty container passes. The encoder does not ask this itself: a caller that
// must not lose such a part to null has to ask first.
bool obStoreValueIsStorable(const OBValue& value) {
    switch (value.kind()) {
        case OBValue::Kind::Object:
        case OBValue::Kind::Struct: return false;
        case OBValue::Kind::Array:
            for (const auto& e : value.array())
                if (!obStoreValueIsStorable(e)) return false;
            return true;
        case OBValue::Kind::Dictionary:
            for (const auto& [k, e] : value.dictionary())
                if (!obStoreValueIsStorable(e)) return false;
            return true;
        default: return true;
    }
}

void obStoreEncodeValueInto(const OBValue& value, std::vector<uint8_t>& out) {
    // Clearing a vector keeps its capacity, which is what makes reuse pay. Without it the new
    // bytes would follow the previous value's.
    out.clear();
    Writer w(out);
    w.byte(kFormat);
    w.value(value);
}

OBData obStoreEncodeValue(const OBValue& value) {
    std::vector<uint8_t> out;
    // Room for a small value up front saves the first few reallocations.
    out.reserve(64);
    obStoreEncodeValueInto(value, out);
    return OBData(std::move(out));
}

std::optional<OBValue> obStoreDecodeValue(const OBData& bytes) {
    Reader r(bytes);
    uint8_t format;
    OBValue out;
    // The order matters: the format is checked before the rest is interpreted, and the end is
    // checked last. The bytes 1 'T' decode to true, while 1 'T' 'x' decode to nothing.
    if (!r.byte(format) || format != kFormat || !r.value(out) || !r.atEnd()) return std::nullopt;
    return out;
}
