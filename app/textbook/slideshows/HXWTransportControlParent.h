#pragma once
// What a transport control asks the rep above it (the slide show's): the slave it drives.

class OBObject;

inline constexpr const char* HXWTransportControlParentProtocol = "HXWTransportControlParent";

class HXWTransportControlParent {
public:
    virtual ~HXWTransportControlParent() = default;
    // "slaveForTransportControl:": an object serving RVWTransportControlSlave, or none.
    virtual OBObject* slaveForTransportControl(OBObject* control) = 0;
};
