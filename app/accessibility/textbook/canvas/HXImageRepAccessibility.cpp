// A textbook image speaks the first label its chain finds (the author's description, the audio it
// plays, its gallery's caption, its gutter's label, the caption beside it, a pop-up, an expanded
// state), and is left out without one unless it can be pressed or belongs to a gallery.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/textbook/canvas/HXAXImageLabelChain.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Null until registration ends; isElementIgnored and shouldHitTest pass it to
// RVAccessibilitySuperOr to reach the answer beneath this category.
OBClass* category = nullptr;

Ref<OBObject> parentOf(OBObject* rep) { return rvaxValueForKey(rep, "parentRep").object(); }

// A null object or one without the selector gives an empty string. The label chain takes that as
// no label and asks its next source, so callers need no checks of their own.
std::string answer(OBObject* object, const char* selector) {
    const OBSel sel = obSel(selector);
    return object && obRespondsToSelector(object, sel) ? obSend<std::string>(object, sel) : std::string();
}

// The widget categories answer these once they are in the program; until then the steps are passed over.
Ref<OBObject> parentAudioRep(OBObject* self, OBSel) {
    Ref<OBObject> parent = parentOf(self);
    return Ref<OBObject>(hxaxCastToCategoryOrTarget("HXWAudioRepAccessibility", "HXWAudioRep", parent.get()));
}

// Climbs from the image to its canvas controller, to that controller's delegate, which must be a
// paged or zoomable canvas controller, and on to the delegate of that, which must be a gallery
// rep. A missing link or a wrong kind on the way gives null, which callers read as not being part
// of a gallery.
Ref<OBObject> relatedGalleryRep(OBObject* self, OBSel) {
    Ref<OBObject> icc = obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController"));
    Ref<OBObject> owner = icc ? rvaxValueForKey(icc.get(), "delegate").object() : nullptr;
    OBObject* pager = hxaxCastToCategoryOrTarget("HXWPagedCanvasControllerAccessibility", "HXWPagedCanvasController", owner.get());
    if (!pager) pager = hxaxCastToCategoryOrTarget("HXWZoomableCanvasControllerAccessibility", "HXWZoomableCanvasController", owner.get());
    Ref<OBObject> gallery = pager ? rvaxValueForKey(pager, "delegate").object() : nullptr;
    return Ref<OBObject>(hxaxCastToCategoryOrTarget("HXWGalleryRepAccessibility", "HXWGalleryRep", gallery.get()));
}

// Starts at the parent, so the image itself is never tested. The first gutter met ends the climb
// even if its label is empty, and the depth limit ends it should the parent chain loop.
std::string gutterLabel(OBObject* self) {
    Ref<OBObject> at = parentOf(self);
    for (int depth = 0; at && depth < UXAccessibility::MaximumDepth; ++depth, at = parentOf(at.get()))
        if (OBObject* gutter = hxaxCastToCategoryOrTarget("HXWGutterRepAccessibility", "HXWGutterRep", at.get())) return answer(gutter, "rvaxLabel");
    return {};
}

// A drawables widget keeps its caption as a text shape, normally after the image.
std::string siblingCaptionText(OBObject* self, OBSel) {
    Ref<OBObject> parent = parentOf(self);
    OBClass* widget = obClassNamed("HXWDrawablesWidgetRep");
    // Other parents may hold text shapes that have nothing to do with the image, so only a
    // drawables widget is searched.
    if (!parent || !widget || !obIsKindOfClass(parent.get(), widget)) return {};
    const std::vector<Ref<OBObject>> children = obSend<std::vector<Ref<OBObject>>>(parent.get(), obSel("rvaxChildReps"));
    // Walks backwards because the caption normally follows the image: with children image, shape
    // A, shape B, it is B that is read.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        OBObject* shape = rvaxTextCast("RVWPShapeRepAccessibility", it->get(), false);
        if (!shape) continue;
        Ref<OBObject> contained = obSend<Ref<OBObject>>(shape, obSel("rvaxContainedRep"));
        Ref<OBObject> storage = contained ? obSend<Ref<OBObject>>(contained.get(), obSel("rvaxStorage")) : nullptr;
        // The first text shape found from the end settles the answer. If it has no contained rep
        // or no storage the result is empty, and earlier shapes are not tried.
        return storage ? rvaxTextBounded(obSend<std::string>(storage.get(), obSel("rvaxString"))) : std::string();
    }
    return {};
}

// The order of the sources is their priority, and an empty string passes the turn to the next. The
// lambdas capture self and info by reference, which holds because the chain is run to its end
// inside this call.
std::string label(OBObject* self, OBSel) {
    Ref<OBObject> info = obSend<Ref<OBObject>>(self, obSel("rvaxInfo"));
    return HXAXImageLabelChain::label({
        [&] { return answer(info.get(), "rvaxUserProvidedDescription"); },
        [&] { return answer(parentAudioRep(self, {}).get(), "hxaxMediaLabel"); },
        [&] { return answer(relatedGalleryRep(self, {}).get(), "hxaxCaptionForCurrentItem"); },
        [&] { return gutterLabel(self); },
        [&] { return siblingCaptionText(self, {}); },
        [&] { return info && rvaxValueForKey(info.get(), "popUpInfo").object() ? HXAccessibilityLocalizedString("widgets.popup.image") : std::string(); },
        [&] {
            // The protocol is checked before isExpanded is read, so the key is asked only of a
            // layout that is a widget layout.
            Ref<OBObject> layout = rvaxValueForKey(self, "layout").object();
            const bool expanded = layout && obConformsToProtocol(layout.get(), "HXWWidgetLayout") && rvaxBoolValueForKey(layout.get(), "isExpanded");
            return expanded ? HXAccessibilityLocalizedString("widgets.expanded.image") : std::string();
        },
    });
}

int64_t pressableAction(OBObject* self, OBSel) { return rvaxIntegerValueForKey(self, "pressableAction"); }

// All three must hold for the image to be left out: the base ignores it, its pressable action is
// 0, and it has no gallery. If the base says true but the action is 2, the image stays. If the
// base says false, the other two are not looked at.
bool isElementIgnored(OBObject* self, OBSel sel) {
    return RVAccessibilitySuperOr<bool>(false, category, self, sel) && pressableAction(self, {}) == 0 && !relatedGalleryRep(self, {});
}

// Can only widen the base's answer: a true from the base stands, and a false becomes true while
// the shared controller says accessibility elements are needed.
bool shouldHitTest(OBObject* self, OBSel sel) {
    return RVAccessibilitySuperOr<bool>(false, category, self, sel) || RVAccessibility::sharedInstance()->needsAccessibilityElements();
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXImageRepAccessibility);
void obRegisterHXRVDImageRepAccessibility(OBRegistry&);

void obRegisterHXImageRepAccessibility(OBRegistry& r) {
    obRegisterHXRVDImageRepAccessibility(r);  // the base first
    RVAccessibilitySafeCategoryDefinition d("HXImageRepAccessibility", "HXImageRep", "HXRVDImageRepAccessibility");
    d.method("hxaxPressableAction", &pressableAction)
        .method("hxaxParentAudioRep", &parentAudioRep)
        .method("hxaxIsContainedInAudioRep", +[](OBObject* self, OBSel) { return bool(parentAudioRep(self, {})); })
        .method("hxaxRelatedGalleryRep", &relatedGalleryRep)
        .method("hxaxIsPartOfAGallery", +[](OBObject* self, OBSel) { return bool(relatedGalleryRep(self, {})); })
        .method("hxaxSibilingCaptionText", &siblingCaptionText)
        .method("rvaxLabel", &label)
        // The engine's image answers its own label directly: the chain is what the reader speaks.
        .method("accessibilityLabel", &label)
        .method("p_shouldHitTest", &shouldHitTest)
        .method("hxaxIsElementIgnored", &isElementIgnored);
    category = d.categoryClass();
}
