/*
 * Chooses the reader for an object element by looking up its type attribute in a one-entry table,
 * built on first use and shared by all instances.
 */
#include "app/import/epub/PFEIObject.h"

#include "app/import/epub/PFEIWidgetDelegate.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEIObject);

const PFXClassMapDelegatingReader::DelegateMap* PFEIObject::delegateMap() const {
    static const DelegateMap map(
        {{BAD_CAST "application/x-folians+widget", &pfxReaderClass<PFEIWidgetDelegate>}}, &xmlLess);
    return &map;
}

void PFEIObject::obRegister(OBRegistry& r) {
    r.def<PFEIObject, PFXClassMapDelegatingReader>("PFEIObject").factory([] { return Ref<OBObject>(make()); });
}
