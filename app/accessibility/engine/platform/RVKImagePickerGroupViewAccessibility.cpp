// An image picker's group view draws its assets as layers: each layer is an
// image button named after its asset's file (the extension dropped), found by
// touch, and let go by the view when it leaves its superview.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

std::string withoutExtension(std::string name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The file name of the delegate's asset at the index, without its extension; empty when any step is missing.
std::string assetName(OBObject* self, uint64_t index) {
    static const OBSel assetAt = obSel("assetAtIndex:");
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    if (!delegate || !obRespondsToSelector(delegate.get(), assetAt)) return {};
    Ref<OBObject> asset = obSend<Ref<OBObject>>(delegate.get(), assetAt, index);
    Ref<OBObject> representation = asset ? rvaxValueForKey(asset.get(), "defaultRepresentation").object() : nullptr;
    return representation ? withoutExtension(rvaxValueForKey(representation.get(), "filename").stringValue()) : std::string();
}

// The asset layers in index order, each made an element of the view with its name, traits and screen frame.
std::vector<Ref<OBObject>> assetLayers(OBObject* self, OBSel) {
    std::vector<Ref<OBObject>> out;
    auto* view = dynamic_cast<UXView*>(self);
    auto* layers = dynamic_cast<RVUIntegerKeyDictionary*>(rvaxValueForKey(self, "mIndexToAssetLayer").object().get());
    if (!view || !layers) return out;
    for (uint64_t index : layers->allKeys()) {
        auto* layer = dynamic_cast<UXLayer*>(layers->objectForKey(index).get());
        if (!layer) continue;
        const GFRect inView = layer->convertRect_toLayer(layer->bounds(), view->layer());
        obSend<void>(layer, obSel("setIsAccessibilityElement:"), true);
        obSend<void>(layer, obSel("setAccessibilityTraits:"), UXAccessibilityTraitImage | UXAccessibilityTraitButton);
        obSend<void>(layer, obSel("setAccessibilityLabel:"), assetName(self, index));
        obSend<void>(layer, obSel("setAccessibilityFrame:"), view->convertRect_toView(inView, nullptr));
        obSend<void>(layer, obSel("setAccessibilityContainer:"), Ref<OBObject>(self));
        out.emplace_back(layer);
    }
    return out;
}

Ref<OBObject> hitTest(OBObject* self, OBSel sel, GFPoint point) {
    for (const Ref<OBObject>& layer : assetLayers(self, sel))
        if (GFRectContainsPoint(UXAccessibility::frame(layer.get()), point)) return layer;
    return RVAccessibilitySuperOr<Ref<OBObject>>(Ref<OBObject>(), category, self, sel, point);
}

// Leaving its superview, the view stops being its layers' container.
void willMoveToSuperview(OBObject* self, OBSel sel, UXView* superview) {
    if (!superview)
        for (const Ref<OBObject>& layer : assetLayers(self, sel)) obSend<void>(layer.get(), obSel("setAccessibilityContainer:"), Ref<OBObject>());
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, superview);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVKImagePickerGroupViewAccessibility);

void obRegisterRVKImagePickerGroupViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVKImagePickerGroupViewAccessibility", "RVKImagePickerGroupView");
    rvaxKitListElements<&assetLayers>(d);
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityHitTest:", &hitTest)
        .method("willMoveToSuperview:", &willMoveToSuperview);
    category = d.categoryClass();
}
