#pragma once
// What one attempt of a buy left for the next: a dialog to run, buy
// parameters to send instead, a delayed goto to honour, the address to use,
// whether to try again as the product's first owner, and whether to sign in
// and try again (the store wants a signed-in account first). `reset` clears what
// one attempt decides; the counts and the address carry over.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <optional>
#include <string>

class OBRegistry;
class VIDialog;

class PurchaseResponseInfo : public OBObject {
public:
    static Ref<PurchaseResponseInfo> make() { return adopt(new PurchaseResponseInfo()); }

    const std::optional<std::string>& changedBuyParameters() const noexcept { return _changedBuyParameters; }
    void setChangedBuyParameters(std::optional<std::string> parameters) { _changedBuyParameters = std::move(parameters); }
    VIDialog* dialog() const noexcept { return _dialog.get(); }
    void setDialog(Ref<VIDialog> dialog);
    bool shouldRetryForDelayedGoto() const noexcept { return _shouldRetryForDelayedGoto; }
    void setShouldRetryForDelayedGoto(bool retry) { _shouldRetryForDelayedGoto = retry; }
    int64_t delayedGotoRetryCount() const noexcept { return _delayedGotoRetryCount; }
    void setDelayedGotoRetryCount(int64_t count) { _delayedGotoRetryCount = count; }
    OBURL* redirectURL() const noexcept { return _redirectURL.get(); }
    void setRedirectURL(Ref<OBURL> url) { _redirectURL = std::move(url); }
    bool didPasswordAuthenticate() const noexcept { return _didPasswordAuthenticate; }
    void setDidPasswordAuthenticate(bool password) { _didPasswordAuthenticate = password; }
    bool shouldRetryWithOriginalProductOwnerAccount() const noexcept { return _shouldRetryWithOriginalProductOwnerAccount; }
    void setShouldRetryWithOriginalProductOwnerAccount(bool retry) { _shouldRetryWithOriginalProductOwnerAccount = retry; }
    bool shouldRetryAfterSignIn() const noexcept { return _shouldRetryAfterSignIn; }
    void setShouldRetryAfterSignIn(bool retry) { _shouldRetryAfterSignIn = retry; }

    void reset();

    static void obRegister(OBRegistry&);

private:
    PurchaseResponseInfo() = default;

    std::optional<std::string> _changedBuyParameters;
    Ref<VIDialog> _dialog;
    bool _shouldRetryForDelayedGoto = false;
    int64_t _delayedGotoRetryCount = 0;
    Ref<OBURL> _redirectURL;
    bool _didPasswordAuthenticate = false;
    bool _shouldRetryWithOriginalProductOwnerAccount = false;
    bool _shouldRetryAfterSignIn = false;
};
