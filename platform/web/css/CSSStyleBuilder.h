#pragma once
// Computes one element's style from the declarations that won its cascade
// (one per property id, and the unknown properties by name) and its parent's
// style: inherited groups are shared with the parent and copied only when a
// value in them changes; lengths and font sizes are resolved to px here, once.
#include "platform/web/css/CSSParsedValue.h"
#include "platform/web/css/CSSProperty.h"
#include "platform/web/css/ComputedStyle.h"
#include <array>
#include <string_view>
#include <utility>
#include <vector>

struct DOMCSSProperty;

class CSSStyleBuilder {
public:
    using Winners = std::array<const DOMCSSProperty*, kCSSPropertyCount>;
    using Others = std::vector<std::pair<std::string_view, const DOMCSSProperty*>>;

    // `textZoom` scales font sizes given in absolute units and keywords, and absolute line heights.
    static ComputedStyle compute(const ComputedStyle* parent, double textZoom, const Winners& winners, Others others);

private:
    CSSStyleBuilder(const ComputedStyle* parent, double textZoom) : _parent(parent), _textZoom(textZoom) {}
    void computeZoom(const DOMCSSProperty* zoom);
    void computeFontSize(const DOMCSSProperty* size);
    void zoomInherited(const Winners& winners);
    void apply(CSSPropertyID id, const DOMCSSProperty& declared);
    void apply(CSSPropertyID id, const CSSParsedValue& v, const std::string& text);
    void finishBorders(const Winners& winners);
    void finishDisplay(const Winners& winners);
    void computeOthers(Others others);
    CSSLength length(const CSSParsedValue& v, const std::string& text) const;
    void setLength(CSSLength& field, CSSValueTexts& texts, CSSPropertyID id, const CSSParsedValue& v, const std::string& text);
    void setKeyword(uint8_t& field, CSSValueTexts& texts, CSSPropertyID id, const CSSParsedValue& v, const std::string& text);

    const ComputedStyle* _parent;
    double _textZoom;
    ComputedStyle _style;
    double _fontSize = 16;  // unrounded: ems resolve against it
    double _ownZoom = 1;     // the element's own zoom (its effective zoom over its parent's)
    double _lengthZoom = 1;  // what absolute lengths being computed are scaled by
};
