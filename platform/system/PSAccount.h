#pragma once
// One account of the platform's account store: its type, display name, user
// name, whether it is authenticated, and the data classes (the services it may
// sync or back up) it is provisioned for and has switched on. Its credential
// (what signed it in) is held in memory only: the store's file never has it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view PSAccountTypeOrivane = "com.orivane.account.Orivane";
// The type of the store's accounts.
inline constexpr std::string_view PSAccountTypeMelodexStore = "com.orivane.account.MelodexStore";
inline constexpr std::string_view PSAccountDataclassBackup = "com.orivane.Dataclass.Backup";

class PSAccount : public OBObject {
public:
    static Ref<PSAccount> make(std::string identifier, std::string accountType, std::string displayName);
    // Null when the dictionary is not an account's.
    static Ref<PSAccount> makeWithDictionary(const OBDictionary& dictionary);
    OBDictionary dictionaryRepresentation() const;

    const std::string& identifier() const noexcept { return _identifier; }
    const std::string& accountType() const noexcept { return _accountType; }
    const std::string& displayName() const noexcept { return _displayName; }
    const std::string& username() const noexcept { return _username; }
    void setUsername(std::string username) { _username = std::move(username); }
    bool isAuthenticated() const noexcept { return _authenticated; }
    void setAuthenticated(bool authenticated) { _authenticated = authenticated; }
    const std::string& credential() const noexcept { return _credential; }
    void setCredential(std::string credential) { _credential = std::move(credential); }
    bool isPrimary() const noexcept { return _primary; }
    void setPrimary(bool primary) { _primary = primary; }
    // Managed by an organisation ("Managed" in the store; only a boolean true counts).
    bool isManaged() const noexcept { return _managed; }
    void setManaged(bool managed) { _managed = managed; }

    const std::vector<std::string>& provisionedDataclasses() const noexcept { return _provisioned; }
    void setProvisionedDataclasses(std::vector<std::string> dataclasses) { _provisioned = std::move(dataclasses); }
    bool isProvisionedForDataclass(std::string_view dataclass) const;
    bool isEnabledForDataclass(std::string_view dataclass) const;
    void setEnabled_forDataclass(bool enabled, std::string_view dataclass);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    PSAccount(std::string identifier, std::string accountType, std::string displayName)
        : _identifier(std::move(identifier)), _accountType(std::move(accountType)), _displayName(std::move(displayName)) {}

    std::string _identifier;
    std::string _accountType;
    std::string _displayName;
    std::string _username;
    std::string _credential;
    bool _authenticated = false;
    bool _primary = false;
    bool _managed = false;
    std::vector<std::string> _provisioned;
    std::vector<std::string> _enabled;
};
