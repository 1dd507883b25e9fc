#pragma once
// An attribute: a named value of one kind, optional or not, with a default
// that new objects start with.

#include "platform/persist/OBManagedObjectSlot.h"
#include "platform/persist/OBPropertyDescription.h"

#include <string_view>

enum OBAttributeType : uint64_t {
    OBUndefinedAttributeType = 0,
    OBInteger16AttributeType = 100,
    OBInteger32AttributeType = 200,
    OBInteger64AttributeType = 300,
    OBDoubleAttributeType = 500,
    OBFloatAttributeType = 600,
    OBStringAttributeType = 700,
    OBBooleanAttributeType = 800,
    OBDateAttributeType = 900,
    OBBinaryDataAttributeType = 1000,
    // Any value that has a byte form: arrays, dictionaries and the plain kinds (see README.md).
    OBTransformableAttributeType = 1800,
};

class OBAttributeDescription : public OBPropertyDescription {
public:
    static Ref<OBAttributeDescription> make(std::string name, OBAttributeType type, bool optional = true,
                                            OBValue defaultValue = {});

    OBAttributeType attributeType() const noexcept { return _type; }
    void setAttributeType(OBAttributeType type);
    const OBValue& defaultValue() const noexcept { return _default; }
    void setDefaultValue(OBValue value);

    bool isAttribute() const noexcept override { return true; }
    std::string versionHashText() const override;
    OBDictionary dictionaryRepresentation() const override;

    // The value as this attribute keeps it: numbers in the attribute's width
    // (booleans as booleans), null as null. False when the value is of a kind
    // the attribute cannot hold.
    bool coerceValue(const OBValue& value, OBValue& out) const;
    // The same for a number given to a numeric or boolean attribute (bar an unsigned one for a
    // 64-bit integer), without making the coerced value; false for anything else.
    bool coerceNumber(const OBValue& value, OBManagedObjectSlot::Number& out) const;
    // The name of the type in the model file ("string", "integer32", …), and back.
    static std::string_view typeName(OBAttributeType type);
    static OBAttributeType typeNamed(std::string_view name);

    static void obRegister(OBRegistry&);

private:
    OBAttributeDescription() = default;
    OBAttributeType _type = OBUndefinedAttributeType;
    OBValue _default;
};
