#pragma once
// The last step of finishing a download: installs it with the installer of its
// kind, passing the installer's progress on. Installers built elsewhere
// (applications, tones, in-app content) are found by class name; a kind whose
// installer is not part of the program fails with install error 10.

#include "vendord/downloads/install/FinishDownloadStepOperation.h"

class OBRegistry;

class InstallDownloadOperation : public FinishDownloadStepOperation, public FinishDownloadStepDelegate {
public:
    static Ref<InstallDownloadOperation> initWithDownload(FinishDownloadMemoryEntity* download);
    ~InstallDownloadOperation() override;

    // The class name of the installer of the download's kind.
    static std::string_view installerClassNameForDownload(const FinishDownloadMemoryEntity* download);
    // The installer of the download's kind, none when that class is not part of the program.
    static Ref<FinishDownloadStepOperation> newInstallOperationForDownload(FinishDownloadMemoryEntity* download);

    // Takes the installer's progress and tells this step's own delegate.
    void operation_updatedProgress(OBObject* operation, VSOperationProgress* progress) override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    InstallDownloadOperation() = default;
};
