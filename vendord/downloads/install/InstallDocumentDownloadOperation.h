#pragma once
// Installs a document: a client application's file, an update file, or a file
// for a shared system container of a multi-user device (on-demand resources,
// managed books), staged there through the container service. A file of a name
// already there is kept and the new one numbered.

#include "vendord/downloads/install/FinishDownloadStepOperation.h"

class OBRegistry;

class InstallDocumentDownloadOperation : public FinishDownloadStepOperation {
public:
    static Ref<InstallDocumentDownloadOperation> initWithDownload(FinishDownloadMemoryEntity* download);
    ~InstallDocumentDownloadOperation() override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    InstallDocumentDownloadOperation() = default;
    // The identifier of the shared container the flags select, empty for none.
    std::string _sharedContainerIdentifier() const;
    std::string _sharedContainerPath() const;
    std::string _sharedAssetStagingPath(const std::string& fileName) const;
    bool _moveSharedAssetFromPath_toPath_error(const std::string& source, const std::string& destination, Ref<OBError>* error);
    std::string _installFolder(const std::string& destination, std::string* containerRelative);
    bool _handOverSharedFile(const std::string& folder, const std::string& containerRelative, const std::string& fileName, Ref<OBError>* error);

    bool _isSharedODRDownload = false;
    bool _isSharedMDMDownload = false;
};
