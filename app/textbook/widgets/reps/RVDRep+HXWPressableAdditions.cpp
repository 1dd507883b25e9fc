/*
 * Decides what a press on a widget's rep does, from the info behind the rep: whether that info has
 * a pop-up, and whether the rep class it names can be shown full screen. The hxw functions send
 * runtime messages; the impl_ functions receive them and call the hxwDefault functions, which send
 * again for the info and the pop-up. So a rep class that overrides just infoForPressable changes
 * the other answers too. An override that wants the engine's answer must call the hxwDefault
 * function, because the sending one would come straight back to it.
 */
#include "app/textbook/widgets/reps/RVDRep+HXWPressableAdditions.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvutility/RVUDevice.h"

OB_REGISTERS_FN(hxwRegisterRepPressableAdditions);

namespace {
// The class is looked up by name at run time; a null object or a name with no class behind it is
// simply no match.
bool isKindOfNamed(const OBObject* object, const char* className) {
    const OBClass* cls = obClassNamed(className);
    return object && cls && obIsKindOfClass(object, cls);
}

// A target that is null or lacks the method answers false, so the question can be put to a class
// that may not have it.
bool askBool(OBObject* target, const char* selector) {
    if (!target) return false;
    const OBSel sel = obSel(selector);
    return obRespondsToSelector(target, sel) && obSend<bool>(target, sel);
}

// The rep class the pressable info names, and whether it can be shown full screen.
bool repClassIsExpandable(OBObject* info) {
    auto* engineInfo = dynamic_cast<RVDInfo*>(info);
    OBClass* repClass = engineInfo ? engineInfo->repClass() : nullptr;
    const OBProtocol* expandable = obProtocolNamed("HXWExpandableRep");
    return repClass && expandable && repClass->conformsTo(expandable);
}

// The textbook's canvas controller in a compact width or height.
bool inCompactTextbookCanvas(RVDRep* rep) {
    OBObject* icc = rep->canvas() ? rep->canvas()->canvasController() : nullptr;
    if (!isKindOfNamed(icc, "HXInteractiveCanvasController")) return false;
    return askBool(icc, "isCompactWidth") || askBool(icc, "isCompactHeight");
}

OBObject* ownersPopUpInfo(OBObject* info) {
    static const OBSel sel = obSel("popUpInfo");
    // Conforming to the protocol is not taken as proof that the method is there, so the selector
    // is checked before it is sent.
    if (!info || !obConformsToProtocol(info, "RVWPopUpOwner") || !obRespondsToSelector(info, sel)) return nullptr;
    return obSend<OBObject*>(info, sel);
}

OBObject* impl_infoForPressable(OBObject* self, OBSel) { return static_cast<RVDRep*>(self)->info(); }
OBObject* impl_popUpInfo(OBObject* self, OBSel) { return hxwDefaultPopUpInfo(static_cast<RVDRep*>(self)); }
int64_t impl_pressableAction(OBObject* self, OBSel) { return hxwDefaultPressableAction(static_cast<RVDRep*>(self)); }
bool impl_allowsAction(OBObject* self, OBSel, int64_t action) { return hxwDefaultAllowsAction(static_cast<RVDRep*>(self), action); }
}  // namespace

OBObject* hxwInfoForPressable(RVDRep* rep) { return rep ? obSend<OBObject*>(rep, OB_SEL("infoForPressable")) : nullptr; }
OBObject* hxwPopUpInfo(RVDRep* rep) { return rep ? obSend<OBObject*>(rep, OB_SEL("popUpInfo")) : nullptr; }
int64_t hxwPressableAction(RVDRep* rep) { return rep ? obSend<int64_t>(rep, OB_SEL("pressableAction")) : 0; }
bool hxwAllowsAction(RVDRep* rep, int64_t action) { return rep && obSend<bool>(rep, OB_SEL("allowsAction:"), action); }

OBObject* hxwDefaultPopUpInfo(RVDRep* rep) {
    OBObject* info = hxwInfoForPressable(rep);
    // The owner's pop-up replaces the info only if it is an engine info; otherwise the info itself
    // stays and may still qualify as a pop-up below.
    if (OBObject* popUp = ownersPopUpInfo(info); dynamic_cast<RVDInfo*>(popUp)) info = popUp;
    return info && obConformsToProtocol(info, "RVWPopUpInfo") ? info : nullptr;
}

int64_t hxwDefaultPressableAction(RVDRep* rep) {
    const bool expandable = repClassIsExpandable(hxwInfoForPressable(rep));
    if (!hxwPopUpInfo(rep)) return expandable ? HXWPressableActionExpand : HXWPressableActionNone;
    // With a pop-up, expanding wins only on a compact textbook canvas; on any other canvas an
    // expandable owner still answers 1, the pop-up.
    return expandable && inCompactTextbookCanvas(rep) ? HXWPressableActionExpand : HXWPressableActionShowPopUp;
}

bool hxwDefaultAllowsAction(RVDRep* rep, int64_t action) {
    switch (action) {
    case HXWPressableActionExpand:
        // Media play in place; they never open full screen from a press.
        for (const char* media : {"HXWAudioRep", "HXWVynMovieRep", "HXWSceneRep"})
            if (isKindOfNamed(rep, media)) return false;
        // This does not ask whether the rep class is expandable, so a plain shape is allowed to
        // expand although its pressableAction is 0.
        return RVUPhoneUI() || !ownersPopUpInfo(hxwInfoForPressable(rep));
    case HXWPressableActionShowPopUp:
        return !isKindOfNamed(rep, "HXWViewportRep") && ownersPopUpInfo(hxwInfoForPressable(rep));
    default:
        return true;
    }
}

void hxwRegisterRepPressableAdditions(OBRegistry& r) {
    r.extend<RVDRep>()
        .function("infoForPressable", &impl_infoForPressable)
        .function("popUpInfo", &impl_popUpInfo)
        .function("pressableAction", &impl_pressableAction)
        .function("allowsAction:", &impl_allowsAction);
}
