// Shapes speak their kind, style and comment (a plain shape stays a container;
// derived text shapes decide whether it is an element), and container reps list
// their child reps.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Read when a method runs, not when it is defined, so it can be filled in at the end of
// registration. RVAccessibilitySuper needs it to tell which category's inherited method to call.
OBClass* category = nullptr;

Ref<OBObject> shapeInfo(OBObject* self) { return rvaxReadAs(self, "shapeInfo", "RVDShapeInfoAccessibility"); }

// Gives an empty string when the shape info cannot be read, so callers can join the result without
// checking.
std::string shapeInfoText(OBObject* self, const char* selector) {
    Ref<OBObject> info = shapeInfo(self);
    return info ? obSend<std::string>(info.get(), obSel(selector)) : std::string();
}

// The setting belongs to the canvas controller, so a rep without a controller is not ignored.
bool isIgnored(OBObject* self, OBSel) {
    Ref<OBObject> icc = obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController"));
    return icc && obSend<bool>(icc.get(), obSel("rvaxShapeRepsAreIgnored"));
}

std::string shapeLabel(OBObject* self, OBSel) {
    return rvaxJoined({obSend<std::string>(self, obSel("rvaxLockedLabel")), shapeInfoText(self, "rvaxShapeTypeDescription")});
}

// Joins label, style name, size, angle and locked hint, in that order. Each link of the key path
// may be absent, and then only the part that depends on it stays empty: no style costs the style
// name but not the size.
std::string helpDescription(OBObject* self, OBSel) {
    Ref<OBObject> info = rvaxValueForKey(self, "shapeInfo").object();
    Ref<OBObject> style = info ? rvaxValueForKey(info.get(), "shapeStyle").object() : nullptr;
    // The name comes from the document's style object, so its length is bounded before it is
    // spoken.
    const std::string styleName = style ? rvaxBoundedSpokenText(rvaxValueForKey(style.get(), "name").stringValue()) : std::string();
    Ref<OBObject> layout = rvaxValueForKey(self, "shapeLayout").object();
    Ref<OBObject> geometry = layout ? rvaxValueForKey(layout.get(), "layoutInfoGeometry").object() : nullptr;
    Ref<OBObject> icc = obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController"));
    std::string size, angle;
    // The controller turns points into ruler units, so both it and the geometry are required.
    // Without a controller the angle is left out along with the size.
    if (geometry && icc) {
        const GFSize s = rvaxGFSizeValueForKey(geometry.get(), "size");
        const OBSel ruler = obSel("rvaxDescriptionOfPointValueConvertedToRulerUnit:");
        size = obStringWithFormat(RVAccessibilityLocalizedString("object.size.formatter"), obSend<std::string>(icc.get(), ruler, s.width),
                                  obSend<std::string>(icc.get(), ruler, s.height));
        const double a = rvaxDoubleValueForKey(geometry.get(), "angle");
        // An angle of exactly 0 says nothing, while 30 fills in the localized angle text.
        if (a != 0) angle = obStringWithFormat(RVAccessibilityLocalizedString("shape.angle"), a);
    }
    // shapeLabel does not use its selector argument, so an empty one will do. This is a direct C++
    // call: a different "rvaxShapeLabel" on a derived class would not be picked up here.
    return rvaxJoined({shapeLabel(self, {}), styleName, size, angle, obSend<std::string>(self, obSel("rvaxLockedHint"))});
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDShapeRepAccessibility);

// The rep category is registered first because both definitions below name it as their parent.
void obRegisterRVDShapeRepAccessibility(OBRegistry& r) {
    obRegisterRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("RVDShapeRepAccessibility", "RVDShapeRep", "RVDRepAccessibility");
    // The inherited answer comes first, so being ignored can turn an element off but can never
    // turn one on.
    d.method("isAccessibilityElement",
             +[](OBObject* self, OBSel sel) { return RVAccessibilitySuper<bool>(category, self, sel) && !isIgnored(self, {}); })
        .method("accessibilityLabel",
                +[](OBObject* self, OBSel) {
                    return rvaxJoined({shapeLabel(self, {}), obSend<bool>(self, obSel("rvaxHasComment"))
                                                                 ? RVAccessibilityLocalizedString("annotation.object.has.comment")
                                                                 : std::string()});
                })
        .method("accessibilityHint",
                +[](OBObject* self, OBSel sel) {
                    // The style name goes ahead of the inherited hint, as in "Fill, Double tap to
                    // select."
                    return rvaxJoined({shapeInfoText(self, "rvaxShapeStyleName"), RVAccessibilitySuper<std::string>(category, self, sel)});
                })
        .method("rvaxShapeInfo", +[](OBObject* self, OBSel) { return shapeInfo(self); })
        .method("rvaxShapeTypeDescription",
                +[](OBObject* self, OBSel) {
                    Ref<OBObject> info = rvaxValueForKey(self, "shapeInfo").object();
                    Ref<OBObject> source = info ? rvaxValueForKey(info.get(), "pathSource").object() : nullptr;
                    // A path source need not answer "rvaxLabel"; for one that does not, the
                    // shape's kind is left empty.
                    return source && obRespondsToSelector(source.get(), obSel("rvaxLabel")) ? obSend<std::string>(source.get(), obSel("rvaxLabel"))
                                                                                            : std::string();
                })
        .method("rvaxShapeLabel", &shapeLabel)
        .method("rvaxHelpDescription", &helpDescription)
        .method("rvaxIsIgnored", &isIgnored)
        .method("rvaxKnobLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("shape"); });
    // Has to be set before the label, hint or element methods are used, since two of them call the
    // inherited version through it.
    category = d.categoryClass();

    // No class is kept for this category, because its one method never calls an inherited version.
    RVAccessibilitySafeCategoryDefinition("RVDContainerRepAccessibility", "RVDContainerRep", "RVDRepAccessibility")
        .method("rvaxChildReps", +[](OBObject* self, OBSel) { return rvaxObjectsOf(rvaxValueForKey(self, "childReps")); });
}
