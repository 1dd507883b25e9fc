// The engine's scroll view tells its delegate when a swipe ends.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterRVKScrollViewAccessibility);

// The protocol is declared before the category, since hxaxDelegate looks it up by name each time
// it is called.
void obRegisterRVKScrollViewAccessibility(OBRegistry& r) {
    r.protocol("HXAccessibilityRVKScrollViewDelegate").required<void(OBObject*)>("hxaxScrollViewDidEndSwipe:");
    RVAccessibilitySafeCategoryDefinition("RVKScrollViewAccessibility", "RVKScrollView")
        .method("hxaxDelegate", +[](OBObject* self, OBSel) {
            Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
            bool abort = false;
            // The delegate comes back only if the cast accepts it, so with no delegate the answer
            // is null. Callers have to allow for that before they send hxaxScrollViewDidEndSwipe:.
            OBObject* cast = __RVAccessibilityCastAsProtocol(obProtocolNamed("HXAccessibilityRVKScrollViewDelegate"), delegate.get(),
                                                             true, &abort);
            // The cast reports trouble through the flag, so the flag is looked at before the
            // result is used.
            if (abort) RVAccessibilityAbort();
            return Ref<OBObject>(cast);
        });
}
