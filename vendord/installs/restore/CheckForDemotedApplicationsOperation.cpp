/*
 * Searches the installed bundles for an offloaded application and records whether there is one.
 */
#include "vendord/installs/restore/CheckForDemotedApplicationsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"

OB_REGISTERS(CheckForDemotedApplicationsOperation);

void CheckForDemotedApplicationsOperation::run() {
    PSApplicationWorkspace::defaultWorkspace()->enumerateBundlesOfType_block(PSApplicationBundleTypeAll, [this](PSApplicationProxy* application) {
        // Returning true moves on to the next bundle; the first offloaded one settles the answer,
        // so false ends the search.
        if (application->installType() != PSApplicationInstallTypeOffloaded) return true;
        _hasDemotedApplications = true;
        return false;
    });
    // Finding none is also a success; the answer itself is in hasDemotedApplications.
    setSuccess(true);
}

void CheckForDemotedApplicationsOperation::obRegister(OBRegistry& r) {
    r.def<CheckForDemotedApplicationsOperation, VIOperation>("CheckForDemotedApplicationsOperation")
        .classMethod("init", &CheckForDemotedApplicationsOperation::init)
        .exposed("hasDemotedApplications", &CheckForDemotedApplicationsOperation::hasDemotedApplications);
}
