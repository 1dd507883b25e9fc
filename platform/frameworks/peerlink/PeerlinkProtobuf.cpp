#include "PeerlinkProtobuf.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PeerlinkProtobuf);

Ref<PeerlinkProtobuf> PeerlinkProtobuf::makeWithProtobufData_type_isResponse(OBData data, uint16_t type, bool isResponse) {
    return adopt(new PeerlinkProtobuf(std::move(data), type, isResponse));
}

void PeerlinkProtobuf::obRegister(OBRegistry& r) {
    r.def<PeerlinkProtobuf, OBObject>("PeerlinkProtobuf")
        .ivar("_type", &PeerlinkProtobuf::_type)
        .ivar("_isResponse", &PeerlinkProtobuf::_isResponse);
}
