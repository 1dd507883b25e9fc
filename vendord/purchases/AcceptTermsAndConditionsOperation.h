#pragma once
// Makes sure a store account has accepted the store's current terms and
// conditions: asks the store ("terms-check"); when they are not accepted,
// shows them in the home screen's full-screen "ServiceTermsPageViewController"
// alert and waits for the user's answer; an acceptance is told to the store.
// A dismissed alert, one that times out and any answer but a true boolean
// are a refusal. Offered by name to whoever needs the acceptance before a
// store action (a move-to-Vyn buy, the in-app buy).

#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSTermsAndConditions.h"
#include "vendord/frame/TilehomeAlertProxy.h"

#include <mutex>

class OBRegistry;

inline constexpr std::string_view AcceptTermsURLBagKey = "terms-check";
inline constexpr std::string_view AcceptTermsViewControllerName = "ServiceTermsPageViewController";
inline constexpr int64_t AcceptTermsErrorNoAccount = 137;
inline constexpr int64_t AcceptTermsErrorEmptyTerms = 136;
// An alert left unanswered this long (seconds) is a refusal: the operation never waits for ever.
inline constexpr double AcceptTermsAlertTimeout = 600;

class AcceptTermsAndConditionsOperation : public VIOperation, public TilehomeAlertProxyDelegate {
public:
    static Ref<AcceptTermsAndConditionsOperation> initWithAccount(VSAccount* account);
    static Ref<AcceptTermsAndConditionsOperation> make() { return initWithAccount(nullptr); }

    Ref<VSAccount> account() const;
    void setAccount(VSAccount* account);
    bool isUserAccepted() const;
    void setUserAccepted(bool accepted);
    // How long the alert may stay unanswered (tests shorten it).
    void setAlertTimeout(double seconds);

    void alertProxy_didReceiveMessage(TilehomeAlertProxy* proxy, const OBValue& message) override;
    void alertProxyDidCancel(TilehomeAlertProxy* proxy) override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit AcceptTermsAndConditionsOperation(Ref<VSAccount> account) : _account(std::move(account)) {}
    using TermsBlock = std::function<void(VSTermsAndConditions* terms, OBError* error)>;
    void _checkTermsAndConditionsWithBlock(const TermsBlock& block);
    void _acceptTermsAndConditionsWithBlock(const std::function<void(bool accepted, OBError* error)>& block);
    void _presentTermsAndConditions();
    void _dismissTermsAndConditionsWithAcceptance(bool accepted);
    Ref<class VIStoreURLOperation> _newTermsCheckSrvOperation(Ref<OBError>* outError);
    Ref<class VIStoreURLOperation> _newTermsAcceptSrvOperation(Ref<OBError>* outError);
    Ref<class VIStoreURLOperation> newTermsOperation(bool accept, Ref<OBError>* outError);
    // The terms of a finished request's answer, or none with the error.
    static Ref<VSTermsAndConditions> termsOfOperation(class VIStoreURLOperation* operation, bool ran, Ref<OBError>* error);

    mutable std::mutex _termsLock;
    Ref<VSAccount> _account;
    bool _userAccepted = false;
    bool _result = false;
    double _alertTimeout = AcceptTermsAlertTimeout;
    Ref<VSTermsAndConditions> _conditions;
    Ref<OBDispatchSemaphore> _alertSemaphore;
    Ref<TilehomeAlertProxy> _alertProxy;
};
