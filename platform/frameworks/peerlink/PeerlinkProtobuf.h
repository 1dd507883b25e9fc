#pragma once
// A serialised record with its 16-bit message type, as Peerlink carries it.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class PeerlinkProtobuf : public OBObject {
public:
    static Ref<PeerlinkProtobuf> makeWithProtobufData_type_isResponse(OBData data, uint16_t type, bool isResponse);

    const OBData& data() const noexcept { return _data; }
    uint16_t type() const noexcept { return _type; }
    bool isResponse() const noexcept { return _isResponse; }

    static void obRegister(OBRegistry&);

private:
    PeerlinkProtobuf(OBData data, uint16_t type, bool isResponse)
        : _data(std::move(data)), _type(type), _isResponse(isResponse) {}

    OBData _data;
    uint16_t _type;
    bool _isResponse;
};
