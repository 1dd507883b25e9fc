#pragma once
// The data provider of the daemon's store requests. After the store
// framework's own processing it hands an answer that names a failure type to
// the error handlers and waits for their answer (a redirect, a failure, or
// nothing), presents server dialogs as the daemon's dialog operations, and
// gives every answer to the subscription status for the request's account.

#include "platform/frameworks/storefw/VIProtocolDataProvider.h"

class OBRegistry;
class ErrorHandlerResponse;

class DaemonProtocolDataProvider : public VIProtocolDataProvider {
public:
    static Ref<DaemonProtocolDataProvider> make() { return adopt(new DaemonProtocolDataProvider()); }
    static Ref<DaemonProtocolDataProvider> provider() { return make(); }

    static void obRegister(OBRegistry&);

protected:
    DaemonProtocolDataProvider() = default;
    bool impl_processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError);
    void impl__presentDialog(VIDialog* dialog);

private:
    // Opens a session for the answer's failure and waits, without a time limit, for its response.
    static Ref<ErrorHandlerResponse> responseOfErrorHandlerForDictionary(const OBDictionary& dictionary);
    // Applies the response; answers the processing's result.
    bool applyErrorHandlerResponse(const ErrorHandlerResponse& response, bool result);
    // The request's account: the one it signed in as, else the one its context requires, else the active one.
    OBValue accountIdentifier() const;
};
