#include "vendord/purchases/AcceptTermsAndConditionsOperation.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/system/PSRemoteAlertService.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/TilehomeUtility.h"
#include "vendord/purchases/SideStoreRequest.h"

OB_REGISTERS(AcceptTermsAndConditionsOperation);

namespace {

constexpr std::string_view kClassName = "AcceptTermsAndConditionsOperation";

std::string describe(const OBError* error) { return error ? error->description() : std::string("(null)"); }

}  // namespace

Ref<AcceptTermsAndConditionsOperation> AcceptTermsAndConditionsOperation::initWithAccount(VSAccount* account) {
    return adopt(new AcceptTermsAndConditionsOperation(Ref<VSAccount>(account)));
}

Ref<VSAccount> AcceptTermsAndConditionsOperation::account() const {
    std::lock_guard g(_termsLock);
    return _account;
}

void AcceptTermsAndConditionsOperation::setAccount(VSAccount* account) {
    std::lock_guard g(_termsLock);
    _account = Ref<VSAccount>(account);
}

bool AcceptTermsAndConditionsOperation::isUserAccepted() const {
    std::lock_guard g(_termsLock);
    return _userAccepted;
}

void AcceptTermsAndConditionsOperation::setUserAccepted(bool accepted) {
    std::lock_guard g(_termsLock);
    _userAccepted = accepted;
}

void AcceptTermsAndConditionsOperation::setAlertTimeout(double seconds) {
    std::lock_guard g(_termsLock);
    _alertTimeout = seconds;
}

void AcceptTermsAndConditionsOperation::run() {
    VSDebugLog(2, "%@: Operation started", std::string(kClassName));
    if (!account()) {
        VSDebugLog(1, "%@: Terminating with no account", std::string(kClassName));
        setError(VSError(AcceptTermsErrorNoAccount, "No account to accept the terms for."));
        setSuccess(false);
        return;
    }
    Ref<OBError> kept;
    _checkTermsAndConditionsWithBlock([&](VSTermsAndConditions* terms, OBError* error) {
        if (!terms) {
            VSDebugLog(1, "%@: Failed to retrieve conditions: %@", std::string(kClassName), describe(error));
            kept = error ? Ref<OBError>(error) : VSError(VSErrorUnknown);
        } else if (terms->isUserAccepted()) {
            VSDebugLog(2, "%@: Terms and conditions are valid.", std::string(kClassName));
            std::lock_guard g(_termsLock);
            _userAccepted = true;
            _result = true;
        } else if (!terms->currentText().empty()) {
            VSDebugLog(2, "%@: Terms and conditions are being copied.", std::string(kClassName));
            std::lock_guard g(_termsLock);
            _conditions = Ref<VSTermsAndConditions>(terms);
        } else {
            VSDebugLog(1, "%@: Terms and conditions are empty.", std::string(kClassName));
            kept = OBError::make(std::string(VSServerErrorDomain), AcceptTermsErrorEmptyTerms, "The terms and conditions are empty.");
        }
    });
    if (!isUserAccepted() && !kept) _presentTermsAndConditions();
    setError(kept);
    std::lock_guard g(_termsLock);
    setSuccess(_result);
}

Ref<VIStoreURLOperation> AcceptTermsAndConditionsOperation::newTermsOperation(bool accept, Ref<OBError>* outError) {
    Ref<VIURLBag> bag = SideStoreRequest::loadedURLBag(this, {}, outError);
    auto url = bag ? SideStoreRequest::webURLForKey(bag.get(), AcceptTermsURLBagKey) : std::nullopt;
    if (!url) {
        if (outError && !*outError) *outError = VSError(VSErrorUnknown, "The store names no address for terms-check.");
        return nullptr;
    }
    auto properties = VSURLRequestProperties::initWithURL(*url);
    properties->setMelodexStoreRequest(true);
    Ref<VSAccount> account = this->account();
    OBValue context(OBDictionary{{std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), OBValue(account->uniqueIdentifier())}});
    SideStoreRequest::addAccountHeaders(properties.get(), context, true);
    if (accept) {
        int64_t version = 0;
        {
            std::lock_guard g(_termsLock);
            version = _conditions ? _conditions->currentVersionIdentifier() : 0;
        }
        auto body = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(OBDictionary{{"accepted", OBValue(version)}}), 0, nullptr);
        properties->setHTTPMethod("POST");
        properties->setValue_forHTTPHeaderField("application/json", "Content-Type");
        properties->setHTTPBody(OBValue(body.value_or(OBData())));
    }
    auto operation = SideStoreRequest::storeURLOperation(properties.get(), context, VIURLOperationDataProvider::make().get());
    operation->setURLIsTrusted(true);  // the bag's own address
    return operation;
}

Ref<VIStoreURLOperation> AcceptTermsAndConditionsOperation::_newTermsCheckSrvOperation(Ref<OBError>* outError) {
    return newTermsOperation(false, outError);
}

Ref<VIStoreURLOperation> AcceptTermsAndConditionsOperation::_newTermsAcceptSrvOperation(Ref<OBError>* outError) {
    return newTermsOperation(true, outError);
}

Ref<VSTermsAndConditions> AcceptTermsAndConditionsOperation::termsOfOperation(VIStoreURLOperation* operation, bool ran, Ref<OBError>* error) {
    if (!ran) return nullptr;
    OBValue output = operation->output();
    if (!output.isData()) {
        *error = VSError(VSErrorUnknown, "The store's answer holds no terms and conditions.");
        return nullptr;
    }
    return VSTermsAndConditions::initWithResponseData(output.data(), error);
}

// The completion always comes, also when the request fails.
void AcceptTermsAndConditionsOperation::_checkTermsAndConditionsWithBlock(const TermsBlock& block) {
    Ref<OBError> error;
    Ref<VIStoreURLOperation> check = _newTermsCheckSrvOperation(&error);
    bool ran = check && runSubOperation(check.get(), &error);
    Ref<VSTermsAndConditions> terms = check ? termsOfOperation(check.get(), ran, &error) : nullptr;
    block(terms.get(), error.get());
}

void AcceptTermsAndConditionsOperation::_acceptTermsAndConditionsWithBlock(const std::function<void(bool, OBError*)>& block) {
    Ref<OBError> error;
    Ref<VIStoreURLOperation> accept = _newTermsAcceptSrvOperation(&error);
    bool ran = accept && runSubOperation(accept.get(), &error);
    Ref<VSTermsAndConditions> terms = accept ? termsOfOperation(accept.get(), ran, &error) : nullptr;
    block(terms && terms->isUserAccepted(), error.get());
}

void AcceptTermsAndConditionsOperation::_presentTermsAndConditions() {
    Ref<OBDispatchSemaphore> answered = OBDispatchSemaphore::make(0);
    OBDictionary options;
    double timeout = 0;
    {
        std::lock_guard g(_termsLock);
        _alertSemaphore = answered;
        if (_conditions && !_conditions->currentText().empty()) options.set("terms", OBValue(_conditions->currentText()));
        timeout = _alertTimeout;
    }
    // Counted as the daemon's dialog where there is a daemon.
    Daemon* daemon = Daemon::existingDaemon();
    if (daemon) daemon->beginShowingDialog();
    OBDictionary description{{std::string(PSRemoteAlertViewControllerClassKey), OBValue(std::string(AcceptTermsViewControllerName))}};
    Ref<AcceptTermsAndConditionsOperation> self(this);
    TilehomeUtility::sharedInstance()->activateAlertWithDescription_options_completionBlock(
        description, options, [self](TilehomeAlertProxy* proxy) {
            if (proxy) {
                std::lock_guard g(self->_termsLock);
                // An alert answered (or timed out) before the proxy came has nothing to hold. The delegate is
                // set under the lock, so a dismissal's clearing always comes after it.
                if (!self->_alertSemaphore) return;
                self->_alertProxy = Ref<TilehomeAlertProxy>(proxy);
                proxy->setDelegate(self.get());
                return;
            }
            VSDebugLog(1, "%@: Could not display terms sheet", std::string(kClassName));
            Ref<OBDispatchSemaphore> semaphore;
            {
                std::lock_guard g(self->_termsLock);
                semaphore = std::move(self->_alertSemaphore);
            }
            if (semaphore) semaphore->signal();
        });
    if (answered->wait(obDispatchTime(OBDispatchTimeNow, int64_t(timeout * 1e9))) != 0) {
        VSDebugLog(1, "%@: Terms sheet was not answered in time", std::string(kClassName));
        _dismissTermsAndConditionsWithAcceptance(false);
    }
    if (daemon) daemon->endShowingDialog();
}

void AcceptTermsAndConditionsOperation::_dismissTermsAndConditionsWithAcceptance(bool accepted) {
    Ref<OBDispatchSemaphore> semaphore;
    Ref<TilehomeAlertProxy> proxy;
    int64_t version = 0;
    {
        std::lock_guard g(_termsLock);
        // The answer is handled once.
        if (!_alertSemaphore) return;
        semaphore = std::move(_alertSemaphore);
        proxy = std::move(_alertProxy);
        if (proxy) proxy->setDelegate(nullptr);
        _userAccepted = accepted;
        _result = true;
        version = _conditions ? _conditions->currentVersionIdentifier() : 0;
    }
    VSDebugLog(2, "%@: Ending alert with acceptance: %@", std::string(kClassName), std::string(accepted ? "YES" : "NO"));
    if (accepted)
        _acceptTermsAndConditionsWithBlock([version](bool taken, OBError* error) {
            if (!taken || error)
                VSDebugLog(1, "%@: Server-side acceptance of [%lld] failed with error: %@", std::string(kClassName), version, describe(error));
        });
    semaphore->signal();
}

void AcceptTermsAndConditionsOperation::alertProxy_didReceiveMessage(TilehomeAlertProxy*, const OBValue& message) {
    const OBValue& answer = message["1"];
    _dismissTermsAndConditionsWithAcceptance(answer.isBool() && answer.boolValue());
}

void AcceptTermsAndConditionsOperation::alertProxyDidCancel(TilehomeAlertProxy*) { _dismissTermsAndConditionsWithAcceptance(false); }

void AcceptTermsAndConditionsOperation::obRegister(OBRegistry& r) {
    r.def<AcceptTermsAndConditionsOperation, VIOperation>("AcceptTermsAndConditionsOperation")
        .factory([] { return Ref<OBObject>(AcceptTermsAndConditionsOperation::make()); })
        .exposed("setAccount:", &AcceptTermsAndConditionsOperation::setAccount)
        .exposed("account", &AcceptTermsAndConditionsOperation::account)
        .exposed("isUserAccepted", &AcceptTermsAndConditionsOperation::isUserAccepted)
        .exposed("userAccepted", &AcceptTermsAndConditionsOperation::isUserAccepted)
        .exposed("setUserAccepted:", &AcceptTermsAndConditionsOperation::setUserAccepted);
}
