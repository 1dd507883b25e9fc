#include "platform/frameworks/storeui/VUViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUViewController);

Ref<VUViewController> VUViewController::initWithSection(VUSection* section) { return makeWithSection<VUViewController>(section); }

void VUViewController::obRegister(OBRegistry& r) {
    r.def<VUViewController, UXViewController>("VUViewController")
        .exposed("section", &VUViewController::section)
        .exposed("existingNavigationItem", &VUViewController::existingNavigationItem)
        .exposed("setExistingNavigationItem:", &VUViewController::setExistingNavigationItem);
}
