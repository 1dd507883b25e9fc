// A pressable widget's handler runs the action a tap on the widget triggers.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWPressableRepGestureTargetHandlerAccessibility);

void obRegisterHXWPressableRepGestureTargetHandlerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWPressableRepGestureTargetHandlerAccessibility", "HXWPressableRepGestureTargetHandler")
        .method("hxaxInvokeAction", +[](OBObject* self, OBSel) { (void)hxaxSafeSend(self, "p_invokeAction"); });
}
