// Installed with the widget frame's categories; the engine's drawable answers are the whole of it.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWDrawablesWidgetInfoAccessibility);

void obRegisterHXWDrawablesWidgetInfoAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWDrawablesWidgetInfoAccessibility", "HXWDrawablesWidgetInfo",
                                          hxaxEngineBase("RVDDrawableInfoAccessibility"));
}
