/*
 * Installs one package and reports the outcome as the operation's success or error. `run`
 * announces zero progress, then goes to `_installPackage` directly or, on a multi-user workspace,
 * through a wrapper that holds a power assertion around it. `_installPackage` works in a fixed
 * order: build the options, verify the package's identity, then call the platform installer under
 * the lock shared by bundle installs. Each stage can stop the ones after it, and a stage that
 * fails without an error of its own ends as VIError 10 in `run`. The properties are copied at
 * creation, so an operation works on a fixed set of values.
 */
#include "vendord/installs/InstallSoftwareOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "platform/system/PSPowerAssertion.h"
#include "vendord/downloads/install/FinishDownloadStepOperation.h"
#include "vendord/frame/DistributedNotificationCenter.h"
#include "vendord/installs/ApplicationWorkspace.h"
#include "vendord/installs/BundleValidator.h"

OB_REGISTERS(InstallSoftwareOperation);

namespace {
constexpr std::string_view kClassName = "InstallSoftwareOperation";
constexpr double kPowerAssertionTimeout = 180;
}  // namespace

// Null properties are replaced by an empty set, so `_properties` can be dereferenced everywhere
// without a check. `none` has to live until the constructor has made its copy.
Ref<InstallSoftwareOperation> InstallSoftwareOperation::initWithSoftwareProperties(const SoftwareProperties* properties) {
    Ref<SoftwareProperties> none = SoftwareProperties::make();
    return adopt(new InstallSoftwareOperation(properties ? properties : none.get()));
}

// The delegate is a plain pointer and is not kept alive here, so its owner must set null before it
// goes away. The lock makes this call wait for a progress callback that is under way.
void InstallSoftwareOperation::setDelegate(FinishDownloadStepDelegate* delegate) {
    std::lock_guard guard(_delegateLock);
    _delegate = delegate;
}

void InstallSoftwareOperation::run() {
    {
        // The lock is held through the callback, so the delegate cannot be swapped in the middle
        // of it; a delegate that calls `setDelegate` from there would deadlock. The block ends
        // before the install starts, so the lock is not held for that long.
        Ref<VSOperationProgress> progress = VSOperationProgress::initWithCurrentValue_maxValue(0, 100);
        std::lock_guard guard(_delegateLock);
        if (_delegate) _delegate->operation_updatedProgress(this, progress.get());
    }
    Ref<OBError> error;
    bool installed = ApplicationWorkspace::defaultWorkspace()->isMultiUser() ? installWithPowerAssertion(&error) : _installPackage(&error);
    if (installed) {
        // Posted after a successful install alone, since a failed one gives listeners no new
        // application to look up.
        DistributedNotificationCenter::defaultCenter()->postNotificationName(kVISoftwareMapInvalidatedNotification);
        setSuccess(true);
    } else {
        // `error` is still null when the options could not be built or the installer failed
        // without giving a reason.
        setError(error ? error : VIError(10));
    }
}

bool InstallSoftwareOperation::installWithPowerAssertion(Ref<OBError>* error) {
    // The UUID keeps the names of two installs apart.
    std::string name = "com.orivane.vendord.install_software." + OBUUID::UUID()->UUIDString();
    int failure = 0;
    Ref<PSPowerAssertion> assertion = PSPowerAssertion::make(PSPowerAssertionTypePreventUserIdleSystemSleep, name, "vendord install software",
                                                             kPowerAssertionTimeout, &failure);
    // Failing to get the assertion is logged and the install goes ahead without it.
    if (assertion) VSDebugLog(2, "%@: Took power assertion: %@", kClassName, name);
    else VSDebugLog(2, "%@: Power assertion failed with error: %d", kClassName, failure);
    bool installed = _installPackage(error);
    // Reached after success and failure alike, as `_installPackage` reports failure by its return
    // value.
    if (assertion) assertion->release();
    return installed;
}

// Artwork, map data, install type and bundle identifier are optional and are left out when absent.
// Metadata is the one required part: with artwork set but no metadata the result is still nullopt.
std::optional<OBDictionary> InstallSoftwareOperation::_newInstallationOptions() const {
    const SoftwareProperties& p = *_properties;
    OBDictionary options;
    if (p.artworkData) options.set(std::string(PSInstallOptionArtworkData), *p.artworkData);
    if (p.kiosklyArtworkData) options.set(std::string(PSInstallOptionKiosklyArtworkData), *p.kiosklyArtworkData);
    if (p.transitMapData) options.set(std::string(PSInstallOptionGeoJSONData), *p.transitMapData);
    bool metadataUsable = false;
    if (!p.MelodexMetadata) {
        VSDebugLog(1, "%@: Could not create writable metadata", kClassName);
    } else {
        Ref<OBError> serialisation;
        // The installer gets the metadata as binary property list bytes, not as a dictionary, so a
        // value that a property list cannot hold shows up here.
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(*p.MelodexMetadata),
                                                                                           OBPropertyListBinaryFormat_v1_0, 0, &serialisation);
        if (data) {
            options.set(std::string(PSInstallOptionMetadata), *data);
            metadataUsable = true;
        } else {
            VSDebugLog(1, "%@: Could not serialize metadata: %@", kClassName, serialisation);
        }
    }
    if (p.installType) options.set(std::string(PSInstallOptionInstallType), *p.installType);
    options.set(std::string(PSInstallOptionSuppressNotification), true);
    options.set(std::string(PSInstallOptionPackageType), std::string(PSInstallPackageTypeCustomer));
    if (!p.bundleIdentifier.empty()) options.set(std::string(PSInstallOptionBundleIdentifier), p.bundleIdentifier);
    if (!metadataUsable) return std::nullopt;
    return options;
}

// Returns false with `outError` untouched when there are no options; callers must cope with a
// failure that carries no error.
bool InstallSoftwareOperation::_installPackage(Ref<OBError>* outError) {
    std::optional<OBDictionary> options = _newInstallationOptions();
    if (!options) return false;
    const SoftwareProperties& p = *_properties;
    // The package came from outside: its download finished and it is the application it claims to be.
    if (!_verifyApplication_error(p.packagePath, outError)) {
        // An error from the validator is kept; 143 stands in just when it refused the package
        // without giving one.
        if (outError && !*outError) *outError = VSError(143);
        return false;
    }
    VSDebugLog(0, "[ApplicationWorkspace]: Installing software package with bundleID: %@: bundleVersion: %@ path: %@", p.bundleIdentifier,
               p.bundleVersion, p.packagePath);
    Ref<OBError> error;
    bool installed = false;
    {
        // Covers the installer call alone. Options and verification are done before it, so a slow
        // check does not hold up other installs that take this lock.
        std::lock_guard guard(ApplicationWorkspace::bundleInstallLock());
        installed = PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(p.packagePath, *options, &error);
    }
    // Written before the outcome is split, so failed installs are in the transaction log too.
    PSInstallTransactionLog::shared()->logEntry({"Software", 0, installed, p.bundleIdentifier, "Installed software package"});
    if (installed) {
        VSDebugLog(2, "%@: Succeeded in installing application: %@ -- %@", kClassName, p.bundleIdentifier, p.packagePath);
        return true;
    }
    VSDebugLog(0, "[ApplicationWorkspace]: Failed to install application: %@; %@; %@", p.bundleIdentifier, p.packagePath, error);
    // An error that names its cause moves to VSSetterlingErrorDomain with the same code, and the
    // name goes under VSErrorInstallErrorNameKey: code 5 stays 5 in the new domain. Without a
    // string name the installer's error passes through unchanged.
    if (error && error->userInfo()[PSApplicationWorkspaceErrorNameKey].isString()) {
        Ref<OBError> named = OBError::make(std::string(VSSetterlingErrorDomain), error->code());
        error = VSErrorBySettingUserInfoValue(named.get(), VSErrorInstallErrorNameKey, error->userInfo()[PSApplicationWorkspaceErrorNameKey]);
    }
    if (outError) *outError = error;
    return false;
}

// Hands the validator the identifier and version the download claims, to be held against the
// package at the path.
bool InstallSoftwareOperation::_verifyApplication_error(const std::string& packagePath, Ref<OBError>* error) const {
    Ref<BundleValidator> validator = BundleValidator::make();
    validator->setSourceURL(packagePath);
    validator->setBundleIdentifier(_properties->bundleIdentifier);
    validator->setBundleVersion(_properties->bundleVersion);
    return validator->validate(error);
}

void InstallSoftwareOperation::obRegister(OBRegistry& r) { r.def<InstallSoftwareOperation, VIOperation>("InstallSoftwareOperation").factory(nullptr); }
