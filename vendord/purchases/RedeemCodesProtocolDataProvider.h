#pragma once
// The parser of the store's redemption answers: a sign-in the store asks for
// runs with its buttons left to the redemption, and the button its dialog
// performed is kept for the redemption to act on.

#include "platform/frameworks/storefw/VIDialogButton.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

#include <mutex>

class OBRegistry;

class RedeemCodesProtocolDataProvider : public DaemonProtocolDataProvider {
public:
    static Ref<RedeemCodesProtocolDataProvider> make() { return adopt(new RedeemCodesProtocolDataProvider()); }

    Ref<VIDialogButton> dialogButton() const;
    void setDialogButton(VIDialogButton* button);

    static void obRegister(OBRegistry&);

protected:
    RedeemCodesProtocolDataProvider() = default;
    bool impl__runServerAuthenticationOperation_error(VIOperation* operation, Ref<OBError>* outError);

private:
    mutable std::mutex _buttonLock;
    Ref<VIDialogButton> _dialogButton;
};
