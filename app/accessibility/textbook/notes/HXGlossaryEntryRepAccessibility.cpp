// An entry's canvas: its title layer is an element, and the screen reader reaches the content of floating
// pictures as if it lay in the entry, after the entry's other reps.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXTextLayer.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <vector>

namespace {

OBClass* category = nullptr;

std::vector<Ref<RVDRep>> childrenOf(RVDRep* rep) { return obSend<std::vector<Ref<RVDRep>>>(rep, obSel("childReps")); }

// With the reader off this is the class's own hit testing. With it on, the children are gone
// through twice: ordinary ones first, in order, then the contents of each floating one in its
// place. Children A, F and B, where F floats and holds P, give A, B, P; F itself is not in the
// list.
std::vector<Ref<RVDRep>> hitTestingChildren(OBObject* self, OBSel sel) {
    if (!UXAccessibilityStatus::isScreenReaderRunning()) return RVAccessibilitySuper<std::vector<Ref<RVDRep>>>(category, self, sel);
    // If no class is registered under this name, the first pass takes every child and the second
    // adds nothing.
    const OBClass* floating = OBRegistry::shared().classNamed("HXGlossaryEntryFloatingRep");
    const std::vector<Ref<RVDRep>> children = childrenOf(static_cast<RVDRep*>(self));
    std::vector<Ref<RVDRep>> ordered;
    for (const Ref<RVDRep>& child : children)
        if (!floating || !obIsKindOfClass(child.get(), floating)) ordered.push_back(child);
    // The inner list is a copy returned by value, so moving out of it leaves the floating rep's
    // own children untouched.
    for (const Ref<RVDRep>& child : children)
        if (floating && obIsKindOfClass(child.get(), floating))
            for (Ref<RVDRep>& inner : childrenOf(child.get())) ordered.push_back(std::move(inner));
    return ordered;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXGlossaryEntryRepAccessibility);

void obRegisterHXGlossaryEntryRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXGlossaryEntryRepAccessibility", "HXGlossaryEntryRep");
    d.method("p_newTitleLayer",
             +[](OBObject* self, OBSel sel) {
                 Ref<UXTextLayer> title = RVAccessibilitySuper<Ref<UXTextLayer>>(category, self, sel);
                 // The layer may be null, and then it is returned as it came.
                 if (title) obSend<void>(title.get(), obSel("setIsAccessibilityElement:"), true);
                 return title;
             })
        .method("childRepsForHitTesting", &hitTestingChildren);
    category = d.categoryClass();
}
