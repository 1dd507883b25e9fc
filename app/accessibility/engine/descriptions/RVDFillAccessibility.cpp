// Fills: the kind of fill, its reference colour, named colour fills, gradient
// kinds and stop colours, image-fill techniques.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"

#include <vector>

namespace {

// Each row pairs a class-level selector on the colour fill class with the localization key for its
// spoken name.
const std::pair<const char*, const char*> kNamedColorFills[] = {
    {"blackColor", "color.black"},   {"whiteColor", "color.white"},   {"grayColor", "color.gray"},
    {"redColor", "color.red"},       {"greenColor", "color.green"},   {"blueColor", "color.blue"},
    {"cyanColor", "color.cyan"},     {"yellowColor", "color.yellow"}, {"magentaColor", "color.magenta"},
    {"orangeColor", "color.orange"}, {"purpleColor", "color.purple"},
};

// Built once, even when the class is missing (it then stays empty).
const std::vector<std::pair<Ref<OBObject>, std::string>>& namedColorFills() {
    // Filled on the first call and kept for the life of the process, with the names localized at
    // that moment. The table also holds a strong reference to each fill in it.
    static const std::vector<std::pair<Ref<OBObject>, std::string>> table = [] {
        std::vector<std::pair<Ref<OBObject>, std::string>> made;
        // A selector that yields no fill drops its row, so the table can be shorter than the list
        // and its indices need not match.
        for (auto [selector, key] : kNamedColorFills)
            if (Ref<OBObject> fill = rvaxClassValue("RVDColorFill", selector)) made.emplace_back(fill, RVAccessibilityLocalizedString(key));
        return made;
    }();
    return table;
}

// The position in keys is the numeric value being described, so the keys must stay in the order of
// those values. With two keys, 1 gives the second text, while 2 and -1 give an empty string.
std::string localizedOrNone(int64_t index, std::initializer_list<const char*> keys) {
    if (index < 0 || size_t(index) >= keys.size()) return {};
    return RVAccessibilityLocalizedString(keys.begin()[index]);
}

// Null is a valid input meaning no fill and gets its own text. An object that is not an RVDFill
// gets an empty string instead, so the two cases can be told apart.
std::string fillDescription(OBObject*, OBSel, OBObject* fill) {
    if (!fill) return RVAccessibilityLocalizedString("fill.none");
    const OBClass* target = OBRegistry::shared().classNamed("RVDFill");
    if (!target || !obIsKindOfClass(fill, target)) return {};
    return rvaxDescriptionOf(fill, "rvaxStyleInfoDescription");
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDFillAccessibility);

// The general gradient category is defined before the angle gradient one, which names it as its
// parent.
void obRegisterRVDFillAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVDFillAccessibility", "RVDFill")
        .method("rvaxFillType", +[](OBObject* self, OBSel) { return rvaxIntValueForKey(self, "fillType"); })
        .method("rvaxReferenceColor",
                +[](OBObject* self, OBSel) { return rvaxDescriptionReadAs(self, "referenceColor", "RVUColorAccessibility"); })
        .method("rvaxStyleInfoDescription",
                +[](OBObject* self, OBSel) {
                    // The base version only reports that a subclass has to supply the description,
                    // then answers with an empty string. fillDescription passes that on as it is.
                    rvaxReportAbstract("RVDFillAccessibility", "rvaxStyleInfoDescription", self);
                    return std::string();
                })
        .classMethod("rvaxDescriptionForFill:", &fillDescription)
        .adopts("RVAccessibilityStyleInfoProvider");

    RVAccessibilitySafeCategoryDefinition("RVDColorFillAccessibility", "RVDColorFill")
        .method("accessibilityLabel",
                +[](OBObject* self, OBSel) {
                    // The match is by equality, not only identity, so a fill made elsewhere gets a
                    // name if the table's fill considers it equal. The first match in table order
                    // wins, and a fill matching none is called unlabeled.
                    for (const auto& [fill, name] : namedColorFills())
                        if (rvaxObjectsEqual(fill.get(), self)) return name;
                    return RVAccessibilityLocalizedString("unlabeled.color");
                })
        .method("rvaxColorFillName",
                +[](OBObject* self, OBSel) {
                    // A missing colour ends up as a null object here, for which rvaxDescriptionOf
                    // answers with an empty string.
                    return rvaxDescriptionOf(rvaxDescriptionReadAs(self, "color", "RVUColorAccessibility").get(),
                                             "rvaxStyleInfoDescription");
                })
        .method("_rvaxColor", +[](OBObject* self, OBSel) { return rvaxDescriptionReadAs(self, "color", "RVUColorAccessibility"); });

    RVAccessibilitySafeCategoryDefinition("RVDGradientAccessibility", "RVDGradient")
        .method("rvaxGradientTypeDescription",
                +[](OBObject* self, OBSel) {
                    // The key is read as unsigned and then made signed. A value too large for the
                    // signed type turns negative and is refused like any other index out of range.
                    return localizedOrNone(int64_t(rvaxUnsignedIntegerValueForKey(self, "gradientType")),
                                           {"gradient.linear", "gradient.radial"});
                })
        .method("rvaxGradientColorDescriptions",
                +[](OBObject* self, OBSel) {
                    std::vector<std::string> out;
                    // Kept in a named variable so that the boxed value outlives the loop over its
                    // array.
                    const OBValue stops = rvaxValueForKey(self, "gradientStops");
                    // Stops with no description are skipped, so the result may have fewer entries
                    // than there are stops, and position i in it is not necessarily stop i.
                    for (const OBValue& stop : stops.array())
                        if (std::string d = rvaxDescriptionOf(stop.object().get(), "rvaxColorDescription"); !d.empty())
                            out.push_back(d);
                    return out;
                })
        .method("_rvaxGradientStops", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "gradientStops"); })
        .method("_rvaxGradientType", +[](OBObject* self, OBSel) { return rvaxUnsignedIntegerValueForKey(self, "gradientType"); });

    // Only the label is defined here; the type and stop colour descriptions come from the parent
    // category.
    RVAccessibilitySafeCategoryDefinition("RVDAngleGradientAccessibility", "RVDAngleGradient", "RVDGradientAccessibility")
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("gradient.fill"); });

    RVAccessibilitySafeCategoryDefinition("RVDGradientStopAccessibility", "RVDGradientStop")
        .method("rvaxColorDescription",
                +[](OBObject* self, OBSel) {
                    // The same route as for a colour fill: the stop's colour describes itself, and
                    // a stop without a readable colour gives an empty string, which the gradient's
                    // list then leaves out.
                    return rvaxDescriptionOf(rvaxDescriptionReadAs(self, "color", "RVUColorAccessibility").get(),
                                             "rvaxStyleInfoDescription");
                })
        .method("rvaxColor", +[](OBObject* self, OBSel) { return rvaxDescriptionReadAs(self, "color", "RVUColorAccessibility"); });

    RVAccessibilitySafeCategoryDefinition("RVDImageFillAccessibility", "RVDImageFill")
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("image.fill"); })
        .method("rvaxFillTechniqueDescription",
                +[](OBObject* self, OBSel) {
                    // Techniques 0 to 4 map to the keys in this order, so 2 gives the tile text
                    // and 5 gives an empty string. A new technique needs its key at the matching
                    // position.
                    return localizedOrNone(rvaxIntValueForKey(self, "technique"),
                                           {"fill.technique.natural", "fill.technique.stretch", "fill.technique.tile",
                                            "fill.technique.scale.fill", "fill.technique.scale.fit"});
                })
        .method("rvaxFillTechnique", +[](OBObject* self, OBSel) { return rvaxIntValueForKey(self, "technique"); })
        .method("rvaxImageData", +[](OBObject* self, OBSel) { return rvaxDescriptionReadAs(self, "imageData", "RVPDataAccessibility"); })
        .method("rvaxTintColor", +[](OBObject* self, OBSel) { return rvaxDescriptionReadAs(self, "tintColor", "RVUColorAccessibility"); });
}
