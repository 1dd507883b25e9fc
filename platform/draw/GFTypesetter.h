#pragma once
// A paragraph shaped once and cut into lines by width. The paragraph's glyphs
// are made when the typesetter is (each attribute run by its font's engine,
// left to right); breaking afterwards only sums advances, so it runs outside the
// engines' locks. Lines end at ICU line-break opportunities; a word wider than
// the width breaks between clusters. Indices count UTF-16 units of the paragraph.

#include "platform/core/OBObject.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFFontEngine.h"

#include <cstdint>
#include <vector>

class GFLine;
class OBRegistry;

// A number: points the glyphs are raised above the baseline (negative lowers them).
inline constexpr std::string_view GFBaselineOffsetAttributeName = "GFBaselineOffsetAttributeName";

class GFTypesetter : public OBObject {
public:
    static Ref<GFTypesetter> makeWithAttributedString(const GFAttributedString& string);
    ~GFTypesetter() override;

    const GFAttributedString& attributedString() const noexcept { return *_string; }
    int64_t length() const noexcept { return _string->length(); }

    // How many units from start make the next line in the width: up to the last
    // opportunity whose text (less trailing white space) fits, never past a
    // mandatory break (which stays on the line); failing that, as many clusters as
    // fit, at least one. 0 only at the end.
    int64_t suggestLineBreak(int64_t start, GFFloat width) const;
    // As many whole clusters from start as fit in the width, at least one.
    int64_t suggestClusterBreak(int64_t start, GFFloat width) const;

    // The advances of the range; the break characters (10, 13, 8232, 12, 5) measure nothing.
    GFFloat widthOfRange(GFRange range) const;
    GFFloat trailingWhitespaceWidth(GFRange range) const;
    bool isClusterBoundary(int64_t index) const;

    // Gives the cluster at the index this advance instead (an attachment's box); its glyphs stay.
    void setAdvanceOfClusterAtIndex(int64_t index, GFFloat advance);

    // The range as one line; its runs keep the paragraph's indices.
    Ref<GFLine> createLine(GFRange range) const;

    static bool isBreakCharacter(char16_t c) noexcept;
    static void obRegister(OBRegistry&);

    // How a run's glyphs are ordered by cluster, so the glyphs of a range are found by bisection.
    enum class ClusterOrder : uint8_t { Ascending, Descending, Unordered };

private:
    struct Piece {
        GFShapedGlyphs shaped;
        OBDictionary attributes;
        GFFloat kern = 0;
        GFFloat baselineOffset = 0;
        ClusterOrder order = ClusterOrder::Unordered;
    };
    GFTypesetter() = default;
    void shapeRuns();
    GFRange clipped(GFRange range) const;
    int64_t lastWhitespaceStart(GFRange range) const;
    // The first piece whose text ends after the index (pieces lie in text order).
    size_t firstPieceEndingAfter(int64_t index) const;
    // The sum of the advances set over the shaped ones, before the unit.
    GFFloat adjustmentBefore(int64_t index) const;

    Ref<GFAttributedString> _string;
    std::vector<Piece> _pieces;                       // in text order
    std::vector<GFFloat> _prefix;                     // advance sums before each unit; one more than the units
    std::vector<GFFloat> _adjustments;                // set advances less shaped ones, as a Fenwick tree (1-based)
    bool _adjusted = false;
    std::vector<uint8_t> _clusterStart;               // 1 where a cluster starts (and at the end)
    std::vector<OBLineBreakOpportunity> _breaks;      // ascending
};
