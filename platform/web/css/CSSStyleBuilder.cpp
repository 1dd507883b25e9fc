/*
 * Computes an element's style from its parent's style and the winning declaration of each
 * property. Zoom is settled first, then the font size, then inherited px lengths, since later
 * steps multiply by the first two; the remaining properties follow in id order. Borders and
 * display are finished last because they depend on several properties at once. A value goes into a
 * typed field, and its text is kept beside it where the field alone could not give it back. Groups
 * of fields are changed through write(), which the code avoids calling when nothing changes so
 * that inherited groups stay shared with the parent.
 */
#include "platform/web/css/CSSStyleBuilder.h"
#include "platform/core/OBString.h"
#include "platform/web/css/CSSParsedValue.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include <algorithm>
#include <cmath>

namespace {

using P = CSSPropertyID;

// Lengths and font sizes must stay in a range layout can add up safely.
constexpr double kMaximumLength = 1e6;
constexpr double kMaximumFontSize = 2048;
// The lower bound keeps effective zooms above zero, which the divisions by the parent's zoom
// depend on.
constexpr double kMinimumZoom = 0.01, kMaximumZoom = 100;

// The initial text of a property, parsed once.
const CSSParsedValue& initialValue(CSSPropertyID id) {
    // Built on first use and never freed, so the references handed out stay valid. Callers share
    // these values and must not expect a copy.
    static const auto* values = [] {
        auto* v = new std::array<CSSParsedValue, kCSSPropertyCount>;
        for (size_t i = 0; i < kCSSPropertyCount; ++i)
            (*v)[i] = CSSParsedValue::parse(CSSPropertyID(i), std::string(CSSProperty::initialText(CSSPropertyID(i))));
        return v;
    }();
    return (*values)[size_t(id)];
}

// The same texts as CSSProperty's, but as strings, because apply() takes its text by string
// reference and needs one that outlives the call.
const std::string& initialString(CSSPropertyID id) {
    static const auto* texts = [] {
        auto* t = new std::array<std::string, kCSSPropertyCount>;
        for (size_t i = 0; i < kCSSPropertyCount; ++i) (*t)[i] = std::string(CSSProperty::initialText(CSSPropertyID(i)));
        return t;
    }();
    return (*texts)[size_t(id)];
}

// A zoom factor: a number or a percentage; normal, reset and anything else are 1.
double zoomOf(const CSSParsedValue& v) {
    // Zero and negative factors count as no zoom rather than being clamped up to the minimum.
    // "150%" and "1.5" both give 1.5.
    if (!v.hasNumber || v.number <= 0) return 1;
    return std::clamp(v.suffix == CSSParsedValue::Suffix::Percent ? v.number / 100 : v.number, kMinimumZoom, kMaximumZoom);
}

// Here zoom is the text zoom alone. It multiplies keywords and absolute units, but not larger,
// smaller, percentages or em, because the parent's size already contains it. With a parent of 20
// and a text zoom of 1.5, "12px" gives 18 and "150%" gives 30. Text that fits no case leaves the
// parent's size.
double fontSizeOf(const CSSParsedValue& v, const std::string& text, double parent, double zoom) {
    static const std::pair<const char*, double> keywords[] = {{"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16},
                                                             {"large", 18}, {"x-large", 24}, {"xx-large", 32}};
    double out = parent;
    bool keyword = false;
    for (const auto& [name, size] : keywords)
        if (text == name) out = size * zoom, keyword = true;
    if (keyword) {
    } else if (text == "larger") out = parent * 1.2;
    else if (text == "smaller") out = parent / 1.2;
    else if (v.endsWithPercent) out = parent * v.number / 100;
    else if (v.unit != CSSParsedValue::Unit::None) out = v.lengthIn(parent) * (v.unit == CSSParsedValue::Unit::Absolute ? zoom : 1);
    // Tested before the clamp, since clamping would let a NaN through and turn an infinity into
    // the maximum.
    if (!std::isfinite(out)) out = parent;
    return std::clamp(out, 0.0, kMaximumFontSize);
}

// A length as layout reads a text the cascade leaves alone: strtod's number and what follows.
CSSLength rawLength(const CSSParsedValue& v, const std::string& text) {
    // auto and none are checked first because they have no number. A unit this code does not
    // convert leaves a plain Number, so the caller keeps the text as well.
    if (text == "auto") return {0, CSSLength::Kind::Auto};
    if (text == "none") return {0, CSSLength::Kind::None};
    if (!v.hasNumber) return {0, CSSLength::Kind::Invalid};
    return {v.number, v.suffix == CSSParsedValue::Suffix::Percent ? CSSLength::Kind::Percent : CSSLength::Kind::Number};
}

bool isInheritedID(CSSPropertyID id) { return CSSProperty::isInherited(id); }

}  // namespace

// Runs the steps in their required order. Winners holds one slot per property id, null where
// nothing was declared; others holds the declarations of properties without an id.
ComputedStyle CSSStyleBuilder::compute(const ComputedStyle* parent, double textZoom, const Winners& winners, Others others) {
    CSSStyleBuilder b(parent, textZoom);
    // These three groups hold the inherited properties and start as the parent's. The box and rare
    // groups are not taken over, so their properties start from their defaults unless a
    // declaration says otherwise.
    if (parent) {
        b._style._font = parent->_font;
        b._style._text = parent->_text;
        b._style._list = parent->_list;
    }
    // em lengths need the final font size, and the font size needs the zoom, so neither of these
    // two calls can move down.
    b.computeZoom(winners[size_t(P::Zoom)]);
    b.computeFontSize(winners[size_t(P::FontSize)]);
    b.zoomInherited(winners);
    for (size_t i = 0; i < kCSSPropertyCount; ++i) {
        const auto id = CSSPropertyID(i);
        // Zoom and font size were consumed above; applying them again here would have no case to
        // go to.
        if (winners[i] && id != P::Zoom && id != P::FontSize) b.apply(id, *winners[i]);
    }
    // Widths have lower ids than styles, so in the loop a side's width is met before its style is
    // known. Likewise display comes before float and position, which can change it.
    b.finishBorders(winners);
    b.finishDisplay(winners);
    // Skipped when empty, so that the rare group is not written for nothing.
    if (!others.empty()) b.computeOthers(std::move(others));
    return std::move(b._style);
}

// Multiplies the element's factor into the parent's effective zoom. With a parent at 2 and "150%"
// here, the effective zoom is 3 and the element's own zoom is 1.5.
void CSSStyleBuilder::computeZoom(const DOMCSSProperty* zoom) {
    const double parentZoom = _parent ? _parent->effectiveZoom() : 1;
    double factor = 1;
    std::string text = "1";
    // Inheriting takes the parent's own factor, not its effective zoom, and so compounds: below a
    // parent with factor 2 and effective zoom 2, the result is 4. Without a parent the factor
    // stays 1.
    if (zoom && zoom->parsed.wide == CSSParsedValue::Wide::Inherit) {
        if (_parent) factor = _parent->rare().zoom, text = _parent->text(P::Zoom);
    } else if (zoom && zoom->parsed.wide != CSSParsedValue::Wide::Initial) {
        factor = zoomOf(zoom->parsed), text = zoom->value;
    }
    _style._effectiveZoom = std::clamp(parentZoom * factor, kMinimumZoom, kMaximumZoom);
    // Divides after clamping, so the own zoom is what really took effect: a parent at 80 with a
    // factor of 2 ends at 100, and the own zoom is 1.25.
    _ownZoom = _style._effectiveZoom / parentZoom;
    _lengthZoom = _style._effectiveZoom;
    // "1" is the initial text, so the common case leaves the rare group untouched.
    if (text != "1") {
        ComputedStyle::Rare& r = _style._rare.write();
        r.zoom = factor;
        r.texts.set(P::Zoom, text);
    }
}

// Inherited px lengths were zoomed where they were given; an element with a zoom of its own
// scales them by it, once (text zoom never applies to them again).
void CSSStyleBuilder::zoomInherited(const Winners& winners) {
    if (!_parent || _ownZoom == 1) return;
    // Rounds after clamping, as length() does, so inherited and declared lengths obey the same
    // limits.
    auto scaled = [&](double px) { return CSSLength::rounded(std::clamp(px * _ownZoom, -kMaximumLength, kMaximumLength)); };
    const ComputedStyle::Text& t = *_style._text;
    // A declared property is left to apply(). Of the inherited ones just px values are scaled;
    // percentages and plain numbers are relative or left to layout. An indent of 20px with an own
    // zoom of 1.5 becomes 30px.
    const bool indent = !winners[size_t(P::TextIndent)] && t.indent.kind == CSSLength::Kind::Px;
    const bool spacing = !winners[size_t(P::LetterSpacing)] && t.letterSpacing.kind == CSSLength::Kind::Px;
    // Both fields live in one group, so a single write() serves them, and none happens if neither
    // needs scaling.
    if (indent || spacing) {
        ComputedStyle::Text& w = _style._text.write();
        if (indent) w.indent.value = scaled(w.indent.value);
        if (spacing) w.letterSpacing.value = scaled(w.letterSpacing.value);
    }
    if (!winners[size_t(P::LineHeight)] && _style._font->lineHeight.kind == CSSLineHeight::Kind::Px) {
        CSSLineHeight& h = _style._font.write().lineHeight;
        h.value = std::max(0.0, scaled(h.value));
    }
}

// An inherited size is the parent's as computed (text zoom and zoom already in it), never zoomed twice.
void CSSStyleBuilder::computeFontSize(const DOMCSSProperty* size) {
    const double parentZoom = _parent ? _parent->effectiveZoom() : 1;
    const double effectiveZoom = _style._effectiveZoom;
    const bool inherits = _parent && (!size || size->parsed.wide == CSSParsedValue::Wide::Inherit);
    if (inherits) {
        // Swaps the parent's zoom for this element's: 16 at zoom 1 becomes 24 at zoom 1.5.
        _fontSize = _parent->fontSize() * effectiveZoom / parentZoom;
    } else {
        // False for initial, for a missing declaration and for inherit without a parent; all of
        // these use the initial size.
        const bool given = size && size->parsed.wide == CSSParsedValue::Wide::None;
        const CSSParsedValue& v = given ? size->parsed : initialValue(P::FontSize);
        const std::string& text = given ? size->value : initialString(P::FontSize);
        // The parent's zoom is taken out first, because the result is multiplied by the full
        // effective zoom. For "1.5em" under a parent of 32 at zoom 2 the base is 16, which gives
        // 24 and, at the same zoom, 48. A root element measures against 16 times the text zoom.
        const double parentSize = _parent ? _parent->fontSize() / parentZoom : 16 * _textZoom;
        // Limited again after zooming, as fontSizeOf() limits the size before it.
        _fontSize = std::min(fontSizeOf(v, text, parentSize, _textZoom) * effectiveZoom, kMaximumFontSize);
    }
    // _fontSize keeps the unrounded size, so em lengths do not build on a rounding error; the
    // style gets the rounded one. Comparing first avoids a write that would end the sharing of the
    // parent's font group.
    const double rounded = CSSLength::rounded(_fontSize);
    if (_style._font->size != rounded) _style._font.write().size = rounded;
}

// Resolves inherit and initial to a concrete value and text, then hands both to the other apply(),
// which knows nothing of those keywords.
void CSSStyleBuilder::apply(CSSPropertyID id, const DOMCSSProperty& declared) {
    switch (declared.parsed.wide) {
    case CSSParsedValue::Wide::Inherit:
        // An inherited property keeps its parent's value, shared; any other takes the parent's as given.
        if (isInheritedID(id)) return;
        if (_parent) {
            // The parent's px are zoomed already: only this element's own zoom applies to them.
            const std::string text = _parent->text(id);
            // Affects absolute units in length(): a parent margin computed as 20px at zoom 2 stays
            // 20px in a child with no zoom of its own, not 40px.
            _lengthZoom = _ownZoom;
            apply(id, CSSParsedValue::parse(id, text), text);
            // Must be restored before returning, as the next property in the loop reads the same
            // member.
            _lengthZoom = _style._effectiveZoom;
            return;
        }
        // With no parent, inherit means the initial value.
        return apply(id, initialValue(id), initialString(id));
    case CSSParsedValue::Wide::Initial: return apply(id, initialValue(id), initialString(id));
    default: return apply(id, declared.parsed, declared.value);
    }
}

// Converts to px where the unit is known, otherwise falls back to rawLength(). em is not zoomed
// here because _fontSize already is: at zoom 1.5 with a font size of 24, "2em" gives 48px and
// "10px" gives 15px.
CSSLength CSSStyleBuilder::length(const CSSParsedValue& v, const std::string& text) const {
    if (v.unit == CSSParsedValue::Unit::None) return rawLength(v, text);
    const double px = v.lengthIn(_fontSize) * (v.unit == CSSParsedValue::Unit::Absolute ? _lengthZoom : 1);
    return CSSLength::px(CSSLength::rounded(std::clamp(px, -kMaximumLength, kMaximumLength)));
}

// Keeps the text just for kinds the field cannot express in full, such as percentages and invalid
// values. Clearing matters as much as setting: an inherited group may still carry the parent's
// text for this property, which would then contradict the new field.
void CSSStyleBuilder::setLength(CSSLength& field, CSSValueTexts& texts, CSSPropertyID id, const CSSParsedValue& v, const std::string& text) {
    field = length(v, text);
    if (field.kind == CSSLength::Kind::Px || field.kind == CSSLength::Kind::Auto || field.kind == CSSLength::Kind::None) texts.clear(id);
    else texts.set(id, text);
}

// The same bargain for keywords: a known one is fully described by its index, an unknown one is
// stored as kNoKeyword with its text.
void CSSStyleBuilder::setKeyword(uint8_t& field, CSSValueTexts& texts, CSSPropertyID id, const CSSParsedValue& v, const std::string& text) {
    field = v.keyword;
    if (v.keyword == kNoKeyword) texts.set(id, text);
    else texts.clear(id);
}

// Stores one concrete value in its group. Where properties share an array, the slot is the id
// minus the first id of the run, so those enumerators must stay adjacent and in side order:
// MarginLeft minus MarginTop is 3, the left slot.
void CSSStyleBuilder::apply(CSSPropertyID id, const CSSParsedValue& v, const std::string& text) {
    const size_t i = size_t(id);
    switch (id) {
    case P::Display: return setKeyword(_style._display, _style._box.write().texts, id, v, text);
    case P::Float: return setKeyword(_style._float, _style._box.write().texts, id, v, text);
    case P::Clear: return setKeyword(_style._clear, _style._box.write().texts, id, v, text);
    case P::Position: return setKeyword(_style._position, _style._box.write().texts, id, v, text);
    case P::Overflow: return setKeyword(_style._overflow, _style._box.write().texts, id, v, text);
    case P::BoxSizing: return setKeyword(_style._boxSizing, _style._box.write().texts, id, v, text);
    case P::MarginTop: case P::MarginRight: case P::MarginBottom: case P::MarginLeft: {
        auto& b = _style._box.write();
        return setLength(b.margin[i - size_t(P::MarginTop)], b.texts, id, v, text);
    }
    case P::PaddingTop: case P::PaddingRight: case P::PaddingBottom: case P::PaddingLeft: {
        auto& b = _style._box.write();
        return setLength(b.padding[i - size_t(P::PaddingTop)], b.texts, id, v, text);
    }
    case P::BorderTopWidth: case P::BorderRightWidth: case P::BorderBottomWidth: case P::BorderLeftWidth: {
        // Kept as given until the side's style is known (finishBorders).
        auto& b = _style._box.write();
        // A placeholder: the same winner makes finishBorders() visit this side and replace it.
        b.borderWidth[i - size_t(P::BorderTopWidth)] = {0, CSSLength::Kind::Invalid};
        return b.texts.set(id, text);
    }
    case P::BorderTopStyle: case P::BorderRightStyle: case P::BorderBottomStyle: case P::BorderLeftStyle: {
        auto& b = _style._box.write();
        uint8_t& field = b.borderStyle[i - size_t(P::BorderTopStyle)];
        if (v.unit == CSSParsedValue::Unit::None) return setKeyword(field, b.texts, id, v, text);
        field = kNoKeyword;  // border- values that are lengths are turned to px, styles too
        return b.texts.set(id, CSSLength::pxText(length(v, text).value));
    }
    case P::Width: { auto& b = _style._box.write(); return setLength(b.width, b.texts, id, v, text); }
    case P::Height: { auto& b = _style._box.write(); return setLength(b.height, b.texts, id, v, text); }
    case P::MinWidth: { auto& b = _style._box.write(); return setLength(b.minWidth, b.texts, id, v, text); }
    case P::MaxWidth: { auto& b = _style._box.write(); return setLength(b.maxWidth, b.texts, id, v, text); }
    case P::MinHeight: { auto& b = _style._box.write(); return setLength(b.minHeight, b.texts, id, v, text); }
    case P::MaxHeight: { auto& b = _style._box.write(); return setLength(b.maxHeight, b.texts, id, v, text); }
    case P::Top: { auto& b = _style._box.write(); return setLength(b.top, b.texts, id, v, text); }
    case P::Left: { auto& b = _style._box.write(); return setLength(b.left, b.texts, id, v, text); }
    case P::Right: { auto& b = _style._box.write(); return setLength(b.right, b.texts, id, v, text); }
    case P::Bottom: { auto& b = _style._box.write(); return setLength(b.bottom, b.texts, id, v, text); }
    case P::ColumnWidth: { auto& b = _style._box.write(); return setLength(b.columnWidth, b.texts, id, v, text); }
    case P::FontFamily: {
        auto& f = _style._font.write();
        // Reuses the family object parsed with the declaration if there is one, and builds it from
        // the text otherwise.
        f.family = v.family ? v.family : CSSFontFamily::make(text);
        return;
    }
    case P::FontWeight: {
        auto& f = _style._font.write();
        setKeyword(f.weight, f.texts, id, v, text);
        // A yes-or-no answer beside the exact weight: "700" is bold, "500" is not, and "bolder"
        // counts as bold whatever the parent's weight.
        f.bold = text == "bold" || text == "bolder" || obIntValue(text) >= 600;
        return;
    }
    case P::FontStyle: { auto& f = _style._font.write(); return setKeyword(f.style, f.texts, id, v, text); }
    case P::LineHeight: {
        auto& f = _style._font.write();
        CSSLineHeight& h = f.lineHeight;
        // Stored up front because most outcomes keep the text; the px and normal cases clear it
        // again.
        f.texts.set(id, text);
        // A bare number is kept out of this branch, as it must remain a factor of the font size.
        // Absolute units take the text zoom here as well as the element's zoom: "20px" with a text
        // zoom of 1.5 and a zoom of 2 gives 60px. em takes neither, since the font size contains
        // both.
        if (!v.digitsOnly && v.unit != CSSParsedValue::Unit::None) {
            const double px = v.lengthIn(_fontSize) * (v.unit == CSSParsedValue::Unit::Absolute ? _textZoom * _style._effectiveZoom : 1);
            h = {CSSLength::rounded(std::max(0.0, px)), CSSLineHeight::Kind::Px};
            return f.texts.clear(id);
        }
        // A number stays a number; anything else is read as layout reads it.
        if (!v.hasNumber) h = {0, CSSLineHeight::Kind::Normal};
        else if (v.suffix == CSSParsedValue::Suffix::End) h = {v.number, CSSLineHeight::Kind::Number};
        else if (v.suffix == CSSParsedValue::Suffix::Percent) h = {v.number, CSSLineHeight::Kind::Percent};
        else h = {v.number, CSSLineHeight::Kind::Px};
        if (text == "normal") f.texts.clear(id);
        return;
    }
    case P::TextIndent: { auto& t = _style._text.write(); return setLength(t.indent, t.texts, id, v, text); }
    case P::LetterSpacing: { auto& t = _style._text.write(); return setLength(t.letterSpacing, t.texts, id, v, text); }
    case P::TextAlign: { auto& t = _style._text.write(); return setKeyword(t.align, t.texts, id, v, text); }
    case P::WhiteSpace: { auto& t = _style._text.write(); return setKeyword(t.whiteSpace, t.texts, id, v, text); }
    case P::WordBreak: { auto& t = _style._text.write(); return setKeyword(t.wordBreak, t.texts, id, v, text); }
    case P::OverflowWrap: { auto& t = _style._text.write(); return setKeyword(t.overflowWrap, t.texts, id, v, text); }
    case P::Hyphens: { auto& t = _style._text.write(); return setKeyword(t.hyphens, t.texts, id, v, text); }
    case P::TextTransform: { auto& t = _style._text.write(); return setKeyword(t.transform, t.texts, id, v, text); }
    case P::Visibility: { auto& t = _style._text.write(); return setKeyword(t.visibility, t.texts, id, v, text); }
    case P::WritingMode: { auto& t = _style._text.write(); return setKeyword(t.writingMode, t.texts, id, v, text); }
    case P::Direction: { auto& t = _style._text.write(); return setKeyword(t.direction, t.texts, id, v, text); }
    case P::TextOrientation: { auto& t = _style._text.write(); return setKeyword(t.orientation, t.texts, id, v, text); }
    case P::TextCombine: { auto& t = _style._text.write(); return setKeyword(t.combine, t.texts, id, v, text); }
    case P::Orphans:
    case P::Widows: {
        auto& t = _style._text.write();
        (id == P::Orphans ? t.orphans : t.widows) = obLongLongValue(text);
        // The text is dropped just when the number prints back to it: "2" needs no text, "02"
        // keeps it.
        if (std::to_string(id == P::Orphans ? t.orphans : t.widows) == text) t.texts.clear(id);
        else t.texts.set(id, text);
        return;
    }
    case P::Color: {
        auto& t = _style._text.write();
        t.color = CSSColor::parse(text);
        // Kept even when the colour parses, so the value can be reported as it was written.
        return t.texts.set(id, text);
    }
    case P::ListStyleType: { auto& l = _style._list.write(); return setKeyword(l.type, l.texts, id, v, text); }
    case P::ListStylePosition: { auto& l = _style._list.write(); return setKeyword(l.position, l.texts, id, v, text); }
    case P::VerticalAlign: {
        auto& r = _style._rare.write();
        setKeyword(r.verticalAlign, r.texts, id, v, text);
        // Read beside the keyword, since the property takes either: "top" gives a keyword and an
        // invalid length, "5px" gives no keyword and a number of 5. The length is stored unzoomed.
        r.verticalAlignLength = rawLength(v, text);
        return;
    }
    case P::PageBreakBefore: case P::PageBreakAfter: case P::PageBreakInside: case P::ColumnBreakBefore: case P::ColumnBreakAfter: {
        auto& r = _style._rare.write();
        return setKeyword(r.breaks[i - size_t(P::PageBreakBefore)], r.texts, id, v, text);
    }
    case P::Transform: { _style._rare.write().transform = text; return; }
    case P::Content: {
        auto& r = _style._rare.write();
        r.content = v.content ? v.content : CSSContent::make(text);
        if (text == "normal") r.texts.clear(id);
        else r.texts.set(id, text);
        return;
    }
    case P::CounterReset: case P::CounterSet: case P::CounterIncrement: {
        auto& r = _style._rare.write();
        // Parsed changes are reused where present, as for content; the text is dropped for none,
        // which is the initial value.
        r.counters[i - size_t(P::CounterReset)] = v.counters ? v.counters : CSSCounterChanges::make(text);
        if (text == "none") r.texts.clear(id);
        else r.texts.set(id, text);
        return;
    }
    default: return;
    }
}

// Widths of sides with no style (none, hidden) are 0; thin, medium and thick are 1, 3 and 5 px.
void CSSStyleBuilder::finishBorders(const Winners& winners) {
    for (size_t side = 0; side < 4; ++side) {
        const auto widthID = CSSPropertyID(size_t(P::BorderTopWidth) + side);
        const auto styleID = CSSPropertyID(size_t(P::BorderTopStyle) + side);
        if (!winners[size_t(widthID)] && !winners[size_t(styleID)]) continue;  // initial: none, 0px
        auto& b = _style._box.write();
        // Left by apply() if a width was declared. If just the style was, the initial "medium"
        // applies, so "solid" alone gives a 3px border.
        const std::string* given = b.texts.find(widthID);
        std::string text = given ? *given : initialString(widthID);
        // The text was copied above because given points into this very table.
        b.texts.clear(widthID);
        const uint8_t style = b.borderStyle[side];
        if (style == uint8_t(CSSBorderStyle::None) || style == uint8_t(CSSBorderStyle::Hidden)) text = "0px";
        else if (text == "thin") text = "1px";
        else if (text == "medium") text = "3px";
        else if (text == "thick") text = "5px";
        // Goes through setLength() so that keywords are zoomed like other lengths: "thin" at zoom
        // 2 is 2px.
        setLength(b.borderWidth[side], b.texts, widthID, CSSParsedValue::parse(widthID, text), text);
    }
}

// -webkit-auto is start; floated and absolutely placed inline boxes are blocks; flex and grid are blocks.
void CSSStyleBuilder::finishDisplay(const Winners& winners) {
    // An inherited alignment needs no look, as the parent's style went through this step already.
    if (winners[size_t(P::TextAlign)]) {
        const auto align = CSSTextAlign(_style._text->align);
        if (align == CSSTextAlign::WebkitAuto || align == CSSTextAlign::Auto) _style._text.write().align = uint8_t(CSSTextAlign::Start);
    }
    auto display = CSSDisplay(_style._display);
    // Must follow the loop, since float and position have higher ids than display. An inline span
    // that floats becomes a block here.
    if (CSSFloat(_style._float) != CSSFloat::None || _style.isOutOfFlowPositioned())
        if (display == CSSDisplay::Inline || display == CSSDisplay::InlineBlock) display = CSSDisplay::Block;
    if (display == CSSDisplay::Flex || display == CSSDisplay::Grid || display == CSSDisplay::WebkitBox) display = CSSDisplay::Block;
    if (display == CSSDisplay::InlineFlex || display == CSSDisplay::InlineGrid) display = CSSDisplay::InlineBlock;
    _style._display = uint8_t(display);
}

// Properties the cascade does not compute keep their cascaded text, lengths among them in px.
void CSSStyleBuilder::computeOthers(Others others) {
    // Gives the stored list an order by name that does not depend on how the declarations arrived.
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto& r = _style._rare.write();
    for (const auto& [name, declared] : others) {
        std::string text = declared->value;
        if (CSSProperty::isLengthName(name)) {
            // Applies the rules of finishBorders() to border widths outside the table. Cutting the
            // last five letters, "width", and adding "style" gives the name of the matching style.
            if (name.starts_with("border-") && name.find("-width") != std::string_view::npos) {
                const std::string styleName = std::string(name.substr(0, name.size() - 5)) + "style";
                std::string style;
                // The style is looked for among the declared properties; if it is absent, the
                // string stays empty and the width is not zeroed.
                for (const auto& [other, v] : others)
                    if (other == styleName) style = v->value;
                if (style == "none" || style == "hidden") text = "0px";
                else if (text == "thin") text = "1px";
                else if (text == "medium") text = "3px";
                else if (text == "thick") text = "5px";
            }
            CSSParsedValue v;
            // Percentages, colours and other text that is no convertible length stay as written.
            // "2em" at a font size of 16 becomes "32px".
            if (CSSParsedValue::readLength(text, v.unit, v.length)) text = CSSLength::pxText(length(v, text).value);
        }
        r.others.emplace_back(std::string(name), text);
    }
    // A second pass over the finished texts, because border-spacing counts as a length name and
    // may just have been turned into px. It is parsed as if it were a width merely to get its
    // number and suffix.
    for (const auto& [name, text] : r.others) {
        if (name == "border-spacing") r.borderSpacing = rawLength(CSSParsedValue::parse(P::Width, text), text);
        else if (name == "border-collapse") r.borderCollapse = text == "collapse";
        else if (name == "transform-origin") r.transformOrigin = text;
    }
}
