// A text shape's info: whether it is a text box, and the text it holds; and the
// spoken names of the shape presets the engine makes for a theme.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSTheme.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

namespace {

// Set at the end of registration. bootstrapShapePresets passes it along to reach the
// implementation beneath this category.
OBClass* category = nullptr;

// The spoken names of a theme's shape presets, in the order the engine makes them.
constexpr const char* kPresetLabelKeys[] = {"darkBlueGradient", "lightBlue", "darkGreenGradient", "purple", "grayGradient", "Red"};

// Lets the engine's method run first, since the presets to be named exist only after it. A null
// theme, or one without presetsOfKind:, still gets that call but no labels.
void bootstrapShapePresets(OBObject* self, OBSel sel, OBObject* theme, int64_t alternate) {
    RVAccessibilityClassSuper(category, self, sel, theme, alternate);
    static const OBSel presetsOfKind = obSel("presetsOfKind:");
    if (!theme || !obRespondsToSelector(theme, presetsOfKind)) return;
    OBValue presets;
    rvaxTextGuarded([&] { presets = obSendBoxed(theme, presetsOfKind, {OBValue(std::string(RVSShapeStylePresetKind))}); });
    size_t i = 0;
    for (const OBValue& preset : presets.array()) {
        // The shorter list decides: of eight presets the last two keep their labels, and with
        // three presets the last three names go unused.
        if (i == std::size(kPresetLabelKeys)) break;
        if (OBObject* p = preset.objectPointer())
            obSend<void>(p, obSel("setAccessibilityLabel:"), RVAccessibilityLocalizedString(kPresetLabelKeys[i]));
        // Counts entries that hold no object as well, so a gap does not shift the names after it.
        ++i;
    }
}

// Gives the storage only as the storage category's type, and callers must expect null.
Ref<OBObject> containedStorage(OBObject* self, OBSel) {
    return Ref<OBObject>(rvaxTextCast("RVWPStorageAccessibility", rvaxValueForKey(self, "containedStorage").object().get()));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPShapeInfoAccessibility);

void obRegisterRVWPShapeInfoAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPShapeInfoAccessibility", "RVWPShapeInfo", rvaxTextBaseCategoryName("RVDDrawableInfoAccessibility"));
    d.classMethod("p_bootstrapShapePresetsInTheme:alternate:", &bootstrapShapePresets)
        .method("rvaxShapeString",
                +[](OBObject* self, OBSel) {
                    // The selector argument is unused there, so an empty one will do. Without a
                    // storage the answer is an empty string.
                    Ref<OBObject> storage = containedStorage(self, {});
                    return storage ? rvaxTextSendEither(storage.get(), "rvaxString", "").stringValue() : std::string();
                })
        .method("rvaxIsTextBox", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "isTextBox"); })
        .method("rvaxContainedStorage", &containedStorage);
    // Must be stored before the bootstrap method first runs, as that method hands it to the super
    // call.
    category = d.categoryClass();
}
