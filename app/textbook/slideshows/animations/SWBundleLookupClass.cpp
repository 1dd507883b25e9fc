#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(SWBundleLookupClass);

OBBundle* SWBundle() {
    // The lookup is locked and kept by the bundle table; this only spares asking it again.
    static OBBundle* const bundle = OBBundle::bundleForClass(obClassOf<SWBundleLookupClass>());
    return bundle;
}

void SWBundleLookupClass::obRegister(OBRegistry& r) { r.def<SWBundleLookupClass, OBObject>("SWBundleLookupClass"); }
