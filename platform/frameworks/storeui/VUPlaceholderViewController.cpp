#include "platform/frameworks/storeui/VUPlaceholderViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUPlaceholderViewController);

void VUPlaceholderViewController::obRegister(OBRegistry& r) {
    r.def<VUPlaceholderViewController, VUViewController>("VUPlaceholderViewController");
}
