// The shared table configuration, read for whether cells are edited in place,
// and the table style presets' spoken names.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"

#include <functional>
#include <iterator>

namespace {

// Filled in at registration. The replacement of beginEditingOnSingleTap needs it to reach the
// implementation it overrides, and as a plain function pointer it can't capture the definition.
OBClass* category = nullptr;
// Only the address matters, as the key of the associated flag; the value is never read.
const char kIgnoreSingleTap = 0;

// Null when the configuration class isn't registered or has no shared instance, so callers must
// test the result.
Ref<OBObject> sharedConfiguration(OBObject*, OBSel) {
    OBClass* target = obClassNamed("RVTConfiguration");
    Ref<OBObject> shared = target ? rvaxValueForKey(target, "sharedTableConfiguration").object() : nullptr;
    return shared ? rvaxCastAs(shared.get(), "RVTConfigurationAccessibility") : nullptr;
}

// While the flag is set, beginEditingOnSingleTap answers false. When it is already set, by an
// outer call or by the setter, the block just runs and the flag stays: clearing it here would turn
// single-tap editing back on for the rest of the outer block.
void withoutSingleTapEditing(OBObject* self, OBSel, std::function<void()> block) {
    if (!block) return;
    if (__RVAccessibilityGetAssociatedBool(self, &kIgnoreSingleTap)) {
        block();
        return;
    }
    __RVAccessibilitySetAssociatedBool(self, &kIgnoreSingleTap, true);
    block();
    __RVAccessibilitySetAssociatedBool(self, &kIgnoreSingleTap, false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVTConfigurationAccessibility);

void obRegisterRVTConfigurationAccessibility(OBRegistry&) {
    // Kept in a variable because its category class is read after the methods are added.
    RVAccessibilitySafeCategoryDefinition d("RVTConfigurationAccessibility", "RVTConfiguration");
    d.classMethod("rvaxSharedTableConfiguration", &sharedConfiguration)
        .method("rvaxSupportsContainedTextEditing", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "supportsContainedTextEditing"); })
        .method("_rvaxIgnoreBeginEditingOnSingleTap", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kIgnoreSingleTap); })
        .method("_rvaxSetIgnoreBeginEditingOnSingleTap:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kIgnoreSingleTap, v); })
        .method("beginEditingOnSingleTap", +[](OBObject* self, OBSel sel) {
            // The flag is tested first, so the configuration's own answer is asked for only while
            // the flag is clear. Its stored setting is left alone and counts again once the flag
            // is cleared: a stored true reads false inside the block and true after it.
            return !__RVAccessibilityGetAssociatedBool(self, &kIgnoreSingleTap) && RVAccessibilitySuper<bool>(category, self, sel);
        })
        .method("rvaxPerformBlockDisablingIgnoringBeginEditingOnSingleTap:", &withoutSingleTapEditing);
    category = d.categoryClass();

    // A second, separate category: it overrides nothing, so it has no need of the class pointer
    // above.
    RVAccessibilitySafeCategoryDefinition("RVTTableStylePresetAccessibility", "RVTTableStylePreset")
        .method("_rvaxPresetIndex", +[](OBObject* self, OBSel) { return rvaxUnsignedIntegerValueForKey(self, "index"); })
        .method("rvaxPresetDescription", +[](OBObject* self, OBSel) {
            const uint64_t index = rvaxUnsignedIntegerValueForKey(self, "index");
            static const char* const keys[] = {"table.preset.0.description", "table.preset.1.description",
                                               "table.preset.2.description", "table.preset.3.description",
                                               "table.preset.4.description", "table.preset.5.description"};
            // Index 5 takes the last key; 6 and above are reported and answer an empty name. The
            // index is unsigned, so this one comparison covers the whole range. A new preset needs
            // its key added at the matching place in the array.
            if (index < std::size(keys)) return RVAccessibilityLocalizedString(keys[index]);
            rvaxCanvasReport(obStringWithFormat("Preset label not provided for index: %lu", (unsigned long)index));
            return std::string();
        });
}
