#pragma once
// What follows a transport control slave: it hears the slave's update notification.

class OBNotification;

inline constexpr const char* RVWTransportControlMasterProtocol = "RVWTransportControlMaster";

class RVWTransportControlMaster {
public:
    virtual ~RVWTransportControlMaster() = default;
    virtual void transportControlSlaveDidUpdateState(OBNotification* notification) = 0;  // "transportControlSlaveDidUpdateState:"
};
