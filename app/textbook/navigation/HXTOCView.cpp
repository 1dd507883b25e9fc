/*
 * Registers the contents view under its class name, with a zero-frame factory.
 */
#include "app/textbook/navigation/HXTOCView.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXTOCView);

void HXTOCView::obRegister(OBRegistry& r) {
    r.def<HXTOCView, UXView>("HXTOCView").factory([] { return Ref<OBObject>(HXTOCView::make()); });
}
