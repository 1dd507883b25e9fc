#pragma once
// Asks the user to confirm with a fingerprint: a match for payment on the
// biometric manager while the fingerprint dialog is up as a home-screen
// alert, until the finger matches, the framework gives up, or the user
// chooses the password or cancels. The match block hears the outcome once.

#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/accounts/biometric/DaemonBiometricMatch.h"
#include "vendord/frame/TilehomeAlertProxy.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

inline constexpr int64_t DaemonBiometricMatchCloseDialogMessage = 3001;
inline constexpr int64_t DaemonBiometricMatchReloadDialogMessage = 3002;
inline constexpr std::string_view DaemonBiometricMatchAlertViewController = "ServicePrintkeyAlertViewController";

class DaemonBiometricMatchOperation : public VIOperation, public TilehomeAlertProxyDelegate {
public:
    using MatchBlock = std::function<void(DaemonBiometricMatch* match, const Ref<OBError>& error)>;

    static Ref<DaemonBiometricMatchOperation> initWithReason_accountName(int64_t reason, const std::string& accountName);
    static Ref<DaemonBiometricMatchOperation> initWithReason(int64_t reason);

    MatchBlock matchBlock() const;
    void setMatchBlock(MatchBlock block);
    // The outcome once the run ended (none before).
    Ref<DaemonBiometricMatch> match() const;
    Ref<OBObject> matchObject() const;  // "match", for callers that find the class by name
    // The dialog as the alert shows it: title, message, buttons, default button.
    OBDictionary dialogDictionary() const;

    // The biometric manager's callback: an identity on a match, null otherwise.
    void matchResult(const OBValue& identity);
    void alertProxy_didReceiveMessage(TilehomeAlertProxy* proxy, const OBValue& message) override;
    void alertProxyDidCancel(TilehomeAlertProxy* proxy) override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    DaemonBiometricMatchOperation() = default;
    void _setMatchWithType(int64_t type);
    void _endAlertWithButtonIndex(int64_t index);
    void _cancelDialog();
    void _reloadDisplayedDialog();
    void _presentDialog();
    void _fireMatchBlock();
    void sendToAlert(const OBValue& message);

    mutable std::mutex _matchLock;
    int64_t _reason = 0;
    OBDictionary _dialog;
    Ref<TilehomeAlertProxy> _alertProxy;
    std::optional<OBValue> _unsentToAlert;  // the latest word for an alert the home screen has not taken yet
    Ref<OBDispatchSemaphore> _alertSemaphore;
    Ref<DaemonBiometricMatch> _match;
    MatchBlock _matchBlock;
};
