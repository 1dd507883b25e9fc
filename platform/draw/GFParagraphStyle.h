/*
 * Holds paragraph settings as plain values behind getters and setters that store what they are
 * given, with no clamping and no check of one setting against another. A style is made through
 * make or copy, since the constructor is private. It stays changeable afterwards, so holders of
 * the same Ref see each other's changes, while copy gives an independent style. Copies and
 * comparisons share one list of fields.
 */
#pragma once
// How the lines of a paragraph are laid out: alignment, writing direction,
// indents, spacing and line heights, and where lines break or cut off.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <tuple>

class OBRegistry;

// The drawing layer's numbering.
enum class GFTextAlignment : uint8_t { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
enum class GFLineBreakMode : uint8_t {
    WordWrapping = 0,
    CharWrapping = 1,
    Clipping = 2,
    TruncatingHead = 3,
    TruncatingTail = 4,
    TruncatingMiddle = 5,
};
// Natural is -1, so the underlying type has to be signed. Zero means left to right, so a zeroed
// value is not the default direction.
enum class GFWritingDirection : int8_t { Natural = -1, LeftToRight = 0, RightToLeft = 1 };

class GFParagraphStyle : public OBObject {
public:
    static Ref<GFParagraphStyle> make();
    Ref<GFParagraphStyle> copy() const;

    GFTextAlignment alignment() const noexcept { return _alignment; }
    void setAlignment(GFTextAlignment v) { _alignment = v; }
    GFLineBreakMode lineBreakMode() const noexcept { return _lineBreakMode; }
    void setLineBreakMode(GFLineBreakMode v) { _lineBreakMode = v; }
    GFWritingDirection baseWritingDirection() const noexcept { return _baseWritingDirection; }
    void setBaseWritingDirection(GFWritingDirection v) { _baseWritingDirection = v; }
    GFFloat firstLineHeadIndent() const noexcept { return _firstLineHeadIndent; }
    void setFirstLineHeadIndent(GFFloat v) { _firstLineHeadIndent = v; }
    GFFloat headIndent() const noexcept { return _headIndent; }
    void setHeadIndent(GFFloat v) { _headIndent = v; }
    // Positive: from the leading margin; zero or negative: from the trailing margin.
    GFFloat tailIndent() const noexcept { return _tailIndent; }
    void setTailIndent(GFFloat v) { _tailIndent = v; }
    GFFloat lineSpacing() const noexcept { return _lineSpacing; }
    void setLineSpacing(GFFloat v) { _lineSpacing = v; }
    GFFloat paragraphSpacing() const noexcept { return _paragraphSpacing; }
    void setParagraphSpacing(GFFloat v) { _paragraphSpacing = v; }
    GFFloat paragraphSpacingBefore() const noexcept { return _paragraphSpacingBefore; }
    void setParagraphSpacingBefore(GFFloat v) { _paragraphSpacingBefore = v; }
    GFFloat lineHeightMultiple() const noexcept { return _lineHeightMultiple; }
    void setLineHeightMultiple(GFFloat v) { _lineHeightMultiple = v; }
    // The minimum and maximum are stored independently. With a minimum of 20 and the default
    // maximum of 0, the maximum sets no limit, so code that compares the two has to test for zero
    // first.
    GFFloat minimumLineHeight() const noexcept { return _minimumLineHeight; }
    void setMinimumLineHeight(GFFloat v) { _minimumLineHeight = v; }
    // Zero: no limit.
    GFFloat maximumLineHeight() const noexcept { return _maximumLineHeight; }
    void setMaximumLineHeight(GFFloat v) { _maximumLineHeight = v; }
    GFFloat minimumLineSpacing() const noexcept { return _minimumLineSpacing; }
    void setMinimumLineSpacing(GFFloat v) { _minimumLineSpacing = v; }
    GFFloat maximumLineSpacing() const noexcept { return _maximumLineSpacing; }
    void setMaximumLineSpacing(GFFloat v) { _maximumLineSpacing = v; }

    // Settings are compared exactly, with no tolerance: head indents of 10 and 10.001 make two
    // styles unequal.
    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    GFParagraphStyle() = default;
    // Every setting, for copies and comparisons (const or not as the style is).
    template <class Self>
    static auto fieldsOf(Self& s) {
        // A new setting must be listed here as well as declared below, or copy would leave it at
        // its default and isEqual would ignore it. The tuple holds references, so it must not
        // outlive the style.
        return std::tie(s._alignment, s._lineBreakMode, s._baseWritingDirection, s._firstLineHeadIndent, s._headIndent,
                        s._tailIndent, s._lineSpacing, s._paragraphSpacing, s._paragraphSpacingBefore,
                        s._lineHeightMultiple, s._minimumLineHeight, s._maximumLineHeight, s._minimumLineSpacing,
                        s._maximumLineSpacing);
    }

    GFTextAlignment _alignment = GFTextAlignment::Natural;
    GFLineBreakMode _lineBreakMode = GFLineBreakMode::WordWrapping;
    GFWritingDirection _baseWritingDirection = GFWritingDirection::Natural;
    GFFloat _firstLineHeadIndent = 0, _headIndent = 0, _tailIndent = 0;
    GFFloat _lineSpacing = 0, _paragraphSpacing = 0, _paragraphSpacingBefore = 0;
    GFFloat _lineHeightMultiple = 0, _minimumLineHeight = 0, _maximumLineHeight = 0;
    GFFloat _minimumLineSpacing = 0, _maximumLineSpacing = 0;
};
