#pragma once
// A block of declarations: a rule's style, an element's style attribute, or
// a computed style (read-only). Shorthands are stored as their longhands;
// a read of a shorthand answers when its longhands agree.
#include "platform/core/OBObject.h"
#include "platform/web/css/CSSParsedValue.h"
#include <functional>
#include <string>
#include <vector>

class OBRegistry;
class DOMCSSValue;

struct DOMCSSProperty {
    std::string name, value;
    bool important = false;
    // The property's id and the value as the cascade reads it, made with the declaration.
    CSSPropertyID id = CSSPropertyID::kUnknown;
    CSSParsedValue parsed;
    bool operator==(const DOMCSSProperty& other) const {
        return name == other.name && value == other.value && important == other.important;
    }
};

class DOMCSSStyleDeclaration : public OBObject {
public:
    static Ref<DOMCSSStyleDeclaration> make();
    static Ref<DOMCSSStyleDeclaration> makeWithText(const std::string& cssText);

    uint64_t length() const noexcept { return _properties.size(); }
    std::string item(uint64_t index) const;
    std::string getPropertyValue(const std::string& name) const;
    std::string getPropertyPriority(const std::string& name) const;
    Ref<DOMCSSValue> getPropertyCSSValue(const std::string& name) const;
    // A value that does not parse leaves the declaration as it was; an empty one removes it.
    void setProperty_value_priority(const std::string& name, const std::string& value, const std::string& priority);
    std::string removeProperty(const std::string& name);
    std::string cssText() const;
    void setCssText(const std::string& text);

    const std::vector<DOMCSSProperty>& properties() const noexcept { return _properties; }
    void setReadOnly(bool on) { _readOnly = on; }
    // Adds a parsed declaration (shorthands expanded); the later of two wins.
    void addParsed(const std::string& name, const std::string& value, bool important);
    // Called after every change (the owner restyles).
    void setChangeHandler(std::function<void()> handler) { _changed = std::move(handler); }

    static void obRegister(OBRegistry&);

private:
    DOMCSSStyleDeclaration() = default;
    void put(const std::string& name, const std::string& value, bool important, bool replace);
    void changed() const;
    std::vector<DOMCSSProperty> _properties;
    bool _readOnly = false;
    std::function<void()> _changed;
};
