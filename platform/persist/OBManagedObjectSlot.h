#pragma once
// One property's value in a stored object, typed: integers, reals, booleans and
// dates as numbers, short strings inline, a to-one relationship as the object it
// holds; anything else (longer strings, bytes, transformable values, a to-many
// list) as the value it came in, shared. value() answers the value the slot
// stands for, of the kind and encoding it was set with.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <new>
#include <string_view>

class OBAttributeDescription;
class OBManagedObject;

class OBManagedObjectSlot {
public:
    enum class Tag : uint8_t { Null, Bool, Integer, Real, Date, Text, Object, Value };
    // The longest string held inline.
    static constexpr size_t kInlineText = sizeof(OBValue) > 24 ? sizeof(OBValue) : 24;
    static_assert(kInlineText <= UINT8_MAX, "inline text's length fits its byte");

    OBManagedObjectSlot() noexcept {}
    ~OBManagedObjectSlot() { clear(); }
    OBManagedObjectSlot(const OBManagedObjectSlot&) = delete;
    OBManagedObjectSlot& operator=(const OBManagedObjectSlot&) = delete;

    Tag tag() const noexcept { return _tag; }
    bool isNull() const noexcept { return _tag == Tag::Null; }
    // A list held (a to-many relationship once read).
    bool isArray() const noexcept { return _tag == Tag::Value && held().isArray(); }

    OBValue value() const;
    // `encoding`, when known (a coerced attribute's, see encodingOf), saves asking the value for it.
    void set(const OBValue& value, char encoding = 0) {
        if (!setTyped(value, encoding)) hold(value);
    }
    void set(OBValue&& value, char encoding = 0) {
        if (!setTyped(value, encoding)) hold(std::move(value));
    }
    // A number as an attribute coerces it (OBAttributeDescription::coerceNumber), kept as the slot
    // keeps it, so setting one makes no value on the way.
    struct Number {
        Tag tag = Tag::Null;  // Bool, Integer or Real
        char encoding = 0;
        int64_t integer = 0;
        double real = 0;
        OBValue value() const;
    };
    bool holds(const Number& number) const;
    void set(const Number& number) noexcept {
        clear();
        _tag = number.tag;
        _encoding = number.encoding;
        if (number.tag == Tag::Real) _u.real = number.real;
        else _u.integer = number.integer;
    }
    // The encoding a number coerced for the attribute has, or 0 where the attribute does not fix it.
    static char encodingOf(const OBAttributeDescription* attribute, const OBValue& coerced) noexcept;
    // Whether setting `value` would change nothing: the same kind and equal.
    bool holds(const OBValue& value) const;
    // Equal as values compare.
    bool equals(const OBValue& value) const;
    void clear() noexcept;

    // A to-one relationship's object (held), or null.
    OBManagedObject* object() const noexcept { return _tag == Tag::Object ? _u.object : nullptr; }
    void setObject(OBManagedObject* object);
    // The list held, empty when none; the mutable one becomes a list first.
    const OBArray& array() const noexcept;
    OBArray& mutableArray();

    // The typed contents, read by the tag.
    int64_t integer() const noexcept { return _u.integer; }
    double real() const noexcept { return _u.real; }
    std::string_view text() const noexcept { return {_u.text, _length}; }
    const OBValue& held() const noexcept { return *std::launder(reinterpret_cast<const OBValue*>(_u.value)); }

private:
    OBValue& heldMutable() noexcept { return *std::launder(reinterpret_cast<OBValue*>(_u.value)); }
    void hold(OBValue value);
    // Takes a value it keeps typed; false for one to hold as it is.
    bool setTyped(const OBValue& value, char encoding);
    bool isUnsignedInteger() const noexcept { return _encoding == 'C' || _encoding == 'S' || _encoding == 'I' || _encoding == 'Q'; }

    union {
        int64_t integer;
        double real;
        OBManagedObject* object;
        char text[kInlineText];
        alignas(OBValue) unsigned char value[sizeof(OBValue)];
    } _u;
    Tag _tag = Tag::Null;
    char _encoding = 0;  // of an integer or real: the value's own
    uint8_t _length = 0;  // of inline text
};
