#pragma once
// A store client's opt-in to fingerprint purchases: signs in when asked to,
// then registers the active account with the sensor under the client's
// authentication token (first generation), or turns the state on and asks
// the store to update the account's settings (second generation).

#include "platform/core/OBData.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>

class OBRegistry;
class VSAccount;

class DaemonBiometricOptInOperation : public VIOperation {
public:
    using ResultBlock = std::function<void(bool success, const Ref<OBError>& error)>;

    static Ref<DaemonBiometricOptInOperation> make();

    OBData authToken() const;
    void setAuthToken(const OBData& token);
    bool requiresStoreAuthentication() const;
    void setRequiresStoreAuthentication(bool required);
    ResultBlock resultBlock() const;
    void setResultBlock(ResultBlock block);

    Ref<VSAccount> _authenticateWithAccount_error(VSAccount* account, Ref<OBError>* outError);
    bool _registerAccount_withAuthToken(VSAccount* account, const OBData& token);
    bool _updatePrintkeySettingsForAccount(VSAccount* account);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    DaemonBiometricOptInOperation() = default;
    mutable std::mutex _fieldsLock;
    OBData _authToken;
    bool _requiresStoreAuthentication = true;
    ResultBlock _resultBlock;
};
