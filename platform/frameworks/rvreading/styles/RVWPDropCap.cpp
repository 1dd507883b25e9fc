#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPDropCap);

bool RVWPDropCap::isEqual(const OBObject* other) const {
    auto* d = dynamic_cast<const RVWPDropCap*>(other);
    return d && d->_characters == _characters && d->_lines == _lines;
}

void RVWPDropCap::obRegister(OBRegistry& r) {
    r.def<RVWPDropCap, OBObject>("RVWPDropCap")
        .exposed("characterCount", &RVWPDropCap::characterCount)
        .exposed("lineCount", &RVWPDropCap::lineCount);
}
