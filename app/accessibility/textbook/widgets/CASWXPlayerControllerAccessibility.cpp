// The slide-show player's end-of-show handler is checked for its shape (no arguments, no result) before the
// player takes it; the player's behaviour is otherwise its own.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <functional>

namespace {

OBClass* category = nullptr;

void prepare(OBObject* self, OBSel sel, std::function<void()> endShowHandler) {
    if (RVAccessibilityShouldPerformValidationChecks()) {
        static const Ref<OBBlock> reference = OBBlock::make(std::function<void()>([] {}));
        Ref<OBBlock> given = endShowHandler ? OBBlock::make(endShowHandler) : nullptr;
        static const OBClass* sentinel = OBRegistry::shared().classNamed("__RVAccessibilityValidateBlockSignatureSentinel");
        if (__RVAccessibilityValidateBlockSignature(given.get(), reference.get(), {sentinel})) RVAccessibilityAbort();
    }
    RVAccessibilitySuper(category, self, sel, std::move(endShowHandler));
}

}  // namespace

OB_REGISTERS_FN(obRegisterCASWXPlayerControllerAccessibility);

void obRegisterCASWXPlayerControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("CASWXPlayerControllerAccessibility", "CASWXPlayerController");
    d.method("prepareWithEndShowHandler:", &prepare);
    category = d.categoryClass();
}
