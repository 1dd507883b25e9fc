// A link is an element of its own: the link trait, its visible text as label
// (bounded: it comes from the book), and the box of its glyphs on screen.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPSmartFieldAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

namespace {

// Filled in at registration; accessibilityTraits needs it to reach the inherited implementation.
OBClass* category = nullptr;

OBRange fieldRange(OBObject* self) { return rvaxRangeValueForKey(self, "range"); }
// Both checks are needed: a range may be missing altogether or be present with no characters.
bool hasText(OBRange r) { return r.location != OBNotFound && r.length != 0; }
Ref<OBObject> parentTextRep(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxParentTextRep")); }

// With a rep, the label is the storage text of the link's range, and if that guarded call fails it
// stays empty; displayText is used only when there is no rep. The bound is applied last, so it
// covers both sources.
std::string accessibilityLabel(OBObject* self, OBSel) {
    const OBRange range = fieldRange(self);
    if (!hasText(range)) return {};
    Ref<OBObject> rep = parentTextRep(self);
    std::string label;
    if (rep)
        rvaxTextGuarded([&] {
            label = UXAccessibilityAttributedString::plainText(obSend<OBValue>(rep.get(), obSel("rvaxSubstringInStorageWithRange:"), range));
        });
    else label = rvaxValueForKey(self, "displayText").stringValue();  // a link no rep on screen shows
    return rvaxTextBounded(std::move(label));
}

// The box of the range's glyphs in the rep: the rep's answer when it has one, else the union over its
// columns (the engine's text rep leaves glyph boxes to them).
GFRect glyphRect(OBObject* rep, OBRange range) {
    static const OBSel sel = obSel("glyphRectForRange:includingLabel:");
    GFRect glyphs = GFRectNull;
    // A rep that implements the selector has the final word: its null rectangle, or a failed call,
    // is returned without asking the columns.
    if (obRespondsToSelector(rep, sel)) {
        if (!rvaxTextGuarded([&] { glyphs = obSend<GFRect>(rep, sel, range, false); })) return GFRectNull;
        return glyphs;
    }
    for (const Ref<OBObject>& column : obSend<std::vector<Ref<OBObject>>>(rep, obSel("rvaxColumns"))) {
        GFRect part = GFRectNull;
        // A column that lacks the selector or fails is skipped, so the others still count.
        if (!obRespondsToSelector(column.get(), sel) || !rvaxTextGuarded([&] { part = obSend<GFRect>(column.get(), sel, range, false); }))
            continue;
        // The first real part replaces the null start and later ones widen it. A link broken over
        // two columns, with parts at x 0 to 10 and 50 to 60, gives one box from 0 to 60, gap
        // included.
        if (!GFRectIsNull(part)) glyphs = GFRectIsNull(glyphs) ? part : GFRectUnion(glyphs, part);
    }
    return glyphs;
}

GFRect accessibilityFrame(OBObject* self, OBSel) {
    const OBRange range = fieldRange(self);
    OBObject* rep = rvaxTextCast("RVWPRepAccessibility", parentTextRep(self).get());
    if (!rep || !hasText(range)) return GFRectZero;
    const GFRect glyphs = glyphRect(rep, range);
    // Null means no column had glyphs for the range; it becomes the zero rectangle, the same
    // answer as for a link without a rep or text.
    return GFRectIsNull(glyphs) ? GFRectZero : rvaxTextNaturalRectOnScreen(rep, glyphs);
}

uint64_t accessibilityTraits(OBObject* self, OBSel sel) {
    // The link bit is added to the inherited traits, which count as 0 when there is no inherited
    // answer.
    return RVAccessibilitySuperOr<uint64_t>(0, category, self, sel) | RVAccessibilityTraitLink;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPHyperlinkFieldAccessibility);

void obRegisterRVWPHyperlinkFieldAccessibility(OBRegistry&) {
    // The smart field category is the base named in the next statement, so its registration is
    // asked for first.
    RVWPSmartFieldAccessibilityRegister();
    RVAccessibilitySafeCategoryDefinition d("RVWPHyperlinkFieldAccessibility", "RVWPHyperlinkField", "RVWPSmartFieldAccessibility");
    d.method("_axShouldTreatAsCustomItemForTextElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", &accessibilityLabel)
        .method("accessibilityValue", +[](OBObject*, OBSel) { return std::string(); })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityTraits", &accessibilityTraits)
        .method("accessibilityFrame", &accessibilityFrame)
        .method("hxaxParentRep", +[](OBObject* self, OBSel) { return parentTextRep(self); })
        .method("rvaxLinkTitle", +[](OBObject* self, OBSel) { return rvaxTextBounded(rvaxValueForKey(self, "displayText").stringValue()); })
        .method("rvaxLinkURL", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "url").object(); });
    category = d.categoryClass();
}
