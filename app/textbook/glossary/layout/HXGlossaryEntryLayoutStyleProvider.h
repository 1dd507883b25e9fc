#pragma once
// What the screen showing a glossary entry answers for its layout: every measure, the floating drawables'
// style, the background and which portions it shows. The full glossary screen has a footer; the
// definition pop-over shows the header and body only.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

#include "platform/core/OBObject.h"

class RVUColor;

// The stacked parts of an entry; 3 and 4 form the footer.
enum HXGlossaryEntryPortion : int32_t {
    HXGlossaryEntryPortionNone = 0,
    HXGlossaryEntryPortionHeader = 1,
    HXGlossaryEntryPortionBody = 2,
    HXGlossaryEntryPortionRelatedTerms = 3,
    HXGlossaryEntryPortionIndex = 4,
};

enum HXGlossaryEntryDistance : int32_t {
    HXGlossaryEntryDistanceColumnMargin = 0,         // inset of the column on every side of the view frame
    HXGlossaryEntryDistanceBottomPadding = 1,        // below the header and body, and again below the footer
    HXGlossaryEntryDistanceMinimumFooterHeight = 2,  // least height of the footer portions
    HXGlossaryEntryDistanceFloatingLeft = 3,         // left edge of the floating drawables
    HXGlossaryEntryDistanceStackTop = 4,             // from the body text to the first stacked drawable
    HXGlossaryEntryDistanceStackSpacing = 5,         // between stacked drawables
    HXGlossaryEntryDistanceStackBottom = 6,          // below the last stacked drawable
};

enum HXGlossaryEntryFloatingStyle : int32_t {
    HXGlossaryEntryFloatingStyleNone = 0,     // the floating drawables are not laid out
    HXGlossaryEntryFloatingStyleBeside = 1,   // in their own places, the body text wrapping around them
    HXGlossaryEntryFloatingStyleStacked = 2,  // centred one under another below the body text
};

inline constexpr const char* HXGlossaryEntryLayoutStyleProviderProtocol = "HXGlossaryEntryLayoutStyleProvider";

class HXGlossaryEntryLayoutStyleProvider {
public:
    virtual ~HXGlossaryEntryLayoutStyleProvider() = default;
    virtual int32_t glossaryEntryLayoutFloatingStyle() = 0;
    virtual GFRect glossaryEntryLayoutViewFrame() = 0;  // in view points
    virtual GFSize glossaryEntryLayoutContentSize() = 0;
    virtual double glossaryEntryLayoutValueForDistance(int32_t kind) = 0;
    virtual double glossaryEntryLayoutDefaultHeightForPortion(int32_t portion) = 0;
    virtual double glossaryEntryLayoutTopMarginForPortion(int32_t portion) = 0;
    virtual Ref<RVUColor> glossaryEntryLayoutBackgroundColor() = 0;
    virtual bool glossaryEntryLayoutHasFooter() = 0;
    virtual bool glossaryEntryLayoutIncludePortion(int32_t portion) = 0;
};
