#pragma once
// One step the application workspace runs against the platform's workspace
// for one application: show progress on its placeholder, finish, mark failed
// or remove it, clear its progress, install it. The workspace runs them one at
// a time on its queue; each calls its completion exactly once.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "vendord/downloads/database/ApplicationHandle.h"

#include <functional>
#include <string>
#include <vector>

class DownloadEntity;
class OBError;
class OBRegistry;
class PSApplicationProxy;
class PSInstallProgress;

class ApplicationWorkspaceOperation : public OBObject {
public:
    // Success, a result object (an on-demand resources progress, or null) and an error.
    using CompletionBlock = std::function<void(bool success, OBValue result, Ref<OBError> error)>;

    static Ref<ApplicationWorkspaceOperation> initWithApplicationHandle(const ApplicationHandle* handle);

    ApplicationHandle* applicationHandle() const noexcept { return _applicationHandle.get(); }
    int64_t downloadID() const noexcept { return _applicationHandle ? _applicationHandle->downloadID() : 0; }
    // Installed, or a placeholder.
    static bool applicationIsInstalled(const std::string& bundleIdentifier);
    // Counted as a pending install of its download from its enqueue until its run completes.
    virtual bool blocksAppInstallation() const { return false; }
    // The base completes at once, unsuccessful.
    virtual void runWithCompletionBlock(CompletionBlock completion);

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    explicit ApplicationWorkspaceOperation(const ApplicationHandle* handle);
    const std::string& bundleIdentifier() const;
    // The platform's proxy of the bundle with placeholders, and its install progress of phase 0.
    Ref<PSApplicationProxy> placeholderProxy() const;
    static Ref<PSInstallProgress> installProgress(PSApplicationProxy* proxy);
    // Sets the state (with the counts of a finished install for state 5) unless it is set, then ends
    // the install phase; a failure is tried once more with a progress read afresh.
    static bool finishInstallPhaseWithState(PSApplicationProxy* proxy, int64_t state);
    // The row's values of the properties, those that are set.
    static OBDictionary presentValuesOfDownload(DownloadEntity* row, const std::vector<std::string>& properties);
    static void complete(const CompletionBlock& completion, bool success) {
        if (completion) completion(success, OBValue(), nullptr);
    }

private:
    Ref<ApplicationHandle> _applicationHandle;
};
