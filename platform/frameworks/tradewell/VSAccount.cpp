#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSAccount);

Ref<VSAccount> VSAccount::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["uniqueIdentifier"].isInteger()) return nullptr;
    auto account = make();
    account->_uniqueIdentifier = encoding["uniqueIdentifier"].longLongValue();
    auto text = [&](const char* key) { return encoding[key].isString() ? encoding[key].string() : std::string(); };
    account->_accountName = text("accountName");
    account->_storeFrontIdentifier = text("storeFrontIdentifier");
    account->_secureToken = text("secureToken");
    account->_active = encoding["active"].boolValue();
    account->_authenticated = encoding["authenticated"].boolValue();
    account->_newCustomer = encoding["newCustomer"].boolValue();
    account->_freeDownloadsPasswordSetting = encoding["freeDownloadsPasswordSetting"].longLongValue();
    account->_paidPurchasesPasswordSetting = encoding["paidPurchasesPasswordSetting"].longLongValue();
    return account;
}

OBValue VSAccount::copyWyreEncoding() const {
    OBDictionary encoding{{"uniqueIdentifier", _uniqueIdentifier}, {"active", _active}, {"authenticated", _authenticated}};
    if (!_accountName.empty()) encoding.set("accountName", _accountName);
    if (!_storeFrontIdentifier.empty()) encoding.set("storeFrontIdentifier", _storeFrontIdentifier);
    if (!_secureToken.empty()) encoding.set("secureToken", _secureToken);
    if (_newCustomer) encoding.set("newCustomer", true);
    if (_freeDownloadsPasswordSetting) encoding.set("freeDownloadsPasswordSetting", _freeDownloadsPasswordSetting);
    if (_paidPurchasesPasswordSetting) encoding.set("paidPurchasesPasswordSetting", _paidPurchasesPasswordSetting);
    return OBValue(encoding);
}

// Never the token: descriptions end up in logs.
std::string VSAccount::description() const {
    return "<VSAccount " + std::to_string(_uniqueIdentifier) + " " + _accountName + (_active ? " active" : "") +
           (_authenticated ? " authenticated" : "") + ">";
}

void VSAccount::obRegister(OBRegistry& r) {
    r.def<VSAccount, OBObject>("VSAccount")
        .exposed("uniqueIdentifier", &VSAccount::uniqueIdentifier)
        .exposed("accountName", &VSAccount::accountName)
        .exposed("isActive", &VSAccount::isActive);
}

int64_t VSAccountGetUniqueIdentifierFromValue(const OBValue& value) { return int64_t(VSGetItemIdentifierFromValue(value)); }
