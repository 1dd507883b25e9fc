#pragma once
// Whether any offloaded application (install type 7) is on the device (message 176).

#include "platform/frameworks/storefw/VIOperation.h"

#include <atomic>

class OBRegistry;

class CheckForDemotedApplicationsOperation : public VIOperation {
public:
    static Ref<CheckForDemotedApplicationsOperation> init() { return adopt(new CheckForDemotedApplicationsOperation()); }
    // Valid once it ran.
    bool hasDemotedApplications() const noexcept { return _hasDemotedApplications; }
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    CheckForDemotedApplicationsOperation() = default;
    std::atomic<bool> _hasDemotedApplications{false};
};
