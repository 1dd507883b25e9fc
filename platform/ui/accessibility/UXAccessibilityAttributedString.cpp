/*
 * Keeps spoken text in a private GFAttributedString and forwards edits and lookups to it, after
 * turning the runtime's unsigned ranges into the text's signed ones. Both factories give each
 * object a text of its own, so joining can append to a copy without touching its inputs.
 */
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(UXAccessibilityAttributedString);

Ref<UXAccessibilityAttributedString> UXAccessibilityAttributedString::make(std::string_view text) {
    return adopt(new UXAccessibilityAttributedString(GFAttributedString::make(text)));
}

Ref<UXAccessibilityAttributedString> UXAccessibilityAttributedString::makeWithAttributedString(
    const GFAttributedString& text) {
    return adopt(new UXAccessibilityAttributedString(text.copy()));
}

void UXAccessibilityAttributedString::setAttribute(const OBValue& value, const std::string& key, OBRange range) {
    GFRange r{int64_t(range.location), int64_t(range.length)};
    // Subtracting avoids the overflow of location + length. For a text of length 5, location 3
    // with the largest length would wrap round to 2 and pass; 5 - 3 = 2 rejects it. Location 5
    // with length 0 is still inside.
    if (range.location > uint64_t(length()) || range.length > uint64_t(length()) - range.location) {
        r = {length() + 1, 0};  // let the text raise its own range error
    }
    if (value.isNull()) {
        _text->removeAttribute(key, r);
    } else {
        _text->addAttribute(key, value, r);
    }
}

OBValue UXAccessibilityAttributedString::attributeAtIndex(const std::string& key, int64_t index) const {
    return _text->attributeAtIndex(key, index);
}

Ref<UXAccessibilityAttributedString> UXAccessibilityAttributedString::joined(
    const UXAccessibilityAttributedString& left, const UXAccessibilityAttributedString& right) {
    Ref<UXAccessibilityAttributedString> out = makeWithAttributedString(*left._text);
    // Only the left side decides on the separator: "ab" and "cd" give "ab, cd", while an empty
    // left gives "cd".
    if (left.length() > 0) out->_text->appendAttributedString(*GFAttributedString::make(", "));
    out->_text->appendAttributedString(*right._text);
    return out;
}

// Null and values of other kinds end up as the empty string.
std::string UXAccessibilityAttributedString::plainText(const OBValue& spoken) {
    if (spoken.isString()) return spoken.string();
    if (auto a = spoken.objectAs<UXAccessibilityAttributedString>()) return a->string();
    if (auto g = spoken.objectAs<GFAttributedString>()) return g->string();
    return {};
}

// A null or a bare GFAttributedString with the same text is not equal, as the cast fails.
bool UXAccessibilityAttributedString::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const UXAccessibilityAttributedString*>(other);
    return o && _text->isEqual(o->_text.get());
}

void UXAccessibilityAttributedString::obRegister(OBRegistry& r) {
    r.def<UXAccessibilityAttributedString, OBObject>("UXAccessibilityAttributedString")
        .exposed("string", &UXAccessibilityAttributedString::string)
        .exposed("length", &UXAccessibilityAttributedString::length)
        .exposed("attributedString", &UXAccessibilityAttributedString::attributedStringRef)
        .exposed("setAttribute:forKey:withRange:", &UXAccessibilityAttributedString::setAttribute)
        .exposed("attribute:atIndex:", &UXAccessibilityAttributedString::attributeAtIndex);
}
