#pragma once
// The properties the cascade computes, by id: their names, whether they
// inherit, their initial text, and the keywords each knows. Declarations
// carry the id of their property from parsing on, so the cascade never
// looks a name up again. Any other property keeps its name (kUnknown).
#include <cstdint>
#include <string_view>

enum class CSSPropertyID : uint8_t {
    Display, MarginTop, MarginRight, MarginBottom, MarginLeft, PaddingTop, PaddingRight, PaddingBottom, PaddingLeft,
    BorderTopWidth, BorderRightWidth, BorderBottomWidth, BorderLeftWidth, BorderTopStyle, BorderRightStyle,
    BorderBottomStyle, BorderLeftStyle, Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight, BoxSizing,
    FontFamily, FontSize, FontWeight, FontStyle, LineHeight, TextIndent, TextAlign, WhiteSpace, WordBreak,
    OverflowWrap, Hyphens, LetterSpacing, TextTransform, VerticalAlign, Float, Clear, Position, Top, Left, Right,
    Bottom, Overflow, Visibility, ListStyleType, ListStylePosition, PageBreakBefore, PageBreakAfter, PageBreakInside,
    ColumnBreakBefore, ColumnBreakAfter, Orphans, Widows, Zoom, Transform, WritingMode, Direction, TextOrientation,
    TextCombine, ColumnWidth, Color, Content, CounterReset, CounterSet, CounterIncrement,
    kCount,
    kUnknown = 0xFF
};

inline constexpr size_t kCSSPropertyCount = size_t(CSSPropertyID::kCount);
// A keyword's index in its property's table; kNoKeyword for any other text.
inline constexpr uint8_t kNoKeyword = 0xFF;

class CSSProperty {
public:
    // The id of a canonical, lower-case name (aliases already resolved); kUnknown for others.
    static CSSPropertyID idOf(std::string_view name);
    static std::string_view nameOf(CSSPropertyID id);
    static bool isInherited(CSSPropertyID id);
    static std::string_view initialText(CSSPropertyID id);
    // The keywords of a keyword property, matched exactly (as layout compares them); empty for others.
    static uint8_t keywordCount(CSSPropertyID id);
    static std::string_view keyword(CSSPropertyID id, uint8_t index);
    static uint8_t keywordOf(CSSPropertyID id, std::string_view text);
    // Names whose values the cascade turns into px where they are absolute or em lengths (the
    // known lengths, and any other margin-, padding-, min-, max- or border- property).
    static bool isLengthName(std::string_view name);

private:
    CSSProperty() = delete;
};
