// Strokes: the pattern (solid, dashed, the engine's named strokes), width and
// colour; picture frames by their frame name.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Only the addresses serve, as keys for the two flags attached to a pattern object. They must stay
// two separate variables, or setting one flag would set the other; their values are not read.
const char kSeparatorStroke = 0, kDefaultStroke = 0;

// A null stroke is answered before its pattern is read. Otherwise the pattern object is asked for
// its own description, which ends in patternDescription below.
std::string strokePatternDescription(OBObject* self, OBSel) {
    if (rvaxBoolValueForKey(self, "isNullStroke")) return RVAccessibilityLocalizedString("stroke.emptyPattern");
    return rvaxDescriptionOf(rvaxDescriptionReadAs(self, "pattern", "RVDStrokePatternAccessibility").get(), "rvaxDescription");
}

// The checks run from flags to names: default first, then separator, then the engine's patterns. A
// pattern with both flags therefore speaks as the default line. A separator is silent on purpose
// and returns before the search, so it files no report.
std::string patternDescription(OBObject* self, OBSel) {
    if (__RVAccessibilityGetAssociatedBool(self, &kDefaultStroke)) return RVAccessibilityLocalizedString("stroke.default");
    if (__RVAccessibilityGetAssociatedBool(self, &kSeparatorStroke)) return {};
    // Each name does two jobs: it is read from the RVDStrokePattern class to get the pattern to
    // compare with, and it ends the string key, so "longDashPattern" gives
    // "stroke.longDashPattern". Renaming an entry needs both the class value and the string to
    // match.
    for (const char* name :
         {"solidPattern", "emptyPattern", "shortDashPattern", "mediumDashPattern", "longDashPattern", "roundDashPattern"})
        if (rvaxObjectsEqual(rvaxClassValue("RVDStrokePattern", name).get(), self))
            return RVAccessibilityLocalizedString(obStringWithFormat("stroke.%@", std::string(name)));
    // A custom dash pattern with neither flag ends here: the caller gets an empty string and the
    // report carries the pattern's own description.
    rvaxDescriptionReport(obStringWithFormat("No name for stroke was found: %@", self->description()));
    return {};
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDStrokeAccessibility);

// The category names are used as strings elsewhere: the stroke methods read "pattern" as
// RVDStrokePatternAccessibility and "color" as RVUColorAccessibility. Renaming one means changing
// those reads too.
void obRegisterRVDStrokeAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVDStrokeAccessibility", "RVDStroke")
        .method("accessibilityLabel",
                +[](OBObject* self, OBSel) {
                    // A label set by the user wins. The fallback is sent as a selector, not called
                    // as a function, so a smart stroke that replaces rvaxStrokePatternDescription
                    // speaks its own words here.
                    OBValue own = rvaxValueForKey(self, "accessibilityUserDefinedLabel");
                    // Empty when nothing was set: the stroke then speaks its pattern.
                    return own.isString() && !own.string().empty() ? own.string()
                                                                  : rvaxDescriptionOf(self, "rvaxStrokePatternDescription");
                })
        .method("rvaxStrokePattern",
                +[](OBObject* self, OBSel) { return rvaxDescriptionReadAs(self, "pattern", "RVDStrokePatternAccessibility"); })
        .method("rvaxStrokeIsEmpty", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isNullStroke"); })
        .method("rvaxStrokePatternDescription", &strokePatternDescription)
        .method("rvaxStrokeWidthDescription",
                +[](OBObject* self, OBSel) {
                    // The plural form starts above 1, so 2 gives "2 points", while 1 and 0.5 both
                    // take the singular. The localized string is itself the format that receives
                    // the width.
                    const double width = rvaxDoubleValueForKey(self, "width");
                    return obStringWithFormat(
                        RVAccessibilityLocalizedString(width > 1 ? "stroke.width.plural" : "stroke.width.singular"), width);
                })
        .method("rvaxStrokeColorDescription",
                +[](OBObject* self, OBSel) {
                    // This uses the colour's style text, so the luminance number follows the
                    // colour name.
                    return rvaxDescriptionOf(rvaxDescriptionReadAs(self, "color", "RVUColorAccessibility").get(),
                                             "rvaxStyleInfoDescription");
                })
        .method("_rvaxStrokeColor", +[](OBObject* self, OBSel) { return rvaxDescriptionReadAs(self, "color", "RVUColorAccessibility"); })
        .method("_rvaxStrokeWidth", +[](OBObject* self, OBSel) { return rvaxDoubleValueForKey(self, "width"); });

    // Only the pattern words differ; width and colour are answered by the stroke category.
    RVAccessibilitySafeCategoryDefinition("RVDSmartStrokeAccessibility", "RVDSmartStroke", "RVDStrokeAccessibility")
        .method("rvaxStrokePatternDescription", +[](OBObject* self, OBSel) {
            // The stroke name goes into the key unchanged, file extension included:
            // "chalkTexture.png" looks up "stroke.chalkTexture.png".
            return RVAccessibilityLocalizedString(obStringWithFormat("stroke.%@", rvaxValueForKey(self, "strokeName").stringValue()));
        });

    // One fixed key serves for the label; the brush's name is not read.
    RVAccessibilitySafeCategoryDefinition("RVDBrushStrokeAccessibility", "RVDBrushStroke")
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("stroke.chalkTexture.png"); });

    // The leading plus turns the lambda into a plain function pointer, so the same function can
    // serve both selectors below. A frame named "Chrome" looks up "frame.Chrome". Since this
    // replaces the stroke's label, a frame without a name is silent and does not fall back to its
    // pattern.
    auto frameDescription = +[](OBObject* self, OBSel) {
        Ref<OBObject> spec = rvaxValueForKey(self, "mSpec").object();
        OBValue name = spec ? rvaxValueForKey(spec.get(), "mFrameName") : OBValue();
        // Stops here for a missing spec, a missing name or an empty one, which would otherwise
        // look up the bare key "frame.".
        if (!name.isString() || name.string().empty()) return std::string();
        return RVAccessibilityLocalizedString(obStringWithFormat("frame.%@", name.string()));
    };
    RVAccessibilitySafeCategoryDefinition("RVDFrameAccessibility", "RVDFrame", "RVDStrokeAccessibility")
        .method("accessibilityLabel", frameDescription)
        .method("rvaxFrameDescription", frameDescription);

    // Both flags belong to the single pattern object they are set on. patternDescription reads
    // them on every call, so a change is heard the next time the pattern is described.
    RVAccessibilitySafeCategoryDefinition("RVDStrokePatternAccessibility", "RVDStrokePattern")
        .method("rvaxIsSeparatorStroke", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kSeparatorStroke); })
        .method("rvaxSetSeparatorStroke:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kSeparatorStroke, v); })
        .method("rvaxIsDefaultStroke", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kDefaultStroke); })
        .method("rvaxSetDefaultStroke:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kDefaultStroke, v); })
        .method("rvaxDescription", &patternDescription)
        .method("_rvaxStrokePattern", +[](OBObject* self, OBSel) { return rvaxIntValueForKey(self, "patternType"); })
        .classMethod("rvaxSolidPatternDescription",
                     +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("stroke.solidPattern"); });
}
