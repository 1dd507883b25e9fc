#pragma once
// The finish step of every application download: waits for the shared
// device's sync bubble and for the download's pending placeholder installs,
// fetches the secondary assets, holds the home screen's termination assertion
// for the application, installs the package and turns the installer's
// failures into the pipeline's results. An application that may not be ended
// now is retried once it may (tested every 30 seconds).

#include "vendord/downloads/install/FinishDownloadStepOperation.h"
#include "vendord/installs/SoftwareProperties.h"

class OBRegistry;

class InstallSoftwareDownloadOperation : public FinishDownloadStepOperation, public FinishDownloadStepDelegate {
public:
    static constexpr int64_t terminationMonitorInterval = 30;

    static Ref<InstallSoftwareDownloadOperation> initWithDownload(FinishDownloadMemoryEntity* download);
    void operation_updatedProgress(OBObject* operation, VSOperationProgress* progress) override;

    bool _downloadSecondaryAssets(Ref<OBError>* error);
    static void _monitorForTerminationOfBundleID_downloadID(const std::string& bundleID, int64_t downloadID);
    static Ref<SoftwareProperties> _newSoftwarePropertiesWithDownload(const FinishDownloadMemoryEntity* download);
    // The downloaded-apps list of the media store (the key-value store), with the bundle in it once.
    static void addDownloadedApp(const std::string& bundleID);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    InstallSoftwareDownloadOperation() = default;
};

inline constexpr std::string_view kVSPairgateKeyDownloadedApps = "DownloadedApps";
