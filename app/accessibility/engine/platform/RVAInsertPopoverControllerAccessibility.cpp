// The insert popover's pane icons carry their names (media, table, chart, text,
// shape), so the tab buttons showing them speak them.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"

namespace {

OBClass* category = nullptr;

void viewDidLoad(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel);
    for (const auto& [pane, label] : {std::pair{"mImagesPane", "media"}, std::pair{"mTablesPane", "table"}, std::pair{"mChartsPane", "chart"},
                                      std::pair{"mTextboxPane", "text"}, std::pair{"mShapesPane", "shape"}}) {
        Ref<OBObject> p = rvaxValueForKey(self, pane).object();
        Ref<OBObject> icon = p ? rvaxValueForKey(p.get(), "paneIcon").object() : nullptr;
        rvaxKitSetLocalizedLabel(icon.get(), label);
    }
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVAInsertPopoverControllerAccessibility);

void obRegisterRVAInsertPopoverControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVAInsertPopoverControllerAccessibility", "RVAInsertPopoverController");
    d.method("viewDidLoad", &viewDidLoad);
    category = d.categoryClass();
}
