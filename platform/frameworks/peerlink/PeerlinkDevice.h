#pragma once
// A device paired through Peerlink, as the paired device lists it.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class PeerlinkDevice : public OBObject {
public:
    static Ref<PeerlinkDevice> make(std::string name, std::string uniqueID, bool active);

    const std::string& name() const noexcept { return _name; }
    const std::string& uniqueID() const noexcept { return _uniqueID; }
    bool isActive() const noexcept { return _active; }

    static void obRegister(OBRegistry&);

private:
    PeerlinkDevice(std::string name, std::string uniqueID, bool active)
        : _name(std::move(name)), _uniqueID(std::move(uniqueID)), _active(active) {}

    std::string _name;
    std::string _uniqueID;
    bool _active;
};

// The destination identifier that names the device alone.
std::string PeerlinkCopyIDForDevice(const PeerlinkDevice* device);
