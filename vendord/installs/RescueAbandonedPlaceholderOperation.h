#pragma once
// Rescues a placeholder that no download will ever complete: when the
// application is still a placeholder, and is neither being restored with the
// device nor installed by a desktop sync, it is fetched again through the
// restore of offloaded applications (vendord/installs/restore, by class name).
// The output block is called once, whatever the outcome.

#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>
#include <string>

class OBRegistry;
class PSApplicationProxy;

class RescueAbandonedPlaceholderOperation : public VIOperation {
public:
    using OutputBlock = std::function<void(bool success, Ref<OBError> error)>;

    static Ref<RescueAbandonedPlaceholderOperation> initWithBundleIdentifier(std::string bundleID);
    const std::string& bundleIdentifier() const noexcept { return _bundleID; }
    OutputBlock outputBlock() const;
    void setOutputBlock(OutputBlock block);

    // Whether the device is being restored: the backup manager says so, or another holds the restore lock.
    static bool _isRestoreRunning();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    RescueAbandonedPlaceholderOperation() = default;
    Ref<PSApplicationProxy> _fetchAppProxyForBundleID_error(Ref<OBError>* error) const;
    bool _canRescueInstallTypeForBundleID_proxy_error(const PSApplicationProxy* proxy, Ref<OBError>* error) const;
    bool _attemptRescueForBundleID_error(Ref<OBError>* error);

    std::string _bundleID;
    mutable std::mutex _lock;
    OutputBlock _outputBlock;
};
