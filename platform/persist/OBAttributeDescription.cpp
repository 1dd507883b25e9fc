/*
 * Describes a typed attribute and fits values to its type. Setting a default and coercing a value
 * share one path: coerceValue lets null through, hands numbers to coerceNumber, and then checks
 * the remaining kinds by type without converting them. The type's text name comes from one table,
 * which also serves the version hash and the dictionary form. The setters first ask checkMutable.
 */
#include "platform/persist/OBAttributeDescription.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBStoreValueCoding.h"

#include <cmath>
#include <limits>
#include <utility>

OB_REGISTERS(OBAttributeDescription);

namespace {

// Read in both directions by typeName and typeNamed. The names enter the version hash and the
// dictionary form, so changing one changes the hashes of models that use it and leaves the old
// name unknown to typeNamed.
const std::pair<OBAttributeType, std::string_view> kTypeNames[] = {
    {OBInteger16AttributeType, "integer16"}, {OBInteger32AttributeType, "integer32"},
    {OBInteger64AttributeType, "integer64"}, {OBDoubleAttributeType, "double"},
    {OBFloatAttributeType, "float"},         {OBStringAttributeType, "string"},
    {OBBooleanAttributeType, "boolean"},     {OBDateAttributeType, "date"},
    {OBBinaryDataAttributeType, "binary"},   {OBTransformableAttributeType, "transformable"},
};

// Tests the range in the form the number is held in, before any narrowing could wrap it. For
// int16_t, 40000 fails against 32767, and so do the real 32767.5 and NaN. A large unsigned value
// is compared unsigned, since as int64_t it could turn negative and pass the upper bound.
template <class T>
bool integerInRange(const OBValue& v) {
    if (v.isReal()) {
        double d = v.doubleValue();
        return std::isfinite(d) && d >= double(std::numeric_limits<T>::min()) && d <= double(std::numeric_limits<T>::max());
    }
    if (v.isUnsigned()) return v.unsignedLongLongValue() <= uint64_t(std::numeric_limits<T>::max());
    int64_t n = v.longLongValue();
    return n >= int64_t(std::numeric_limits<T>::min()) && n <= int64_t(std::numeric_limits<T>::max());
}

}  // namespace

// The type has to be set before the default, because setDefaultValue coerces by the current type;
// with the type still undefined, a default other than null would raise.
Ref<OBAttributeDescription> OBAttributeDescription::make(std::string name, OBAttributeType type, bool optional,
                                                         OBValue defaultValue) {
    Ref<OBAttributeDescription> a = adopt(new OBAttributeDescription());
    a->setName(std::move(name));
    a->_type = type;
    a->setOptional(optional);
    a->setDefaultValue(std::move(defaultValue));
    return a;
}

void OBAttributeDescription::setAttributeType(OBAttributeType type) {
    checkMutable();
    _type = type;
}

// Coerces into a local first, so a value that does not fit raises and leaves the old default in
// place. For an integer16 attribute 70000 raises, while null is accepted whether or not the
// attribute is optional.
void OBAttributeDescription::setDefaultValue(OBValue value) {
    checkMutable();
    OBValue coerced;
    if (!coerceValue(value, coerced))
        OBException::raise(OBInvalidArgumentException, "The default value %s does not fit the attribute '%s' of type %s",
                           value.description().c_str(), name().c_str(), std::string(typeName(_type)).c_str());
    _default = std::move(coerced);
}

// Fills `out` only when it returns true. The encoding letter records the width kept: 's', 'i' and
// 'q' for the integers, 'd' and 'f' for the reals.
bool OBAttributeDescription::coerceNumber(const OBValue& v, OBManagedObjectSlot::Number& out) const {
    using Tag = OBManagedObjectSlot::Tag;
    if (!v.isNumber()) return false;
    // Returns true so that it can stand behind a range check with &&, which leaves `out` untouched
    // when the check fails.
    auto integer = [&](int64_t n, char encoding) {
        out = {Tag::Integer, encoding, n, 0};
        return true;
    };
    switch (_type) {
        case OBInteger16AttributeType: return integerInRange<int16_t>(v) && integer(short(v.longLongValue()), 's');
        case OBInteger32AttributeType: return integerInRange<int32_t>(v) && integer(int(v.longLongValue()), 'i');
        // An unsigned number is left to coerceValue, because the slot's integer field is signed.
        case OBInteger64AttributeType: return !v.isUnsigned() && integer(v.longLongValue(), 'q');
        case OBDoubleAttributeType: out = {Tag::Real, 'd', 0, v.doubleValue()}; return true;
        // The detour through float drops the digits a float cannot hold: 0.1 is kept as about
        // 0.10000000149.
        case OBFloatAttributeType: out = {Tag::Real, 'f', 0, double(v.floatValue())}; return true;
        case OBBooleanAttributeType: out = {Tag::Bool, 0, v.boolValue() ? 1 : 0, 0}; return true;
        default: return false;
    }
}

bool OBAttributeDescription::coerceValue(const OBValue& v, OBValue& out) const {
    if (v.isNull()) {
        out = OBValue();
        return true;
    }
    // Numbers take the slot's rules; the one value no slot number holds is an unsigned 64-bit one.
    if (OBManagedObjectSlot::Number number; coerceNumber(v, number)) {
        out = number.value();
        return true;
    }
    // What gets here is not a number, is a number that did not fit, or meets a type that takes no
    // numbers. For the first group of types the refusal is therefore final; text such as "5" is
    // not parsed.
    switch (_type) {
        case OBInteger16AttributeType:
        case OBInteger32AttributeType:
        case OBDoubleAttributeType:
        case OBFloatAttributeType:
        case OBBooleanAttributeType: return false;
        case OBInteger64AttributeType:
            // The one number coerceNumber refuses for this type is an unsigned one, so it is kept
            // unsigned, as with 9223372036854775808, one above the signed maximum.
            if (!v.isNumber()) return false;
            out = OBValue(static_cast<unsigned long long>(v.unsignedLongLongValue()));
            return true;
        case OBStringAttributeType:
            if (!v.isString()) return false;
            out = v;
            return true;
        case OBDateAttributeType:
            if (!v.isDate()) return false;
            out = v;
            return true;
        case OBBinaryDataAttributeType:
            if (!v.isData()) return false;
            out = v;
            return true;
        case OBTransformableAttributeType:
            if (!obStoreValueIsStorable(v)) return false;
            out = v;
            return true;
        case OBUndefinedAttributeType: break;
    }
    return false;
}

// Adds the type's name to the base text, so changing integer16 to integer32 changes the entity's
// hash. The default value is not added here.
std::string OBAttributeDescription::versionHashText() const {
    return "A|" + OBPropertyDescription::versionHashText() + "|" + std::string(typeName(_type));
}

OBDictionary OBAttributeDescription::dictionaryRepresentation() const {
    OBDictionary d = OBPropertyDescription::dictionaryRepresentation();
    d.set("type", OBValue(std::string(typeName(_type))));
    // A null default is left out, so a missing key means that there is none.
    if (!_default.isNull()) d.set("default", _default);
    return d;
}

// The views point at string literals and stay valid for the life of the program.
std::string_view OBAttributeDescription::typeName(OBAttributeType type) {
    for (const auto& [t, n] : kTypeNames)
        if (t == type) return n;
    return "undefined";
}

// "undefined" is not in the table but still makes the round trip, since an unmatched name gives
// OBUndefinedAttributeType.
OBAttributeType OBAttributeDescription::typeNamed(std::string_view name) {
    for (const auto& [t, n] : kTypeNames)
        if (n == name) return t;
    return OBUndefinedAttributeType;
}

void OBAttributeDescription::obRegister(OBRegistry& r) {
    r.def<OBAttributeDescription, OBPropertyDescription>("OBAttributeDescription")
        .exposed("attributeType", &OBAttributeDescription::attributeType)
        .exposed("defaultValue", &OBAttributeDescription::defaultValue)
        .factory({});
}
