/*
 * Copies and compares byte runs: a copy is a new object with the same bytes and name in the given
 * context.
 */
#include "platform/frameworks/rvreading/persistence/RVPData.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVPData);

Ref<OBObject> RVPData::copyWithContext(RVPObjectContext* context) const {
    return makeWithData_filename_context(_data, _filename, context);
}

bool RVPData::isEqual(const OBObject* other) const {
    auto* data = dynamic_cast<const RVPData*>(other);
    // The context is not compared, so a copy in another context equals its original.
    return data && data->_filename == _filename && data->_data == _data;
}

void RVPData::obRegister(OBRegistry& r) {
    r.def<RVPData, RVPObject>("RVPData")
        .adopts("RVPCopying")
        .exposed("filename", &RVPData::filename)
        .exposed("copyWithContext:", &RVPData::copyWithContext);
}
