/*
 * Converts between the text of CSS values and the typed fields layout uses. The make and parse
 * functions read text into fonts, generated content, counter changes and colours, while
 * ComputedStyle::text goes the other way, and value, forEachValue and declaration are built on it.
 * Keywords and lengths are answered from the text kept in their group first, and only then from
 * the typed field. Code that changes a field must therefore clear or replace its kept text in the
 * same step, as withTextAlign and withDisplay do. The font family table is the one mutable state
 * shared between styles, and a mutex guards it.
 */
#include "platform/web/css/ComputedStyle.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSTokenizer.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/core/OBString.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

// Lengths layout reads are held as the cascade holds them, percentages too.
constexpr double kMaximumLength = 1e6;

using P = CSSPropertyID;

std::string lower(std::string s) { return CSSShorthands::asciiLowercase(std::move(s)); }

// The kept text wins over the code, so a stale text would hide a newer keyword. A code at or past
// the property's keyword count gives an empty string instead of an out-of-range lookup.
std::string keywordText(CSSPropertyID id, uint8_t code, const CSSValueTexts& texts) {
    if (const std::string* t = texts.find(id)) return *t;
    return code < CSSProperty::keywordCount(id) ? std::string(CSSProperty::keyword(id, code)) : std::string();
}

// Percent, Number, Empty and Invalid have no text of their own here: they read as an empty string
// unless a text was kept. Whoever stores a percentage must also set its text, or script sees
// nothing.
std::string lengthText(CSSPropertyID id, const CSSLength& l, const CSSValueTexts& texts) {
    if (const std::string* t = texts.find(id)) return *t;
    switch (l.kind) {
    case CSSLength::Kind::Px: return CSSLength::pxText(l.value);
    case CSSLength::Kind::Auto: return "auto";
    case CSSLength::Kind::None: return "none";
    default: return "";
    }
}

}  // namespace

// Six significant digits, not six decimals: 12.3456789 gives "12.3457px", and 1234567 gives
// "1.23457e+06px".
std::string CSSLength::pxText(double v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.6g", v);
    return std::string(buf) + "px";
}

double CSSLength::rounded(double v) {
    // Whole numbers below a million print exactly in six digits: no need to print them.
    if (v == std::trunc(v) && std::abs(v) < 999999.5) return v;
    // Printing and reading back makes layout use the same number script is shown: 12.3456789
    // becomes 12.3457 and 1234567 becomes 1234570. The format must stay the one in pxText, or the
    // two drift apart.
    char buf[32];
    snprintf(buf, sizeof buf, "%.6g", v);
    return std::strtod(buf, nullptr);
}

// A Percent of 50 with a base of 300 gives 150, while a Number counts as px and ignores the base.
// Auto, None, Empty and Invalid all give autoValue.
double CSSLength::resolve(double base, double autoValue) const {
    double n = value;
    switch (kind) {
    case Kind::Px:
    case Kind::Number: break;
    case Kind::Percent: n = n * base / 100; break;
    default: return autoValue;
    }
    // The finite test comes before the clamp because a NaN would pass through the clamp unchanged.
    // An infinite result becomes autoValue too, not the maximum length.
    return std::isfinite(n) ? std::clamp(n, -kMaximumLength, kMaximumLength) : autoValue;
}

namespace {

// Only the part before the first comma is examined for the first family; the whole list stays in
// text as written, which is what script reads back.
std::shared_ptr<const CSSFontFamily> parseFontFamily(const std::string& text) {
    auto family = std::make_shared<CSSFontFamily>();
    family->text = text;
    // The first family of the list, whole ("DejaVu Sans", not "DejaVu") and without quotes.
    std::string first = text.substr(0, std::min(text.find(','), text.size()));
    std::string joined;
    for (const auto& w : CSSShorthands::splitWords(first)) joined += (joined.empty() ? "" : " ") + w;
    if (joined.size() > 1 && (joined.front() == '"' || joined.front() == '\'')) joined = joined.substr(1, joined.size() - 2);
    // The fallback goes into first alone, so an empty list still reads back as written while fonts
    // are asked for as "serif".
    family->first = joined.empty() ? "serif" : joined;
    return family;
}

}  // namespace

// Interned: a book names a handful of lists in thousands of rules. The table holds them weakly and
// drops the dead ones whenever it has doubled, so pages with endless distinct lists cost no more
// than the lists they keep alive.
std::shared_ptr<const CSSFontFamily> CSSFontFamily::make(const std::string& text) {
    // A style stays on one thread at a time, but this table serves them all, so lookup, parsing
    // and pruning happen under one lock. parseFontFamily must not call make, since the mutex is
    // not recursive.
    static std::mutex lock;
    // Allocated once and not destroyed, so it stays usable by code that runs during static
    // destruction.
    static auto* table = new std::unordered_map<std::string, std::weak_ptr<const CSSFontFamily>>;
    static size_t pruneAt = 64;
    std::lock_guard guard(lock);
    auto [it, added] = table->try_emplace(text);
    // A known text may have an entry whose family has died. lock() then gives null, and the code
    // below parses again and refills the same entry.
    if (!added)
        if (auto family = it->second.lock()) return family;
    auto family = parseFontFamily(text);
    // The entry must be filled before pruning: a new one holds an empty weak pointer, which counts
    // as expired and would be erased. The local family keeps it alive through the sweep.
    it->second = family;
    if (table->size() >= pruneAt) {
        std::erase_if(*table, [](const auto& entry) { return entry.second.expired(); });
        // The next sweep waits for twice the survivors, and at least 64 entries: 40 left alive put
        // it at 80, 10 left alive put it at 64. This keeps the cost of sweeping small for each
        // added list.
        pruneAt = std::max<size_t>(64, table->size() * 2);
    }
    return family;
}

// The result is not null, even for normal, none or text with nothing recognised; any stays false
// then. Tokens of other kinds are skipped without giving up the rest of the value.
std::shared_ptr<const CSSContent> CSSContent::make(const std::string& content) {
    auto out = std::make_shared<CSSContent>();
    if (content.empty() || content == "normal" || content == "none") return out;
    const auto tokens = CSSTokenizer::tokenize(CSSTokenizer::preprocess(content));
    for (size_t i = 0; i < tokens.size(); ++i) {
        const CSSToken& t = tokens[i];
        const std::string function = t.type == CSSTokenType::Function ? lower(t.value) : std::string();
        if (t.type == CSSTokenType::String) {
            out->items.push_back({CSSContentItem::Kind::String, t.value, {}, {}}), out->any = true;
        } else if (function == "attr") {
            // The inner loop stops on the closing parenthesis and the outer increment steps over
            // it. Without a closing parenthesis it runs to the last token, which ends the outer
            // loop as well.
            for (++i; i < tokens.size() && tokens[i].type != CSSTokenType::RightParen; ++i)
                if (tokens[i].type == CSSTokenType::Ident) out->items.push_back({CSSContentItem::Kind::Attribute, tokens[i].value, {}, {}}), out->any = true;
        } else if (function == "counter" || function == "counters") {
            // For counters(item, ".", upper-roman) the identifiers are item and upper-roman and
            // the separator is ".", giving one Counters item named item. Without a second
            // identifier the style is decimal. A string inside counter() is ignored, since only
            // counters() joins several levels.
            const bool nested = function == "counters";
            std::vector<std::string> idents;
            std::string separator;
            for (++i; i < tokens.size() && tokens[i].type != CSSTokenType::RightParen; ++i) {
                if (tokens[i].type == CSSTokenType::Ident) idents.push_back(tokens[i].value);
                else if (tokens[i].type == CSSTokenType::String && nested) separator = tokens[i].value;
            }
            if (!idents.empty())
                out->items.push_back({nested ? CSSContentItem::Kind::Counters : CSSContentItem::Kind::Counter, idents[0], separator,
                                      idents.size() > 1 ? lower(idents[1]) : "decimal"});
            out->any = true;
        } else if (t.type == CSSTokenType::Ident && (t.value == "open-quote" || t.value == "close-quote")) {
            out->items.push_back({t.value == "open-quote" ? CSSContentItem::Kind::OpenQuote : CSSContentItem::Kind::CloseQuote, {}, {}, {}});
            out->any = true;
        }
    }
    return out;
}

// "chapter 2 section" gives chapter with 2 and section with no value. Repeated names stay as
// separate changes in the order written, and a number without a name before it is skipped.
std::shared_ptr<const CSSCounterChanges> CSSCounterChanges::make(const std::string& value) {
    auto out = std::make_shared<CSSCounterChanges>();
    if (value.empty() || value == "none") return out;
    const auto tokens = CSSTokenizer::tokenize(CSSTokenizer::preprocess(value));
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type != CSSTokenType::Ident) continue;
        // The value starts absent instead of as a number because the CSS default depends on the
        // property: 0 for counter-reset, 1 for counter-increment.
        CSSCounterChange change{tokens[i].value, std::nullopt};
        size_t j = i + 1;
        while (j < tokens.size() && tokens[j].type == CSSTokenType::Whitespace) ++j;
        // A number with a fraction does not count as the counter's value: "a 1.5" leaves a without
        // one, and the outer loop then passes over the number.
        if (j < tokens.size() && tokens[j].type == CSSTokenType::Number && tokens[j].isInteger) {
            // Clamping happens while the number is still a double, because converting one outside
            // the range of int64_t is undefined. Up to 2^53 a double holds each integer exactly,
            // so the bound itself loses nothing.
            change.value = int64_t(std::clamp(tokens[j].number, -double(kMaximumValue), double(kMaximumValue)));
            i = j;
        }
        out->changes.push_back(std::move(change));
    }
    return out;
}

// Tries transparent, the names, hex digits and then the rgb forms. Text that matches none gives
// opaque black with valid false, so callers must test valid to tell it from a real black.
CSSColor CSSColor::parse(const std::string& raw) {
    static const std::pair<const char*, uint32_t> named[] = {
        {"black", 0x000000}, {"silver", 0xc0c0c0}, {"gray", 0x808080}, {"grey", 0x808080}, {"white", 0xffffff}, {"maroon", 0x800000},
        {"red", 0xff0000}, {"purple", 0x800080}, {"fuchsia", 0xff00ff}, {"green", 0x008000}, {"lime", 0x00ff00}, {"olive", 0x808000},
        {"yellow", 0xffff00}, {"navy", 0x000080}, {"blue", 0x0000ff}, {"teal", 0x008080}, {"aqua", 0x00ffff}, {"orange", 0xffa500}};
    const std::string text = lower(raw);
    CSSColor c;
    // Sets the three colour channels only; alpha keeps its default of 255, so named colours are
    // opaque.
    auto rgb = [&](uint32_t v) { c.r = uint8_t(v >> 16), c.g = uint8_t(v >> 8), c.b = uint8_t(v); };
    if (text == "transparent") return {0, 0, 0, 0, true};
    for (const auto& [name, v] : named)
        if (text == name) return rgb(v), c;
    // Upper case digits need no case here because the text was lowercased above.
    auto hex = [](char ch) { return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1; };
    if (text.size() > 1 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [&](char ch) { return hex(ch) >= 0; })) {
        const std::string digits = text.substr(1);
        if (digits.size() == 3 || digits.size() == 4) {
            uint8_t v[4] = {0, 0, 0, 255};
            // Multiplying by 17 doubles the digit: f is 15 and gives 255, 8 gives 136. So #f80
            // becomes 255, 136, 0, and alpha stays 255 unless a fourth digit sets it.
            for (size_t i = 0; i < digits.size(); ++i) v[i] = uint8_t(hex(digits[i]) * 17);
            return {v[0], v[1], v[2], v[3], true};
        }
        if (digits.size() == 6 || digits.size() == 8) {
            uint8_t v[4] = {0, 0, 0, 255};
            // Each pair of digits makes one channel: in #ff8000 the pair 80 gives 8 * 16 + 0 =
            // 128. Lengths other than 3, 4, 6 and 8 fall through and end as not valid.
            for (size_t i = 0; i < digits.size() / 2; ++i) v[i] = uint8_t(hex(digits[2 * i]) * 16 + hex(digits[2 * i + 1]));
            return {v[0], v[1], v[2], v[3], true};
        }
    }
    // The prefix test lets rgb( and rgba( share one path, so either may carry three or four
    // numbers.
    if (text.rfind("rgb", 0) == 0 && text.find('(') != std::string::npos) {
        std::vector<double> parts;
        const char* p = text.c_str() + text.find('(') + 1;
        while (*p && parts.size() < 4) {
            char* end = nullptr;
            double n = std::strtod(p, &end);
            if (end == p) break;
            // A percentage is scaled to what its position expects: 50% is 127.5 as a colour
            // channel but 0.5 as alpha. Alpha is multiplied by 255 only at the end, so 0.5 and 50%
            // agree.
            if (*end == '%') n = parts.size() < 3 ? n * 255 / 100 : n / 100, ++end;
            parts.push_back(n);
            p = end;
            while (*p == ' ' || *p == ',' || *p == '/') ++p;
        }
        if (parts.size() >= 3) {
            // Rounds before clamping, and clamps before narrowing to a byte: 127.5 becomes 128,
            // and 300 becomes 255 where a bare cast would wrap to 44.
            auto channel = [](double n) { return uint8_t(std::clamp(std::round(n), 0.0, 255.0)); };
            return {channel(parts[0]), channel(parts[1]), channel(parts[2]), parts.size() > 3 ? channel(parts[3] * 255) : uint8_t(255), true};
        }
    }
    c.valid = false;
    return c;
}

// The pointer leads into the vector, so it must not be held across a later set, clear or keepOnly
// on the same object.
const std::string* CSSValueTexts::find(CSSPropertyID id) const {
    for (const auto& [k, v] : _texts)
        if (k == id) return &v;
    return nullptr;
}

// Replaces an existing entry in place, so a property has at most one text. Entries keep the order
// in which they were first set, and the defaulted comparison depends on that order: equal texts
// set in another order compare unequal.
void CSSValueTexts::set(CSSPropertyID id, std::string text) {
    for (auto& [k, v] : _texts)
        if (k == id) return void(v = std::move(text));
    _texts.emplace_back(id, std::move(text));
}

void CSSValueTexts::clear(CSSPropertyID id) {
    std::erase_if(_texts, [id](const auto& entry) { return entry.first == id; });
}

void CSSValueTexts::keepOnly(bool (*keep)(CSSPropertyID)) {
    std::erase_if(_texts, [keep](const auto& entry) { return !keep(entry.first); });
}

// These two initial values cannot be printed from their fields: letter spacing starts as Invalid,
// and a colour has no text form in ComputedStyle::text. Without the entries both would read as
// empty.
ComputedStyle::Text::Text() {
    texts.set(P::LetterSpacing, "normal");
    texts.set(P::Color, "black");
}

// Each group starts as the shared initial one. The static pointer to it holds a reference of its
// own, so write() finds a count above one and copies before changing anything.
ComputedStyle::ComputedStyle() = default;

// With a font size of 20, the number 1.5 and 150 percent both give 30. The caller's normal is
// returned for the Normal kind only.
double ComputedStyle::lineHeight(double normal) const {
    const CSSLineHeight& h = _font->lineHeight;
    switch (h.kind) {
    case CSSLineHeight::Kind::Number: return h.value * _font->size;  // a number scales with the element's own font
    case CSSLineHeight::Kind::Percent: return h.value * _font->size / 100;
    case CSSLineHeight::Kind::Px: return h.value;
    default: return normal;
    }
}

bool ComputedStyle::isVertical() const {
    if (writingMode() == CSSWritingMode::VerticalRL || writingMode() == CSSWritingMode::VerticalLR) return true;
    // A writing mode outside the enumeration survives only as text, so that text is searched for
    // its prefix. Known modes skip the lookup.
    const std::string* other = writingMode() == CSSWritingMode::Other ? _text->texts.find(P::WritingMode) : nullptr;
    return other && other->rfind("vertical", 0) == 0;
}

std::string ComputedStyle::listStyleType() const { return keywordText(P::ListStyleType, _list->type, _list->texts); }

ComputedStyle ComputedStyle::withTextAlign(CSSTextAlign align) const {
    ComputedStyle out = *this;
    // The copy above still shares its text group with this style, so write() gives the result its
    // own and leaves this style as it was.
    Text& t = out._text.write();
    t.align = uint8_t(align);
    // A text kept for the old alignment would otherwise still be what text() returns.
    t.texts.clear(P::TextAlign);
    return out;
}

ComputedStyle ComputedStyle::withDisplay(CSSDisplay display) const {
    ComputedStyle out = *this;
    out._display = uint8_t(display);
    // The display code lives in the style itself but its text lives with the box group, so
    // clearing it gives the result its own box group even when no text was kept.
    out._box.write().texts.clear(P::Display);
    return out;
}

// Compares pointers, not values: groups with equal contents that were written separately count as
// different. The list group must be shared too.
bool ComputedStyle::sharesInheritedGroupsWith(const ComputedStyle& other) const noexcept {
    return _font.isSharedWith(other._font) && _text.isSharedWith(other._text) && _list.isSharedWith(other._list);
}

std::string ComputedStyle::text(CSSPropertyID id) const {
    const Box& b = *_box;
    const Rare& r = *_rare;
    const Font& f = *_font;
    const Text& t = *_text;
    const List& l = *_list;
    // Used to index the arrays of sides and breaks, so their property ids must be consecutive and
    // in array order: MarginTop to MarginLeft give 0 to 3. Reordering the ids would return another
    // side's value.
    const size_t id8 = size_t(id);
    switch (id) {
    case P::Display: return keywordText(id, _display, b.texts);
    case P::MarginTop: case P::MarginRight: case P::MarginBottom: case P::MarginLeft:
        return lengthText(id, b.margin[id8 - size_t(P::MarginTop)], b.texts);
    case P::PaddingTop: case P::PaddingRight: case P::PaddingBottom: case P::PaddingLeft:
        return lengthText(id, b.padding[id8 - size_t(P::PaddingTop)], b.texts);
    case P::BorderTopWidth: case P::BorderRightWidth: case P::BorderBottomWidth: case P::BorderLeftWidth:
        return lengthText(id, b.borderWidth[id8 - size_t(P::BorderTopWidth)], b.texts);
    case P::BorderTopStyle: case P::BorderRightStyle: case P::BorderBottomStyle: case P::BorderLeftStyle:
        return keywordText(id, b.borderStyle[id8 - size_t(P::BorderTopStyle)], b.texts);
    case P::Width: return lengthText(id, b.width, b.texts);
    case P::Height: return lengthText(id, b.height, b.texts);
    case P::MinWidth: return lengthText(id, b.minWidth, b.texts);
    case P::MaxWidth: return lengthText(id, b.maxWidth, b.texts);
    case P::MinHeight: return lengthText(id, b.minHeight, b.texts);
    case P::MaxHeight: return lengthText(id, b.maxHeight, b.texts);
    case P::Top: return lengthText(id, b.top, b.texts);
    case P::Left: return lengthText(id, b.left, b.texts);
    case P::Right: return lengthText(id, b.right, b.texts);
    case P::Bottom: return lengthText(id, b.bottom, b.texts);
    case P::ColumnWidth: return lengthText(id, b.columnWidth, b.texts);
    case P::BoxSizing: return keywordText(id, _boxSizing, b.texts);
    case P::Float: return keywordText(id, _float, b.texts);
    case P::Clear: return keywordText(id, _clear, b.texts);
    case P::Position: return keywordText(id, _position, b.texts);
    case P::Overflow: return keywordText(id, _overflow, b.texts);
    case P::FontFamily: return f.family->text;
    case P::FontSize: return CSSLength::pxText(f.size);
    case P::FontWeight: return keywordText(id, f.weight, f.texts);
    case P::FontStyle: return keywordText(id, f.style, f.texts);
    case P::LineHeight:
        if (const std::string* text = f.texts.find(id)) return *text;
        // Number and Percent also end up as "normal" here, so those kinds need their text kept in
        // the font group.
        return f.lineHeight.kind == CSSLineHeight::Kind::Px ? CSSLength::pxText(f.lineHeight.value) : "normal";
    case P::TextIndent: return lengthText(id, t.indent, t.texts);
    case P::LetterSpacing: return lengthText(id, t.letterSpacing, t.texts);
    case P::TextAlign: return keywordText(id, t.align, t.texts);
    case P::WhiteSpace: return keywordText(id, t.whiteSpace, t.texts);
    case P::WordBreak: return keywordText(id, t.wordBreak, t.texts);
    case P::OverflowWrap: return keywordText(id, t.overflowWrap, t.texts);
    case P::Hyphens: return keywordText(id, t.hyphens, t.texts);
    case P::TextTransform: return keywordText(id, t.transform, t.texts);
    case P::Visibility: return keywordText(id, t.visibility, t.texts);
    case P::WritingMode: return keywordText(id, t.writingMode, t.texts);
    case P::Direction: return keywordText(id, t.direction, t.texts);
    case P::TextOrientation: return keywordText(id, t.orientation, t.texts);
    case P::TextCombine: return keywordText(id, t.combine, t.texts);
    case P::Orphans:
    case P::Widows:
        if (const std::string* text = t.texts.find(id)) return *text;
        return std::to_string(id == P::Orphans ? t.orphans : t.widows);
    // The typed colour is not turned back into text; without a kept text the property reads as
    // empty.
    case P::Color: return t.texts.find(id) ? *t.texts.find(id) : std::string();
    case P::ListStyleType: return keywordText(id, l.type, l.texts);
    case P::ListStylePosition: return keywordText(id, l.position, l.texts);
    case P::VerticalAlign: return keywordText(id, r.verticalAlign, r.texts);
    case P::PageBreakBefore: case P::PageBreakAfter: case P::PageBreakInside: case P::ColumnBreakBefore: case P::ColumnBreakAfter:
        // One array holds all five break values, the page ones at 0 to 2 and the column ones at 3
        // and 4.
        return keywordText(id, r.breaks[id8 - size_t(P::PageBreakBefore)], r.texts);
    // Zoom, content and the counter properties are answered from kept text or their initial value,
    // not from the typed fields, so setting the field alone does not show to script.
    case P::Zoom: return r.texts.find(id) ? *r.texts.find(id) : std::string("1");
    case P::Transform: return r.transform;
    case P::Content: return r.texts.find(id) ? *r.texts.find(id) : std::string("normal");
    case P::CounterReset: case P::CounterSet: case P::CounterIncrement:
        return r.texts.find(id) ? *r.texts.find(id) : std::string("none");
    default: return "";
    }
}

std::string ComputedStyle::value(std::string_view name) const {
    const CSSPropertyID id = CSSProperty::idOf(name);
    // A known property is answered by text() alone, even when that is empty; the others list is
    // searched only for names without an id.
    if (id != CSSPropertyID::kUnknown) return text(id);
    for (const auto& [other, v] : _rare->others)
        if (other == name) return v;
    return "";
}

void ComputedStyle::forEachValue(const std::function<void(std::string_view, const std::string&)>& visit) const {
    for (size_t i = 0; i < kCSSPropertyCount; ++i) {
        const std::string v = text(CSSPropertyID(i));
        // Properties with an empty text are left out, so a visitor is not told of a value that
        // cannot be printed.
        if (!v.empty()) visit(CSSProperty::nameOf(CSSPropertyID(i)), v);
    }
    for (const auto& [name, v] : _rare->others)
        if (!v.empty()) visit(name, v);
}

Ref<DOMCSSStyleDeclaration> ComputedStyle::declaration() const {
    auto decl = DOMCSSStyleDeclaration::make();
    forEachValue([&](std::string_view name, const std::string& v) { decl->addParsed(std::string(name), v, false); });
    // Made read-only only after it has been filled. The style keeps no reference to the
    // declaration, so later changes to the style do not update it.
    decl->setReadOnly(true);
    return decl;
}
