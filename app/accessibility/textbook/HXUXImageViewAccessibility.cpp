// Installed only so that its target, the image view, is known to exist; it adds nothing of its own.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXUXImageViewAccessibility);

void obRegisterHXUXImageViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXUXImageViewAccessibility", "UXImageView")
        .dependsOn({"RVUXImageViewAccessibility"});
}
