#include "platform/system/PSAccount.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

namespace {

std::vector<std::string> strings(const OBValue& array) {
    std::vector<std::string> out;
    for (const OBValue& v : array.array())
        if (v.isString()) out.push_back(v.string());
    return out;
}

OBValue array(const std::vector<std::string>& items) {
    OBArray out;
    for (const std::string& s : items) out.push_back(OBValue(s));
    return OBValue(std::move(out));
}

bool contains(const std::vector<std::string>& items, std::string_view item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

Ref<PSAccount> PSAccount::make(std::string identifier, std::string accountType, std::string displayName) {
    return adopt(new PSAccount(std::move(identifier), std::move(accountType), std::move(displayName)));
}

Ref<PSAccount> PSAccount::makeWithDictionary(const OBDictionary& d) {
    if (!d["Identifier"].isString() || !d["AccountType"].isString()) return nullptr;
    Ref<PSAccount> a = make(d["Identifier"].string(), d["AccountType"].string(), d["DisplayName"].stringValue());
    a->_primary = d["Primary"].boolValue();
    a->_username = d["Username"].isString() ? d["Username"].string() : std::string();
    a->_authenticated = d["Authenticated"].isBool() && d["Authenticated"].boolValue();
    a->_managed = d["Managed"].isBool() && d["Managed"].boolValue();
    a->_provisioned = strings(d["ProvisionedDataclasses"]);
    a->_enabled = strings(d["EnabledDataclasses"]);
    return a;
}

OBDictionary PSAccount::dictionaryRepresentation() const {
    return OBDictionary{{"Identifier", OBValue(_identifier)},
                        {"AccountType", OBValue(_accountType)},
                        {"DisplayName", OBValue(_displayName)},
                        {"Username", OBValue(_username)},
                        {"Authenticated", OBValue(_authenticated)},
                        {"Primary", OBValue(_primary)},
                        {"Managed", OBValue(_managed)},
                        {"ProvisionedDataclasses", array(_provisioned)},
                        {"EnabledDataclasses", array(_enabled)}};
}

bool PSAccount::isProvisionedForDataclass(std::string_view dataclass) const { return contains(_provisioned, dataclass); }
bool PSAccount::isEnabledForDataclass(std::string_view dataclass) const { return contains(_enabled, dataclass); }

void PSAccount::setEnabled_forDataclass(bool enabled, std::string_view dataclass) {
    bool present = contains(_enabled, dataclass);
    if (enabled && !present) _enabled.emplace_back(dataclass);
    if (!enabled && present) _enabled.erase(std::find(_enabled.begin(), _enabled.end(), dataclass));
}

std::string PSAccount::description() const { return "<PSAccount: " + _accountType + " \"" + _displayName + "\">"; }

OB_REGISTERS(PSAccount);

void PSAccount::obRegister(OBRegistry& r) {
    r.def<PSAccount, OBObject>("PSAccount")
        .factory(nullptr)
        .exposed("identifier", &PSAccount::identifier)
        .exposed("displayName", &PSAccount::displayName)
        .exposed("username", &PSAccount::username)
        .exposed("accountType", &PSAccount::accountType);
}
