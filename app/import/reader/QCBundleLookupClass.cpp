/*
 * Registers the class under the name by which QCBundle looks it up.
 */
#include "app/import/reader/QCBundleLookupClass.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(QCBundleLookupClass);

void QCBundleLookupClass::obRegister(OBRegistry& r) {
    r.def<QCBundleLookupClass, OBObject>("QCBundleLookupClass").factory(nullptr);
}
