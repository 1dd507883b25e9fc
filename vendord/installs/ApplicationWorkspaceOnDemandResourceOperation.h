#pragma once
// Tells the on-demand resources service to start an application's initial
// resource download with the application's own download, or to pause, resume
// or cancel it with that download. The last action is kept in the download's
// row so the pipeline knows whether the resources were paused.

#include "vendord/installs/ApplicationWorkspaceOperation.h"

#include <optional>

class PSApplicationProxy;
class PSOnDemandResourcesService;

enum ApplicationWorkspaceOnDemandResourceAction : int64_t {
    ApplicationWorkspaceOnDemandResourceActionCancel = 1,
    ApplicationWorkspaceOnDemandResourceActionPause = 2,
    ApplicationWorkspaceOnDemandResourceActionResume = 3,
    ApplicationWorkspaceOnDemandResourceActionStartDownload = 4,
};

class ApplicationWorkspaceOnDemandResourceOperation : public ApplicationWorkspaceOperation {
public:
    // How long an action waits for the service's reply; one that comes later only logs and reports.
    static constexpr double replyTimeout = 5;

    static Ref<ApplicationWorkspaceOnDemandResourceOperation> initWithApplicationHandle(const ApplicationHandle* handle) {
        return adopt(new ApplicationWorkspaceOnDemandResourceOperation(handle));
    }
    int64_t action() const noexcept { return _action; }
    void setAction(int64_t action) noexcept { _action = action; }
    PSOnDemandResourcesService* duduzovaz() const noexcept { return _duduzovaz; }
    void setDuduzovaz(PSOnDemandResourcesService* service) noexcept { _duduzovaz = service; }

    bool blocksAppInstallation() const override { return _action == ApplicationWorkspaceOnDemandResourceActionStartDownload; }
    void runWithCompletionBlock(CompletionBlock completion) override;

    // The download's row (the columns the actions read), empty when there is none.
    OBDictionary _download() const;
    // The manifest asset's URL, when the download has one.
    std::optional<std::string> _manifestURL() const;
    static int64_t _appDownloadReasonForDownload_proxy(const OBDictionary& download, const PSApplicationProxy* proxy);

    static void obRegister(OBRegistry&);

private:
    using ApplicationWorkspaceOperation::ApplicationWorkspaceOperation;
    void _recordLastODRAction(int64_t action) const;
    bool runAction(const std::string& bundleIdentifier, Ref<OBError>* error);
    Ref<OBObject> _actionStartDownload_bundleIdentifier_error(const OBDictionary& download, const std::string& bundleIdentifier, Ref<OBError>* error);

    int64_t _action = 0;
    PSOnDemandResourcesService* _duduzovaz = nullptr;  // the shared service, which lives as long as the process
};
