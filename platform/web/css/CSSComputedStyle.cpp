/*
 * Holds an element's computed values as text keyed by property name and turns them into numbers on
 * request. An object does not change once made: withValue copies the map and builds another
 * object, so the font size read in the constructor stays in step with the map. The readers go
 * through value(), whose empty string for a missing property they take as auto, normal or not
 * vertical.
 */
#include "platform/web/css/CSSComputedStyle.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

OB_REGISTERS(CSSComputedStyle);

namespace {

// Lengths layout reads are held as the cascade holds them, percentages too.
constexpr double kMaximumLength = 1e6;

}  // namespace

CSSComputedStyle::CSSComputedStyle(std::map<std::string, std::string> values, double effectiveZoom)
    : _values(std::move(values)), _effectiveZoom(effectiveZoom) {
    // _values is initialized before the body runs, so value() can be called here.
    _fontSize = std::strtod(value("font-size").c_str(), nullptr);
    if (!std::isfinite(_fontSize)) _fontSize = 16;
}

Ref<CSSComputedStyle> CSSComputedStyle::make(std::map<std::string, std::string> values, double effectiveZoom) {
    return adopt(new CSSComputedStyle(std::move(values), effectiveZoom));
}

const std::string& CSSComputedStyle::value(const std::string& name) const {
    // Lets a missing name return a reference as well. A found value refers into this object's map
    // and lasts no longer than the object.
    static const std::string kNone;
    auto it = _values.find(name);
    return it == _values.end() ? kNone : it->second;
}

double CSSComputedStyle::length(const std::string& name, double percentBase, double autoValue) const {
    const std::string& v = value(name);
    char* end = nullptr;
    double n = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || !std::isfinite(n)) return autoValue;
    if (*end == '%') n = n * percentBase / 100;
    // "50%" of a base of 300 gives 150. The result is tested again because a percentage of an
    // infinite base is not finite.
    return std::isfinite(n) ? std::clamp(n, -kMaximumLength, kMaximumLength) : autoValue;
}

bool CSSComputedStyle::isAuto(const std::string& name) const {
    const std::string& v = value(name);
    return v.empty() || v == "auto" || v == "none";
}

double CSSComputedStyle::lineHeight(double normal) const {
    const std::string& v = value("line-height");
    char* end = nullptr;
    double n = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || !std::isfinite(n)) return normal;
    // With a 20 px font, "1.5" and "150%" both give 30, while "30px" is returned as it stands.
    if (*end == '\0') return n * _fontSize;  // a number scales with the element's own font
    if (*end == '%') return n * _fontSize / 100;
    return n;
}

bool CSSComputedStyle::isVertical() const { return value("-webkit-writing-mode").rfind("vertical", 0) == 0; }

Ref<CSSComputedStyle> CSSComputedStyle::withValue(const std::string& name, std::string v) const {
    auto values = _values;
    values[name] = std::move(v);
    // The constructor reads the font size again, but lengths already in the map are not rescaled
    // to it.
    return make(std::move(values), _effectiveZoom);
}

Ref<DOMCSSStyleDeclaration> CSSComputedStyle::declaration() const {
    auto decl = DOMCSSStyleDeclaration::make();
    for (const auto& [name, v] : _values) decl->addParsed(name, v, false);
    decl->setReadOnly(true);
    return decl;
}

void CSSComputedStyle::obRegister(OBRegistry& r) { r.def<CSSComputedStyle, OBObject>("CSSComputedStyle"); }
