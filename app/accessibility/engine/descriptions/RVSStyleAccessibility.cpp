// Styles by their object properties (fill and stroke of a shape style), the
// theme's names for the insert popover, and stored files by a speakable name.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"
#include "platform/core/OBStringFormat.h"

#include <vector>

namespace {

// Property numbers passed on unchanged to the style's own selectors. These five are the ones
// treated as holding an object; a neighbour such as 518 is not.
constexpr int32_t kFill = 516, kStroke = 517, kReflection = 519, kShadow = 520, kOtherObject = 212;

bool representsObjectType(OBObject*, OBSel, int32_t property) {
    return property == kFill || property == kStroke || property == kReflection || property == kShadow ||
           property == kOtherObject;
}

// Gives an empty value when the style lacks the selector. The block writes to a local by reference
// and the result is read straight afterwards, so it has to run before the safe call returns. A
// true result from that call leads to the abort.
OBValue objectForProperty(OBObject* self, OBSel, int32_t property) {
    OBValue value;
    static const OBSel sel = obSel("objectForProperty:");
    if (!obRespondsToSelector(self, sel)) return value;
    if (__RVAccessibilityPerformSafeBlock([&] { value = obSendBoxed(self, sel, {OBValue(int64_t(property))}); }))
        RVAccessibilityAbort();
    return value;
}

template <class R>
R numberForProperty(OBObject* self, const char* selector, int32_t property) {
    OBValue value;
    // Not static, unlike the selector in objectForProperty: the name is a parameter, and a static
    // would keep the first name used for each R.
    const OBSel sel = obSel(selector);
    if (!obRespondsToSelector(self, sel)) return R{};
    if (__RVAccessibilityPerformSafeBlock([&] { value = obSendBoxed(self, sel, {OBValue(int64_t(property))}); }))
        RVAccessibilityAbort();
    // The number passes through double, which holds every int32_t exactly. Converting to an
    // integer R drops a fraction, and converting to float may round.
    return R(value.doubleValue());
}

// Turns one property into words, with four outcomes. A number outside the object set is reported
// and gives an empty string; an object that provides style info describes itself; any other object
// is reported and gives an empty string; no object at all gives a phrase such as "no fill".
// Absence is an ordinary state, so it is not reported.
std::string descriptionForObjectProperty(OBObject* self, OBSel, int32_t property) {
    if (!representsObjectType(self, {}, property)) {
        rvaxDescriptionReport("Property must represent object type.");
        return {};
    }
    Ref<OBObject> object = objectForProperty(self, {}, property).object();
    // The protocol is checked before the send, so only objects that declare the style text are
    // asked for it.
    if (object && obConformsToProtocol(object.get(), "RVAccessibilityStyleInfoProvider"))
        return rvaxDescriptionOf(object.get(), "rvaxStyleInfoDescription");
    if (object) {
        rvaxDescriptionReport(obStringWithFormat("%@ does not conform to RVAccessibilityStyleInfoProvider.", obClassNameOf(object.get())));
        return {};
    }
    // Reached only when the property holds no object. kOtherObject has no phrase of its own and
    // takes the general one.
    switch (property) {
        case kFill: return RVAccessibilityLocalizedString("fill.none");
        case kStroke: return RVAccessibilityLocalizedString("stroke.none");
        case kReflection: return RVAccessibilityLocalizedString("reflection.none");
        case kShadow: return RVAccessibilityLocalizedString("shadow.none");
        default: return RVAccessibilityLocalizedString("style.property.none");
    }
}

std::vector<std::string> localizedList(std::initializer_list<const char*> keys) {
    std::vector<std::string> out;
    for (const char* key : keys) out.push_back(RVAccessibilityLocalizedString(key));
    return out;
}

// Builds a list on the first call and returns copies of it afterwards. The static belongs to the
// closure type, so each call site must pass its own lambda: two uses with one shared callable type
// would share a single list. Texts keep the language in force at that first call.
template <class Make>
auto once(Make make) {
    return [make](OBObject*, OBSel) {
        static const std::vector<std::string> list = make();
        return list;
    };
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVSStyleAccessibility);

void obRegisterRVSStyleAccessibility(OBRegistry&) {
    // Base behaviour for styles. rvaxProperties is asked of the object's actual class by name, so
    // a subclass can answer with its own set.
    RVAccessibilitySafeCategoryDefinition("RVSStyleAccessibility", "RVSStyle")
        .method("rvaxName", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "name").stringValue(); })
        .method("rvaxProperties",
                +[](OBObject* self, OBSel) { return rvaxClassValue(obClassNameOf(self), "properties"); })
        .method("rvaxStyleIdentifier", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "styleIdentifier").stringValue(); })
        .method("rvaxObjectForProperty:", &objectForProperty)
        .method("rvaxIntValueForProperty:",
                +[](OBObject* self, OBSel, int32_t p) { return numberForProperty<int32_t>(self, "intValueForProperty:", p); })
        .method("rvaxFloatValueForProperty:",
                +[](OBObject* self, OBSel, int32_t p) { return numberForProperty<float>(self, "floatValueForProperty:", p); })
        .method("rvaxDescriptionForObjectProperty:", &descriptionForObjectProperty)
        .method("rvaxStyleInfoDescription",
                +[](OBObject* self, OBSel) {
                    // Subclasses are expected to replace this; the base reports the call and
                    // returns an empty string.
                    rvaxReportAbstract("RVSStyleAccessibility", "rvaxStyleInfoDescription", self);
                    return std::string();
                })
        .method("_rvaxPropertyRepresentsObjectType:", &representsObjectType)
        .adopts("RVAccessibilityStyleInfoProvider");

    RVAccessibilitySafeCategoryDefinition("RVDShapeStyleAccessibility", "RVDShapeStyle", "RVSStyleAccessibility")
        .method("rvaxValueForProperty:",
                +[](OBObject* self, OBSel, int32_t p) {
                    OBValue value;
                    static const OBSel sel = obSel("valueForProperty:");
                    // The send is tried only if the style has the selector, and the abort needs
                    // both conditions to be true. A style without it returns the empty value.
                    if (obRespondsToSelector(self, sel) &&
                        __RVAccessibilityPerformSafeBlock([&] { value = obSendBoxed(self, sel, {OBValue(int64_t(p))}); }))
                        RVAccessibilityAbort();
                    return value;
                })
        .method("rvaxStyleInfoDescription",
                +[](OBObject* self, OBSel) {
                    // Fill comes before stroke, and both are always asked, so a style with neither
                    // says "no fill, no stroke". The sentinel closes the list and has to stay
                    // last.
                    return __RVAccessibilityStringForVariables(
                        true, {OBValue(descriptionForObjectProperty(self, {}, kFill)),
                               OBValue(descriptionForObjectProperty(self, {}, kStroke)),
                               OBValue(__RVAccessibilityStringForVariablesSentinel)});
                })
        .adopts("RVAccessibilityStyleInfoProvider");

    // Adds no methods of its own; a media style answers through the RVSStyle category.
    RVAccessibilitySafeCategoryDefinition("RVDMediaStyleAccessibility", "RVDMediaStyle", "RVSStyleAccessibility");

    RVAccessibilitySafeCategoryDefinition("RVSPropertySetAccessibility", "RVSPropertySet")
        .method("rvaxEnumeratePropertiesUsingBlock:", +[](OBObject* self, OBSel, std::function<void(int32_t, bool*)> block) {
            static const OBSel sel = obSel("enumeratePropertiesUsingBlock:");
            if (!obRespondsToSelector(self, sel)) return;
            // The caller's block runs inside the safe call, so it is covered by the same guard as
            // the engine's enumeration. Without the selector the block is never called.
            if (__RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, sel, block); })) RVAccessibilityAbort();
        });

    // The lists are static so that the capture-free lambdas below can reach them and they outlive
    // this function. Those lambdas are needed because the closure from once holds a capture and
    // cannot become a plain function pointer. Order is part of the result, so a new entry belongs
    // at its position in the order.
    static auto shapes = once([] {
        return localizedList({"Line", "LineArrow", "ConnectionLine", "Square", "RoundRect", "Circle", "Triangle", "Isosceles",
                              "Arrow", "DoubleArrow", "Diamond", "RoundQuoteBubble", "BoxQuoteBubble", "Pentagon", "Star"});
    });
    static auto tables = once([] { return localizedList({"table.headers", "table.basic", "table.plain", "table.sums"}); });
    // Runs parallel to the table names: entry i here explains entry i there, four in each, so both
    // lists must change together.
    static auto tableHelps = once(
        [] { return localizedList({"table.headers.help", "table.basic.help", "table.plain.help", "table.sums.help"}); });
    static auto textboxes = once([] {
        return localizedList({"textbox.body", "textbox.title", "textbox.heading", "textbox.heading.alternate", "textbox.caption",
                              "textbox.list"});
    });
    RVAccessibilitySafeCategoryDefinition("RVSThemeAccessibility", "RVSTheme")
        .method("rvaxOrderedShapeDescriptions", +[](OBObject* s, OBSel c) { return shapes(s, c); })
        .method("rvaxOrderedTableDescriptions", +[](OBObject* s, OBSel c) { return tables(s, c); })
        .method("rvaxOrderedTableHelps", +[](OBObject* s, OBSel c) { return tableHelps(s, c); })
        .method("rvaxOrderedTextboxDescriptions", +[](OBObject* s, OBSel c) { return textboxes(s, c); });

    // Serves as both label and friendly name: "harbour_at-night.png" is spoken as "harbour at
    // night". rvaxFilename keeps the stored name as it is.
    auto friendly = +[](OBObject* self, OBSel) {
        return RVAccessibilityFriendlyFilename(rvaxValueForKey(self, "filename").stringValue());
    };
    RVAccessibilitySafeCategoryDefinition("RVPDataAccessibility", "RVPData")
        .method("rvaxLabel", friendly)
        .method("rvaxFriendlyFilename", friendly)
        .method("rvaxFilename", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "filename").stringValue(); });
}
