// Layouts: the inspector's geometry spoken in rep hints, the rep of a layout,
// the announcement of a drag, and a text layout's attachments and fields told
// their controller when the layout is invalidated.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <cmath>
#include <functional>

namespace {

// Set at the end of registration; dragBy and invalidate pass it along to reach the implementations
// they wrap.
OBClass* category = nullptr;

// Walks from the layout through its layout controller and canvas to the interactive canvas
// controller. A gap anywhere on the way gives null, which callers treat as "not on a canvas".
Ref<OBObject> canvasController(OBObject* self) {
    Ref<OBObject> controller = rvaxValueForKey(self, "layoutController").object();
    Ref<OBObject> canvas = controller ? rvaxReadAs(controller.get(), "canvas", "RVDCanvasAccessibility") : nullptr;
    return canvas ? obSend<Ref<OBObject>>(canvas.get(), obSel("rvaxInteractiveCanvasController")) : nullptr;
}

// The inspector's geometry: a layout geometry, or the info's own (whose category answers the same questions).
Ref<OBObject> inspectorGeometry(OBObject* self, OBSel) {
    Ref<OBObject> geometry = rvaxValueForKey(self, "inspectorGeometry").object();
    if (!geometry) return nullptr;
    // The info's geometry is tried first; when the cast gives null, the object is taken as a
    // layout geometry instead.
    if (Ref<OBObject> info = rvaxCastAs(geometry.get(), "RVDInfoGeometryAccessibility", false)) return info;
    return rvaxCastAs(geometry.get(), "RVDLayoutGeometryAccessibility");
}

// The sign picks the phrase and the number is spoken without it: -12 across becomes "12 points
// left". Zero gives an empty string, so that an axis without movement adds nothing to the
// announcement. Positive y means down.
std::string movement(double distance, const char* positive, const char* negative) {
    if (distance == 0) return {};
    return obStringWithFormat(RVAccessibilityLocalizedString(distance > 0 ? positive : negative), std::fabs(distance));
}

void dragBy(OBObject* self, OBSel sel, GFPoint offset) {
    // The layout is moved before anything is spoken, and the move happens even when the early
    // returns below keep the announcement away.
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, offset);
    OBClass* reps = RVAccessibilitySafeCategoryClassNamed("RVDRepAccessibility");
    OBObject* repClass = OBRegistry::shared().classNamed("RVDRep");
    if (!reps || !repClass || !obRespondsToSelector(repClass, obSel("rvaxCurrentRepDragOffset"))) return;
    // The last announced offset is kept on the rep class, not on this layout. When several layouts
    // are dragged together by the same offset, the first one speaks and stores it, and the others
    // then find no difference and stay silent.
    const GFPoint last = obSend<GFPoint>(repClass, obSel("rvaxCurrentRepDragOffset"));
    // Silent while both axes are within 2 points of the last announced offset. After (-12, 4), an
    // offset of (-13, 5) says nothing, but (-15, 5) is 3 away in x and is spoken.
    if (std::fabs(last.x - offset.x) <= 2 && std::fabs(last.y - offset.y) <= 2) return;
    const std::string horizontal = movement(offset.x, "moving.object.right", "moving.object.left");
    const std::string vertical = movement(offset.y, "moving.object.down", "moving.object.up");
    // The larger movement comes first. The comparison is strict, so equal distances such as (10,
    // 10) put the vertical part first.
    const std::string text = std::fabs(offset.x) > std::fabs(offset.y) ? rvaxJoined({horizontal, vertical}) : rvaxJoined({vertical, horizontal});
    UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(text));
    UXAccessibility::postNotification(UXAccessibilityElementMovedNotification);
    // Stored just after an announcement. If silent offsets were stored too, a slow drag in steps
    // of 1 point would never pass the threshold.
    obSend<void>(repClass, obSel("rvaxSetCurrentRepDragOffset:"), offset);
}

void invalidate(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    // The general layout answers null here, so the work below is done for layouts whose own
    // category supplies a storage.
    Ref<OBObject> storage = obSend<Ref<OBObject>>(self, obSel("rvaxStorage"));
    if (!storage) return;
    Ref<OBObject> icc = canvasController(self);
    if (!icc) return;
    // Declared as std::function and not auto, so that obSend passes that type and not the lambda's
    // private one. The lambda holds its own reference to the controller, and parts that do not
    // know the setter are passed over.
    const std::function<void(OBObject*)> tell = [icc](OBObject* part) {
        static const OBSel set = obSel("rvaxSetParentInteractiveCanvasController:");
        if (part && obRespondsToSelector(part, set)) obSend<void>(part, set, icc.get());
    };
    // Attachments, footnote references and smart fields are listed through separate selectors.
    // Each is checked on its own, so a storage that lacks one of them still has the others told.
    for (const char* each : {"rvaxEnumerateAttachmentsUsingBlock:", "rvaxEnumerateFootnoteReferenceAttachmentsUsingBlock:",
                             "rvaxEnumerateSmartFieldsUsingBlock:"})
        if (obRespondsToSelector(storage.get(), obSel(each))) obSend<void>(storage.get(), obSel(each), tell);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDLayoutAccessibility);

void obRegisterRVDLayoutAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVDLayoutAccessibility", "RVDLayout");
    d.method("rvaxInspectorGeometry", &inspectorGeometry)
        .method("rvaxStorage", +[](OBObject*, OBSel) { return Ref<OBObject>(); })
        .method("rvaxRepForLayout",
                +[](OBObject* self, OBSel) {
                    // The layout does not know its rep; the canvas controller maps one to the
                    // other, so a layout without a controller has no rep to give.
                    Ref<OBObject> icc = canvasController(self);
                    return icc ? obSend<Ref<OBObject>>(icc.get(), obSel("rvaxRepForLayout:"), self) : Ref<OBObject>();
                })
        .method("dragBy:", &dragBy)
        .method("invalidate", &invalidate);
    // Has to be set before a layout is dragged or invalidated, since both methods hand it to the
    // super call.
    category = d.categoryClass();

    RVAccessibilitySafeCategoryDefinition("RVDShapeLayoutAccessibility", "RVDShapeLayout", "RVDLayoutAccessibility");
}
