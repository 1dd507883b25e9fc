/*
 * Passes the device's identifier through the UUID class to normalise its text, and registers the
 * method with the runtime so that it can be called by name.
 */
#include "app/mediacore/imaging/SPI_UUID.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/system/PSDevice.h"

OB_REGISTERS(SPI_UUID);

std::string SPI_UUID::spi_machineUUID() {
    Ref<OBUUID> uuid = OBUUID::makeWithUUIDString(PSDevice::currentDevice()->uniqueIdentifier());
    // An identifier that does not parse also ends here.
    if (!uuid) uuid = OBUUID::makeWithUUIDBytes(OBUUID::Bytes{});
    return uuid->UUIDString();
}

void SPI_UUID::obRegister(OBRegistry& r) {
    r.def<SPI_UUID, OBObject>("SPI_UUID").classMethod("spi_machineUUID", &SPI_UUID::spi_machineUUID);
}
