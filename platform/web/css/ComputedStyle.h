#pragma once
// An element's computed values as typed fields, resolved once by the cascade:
// keywords as enumerations, lengths in px (percentages kept for layout), the
// font size as layout reads it. Values travel in groups: the inherited ones
// (font, text, list) and the rarely set ones are shared with the parent, or
// with the initial style, until one is written (each group is copied on its
// first write), so a long document holds one copy of a font, not one per
// element. A style belongs to one thread at a time (the web thread).
//
// Every value can be read back as the text script sees (`value`): texts that
// a typed value cannot give back exactly (percentages, numbers, keywords of no
// meaning here) are kept beside it in their group.
#include "platform/core/OBObject.h"
#include "platform/web/css/CSSProperty.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DOMCSSStyleDeclaration;

// A length as layout reads it: px, a percentage of a base, or none of those (auto, none,
// nothing, or a text that is no number); a number with another unit reads as px.
struct CSSLength {
    enum class Kind : uint8_t { Px, Percent, Auto, None, Empty, Number, Invalid };
    double value = 0;
    Kind kind = Kind::Px;

    static CSSLength px(double v) { return {v, Kind::Px}; }
    // The text of a px value ("12.5px": six significant digits), and the value that text reads
    // back as, which is what layout uses.
    static std::string pxText(double v);
    static double rounded(double v);
    bool isAuto() const noexcept { return kind == Kind::Auto || kind == Kind::None || kind == Kind::Empty; }
    bool isPercent() const noexcept { return kind == Kind::Percent; }
    // In px: percentages of `base`; `autoValue` for anything that is no number.
    double resolve(double base, double autoValue = 0) const;
    bool operator==(const CSSLength&) const = default;
};

// line-height: normal (or no number: the font's own), a number (times the font size), a
// percentage of the font size, or a length in px.
struct CSSLineHeight {
    enum class Kind : uint8_t { Normal, Number, Percent, Px };
    double value = 0;
    Kind kind = Kind::Normal;
    bool operator==(const CSSLineHeight&) const = default;
};

// The keyword enumerations, in the order of their property's keywords; Other for any text
// that is none of them (kept as text).
enum class CSSDisplay : uint8_t {
    Inline, Block, InlineBlock, ListItem, None, Table, InlineTable, TableRow, TableCell, TableCaption, TableRowGroup,
    TableHeaderGroup, TableFooterGroup, TableColumn, TableColumnGroup, Ruby, RubyText, FlowRoot, Flex, Grid, WebkitBox,
    InlineFlex, InlineGrid, Other = kNoKeyword
};
enum class CSSBorderStyle : uint8_t { None, Hidden, Dotted, Dashed, Solid, Double, Groove, Ridge, Inset, Outset, Other = kNoKeyword };
enum class CSSBoxSizing : uint8_t { ContentBox, BorderBox, Other = kNoKeyword };
enum class CSSFontWeight : uint8_t { Normal, Bold, Bolder, Lighter, Other = kNoKeyword };
enum class CSSFontStyle : uint8_t { Normal, Italic, Oblique, Other = kNoKeyword };
enum class CSSTextAlign : uint8_t { Start, End, Left, Right, Center, Justify, WebkitAuto, Auto, Other = kNoKeyword };
enum class CSSWhiteSpace : uint8_t { Normal, Pre, PreWrap, PreLine, NoWrap, BreakSpaces, Other = kNoKeyword };
enum class CSSWordBreak : uint8_t { Normal, BreakAll, KeepAll, BreakWord, Other = kNoKeyword };
enum class CSSOverflowWrap : uint8_t { Normal, BreakWord, Anywhere, Other = kNoKeyword };
enum class CSSHyphens : uint8_t { Manual, Auto, None, Other = kNoKeyword };
enum class CSSTextTransform : uint8_t { None, Uppercase, Lowercase, Capitalize, Other = kNoKeyword };
enum class CSSVerticalAlign : uint8_t { Baseline, Top, Bottom, Sub, Super, Middle, TextTop, TextBottom, Other = kNoKeyword };
enum class CSSFloat : uint8_t { None, Left, Right, Other = kNoKeyword };
enum class CSSClear : uint8_t { None, Left, Right, Both, Other = kNoKeyword };
enum class CSSPosition : uint8_t { Static, Relative, Absolute, Fixed, Other = kNoKeyword };
enum class CSSOverflow : uint8_t { Visible, Hidden, Scroll, Auto, Other = kNoKeyword };
enum class CSSVisibility : uint8_t { Visible, Hidden, Collapse, Other = kNoKeyword };
enum class CSSListStylePosition : uint8_t { Outside, Inside, Other = kNoKeyword };
enum class CSSBreak : uint8_t { Auto, Always, Avoid, Left, Right, Page, Column, Recto, Verso, Other = kNoKeyword };
enum class CSSWritingMode : uint8_t { HorizontalTB, VerticalRL, VerticalLR, TB, TBRL, TBLR, Other = kNoKeyword };
enum class CSSDirection : uint8_t { LTR, RTL, Other = kNoKeyword };
enum class CSSTextOrientation : uint8_t { Mixed, Upright, Sideways, Other = kNoKeyword };
enum class CSSTextCombine : uint8_t { None, Horizontal, All, Other = kNoKeyword };

// A font-family list as written, with its first family as fonts are asked for by ("DejaVu Sans",
// whole and unquoted; "serif" when empty). Interned: one object per text while any holds it.
struct CSSFontFamily {
    std::string text;
    std::string first;
    static std::shared_ptr<const CSSFontFamily> make(const std::string& text);
};

// content of ::before and ::after: strings, attr(), counter(), counters(), quotes.
struct CSSContentItem {
    enum class Kind : uint8_t { String, Attribute, Counter, Counters, OpenQuote, CloseQuote };
    Kind kind;
    std::string text;       // the string, the attribute's or the counter's name
    std::string separator;  // counters()
    std::string style;      // the counter's list style, lower case ("decimal")
};
struct CSSContent {
    std::vector<CSSContentItem> items;
    bool any = false;  // whether anything was read: none, normal and nothing known give no box
    static std::shared_ptr<const CSSContent> make(const std::string& text);
};

// counter-reset, -set and -increment: each name with its integer, when given.
struct CSSCounterChange {
    std::string name;
    std::optional<int64_t> value;
};
struct CSSCounterChanges {
    std::vector<CSSCounterChange> changes;
    static constexpr int64_t kMaximumValue = int64_t(1) << 53;
    static std::shared_ptr<const CSSCounterChanges> make(const std::string& text);
};

// A colour as red, green, blue and alpha (0–255); not valid for a text that is no colour.
struct CSSColor {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool valid = true;
    static CSSColor parse(const std::string& text);
    bool operator==(const CSSColor&) const = default;
};

// A group's texts for the values its typed fields cannot give back exactly.
class CSSValueTexts {
public:
    const std::string* find(CSSPropertyID id) const;
    void set(CSSPropertyID id, std::string text);
    void clear(CSSPropertyID id);
    void keepOnly(bool (*keep)(CSSPropertyID));
    bool operator==(const CSSValueTexts&) const = default;

private:
    std::vector<std::pair<CSSPropertyID, std::string>> _texts;
};

// A group shared until written: write() copies it first when another style shares it.
template <class T>
class CSSStyleGroup {
public:
    // The initial group, shared by every style that has not written it.
    CSSStyleGroup() : _group(initial()) {}
    explicit CSSStyleGroup(std::shared_ptr<T> group) : _group(std::move(group)) {}
    const T& operator*() const noexcept { return *_group; }
    const T* operator->() const noexcept { return _group.get(); }
    T& write() {
        if (_group.use_count() > 1) _group = std::make_shared<T>(*_group);
        return *_group;
    }
    bool isSharedWith(const CSSStyleGroup& other) const noexcept { return _group == other._group; }

private:
    static const std::shared_ptr<T>& initial() {
        static const auto* group = new std::shared_ptr<T>(std::make_shared<T>());
        return *group;
    }
    std::shared_ptr<T> _group;
};

class ComputedStyle {
public:
    // Non-inherited sizes and edges: margins, padding and borders (top, right, bottom, left).
    struct Box {
        CSSLength margin[4], padding[4];
        CSSLength borderWidth[4];
        uint8_t borderStyle[4] = {};
        CSSLength width{0, CSSLength::Kind::Auto}, height{0, CSSLength::Kind::Auto};
        CSSLength minWidth, minHeight, maxWidth{0, CSSLength::Kind::None}, maxHeight{0, CSSLength::Kind::None};
        CSSLength top{0, CSSLength::Kind::Auto}, left{0, CSSLength::Kind::Auto}, right{0, CSSLength::Kind::Auto},
            bottom{0, CSSLength::Kind::Auto};
        CSSLength columnWidth{0, CSSLength::Kind::Auto};
        CSSValueTexts texts;
    };
    // Non-inherited values few elements set.
    struct Rare {
        uint8_t verticalAlign = 0;
        CSSLength verticalAlignLength;  // when verticalAlign is Other: the text as layout reads a length
        uint8_t breaks[5] = {};         // page-break-before, -after, -inside, column break before, after
        double zoom = 1;
        std::string transform = "none";
        std::shared_ptr<const CSSContent> content;  // none: normal
        std::shared_ptr<const CSSCounterChanges> counters[3];  // reset, set, increment; none: none
        // Properties the cascade does not compute, as cascaded (lengths in px), by name; and
        // the three of them layout reads.
        std::vector<std::pair<std::string, std::string>> others;
        CSSLength borderSpacing{0, CSSLength::Kind::Empty};
        bool borderCollapse = false;
        std::string transformOrigin;
        CSSValueTexts texts;
    };
    struct Font {
        std::shared_ptr<const CSSFontFamily> family = CSSFontFamily::make("serif");
        double size = 16;
        uint8_t weight = 0, style = 0;
        bool bold = false;  // bold, bolder or a weight of 600 or more
        CSSLineHeight lineHeight;
        CSSValueTexts texts;
    };
    struct Text {
        CSSLength indent, letterSpacing{0, CSSLength::Kind::Invalid};
        uint8_t align = 0, whiteSpace = 0, wordBreak = 0, overflowWrap = 0, hyphens = 0, transform = 0, visibility = 0;
        uint8_t writingMode = 0, direction = 0, orientation = 0, combine = 0;
        int64_t orphans = 2, widows = 2;
        CSSColor color;
        CSSValueTexts texts;
        Text();
    };
    struct List {
        uint8_t type = 0, position = 0;
        CSSValueTexts texts;
    };

    // The initial style (text zoom aside): what an element without rules and parent has.
    ComputedStyle();

    CSSDisplay display() const noexcept { return CSSDisplay(_display); }
    CSSPosition position() const noexcept { return CSSPosition(_position); }
    CSSFloat floating() const noexcept { return CSSFloat(_float); }
    CSSClear clear() const noexcept { return CSSClear(_clear); }
    CSSOverflow overflow() const noexcept { return CSSOverflow(_overflow); }
    CSSBoxSizing boxSizing() const noexcept { return CSSBoxSizing(_boxSizing); }
    bool isPositioned() const noexcept { return position() != CSSPosition::Static; }
    bool isOutOfFlowPositioned() const noexcept { return position() == CSSPosition::Absolute || position() == CSSPosition::Fixed; }

    const Box& box() const noexcept { return *_box; }
    const Rare& rare() const noexcept { return *_rare; }
    const Font& font() const noexcept { return *_font; }
    const Text& text() const noexcept { return *_text; }
    const List& list() const noexcept { return *_list; }

    double fontSize() const noexcept { return _font->size; }
    // The product of the zoom of the element and of its ancestors (its sizes are already scaled).
    double effectiveZoom() const noexcept { return _effectiveZoom; }
    // The line height in px ("normal" is the font's own, given).
    double lineHeight(double normal) const;
    CSSWhiteSpace whiteSpace() const noexcept { return CSSWhiteSpace(_text->whiteSpace); }
    CSSTextAlign textAlign() const noexcept { return CSSTextAlign(_text->align); }
    CSSDirection direction() const noexcept { return CSSDirection(_text->direction); }
    bool isRightToLeft() const noexcept { return direction() == CSSDirection::RTL; }
    CSSWritingMode writingMode() const noexcept { return CSSWritingMode(_text->writingMode); }
    bool isVertical() const;
    CSSVerticalAlign verticalAlign() const noexcept { return CSSVerticalAlign(_rare->verticalAlign); }
    CSSBreak breakValue(size_t which) const noexcept { return CSSBreak(_rare->breaks[which]); }
    // The list style's name ("decimal", or the text as given).
    std::string listStyleType() const;
    CSSListStylePosition listStylePosition() const noexcept { return CSSListStylePosition(_list->position); }

    // The computed text of a property by canonical name, as script reads it: "" for a property
    // that is neither computed nor cascaded.
    std::string value(std::string_view name) const;
    // Every property that has a text, known ones first (in their order), then the others by name.
    void forEachValue(const std::function<void(std::string_view name, const std::string& value)>& visit) const;
    // The values as a read-only declaration, for getComputedStyle.
    Ref<DOMCSSStyleDeclaration> declaration() const;

    // The same values with text-align or display changed (ruby bases, outside markers).
    ComputedStyle withTextAlign(CSSTextAlign align) const;
    ComputedStyle withDisplay(CSSDisplay display) const;

    // Whether the font and text groups are the same objects as another's (shared, not copied).
    bool sharesInheritedGroupsWith(const ComputedStyle& other) const noexcept;

private:
    friend class CSSStyleBuilder;
    std::string text(CSSPropertyID id) const;
    uint8_t _display = 0, _position = 0, _float = 0, _clear = 0, _overflow = 0, _boxSizing = 0;
    double _effectiveZoom = 1;
    CSSStyleGroup<Box> _box;
    CSSStyleGroup<Rare> _rare;
    CSSStyleGroup<Font> _font;
    CSSStyleGroup<Text> _text;
    CSSStyleGroup<List> _list;
};
