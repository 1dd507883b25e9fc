#include "platform/frameworks/storeui/VUNavigationController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUNavigationController);

Ref<VUNavigationController> VUNavigationController::initWithSection_rootViewController(VUSection* section, UXViewController* root) {
    Ref<VUNavigationController> n = makeController<VUNavigationController>();
    n->_section = Ref<VUSection>(section);
    if (root) n->pushViewController_animated(root, false);
    return n;
}

void VUNavigationController::obRegister(OBRegistry& r) {
    r.def<VUNavigationController, UXNavigationController>("VUNavigationController").exposed("section", &VUNavigationController::section);
}
