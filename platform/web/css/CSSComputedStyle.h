#pragma once
// An element's computed values: every known property, inherited or initial
// where nothing set it, with font sizes and absolute lengths in px (1 px =
// 1 point). Percentages stay, for layout to resolve against its container.
#include "platform/core/OBObject.h"
#include <map>
#include <string>

class DOMCSSStyleDeclaration;
class OBRegistry;

class CSSComputedStyle : public OBObject {
public:
    static Ref<CSSComputedStyle> make(std::map<std::string, std::string> values, double effectiveZoom = 1);

    const std::string& value(const std::string& name) const;
    bool is(const std::string& name, std::string_view v) const { return value(name) == v; }
    double fontSize() const noexcept { return _fontSize; }
    // The product of the zoom of the element and of its ancestors (its sizes are already scaled).
    double effectiveZoom() const noexcept { return _effectiveZoom; }
    // A length in px; percentages of `percentBase`; `autoValue` for auto, none or anything else.
    double length(const std::string& name, double percentBase, double autoValue = 0) const;
    bool isAuto(const std::string& name) const;
    // The line height in px ("normal" is the font's own, given).
    double lineHeight(double normal) const;
    bool isVertical() const;
    // The same values with one changed.
    Ref<CSSComputedStyle> withValue(const std::string& name, std::string v) const;
    const std::map<std::string, std::string>& values() const noexcept { return _values; }
    // The values as a read-only declaration, for getComputedStyle.
    Ref<DOMCSSStyleDeclaration> declaration() const;

    static void obRegister(OBRegistry&);

private:
    CSSComputedStyle(std::map<std::string, std::string> values, double effectiveZoom);
    std::map<std::string, std::string> _values;
    double _fontSize = 16;
    double _effectiveZoom = 1;
};
