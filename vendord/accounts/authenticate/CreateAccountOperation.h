#pragma once
// Hands account creation to the store client application: opens
// "http://?action=account" in the context's preferred store client, with the
// account's DSID ("dsid") and, escaped as one query value, the sign-up
// parameters the new account goes on to ("continuation"). Each value is a
// percent-encoded query component, so nothing in them can add parameters or
// end the address. It reports what opening the address reports.

#include "platform/frameworks/storefw/VIOpenURLRequest.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

class OBRegistry;

class CreateAccountOperation : public VIOperation {
public:
    static Ref<CreateAccountOperation> initWithAuthenticationContext(const VSAuthenticationContext* context);
    VIOpenURLRequest* openURLRequest() const noexcept { return _request.get(); }
    // The address of the hand-off for a context.
    static std::string URLStringForAuthenticationContext(const VSAuthenticationContext& context);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    CreateAccountOperation() = default;
    Ref<VIOpenURLRequest> _request;
};
