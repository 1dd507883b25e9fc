// Shapes by name: the label stored for the shape type a path source was made
// for, else one inferred from its kind or its path (square, circle, a shape
// with six sides).
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <cmath>

namespace {

// Element kinds as the path reports them. A read that yields nothing leaves -1, which matches none
// of these.
enum Element : int64_t { Move = 0, Line = 1, Curve = 2, Close = 3 };

// Only the address is used, as the key of the associated label; the value is not read.
const char kStoredLabel = 0;
// Set during registration. The super calls below need it to find the implementation beneath this
// category, so they must not run before then.
OBClass* pathSourceCategory = nullptr;

// Indexed by shape type, so the order of entries matters: type 14 is "Star", type 19 the last one.
// Slot 0 is null and must never reach L(); updateLabelForType keeps it out by starting at 1.
const char* const kShapeTypeKeys[] = {nullptr,         "Line",       "ConnectionLine", "Square",     "RoundRect",
                                      "Circle",        "Triangle",   "Isosceles",      "Arrow",      "DoubleArrow",
                                      "Diamond",       "RoundQuoteBubble", "BoxQuoteBubble", "Pentagon", "Star",
                                      "LineDoubleArrow", "LineArrow", "EditablePath", "OrthogonalConnectionLine",
                                      "StraightConnectionLine"};

// Takes a string table key, not spoken words: "RoundRect", for instance, is spoken as "Rounded
// rectangle".
std::string L(const char* key) { return RVAccessibilityLocalizedString(key); }

// --- Bezier paths -------------------------------------------------------------

uint64_t elementCount(OBObject* path) { return rvaxUnsignedIntegerValueForKey(path, "elementCount"); }

// Reads one element inside a safe block and returns its kind, filling points when the caller wants
// them. The result starts at -1 so that it is defined even if the send never assigns it.
int64_t elementAt(OBObject* path, uint64_t index, GFPoint* points = nullptr) {
    int64_t element = -1;
    bool shouldAbort = __RVAccessibilityPerformSafeBlock([&] {
        // A curve carries three points, so the buffer needs room for three. A caller that passes
        // its own must give as much, whatever element it expects.
        GFPoint scratch[3];
        element = obSend<int64_t>(path, obSel("elementAtIndex:associatedPoints:"), index, points ? points : scratch);
    });
    if (shouldAbort) RVAccessibilityAbort();
    return element;
}

// Counts line elements from index 1 on; the first element only sets the start. With consecutive
// set, counting stops at the first element that is not a line: start, line, line, curve, line
// gives 2, and 3 without it.
uint64_t lineSegments(OBObject* path, bool consecutive) {
    const uint64_t count = elementCount(path);
    if (count < 2) return 0;
    uint64_t lines = 0;
    for (uint64_t i = 1; i < count; ++i) {
        if (elementAt(path, i) == Line) ++lines;
        else if (consecutive) break;
    }
    return lines;
}

// Counts curve elements, so one curve is one arc, even where several together draw a single round
// shape.
uint64_t arcs(OBObject* path) {
    uint64_t found = 0;
    for (uint64_t i = 1; elementCount(path) >= 2 && i < elementCount(path); ++i)
        if (elementAt(path, i) == Curve) ++found;
    return found;
}

// The consecutive lines (with a closing element) when the path ends where it starts. A close
// carries no point: the last point before it stands for the end.
uint64_t sides(OBObject* path) {
    // A path with curves has no side count; the caller then describes it by its lines and arcs.
    if (!rvaxBoolValueForKey(path, "isFlat")) return 0;
    const uint64_t count = elementCount(path);
    if (count < 2) return 0;
    // For a hexagon drawn as a start and six lines, the last one back to the start, this gives 6.
    uint64_t c = lineSegments(path, true);
    int64_t last = count - 1;
    const int64_t lastElement = elementAt(path, uint64_t(last));
    if (lastElement == Close) ++c;
    // Steps back over one trailing element so that the end is read from one that draws to a point.
    if (lastElement == Move || lastElement == Close) --last;
    GFPoint first[3], end[3];
    elementAt(path, 0, first);
    if (last < 0) return 0;
    elementAt(path, uint64_t(last), end);
    // The comparison is exact, with no tolerance. A path from (10, 0) that ends at (10, 0) is
    // closed and keeps its count; one that ends at (9, 0) is open and gives 0.
    return first[0].x == end[0].x && first[0].y == end[0].y ? c : 0;
}

// Asks the path from the most specific shape to the most general, and the first match wins, so the
// order matters: a rectangle is also a closed path with sides and must be caught before sides() is
// asked. The size serves only to tell a square from a rectangle.
std::string inferredLabelForSize(OBObject* path, OBSel, GFSize size) {
    std::string text;
    // The path itself cannot say whether it is square here, so equal width and height decide: 20
    // by 20 is a square, 40 by 20 a rectangle.
    if (rvaxBoolValueForKey(path, "isLineSegment")) text = L("Line");
    else if (rvaxBoolValueForKey(path, "isRectangular")) text = L(size.height == size.width ? "Square" : "Rectangle");
    else if (rvaxBoolValueForKey(path, "isCircular")) text = L("Circle");
    else if (rvaxBoolValueForKey(path, "isTriangular")) text = L("Triangle");
    else if (rvaxBoolValueForKey(path, "isDiamond")) text = L("Diamond");
    else if (uint64_t n = sides(path))
        text = obStringWithFormat(L("shape.with.number.of.sides"), RVAccessibilityLocalizedUnsignedInteger(n));
    else if (uint64_t s = lineSegments(path, false)) {
        // Reached when sides() gave 0. An open path of straight lines speaks only its lines; one
        // with curves adds the number of arcs.
        text = rvaxBoolValueForKey(path, "isFlat")
                   ? obStringWithFormat(L("shape.with.number.of.line.segments"), RVAccessibilityLocalizedUnsignedInteger(s))
                   : obStringWithFormat(L("shape.with.number.of.line.segments.and.arcs"),
                                        RVAccessibilityLocalizedUnsignedInteger(s), RVAccessibilityLocalizedUnsignedInteger(arcs(path)));
    }
    // A path with no line, such as a lone move, ends here, so the result falls back to the general
    // word for a shape.
    return text.empty() ? L("shape") : text;
}

// --- Path sources -------------------------------------------------------------

std::string storedLabel(const OBObject* self) { return __RVAccessibilityGetAssociatedValue(self, &kStoredLabel).stringValue(); }
// An empty label is stored as an empty value, which clears the old one and lets label() infer
// again.
void setStoredLabel(const OBObject* self, const std::string& label) {
    __RVAccessibilitySetAssociatedCopiedObject(self, &kStoredLabel, label.empty() ? OBValue() : OBValue(label));
}

// Stores the name for a known type and clears it for any other. The table has 20 slots, so types 1
// to 19 are known: 14 stores the star's name, while 0, 20 and negative types clear the label.
void updateLabelForType(OBObject* self, OBSel, int64_t type) {
    const bool known = type >= 1 && type < int64_t(std::size(kShapeTypeKeys));
    setStoredLabel(self, known ? L(kShapeTypeKeys[type]) : std::string());
}

// The stored label wins over the inferred one. Without it, _rvaxInferredLabel is sent by name, so
// the category of the actual kind of source answers. An empty answer is reported but still
// returned, so callers must cope with an empty label.
std::string label(OBObject* self, OBSel) {
    if (std::string stored = storedLabel(self); !stored.empty()) return stored;
    std::string inferred = rvaxDescriptionOf(self, "_rvaxInferredLabel");
    if (inferred.empty())
        rvaxDescriptionReport(obStringWithFormat("_rvaxInferredLabel did not return an inferred label for object: %@",
                                                 self->description()));
    return inferred;
}

// A class method, so self is the class here and the class form of the super call is needed. The
// engine makes the source first; a null result is passed on unlabelled.
Ref<OBObject> pathSourceForShapeType(OBObject* self, OBSel sel, int32_t type, GFSize size) {
    Ref<OBObject> made = RVAccessibilityClassSuper<Ref<OBObject>>(pathSourceCategory, self, sel, type, size);
    if (made) updateLabelForType(made.get(), {}, type);
    return made;
}

// Sets the stored label on the engine's copy, so that the copy does not fall back to an inferred
// name. A source without a stored label gives a copy without one.
Ref<OBObject> copyWithZone(OBObject* self, OBSel sel, void* zone) {
    Ref<OBObject> copy = RVAccessibilitySuper<Ref<OBObject>>(pathSourceCategory, self, sel, zone);
    if (copy && __RVAccessibilityPerformSafeBlock([&] { setStoredLabel(copy.get(), storedLabel(self)); })) RVAccessibilityAbort();
    return copy;
}

// Rounds to the nearest whole number, halves away from zero: 0.4 gives 0, 0.6 gives 1, 2.5 gives
// 3.
int64_t scalarSides(OBObject* self) { return int64_t(std::round(rvaxDoubleValueForKey(self, "scalar"))); }

// Reads the path under the given key and names it with the source's natural size. A source without
// a usable path gives an empty string, which label() then reports.
std::string pathLabel(OBObject* self, const char* key) {
    Ref<OBObject> path = rvaxDescriptionReadAs(self, key, "RVDBezierPathAccessibility");
    return path ? inferredLabelForSize(path.get(), {}, rvaxGFSizeValueForKey(self, "naturalSize")) : std::string();
}

// Types 0 and 1 are arrows in opposite directions and share one name. An unlisted type gives an
// empty string, so no identifier is set for it.
std::string pointTypeName(uint64_t type) {
    switch (type) {
        case 0: case 1: return L("Arrow");
        case 10: return L("DoubleArrow");
        case 100: return L("Star");
        case 200: return L("Plus");
        default: return {};
    }
}

OBClass* pointPathSourceCategory = nullptr;

// The engine's initialiser, then the named point shapes carry their name as identifier.
// The engine declares a source's type a 32-bit integer: read it as the unsigned one it is used as.
uint64_t typeOf(OBObject* source) { return rvaxUnsignedIntValueForKey(source, "type"); }

// Calls the engine's initialiser first, as it may return null. The identifier is set on the object
// that comes back, not on self.
Ref<OBObject> initPointPathSource(OBObject* self, OBSel sel, int32_t type, GFPoint point, GFSize size) {
    Ref<OBObject> made = RVAccessibilitySuper<Ref<OBObject>>(pointPathSourceCategory, self, sel, type, point, size);
    static const OBSel setIdentifier = obSel("setAccessibilityIdentifier:");
    // A negative type becomes a huge unsigned number here, matches no case and gets no name. The
    // selector check keeps the send away from objects that take no identifier.
    if (std::string name = pointTypeName(uint64_t(type)); made && !name.empty() && obRespondsToSelector(made.get(), setIdentifier))
        obSend<void>(made.get(), setIdentifier, name);
    return made;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDPathSourceAccessibility);

// Defines one category per engine class. The kinds of path source name RVDPathSourceAccessibility
// as their parent, so they share its label() and stored label and replace only what they infer.
void obRegisterRVDPathSourceAccessibility(OBRegistry&) {
    // Most of these methods expose the helpers above by selector; the helpers call one another
    // directly, so replacing a method here does not change what sides() or inferredLabelForSize()
    // use.
    RVAccessibilitySafeCategoryDefinition("RVDBezierPathAccessibility", "RVDBezierPath")
        .method("rvaxInferredLabelForSize:", &inferredLabelForSize)
        .method("_rvaxNumberOfSides", +[](OBObject* self, OBSel) { return sides(self); })
        .method("_rvaxNumberOfConsecutiveLineSegments", +[](OBObject* self, OBSel) { return lineSegments(self, true); })
        .method("_rvaxNumberOfLineSegments", +[](OBObject* self, OBSel) { return lineSegments(self, false); })
        .method("_rvaxNumberOfLineSegmentsConsecutive:", +[](OBObject* self, OBSel, bool c) { return lineSegments(self, c); })
        .method("_rvaxNumberOfArcs", +[](OBObject* self, OBSel) { return arcs(self); })
        .method("_rvaxElementAtIndex:", +[](OBObject* self, OBSel, uint64_t i) { return elementAt(self, i); })
        .method("_rvaxElementAtIndex:associatedPoints:",
                +[](OBObject* self, OBSel, uint64_t i, GFPoint* points) { return elementAt(self, i, points); })
        .method("_rvaxIsRectangular", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isRectangular"); })
        .method("_rvaxIsTriangular", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isTriangular"); })
        .method("_rvaxIsCircular", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isCircular"); })
        .method("_rvaxIsDiamond", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isDiamond"); })
        .method("_rvaxIsLineSegment", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isLineSegment"); })
        .method("_rvaxElementCount", +[](OBObject* self, OBSel) { return elementCount(self); })
        .method("_rvaxHasZeroArcs", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isFlat"); })
        .method("_rvaxLastElementIsMove",
                +[](OBObject* self, OBSel) { return elementCount(self) > 0 && elementAt(self, elementCount(self) - 1) == Move; })
        .method("_rvaxLastElementIsClose",
                +[](OBObject* self, OBSel) { return elementCount(self) > 0 && elementAt(self, elementCount(self) - 1) == Close; });

    // Kept in a variable, unlike the definitions above and below, because its category class is
    // needed afterwards for the super calls.
    RVAccessibilitySafeCategoryDefinition base("RVDPathSourceAccessibility", "RVDPathSource");
    base.method("accessibilityLabel", &label)
        .method("_rvaxStoredLabel", +[](OBObject* self, OBSel) { return storedLabel(self); })
        .method("_rvaxSetStoredLabel:", +[](OBObject* self, OBSel, std::string l) { setStoredLabel(self, l); })
        .classMethod("pathSourceForShapeType:naturalSize:", &pathSourceForShapeType)
        .method("copyWithZone:", &copyWithZone)
        .method("rvaxLabel", &label)
        .method("rvaxNaturalSize", +[](OBObject* self, OBSel) { return rvaxGFSizeValueForKey(self, "naturalSize"); })
        .method("_rvaxInferredLabel",
                +[](OBObject* self, OBSel) {
                    // Reached when a kind of source has no _rvaxInferredLabel of its own. The
                    // report names the class; the empty result then makes label() report as well.
                    rvaxDescriptionReport(obStringWithFormat("Class should override _rvaxInferredLabel: %@", obClassNameOf(self)));
                    return std::string();
                })
        .method("_rvaxUpdatePathSourceLabelForType:", &updateLabelForType);
    pathSourceCategory = base.categoryClass();

    // Also kept in a variable: initPointPathSource needs its category class to call the engine's
    // initialiser.
    RVAccessibilitySafeCategoryDefinition point("RVDPointPathSourceAccessibility", "RVDPointPathSource",
                                                "RVDPathSourceAccessibility");
    point.method("_rvaxInferredLabel",
                 +[](OBObject* self, OBSel) { return pointTypeName(typeOf(self)); })
        .method("initWithType:point:naturalSize:", &initPointPathSource);
    pointPathSourceCategory = point.categoryClass();
    RVAccessibilitySafeCategoryDefinition("RVDScalarPathSourceAccessibility", "RVDScalarPathSource", "RVDPathSourceAccessibility")
        .method("_rvaxInferredLabel",
                +[](OBObject* self, OBSel) {
                    // The type decides how the scalar is read: for type 0 it tells square from
                    // rounded corners, for type 1 it is the number of sides.
                    const uint64_t type = typeOf(self);
                    const int64_t n = scalarSides(self);
                    // The rounded scalar is tested, so 0.4 still counts as a square while 0.6 is a
                    // rounded rectangle.
                    if (type == 0) return L(n != 0 ? "RoundRect" : "Square");
                    // Only 3, 4 and 5 sides have names. A type 1 source with 6 sides falls through
                    // to the empty string.
                    if (type == 1 && n >= 3 && n <= 5) return L(n == 3 ? "Triangle" : n == 4 ? "Diamond" : "Pentagon");
                    return std::string();
                })
        .method("_rvaxNumberOfSides", +[](OBObject* self, OBSel) { return scalarSides(self); });
    // The other kinds only infer their label.
    RVAccessibilitySafeCategoryDefinition("RVDBezierPathSourceAccessibility", "RVDBezierPathSource", "RVDPathSourceAccessibility")
        .method("_rvaxInferredLabel", +[](OBObject* self, OBSel) { return pathLabel(self, "mPath"); });
    // Differs from the plain Bezier source only in the key its path is read from.
    RVAccessibilitySafeCategoryDefinition("RVDEditableBezierPathSourceAccessibility", "RVDEditableBezierPathSource",
                                          "RVDPathSourceAccessibility")
        .method("_rvaxInferredLabel", +[](OBObject* self, OBSel) { return pathLabel(self, "bezierPath"); });
    RVAccessibilitySafeCategoryDefinition("RVDCalloutPathSourceAccessibility", "RVDCalloutPathSource", "RVDPathSourceAccessibility")
        .method("_rvaxInferredLabel", +[](OBObject* self, OBSel) {
            // The tail's place decides the name: a centred tail gives the round bubble, any other
            // the square one.
            return L(rvaxBoolValueForKey(self, "isTailAtCenter") ? "RoundQuoteBubble" : "BoxQuoteBubble");
        });
    // Self is not read: every connection line infers the same name, whatever its path or size.
    RVAccessibilitySafeCategoryDefinition("RVDConnectionLinePathSourceAccessibility", "RVDConnectionLinePathSource",
                                          "RVDPathSourceAccessibility")
        .method("_rvaxInferredLabel", +[](OBObject*, OBSel) { return L("ConnectionLine"); });
}
