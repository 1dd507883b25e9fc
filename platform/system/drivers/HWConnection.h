#pragma once
// A user connection to a service: method calls by selector until it is closed.

#include "platform/core/OBObject.h"
#include "platform/system/drivers/HWDriver.h"
#include "platform/system/drivers/HWNotificationPort.h"

#include <memory>
#include <mutex>

class OBRegistry;

class HWConnection : public OBObject {
public:
    static Ref<HWConnection> make(std::shared_ptr<HWDriver> driver);

    // kHWReturnError once closed.
    HWReturn callMethod(uint32_t selector, const uint64_t* scalarsIn, uint32_t scalarInCount, const void* structIn,
                        size_t structInSize, uint64_t* scalarsOut, uint32_t* scalarOutCount, void* structOut,
                        size_t* structOutSize);
    void close();
    bool isOpen() const;
    // Where the service posts its notifications of a type (only type 0 is known), with the caller's reference.
    HWReturn setNotificationPort(uint32_t type, HWNotificationPort* port, uint32_t reference);
    Ref<HWNotificationPort> notificationPort() const;
    uint32_t notificationReference() const;

    static void obRegister(OBRegistry&);

private:
    explicit HWConnection(std::shared_ptr<HWDriver> driver) : _driver(std::move(driver)) {}
    mutable std::mutex _lock;
    std::shared_ptr<HWDriver> _driver;
    Ref<HWNotificationPort> _notificationPort;
    uint32_t _notificationReference = 0;
};
