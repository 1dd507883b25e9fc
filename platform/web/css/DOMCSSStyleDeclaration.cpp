/*
 * Stores a block of declarations as a flat list of longhands, one entry for each name, and reads
 * or writes shorthands by translating them on the way. Both ways of adding end in put(): addParsed
 * for parsed text, where an important entry resists a later normal one, and
 * setProperty_value_priority, where the new value replaces the old regardless. The script-facing
 * setters stop at once when the block is read-only, and they report to the owner through changed()
 * only after the list is complete.
 */
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/css/CSSParser.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/DOMCSSValue.h"
#include <algorithm>

OB_REGISTERS(DOMCSSStyleDeclaration);

namespace {

std::string lower(std::string s) { return CSSShorthands::asciiLowercase(std::move(s)); }

}  // namespace

Ref<DOMCSSStyleDeclaration> DOMCSSStyleDeclaration::make() { return adopt(new DOMCSSStyleDeclaration); }

Ref<DOMCSSStyleDeclaration> DOMCSSStyleDeclaration::makeWithText(const std::string& cssText) {
    auto decl = make();
    CSSParser::parseDeclarations(cssText, decl.get());
    return decl;
}

std::string DOMCSSStyleDeclaration::item(uint64_t index) const {
    return index < _properties.size() ? _properties[index].name : std::string();
}

std::string DOMCSSStyleDeclaration::getPropertyValue(const std::string& rawName) const {
    // Names are lowercased before canonicalName, so lookups compare the same spelling that the
    // entries are stored under.
    const std::string name = CSSShorthands::canonicalName(lower(rawName));
    if (auto longhands = CSSShorthands::longhandsOf(name); !longhands.empty()) {
        std::vector<std::string> values;
        for (const auto& l : longhands) values.push_back(getPropertyValue(l));
        // A shorthand can be written only when all its longhands are set; one missing side makes
        // the whole read empty.
        if (std::any_of(values.begin(), values.end(), [](const std::string& v) { return v.empty(); })) return {};
        // Drops sides that repeat their opposite, last first, since each test relies on the one
        // before. With 1px 2px 1px 2px, the fourth equals the second and goes, the third equals
        // the first and goes, and "1px 2px" is left. Index 3 is read unconditionally, so a
        // shorthand must have at least four longhands here.
        if (values[3] == values[1]) values.pop_back();
        if (values.size() == 3 && values[2] == values[0]) values.pop_back();
        if (values.size() == 2 && values[1] == values[0]) values.pop_back();
        std::string out;
        for (const auto& v : values) out += (out.empty() ? "" : " ") + v;
        return out;
    }
    for (const auto& p : _properties)
        if (p.name == name) return p.value;
    return {};
}

std::string DOMCSSStyleDeclaration::getPropertyPriority(const std::string& rawName) const {
    const std::string name = CSSShorthands::canonicalName(lower(rawName));
    for (const auto& p : _properties)
        if (p.name == name) return p.important ? "important" : "";
    return {};
}

Ref<DOMCSSValue> DOMCSSStyleDeclaration::getPropertyCSSValue(const std::string& name) const {
    return DOMCSSValue::makeWithText(getPropertyValue(name));
}

void DOMCSSStyleDeclaration::setProperty_value_priority(const std::string& name, const std::string& value,
                                                         const std::string& priority) {
    if (_readOnly) return;
    if (value.empty()) {
        removeProperty(name);
        return;
    }
    // Parsing goes into a scratch block, so a value that yields no declaration leaves this one
    // untouched and the handler silent. A shorthand may yield several entries, yet the handler
    // runs once, after the last.
    auto parsed = make();
    CSSParser::parseDeclarations(name + ":" + value + (lower(priority) == "important" ? " !important" : ""), parsed.get());
    for (const auto& p : parsed->_properties) put(p.name, p.value, p.important, true);
    if (!parsed->_properties.empty()) changed();
}

std::string DOMCSSStyleDeclaration::removeProperty(const std::string& rawName) {
    if (_readOnly) return {};
    const std::string name = CSSShorthands::canonicalName(lower(rawName));
    // Must be read before the erase, as it is the return value. For a shorthand it is the combined
    // text, or empty when a side is missing, even though the sides present are still removed.
    std::string old = getPropertyValue(name);
    auto longhands = CSSShorthands::longhandsOf(name);
    // A name without longhands stands for itself, so one erase serves both cases.
    if (longhands.empty()) longhands.push_back(name);
    auto gone = [&](const DOMCSSProperty& p) { return std::find(longhands.begin(), longhands.end(), p.name) != longhands.end(); };
    size_t before = _properties.size();
    _properties.erase(std::remove_if(_properties.begin(), _properties.end(), gone), _properties.end());
    if (_properties.size() != before) changed();
    return old;
}

std::string DOMCSSStyleDeclaration::cssText() const {
    std::string out;
    for (const auto& p : _properties)
        out += (out.empty() ? "" : " ") + p.name + ": " + p.value + (p.important ? " !important" : "") + ";";
    return out;
}

void DOMCSSStyleDeclaration::setCssText(const std::string& text) {
    if (_readOnly) return;
    // Clearing first matters: an important entry left from the old text would otherwise block a
    // normal one of the same name in the new text.
    _properties.clear();
    CSSParser::parseDeclarations(text, this);
    changed();
}

void DOMCSSStyleDeclaration::addParsed(const std::string& name, const std::string& value, bool important) {
    // Does not call changed(), so a caller that adds many declarations reports once, when it is
    // done, as setCssText does.
    for (const auto& [longhand, v] : CSSShorthands::expand(name, value)) put(longhand, v, important, false);
}

void DOMCSSStyleDeclaration::put(const std::string& name, const std::string& value, bool important, bool replace) {
    for (auto& p : _properties)
        if (p.name == name) {
            // Within one block a normal declaration does not override an important one.
            if (p.important && !important && !replace) return;
            // A rewritten entry keeps its place in the list. The parsed form must be renewed
            // together with the text, or the two would disagree; the id stays, because the name is
            // the same.
            p.value = value;
            p.important = important;
            p.parsed = CSSParsedValue::parse(p.id, value);
            return;
        }
    const CSSPropertyID id = CSSProperty::idOf(name);
    _properties.push_back({name, value, important, id, CSSParsedValue::parse(id, value)});
}

void DOMCSSStyleDeclaration::changed() const {
    if (_changed) _changed();
}

void DOMCSSStyleDeclaration::obRegister(OBRegistry& r) {
    r.def<DOMCSSStyleDeclaration, OBObject>("DOMCSSStyleDeclaration")
        .exposed("length", &DOMCSSStyleDeclaration::length)
        .exposed("cssText", &DOMCSSStyleDeclaration::cssText)
        .exposed("getPropertyValue:", &DOMCSSStyleDeclaration::getPropertyValue)
        .exposed("removeProperty:", &DOMCSSStyleDeclaration::removeProperty);
}
