/*
 * Gives a tagged value its conversions, comparison, hashing, copying and printing, along with the
 * insertion-ordered dictionary it can hold. Numbers and dates sit inside the value itself, while
 * strings, data, containers, structs and objects are counted references that release() gives back
 * by kind. Readers asked for the wrong kind fall back to a shared empty part or the null value,
 * and writers go through mutableArray() and mutableDictionary(), which first copy a part that
 * other values hold too. The dictionary looks keys up by a bit mask, then by one-byte prints, then
 * by an index once it is large, and changes to its entries must keep all three in step.
 */
#include "platform/core/OBValue.h"

#include "platform/core/OBSameBytes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Allocated once and not destroyed, so references handed out by failed lookups stay good even
// while other statics are torn down.
const OBValue& nullValue() {
    static const auto* v = new OBValue();
    return *v;
}

bool unsignedEncoding(char e) { return e == 'C' || e == 'S' || e == 'I' || e == 'Q'; }

// A number as an exact integer when it is one, for comparison and hashing.
struct NumberView {
    bool integral;      // holds an exact integer
    // An unsigned encoding alone does not set this: an unsigned 5 goes into i, so it equals and
    // hashes like a signed 5.
    bool isUnsigned;    // the integer is above INT64_MAX
    int64_t i;
    uint64_t u;
    double d;
};

// Bools become 0 or 1 and whole reals become integers, so true, 1 and 1.0 give the same view. NaN,
// infinities, fractions and whole reals outside the 64-bit ranges stay non-integral and are known
// by d alone.
NumberView viewNumber(const OBValue& v) {
    NumberView n{};
    if (v.isBool()) {
        n.integral = true;
        n.i = v.boolValue() ? 1 : 0;
        n.d = double(n.i);
    } else if (v.isInteger()) {
        n.integral = true;
        if (v.isUnsigned() && v.unsignedLongLongValue() > uint64_t(std::numeric_limits<int64_t>::max())) {
            n.isUnsigned = true;
            n.u = v.unsignedLongLongValue();
            n.d = double(n.u);
        } else {
            n.i = v.longLongValue();
            n.d = double(n.i);
        }
    } else {
        n.d = v.doubleValue();
        if (std::isfinite(n.d) && std::trunc(n.d) == n.d) {
            // The upper bound is exclusive because 2^63 does not fit int64_t, and casting a double
            // that does not fit is undefined. A real of 1e19 fails this test, passes the next one
            // (below 2^64) and ends up in u.
            if (n.d >= -9223372036854775808.0 && n.d < 9223372036854775808.0) {
                n.integral = true;
                n.i = int64_t(n.d);
            } else if (n.d >= 0 && n.d < 18446744073709551616.0) {
                n.integral = true;
                n.isUnsigned = true;
                n.u = uint64_t(n.d);
            }
        }
    }
    return n;
}

// Integers are compared exactly, without going through double: 9007199254740993 and
// 9007199254740992 differ here although both round to the same double.
int compareNumbers(const OBValue& a, const OBValue& b) {
    NumberView x = viewNumber(a), y = viewNumber(b);
    if (x.integral && y.integral) {
        // An unsigned view is above INT64_MAX by definition, so it beats any signed one without
        // looking at the digits.
        if (x.isUnsigned != y.isUnsigned) return x.isUnsigned ? 1 : -1;
        if (x.isUnsigned) return x.u < y.u ? -1 : x.u > y.u ? 1 : 0;
        return x.i < y.i ? -1 : x.i > y.i ? 1 : 0;
    }
    // NaN equals NaN and sorts after other numbers. With plain < and > it would seem equal to
    // everything.
    if (std::isnan(x.d) || std::isnan(y.d)) return std::isnan(x.d) == std::isnan(y.d) ? 0 : (std::isnan(x.d) ? 1 : -1);
    return x.d < y.d ? -1 : x.d > y.d ? 1 : 0;
}

// to_chars gives the shortest text that reads back as the same double, such as 0.1 or 1, and does
// not depend on the locale. It writes no terminator, so the string is cut at r.ptr.
std::string formatReal(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// Strings in a container description are quoted unless they are plain words.
bool needsQuotes(const std::string& s) {
    // Without quotes an empty string would leave nothing to see in the description.
    if (s.empty()) return true;
    // Reading as unsigned char keeps isalnum within its allowed range and lets bytes from 0x80 up,
    // as in UTF-8 text, count as plain.
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c == ':' || c == '-' || c >= 0x80))
            return true;
    return false;
}

// Escapes the quote, the backslash and the newline; other control characters go through as they
// are. The text a "b" becomes "a \"b\"".
void appendQuoted(std::string& out, const std::string& s) {
    if (!needsQuotes(s)) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
}

void appendIndent(std::string& out, int indent) { out.append(size_t(indent) * 4, ' '); }

// A moment no calendar date stands for shows its seconds since 2001 instead.
std::string formatDate(OBDate date) {
    std::optional<OBCivilTime> c = obCivilTime(date);
    if (!c) return "<date out of range: " + formatReal(date.timeIntervalSinceReferenceDate()) + ">";
    // The time is printed as UTC with a fixed +0000, and the cast of the second drops any
    // fraction.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld-%02u-%02u %02u:%02u:%02u +0000", static_cast<long long>(c->year), c->month,
                  c->day, c->hour, c->minute, unsigned(c->second));
    return buf;
}

}  // namespace

// The parts the other kinds share, each made by make() and freed by OBValueStorage::destroy. A
// dictionary's part may have room for its entries after it, in the same block.
struct OBValue::DataStorage : OBValueStorage {
    DataStorage(uint16_t arenaOffset, OBData d) : OBValueStorage(false, arenaOffset), data(std::move(d)) {}
    const OBData data;
};
struct OBValue::ArrayStorage : OBValueStorage {
    ArrayStorage(uint16_t arenaOffset, OBArray a) : OBValueStorage(false, arenaOffset), array(std::move(a)) {}
    OBArray array;  // changed only while one value holds it
};
struct OBValue::DictionaryStorage : OBValueStorage {
    DictionaryStorage(uint16_t arenaOffset, OBDictionary d) : OBValueStorage(false, arenaOffset), dictionary(std::move(d)) {}
    OBDictionary dictionary;  // changed only while one value holds it
};
struct OBValue::StructStorage : OBValueStorage {
    StructStorage(uint16_t arenaOffset, std::string e, std::vector<uint8_t> b)
        : OBValueStorage(false, arenaOffset), encoding(std::move(e)), bytes(std::move(b)) {}
    const std::string encoding;
    const std::vector<uint8_t> bytes;
};

namespace {

// The cast is unchecked: look at _kind first, since nothing else tells which part the pointer
// leads to.
template <class S>
const S& part(const OBValueStorage* shared) noexcept {
    return *static_cast<const S*>(shared);
}

// A part in a block of `size` bytes (at least the part's own), from `arena` where there is one.
template <class S, class... Args>
S* makePart(size_t size, OBValueArena* arena, Args&&... args) {
    OBValueStorage::Block block = OBValueStorage::allocate(size, arena);
    // The part is built in place after its block exists, so the offset that the allocation settled
    // on can be passed into its base.
    return new (block.memory) S(block.arenaOffset, std::forward<Args>(args)...);
}

}  // namespace

// Gives up this value's reference. Call it just for kinds that hold a pointer: for a number or
// date the same union bytes would be followed as an address. _kind and _u are left as they were,
// so the caller must overwrite them or be done with the value.
void OBValue::release() noexcept {
    switch (_kind) {
        case Kind::Object: _u.object->obRelease(); return;
        case Kind::String: OBStringStorage::release(static_cast<const OBStringStorage*>(_u.shared)); return;
        default: break;
    }
    // True means that this was the last holder. The part is then destroyed under its exact type,
    // so a new kind with a part needs its own case below.
    if (!_u.shared->release()) return;
    switch (_kind) {
        case Kind::Data: OBValueStorage::destroy(static_cast<const DataStorage*>(_u.shared)); return;
        case Kind::Array: OBValueStorage::destroy(static_cast<const ArrayStorage*>(_u.shared)); return;
        case Kind::Dictionary: OBValueStorage::destroy(static_cast<const DictionaryStorage*>(_u.shared)); return;
        case Kind::Struct: OBValueStorage::destroy(static_cast<const StructStorage*>(_u.shared)); return;
        default: return;
    }
}

// Takes over a reference the caller already holds, so nothing is retained here, and release()
// later gives it back. A null pointer makes a null value rather than an object value without an
// object.
OBValue::OBValue(OBObject* held, AdoptObject) noexcept : _kind(held ? Kind::Object : Kind::Null) { _u.object = held; }

// A value that is not a string gives a default-made key, so check the kind first where that
// matters.
OBDictionaryKey OBValue::asKey() const {
    if (_kind != Kind::String) return {};
    return OBDictionaryKey::sharing(static_cast<const OBStringStorage*>(_u.shared));
}

OBValue::OBValue(OBData d) : _kind(Kind::Data) { _u.shared = makePart<DataStorage>(sizeof(DataStorage), nullptr, std::move(d)); }
OBValue::OBValue(OBArray a) : _kind(Kind::Array) { _u.shared = makePart<ArrayStorage>(sizeof(ArrayStorage), nullptr, std::move(a)); }
OBValue::OBValue(OBDictionary d) : _kind(Kind::Dictionary) {
    _u.shared = makePart<DictionaryStorage>(sizeof(DictionaryStorage), nullptr, std::move(d));
}

OBValue OBValue::stringIn(std::string_view text, OBValueArena* arena) { return OBValue(OBStringStorage::make(text, arena)); }

OBValue OBValue::array(std::initializer_list<OBValue> items) { return OBValue(OBArray(items)); }

OBValue OBValue::dictionary(std::initializer_list<std::pair<const std::string, OBValue>> entries) {
    return OBValue(OBDictionary(entries));
}

// Copies size bytes, so the caller's buffer need not outlive the call.
OBValue OBValue::structure(std::string encoding, const void* bytes, size_t size) {
    OBValue v;
    v._u.shared = makePart<StructStorage>(sizeof(StructStorage), nullptr, std::move(encoding),
                                      std::vector<uint8_t>(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size));
    // The kind is set last. If building the part throws, v is still a null value and its
    // destructor has no pointer to release.
    v._kind = Kind::Struct;
    return v;
}

bool OBValue::isUnsigned() const noexcept { return _kind == Kind::Integer && unsignedEncoding(_encoding); }

std::string OBValue::typeEncoding() const {
    switch (kind()) {
        case Kind::Null: return "";
        case Kind::Bool: return "B";
        case Kind::Integer:
        case Kind::Real: return std::string(1, _encoding);
        case Kind::Struct: return part<StructStorage>(_u.shared).encoding;
        default: return "@";
    }
}

const char* OBValue::kindName() const noexcept {
    // Indexed by the number of the kind, so the names must stay in the order in which Kind
    // declares them.
    static const char* const names[] = {"null", "boolean", "integer", "real", "string", "data",
                                        "date", "array", "dictionary", "object", "structure"};
    return names[size_t(kind())];
}

// Numbers are true when not zero, which includes NaN. Dates, data, containers, structs and objects
// are false whatever they hold.
bool OBValue::boolValue() const noexcept {
    switch (kind()) {
        case Kind::Bool: return _u.b;
        case Kind::Integer: return _u.i != 0;
        case Kind::Real: return _u.d != 0;
        case Kind::String: {
            // Leading blanks, then Y, y, T, t or a non-zero digit (an optional sign first).
            const std::string& s = string();
            size_t i = s.find_first_not_of(" \t\n");
            if (i == std::string::npos) return false;
            // After the sign, leading zeros are skipped and the next character decides: "  -007"
            // stops at 7 and is true, while "0" runs off the end and is false.
            if (s[i] == '+' || s[i] == '-') ++i;
            while (i < s.size() && s[i] == '0') ++i;
            return i < s.size() && (s[i] == 'Y' || s[i] == 'y' || s[i] == 'T' || s[i] == 't' ||
                                    (s[i] >= '1' && s[i] <= '9'));
        }
        default: return false;
    }
}

// Reals are cut toward zero and clamped to the range, since a cast out of range is undefined; NaN
// gives 0. Strings are read in base 10 up to the first character that does not fit, so "12abc"
// gives 12, "3.9" gives 3 and "abc" gives 0.
int64_t OBValue::longLongValue() const noexcept {
    switch (kind()) {
        case Kind::Bool: return _u.b ? 1 : 0;
        case Kind::Integer: return _u.i;
        case Kind::Real: {
            double d = _u.d;
            if (std::isnan(d)) return 0;
            if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
            if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
            return int64_t(d);
        }
        case Kind::String: return std::strtoll(string().c_str(), nullptr, 10);
        default: return 0;
    }
}

// A signed integer keeps its bits, so -1 comes out as UINT64_MAX.
uint64_t OBValue::unsignedLongLongValue() const noexcept {
    switch (kind()) {
        case Kind::Integer: return uint64_t(_u.i);
        case Kind::Real: {
            double d = _u.d;
            // Casting a negative double straight to unsigned is undefined. Going through the
            // signed value makes -1.0 give UINT64_MAX, just as the integer -1 does.
            if (std::isnan(d) || d <= 0) return uint64_t(longLongValue());
            if (d >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
            return uint64_t(d);
        }
        case Kind::String: return std::strtoull(string().c_str(), nullptr, 10);
        default: return uint64_t(longLongValue());
    }
}

double OBValue::doubleValue() const noexcept {
    switch (kind()) {
        case Kind::Bool: return _u.b ? 1 : 0;
        // The union stores the bits as signed, so a large unsigned value must be turned back
        // first; UINT64_MAX would otherwise read as -1.
        case Kind::Integer: return isUnsigned() ? double(uint64_t(_u.i)) : double(_u.i);
        case Kind::Real: return _u.d;
        case Kind::String: return std::strtod(string().c_str(), nullptr);
        case Kind::Date: return _u.d;
        default: return 0;
    }
}

// The reference points into the part this value holds, so it lasts no longer than that part does.
// Other kinds share one empty text.
const std::string& OBValue::string() const noexcept {
    return _kind == Kind::String ? static_cast<const OBStringStorage*>(_u.shared)->text() : OBStringStorage::empty()->text();
}

const OBData& OBValue::data() const noexcept {
    static const auto* empty = new OBData();
    return _kind == Kind::Data ? part<DataStorage>(_u.shared).data : *empty;
}

OBDate OBValue::date() const noexcept {
    return _kind == Kind::Date ? OBDate::withTimeIntervalSinceReferenceDate(_u.d) : OBDate();
}

const OBArray& OBValue::array() const noexcept {
    static const auto* empty = new OBArray();
    return _kind == Kind::Array ? part<ArrayStorage>(_u.shared).array : *empty;
}

const OBDictionary& OBValue::dictionary() const noexcept {
    static const auto* empty = new OBDictionary();
    return _kind == Kind::Dictionary ? part<DictionaryStorage>(_u.shared).dictionary : *empty;
}

Ref<OBObject> OBValue::object() const noexcept { return Ref<OBObject>(objectPointer()); }

OBObject* OBValue::objectPointer() const noexcept { return _kind == Kind::Object ? _u.object : nullptr; }

// The pointer is good while some value holds the part. Other kinds give null, with a structSize()
// of 0.
const void* OBValue::structBytes() const noexcept {
    return _kind == Kind::Struct ? part<StructStorage>(_u.shared).bytes.data() : nullptr;
}

size_t OBValue::structSize() const noexcept { return _kind == Kind::Struct ? part<StructStorage>(_u.shared).bytes.size() : 0; }

// Data, dates, containers, objects, structs and null give an empty string here; description() is
// the one that prints them.
std::string OBValue::stringValue() const {
    switch (kind()) {
        case Kind::String: return string();
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Real: return description();
        default: return "";
    }
}

// Makes this value the sole holder of an array and returns it for changing. Any other kind is
// replaced by an empty array and its old content is lost. Fetch the reference anew after copying
// the value: the copy may share the part, and a write through the old reference would show in
// both.
OBArray& OBValue::mutableArray() {
    if (_kind != Kind::Array) *this = OBValue(OBArray());
    else if (_u.shared->isShared()) *this = OBValue(OBArray(array()));
    // The cast away from const holds because the steps above leave this value as the part's one
    // holder.
    return const_cast<ArrayStorage*>(static_cast<const ArrayStorage*>(_u.shared))->array;
}

// Follows mutableArray(): a value of another kind turns into an empty dictionary, and a shared one
// is copied before it is handed out.
OBDictionary& OBValue::mutableDictionary() {
    if (_kind != Kind::Dictionary) *this = OBValue(OBDictionary());
    else if (_u.shared->isShared()) *this = OBValue(OBDictionary(dictionary()));
    return const_cast<DictionaryStorage*>(static_cast<const DictionaryStorage*>(_u.shared))->dictionary;
}

// A missing key or a value that is no dictionary gives the null value, so lookups can be chained
// without a check at each step.
const OBValue& OBValue::operator[](std::string_view key) const noexcept {
    return isDictionary() ? dictionary()[key] : nullValue();
}

const OBValue& OBValue::operator[](size_t index) const noexcept {
    // For other kinds array() is empty, so the bounds test below covers the wrong kind as well.
    const OBArray& a = array();
    return index < a.size() ? a[index] : nullValue();
}

// Like append() below, this changes the kind when needed: setting a key on a string value discards
// the string.
void OBValue::set(OBDictionaryKey key, OBValue value) { mutableDictionary().set(std::move(key), std::move(value)); }
void OBValue::append(OBValue value) { mutableArray().push_back(std::move(value)); }

size_t OBValue::count() const noexcept {
    switch (kind()) {
        case Kind::Array: return array().size();
        case Kind::Dictionary: return dictionary().size();
        case Kind::Data: return data().size();
        // Bytes, not characters: a two-byte UTF-8 letter counts as 2.
        case Kind::String: return string().size();
        default: return 0;
    }
}

// Number kinds are compared by value across kinds, so true == 1 == 1.0; otherwise the kinds must
// match. Whatever changes here must be matched in hash(), or equal values will land in different
// buckets.
bool OBValue::operator==(const OBValue& o) const {
    if (isNumber() && o.isNumber()) return compareNumbers(*this, o) == 0;
    if (kind() != o.kind()) return false;
    switch (kind()) {
        case Kind::Null: return true;
        case Kind::String: return string() == o.string();
        case Kind::Data: return data() == o.data();
        case Kind::Date: return date() == o.date();
        case Kind::Array: return array() == o.array();
        case Kind::Dictionary: return dictionary() == o.dictionary();
        case Kind::Object: {
            // The two Refs keep both objects alive while isEqual() runs. Identity is tried first,
            // which spares the call for the same object.
            Ref<OBObject> a = object(), b = o.object();
            return a == b || a->isEqual(b.get());
        }
        case Kind::Struct: {
            auto& a = part<StructStorage>(_u.shared);
            auto& b = part<StructStorage>(o._u.shared);
            return a.encoding == b.encoding && a.bytes == b.bytes;
        }
        default: return false;
    }
}

// Equal values must give equal hashes, so numbers hash through the same view that compareNumbers()
// uses, and 1, 1.0 and true agree.
size_t OBValue::hash() const {
    auto mix = [](size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); };
    switch (kind()) {
        case Kind::Null: return 0;
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Real: {
            NumberView n = viewNumber(*this);
            if (n.integral && !n.isUnsigned) return std::hash<int64_t>{}(n.i);
            if (n.integral) return std::hash<uint64_t>{}(n.u);
            return std::hash<double>{}(n.d);
        }
        case Kind::String: return std::hash<std::string>{}(string());
        case Kind::Data: return std::hash<std::string_view>{}(data().view());
        case Kind::Date: return std::hash<double>{}(date().timeIntervalSinceReferenceDate());
        case Kind::Array: {
            // Starts from the size and folds each element into the running hash, so the order of
            // the elements counts, as it does for ==.
            size_t h = array().size();
            for (const auto& e : array()) h = mix(h, e.hash());
            return h;
        }
        case Kind::Dictionary: {
            // Order-insensitive: a sum of entry hashes.
            size_t h = dictionary().size();
            for (const auto& [k, v] : dictionary()) h += mix(std::hash<std::string>{}(k), v.hash());
            return h;
        }
        case Kind::Object: return object()->hash();
        // The encoding is left out: equal structs still hash alike, and structs that differ in
        // encoding alone merely collide.
        case Kind::Struct: return std::hash<std::string_view>{}(
            std::string_view(static_cast<const char*>(structBytes()), structSize()));
    }
    return 0;
}

// Orders numbers by value, puts null first, and sorts strings by bytes and dates by time. Values
// of different kinds follow the order of the Kind enum, so moving an enumerator changes how mixed
// values sort.
int OBValue::compare(const OBValue& o) const {
    if (isNumber() && o.isNumber()) return compareNumbers(*this, o);
    if (isNull() || o.isNull()) return isNull() == o.isNull() ? 0 : (isNull() ? -1 : 1);
    if (isString() && o.isString()) {
        int c = string().compare(o.string());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (isDate() && o.isDate()) return date() < o.date() ? -1 : date() > o.date() ? 1 : 0;
    if (kind() != o.kind()) return kind() < o.kind() ? -1 : 1;
    // Kinds without a natural order, such as arrays or data, are ranked by hash. That rank says
    // nothing about the contents and should not be stored, as std::hash may differ between builds.
    return *this == o ? 0 : (hash() < o.hash() ? -1 : 1);
}

// Rebuilds containers all the way down. An array that is reached twice is copied twice, so the
// result can be far larger than the source. Objects are not cloned: the copy refers to the same
// one.
OBValue OBValue::deepCopy() const {
    if (isArray()) {
        OBArray out;
        out.reserve(array().size());
        for (const auto& e : array()) out.push_back(e.deepCopy());
        return OBValue(std::move(out));
    }
    if (isDictionary()) {
        OBDictionary out;
        for (const auto& [k, v] : dictionary()) out.set(k, v.deepCopy());
        return OBValue(std::move(out));
    }
    if (isString()) return OBValue(string());
    if (isData()) return OBValue(data());
    return *this;
}

// Gives an address just for an array or dictionary that more than one holder has. ExpandedSize
// uses it as a key to recognise a part it meets again.
const void* OBValue::sharedStorage() const noexcept {
    if (_kind != Kind::Array && _kind != Kind::Dictionary) return nullptr;
    return _u.shared->isShared() ? _u.shared : nullptr;
    return nullptr;
}

namespace {

// Sums saturate just past the limit; shared storage is sized once.
class ExpandedSize {
public:
    explicit ExpandedSize(uint64_t limit) : _limit(limit) {}

    // Counts a part once for each place it appears, as printing would. Remembering shared parts
    // keeps this fast: 40 nested arrays that each hold the next one twice expand to about 2^40
    // elements but are sized in some 40 steps. A part with one holder needs no record, since it is
    // reached again just through a shared parent, which has one.
    uint64_t of(const OBValue& v) {
        const void* shared = v.sharedStorage();
        if (shared) {
            auto found = _sizes.find(shared);
            if (found != _sizes.end()) return found->second;
        }
        uint64_t size = OBValueExpandedElementSize;
        switch (v.kind()) {
            case OBValue::Kind::String:
            case OBValue::Kind::Data: size = add(size, v.count()); break;
            case OBValue::Kind::Struct: size = add(size, v.structSize()); break;
            case OBValue::Kind::Array:
                for (const OBValue& e : v.array())
                    if ((size = add(size, of(e))) > _limit) break;
                break;
            case OBValue::Kind::Dictionary:
                for (const auto& [k, e] : v.dictionary())
                    if ((size = add(add(size, OBValueExpandedElementSize + k.size()), of(e))) > _limit) break;
                break;
            default: break;
        }
        // A sum cut short by the limit is stored as limit + 1, which stays true wherever the part
        // turns up again.
        if (shared) _sizes.emplace(shared, size);
        return size;
    }

private:
    // The test subtracts instead of adding, so it cannot overflow. With a limit of 100, add(90,
    // 20) finds 20 > 10 and gives 101, and adding to 101 gives 101 again.
    uint64_t add(uint64_t a, uint64_t b) const { return a > _limit || b > _limit - a ? _limit + 1 : a + b; }

    uint64_t _limit;
    std::unordered_map<const void*, uint64_t> _sizes;
};

}  // namespace

uint64_t OBValue::expandedSize(uint64_t limit) const {
    if (limit == UINT64_MAX) limit = UINT64_MAX - 1;  // room for the answer past it
    return ExpandedSize(limit).of(*this);
}

std::optional<std::string> OBValue::fullDescription() const {
    // Must come before describe(), which writes shared parts out in full wherever they appear and
    // has no limit of its own.
    if (expandsPast(OBValueMaximumExpandedSize)) return std::nullopt;
    std::string out;
    describe(out, 0);
    return out;
}

std::string OBValue::description() const {
    std::optional<std::string> full = fullDescription();
    if (full) return std::move(*full);
    return "<" + std::string(kindName()) + " too large to describe: it expands past " +
           std::to_string(OBValueMaximumExpandedSize) + " bytes>";
}

// Appends to out and recurses with one more indent per level. The caller has already indented the
// first line, so containers indent just their inner lines and closing bracket.
void OBValue::describe(std::string& out, int indent) const {
    switch (kind()) {
        case Kind::Null: out += "<null>"; return;
        case Kind::Bool: out += _u.b ? "1" : "0"; return;
        case Kind::Integer:
            out += isUnsigned() ? std::to_string(uint64_t(_u.i)) : std::to_string(_u.i);
            return;
        case Kind::Real: out += formatReal(_u.d); return;
        case Kind::String:
            // A string on its own prints raw; inside a container it is quoted when needed, so that
            // its end can be told from the punctuation around it.
            if (indent > 0) appendQuoted(out, string());
            else out += string();
            return;
        case Kind::Data: {
            out += '<';
            static const char* hex = "0123456789abcdef";
            for (size_t i = 0; i < data().size(); ++i) {
                // A space goes before each group of four bytes but the first: the bytes 01 02 03
                // 04 05 print as <01020304 05>.
                if (i && i % 4 == 0) out += ' ';
                out += hex[data().bytes()[i] >> 4];
                out += hex[data().bytes()[i] & 15];
            }
            out += '>';
            return;
        }
        case Kind::Date: out += formatDate(date()); return;
        case Kind::Array: {
            out += "(\n";
            const OBArray& a = array();
            for (size_t i = 0; i < a.size(); ++i) {
                appendIndent(out, indent + 1);
                a[i].describe(out, indent + 1);
                // Commas stand between elements and the last one gets none, whereas dictionary
                // entries below each end in a semicolon.
                out += i + 1 < a.size() ? ",\n" : "\n";
            }
            appendIndent(out, indent);
            out += ')';
            return;
        }
        case Kind::Dictionary: {
            out += "{\n";
            for (const auto& [k, v] : dictionary()) {
                appendIndent(out, indent + 1);
                appendQuoted(out, k);
                out += " = ";
                v.describe(out, indent + 1);
                out += ";\n";
            }
            appendIndent(out, indent);
            out += '}';
            return;
        }
        case Kind::Object: out += object()->description(); return;
        case Kind::Struct: {
            out += "<struct ";
            out += typeEncoding();
            out += '>';
            return;
        }
    }
}

// A key listed twice keeps its first position and takes the last value, because set() overwrites.
OBDictionary::OBDictionary(std::initializer_list<std::pair<const std::string, OBValue>> entries) {
    reserve(entries.size());
    for (const auto& [k, v] : entries) set(k, v);
}

namespace {

constexpr size_t kIndexThreshold = OBDictionary::IndexThreshold;

// A key's bit in a dictionary's mask.
inline uint64_t keyBit(std::string_view key) noexcept { return uint64_t(1) << OBStringStorage::fingerprintOf(key); }
// Both forms must give the same bit for the same text: entries are filed under the key's stored
// fingerprint but may be looked up by plain text. Fingerprints have to stay below 64 for the shift
// to be defined.
inline uint64_t keyBit(const OBDictionaryKey& key) noexcept { return uint64_t(1) << key.storage()->fingerprint(); }

// Keys that share their text are equal at a glance.
inline bool sameText(std::string_view a, std::string_view b) noexcept {
    // The sizes are compared first because obSameBytes is given one length for both texts.
    return a.size() == b.size() && obSameBytes(a.data(), b.data(), a.size());
}

using Entry = OBDictionary::Entry;

// Raw memory with no entries in it: they are built by placement new, destroyed by hand, and the
// block goes back through ::operator delete.
Entry* allocateEntries(size_t count) { return static_cast<Entry*>(::operator new(count * sizeof(Entry))); }

}  // namespace

// Makes an empty dictionary whose part and entries share one block, sparing a second allocation.
// The count is a starting capacity, not a limit. A count of 0, or one too large for the 32-bit
// sizes, gives an ordinary dictionary, and arena is then not used.
OBValue OBValue::dictionaryWithCapacity(size_t count, OBValueArena* arena) {
    if (count == 0 || count > UINT32_MAX) return OBValue(OBDictionary());
    // The entries right after the part, which is rounded to their alignment.
    constexpr size_t head = (sizeof(DictionaryStorage) + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);
    // Rounding up works as in this case: a 40-byte part and entries aligned to 16 give (40 + 15) /
    // 16 * 16 = 48, so the entries start at byte 48.
    auto* made = makePart<DictionaryStorage>(head + count * sizeof(Entry), arena, OBDictionary());
    made->dictionary.adoptRoom(reinterpret_cast<Entry*>(reinterpret_cast<char*>(made) + head), count);
    OBValue v;
    v._u.shared = made;
    v._kind = Kind::Dictionary;
    return v;
}

// Moves the entries into a single block of exactly the right size. The source ends up empty but
// keeps its room, so it can be filled again without allocating.
OBValue OBValue::dictionaryFrom(OBDictionary& entries) {
    OBValue v = dictionaryWithCapacity(entries.size());
    auto& made = const_cast<DictionaryStorage*>(static_cast<const DictionaryStorage*>(v._u.shared))->dictionary;
    for (uint32_t i = 0; i < entries._size; ++i) {
        new (made._data + i) Entry(std::move(entries._data[i]));
        entries._data[i].~Entry();
    }
    made._size = entries._size;
    made._keyMask = entries._keyMask;
    made.copyPrints(entries);
    // The loop has already destroyed the old entries, so the size must drop to 0 or the source's
    // destructor would destroy them again.
    entries._size = 0;
    entries._keyMask = 0;
    entries._index.reset();
    // The old index could not be carried over, since its views may point into keys at their former
    // place.
    if (made._size >= kIndexThreshold) made.rebuildIndex();
    return v;
}

// Expects a dictionary without room of its own, because _data is overwritten and not freed. The
// room belongs to the block around it, so _ownsData is cleared to keep it from being deleted here.
void OBDictionary::adoptRoom(Entry* room, size_t capacity) noexcept {
    _data = room;
    _capacity = uint32_t(capacity);
    _ownsData = false;
}

OBDictionary::~OBDictionary() { destroyEntries(); }

// Goes back to a state without room, ready for reuse. _keyMask and the prints are left alone, so a
// caller that keeps using the dictionary must set the mask.
void OBDictionary::destroyEntries() noexcept {
    for (uint32_t i = 0; i < _size; ++i) _data[i].~Entry();
    if (_ownsData) ::operator delete(_data);
    _data = nullptr;
    _size = _capacity = 0;
    _ownsData = true;
    // Its views were into the keys just destroyed.
    _index.reset();
}

// Needs a capacity of at least _size. References to values go stale, and the index is not touched,
// so callers with an index must rebuild it. Room inside a value's block is left behind, not freed,
// and from then on the entries are owned.
void OBDictionary::reallocate(size_t capacity) {
    Entry* data = allocateEntries(capacity);
    for (uint32_t i = 0; i < _size; ++i) {
        new (data + i) Entry(std::move(_data[i]));
        _data[i].~Entry();
    }
    if (_ownsData) ::operator delete(_data);
    _data = data;
    _capacity = uint32_t(capacity);
    _ownsData = true;
}

void OBDictionary::reserve(size_t count) {
    if (count <= _capacity) return;
    reallocate(count);
    // The index's views into keys held in place moved with them.
    if (_index) rebuildIndex();
}

// The copy gets room for exactly its entries, so the next new key makes it grow. The mask and
// prints depend on key text alone and are copied, while the index is rebuilt because it views this
// copy's own keys.
OBDictionary::OBDictionary(const OBDictionary& other) : _keyMask(other._keyMask) {
    copyPrints(other);
    if (other._size) {
        _data = allocateEntries(other._size);
        _capacity = other._size;
        for (; _size < other._size; ++_size) new (_data + _size) Entry(other._data[_size]);
    }
    rebuildIndex();
}

OBDictionary& OBDictionary::operator=(const OBDictionary& other) {
    // The copy is finished before the old entries go. A failed allocation leaves this dictionary
    // unchanged, and other may even live inside one of the entries being replaced.
    if (this != &other) *this = OBDictionary(other);
    return *this;
}

OBDictionary::OBDictionary(OBDictionary&& other) noexcept { *this = std::move(other); }

OBDictionary& OBDictionary::operator=(OBDictionary&& other) noexcept {
    if (this == &other) return *this;
    destroyEntries();
    _keyMask = other._keyMask;
    copyPrints(other);
    // Owned room changes hands as a whole. The entries stay where they are, so the views in the
    // moved index remain valid.
    if (other._ownsData) {
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
        _capacity = std::exchange(other._capacity, 0);
        _index = std::move(other._index);
    } else if (other._size) {
        // Room in another value's block stays there: the entries move out of it.
        reallocate(other._size);
        for (; _size < other._size; ++_size) new (_data + _size) Entry(std::move(other._data[_size]));
        other.destroyEntries();
        rebuildIndex();
    }
    // Both branches leave other without entries, and an empty dictionary must have an empty mask.
    other._keyMask = 0;
    if (other._index) other._index->clear();
    return *this;
}

// Returns the position of the key, or _size when it is absent. The bit must be keyBit() of the
// same key, or present keys will be missed.
size_t OBDictionary::indexOf(std::string_view key, uint64_t bit) const noexcept {
    if (_index && _size >= kIndexThreshold) {
        auto it = _index->find(key);
        return it == _index->end() ? _size : it->second;
    }
    // A clear bit proves the key absent without touching an entry. With fingerprints 3 and 17
    // stored, a key with fingerprint 5 ends here; a set bit proves nothing, as different keys can
    // share it.
    if (!(_keyMask & bit)) return _size;
    uint32_t printed = std::min(_size, PrintCount);
    uint8_t print = uint8_t(__builtin_ctzll(bit));
#if defined(__SSE2__)
    __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(_prints)), _mm_set1_epi8(char(print)));
    // The load compares 16 prints whatever the size is, so lanes past the stored entries may hold
    // stale bytes and are masked off: with 3 entries, (1 << 3) - 1 = 7 keeps lanes 0 to 2. Each
    // round then clears the lowest set bit.
    for (unsigned mask = unsigned(_mm_movemask_epi8(same)) & ((1u << printed) - 1); mask; mask &= mask - 1) {
        unsigned i = unsigned(__builtin_ctz(mask));
        if (sameText(_data[i].first.view(), key)) return i;
    }
#else
    for (uint32_t i = 0; i < printed; ++i)
        if (_prints[i] == print && sameText(_data[i].first.view(), key)) return i;
#endif
    // Entries past PrintCount have no print, so their text is compared directly.
    for (uint32_t i = printed; i < _size; ++i)
        if (sameText(_data[i].first.view(), key)) return i;
    return _size;
}

void OBDictionary::rebuildKeyMask() noexcept {
    _keyMask = 0;
    for (uint32_t i = 0; i < _size; ++i) {
        uint64_t bit = keyBit(_data[i].first);
        _keyMask |= bit;
        if (i < PrintCount) _prints[i] = uint8_t(__builtin_ctzll(bit));
    }
}

void OBDictionary::copyPrints(const OBDictionary& other) noexcept { std::memcpy(_prints, other._prints, sizeof _prints); }

// Call this after anything that moves entries or shifts their positions, since the index maps
// views of the keys to positions. Below the threshold the index is dropped and indexOf() scans
// instead.
void OBDictionary::rebuildIndex() {
    if (_size < kIndexThreshold) {
        _index.reset();
        return;
    }
    if (!_index) _index = std::make_unique<Index>();
    _index->clear();
    _index->reserve(_size);
    for (uint32_t i = 0; i < _size; ++i) _index->emplace(_data[i].first.view(), i);
}

// The pointer is good until the entries move or go, for instance when a new key makes the room
// grow.
const OBValue* OBDictionary::find(std::string_view key) const noexcept {
    size_t i = indexOf(key, keyBit(key));
    return i < _size ? &_data[i].second : nullptr;
}

OBValue* OBDictionary::findMutable(std::string_view key) noexcept {
    size_t i = indexOf(key, keyBit(key));
    return i < _size ? &_data[i].second : nullptr;
}

const OBValue& OBDictionary::operator[](std::string_view key) const noexcept {
    const OBValue* v = find(key);
    return v ? *v : nullValue();
}

// The value is taken by value, so passing an element of this same dictionary works even if slot()
// reallocates.
void OBDictionary::set(OBDictionaryKey key, OBValue value) { slot(std::move(key)) = std::move(value); }

// Adds a null value under a key that must not be present yet; nothing here checks that. Room grows
// from 4 by doubling: 4, 8, 16.
template <class Key>
OBValue& OBDictionary::append(Key&& key, uint64_t bit) {
    // The index holds views into the keys, which a reallocation moves.
    bool reallocates = _size == _capacity;
    if (reallocates) reallocate(_capacity ? size_t(_capacity) * 2 : 4);
    Entry* added = new (_data + _size) Entry(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key)), std::forward_as_tuple());
    if (_size < PrintCount) _prints[_size] = uint8_t(__builtin_ctzll(bit));
    ++_size;
    _keyMask |= bit;
    if (_size < kIndexThreshold) return added->second;
    // One more emplace is enough just when the index covers all earlier entries at their present
    // place. On first reaching the threshold there is no index yet, so it is built whole.
    if (reallocates || !_index || _index->size() + 1 != _size) rebuildIndex();
    else _index->emplace(added->first.view(), _size - 1);
    return added->second;
}

// Finds the key's value or adds a null one, so writing to the result serves for both replacing and
// inserting. The reference goes stale when the dictionary next grows.
OBValue& OBDictionary::slot(OBDictionaryKey key) {
    uint64_t bit = keyBit(key);
    size_t i = indexOf(key.view(), bit);
    if (i < _size) return _data[i].second;
    return append(std::move(key), bit);
}

// Skips the search, so the caller must know the key is absent: a repeated key would be stored and
// counted twice.
OBValue& OBDictionary::appendAbsent(const OBDictionaryKey& key) { return append(key, keyBit(key)); }

bool OBDictionary::erase(std::string_view key) {
    size_t i = indexOf(key, keyBit(key));
    if (i >= _size) return false;
    // Shifting the later entries down keeps insertion order, at a cost that grows with the number
    // of entries after the erased one.
    for (size_t j = i + 1; j < _size; ++j) _data[j - 1] = std::move(_data[j]);
    _data[--_size].~Entry();
    // The bit cannot simply be cleared, as another key may share it, and the prints after the gap
    // have moved. Positions in the index shift too, so it is rebuilt next.
    rebuildKeyMask();
    rebuildIndex();
    return true;
}

// Unlike destroyEntries(), this keeps the room for the next entries.
void OBDictionary::clear() noexcept {
    for (uint32_t i = 0; i < _size; ++i) _data[i].~Entry();
    _size = 0;
    _keyMask = 0;
    _index.reset();
}

std::vector<std::string> OBDictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(_size);
    for (const auto& e : *this) out.push_back(e.first);
    return out;
}

// Order does not matter. Keys are unique and the sizes match, so finding each entry of one side in
// the other is enough, with no check the other way round.
bool OBDictionary::operator==(const OBDictionary& o) const {
    if (size() != o.size()) return false;
    for (const auto& [k, v] : *this) {
        const OBValue* other = o.find(k);
        if (!other || !(*other == v)) return false;
    }
    return true;
}
