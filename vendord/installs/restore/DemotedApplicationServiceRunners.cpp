#include "vendord/installs/restore/DemotedApplicationServiceRunners.h"

#include "platform/core/OBRuntime.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/installs/restore/CheckForDemotedApplicationsOperation.h"
#include "vendord/installs/restore/DemoteApplicationOperation.h"

OB_REGISTERS(DemotedApplicationServiceRunners);
OB_REGISTERS_FN(obRegisterDemotedApplicationServiceRunners);

namespace {

OBDictionary outcomeOfRun(FrameServiceOperation* standIn, VIOperation* operation) {
    Ref<OBError> error;
    // The error key is added only when the run gave an error, so its absence is how a caller sees
    // that there was none.
    bool succeeded = standIn->runSubOperation(operation, &error);
    OBDictionary outcome{{"success", OBValue(succeeded)}};
    if (error) outcome.set("error", OBValue(error));
    return outcome;
}

}  // namespace

void obRegisterDemotedApplicationServiceRunners(OBRegistry&) { DemotedApplicationServiceRunners::install(); }

void DemotedApplicationServiceRunners::install() {
    FrameServiceOperation::setRunnerForClassName("DemoteApplicationOperation", runDemoteApplication);
    FrameServiceOperation::setRunnerForClassName("CheckForDemotedApplicationsOperation", runCheckForDemotedApplications);
}

OBDictionary DemotedApplicationServiceRunners::runDemoteApplication(FrameServiceOperation* standIn) {
    const OBArray& arguments = standIn->initArguments();
    // A missing or non-string first argument becomes an empty bundle identifier; the operation
    // still runs and the answer still carries its success.
    std::string bundleID = !arguments.empty() && arguments[0].isString() ? arguments[0].string() : std::string();
    Ref<DemoteApplicationOperation> operation = DemoteApplicationOperation::initWithBundleIdentifier(bundleID);
    return outcomeOfRun(standIn, operation.get());
}

OBDictionary DemotedApplicationServiceRunners::runCheckForDemotedApplications(FrameServiceOperation* standIn) {
    Ref<CheckForDemotedApplicationsOperation> operation = CheckForDemotedApplicationsOperation::init();
    OBDictionary outcome = outcomeOfRun(standIn, operation.get());
    // Read after the run, since the flag is false until the operation has set it.
    outcome.set("hasDemotedApplications", OBValue(operation->hasDemotedApplications()));
    return outcome;
}

void DemotedApplicationServiceRunners::obRegister(OBRegistry& r) {
    r.def<DemotedApplicationServiceRunners, OBObject>("DemotedApplicationServiceRunners");
}
