#pragma once
// The last step of finishing a download: installs it with the installer of its
// kind. Media and podcasts go to the media install, documents (every kind that
// is no application, book, tone or in-app content) to the document install;
// the installers of those other kinds come later, and until then such a
// download finishes as it did before it had an install step.

#include "vendord/downloads/install/FinishDownloadStepOperation.h"

class OBRegistry;

class InstallDownloadOperation : public FinishDownloadStepOperation {
public:
    static Ref<InstallDownloadOperation> initWithDownload(FinishDownloadMemoryEntity* download);
    ~InstallDownloadOperation() override;

    // The installer of the download's kind, none for a kind without one here.
    static Ref<FinishDownloadStepOperation> newInstallOperationForDownload(FinishDownloadMemoryEntity* download);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    InstallDownloadOperation() = default;
};
