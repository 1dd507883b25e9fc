#pragma once
// What the canvas categories share, in plain C++: the knob tag table, the knob
// grid order of a rep container's children, one adjustable knob's step, spoken
// text bounded, and the reads and sends the categories make through the runtime.
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One row of the knob table: where the knob stands on its rep and how it steps.
struct RVDKnobPlace {
    const char* labelKey;  // a format taking the rep's knob label, but for the shape control
    bool canBeElement;
    bool adjustable;
    int horizontalSign, verticalSign;
};
const RVDKnobPlace& rvaxKnobPlaceForTag(uint64_t tag);
inline constexpr uint64_t RVDShapeControlKnobTag = 12;

// (column, row) of a child of a rep container: the rep at (2, 2), tags 1 to 9 on the three-by-three grid,
// any other tag at (0, 0). Rows first, then columns.
struct RVDKnobGridPosition {
    int column, row;
    bool operator<(const RVDKnobGridPosition& o) const { return row != o.row ? row < o.row : column < o.column; }
};
RVDKnobGridPosition rvaxKnobGridPositionForTag(uint64_t tag);
inline constexpr RVDKnobGridPosition RVDKnobGridRepPosition{2, 2};
// Sorts the children (stable: equal places keep their order) by their grid places, given alongside.
void rvaxSortByKnobGrid(std::vector<Ref<OBObject>>& children, std::vector<RVDKnobGridPosition> places);

// The knob's next position for one swipe: 10 points along its own directions, the vertical part keeping the
// proportions of the standard-knob bounds. Bounds whose width or height is zero, negative or not finite give the
// plain step of 10; the position never passes the opposite edge of the bounds, and a position that is not finite
// stays where it is.
inline constexpr double RVDKnobStep = 10;
GFPoint rvaxNextKnobPosition(GFPoint position, uint64_t tag, GFRect standardBounds, bool increment);

// Text from a book, bounded to what is worth speaking: at most 1,024 characters, cut on a character boundary.
inline constexpr size_t RVDMaximumSpokenCharacters = 1024;
std::string rvaxBoundedSpokenText(std::string_view text);

// The value of the key cast to the named category's target (reported otherwise); none for none.
Ref<OBObject> rvaxReadAs(const OBObject* object, std::string_view key, std::string_view categoryName);
// The object when it is of the named category's target kind (reported when validate), else none.
Ref<OBObject> rvaxCastAs(OBObject* object, std::string_view categoryName, bool validate = true);
// The objects of an array value.
std::vector<Ref<OBObject>> rvaxObjectsOf(const OBValue& value);
// An object answer of a selector taking nothing, none when there is no object or it does not answer.
Ref<OBObject> rvaxAsk(OBObject* object, std::string_view selector);
// The engine's own method sent with boxed arguments inside the guarded closure: none when the object does not
// answer or the engine raises.
OBValue rvaxSafeSend(OBObject* object, std::string_view selector, const OBArray& arguments = {});
// The boxed super call of category code: what the target answered before the category; none when it did not.
OBValue rvaxSuperBoxed(const OBClass* category, OBObject* self, OBSel selector, const OBArray& arguments = {});
// Whether the object conforms to the protocol named (looked up by name).
bool rvaxConformsToProtocolNamed(const OBObject* object, std::string_view protocolName);
// Reports the message while validation checks are on.
void rvaxCanvasReport(const std::string& message);
// Joins the non-empty parts with ", ", as the engine's joiner does.
std::string rvaxJoined(std::initializer_list<std::string> parts);

// The user's ruler units, spoken through the ruler's category when one is installed over it, else asked of
// the engine's shared ruler itself: the unit number, a length in points converted, and the unit's name.
int64_t rvaxRulerUnitsOf(OBObject* ruler);
double rvaxRulerConvertPoints(OBObject* ruler, double points);
std::string rvaxRulerUnitName(OBObject* ruler);

// The rep category registers once, before the categories derived from it (a library registers its files in
// name order); they call it first.
void obRegisterRVDRepAccessibility(OBRegistry& r);
// So does the drawable-info category, for the chart categories derived from it.
void obRegisterRVDDrawableInfoAccessibility(OBRegistry& r);

// The runtime walks a container through its element count and elements by index: these answer them from the
// container's "accessibilityElements", for the categories and element classes that list their children there.
int64_t rvaxElementCountOfElements(OBObject* self, OBSel);
Ref<OBObject> rvaxElementOfElementsAtIndex(OBObject* self, OBSel, int64_t index);
int64_t rvaxIndexInElementsOfElement(OBObject* self, OBSel, OBObject* element);

// Appends the children to a container's collection, each made to load its own children first (when asked) and
// given the container as its accessibility container; answers the collection.
OBArray rvaxAdoptChildren(OBObject* container, const std::vector<Ref<OBObject>>& children, OBArray collection, bool loadTheirs);
// A child leaving its container: it forgets the container ("rvaxChildWillBeRemoved:").
void rvaxChildWillBeRemoved(OBObject* container, OBSel, OBObject* child);
