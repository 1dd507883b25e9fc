/*
 * Turns an installed application into a placeholder by handing the workspace a metadata dictionary
 * drawn from the application's own record. The run looks the application up by bundle identifier,
 * has DemotedApplication gather the store's values from it, passes these as a downgrade option,
 * and reports through the operation's success and error. The record is read before the downgrade
 * because the metadata is built from it.
 */
#include "vendord/installs/restore/DemoteApplicationOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "vendord/installs/restore/DemotedApplication.h"

OB_REGISTERS(DemoteApplicationOperation);

namespace {
const std::string kClassName = "DemoteApplicationOperation";
}

Ref<DemoteApplicationOperation> DemoteApplicationOperation::initWithBundleIdentifier(std::string bundleID) {
    Ref<DemoteApplicationOperation> operation = adopt(new DemoteApplicationOperation());
    operation->_bundleID = std::move(bundleID);
    return operation;
}

void DemoteApplicationOperation::run() {
    Ref<PSApplicationProxy> application = PSApplicationProxy::applicationProxyForIdentifier(_bundleID);
    // A missing record and a record that is not installed end alike, with an error and no success,
    // before the workspace is asked for anything.
    if (!application || !application->isInstalled()) {
        VSDebugLog(1, "%@: No app for bundleID: %@", kClassName, _bundleID);
        setError(VSError(108));
        return setSuccess(false);
    }
    OBDictionary metadata = DemotedApplication::initWithApplication(application.get())->dictionaryRepresentation();
    VSDebugLog(2, "%@: Demote app with metadata: %@", kClassName, OBValue(metadata));
    Ref<OBError> error;
    bool demoted = PSApplicationWorkspace::defaultWorkspace()->downgradeApplicationToPlaceholder_withOptions_error(
        _bundleID, OBDictionary{{std::string(PSDowngradeOptionMetadata), OBValue(metadata)}}, &error);
    if (!demoted) VSDebugLog(1, "%@: Demotion failed for app: %@, with error: %@", kClassName, _bundleID, error ? error->description() : std::string());
    // The workspace's error is passed on as it stands, null included; success comes from the
    // returned flag alone.
    setError(error);
    setSuccess(demoted);
}

void DemoteApplicationOperation::obRegister(OBRegistry& r) {
    r.def<DemoteApplicationOperation, VIOperation>("DemoteApplicationOperation")
        .classMethod("initWithBundleIdentifier:", &DemoteApplicationOperation::initWithBundleIdentifier);
}
