/*
 * Keeps one value in a tagged union, where _tag alone says which union member is live. Setters go
 * through setTyped(), which takes what fits a typed form, and hold() keeps the rest as an OBValue
 * built in the raw bytes. value() rebuilds an OBValue from the tag and encoding, while the holds()
 * overloads answer the no-change question, mostly without building one. Every change of content
 * runs clear() first, since that is what gives up the old reference or value.
 */
#include "platform/persist/OBManagedObjectSlot.h"

#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBManagedObject.h"

#include <cstring>
#include <string>

namespace {

// strchr also matches the terminating zero, so without the first test an encoding of 0 (none
// known) would pass as an integer.
bool isIntegerEncoding(char c) { return c && std::strchr("cCsSiIqQ", c); }

}  // namespace

// The union runs no destructor of its own, so the object's reference or the OBValue must be given
// up here by tag. _encoding and _length keep stale contents; they mean something only under the
// tags that set them.
void OBManagedObjectSlot::clear() noexcept {
    if (_tag == Tag::Object) _u.object->obRelease();
    else if (_tag == Tag::Value) heldMutable().~OBValue();
    _tag = Tag::Null;
}

// The parameter is a value of its own, so clearing the slot first cannot end it. The tag turns to
// Value only once the OBValue has been built.
void OBManagedObjectSlot::hold(OBValue value) {
    clear();
    new (_u.value) OBValue(std::move(value));
    _tag = Tag::Value;
}

char OBManagedObjectSlot::encodingOf(const OBAttributeDescription* a, const OBValue& coerced) noexcept {
    switch (a->attributeType()) {
        case OBInteger16AttributeType: return coerced.isInteger() ? 's' : 0;
        case OBInteger32AttributeType: return coerced.isInteger() ? 'i' : 0;
        // Only the 64-bit case looks at signedness, so 2^63 held unsigned gets 'Q' and is not read
        // back as a negative number.
        case OBInteger64AttributeType: return coerced.isInteger() ? (coerced.isUnsigned() ? 'Q' : 'q') : 0;
        case OBDoubleAttributeType: return coerced.isReal() ? 'd' : 0;
        case OBFloatAttributeType: return coerced.isReal() ? 'f' : 0;
        default: return 0;
    }
}

// Each refusing branch breaks before its clear(), so on false the slot still has its old content
// and the caller passes the value to hold().
bool OBManagedObjectSlot::setTyped(const OBValue& v, char known) {
    switch (v.kind()) {
        case OBValue::Kind::Null: clear(); return true;
        case OBValue::Kind::Bool:
            clear();
            _u.integer = v.boolValue() ? 1 : 0;
            _tag = Tag::Bool;
            return true;
        case OBValue::Kind::Integer: {
            const char encoding = known ? known : v.typeEncoding().size() == 1 ? v.typeEncoding()[0] : 0;
            if (!isIntegerEncoding(encoding)) break;
            clear();
            // Unsigned values keep their bits: 2^63 is stored as the lowest int64_t, and value()
            // casts it back under 'Q'.
            _u.integer = v.isUnsigned() ? int64_t(v.unsignedLongLongValue()) : v.longLongValue();
            _encoding = encoding;
            _tag = Tag::Integer;
            return true;
        }
        case OBValue::Kind::Real: {
            const char encoding = known ? known : v.typeEncoding() == "f" ? 'f' : v.typeEncoding() == "d" ? 'd' : 0;
            if (encoding != 'f' && encoding != 'd') break;
            clear();
            _u.real = v.doubleValue();
            _encoding = encoding;
            _tag = Tag::Real;
            return true;
        }
        case OBValue::Kind::Date:
            clear();
            _u.real = v.date().timeIntervalSinceReferenceDate();
            _tag = Tag::Date;
            return true;
        case OBValue::Kind::String: {
            const std::string& s = v.string();
            if (s.size() > kInlineText) break;
            clear();
            std::memcpy(_u.text, s.data(), s.size());
            // The length is kept instead of a terminator, so a string of exactly kInlineText bytes
            // fits and zero bytes inside it survive.
            _length = uint8_t(s.size());
            _tag = Tag::Text;
            return true;
        }
        default: break;
    }
    return false;
}

void OBManagedObjectSlot::setObject(OBManagedObject* object) {
    // Retain comes before clear(): when the slot already holds this object by its last reference,
    // clearing first would destroy it.
    if (object) object->obRetain();
    clear();
    if (!object) return;
    _u.object = object;
    _tag = Tag::Object;
}

OBValue OBManagedObjectSlot::value() const {
    switch (_tag) {
        case Tag::Null: return OBValue();
        case Tag::Bool: return OBValue(_u.integer != 0);
        case Tag::Integer:
            // The cast picks the OBValue constructor, and so the width the result reports; 'q'
            // takes the default branch.
            switch (_encoding) {
                case 'c': return OBValue(char(_u.integer));
                case 'C': return OBValue(static_cast<unsigned char>(_u.integer));
                case 's': return OBValue(short(_u.integer));
                case 'S': return OBValue(static_cast<unsigned short>(_u.integer));
                case 'i': return OBValue(int(_u.integer));
                case 'I': return OBValue(unsigned(_u.integer));
                case 'Q': return OBValue(static_cast<unsigned long long>(_u.integer));
                default: return OBValue(static_cast<long long>(_u.integer));
            }
        case Tag::Real: return _encoding == 'f' ? OBValue(float(_u.real)) : OBValue(_u.real);
        case Tag::Date: return OBValue(OBDate::withTimeIntervalSinceReferenceDate(_u.real));
        case Tag::Text: return OBValue(text());
        case Tag::Object: return OBValue(_u.object);
        case Tag::Value: return held();
    }
    return OBValue();
}

bool OBManagedObjectSlot::holds(const OBValue& v) const {
    switch (_tag) {
        case Tag::Null: return v.isNull();
        case Tag::Bool: return v.isBool() && v.boolValue() == (_u.integer != 0);
        case Tag::Integer:
            // Signed against signed (or unsigned against unsigned) compares the bits; a mix compares as values do.
            if (!v.isInteger()) return false;
            if (v.isUnsigned() == isUnsignedInteger())
                return (v.isUnsigned() ? int64_t(v.unsignedLongLongValue()) : v.longLongValue()) == _u.integer;
            // Equal bits are not enough across signedness: 2^63 under 'Q' and the lowest signed
            // value share theirs.
            return value() == v;
        case Tag::Real: return v.isReal() && v.doubleValue() == _u.real;
        case Tag::Date: return v.isDate() && v.date().timeIntervalSinceReferenceDate() == _u.real;
        case Tag::Text: return v.isString() && v.string() == text();
        case Tag::Object: return v.isObject() && v.objectPointer() == static_cast<OBObject*>(_u.object);
        case Tag::Value: return held().kind() == v.kind() && held() == v;
    }
    return false;
}

OBValue OBManagedObjectSlot::Number::value() const {
    switch (encoding) {
        case 's': return OBValue(short(integer));
        case 'i': return OBValue(int(integer));
        case 'q': return OBValue(static_cast<long long>(integer));
        case 'f': return OBValue(float(real));
        case 'd': return OBValue(real);
        default: return OBValue(integer != 0);
    }
}

// The encoding is not compared, so -7 from a wider attribute type still matches a slot holding -7
// under 'i'.
bool OBManagedObjectSlot::holds(const Number& n) const {
    // Signed numbers against a slot of their own kind compare as holds(OBValue) does; anything else goes that way.
    if (_tag == n.tag) {
        if (n.tag == Tag::Real) return n.real == _u.real;
        if (n.tag == Tag::Bool) return (n.integer != 0) == (_u.integer != 0);
        if (!isUnsignedInteger()) return n.integer == _u.integer;
    }
    return holds(n.value());
}

bool OBManagedObjectSlot::equals(const OBValue& v) const {
    if (_tag == Tag::Text && v.isString()) return v.string() == text();
    if (_tag == Tag::Value) return held() == v;
    return value() == v;
}

const OBArray& OBManagedObjectSlot::array() const noexcept {
    // One shared empty list, so the returned reference stays valid when the slot has no list.
    static const OBArray none;
    return isArray() ? held().array() : none;
}

OBArray& OBManagedObjectSlot::mutableArray() {
    // Anything other than a list is dropped here and replaced by an empty one.
    if (!isArray()) hold(OBValue(OBArray()));
    return heldMutable().mutableArray();
}
