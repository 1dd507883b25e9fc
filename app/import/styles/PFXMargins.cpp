/*
 * Adds an element's CSS paddings and margins to the totals in its media state, then writes the
 * paragraph's indents and spacing from those totals. Loading adds to what is already there, so
 * running it twice on one state counts the element twice. The paddings are not written to the map
 * here; the paragraph border code reads them from the state later.
 */
#include "app/import/styles/PFXMargins.h"

#include "app/import/css/PFSPropertySet.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"

#include <cmath>

OB_REGISTERS(PFXMargins);

namespace {

// These numbers must stay equal to those in PFXParagraphStyle.cpp, whose text-indent step reads
// back the left indent written here.
enum : int32_t { kLeftIndent = 81, kRightIndent = 82, kSpaceBefore = 87, kSpaceAfter = 88 };

struct Sides {
    double left = PFSMargins::kNotGiven, top = PFSMargins::kNotGiven, right = PFSMargins::kNotGiven,
           bottom = PFSMargins::kNotGiven;
};

// Infinite and NaN lengths count as not given, which keeps them out of the running totals.
bool given(double v) { return v != PFSMargins::kNotGiven && std::isfinite(v); }

Sides sidesOf(const PFSPropertySet& set, const PFSMarginPropertyNames& names, const PFXHtmlEntryMediaState& media) {
    Sides s;
    PFSMargins::mapMarginStyleProperty(set, names, &s.left, &s.top, &s.right, &s.bottom, media.parentFontSize(),
                                       media.blockWidth());
    return s;
}

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

}  // namespace

const PFSMarginPropertyNames& PFXMargins::paddingPropertyNames() {
    static const PFSMarginPropertyNames names{"padding", "padding-left", "padding-right", "padding-top", "padding-bottom"};
    return names;
}

const PFSMarginPropertyNames& PFXMargins::marginPropertyNames() {
    static const PFSMarginPropertyNames names{"margin", "margin-left", "margin-right", "margin-top", "margin-bottom"};
    return names;
}

bool PFXMargins::loadMarginsForEntry_entryMediaState(const PFXHtmlStackEntry*, PFXHtmlEntryMediaState* media) {
    const auto* set = media ? dynamic_cast<const PFSPropertySet*>(media->propertySet().get()) : nullptr;
    if (!set) return false;
    const Sides padding = sidesOf(*set, paddingPropertyNames(), *media);
    PFXHtmlEntryMediaState::Edges& p = media->paddings();
    // Side paddings are summed as negative numbers, while those above and below are positive: 10
    // points on the left takes p.left from 0 to -10. The border offset code relies on this sign.
    if (given(padding.left)) p.left -= padding.left;
    if (given(padding.right)) p.right -= padding.right;
    if (given(padding.top)) p.before += padding.top;
    if (given(padding.bottom)) p.after += padding.bottom;
    const Sides margin = sidesOf(*set, marginPropertyNames(), *media);
    PFXHtmlEntryMediaState::Edges& m = media->margins();
    // Zero and negative margins add nothing, so a total never shrinks here.
    if (given(margin.top) && margin.top > 0) m.before += margin.top;
    if (given(margin.left) && margin.left > 0) m.left += margin.left;
    if (given(margin.bottom) && margin.bottom > 0) m.after += margin.bottom;
    if (given(margin.right) && margin.right > 0) m.right += margin.right;
    // Tells a margin of zero from no margin: `margin-top: 0` leaves the total alone but still
    // returns true, which makes the caller write the spacing.
    return given(margin.top) || given(margin.bottom);
}

void PFXMargins::mapMarginsForEntry_to_inList(const PFXHtmlStackEntry* entry, RVSPropertyMap* map, bool) {
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media || !map) return;
    const bool ownSpacing = loadMarginsForEntry_entryMediaState(entry, media);
    double left = media->margins().left, right = media->margins().right;
    // Indents are counted from the ancestor paragraph's own: 20 there and 15 here give 35.
    if (RVSStyle* ancestor = media->ancestorParagraphStyle()) {
        const OBValue l = ancestor->valueForProperty(kLeftIndent), r = ancestor->valueForProperty(kRightIndent);
        if (l.isNumber()) left += l.doubleValue();
        if (r.isNumber()) right += r.doubleValue();
    }
    // Both indents are written even when they are zero, so the text-indent step finds a left
    // indent in the map.
    map->setFloatValue_forProperty(finiteOrZero(left), kLeftIndent);
    map->setFloatValue_forProperty(finiteOrZero(right), kRightIndent);
    // Spacing only when some margin gives it: a `p` keeps its own 16 points unless CSS says otherwise.
    if (ownSpacing || media->margins().before != 0 || media->margins().after != 0) {
        map->setFloatValue_forProperty(finiteOrZero(media->margins().before), kSpaceBefore);
        map->setFloatValue_forProperty(finiteOrZero(media->margins().after), kSpaceAfter);
    }
}

void PFXMargins::obRegister(OBRegistry& r) { r.def<PFXMargins, OBObject>("PFXMargins").factory(nullptr); }
