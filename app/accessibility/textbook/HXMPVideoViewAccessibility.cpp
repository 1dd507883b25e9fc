// Installed only so that its target, the media player's video view, is known to exist; it adds nothing of its own.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXMPVideoViewAccessibility);

void obRegisterHXMPVideoViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXMPVideoViewAccessibility", "UXPlayerVideoView");
}
