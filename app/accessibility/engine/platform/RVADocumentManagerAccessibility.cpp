// Screens that replace what is shown say so: opening a document, leaving the
// template chooser, picking a tool; an insert pane hands out its icon and an
// image chooser lists its image layers as its elements.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* manager = nullptr;
OBClass* templates = nullptr;
OBClass* tools = nullptr;

void openDocument(OBObject* self, OBSel sel, OBObject* info, bool animated) {
    RVAccessibilitySuper<void>(manager, self, sel, info, animated);
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

void cancel(OBObject* self, OBSel sel) {
    RVAccessibilitySuper<void>(templates, self, sel);
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

void selectImage(OBObject* self, OBSel sel, uint64_t index) {
    RVAccessibilitySuper<void>(tools, self, sel, index);
    RVAccessibilityPostLayoutChangedNotification();
}

Ref<OBObject> paneIcon(OBObject* self, OBSel) {
    Ref<OBObject> icon = rvaxValueForKey(self, "paneIcon").object();
    if (icon && !dynamic_cast<UXImage*>(icon.get())) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("paneIcon of %@ is not an image", obClassNameOf(self));
        return nullptr;
    }
    return icon;
}

std::vector<Ref<OBObject>> imageLayers(OBObject* self, OBSel) {
    std::vector<Ref<OBObject>> out;
    auto* layer = dynamic_cast<UXLayer*>(rvaxValueForKey(self, "mImagesLayer").object().get());
    if (!layer) return out;
    for (const Ref<UXLayer>& sub : layer->sublayers()) out.emplace_back(sub.get());
    return out;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVADocumentManagerAccessibility);

void obRegisterRVADocumentManagerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition m("RVADocumentManagerAccessibility", "RVADocumentManager");
    m.method("openDocumentForInfo:animated:", &openDocument);
    manager = m.categoryClass();
    RVAccessibilitySafeCategoryDefinition t("RVATemplateViewControllerAccessibility", "RVATemplateViewController");
    t.method("_cancel", &cancel);
    templates = t.categoryClass();
    RVAccessibilitySafeCategoryDefinition c("RVAToolsChooserViewControllerAccessibility", "RVAToolsChooserViewController");
    c.method("didSelectImageAtIndex:", &selectImage);
    tools = c.categoryClass();
    RVAccessibilitySafeCategoryDefinition("RVAInsertImagePaneAccessibility", "RVAInsertImagePane").method("rvaxPaneIcon", &paneIcon);
    RVAccessibilitySafeCategoryDefinition("RVAImageChooserViewAccessibility", "RVAImageChooserView")
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityElements", &imageLayers)
        .method("accessibilityElementCount", +[](OBObject* self, OBSel) { return int64_t(imageLayers(self, {}).size()); })
        .method("accessibilityElementAtIndex:", +[](OBObject* self, OBSel, int64_t index) {
            const std::vector<Ref<OBObject>> layers = imageLayers(self, {});
            return index >= 0 && size_t(index) < layers.size() ? layers[size_t(index)] : Ref<OBObject>();
        });
}
