#pragma once
// One line of typeset text: the attributed string cut into glyph runs by
// writing direction (ICU's bidirectional algorithm) and by attributes, shaped
// by each font's engine and set left to right. The origin is on the baseline
// at the line's left end, y up.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class GFContext;
class GFRun;
class OBRegistry;

enum class GFLineTruncationType : uint32_t { Start = 0, End = 1, Middle = 2 };

class GFLine : public OBObject {
public:
    static Ref<GFLine> makeWithAttributedString(const GFAttributedString& string);
    ~GFLine() override;

    // The line cut to the width with the token where text was left out
    // (after whole characters); the line itself when it fits, null when the
    // token alone is wider. The token's runs carry the range of the text left out.
    Ref<GFLine> truncatedLine(GFFloat width, GFLineTruncationType type, const GFLine* token) const;

    // In visual order, left to right.
    const std::vector<Ref<GFRun>>& glyphRuns() const noexcept { return _runs; }
    int64_t glyphCount() const;
    GFRange stringRange() const noexcept { return _range; }
    // The paragraph's direction: from its style, else from its first strong character.
    bool isRightToLeft() const noexcept { return _rightToLeft; }
    const GFAttributedString& attributedString() const noexcept { return *_string; }

    // The width; the largest ascent, descent and leading of the line's fonts.
    GFFloat typographicBounds(GFFloat* ascent, GFFloat* descent, GFFloat* leading) const;
    GFFloat width() const noexcept { return _width; }
    GFFloat ascent() const noexcept { return _ascent; }
    GFFloat descent() const noexcept { return _descent; }
    GFFloat leading() const noexcept { return _leading; }
    GFFloat trailingWhitespaceWidth() const;
    // From the descent below the baseline to the ascent above it.
    GFRect typographicRect() const { return GFRectMake(0, -_descent, _width, _ascent + _descent); }

    // Where a caret before the character at the index stands, on the side
    // its direction reads from; past the end, the line's end.
    GFFloat offsetForStringIndex(int64_t index) const;
    // The index whose caret is nearest the position.
    int64_t stringIndexForPosition(GFPoint position) const;
    // Where the line starts to sit at the flush factor (0 left, 0.5 centred, 1 right) in the width.
    GFFloat penOffsetForFlush(GFFloat flushFactor, GFFloat flushWidth) const;

    // Draws with the origin at the context's text position.
    void draw(GFContext& context) const;

    static void obRegister(OBRegistry&);

private:
    friend class GFTypesetter;  // puts lines together from a paragraph it shaped once
    GFLine() = default;
    // paragraphLevel: -1 from the text, 0 left to right, 1 right to left; runs never cross the breaks.
    static Ref<GFLine> typeset(const GFAttributedString& string, int paragraphLevel, const std::vector<int64_t>& breaks);
    Ref<GFLine> assemble(int64_t prefixEnd, int64_t suffixStart, const GFLine* token) const;
    std::vector<int64_t> clusterBoundaries() const;

    Ref<GFAttributedString> _string;
    std::vector<Ref<GFRun>> _runs;
    GFRange _range;
    bool _rightToLeft = false;
    GFFloat _width = 0, _ascent = 0, _descent = 0, _leading = 0;
};
