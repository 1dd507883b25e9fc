#include "platform/system/drivers/HWConnection.h"

#include "platform/core/OBRegistry.h"
#include "platform/system/drivers/HWNotificationPort.h"

OB_REGISTERS(HWConnection);

Ref<HWConnection> HWConnection::make(std::shared_ptr<HWDriver> driver) {
    return adopt(new HWConnection(std::move(driver)));
}

HWReturn HWConnection::callMethod(uint32_t selector, const uint64_t* scalarsIn, uint32_t scalarInCount,
                                  const void* structIn, size_t structInSize, uint64_t* scalarsOut,
                                  uint32_t* scalarOutCount, void* structOut, size_t* structOutSize) {
    std::shared_ptr<HWDriver> driver;
    {
        std::lock_guard<std::mutex> guard(_lock);
        driver = _driver;
    }
    if (!driver) return kHWReturnError;
    if ((scalarInCount && !scalarsIn) || (structInSize && !structIn) || (scalarOutCount && *scalarOutCount && !scalarsOut))
        return kHWReturnBadArgument;
    return driver->callMethod(selector, scalarsIn, scalarInCount, structIn, structInSize, scalarsOut, scalarOutCount,
                              structOut, structOutSize);
}

void HWConnection::close() {
    std::lock_guard<std::mutex> guard(_lock);
    _driver.reset();
    _notificationPort = nullptr;
}

HWReturn HWConnection::setNotificationPort(uint32_t type, HWNotificationPort* port, uint32_t reference) {
    if (type != 0) return kHWReturnBadArgument;
    std::lock_guard<std::mutex> guard(_lock);
    if (!_driver) return kHWReturnError;
    _notificationPort = port;
    _notificationReference = reference;
    return kHWReturnSuccess;
}

Ref<HWNotificationPort> HWConnection::notificationPort() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _notificationPort;
}

uint32_t HWConnection::notificationReference() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _notificationReference;
}

bool HWConnection::isOpen() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _driver != nullptr;
}

void HWConnection::obRegister(OBRegistry& r) { r.def<HWConnection, OBObject>("HWConnection").factory({}); }
