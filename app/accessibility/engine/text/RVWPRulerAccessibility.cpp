// The text ruler's markers are adjustable elements: each speaks its kind and
// its place in the user's ruler units, moves a number of ticks on a swipe
// through the engine's own drag (so its snapping and limits apply), and each
// distinct value reached while dragging is announced once. The parent links are
// weak, so a ruler or marker controller that goes away reads as none.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPRulerMarkerTypes.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// These names are used both to register the categories and to cast objects to them, so each pair
// must stay the same string.
constexpr char kRulerCategory[] = "RVWPRulerControllerAccessibility";
constexpr char kMarkerControllerCategory[] = "RVWPRulerMarkerControllerAccessibility";
constexpr char kMarkerCategory[] = "RVWPRulerMarkerAccessibility";
// Only the addresses matter: each is the key of one association, and the value 0 is not read.
// kParentMarkerController is kept on a marker; the other two are kept on the marker controller.
const char kParentMarkerController = 0, kParentRuler = 0, kLastAnnounced = 0;

// Filled in when the categories are registered. The overrides below pass them to
// RVAccessibilitySuper to reach the engine's own method, and read them when called, not when
// defined.
OBClass* rulerCategory = nullptr;
OBClass* markerControllerCategory = nullptr;

// Reads a property and casts it to the category that supplies the rvax methods. A null object
// gives null without a read, so callers can chain it into sendTo.
Ref<OBObject> readAs(OBObject* object, std::string_view key, std::string_view categoryName) {
    Ref<OBObject> value = object ? rvaxValueForKey(object, key).object() : nullptr;
    return Ref<OBObject>(rvaxTextCast(categoryName, value.get()));
}

Ref<OBObject> associated(OBObject* object, const char* key) { return object ? __RVAccessibilityGetAssociatedObject(object, key) : nullptr; }

// Sends only when there is a receiver; otherwise the caller gets a default R: 0 for a number, an
// empty string or an empty array. This is how a missing parent link turns into a neutral answer at
// each step of the chain.
template <class R = void, class... A>
R sendTo(const Ref<OBObject>& object, const char* selector, A... args) {
    if (!object) return R();
    return obSend<R>(object.get(), obSel(selector), args...);
}

// --- Ruler controller ------------------------------------------------------------------------

Ref<OBObject> rulerUnitsInstance(OBObject*, OBSel) {
    // The units class is found by name and asked for its shared object only if it answers the
    // selector. When either is absent the result is null, and conversions through sendTo give 0
    // and an empty description.
    OBClass* units = obClassNamed("RVKRulerUnits");
    static const OBSel instance = obSel("instance");
    Ref<OBObject> shared = units && obRespondsToSelector(units, instance) ? obSend<Ref<OBObject>>(units, instance) : nullptr;
    return Ref<OBObject>(rvaxTextCast("RVKRulerUnitsAccessibility", shared.get()));
}

// Gives the marker controller its link back to this ruler, without retaining it. The controller's
// unit and tick conversions go through that link and answer 0 until it is set. With no marker
// controller yet, nothing happens.
void setUpRuler(OBObject* self, OBSel) {
    if (Ref<OBObject> markers = readAs(self, "rulerMarkerController", kMarkerControllerCategory))
        __RVAccessibilitySetAssociatedNonRetainedObject(markers.get(), &kParentRuler, self);
}

void registerRulerController() {
    RVAccessibilitySafeCategoryDefinition d(kRulerCategory, "RVWPRulerController");
    // Ticks become points by the ruler's tick spacing: 3 ticks at a spacing of 4.5 are 13.5
    // points. A negative count gives a negative distance, which moves a marker left.
    d.method("rvaxPointValueForNumberOfTicks:",
             +[](OBObject* self, OBSel, int64_t ticks) { return double(ticks) * rvaxGFFloatValueForKey(self, "tickFrameSpacing"); })
        .method("rvaxMarkerLayers", +[](OBObject* self, OBSel) {
            return sendTo<OBArray>(readAs(self, "rulerMarkerController", kMarkerControllerCategory), "rvaxMarkerLayers");
        })
        .method("rvaxEquivalentValueInCurrentRulerUnitsForModelValue:", +[](OBObject* self, OBSel, double points) {
            return sendTo<double>(rulerUnitsInstance(self, {}), "rvaxConvertPointsToRulerUnits:", points);
        })
        .method("rvaxCurrentRulerUnitsDescription", +[](OBObject* self, OBSel) {
            return sendTo<std::string>(rulerUnitsInstance(self, {}), "rvaxLocalizedCompatibleRulerUnitsForCanvas");
        })
        .method("setInteractiveCanvasController:", +[](OBObject* self, OBSel sel, OBObject* controller) {
            // The engine's setter runs first, so the marker controller is read after any change
            // the setter makes to it.
            RVAccessibilitySuper(rulerCategory, self, sel, controller);
            setUpRuler(self, {});
        })
        .method("rvaxLoadAccessibilityInformation", +[](OBObject* self, OBSel sel) {
            // Links again on load, for a ruler whose canvas controller was set before that;
            // repeating it just stores the same link.
            RVAccessibilitySuper(rulerCategory, self, sel);
            setUpRuler(self, {});
        })
        .method("_rvaxSetupRulerController", &setUpRuler)
        .method("_rvaxTickFrameSpacing", +[](OBObject* self, OBSel) { return rvaxGFFloatValueForKey(self, "tickFrameSpacing"); })
        .method("_rvaxRulerUnitsInstance", &rulerUnitsInstance)
        .method("_rvaxRulerMarkerController",
                +[](OBObject* self, OBSel) { return readAs(self, "rulerMarkerController", kMarkerControllerCategory); });
    rulerCategory = d.categoryClass();
}

// --- Marker controller -----------------------------------------------------------------------

void setParent(OBObject* marker, OBObject* controller) {
    // A null controller clears the link, which is how a removed marker is detached.
    if (marker) __RVAccessibilitySetAssociatedNonRetainedObject(marker, &kParentMarkerController, controller);
}

// Every read also renews the markers' parent links, so markers that never came through
// addMarker:animation: are linked as well.
OBArray markerLayers(OBObject* self, OBSel) {
    const OBValue value = rvaxValueForKey(self, "markerLayers");
    // A null value is an ordinary empty answer and stays silent. A value of some other kind is
    // reported, but only while validation checks are on, and also reads as empty.
    if (!value.isArray()) {
        if (!value.isNull() && RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("markerLayers of %@ is not an array", obClassNameOf(self));
        return {};
    }
    // An element that is not an object yields null here, which setParent ignores.
    for (const OBValue& marker : value.array()) setParent(marker.object().get(), self);
    return value.array();
}

void guarded(const std::function<void()>& block) { rvaxTextGuarded(block); }

// Converts in two steps: the marker's type, its model value and the column's edges give a position
// on the ruler, then the parent ruler turns that into the user's units. Without a parent ruler the
// result is 0.
double equivalentValue(OBObject* self, OBSel, double modelValue, uint32_t type) {
    // Start at 0 so that both edges are defined even if the guarded call writes nothing to them.
    GFFloat left = 0, right = 0;
    guarded([&] { obSend<void>(self, obSel("p_getColumnLeftPosition:columnRightPosition:"), &left, &right); });
    const double rulerValue = rvaxRulerMarkerRulerValue(type, modelValue, left, right);
    return sendTo<double>(associated(self, &kParentRuler), "rvaxEquivalentValueInCurrentRulerUnitsForModelValue:", rulerValue);
}

Ref<OBObject> draggingMarker(OBObject* self, OBSel) { return readAs(self, "draggingRulerMarker", kMarkerCategory); }

void setDraggingMarker(OBObject* self, OBSel, OBObject* marker) {
    guarded([&] { obSend<void>(self, obSel("setDraggingRulerMarker:"), marker); });
}

// The tick spacing belongs to the ruler, so the count is passed up to it. With no parent ruler the
// distance is 0 and an adjustment asks for no movement.
double ticksInPoints(OBObject* self, OBSel, int64_t ticks) {
    return sendTo<double>(associated(self, &kParentRuler), "rvaxPointValueForNumberOfTicks:", ticks);
}

// Plays a whole drag in one call. The marker must be set as the dragging one first, because
// moveDrag reads it back to find the value to announce.
void adjustMarker(OBObject* self, OBSel, OBObject* marker, int64_t ticks) {
    setDraggingMarker(self, {}, marker);
    // Movement is horizontal only. The offset is the full distance from the start, so the update
    // and the end below receive the same one and it is not added twice.
    const GFPoint offset{ticksInPoints(self, {}, ticks), 0};
    Ref<OBObject> layer = rvaxValueForKey(self, "_parentLayer").object();
    // Without a parent layer the frame is zero and the ruler point becomes {0, 0}. A frame at the
    // origin of 600 by 20 gives {300, 10}.
    const GFRect frame = layer ? rvaxGFRectValueForKey(layer.get(), "frame") : GFRectZero;
    const GFPoint middle{GFRectGetMidX(frame), GFRectGetMidY(frame)};
    guarded([&] {
        obSend<void>(self, obSel("beginDraggingMarker"));
        obSend<void>(self, obSel("updateDraggingMarkerWithOffset:rulerPoint:"), offset, middle);
        obSend<void>(self, obSel("endDraggingMarkerWithOffset:rulerPoint:"), offset, middle);
    });
    // Outside the guarded block and after the end of the drag, so the controller is not left
    // holding a marker that nobody is dragging.
    setDraggingMarker(self, {}, nullptr);
}

// Runs for each step of a drag, by finger or through adjustMarker, and passes on a value only when
// its text has changed.
void moveDrag(OBObject* self, OBSel sel, GFPoint offset, GFPoint rulerPoint, bool forceUpdate) {
    // The engine moves the marker first; reading the value before this would announce the previous
    // position.
    RVAccessibilitySuper(markerControllerCategory, self, sel, offset, rulerPoint, forceUpdate);
    const std::string value = sendTo<std::string>(draggingMarker(self, {}), "rvaxValueWithUnits");
    // Compares the finished text, not the raw position. Steps that read "2 cm", "2 cm", "2.1 cm"
    // after some other value lead to two announcements.
    if (value == __RVAccessibilityGetAssociatedValue(self, &kLastAnnounced).stringValue()) return;
    static const OBSel updated = obSel("rvaxValueOfDraggingRulerMarkerWasUpdated:");
    // The selector is optional in the protocol, so it is checked before sending.
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, updated, OBRegistry::shared().protocolNamed("RVWPRulerMarkerControllerAccessibilityExtras")))
        obSend<void>(self, updated, value);
    // Remembered even when nobody took the announcement, so the next step compares with this
    // value.
    __RVAccessibilitySetAssociatedCopiedObject(self, &kLastAnnounced, OBValue(value));
}

void registerMarkerController() {
    // Declared before the category adopts it by name below, and before moveDrag looks it up.
    OBRegistry::shared().protocol("RVWPRulerMarkerControllerAccessibilityExtras").optional<void(std::string)>("rvaxValueOfDraggingRulerMarkerWasUpdated:");
    RVAccessibilitySafeCategoryDefinition d(kMarkerControllerCategory, "RVWPRulerMarkerController");
    d.adopts("RVWPRulerMarkerControllerAccessibilityExtras");
    d.method("rvaxAdjustValueOfMarker:byNumberOfTicks:", &adjustMarker)
        .method("rvaxCurrentRulerUnitsDescription",
                +[](OBObject* self, OBSel) { return sendTo<std::string>(associated(self, &kParentRuler), "rvaxCurrentRulerUnitsDescription"); })
        .method("rvaxEquivalentValueInCurrentRulerUnitsForModelValue:andMarkerType:", &equivalentValue)
        .method("rvaxMinMaxModelValuesForRulerMarker:", +[](OBObject* self, OBSel, OBObject* marker) {
            // Both limits travel in one point, which stays {0, 0} if the guarded call assigns
            // nothing.
            GFPoint minMax{0, 0};
            guarded([&] { minMax = obSend<GFPoint>(self, obSel("minMaxModelValuesForRulerMarker:"), marker); });
            return minMax;
        })
        .method("rvaxMarkerLayers", &markerLayers)
        .method("addMarker:animation:", +[](OBObject* self, OBSel sel, OBObject* marker, bool animated) {
            // Linked after the engine has added the marker, while removal works in the reverse
            // order.
            RVAccessibilitySuper(markerControllerCategory, self, sel, marker, animated);
            setParent(marker, self);
        })
        .method("removeMarker:animation:", +[](OBObject* self, OBSel sel, OBObject* marker, bool animated) {
            // Cleared before the engine removes the marker. From then on the marker finds no
            // controller, so its value reads 0 with no units.
            setParent(marker, nullptr);
            RVAccessibilitySuper(markerControllerCategory, self, sel, marker, animated);
        })
        .method("p_moveDragWithOffset:rulerPoint:forceUpdate:", &moveDrag)
        .method("rvaxValueOfDraggingRulerMarkerWasUpdated:", +[](OBObject*, OBSel, std::string value) {
            UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(std::move(value)));
        })
        .method("rvaxParentRulerController", +[](OBObject* self, OBSel) { return associated(self, &kParentRuler); })
        .method("rvaxSetParentRulerController:", +[](OBObject* self, OBSel, OBObject* ruler) {
            // Writes the same association as setUpRuler, so the last call of either wins.
            __RVAccessibilitySetAssociatedNonRetainedObject(self, &kParentRuler, ruler);
        })
        .method("_rvaxLastAnnouncedValue",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedValue(self, &kLastAnnounced).stringValue(); })
        .method("_rvaxSetLastAnnouncedValue:", +[](OBObject* self, OBSel, std::string value) {
            // Writes what moveDrag compares with; a value stored here is not announced if the next
            // step reaches it.
            __RVAccessibilitySetAssociatedCopiedObject(self, &kLastAnnounced, OBValue(std::move(value)));
        })
        .method("_rvaxSetDraggingRulerMarker:", &setDraggingMarker)
        .method("_rvaxDraggingRulerMarker", &draggingMarker)
        .method("_rvaxParentLayer", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "_parentLayer").object(); })
        .method("_rvaxConvertNumberOfTicksToPoints:", &ticksInPoints);
    markerControllerCategory = d.categoryClass();
}

// --- Marker ----------------------------------------------------------------------------------

double markerValue(OBObject* self, OBSel) {
    // Reads the position and type afresh on each call, so a value spoken during a drag is the
    // current one. A marker without a controller answers 0.
    return sendTo<double>(associated(self, &kParentMarkerController), "rvaxEquivalentValueInCurrentRulerUnitsForModelValue:andMarkerType:",
                          rvaxGFFloatValueForKey(self, "modelValue"), rvaxUnsignedIntValueForKey(self, "type"));
}

std::string markerLabel(OBObject* self, OBSel) {
    const std::string_view key = rvaxRulerMarkerLabelKey(rvaxUnsignedIntValueForKey(self, "type"));
    // A type with no label key gives an empty label and skips the localized lookup.
    return key.empty() ? std::string() : RVAccessibilityLocalizedString(std::string(key));
}

// The number comes before the units in the format's arguments. moveDrag compares this same text,
// so two positions that format alike count as one value.
std::string valueWithUnits(OBObject* self, OBSel) {
    const std::string units = sendTo<std::string>(associated(self, &kParentMarkerController), "rvaxCurrentRulerUnitsDescription");
    return obStringWithFormat(RVAccessibilityLocalizedString("ruler.formatter.general"),
                              RVAccessibilityLocalizedNumber(OBValue(markerValue(self, {}))), units);
}

void registerMarker() {
    RVAccessibilitySafeCategoryDefinition d(kMarkerCategory, "RVWPRulerMarker");
    // A marker stores nothing here but its parent link. The spoken names and their rvax twins
    // share one function each, so they cannot drift apart.
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", &markerLabel)
        .method("rvaxLabel", &markerLabel)
        .method("accessibilityValue", &valueWithUnits)
        .method("rvaxValueWithUnits", &valueWithUnits)
        .method("accessibilityHint", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("ruler.adjustment.hint"); })
        .method("rvaxValue", &markerValue)
        .method("_rvaxModelValue", +[](OBObject* self, OBSel) { return rvaxGFFloatValueForKey(self, "modelValue"); })
        .method("_rvaxType", +[](OBObject* self, OBSel) { return rvaxUnsignedIntValueForKey(self, "type"); })
        .method("rvaxParentRulerMarkerController", +[](OBObject* self, OBSel) { return associated(self, &kParentMarkerController); })
        .method("rvaxSetParentRulerMarkerController:", +[](OBObject* self, OBSel, OBObject* controller) { setParent(self, controller); });
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPRulerAccessibility);

// Sets both category classes before any override can need them. The marker's category keeps none,
// since its methods never call the engine's version.
void obRegisterRVWPRulerAccessibility(OBRegistry&) {
    registerRulerController();
    registerMarkerController();
    registerMarker();
}
