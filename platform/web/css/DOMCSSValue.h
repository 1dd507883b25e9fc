#pragma once
// The old object model's value of one property: its type (0 inherit,
// 1 primitive, 2 list, 3 custom, 4 initial) and, for primitives, the unit.
#include "platform/core/OBObject.h"
#include <string>
#include <vector>

class OBRegistry;

enum class DOMCSSPrimitiveType : uint16_t {
    Unknown = 0, Number = 1, Percentage = 2, Ems = 3, Exs = 4, Px = 5, Cm = 6, Mm = 7, In = 8, Pt = 9, Pc = 10,
    Deg = 11, Rad = 12, Grad = 13, Ms = 14, S = 15, Hz = 16, KHz = 17, Dimension = 18, String = 19, URI = 20,
    Ident = 21, Attr = 22, Counter = 23, Rect = 24, RGBColor = 25
};

class DOMCSSValue : public OBObject {
public:
    // None for an empty text.
    static Ref<DOMCSSValue> makeWithText(const std::string& text);

    uint16_t cssValueType() const noexcept { return _valueType; }
    uint16_t primitiveType() const noexcept { return uint16_t(_primitive); }
    const std::string& cssText() const noexcept { return _text; }
    // Strings, URIs and identifiers without their quotes or url().
    std::string getStringValue() const { return _string; }
    double getFloatValue() const noexcept { return _number; }
    // A list's items (value type 2).
    uint64_t length() const noexcept { return _items.size(); }
    DOMCSSValue* item(uint64_t index) const { return index < _items.size() ? _items[index].get() : nullptr; }

    static void obRegister(OBRegistry&);

private:
    DOMCSSValue() = default;
    void readPrimitive(const std::string& text);
    uint16_t _valueType = 1;
    DOMCSSPrimitiveType _primitive = DOMCSSPrimitiveType::Unknown;
    std::string _text, _string;
    double _number = 0;
    std::vector<Ref<DOMCSSValue>> _items;
};
