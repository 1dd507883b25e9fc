#pragma once
// Installs one application package through the platform's workspace with the
// options its properties give. On a shared device a power assertion is held
// while it installs. Installer failures keep the installer's error name under
// `VSErrorInstallErrorNameKey`.

#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/installs/SoftwareProperties.h"

#include <mutex>
#include <string_view>

class FinishDownloadStepDelegate;
class OBRegistry;

inline constexpr std::string_view VSErrorInstallErrorNameKey = "VSErrorInstallErrorNameKey";
inline constexpr std::string_view kVISoftwareMapInvalidatedNotification = "com.orivane.storefw.SoftwareMapInvalidated";

class InstallSoftwareOperation : public VIOperation {
public:
    static Ref<InstallSoftwareOperation> initWithSoftwareProperties(const SoftwareProperties* properties);
    Ref<SoftwareProperties> softwareProperties() const { return _properties->copy(); }
    void setDelegate(FinishDownloadStepDelegate* delegate);

    // Checks the package's identity (not part of the install itself).
    bool _verifyApplication_error(const std::string& packagePath, Ref<OBError>* error) const;
    // The options, or none when the metadata is missing or does not serialise.
    std::optional<OBDictionary> _newInstallationOptions() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit InstallSoftwareOperation(const SoftwareProperties* properties) : _properties(properties->copy()) {}
    bool _installPackage(Ref<OBError>* error);
    bool installWithPowerAssertion(Ref<OBError>* error);

    Ref<SoftwareProperties> _properties;
    mutable std::mutex _delegateLock;
    FinishDownloadStepDelegate* _delegate = nullptr;
};
