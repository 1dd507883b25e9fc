#pragma once
// The machine's UUID for the media core.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class SPI_UUID : public OBObject {
public:
    // "spi_machineUUID": the host's UUID in the canonical text form (from the device
    // model); the nil UUID's text when the host has none.
    static std::string spi_machineUUID();
    static void obRegister(OBRegistry&);

private:
    SPI_UUID() = default;
};
