#pragma once
// Test support: the current device stands as another model (or another release)
// while the scope lives, then as it was.

#include "platform/system/PSDevice.h"

#include <string>

class PSDeviceModelScope {
public:
    explicit PSDeviceModelScope(PSDeviceModel model) : _saved(PSDevice::currentDevice()->model()) {
        PSDevice::currentDevice()->setModel(std::move(model));
    }
    // The same model on another system release ("8.0").
    static PSDeviceModelScope release(std::string version) {
        PSDeviceModel m = PSDevice::currentDevice()->model();
        m.systemVersion = std::move(version);
        return PSDeviceModelScope(std::move(m));
    }
    ~PSDeviceModelScope() { PSDevice::currentDevice()->setModel(_saved); }
    PSDeviceModelScope(const PSDeviceModelScope&) = delete;
    PSDeviceModelScope& operator=(const PSDeviceModelScope&) = delete;

private:
    PSDeviceModel _saved;
};
