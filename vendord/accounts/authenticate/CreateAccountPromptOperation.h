#pragma once
// Asks, when a sign-in knows no account name and may create one, whether to
// use an existing account or create a new one. Its answer is a sign-in
// response type: 3 use an existing one (also when nothing was asked), 2 create
// one, 1 cancelled, 7 account creation restricted on this device, 0 the
// question could not be shown (the operation fails with the dialog's error).
// One such question shows at a time. The sign-in prompt asks it the same way.

#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

#include <mutex>

class OBRegistry;

class CreateAccountPromptOperation : public VIOperation {
public:
    static Ref<CreateAccountPromptOperation> initWithAuthenticationContext(const VSAuthenticationContext* context);
    Ref<VSAuthenticationContext> authenticationContext() const;
    int64_t responseType() const;

    // Whether device management forbids changing accounts (logged).
    static bool isAccountCreationRestricted(std::string_view className);
    // "Use Existing Account", "Cancel" (the default), "Create New Account"; the reason as its message.
    static Ref<VIDialog> newCreateAccountDialog(const std::string& reason);
    // The answer of the dialog's button (-1: none), logged.
    static int64_t responseTypeForButton(int64_t index, std::string_view className);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    CreateAccountPromptOperation() = default;

    mutable std::mutex _lock;
    Ref<VSAuthenticationContext> _authenticationContext;
    int64_t _responseType = 0;
};
