#include "app/import/epub/PFEIWidgetDelegate.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEIWidgetDelegate);

const PFXClassMapDelegatingReader::DelegateMap* PFEIWidgetDelegate::delegateMap() const {
    static const DelegateMap map({}, &xmlLess);
    return &map;
}

void PFEIWidgetDelegate::obRegister(OBRegistry& r) {
    r.def<PFEIWidgetDelegate, PFXClassMapDelegatingReader>("PFEIWidgetDelegate")
        .factory([] { return Ref<OBObject>(make()); });
}
