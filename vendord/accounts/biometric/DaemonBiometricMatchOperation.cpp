#include "vendord/accounts/biometric/DaemonBiometricMatchOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSRemoteAlertService.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/TilehomeUtility.h"

#include <memory>
#include <utility>

OB_REGISTERS(DaemonBiometricMatchOperation);

namespace {

constexpr std::string_view kClassName = "DaemonBiometricMatchOperation";
constexpr std::string_view kOSStatusErrorDomain = "OBOSStatusErrorDomain";
constexpr std::string_view kTranslucentBackgroundKey = "PSRemoteAlertTranslucentBackgroundKey";
constexpr int64_t kDeviceClassWithoutMatch = 4;

std::string localized(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VIDialog>())->localizedStringForKey(key, {}, "Plateo");
}

// The daemon's power assertions, given up while the user looks at the alert.
OBArray activePowerAssertions() {
    OBValue ids = DaemonServiceSeams::shared()->sendToService("VIDevice", "sharedInstance", "copyActivePowerAssertionIdentifiers");
    return ids.isArray() ? ids.array() : OBArray();
}

void powerAssertion(const OBValue& identifier, bool take) {
    DaemonServiceSeams::shared()->sendToService("VIDevice", "sharedInstance",
                                                take ? "takePowerAssertion:" : "releasePowerAssertion:", {identifier});
}

}  // namespace

Ref<DaemonBiometricMatchOperation> DaemonBiometricMatchOperation::initWithReason_accountName(int64_t reason,
                                                                                           const std::string& accountName) {
    Ref<DaemonBiometricMatchOperation> op = adopt(new DaemonBiometricMatchOperation());
    op->_reason = reason;
    op->_dialog.set("title", OBValue(localized("BIO_PROMPT_TITLE")));
    if (!accountName.empty()) op->_dialog.set("message", OBValue(accountName));
    if (reason == 0) {
        op->_dialog.set("buttons", OBValue(OBArray{OBDictionary{{"title", localized("BIO_USE_PASSWORD")}},
                                                   OBDictionary{{"title", localized("BIO_CANCEL")}}}));
        op->_dialog.set("defaultButton", OBValue(1));
    }
    return op;
}

Ref<DaemonBiometricMatchOperation> DaemonBiometricMatchOperation::initWithReason(int64_t reason) {
    return initWithReason_accountName(reason, {});
}

DaemonBiometricMatchOperation::MatchBlock DaemonBiometricMatchOperation::matchBlock() const {
    std::lock_guard guard(_matchLock);
    return _matchBlock;
}

void DaemonBiometricMatchOperation::setMatchBlock(MatchBlock block) {
    std::lock_guard guard(_matchLock);
    _matchBlock = std::move(block);
}

Ref<DaemonBiometricMatch> DaemonBiometricMatchOperation::match() const {
    std::lock_guard guard(_matchLock);
    return _match;
}

Ref<OBObject> DaemonBiometricMatchOperation::matchObject() const { return match(); }

OBDictionary DaemonBiometricMatchOperation::dialogDictionary() const {
    std::lock_guard guard(_matchLock);
    return _dialog;
}

void DaemonBiometricMatchOperation::run() {
    OBValue deviceClass = PSDevice::currentDevice()->propertyForKey("DeviceClassNumber");
    PSBiometricManager* manager = (deviceClass.isNumber() ? deviceClass.longLongValue() : -1) == kDeviceClassWithoutMatch
                                      ? nullptr
                                      : DaemonBiometricStore::biometricManager();
    if (!manager) {
        VSDebugLog(1, "%@: Skipping bio match, no manager", kClassName);
        _setMatchWithType(DaemonBiometricMatchTypeNotPossible);
        setError(VSError(VSErrorUnknown));
        _fireMatchBlock();
        return;
    }
    if (_reason == 0) {
        int64_t status = manager->getCountersignedStoreToken(nullptr);
        if (status == PSBiometricStatusNoToken || status == PSBiometricStatusRejected || status == PSBiometricStatusNoAccount) {
            VSDebugLog(1, "%@: Skipping bio match, no token", kClassName);
            _setMatchWithType(DaemonBiometricMatchTypeNoToken);
            setError(VSError(VSErrorUnknown));
            _fireMatchBlock();
            return;
        }
    }
    manager->setDelegate(this);
    int64_t status = manager->match_withOptions(OBValue(), OBDictionary{{std::string(PSBiometricOptionPaymentMatch), OBValue(true)}});
    if (status != 0) {
        VSDebugLog(1, "%@: Bio match failed: %ld", kClassName, (long)status);
        _setMatchWithType(DaemonBiometricMatchTypeNotPossible);
        setError(OBError::make(std::string(kOSStatusErrorDomain), status));
    } else {
        _presentDialog();
        manager->cancel();
    }
    manager->setDelegate(nullptr);
    _fireMatchBlock();
}

void DaemonBiometricMatchOperation::matchResult(const OBValue& identity) {
    PSBiometricManager* manager = DaemonBiometricStore::biometricManager();
    if (!manager) return;
    if (!identity.isNull()) {
        Ref<DaemonBiometricMatch> match = DaemonBiometricMatch::make(DaemonBiometricMatchTypeMatched);
        VSDebugLog(2, "%@: Match succeeded", kClassName);
        match->setBiometricIdentities(manager->identities(OBValue()));
        OBData token;
        if (manager->getCountersignedStoreToken(&token) == 0) match->setTokenData(token);
        {
            std::lock_guard guard(_matchLock);
            _match = match;
        }
        _cancelDialog();
        return;
    }
    if (manager->getCountersignedStoreToken(nullptr) == PSBiometricStatusTooManyAttempts) {
        VSDebugLog(1, "%@: Match failed with too many retries", kClassName);
        _setMatchWithType(DaemonBiometricMatchTypeTooManyAttempts);
        _cancelDialog();
        return;
    }
    VSDebugLog(1, "%@: Match failed with nil identity", kClassName);
    {
        std::lock_guard guard(_matchLock);
        _dialog.set("title", OBValue(localized("BIO_RETRY")));
    }
    _reloadDisplayedDialog();
}

void DaemonBiometricMatchOperation::alertProxy_didReceiveMessage(TilehomeAlertProxy*, const OBValue& message) {
    _endAlertWithButtonIndex(message["1"].isInteger() ? message["1"].longLongValue() : -1);
}

void DaemonBiometricMatchOperation::alertProxyDidCancel(TilehomeAlertProxy*) { _endAlertWithButtonIndex(-1); }

void DaemonBiometricMatchOperation::_setMatchWithType(int64_t type) {
    std::lock_guard guard(_matchLock);
    if (!_match) _match = DaemonBiometricMatch::make(type);
}

void DaemonBiometricMatchOperation::_endAlertWithButtonIndex(int64_t index) {
    _setMatchWithType(index == 0 ? DaemonBiometricMatchTypeUsePassword : DaemonBiometricMatchTypeCancelled);
    Ref<OBDispatchSemaphore> semaphore;
    {
        std::lock_guard guard(_matchLock);
        semaphore = std::move(_alertSemaphore);
        _alertSemaphore = nullptr;
        if (_alertProxy) _alertProxy->setDelegate(nullptr);
        _alertProxy = nullptr;
    }
    // Taken out first, so a second end signals nothing.
    if (semaphore) obDispatchSemaphoreSignal(semaphore.get());
}

// A finger can end the match before the home screen has taken the alert: its close then waits for it.
void DaemonBiometricMatchOperation::sendToAlert(const OBValue& message) {
    std::lock_guard guard(_matchLock);
    if (_alertProxy) _alertProxy->sendMessage(message);
    else _unsentToAlert = message;
}

void DaemonBiometricMatchOperation::_cancelDialog() {
    sendToAlert(VSWyreCreateMessageDictionary(DaemonBiometricMatchCloseDialogMessage));
}

void DaemonBiometricMatchOperation::_reloadDisplayedDialog() {
    OBValue message = VSWyreCreateMessageDictionary(DaemonBiometricMatchReloadDialogMessage);
    message.set("1", OBValue(dialogDictionary()));
    message.set("2", OBValue(true));
    sendToAlert(message);
}

void DaemonBiometricMatchOperation::_presentDialog() {
    OBArray assertions = activePowerAssertions();
    VSDebugLog(3, "%@: Disabling %lu power assertions before user interaction", kClassName, (unsigned long)assertions.size());
    for (const OBValue& id : assertions) powerAssertion(id, false);
    Daemon* daemon = Daemon::daemon();
    if (daemon) daemon->beginShowingDialog();

    OBDictionary description{{std::string(kTranslucentBackgroundKey), OBValue(true)},
                             {std::string(PSRemoteAlertViewControllerClassKey), std::string(DaemonBiometricMatchAlertViewController)}};
    Ref<OBDispatchSemaphore> semaphore = obDispatchSemaphoreCreate(0);
    {
        std::lock_guard guard(_matchLock);
        _alertSemaphore = semaphore;
    }
    Weak<DaemonBiometricMatchOperation> weak(this);
    TilehomeUtility::sharedInstance()->activateAlertWithDescription_options_completionBlock(
        description, dialogDictionary(), [weak](TilehomeAlertProxy* proxy) {
            Ref<DaemonBiometricMatchOperation> self = weak.lock();
            if (!self) return;
            if (proxy) {
                std::lock_guard guard(self->_matchLock);
                self->_alertProxy = proxy;
                proxy->setDelegate(self.get());
                if (self->_unsentToAlert) proxy->sendMessage(*std::exchange(self->_unsentToAlert, std::nullopt));
                return;
            }
            VSDebugLog(1, "%@: Could not present Printkey alert", kClassName);
            self->_setMatchWithType(DaemonBiometricMatchTypeAlertFailed);
            Ref<OBDispatchSemaphore> s;
            {
                std::lock_guard guard(self->_matchLock);
                s = std::move(self->_alertSemaphore);
                self->_alertSemaphore = nullptr;
            }
            if (s) obDispatchSemaphoreSignal(s.get());
        });
    obDispatchSemaphoreWait(semaphore.get(), OBDispatchTimeForever);

    if (daemon) daemon->endShowingDialog();
    for (const OBValue& id : assertions) powerAssertion(id, true);
}

void DaemonBiometricMatchOperation::_fireMatchBlock() {
    Ref<DaemonBiometricMatch> match;
    MatchBlock block;
    {
        std::lock_guard guard(_matchLock);
        match = _match;
        block = _matchBlock;
    }
    setSuccess(match && match->matchType() == DaemonBiometricMatchTypeMatched);
    if (block) block(match.get(), error());
}

void DaemonBiometricMatchOperation::obRegister(OBRegistry& r) {
    r.def<DaemonBiometricMatchOperation, VIOperation>("DaemonBiometricMatchOperation")
        .classMethod("initWithReason:accountName:", +[](int64_t reason, const std::string& name) {
            return Ref<OBObject>(initWithReason_accountName(reason, name));
        })
        .exposed("match", &DaemonBiometricMatchOperation::matchObject)
        .exposed("matchResult:", &DaemonBiometricMatchOperation::matchResult)
        .exposed("_cancelDialog", &DaemonBiometricMatchOperation::_cancelDialog)
        .exposed("_reloadDisplayedDialog", &DaemonBiometricMatchOperation::_reloadDisplayedDialog);
}
