// The textbook's canvas view controller offers its extra menu items in the reader's edit menu.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRuntime.h"

#include <vector>

OB_REGISTERS_FN(obRegisterHXVynCanvasViewControllerAccessibility);

void obRegisterHXVynCanvasViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXVynCanvasViewControllerAccessibility", "HXVynCanvasViewController",
                                            hxaxEngineBase("RVDVynCanvasViewControllerAccessibility"));
    // Reads the controller's items by key and hands them on in their own order; a null value, or
    // one that is not an array, gives an empty list.
    d.method("rvaxEditMenuItems", +[](OBObject* self, OBSel) {
        std::vector<Ref<OBObject>> items;
        const OBValue extra = rvaxValueForKey(self, "extraMenuItems");
        // An entry that holds no object is left out, so the list returned has no null refs in it.
        if (extra.isArray())
            for (const OBValue& item : extra.array())
                if (Ref<OBObject> o = item.object()) items.push_back(std::move(o));
        return items;
    });
}
