/*
 * Gives the canvas categories their shared tools: where a knob sits and how it moves, guarded
 * reads and sends to engine objects, spoken text, rulers, and element lists. Knob work starts from
 * a tag, which picks a row of a constant table for both position and movement. Reads and sends
 * answer null, zero or empty text when the object is null or does not respond, so callers can
 * chain them. The container functions at the end answer count, index and element from the one list
 * the object itself gives.
 */
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBProtocol.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Stored row by row from the upper left, so that tag - 1 is the index. The last two numbers are
// the signs of horizontal and vertical movement: -1 is left or up, +1 right or down, 0 no movement
// on that axis.
constexpr RVDKnobPlace kPlaces[] = {
    {"knob.sizing.upperleft", true, true, -1, -1},    {"knob.sizing.uppermiddle", true, true, 0, -1},
    {"knob.sizing.upperright", true, true, +1, -1},   {"knob.sizing.middleleft", true, true, -1, 0},
    {"knob.sizing.middlemiddle", false, true, 0, 0},  {"knob.sizing.middleright", true, true, +1, 0},
    {"knob.sizing.lowerleft", true, true, -1, +1},    {"knob.sizing.lowermiddle", true, true, 0, +1},
    {"knob.sizing.lowerright", true, true, +1, +1},
};
// Both signs are zero here and in kOther, so rvaxNextKnobPosition returns the position of such a
// knob unchanged.
constexpr RVDKnobPlace kShapeControl{"knob.shape.control", true, false, 0, 0};
constexpr RVDKnobPlace kOther{"knob.control", false, false, 0, 0};

// Turns away zero, negative, infinite and NaN lengths, which keeps them out of the division in
// rvaxNextKnobPosition.
bool usable(double length) { return std::isfinite(length) && length > 0; }

// Keeps a knob that moves along one axis on its own side of the opposite edge.
double keptOnItsSide(double value, int sign, double low, double high) {
    // A range that is infinite or upside down cannot limit anything, so the value passes through.
    if (!std::isfinite(low) || !std::isfinite(high) || high < low) return value;
    // Only the opposite edge holds a knob back: a right-hand one stops at the left edge but may go
    // past the right one, which is how a shape grows.
    if (sign > 0) return std::max(value, low);
    if (sign < 0) return std::min(value, high);
    return value;
}

}  // namespace

// The references point to constants that live as long as the program, so callers may keep them.
// Tag 0 and unknown tags get kOther.
const RVDKnobPlace& rvaxKnobPlaceForTag(uint64_t tag) {
    if (tag >= 1 && tag <= 9) return kPlaces[tag - 1];
    return tag == RVDShapeControlKnobTag ? kShapeControl : kOther;
}

RVDKnobGridPosition rvaxKnobGridPositionForTag(uint64_t tag) {
    if (tag < 1 || tag > 9) return {0, 0};
    // Column first, then row, both counted from 1. Tag 6 gives 5 % 3 + 1 = 3 and 5 / 3 + 1 = 2,
    // the right end of the middle row.
    return {int((tag - 1) % 3) + 1, int((tag - 1) / 3) + 1};
}

// places runs parallel to children. If the sizes differ the pairing is unknown, and the children
// keep their order.
void rvaxSortByKnobGrid(std::vector<Ref<OBObject>>& children, std::vector<RVDKnobGridPosition> places) {
    if (places.size() != children.size()) return;
    std::vector<size_t> order(children.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts indexes, not the children, so that each stays paired with its place. Being stable, the
    // sort keeps children with equal places in the order they came.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
    std::vector<Ref<OBObject>> sorted;
    sorted.reserve(children.size());
    for (size_t i : order) sorted.push_back(children[i]);
    children = std::move(sorted);
}

// Incrementing moves a knob outward and decrementing moves it back, whichever side it is on: for
// the upper left one outward means smaller x and y.
GFPoint rvaxNextKnobPosition(GFPoint position, uint64_t tag, GFRect bounds, bool increment) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return position;
    const RVDKnobPlace& place = rvaxKnobPlaceForTag(tag);
    const double sign = increment ? 1 : -1;
    const bool proportional = usable(bounds.size.width) && usable(bounds.size.height);
    // Scales the vertical step so that a corner follows the shape's proportions. With bounds 200
    // wide and 100 high it is half of RVDKnobStep, so a corner moves twice as far across as down.
    const double vertical = proportional ? RVDKnobStep * bounds.size.height / bounds.size.width : RVDKnobStep;
    GFPoint next{position.x + sign * place.horizontalSign * RVDKnobStep, position.y + sign * place.verticalSign * vertical};
    if (proportional) {
        next.x = keptOnItsSide(next.x, place.horizontalSign, bounds.origin.x, bounds.origin.x + bounds.size.width);
        next.y = keptOnItsSide(next.y, place.verticalSign, bounds.origin.y, bounds.origin.y + bounds.size.height);
    }
    return next;
}

// Counts characters, not bytes, and cuts only between them, so a long text does not end in half a
// UTF-8 sequence.
std::string rvaxBoundedSpokenText(std::string_view text) {
    size_t characters = 0, at = 0;
    while (at < text.size() && characters < RVDMaximumSpokenCharacters) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // The first byte tells the length: 0xC3 shifted right by 5 is 6, so two bytes. A byte that
        // fits no pattern counts as one character, which keeps the loop moving.
        const size_t width = c < 0x80 ? 1 : c >> 5 == 0x6 ? 2 : c >> 4 == 0xE ? 3 : c >> 3 == 0x1E ? 4 : 1;
        // A sequence that runs past the end of the text is dropped whole.
        if (at + width > text.size()) break;
        at += width;
        ++characters;
    }
    return std::string(text.substr(0, at));
}

Ref<OBObject> rvaxReadAs(const OBObject* object, std::string_view key, std::string_view categoryName) {
    return rvaxDescriptionReadAs(object, key, categoryName);
}

Ref<OBObject> rvaxCastAs(OBObject* object, std::string_view categoryName, bool validate) {
    if (!object) return nullptr;
    bool shouldAbort = false;
    OBObject* cast = __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed(categoryName), object, validate,
                                                         &shouldAbort);
    // The cast only sets the flag; the abort is left to this line, before the result is handed
    // out.
    if (shouldAbort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}

// Entries that hold no object are skipped without a report, so the result can be shorter than the
// array.
std::vector<Ref<OBObject>> rvaxObjectsOf(const OBValue& value) {
    std::vector<Ref<OBObject>> out;
    if (!value.isArray()) return out;
    for (const OBValue& e : value.array())
        if (Ref<OBObject> o = e.object()) out.push_back(std::move(o));
    return out;
}

// The plain send for selectors that return an object. Unlike rvaxSafeSend, it runs outside a
// guarded block.
Ref<OBObject> rvaxAsk(OBObject* object, std::string_view selector) {
    const OBSel sel = obSel(selector);
    if (!object || !obRespondsToSelector(object, sel)) return nullptr;
    return obSend<Ref<OBObject>>(object, sel);
}

OBValue rvaxSafeSend(OBObject* object, std::string_view selector, const OBArray& arguments) {
    const OBSel sel = obSel(selector);
    if (!object || !obRespondsToSelector(object, sel)) return {};
    OBValue out;
    // If the send raises, out is never assigned and the caller gets null, the same as for an
    // object that does not respond.
    if (__RVAccessibilityPerformSafeBlock([&] { out = obSendBoxed(object, sel, arguments); })) RVAccessibilityAbort();
    return out;
}

// The lookup starts at the category's superclass, so the category's own replacement is passed over
// and cannot call itself. Any gap on the way, from a null category to a method without a boxed
// form, gives null.
OBValue rvaxSuperBoxed(const OBClass* category, OBObject* self, OBSel selector, const OBArray& arguments) {
    const OBClass* stub = category ? category->superclass() : nullptr;
    const OBMethod* method = stub && self ? stub->lookupMethod(selector) : nullptr;
    const OBImp* imp = method ? method->implementation() : nullptr;
    return imp && imp->boxed ? imp->boxed(imp, self, selector, arguments) : OBValue();
}

bool rvaxConformsToProtocolNamed(const OBObject* object, std::string_view protocolName) {
    return object && obConformsToProtocol(object, protocolName);
}

void rvaxCanvasReport(const std::string& message) { rvaxDescriptionReport(message); }

std::string rvaxJoined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        // The separator goes in only once something has been written, so an empty first part
        // leaves no leading comma: "", "a", "b" gives "a, b".
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// Answers -1 for no ruler. The ruler's own rvaxRulerUnits is preferred, and the "rulerUnits" key
// is read only if it does not respond to that.
int64_t rvaxRulerUnitsOf(OBObject* ruler) {
    static const OBSel own = obSel("rvaxRulerUnits");
    if (!ruler) return -1;
    return obRespondsToSelector(ruler, own) ? obSend<int64_t>(ruler, own) : rvaxIntegerValueForKey(ruler, "rulerUnits");
}

double rvaxRulerConvertPoints(OBObject* ruler, double points) {
    const OBValue v = rvaxSafeSend(ruler, "convertPointsToRulerUnits:", {OBValue(points)});
    // An answer that is not a number, null included, becomes 0, so a result of 0 may also mean
    // that nothing was converted.
    return v.isNumber() ? v.doubleValue() : 0;
}

std::string rvaxRulerUnitName(OBObject* ruler) {
    static const OBSel own = obSel("rvaxLocalizedCompatibleRulerUnitsForCanvas");
    if (!ruler) return {};
    if (obRespondsToSelector(ruler, own)) return obSend<std::string>(ruler, own);
    return rvaxSafeSend(ruler, "localizedRulerUnits").stringValue();
}

namespace {
// Asks afresh on each call. The returned vector holds a Ref to every element, so they stay alive
// while a caller walks it.
std::vector<Ref<OBObject>> listedElements(OBObject* self) {
    static const OBSel elements = obSel("accessibilityElements");
    return obSend<std::vector<Ref<OBObject>>>(self, elements);
}
}  // namespace

int64_t rvaxElementCountOfElements(OBObject* self, OBSel) { return int64_t(listedElements(self).size()); }

Ref<OBObject> rvaxElementOfElementsAtIndex(OBObject* self, OBSel, int64_t index) {
    const std::vector<Ref<OBObject>> all = listedElements(self);
    // The negative test comes before the cast: as a size_t, -1 would be a huge number.
    return index >= 0 && size_t(index) < all.size() ? all[size_t(index)] : nullptr;
}

// Compares by identity, not equality, and gives the first match if an element is listed twice.
int64_t rvaxIndexInElementsOfElement(OBObject* self, OBSel, OBObject* element) {
    const std::vector<Ref<OBObject>> all = listedElements(self);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == element) return int64_t(i);
    return int64_t(OBNotFound);
}

// Appends to the collection it was given and returns it, so what was already there stays in front.
// With loadTheirs, a child's own children are loaded before its container is set.
OBArray rvaxAdoptChildren(OBObject* container, const std::vector<Ref<OBObject>>& children, OBArray collection, bool loadTheirs) {
    static const OBSel setContainer = obSel("setAccessibilityContainer:");
    for (const Ref<OBObject>& child : children) {
        if (loadTheirs) rvaxEnsureChildrenAreLoaded(child.get());
        obSend<void>(child.get(), setContainer, Ref<OBObject>(container));
        collection.emplace_back(child);
    }
    return collection;
}

void rvaxChildWillBeRemoved(OBObject*, OBSel, OBObject* child) {
    // Clears the link that rvaxAdoptChildren made, so a removed child no longer names its old
    // container.
    if (child) obSend<void>(child, obSel("setAccessibilityContainer:"), Ref<OBObject>());
}
