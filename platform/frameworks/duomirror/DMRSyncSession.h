#pragma once
// One paired sync of a coordinator's service, from its start by the paired
// device until the daemon says its part is over (`syncDidComplete`, which goes
// back to the paired device once). While it runs it holds a process
// transaction, so the service launcher does not end the daemon mid-sync.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>

class OBRegistry;

class DMRSyncSession : public OBObject {
public:
    static Ref<DMRSyncSession> make(std::string serviceName, std::string identifier);
    ~DMRSyncSession() override;

    const std::string& serviceName() const noexcept { return _serviceName; }
    const std::string& identifier() const noexcept { return _identifier; }
    bool isCompleted() const;
    bool isInvalidated() const;

    // Tells the paired device the sync is over; later calls do nothing.
    void syncDidComplete();
    // For the coordinator: a newer session took this one's place.
    void invalidate();

    static void obRegister(OBRegistry&);

private:
    DMRSyncSession(std::string serviceName, std::string identifier);
    bool finish(bool completed);

    const std::string _serviceName;
    const std::string _identifier;
    mutable std::mutex _lock;
    bool _completed = false;
    bool _invalidated = false;
};
