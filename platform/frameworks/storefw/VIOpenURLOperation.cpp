/*
 * Opens a request's URL through one of two system services and records the outcome as the
 * operation's success and error. Settings pages go to the application workspace; other addresses
 * go to the application launcher.
 */
#include "platform/frameworks/storefw/VIOpenURLOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOpenURLRequest.h"
#include "platform/system/PSApplicationLauncher.h"
#include "platform/system/PSApplicationWorkspace.h"

OB_REGISTERS(VIOpenURLOperation);

VIOpenURLOperation::VIOpenURLOperation() = default;
VIOpenURLOperation::~VIOpenURLOperation() = default;

// The request must not be null: run() uses it without a check.
Ref<VIOpenURLOperation> VIOpenURLOperation::initWithOpenURLRequest(VIOpenURLRequest* request) {
    Ref<VIOpenURLOperation> operation = adopt(new VIOpenURLOperation());
    operation->_request = Ref<VIOpenURLRequest>(request);
    return operation;
}

void VIOpenURLOperation::run() {
    OBURL* url = _request->URL();
    // Ends the run before either route dereferences the URL.
    if (!url) return setError(OBError::make(std::string(VIErrorDomain), VIErrorBadURL, "No address to open"));
    Ref<OBError> error;
    bool opened;
    // A request counts as a store URL until told otherwise, so a settings address takes this
    // branch only if the caller has cleared that flag; else it goes to the launcher.
    if (!_request->isMelodexStoreURL() && url->scheme() == std::string(kVIOpenURLSettingsScheme)) {
        // The system's own pages.
        opened = PSApplicationWorkspace::defaultWorkspace()->openSensitiveURL_withOptions_error(url, {}, &error);
    } else {
        // The launcher answers with a number, and 0 means that nothing was opened.
        opened = PSApplicationLauncher::sharedLauncher()->openURL_inApplication_options_error(url->absoluteString(), _request->targetIdentifier(),
                                                                                            {}, &error) != 0;
    }
    setSuccess(opened);
    if (!opened) setError(error);
}

void VIOpenURLOperation::obRegister(OBRegistry& r) { r.def<VIOpenURLOperation, VIOperation>("VIOpenURLOperation"); }
