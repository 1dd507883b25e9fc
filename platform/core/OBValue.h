#pragma once
// The system's "any value": null, boolean, numbers that keep their type
// encoding, string, data, date, array, dictionary (insertion order kept), a
// held object, or a boxed structure. Copies are cheap: containers are shared
// and copied on write, so a copy never sees another copy's changes.

#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDictionaryKey.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBStringStorage.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class OBValue;
class OBDictionary;
class OBValueArena;
using OBArray = std::vector<OBValue>;

// The most a form that writes every element out in full (XML, JSON, a description) expands a
// value to (see OBValue::expandedSize): a few hundred bytes of binary property list whose objects
// share one another level after level stand for more elements than any memory holds.
inline constexpr uint64_t OBValueMaximumExpandedSize = uint64_t(256) << 20;
// What an element counts for in that size (a value's size when the bound was set, kept so that the
// bound lets through the same values whatever a value takes now).
inline constexpr uint64_t OBValueExpandedElementSize = 24;

class OBValue {
public:
    enum class Kind : uint8_t { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Object, Struct };

    OBValue() noexcept = default;
    OBValue(std::nullptr_t) noexcept {}
    OBValue(bool b) noexcept : _kind(Kind::Bool) { _u.b = b; }
    OBValue(char v) noexcept : OBValue(int64_t(v), 'c') {}
    OBValue(signed char v) noexcept : OBValue(int64_t(v), 'c') {}
    OBValue(unsigned char v) noexcept : OBValue(int64_t(v), 'C') {}
    OBValue(short v) noexcept : OBValue(int64_t(v), 's') {}
    OBValue(unsigned short v) noexcept : OBValue(int64_t(v), 'S') {}
    OBValue(int v) noexcept : OBValue(int64_t(v), 'i') {}
    OBValue(unsigned v) noexcept : OBValue(int64_t(v), 'I') {}
    OBValue(long v) noexcept : OBValue(int64_t(v), 'q') {}
    OBValue(unsigned long v) noexcept : OBValue(int64_t(v), 'Q') {}
    OBValue(long long v) noexcept : OBValue(int64_t(v), 'q') {}
    OBValue(unsigned long long v) noexcept : OBValue(int64_t(v), 'Q') {}
    OBValue(float v) noexcept : _kind(Kind::Real), _encoding('f') { _u.d = v; }
    OBValue(double v) noexcept : _kind(Kind::Real), _encoding('d') { _u.d = v; }
    OBValue(const char* s) : OBValue(OBStringStorage::make(std::string_view(s ? s : ""))) {}
    OBValue(std::string_view s) : OBValue(OBStringStorage::make(s)) {}
    OBValue(std::string s) : OBValue(OBStringStorage::make(std::move(s))) {}
    // A key's text as a string, shared with the key.
    OBValue(const OBDictionaryKey& key) noexcept : OBValue(key.storage()) { key.storage()->retain(); }
    OBValue(OBData d);
    OBValue(OBDate d) noexcept : _kind(Kind::Date) { _u.d = d.timeIntervalSinceReferenceDate(); }
    OBValue(OBArray a);
    OBValue(OBDictionary d);
    template <class T>
        requires std::is_base_of_v<OBObject, T>
    OBValue(Ref<T> o) noexcept : OBValue(static_cast<OBObject*>(o.leak()), AdoptObject{}) {}
    template <class T>
        requires std::is_base_of_v<OBObject, T>
    OBValue(T* o) noexcept : OBValue(Ref<T>(o)) {}

    OBValue(const OBValue& other) noexcept : _u(other._u), _kind(other._kind), _encoding(other._encoding) { retain(); }
    // A move leaves the other null: sixteen bytes copied, nothing counted.
    OBValue(OBValue&& other) noexcept : _u(other._u), _kind(other._kind), _encoding(other._encoding) {
        other._kind = Kind::Null;
    }
    // `other` may live inside what this value holds (`body = body["responses"][0]`): it is read whole
    // before this value lets go of its part.
    OBValue& operator=(const OBValue& other) noexcept {
        OBValue held(other);
        return *this = std::move(held);
    }
    OBValue& operator=(OBValue&& other) noexcept {
        if (this == &other) return *this;
        const Payload u = other._u;
        const Kind kind = other._kind;
        const auto encoding = other._encoding;
        other._kind = Kind::Null;
        if (holdsReference()) release();
        _u = u;
        _kind = kind;
        _encoding = encoding;
        return *this;
    }
    ~OBValue() {
        if (holdsReference()) release();
    }

    static OBValue array(std::initializer_list<OBValue> items);
    static OBValue dictionary(std::initializer_list<std::pair<const std::string, OBValue>> entries);
    // An empty dictionary with room for `count` entries in the value's own allocation, for a decoder
    // that knows how many come to fill through mutableDictionary(); past the room it grows as any does.
    // Its part (and the room) in `arena` where there is one.
    static OBValue dictionaryWithCapacity(size_t count, OBValueArena* arena = nullptr);
    // A string whose part is in `arena` (a decoder's).
    static OBValue stringIn(std::string_view text, OBValueArena* arena);
    // A dictionary made in one allocation with the entries of `entries` moved in; `entries` is left
    // empty with its buffer kept, for a decoder to fill with the next record.
    static OBValue dictionaryFrom(OBDictionary& entries);
    // A structure's bytes under its encoding ("{GFPoint=dd}"); the runtime boxes typed structures.
    static OBValue structure(std::string encoding, const void* bytes, size_t size);

    Kind kind() const noexcept { return _kind; }
    bool isNull() const noexcept { return kind() == Kind::Null; }
    bool isBool() const noexcept { return kind() == Kind::Bool; }
    bool isInteger() const noexcept { return kind() == Kind::Integer; }
    bool isReal() const noexcept { return kind() == Kind::Real; }
    bool isNumber() const noexcept { return isBool() || isInteger() || isReal(); }
    bool isString() const noexcept { return kind() == Kind::String; }
    bool isData() const noexcept { return kind() == Kind::Data; }
    bool isDate() const noexcept { return kind() == Kind::Date; }
    bool isArray() const noexcept { return kind() == Kind::Array; }
    bool isDictionary() const noexcept { return kind() == Kind::Dictionary; }
    bool isObject() const noexcept { return kind() == Kind::Object; }
    bool isStruct() const noexcept { return kind() == Kind::Struct; }
    // True for unsigned integer encodings, whose 64-bit pattern reads as unsigned.
    bool isUnsigned() const noexcept;

    // The runtime encoding of what is boxed: "B", "c" … "Q", "f", "d", a
    // structure's encoding, "@" for every object kind, "" for null.
    std::string typeEncoding() const;
    const char* kindName() const noexcept;

    // Numbers (and numeric strings) as each width. Other kinds answer 0.
    bool boolValue() const noexcept;
    int intValue() const noexcept { return int(longLongValue()); }
    int64_t longLongValue() const noexcept;
    uint64_t unsignedLongLongValue() const noexcept;
    double doubleValue() const noexcept;
    float floatValue() const noexcept { return float(doubleValue()); }

    // The contents of each kind; an empty value of the kind when it is another kind.
    const std::string& string() const noexcept;
    const OBData& data() const noexcept;
    OBDate date() const noexcept;
    const OBArray& array() const noexcept;
    const OBDictionary& dictionary() const noexcept;
    Ref<OBObject> object() const noexcept;
    // The held object without taking a reference: valid while this value holds it.
    OBObject* objectPointer() const noexcept;
    template <class T>
    Ref<T> objectAs() const noexcept { return obCast<T>(object()); }
    const void* structBytes() const noexcept;
    size_t structSize() const noexcept;
    template <class S>
    S structAs() const noexcept {
        S s{};
        if (structSize() == sizeof(S)) std::memcpy(&s, structBytes(), sizeof(S));
        return s;
    }

    // A string, or a number's description; other kinds answer "".
    std::string stringValue() const;
    // A string's text as a dictionary key that shares it (a short text is copied into the key);
    // other kinds answer "".
    OBDictionaryKey asKey() const;

    // Copy-on-write access; a value of another kind first becomes an empty one.
    OBArray& mutableArray();
    OBDictionary& mutableDictionary();

    // Dictionary and array shortcuts; null when absent or of another kind.
    const OBValue& operator[](std::string_view key) const noexcept;
    const OBValue& operator[](size_t index) const noexcept;
    const OBValue& operator[](int index) const noexcept { return (*this)[size_t(index)]; }
    const OBValue& operator[](const char* key) const noexcept { return (*this)[std::string_view(key)]; }
    void set(OBDictionaryKey key, OBValue value);
    void append(OBValue value);
    // Elements of an array or dictionary, bytes of data, UTF-8 bytes of a string.
    size_t count() const noexcept;

    // Numbers compare by value, and booleans count as 0 and 1, so 1, 1.0 and
    // true are equal; dictionaries compare without regard to order; objects by isEqual.
    bool operator==(const OBValue& other) const;
    size_t hash() const;
    // Orders numbers, strings (by bytes), dates and nulls (first); -1, 0 or 1.
    int compare(const OBValue& other) const;

    // Containers copied all the way down; held objects stay shared.
    OBValue deepCopy() const;

    // The storage of an array or dictionary that more than one value holds, else null. A tree may
    // reach such storage more than once (a binary property list shares its objects), so a walk
    // that must stay linear visits it once and reuses what it made of it.
    const void* sharedStorage() const noexcept;
    // The bytes the value takes with every element held apart, counting a shared element as often
    // as it is reached: OBValueExpandedElementSize an element, plus the bytes of its string, data, structure or
    // dictionary key. Linear in the distinct elements; past `limit` it stops and answers limit + 1.
    uint64_t expandedSize(uint64_t limit) const;
    bool expandsPast(uint64_t limit) const { return expandedSize(limit) > limit; }

    // The readable form. A value that expands past OBValueMaximumExpandedSize has none in full:
    // fullDescription() answers none and description() a short note saying so.
    std::string description() const;
    std::optional<std::string> fullDescription() const;

private:
    // What a value of each kind keeps in its sixteen bytes: a scalar, or one counted reference to
    // the part its kind shares (a string's text, data, an array, a dictionary, a structure, an object).
    struct DataStorage;
    struct ArrayStorage;
    struct DictionaryStorage;
    struct StructStorage;
    union Payload {
        bool b;
        int64_t i;
        double d;
        const OBValueStorage* shared;  // a string's, data's, array's, dictionary's or structure's part
        OBObject* object;
    };
    Payload _u{.i = 0};
    Kind _kind = Kind::Null;
    char _encoding = 0;  // an integer's or a real's encoding

    OBValue(int64_t bits, char encoding) noexcept : _kind(Kind::Integer), _encoding(encoding) { _u.i = bits; }
    // Takes over a reference to `held` that the caller owns (null makes a null value). Out of line: inlined
    // into a vector's growth, its stores draw a false overflow warning from the compiler.
    struct AdoptObject {};
    OBValue(OBObject* held, AdoptObject) noexcept;
    // Takes over a reference to `text` that the caller owns.
    explicit OBValue(const OBStringStorage* text) noexcept : _kind(Kind::String) { _u.shared = text; }

    static constexpr unsigned ReferenceKinds = 1u << unsigned(Kind::String) | 1u << unsigned(Kind::Data) |
                                               1u << unsigned(Kind::Array) | 1u << unsigned(Kind::Dictionary) |
                                               1u << unsigned(Kind::Object) | 1u << unsigned(Kind::Struct);
    bool holdsReference() const noexcept { return (ReferenceKinds >> unsigned(_kind)) & 1u; }
    void retain() const noexcept {
        if (_kind == Kind::Object) _u.object->obRetain();
        else if (holdsReference()) _u.shared->retain();
    }
    // Gives up the reference held (the value keeps its bytes: the caller overwrites them).
    void release() noexcept;

    void describe(std::string& out, int indent) const;
    friend class OBDictionary;
};

// A dictionary with string keys that keeps insertion order. Its entries sit in one buffer; a
// dictionary a decoder makes (OBValue::dictionaryFrom) has them in the value's own allocation.
class OBDictionary {
public:
    using Entry = std::pair<OBDictionaryKey, OBValue>;
    // The size from which a dictionary keeps an index of its keys.
    static constexpr uint32_t IndexThreshold = 32;

    OBDictionary() noexcept = default;
    OBDictionary(std::initializer_list<std::pair<const std::string, OBValue>> entries);
    ~OBDictionary();

    size_t size() const noexcept { return _size; }
    bool empty() const noexcept { return _size == 0; }
    const OBValue* find(std::string_view key) const noexcept;
    bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
    // Null when absent.
    const OBValue& operator[](std::string_view key) const noexcept;
    // Replaces in place when present, else appends.
    void set(OBDictionaryKey key, OBValue value);
    // The value under `key`, appended as null when absent, for a decoder to read a value straight into:
    // the same as set() once it is assigned. Valid until the dictionary next changes.
    OBValue& slot(OBDictionaryKey key);
    // The same for a key the caller knows is not there (a decoder following the keys of the record
    // before), appended without looking for it.
    OBValue& slotForAbsentKey(const OBDictionaryKey& key) {
        // A small dictionary with room, as a decoder's record is, without a call.
        if (_size < _capacity && _size + 1 < IndexThreshold) {
            unsigned print = key.storage()->fingerprint();
            Entry* added = new (_data + _size) Entry(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
            if (_size < PrintCount) _prints[_size] = uint8_t(print);
            ++_size;
            _keyMask |= uint64_t(1) << print;
            return added->second;
        }
        return appendAbsent(key);
    }
    bool erase(std::string_view key);
    void clear() noexcept;
    void reserve(size_t count);
    std::vector<std::string> keys() const;

    OBValue* findMutable(std::string_view key) noexcept;

    const Entry* begin() const noexcept { return _data; }
    const Entry* end() const noexcept { return _data + _size; }

    OBDictionary(const OBDictionary& other);
    OBDictionary& operator=(const OBDictionary& other);
    OBDictionary(OBDictionary&& other) noexcept;
    OBDictionary& operator=(OBDictionary&& other) noexcept;

    bool operator==(const OBDictionary& other) const;

private:
    using Index = std::unordered_map<std::string_view, size_t>;
    OBValue& appendAbsent(const OBDictionaryKey& key);

    size_t indexOf(std::string_view key, uint64_t bit) const noexcept;
    void rebuildIndex();
    void rebuildKeyMask() noexcept;
    void copyPrints(const OBDictionary& other) noexcept;
    void reallocate(size_t capacity);
    template <class Key>
    OBValue& append(Key&& key, uint64_t bit);
    void destroyEntries() noexcept;
    // Takes room for `capacity` entries that lives as long as this dictionary and is not its own to free.
    void adoptRoom(Entry* room, size_t capacity) noexcept;

    Entry* _data = nullptr;
    uint32_t _size = 0;
    uint32_t _capacity = 0;
    bool _ownsData = true;  // false while the entries sit in the room after the value's own block
    // The fingerprints of the first keys in order, so a look-up compares the text of only those that may
    // match (a record's few keys are found without reading each one's text).
    static constexpr uint32_t PrintCount = 16;
    uint8_t _prints[PrintCount] = {};
    // A bit for each key's fingerprint: a key whose bit is clear is absent, so a decoder adding
    // the distinct keys of a record seldom compares them with the keys before.
    uint64_t _keyMask = 0;
    // Kept in step by every change once the dictionary is large, so reads
    // never write and shared dictionaries are safe to read from any thread.
    std::unique_ptr<Index> _index;

    friend class OBValue;
};

template <>
struct std::hash<OBValue> {
    size_t operator()(const OBValue& v) const { return v.hash(); }
};
