#include "app/import/reader/PFXElementReaderInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXElementReaderInfo);

Ref<PFXElementReaderInfo> PFXElementReaderInfo::makeWithElementName(const xmlChar* name, const xmlChar* ns,
                                                                    PFXElementReaderClass mappingClass) {
    if (!name) return nullptr;
    return adopt(new PFXElementReaderInfo(name, ns, mappingClass));
}

void PFXElementReaderInfo::obRegister(OBRegistry& r) {
    r.def<PFXElementReaderInfo, OBObject>("PFXElementReaderInfo").factory(nullptr);
}
