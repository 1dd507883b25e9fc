#include "app/accessibility/app/OBObject+FLAXPriv.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "platform/core/OBRuntime.h"

void _flaxIgnoreNextNotification(OBObject* object, uint32_t notification) {
    if (!object) return;
    FLAccessibilityPerformSafeBlock([object, notification] {
        static const OBSel ignore = obSel("_accessibilityIgnoreNextNotification:");
        obSend<void>(object, ignore, notification);
    });
}

OB_REGISTERS_FN(obRegisterOBObjectFLAXPriv);

void obRegisterOBObjectFLAXPriv(OBRegistry&) {
    obClassOf<OBObject>()->addMethod(obSel("_flaxIgnoreNextNotification:"),
                                     obImpFromFunction(+[](OBObject* self, OBSel, uint32_t notification) {
                                         _flaxIgnoreNextNotification(self, notification);
                                     }));
}
