/*
 * Holds what the workspace's operations have in common: the application handle, the lookups that
 * lead from its bundle identifier to a proxy and on to an install progress, and the step that ends
 * an install phase. Subclasses override the run and build on these helpers. A missing handle,
 * bundle or proxy is passed along as an empty or null result, so callers must check what they get.
 */
#include "vendord/installs/ApplicationWorkspaceOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSInstallProgress.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/installs/ApplicationDownloadProgress.h"

OB_REGISTERS(ApplicationWorkspaceOperation);

ApplicationWorkspaceOperation::ApplicationWorkspaceOperation(const ApplicationHandle* handle)
    : _applicationHandle(ApplicationHandleCopy(handle)) {}

Ref<ApplicationWorkspaceOperation> ApplicationWorkspaceOperation::initWithApplicationHandle(const ApplicationHandle* handle) {
    return adopt(new ApplicationWorkspaceOperation(handle));
}

const std::string& ApplicationWorkspaceOperation::bundleIdentifier() const {
    // Static so that a reference can still be returned when there is no handle or no bundle
    // identifier.
    static const std::string none;
    return _applicationHandle && _applicationHandle->bundleID() ? *_applicationHandle->bundleID() : none;
}

bool ApplicationWorkspaceOperation::applicationIsInstalled(const std::string& bundleIdentifier) {
    if (bundleIdentifier.empty()) return false;
    // Passing true lets placeholders be found too, so an application still being installed counts.
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleIdentifier, true);
    return proxy && (proxy->isInstalled() || proxy->isPlaceholder());
}

void ApplicationWorkspaceOperation::runWithCompletionBlock(CompletionBlock completion) { complete(completion, false); }

Ref<PSApplicationProxy> ApplicationWorkspaceOperation::placeholderProxy() const {
    if (bundleIdentifier().empty()) return nullptr;
    return PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleIdentifier(), true);
}

Ref<PSInstallProgress> ApplicationWorkspaceOperation::installProgress(PSApplicationProxy* proxy) {
    return proxy ? PSApplicationWorkspace::defaultWorkspace()->installProgressForApplication_withPhase(proxy, 0) : nullptr;
}

bool ApplicationWorkspaceOperation::finishInstallPhaseWithState(PSApplicationProxy* proxy, int64_t state) {
    // Two attempts at most; one that finds no progress uses up its turn, so a null proxy ends in
    // false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Ref<PSInstallProgress> progress = installProgress(proxy);
        if (!progress) continue;
        // A progress already in the wanted state keeps its counts, and only the phase is ended.
        if (progress->installState() != state) {
            if (state == PSInstallStateFinished) progress->setCompletedUnitCount(1);
            progress->setInstallState(state);
            if (state == PSInstallStateFinished) progress->setTotalUnitCount(1);
        }
        if (PSApplicationWorkspace::defaultWorkspace()->installPhaseFinishedForProgress(progress.get())) return true;
    }
    return false;
}

OBDictionary ApplicationWorkspaceOperation::presentValuesOfDownload(DownloadEntity* row, const std::vector<std::string>& properties) {
    OBDictionary download;
    OBArray values = row->getValues_forProperties(properties);
    // Values are matched to properties by position. Nulls are skipped, so a property missing from
    // the result means an unset column.
    for (size_t i = 0; i < properties.size(); ++i)
        if (!values[i].isNull()) download.set(properties[i], values[i]);
    return download;
}

std::string ApplicationWorkspaceOperation::description() const {
    return "<" + obClass()->name() + " " + (_applicationHandle ? _applicationHandle->description() : std::string("(null)")) + ">";
}

void ApplicationWorkspaceOperation::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceOperation, OBObject>("ApplicationWorkspaceOperation")
        .exposed("applicationHandle", &ApplicationWorkspaceOperation::applicationHandle);
}
