#pragma once
// Lays a whole storage out alone into one column of a size between a minimum
// and a maximum, and draws it: what captions, imaged notes and measured text
// use when no page holds them.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class GFContext;
class OBRegistry;
class RVSStyle;
class RVWPColumn;
class RVWPStorage;

// Flags of layoutTextStorage:…: 4111 (every bit below) is the imaging of notes.
enum RVWPTextFlags : uint64_t {
    RVWPTextFlagAutosizeWidth = 1,     // as wide as the widest line, within the sizes
    RVWPTextFlagAutosizeHeight = 2,    // as tall as the lines, within the sizes
    RVWPTextFlagPlaceAtAnchor = 4,     // the column's origin at the anchor (else at zero)
    RVWPTextFlagClipToMaxSize = 8,     // no line below the maximum height
    RVWPTextFlagKeepLineFragments = 4096,
};

class RVWPText : public OBObject {
public:
    // "initWithParagraphStyle:columnStyle:": the paragraph style stands in for paragraphs without one;
    // the column style gives the insets.
    static Ref<RVWPText> makeWithParagraphStyle_columnStyle(RVSStyle* paragraphStyle, RVSStyle* columnStyle);

    // "layoutTextStorage:minSize:maxSize:anchor:pageNumber:pageCount:flags:": the laid-out column; its
    // frame bounds are the size the text takes. Sizes that are not finite or negative count as 0.
    Ref<RVWPColumn> layoutTextStorage_minSize_maxSize_anchor_pageNumber_pageCount_flags(
        RVWPStorage* storage, GFSize minSize, GFSize maxSize, GFPoint anchor, uint64_t pageNumber, uint64_t pageCount,
        uint64_t flags);
    // "drawColumn:inContext:isFlipped:viewScale:": a context that is not flipped (y up) is flipped for the
    // column, whose coordinates run down from its frame's top.
    static void drawColumn_inContext_isFlipped_viewScale(RVWPColumn* column, GFContext& context, bool isFlipped,
                                                         double viewScale);

    static void obRegister(OBRegistry&);

private:
    RVWPText() = default;
    Ref<RVSStyle> _paragraphStyle;
    Ref<RVSStyle> _columnStyle;
};
