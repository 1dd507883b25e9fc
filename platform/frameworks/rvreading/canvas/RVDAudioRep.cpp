/*
 * Registers the audio rep under the media rep, adding only a factory.
 */
#include "RVDAudioRep.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDAudioRep);

void RVDAudioRep::obRegister(OBRegistry& r) {
    r.def<RVDAudioRep, RVDMediaRep>("RVDAudioRep").factory([] { return Ref<OBObject>(adopt(new RVDAudioRep())); });
}
