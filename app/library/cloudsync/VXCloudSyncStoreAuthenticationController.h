#pragma once
// Which store account the user last agreed to sync with (kept in the app's
// defaults), compared with the account signed in now: whether a transaction
// may go out, or which account error stands in its way. Also the engine's flag
// asking for authentication of the next request.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class OBRegistry;
class VXCloudSyncError;
class VXCloudSyncTransaction;

inline constexpr std::string_view VXCloudSyncLastDsidDefaultsKey = "VXCloudSync.LastDsid";
inline constexpr std::string_view VXCloudSyncLastDsidTextDefaultsKey = "VXCloudSync.LastDsidText";

class VXCloudSyncStoreAuthenticationController : public OBObject {
public:
    static Ref<VXCloudSyncStoreAuthenticationController> make() { return adopt(new VXCloudSyncStoreAuthenticationController()); }

    // The active store account's identifier as decimal text, and its account name; none when signed out.
    std::optional<std::string> DSID() const;
    std::optional<std::string> DSIDText() const;
    std::optional<std::string> acceptedDSID() const;
    std::optional<std::string> acceptedDSIDText() const;
    void setAcceptedDSID(const std::optional<std::string>& dsid);
    void setAcceptedDSIDText(const std::optional<std::string>& text);
    // Accepts the current account (none removes both values) and writes the defaults at once.
    void resetAcceptedCredentials();

    bool isAuthenticationValidForTransaction_error(VXCloudSyncTransaction* transaction, Ref<VXCloudSyncError>* outError);
    Ref<VXCloudSyncError> authenticationErrorsForTransaction(VXCloudSyncTransaction* transaction);
    bool shouldForceAuthenticationForTransaction(VXCloudSyncTransaction* transaction);

    bool shouldAuthenticate() const { return _shouldAuthenticate; }
    void setShouldAuthenticate(bool should) { _shouldAuthenticate = should; }
    std::string acceptedDSIDUserDefaultsKey() const;
    void setAcceptedDSIDUserDefaultsKey(std::string key);
    std::string acceptedDSIDTextUserDefaultsKey() const;
    void setAcceptedDSIDTextUserDefaultsKey(std::string key);

    static void obRegister(OBRegistry&);

private:
    VXCloudSyncStoreAuthenticationController() = default;
    std::optional<std::string> stringDefault(const std::string& key) const;
    void setStringDefault(const std::optional<std::string>& value, const std::string& key);

    mutable std::mutex _lock;
    std::string _acceptedDSIDKey{VXCloudSyncLastDsidDefaultsKey};
    std::string _acceptedDSIDTextKey{VXCloudSyncLastDsidTextDefaultsKey};
    std::atomic<bool> _shouldAuthenticate{false};
};
