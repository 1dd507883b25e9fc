/*
 * Reads and writes property lists in the "bplist00" binary format. Writer turns a value tree into
 * unique objects from the leaves up, numbers them from the top down, then emits the header,
 * objects, offset table and trailer. Reader starts from the trailer, checks the table's bounds and
 * decodes recursively from the top object. Both give up through fail at any depth, and the public
 * functions run them inside obPropertyListAttempt, which is handed the caller's error pointer.
 * Writer and Reader keep state for a single document, so each call makes a new one.
 */
#include "platform/core/OBBinaryPropertyList.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

// The default code is for reading, so code that writes must pass OBPropertyListWriteInvalidError
// itself.
[[noreturn]] void fail(std::string message, int64_t code = OBPropertyListReadCorruptError) {
    obPropertyListFail(std::move(message), code);
}

// Takes at most 8 bytes, as more would shift the first ones out. The bytes 01 2C give 300. Nothing
// is checked here: the caller must know that n bytes are there.
uint64_t readBE(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Writes the low n bytes, highest first, and silently drops anything above them, so callers size n
// with bytesFor or use a fixed width.
void appendBE(std::string& out, uint64_t v, size_t n) {
    for (size_t i = n; i-- > 0;) out.push_back(char(uint8_t(v >> (8 * i))));
}

unsigned bytesFor(uint64_t v) { return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFF ? 4 : 8; }
// The format stores an integer's size as a power of two, so 4 bytes are written as 2.
unsigned log2Of(unsigned bytes) { return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3; }

// 300 needs two bytes and becomes 11 01 2C. The 1, 2 and 4 byte forms are read back as unsigned,
// so 200 fits in one byte as 10 C8.
void appendUnsigned(std::string& out, uint64_t v) {
    unsigned n = bytesFor(v);
    out.push_back(char(0x10 | log2Of(n)));
    appendBE(out, v, n);
}

// The low four bits hold counts up to 14. The value 15 means that an integer object with the count
// follows, so 15 itself takes the long form: an array of 15 starts AF 10 0F.
void appendMarker(std::string& out, uint8_t type, uint64_t count) {
    if (count < 15) {
        out.push_back(char(type | count));
    } else {
        out.push_back(char(type | 0xF));
        appendUnsigned(out, count);
    }
}

// Copies the representation, not the number: 1.0f gives 3F800000. A float goes through a 32-bit
// integer first, so its bits land in the low half whatever the host's byte order.
template <class T>
uint64_t bitsOf(T v) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t> bits;
    std::memcpy(&bits, &v, sizeof v);
    return bits;
}

template <class T>
T fromBits(uint64_t bits) {
    std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t> b = decltype(b)(bits);
    T v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// UTF-8 to UTF-16 code units; false on ill-formed UTF-8.
bool toUTF16(const std::string& s, std::u16string& out) {
    // Checked before anything is appended, so out is unchanged when this returns false.
    if (!obIsValidUTF8(s)) return false;
    out += obUTF16String(s);
    return true;
}

// Big-endian UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string fromUTF16BE(const uint8_t* p, size_t units) {
    std::u16string text(units, u'\0');
    for (size_t i = 0; i < units; ++i) text[i] = char16_t(p[2 * i] << 8 | p[2 * i + 1]);
    return obUTF8String(text);
}

// ---------------------------------------------------------------------------
// Writing. Each value becomes a canonical object: a leaf's complete bytes, or a
// container's child ids. Equal leaves and equal containers (after their
// children) are found in a hash table and stored once. Bytes and ids live in
// two flat buffers, so writing allocates little per object.

class Writer {
public:
    // The three steps depend on each other: numbering needs the complete object list, and emitting
    // needs the final numbers. The buffers are not reset, so call this once per Writer.
    OBData write(const OBValue& root) {
        // Room for a small document, so one of a few values grows nothing; the top is reached once.
        _bytes.reserve(256);
        _ids.reserve(32);
        _objects.reserve(32);
        uint32_t top = internOnce(root, 0);
        numberFromTop(top);
        return emit();
    }

private:
    // The kind also seeds the hash, which separates an array from a dictionary with the same child
    // ids.
    enum Kind : uint8_t { Leaf, Array, Dictionary };
    struct Object {
        Kind kind;
        uint32_t start, length;  // bytes in _bytes (leaves) or ids in _ids (containers: keys then values)
        uint64_t hash;
    };
    std::string _bytes;
    std::vector<uint32_t> _ids;
    std::vector<Object> _objects;
    struct Slot {
        uint32_t id = kEmpty;
        uint32_t hash = 0;
    };
    std::vector<Slot> _table;        // open addressing over object ids, with part of each hash
    std::vector<uint32_t> _order;   // final index -> object
    std::vector<uint32_t> _final;   // object -> final index
    // Keyed by bare address, so it holds good only while the root being written keeps that storage
    // alive.
    std::unordered_map<const void*, uint32_t> _shared;  // shared storage -> object
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr size_t kShortString = 64;

    // The table takes its position from the low bits and its tag from the high 32, so both halves
    // need to vary. The hash never reaches the file, whose bytes do not depend on it.
    static uint64_t hashBytes(uint64_t seed, const void* p, size_t n) {
        return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(p), n)) * 0x9E3779B97F4A7C15ULL + seed;
    }

    // The hash only rejects quickly; the contents decide, so a collision cannot merge different
    // objects. For containers, comparing ids is enough because equal children already have the
    // same id. Leaf bytes include the marker, which keeps the integer 1 (10 01) apart from true
    // (09).
    bool same(const Object& a, const Object& b) const {
        if (a.kind != b.kind || a.length != b.length || a.hash != b.hash) return false;
        if (a.kind == Leaf) return std::memcmp(_bytes.data() + a.start, _bytes.data() + b.start, a.length) == 0;
        return std::equal(_ids.begin() + a.start, _ids.begin() + a.start + a.length, _ids.begin() + b.start);
    }

    // Sizes go 64, 128, 256 and so on; they must stay powers of two for the mask to work. Entries
    // are known to be distinct, so they are placed again without comparing. The full hash comes
    // from _objects, since a slot keeps only its upper half.
    void grow() {
        std::vector<Slot> old = std::move(_table);
        _table.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        size_t mask = _table.size() - 1;
        for (const Slot& s : old) {
            if (s.id == kEmpty) continue;
            size_t i = _objects[s.id].hash & mask;
            while (_table[i].id != kEmpty) i = (i + 1) & mask;
            _table[i] = s;
        }
    }

    // The last object appended is the candidate: an equal one found drops it.
    uint32_t keepUnique() {
        // Keeps the table at most half full, so the probe below always meets an empty slot and
        // ends. With 64 slots the 32nd object triggers growth, as 33 * 2 is more than 64. It must
        // run before the mask is taken.
        if ((_objects.size() + 1) * 2 > _table.size()) grow();
        uint32_t id = uint32_t(_objects.size() - 1);
        Object& o = _objects.back();
        size_t mask = _table.size() - 1;
        uint32_t tag = uint32_t(o.hash >> 32);
        for (size_t i = o.hash & mask;; i = (i + 1) & mask) {
            uint32_t other = _table[i].id;
            if (other == kEmpty) {
                _table[i] = {id, tag};
                return id;
            }
            // The candidate's bytes or ids are the tail of their buffer, so cutting back to its
            // start removes just them. The cut comes before pop_back because o refers to the
            // object being popped. Nothing has seen the candidate's id yet, so the next object can
            // use it.
            if (_table[i].hash == tag && same(_objects[other], o)) {
                (o.kind == Leaf ? _bytes.resize(o.start) : _ids.resize(o.start));
                _objects.pop_back();
                return other;
            }
        }
    }

    // The encoder appends straight to _bytes, and whatever it added, marker included, becomes the
    // object.
    template <class Encode>
    uint32_t leaf(Encode&& encode) {
        size_t start = _bytes.size();
        encode(_bytes);
        size_t length = _bytes.size() - start;
        _objects.push_back({Leaf, uint32_t(start), uint32_t(length), hashBytes(Leaf, _bytes.data() + start, length)});
        return keepUnique();
    }

    // Children must be interned already: their ids are both the content and the hash input.
    uint32_t container(Kind kind, const std::vector<uint32_t>& children) {
        size_t start = _ids.size();
        _ids.insert(_ids.end(), children.begin(), children.end());
        uint64_t h = hashBytes(kind, children.data(), children.size() * sizeof(uint32_t));
        _objects.push_back({kind, uint32_t(start), uint32_t(children.size()), h});
        return keepUnique();
    }

    // Storage that several values share is interned once: a value read from a binary property
    // list shares as its file did, and walking each reach of it would multiply the work. A short
    // string is cheaper to encode again than to look up.
    uint32_t intern(const OBValue& v, int depth) {
        const void* shared = v.sharedStorage();
        if (!shared || (v.isString() && v.string().size() <= kShortString)) return internOnce(v, depth);
        auto found = _shared.find(shared);
        if (found != _shared.end()) return found->second;
        uint32_t id = internOnce(v, depth);
        // Recorded only after the value is complete, since its id is not known before; if an equal
        // object existed, this is that object's id.
        _shared.emplace(shared, id);
        return id;
    }

    uint32_t internOnce(const OBValue& v, int depth) {
        // Bounds the recursion. The root is depth 0, and a value at exactly the maximum depth
        // still passes.
        if (depth > OBPropertyListMaximumDepth) fail("property list nested too deeply", OBPropertyListWriteInvalidError);
        // Child ids are gathered here rather than in _ids, because nested containers append their
        // own ids there during the loop and would break up this one's run.
        std::vector<uint32_t> children;
        switch (v.kind()) {
            case OBValue::Kind::Array:
                children.reserve(v.array().size());
                for (const OBValue& e : v.array()) children.push_back(intern(e, depth + 1));
                return container(Array, children);
            case OBValue::Kind::Dictionary:
                // Keys fill the first half and values the second, as the file lays them out: {a:
                // 1, b: 2} becomes the ids of a, b, 1, 2.
                children.resize(2 * v.dictionary().size());
                {
                    size_t i = 0, n = v.dictionary().size();
                    for (const auto& [k, e] : v.dictionary()) {
                        // A key is encoded like any string, so it shares one object with an equal
                        // key elsewhere or an equal string value.
                        children[i] = leaf([&](std::string& out) { appendString(out, k); });
                        children[n + i++] = intern(e, depth + 1);
                    }
                }
                return container(Dictionary, children);
            default: return leaf([&](std::string& out) { appendLeaf(out, v); });
        }
    }

    static void appendLeaf(std::string& out, const OBValue& v) {
        switch (v.kind()) {
            case OBValue::Kind::Bool: out.push_back(v.boolValue() ? '\x09' : '\x08'); break;
            case OBValue::Kind::Integer:
                // An 8 byte integer is read back as signed, so anything above the signed maximum
                // takes the 16 byte form with a zero upper half.
                if (v.isUnsigned() && v.unsignedLongLongValue() > uint64_t(std::numeric_limits<int64_t>::max())) {
                    out.push_back('\x14');
                    appendBE(out, 0, 8);
                    appendBE(out, v.unsignedLongLongValue(), 8);
                } else if (v.longLongValue() < 0) {
                    // Negative numbers always take 8 bytes because shorter forms are read as
                    // unsigned: -1 written as 10 FF would come back as 255.
                    out.push_back('\x13');
                    appendBE(out, uint64_t(v.longLongValue()), 8);
                } else {
                    appendUnsigned(out, uint64_t(v.longLongValue()));
                }
                break;
            case OBValue::Kind::Real:
                if (v.typeEncoding() == "f") {
                    out.push_back('\x22');
                    appendBE(out, bitsOf(v.floatValue()), 4);
                } else {
                    out.push_back('\x23');
                    appendBE(out, bitsOf(v.doubleValue()), 8);
                }
                break;
            case OBValue::Kind::Date:
                out.push_back('\x33');
                appendBE(out, bitsOf(v.date().timeIntervalSinceReferenceDate()), 8);
                break;
            case OBValue::Kind::Data:
                appendMarker(out, 0x40, v.data().length());
                out.append(v.data().view());
                break;
            case OBValue::Kind::String: appendString(out, v.string()); break;
            case OBValue::Kind::Object: {
                // A UID is the one object class accepted.
                auto uid = v.objectAs<OBPropertyListUID>();
                if (!uid)
                    fail("property list holds an object of class " + obClassNameOf(v.object().get()),
                         OBPropertyListWriteInvalidError);
                unsigned n = bytesFor(uid->value());
                // The low bits hold the size less one, so UID 300 is written 81 01 2C. Unlike an
                // integer's, this size is not a power of two.
                out.push_back(char(0x80 | (n - 1)));
                appendBE(out, uid->value(), n);
                break;
            }
            default: fail(std::string("property list holds a value of kind ") + v.kindName(), OBPropertyListWriteInvalidError);
        }
    }

    static void appendString(std::string& out, const std::string& s) {
        // Combining all bytes shows in one pass whether any has its top bit set. ASCII text is
        // stored as it is; an empty string is the single byte 50.
        unsigned char high = 0;
        for (unsigned char c : s) high |= c;
        if (high < 0x80) {
            appendMarker(out, 0x50, s.size());
            out.append(s);
            return;
        }
        std::u16string units;
        if (!toUTF16(s, units)) fail("property list string is not valid UTF-8", OBPropertyListWriteInvalidError);
        // The count is in UTF-16 units, not bytes or characters: "é" becomes 61 00 E9, and a
        // character outside the basic plane counts as two.
        appendMarker(out, 0x60, units.size());
        for (char16_t u : units) appendBE(out, u, 2);
    }

    // Final indexes in depth-first pre-order from the top, so the top object is 0.
    void numberFromTop(uint32_t top) {
        _final.assign(_objects.size(), kEmpty);
        _order.reserve(_objects.size());
        // An explicit stack replaces recursion. Children are pushed last to first, so the first is
        // popped next: a top array [a, b] gets 0, a gets 1 and b gets 2.
        std::vector<uint32_t> stack{top};
        while (!stack.empty()) {
            uint32_t id = stack.back();
            stack.pop_back();
            // A shared object can be on the stack several times; it keeps the number from its
            // first visit.
            if (_final[id] != kEmpty) continue;
            _final[id] = uint32_t(_order.size());
            _order.push_back(id);
            const Object& o = _objects[id];
            if (o.kind != Leaf)
                for (uint32_t i = o.length; i-- > 0;) stack.push_back(_ids[o.start + i]);
        }
    }

    OBData emit() const {
        size_t count = _order.size();
        // References hold indexes, so the largest is count - 1: 256 objects still fit one-byte
        // references, 257 need two. The top object is always counted, so the subtraction cannot
        // wrap.
        unsigned refSize = bytesFor(count - 1);
        std::string out("bplist00");
        // Only an estimate to avoid reallocation: 9 bytes an object allow for a marker and an
        // offset of up to 8, and 64 covers the header and trailer.
        out.reserve(_bytes.size() + _ids.size() * refSize + count * 9 + 64);
        std::vector<uint64_t> offsets;
        offsets.reserve(count);
        for (uint32_t id : _order) {
            offsets.push_back(out.size());
            const Object& o = _objects[id];
            if (o.kind == Leaf) {
                out.append(_bytes, o.start, o.length);
                continue;
            }
            // A dictionary's length counts keys and values together, while its marker counts
            // pairs.
            appendMarker(out, o.kind == Array ? 0xA0 : 0xD0, o.kind == Array ? o.length : o.length / 2);
            // Ids are translated to final indexes only now, which is why containers were not
            // stored as bytes like leaves.
            for (uint32_t i = 0; i < o.length; ++i) appendBE(out, _final[_ids[o.start + i]], refSize);
        }
        uint64_t tableOffset = out.size();
        // Offsets rise as objects are written, so the last one decides the width for the whole
        // table.
        unsigned offsetSize = bytesFor(offsets.back());
        for (uint64_t o : offsets) appendBE(out, o, offsetSize);
        // The trailer must total kTrailerSize: 6 filler bytes, 2 sizes and three 8 byte numbers
        // make 32. Reader::read picks the fields out by these positions. The zero in the middle is
        // the top object's index, which numberFromTop guarantees.
        out.append(6, '\0');
        out.push_back(char(offsetSize));
        out.push_back(char(refSize));
        appendBE(out, count, 8);
        appendBE(out, 0, 8);
        appendBE(out, tableOffset, 8);
        return OBData(out.data(), out.size());
    }
};

// ---------------------------------------------------------------------------
// Reading. Every offset, count and reference is checked against the bytes
// before use; objects are decoded once (shared ones too) and a reference back
// into an object being decoded is a cycle.

class Reader {
public:
    // Keeps a pointer into the data without owning it, so the data must outlive the reader.
    explicit Reader(const OBData& data) : _p(data.bytes()), _n(data.length()) {}

    OBValue read() {
        // Needs at least 40 bytes, so that the version digits and the trailer can be read without
        // further checks.
        if (_n < kHeaderSize + kTrailerSize) fail("binary property list is truncated");
        if (std::memcmp(_p + 6, "00", 2) != 0) fail("binary property list version is not supported", OBPropertyListReadUnknownVersionError);
        const uint8_t* t = _p + _n - kTrailerSize;
        _offsetSize = t[6];
        _refSize = t[7];
        _count = readBE(t + 8, 8);
        uint64_t top = readBE(t + 16, 8);
        _tableOffset = readBE(t + 24, 8);
        // Sizes up to 8 suit readBE, and a nonzero offset size makes the division below valid.
        if (_offsetSize < 1 || _offsetSize > 8 || _refSize < 1 || _refSize > 8)
            fail("binary property list trailer has bad sizes");
        if (_count == 0 || top >= _count) fail("binary property list trailer has a bad top object");
        uint64_t tableSpace = _n - kTrailerSize;
        // Dividing avoids the overflow that _count * _offsetSize could have. In a 100 byte file
        // the trailer starts at 68; with the table at 60 and one-byte offsets, 8 objects fit and 9
        // fail. This also ties _count to the file's size before memory is allocated for it.
        if (_tableOffset <= kHeaderSize || _tableOffset > tableSpace ||
            _count > (tableSpace - _tableOffset) / _offsetSize)
            fail("binary property list offset table lies past the end");
        // Sized once and never resized, because object() hands out references into it that must
        // survive further decoding.
        _values.resize(size_t(_count));
        _state.assign(size_t(_count), 0);
        return OBValue(object(top, 0));
    }

private:
    const uint8_t* _p;
    size_t _n;
    unsigned _offsetSize = 0, _refSize = 0;
    uint64_t _count = 0, _tableOffset = 0;
    std::vector<OBValue> _values;  // read strings, data and containers, by object
    std::vector<uint8_t> _state;   // 0 not read, 1 being read, 2 read
    OBValue _scalar;               // the last number, boolean or date read (never shared)
    uint64_t _keyBytes = 0;        // of the keys copied into dictionaries

    // At most 64 bytes of keys a byte of the file (about what the rest of a read may cost a byte),
    // and never past the bound on expansion.
    uint64_t maximumKeyBytes() const { return std::min<uint64_t>(uint64_t(_n) * 64, OBValueMaximumExpandedSize); }

    // The bytes [pos, pos + length) lie inside the object area.
    void need(uint64_t pos, uint64_t length) const {
        // The position is tested first so that the subtraction cannot wrap, and no sum is formed
        // that could overflow. Objects must end where the offset table begins, not at the end of
        // the file. Zero bytes at that very end are accepted.
        if (pos > _tableOffset || length > _tableOffset - pos) fail("binary property list object runs past its end");
    }

    // Moves pos past the count when it is stored separately: low F followed by 10 14 gives 20 and
    // advances pos by 2. The result can be any 64-bit number, so callers must bound it before
    // multiplying.
    uint64_t count(uint8_t low, uint64_t& pos) const {
        if (low != 0xF) return low;
        need(pos, 1);
        uint8_t marker = _p[pos];
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) fail("binary property list count is not an integer");
        uint64_t size = uint64_t(1) << (marker & 0xF);
        need(pos + 1, size);
        uint64_t c = readBE(_p + pos + 1, size);
        pos += 1 + size;
        return c;
    }

    // Reads without checking: the caller has passed the whole run of references to need, and
    // object() checks the index that comes out.
    uint64_t ref(uint64_t pos) const { return readBE(_p + pos, _refSize); }

    // Numbers, booleans and dates are read again where shared (their size is fixed); everything
    // else is read once, so sharing can never multiply the work.
    const OBValue& object(uint64_t index, int depth) {
        if (index >= _count) fail("binary property list object reference out of range");
        if (_state[index] == 2) return _values[index];
        // State 1 means the object is still being decoded further up the call chain, as when an
        // array lists itself.
        if (_state[index] == 1) fail("binary property list holds a reference cycle");
        if (depth > OBPropertyListMaximumDepth) fail("binary property list nested too deeply");
        uint64_t offset = readBE(_p + _tableOffset + index * _offsetSize, _offsetSize);
        // Makes reading the marker byte on the next step valid.
        if (offset < kHeaderSize || offset >= _tableOffset) fail("binary property list object offset out of range");
        // Numbers, booleans and dates hold no references, so they need no cycle state. The
        // returned reference is good only until the next one is read.
        if ((_p[offset] >> 4) <= 0x3) return _scalar = decode(offset, depth);
        // Set before decoding so that a reference back is noticed, and raised to 2 only once the
        // value is stored.
        _state[index] = 1;
        _values[index] = decode(offset, depth);
        _state[index] = 2;
        return _values[index];
    }

    OBValue decode(uint64_t offset, int depth) {
        uint8_t marker = _p[offset];
        uint8_t low = marker & 0xF;
        uint64_t pos = offset + 1;
        switch (marker >> 4) {
            case 0x0:
                if (low == 0x8 || low == 0x9) return OBValue(low == 0x9);
                // fail does not return, so control cannot run on into the integer case.
                fail("binary property list holds an unsupported object");
            case 0x1: return integer(low, pos);
            case 0x2:
                if (low != 2 && low != 3) fail("binary property list real has a bad size");
                need(pos, low == 2 ? 4 : 8);
                if (low == 2) return OBValue(fromBits<float>(readBE(_p + pos, 4)));
                return OBValue(fromBits<double>(readBE(_p + pos, 8)));
            case 0x3:
                if (low != 3) fail("binary property list date has a bad size");
                need(pos, 8);
                return OBValue(OBDate::withTimeIntervalSinceReferenceDate(fromBits<double>(readBE(_p + pos, 8))));
            case 0x4: {
                uint64_t n = count(low, pos);
                need(pos, n);
                return OBValue(OBData(_p + pos, size_t(n)));
            }
            case 0x5: {
                uint64_t n = count(low, pos);
                need(pos, n);
                const uint8_t* bytes = _p + pos;
                bool ascii = true;
                for (uint64_t i = 0; i < n && ascii; ++i) ascii = bytes[i] < 0x80;
                if (ascii) return OBValue(std::string(reinterpret_cast<const char*>(bytes), size_t(n)));
                // Bytes above 0x7F read as Latin-1, whose code points are the byte values.
                return OBValue(obUTF8String(std::u16string(bytes, bytes + n)));
            }
            case 0x6: {
                uint64_t n = count(low, pos);
                // Bounding n first keeps 2 * n from wrapping: a count of 2^63 would double to 0
                // and pass need.
                if (n > _tableOffset) fail("binary property list string runs past its end");
                need(pos, 2 * n);
                return OBValue(fromUTF16BE(_p + pos, size_t(n)));
            }
            case 0x8:
                if (low > 7) fail("binary property list UID has a bad size");
                need(pos, low + 1u);
                return OBValue(OBPropertyListUID::make(readBE(_p + pos, low + 1u)));
            case 0xA:
            // Sets are read as arrays, in file order. Writer has no set marker, so writing one
            // back gives an array.
            case 0xC: return array(low, pos, depth);
            case 0xD: return dictionary(low, pos, depth);
            default: fail("binary property list holds an unknown object type");
        }
    }

    OBValue integer(uint8_t low, uint64_t pos) const {
        // The size is 2 to the power low: 1, 2, 4, 8 or 16 bytes.
        if (low > 4) fail("binary property list integer has a bad size");
        uint64_t size = uint64_t(1) << low;
        need(pos, size);
        // Short forms are unsigned, so 10 FF is 255; the 8 byte form below is signed, so eight FF
        // bytes are -1.
        if (size < 8) return OBValue(int64_t(readBE(_p + pos, size)));
        if (size == 8) return OBValue(int64_t(readBE(_p + pos, 8)));
        uint64_t high = readBE(_p + pos, 8), value = readBE(_p + pos + 8, 8);
        // In 16 bytes, a zero upper half leaves a 64-bit unsigned value, kept signed where it
        // fits.
        if (high == 0) return int64_t(value) < 0 ? OBValue(value) : OBValue(int64_t(value));
        // An upper half of all ones over a negative lower half is just sign extension, so the
        // lower half is the number. Other combinations need more than 64 bits.
        if (high == UINT64_MAX && int64_t(value) < 0) return OBValue(int64_t(value));
        fail("binary property list integer is out of range");
    }

    OBValue array(uint8_t low, uint64_t pos, int depth) {
        uint64_t n = count(low, pos);
        // Bounds n so that n * _refSize cannot wrap; need then makes sure the references exist
        // before space is reserved for them.
        if (n > _tableOffset) fail("binary property list array runs past its end");
        need(pos, n * _refSize);
        OBArray items;
        items.reserve(size_t(n));
        // Each item is stored before the next is read, since the reference may be to _scalar,
        // which the next number overwrites.
        for (uint64_t i = 0; i < n; ++i) items.push_back(object(ref(pos + i * _refSize), depth + 1));
        return OBValue(std::move(items));
    }

    OBValue dictionary(uint8_t low, uint64_t pos, int depth) {
        uint64_t n = count(low, pos);
        if (n > _tableOffset) fail("binary property list dictionary runs past its end");
        need(pos, 2 * n * _refSize);
        OBDictionary entries;
        entries.reserve(size_t(n));
        for (uint64_t i = 0; i < n; ++i) {
            // The key must be a string, so it lives in _values and stays valid while the entry's
            // value is decoded.
            const OBValue& key = object(ref(pos + i * _refSize), depth + 1);
            if (!key.isString()) fail("binary property list dictionary key is not a string");
            // A key shares the object's text, but every form that writes the dictionaries out
            // (XML, JSON, a description) copies it into each: one long key shared by many
            // dictionaries would cost far more than the file.
            _keyBytes += key.string().size();
            // Counts each use of a key. In a 1,000 byte file the limit is at most 64,000, so a 500
            // byte key can be used 128 times at most.
            if (_keyBytes > maximumKeyBytes())
                fail("binary property list dictionary keys expand past " + std::to_string(maximumKeyBytes()) + " bytes");
            // All keys come first, so value i sits n references after key i: with two entries the
            // order is key, key, value, value.
            entries.set(key.asKey(), object(ref(pos + (n + i) * _refSize), depth + 1));
        }
        return OBValue(std::move(entries));
    }
};

}  // namespace

// Looks only at the six letters; the version digits after them are compared in Reader::read, so an
// unsupported version still passes here. The length test keeps the comparison inside short data.
bool OBBinaryPropertyList::hasHeader(const OBData& data) {
    return data.length() >= 6 && std::memcmp(data.bytes(), "bplist", 6) == 0;
}

OBValue OBBinaryPropertyList::read(const OBData& data, Ref<OBError>* outError) {
    return obPropertyListAttempt<OBValue>(outError, [&] { return Reader(data).read(); });
}

std::optional<OBData> OBBinaryPropertyList::write(const OBValue& plist, Ref<OBError>* outError) {
    return obPropertyListAttempt<std::optional<OBData>>(outError, [&] { return std::optional<OBData>(Writer().write(plist)); });
}
