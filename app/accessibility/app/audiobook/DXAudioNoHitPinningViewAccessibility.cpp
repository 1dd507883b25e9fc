// The volume thumb's pinning view lies over the whole now-playing screen: the
// screen reader still reaches the controls beneath it.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

namespace {

bool allowsSiblingsWhenOvergrown(OBObject*, OBSel) { return true; }

}  // namespace

OB_REGISTERS_FN(obRegisterDXAudioNoHitPinningViewAccessibility);

void obRegisterDXAudioNoHitPinningViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXAudioNoHitPinningViewAccessibility", "DXAudioNoHitPinningView");
    d.method("_accessibilityAllowsSiblingsWhenOvergrown", &allowsSiblingsWhenOvergrown);
}
