/*
 * Puts a class-level permission check in front of the target's own child list, for categories that
 * pass in their class and selector.
 */
#include "app/accessibility/textbook/canvas/HXAXHitTestingChildren.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

std::vector<Ref<RVDRep>> hxaxChildRepsForHitTesting(const OBClass* category, OBObject* self, OBSel sel) {
    static const OBSel allow = obSel("hxaxRepShouldAllowHitTestingOfChildren:");
    OBClass* cls = obClassNamed("RVDRep");
    // A missing RVDRep class or an unanswered selector counts as permission.
    const bool allowed = cls && obRespondsToSelector(cls, allow) ? obSend<bool>(cls, allow, self) : true;
    if (!allowed) return {};
    return RVAccessibilitySuperOr<std::vector<Ref<RVDRep>>>({}, category, self, sel);
}
