#pragma once
// A user connection to a service: method calls by selector until it is closed.

#include "platform/core/OBObject.h"
#include "platform/system/drivers/HWDriver.h"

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

    static void obRegister(OBRegistry&);

private:
    explicit HWConnection(std::shared_ptr<HWDriver> driver) : _driver(std::move(driver)) {}
    mutable std::mutex _lock;
    std::shared_ptr<HWDriver> _driver;
};
