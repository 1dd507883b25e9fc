/*
 * Copies the presentation settings into a fresh object and registers their accessors by selector,
 * so the holder of a copy can change its settings without touching the source.
 */
#include "platform/frameworks/storeui/VUScriptProperties.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUScriptProperties);

Ref<VUScriptProperties> VUScriptProperties::copy() const {
    Ref<VUScriptProperties> p = make();
    p->_scrollingDisabled = _scrollingDisabled;
    // Both objects then share one colour object; a null colour stays null.
    p->_backgroundColor = _backgroundColor;
    return p;
}

void VUScriptProperties::obRegister(OBRegistry& r) {
    r.def<VUScriptProperties, OBObject>("VUScriptProperties")
        .exposed("isScrollingDisabled", &VUScriptProperties::isScrollingDisabled)
        .exposed("setScrollingDisabled:", &VUScriptProperties::setScrollingDisabled)
        .exposed("backgroundColor", &VUScriptProperties::backgroundColor)
        .exposed("setBackgroundColor:", &VUScriptProperties::setBackgroundColor);
}
