/*
 * Answers questions about CSS properties from one static table with a row per id. Most lookups
 * index that table directly by the id's number, while idOf() goes the other way through a hash map
 * built from the same rows on first use. Both structures are built once, never changed and never
 * freed, so the string views handed out stay valid for the life of the process. Ids passed in must
 * be real table positions, while names and keyword texts may be anything and have a "not found"
 * answer.
 */
#include "platform/web/css/CSSProperty.h"
#include <array>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// One property's facts. The keyword list is empty for properties whose values are lengths, numbers
// or free text, and a lookup in it then finds nothing.
struct Row {
    CSSPropertyID id;
    const char* name;
    bool inherited;
    const char* initial;
    std::vector<std::string_view> keywords;  // in the order of the property's enumeration
};

// Keywords are stored elsewhere as their index in these lists, and the style builder casts such
// indexes to enumerations like CSSBorderStyle, where none is 0 and hidden is 1. Reordering a list
// without its enumeration would silently change what stored styles mean.
const std::vector<std::string_view> kBorderStyles = {"none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset"};
// Shared by the page-break and column-break properties, so one index means the same keyword in all
// five.
const std::vector<std::string_view> kBreaks = {"auto", "always", "avoid", "left", "right", "page", "column", "recto", "verso"};

using P = CSSPropertyID;

// The rows must stand in the order of CSSPropertyID, because row() uses the id as the array index
// and never compares it with the id in the row. A new property therefore needs its enumerator and
// its row at the same place. The shared keyword lists are copied in on the first call, so that
// call must come after they are constructed.
const std::array<Row, kCSSPropertyCount>& rows() {
    static const auto* table = new std::array<Row, kCSSPropertyCount>{{
        {P::Display, "display", false, "inline",
         {"inline", "block", "inline-block", "list-item", "none", "table", "inline-table", "table-row", "table-cell", "table-caption",
          "table-row-group", "table-header-group", "table-footer-group", "table-column", "table-column-group", "ruby", "ruby-text",
          "flow-root", "flex", "grid", "-webkit-box", "inline-flex", "inline-grid"}},
        {P::MarginTop, "margin-top", false, "0px", {}}, {P::MarginRight, "margin-right", false, "0px", {}},
        {P::MarginBottom, "margin-bottom", false, "0px", {}}, {P::MarginLeft, "margin-left", false, "0px", {}},
        {P::PaddingTop, "padding-top", false, "0px", {}}, {P::PaddingRight, "padding-right", false, "0px", {}},
        {P::PaddingBottom, "padding-bottom", false, "0px", {}}, {P::PaddingLeft, "padding-left", false, "0px", {}},
        {P::BorderTopWidth, "border-top-width", false, "medium", {}}, {P::BorderRightWidth, "border-right-width", false, "medium", {}},
        {P::BorderBottomWidth, "border-bottom-width", false, "medium", {}}, {P::BorderLeftWidth, "border-left-width", false, "medium", {}},
        {P::BorderTopStyle, "border-top-style", false, "none", kBorderStyles}, {P::BorderRightStyle, "border-right-style", false, "none", kBorderStyles},
        {P::BorderBottomStyle, "border-bottom-style", false, "none", kBorderStyles}, {P::BorderLeftStyle, "border-left-style", false, "none", kBorderStyles},
        {P::Width, "width", false, "auto", {}}, {P::Height, "height", false, "auto", {}}, {P::MinWidth, "min-width", false, "0px", {}},
        {P::MaxWidth, "max-width", false, "none", {}}, {P::MinHeight, "min-height", false, "0px", {}}, {P::MaxHeight, "max-height", false, "none", {}},
        {P::BoxSizing, "box-sizing", false, "content-box", {"content-box", "border-box"}},
        {P::FontFamily, "font-family", true, "serif", {}}, {P::FontSize, "font-size", true, "16px", {}},
        {P::FontWeight, "font-weight", true, "normal", {"normal", "bold", "bolder", "lighter"}},
        {P::FontStyle, "font-style", true, "normal", {"normal", "italic", "oblique"}}, {P::LineHeight, "line-height", true, "normal", {}},
        {P::TextIndent, "text-indent", true, "0px", {}},
        {P::TextAlign, "text-align", true, "start", {"start", "end", "left", "right", "center", "justify", "-webkit-auto", "auto"}},
        {P::WhiteSpace, "white-space", true, "normal", {"normal", "pre", "pre-wrap", "pre-line", "nowrap", "break-spaces"}},
        {P::WordBreak, "word-break", true, "normal", {"normal", "break-all", "keep-all", "break-word"}},
        {P::OverflowWrap, "overflow-wrap", true, "normal", {"normal", "break-word", "anywhere"}},
        {P::Hyphens, "hyphens", true, "manual", {"manual", "auto", "none"}}, {P::LetterSpacing, "letter-spacing", true, "normal", {}},
        {P::TextTransform, "text-transform", true, "none", {"none", "uppercase", "lowercase", "capitalize"}},
        {P::VerticalAlign, "vertical-align", false, "baseline", {"baseline", "top", "bottom", "sub", "super", "middle", "text-top", "text-bottom"}},
        {P::Float, "float", false, "none", {"none", "left", "right"}}, {P::Clear, "clear", false, "none", {"none", "left", "right", "both"}},
        {P::Position, "position", false, "static", {"static", "relative", "absolute", "fixed"}},
        {P::Top, "top", false, "auto", {}}, {P::Left, "left", false, "auto", {}}, {P::Right, "right", false, "auto", {}},
        {P::Bottom, "bottom", false, "auto", {}}, {P::Overflow, "overflow", false, "visible", {"visible", "hidden", "scroll", "auto"}},
        {P::Visibility, "visibility", true, "visible", {"visible", "hidden", "collapse"}},
        {P::ListStyleType, "list-style-type", true, "disc",
         {"disc", "circle", "square", "decimal", "decimal-leading-zero", "lower-alpha", "upper-alpha", "lower-latin", "upper-latin",
          "lower-roman", "upper-roman", "none"}},
        {P::ListStylePosition, "list-style-position", true, "outside", {"outside", "inside"}},
        {P::PageBreakBefore, "page-break-before", false, "auto", kBreaks}, {P::PageBreakAfter, "page-break-after", false, "auto", kBreaks},
        {P::PageBreakInside, "page-break-inside", false, "auto", kBreaks},
        {P::ColumnBreakBefore, "-webkit-column-break-before", false, "auto", kBreaks},
        {P::ColumnBreakAfter, "-webkit-column-break-after", false, "auto", kBreaks}, {P::Orphans, "orphans", true, "2", {}},
        {P::Widows, "widows", true, "2", {}}, {P::Zoom, "zoom", false, "1", {}}, {P::Transform, "transform", false, "none", {}},
        {P::WritingMode, "-webkit-writing-mode", true, "horizontal-tb", {"horizontal-tb", "vertical-rl", "vertical-lr", "tb", "tb-rl", "tb-lr"}},
        {P::Direction, "direction", true, "ltr", {"ltr", "rtl"}},
        {P::TextOrientation, "text-orientation", true, "mixed", {"mixed", "upright", "sideways"}},
        {P::TextCombine, "-webkit-text-combine", true, "none", {"none", "horizontal", "all"}},
        {P::ColumnWidth, "-webkit-column-width", false, "auto", {}}, {P::Color, "color", true, "black", {}},
        {P::Content, "content", false, "normal", {}}, {P::CounterReset, "counter-reset", false, "none", {}},
        {P::CounterSet, "counter-set", false, "none", {}}, {P::CounterIncrement, "counter-increment", false, "none", {}},
    }};
    return *table;
}

// Does no range check: kUnknown is 0xFF and lies outside the table, so callers must rule it out
// before asking for anything by id.
const Row& row(CSSPropertyID id) { return rows()[size_t(id)]; }

}  // namespace

// The map's keys are views of the string literals in the rows, so no name is copied. Matching is
// exact: "Width" or an alias such as "word-wrap" gives kUnknown, which is why names are lowered
// and made canonical first.
CSSPropertyID CSSProperty::idOf(std::string_view name) {
    static const auto* byName = [] {
        auto* m = new std::unordered_map<std::string_view, CSSPropertyID>;
        for (const auto& r : rows()) (*m)[r.name] = r.id;
        return m;
    }();
    auto it = byName->find(name);
    return it == byName->end() ? CSSPropertyID::kUnknown : it->second;
}

std::string_view CSSProperty::nameOf(CSSPropertyID id) { return row(id).name; }
bool CSSProperty::isInherited(CSSPropertyID id) { return row(id).inherited; }
std::string_view CSSProperty::initialText(CSSPropertyID id) { return row(id).initial; }
// The count fits a byte with room to spare: the longest list, display's, has 23 entries.
uint8_t CSSProperty::keywordCount(CSSPropertyID id) { return uint8_t(row(id).keywords.size()); }
// The index must be below keywordCount(id); in particular kNoKeyword must not be passed.
std::string_view CSSProperty::keyword(CSSPropertyID id, uint8_t index) { return row(id).keywords[index]; }

// The inverse of keyword(): for border-top-style, "dashed" gives 3. A list must stay shorter than
// 255 entries, or a real index would collide with kNoKeyword.
uint8_t CSSProperty::keywordOf(CSSPropertyID id, std::string_view text) {
    const auto& keywords = row(id).keywords;
    for (size_t i = 0; i < keywords.size(); ++i)
        if (keywords[i] == text) return uint8_t(i);
    return kNoKeyword;
}

// Goes by prefix, so it also accepts names outside the table and names whose values are often no
// length, such as border-top-color. That does no harm to the caller in the style builder, which
// rewrites a value only if it reads as a length. The hyphen in "margin-" keeps the bare shorthand
// out. font-size and line-height are absent because the builder computes them by rules of their
// own.
bool CSSProperty::isLengthName(std::string_view name) {
    return name.starts_with("margin-") || name.starts_with("padding-") || name == "width" || name == "height" || name.starts_with("min-") ||
           name.starts_with("max-") || name == "text-indent" || name == "top" || name == "left" || name == "right" || name == "bottom" ||
           name == "letter-spacing" || name == "-webkit-column-width" || name.starts_with("border-");
}
