#pragma once
// The one table of style properties: every property number with its name, its
// value type and the kinds of style it belongs to. Property maps and styles ask
// it before they set a value; a value of the wrong type is reported and not set.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class OBRegistry;

enum class RVSValueType : int32_t {
    String = 0,
    Float = 1,
    Integer = 2,
    Boolean = 3,
    Color = 4,          // an RVUColor
    NullableColor = 5,  // an RVUColor, or the null marker (no fill)
    Object = 6,         // an object of `className` (any object while that class is not built;
                        // any object or the null marker when no class is named)
    NumberList = 7,
    StringList = 8,
};

// The kinds of style, as bits.
enum RVSStyleKind : uint32_t {
    RVSStyleKindCharacter = 1u << 0,
    RVSStyleKindParagraph = 1u << 1,
    RVSStyleKindList = 1u << 2,
    RVSStyleKindColumn = 1u << 3,
    RVSStyleKindShape = 1u << 4,
    RVSStyleKindTextShape = 1u << 5,
    RVSStyleKindTable = 1u << 6,
};

struct RVSPropertyInfo {
    int32_t number = 0;
    std::string name;
    RVSValueType type = RVSValueType::Object;
    uint32_t kinds = 0;
    std::string className;  // for Object
};

class RVSPropertyRegistry : public OBObject {
public:
    static RVSPropertyRegistry* sharedRegistry();

    // Null for a number no one registered.
    const RVSPropertyInfo* infoForProperty(int32_t property) const;
    std::vector<int32_t> allProperties() const;
    // The properties a style of the kind (an RVSStyleKind bit) takes, in number order.
    std::vector<int32_t> propertiesOfKind(uint32_t kind) const;
    // Whether the value has the property's type; an unknown property takes nothing.
    bool isValue_validForProperty(const OBValue& value, int32_t property) const;
    // Checks, and reports a wrong value under the caller's method name; true when it may be set.
    bool checkValue_forProperty_caller(const OBValue& value, int32_t property, const char* method) const;

    static void obRegister(OBRegistry&);

private:
    RVSPropertyRegistry();
    std::map<int32_t, RVSPropertyInfo> _properties;
};
