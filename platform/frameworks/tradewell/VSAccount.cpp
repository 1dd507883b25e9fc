#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDictionaryReading.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBSymmetricKey.h"

#include <utility>

OB_REGISTERS(VSAccount);

const std::vector<std::string_view>& VSAccountPairgateKeys() {
    static const std::vector<std::string_view> keys{
        kVSPairgateKeyAccountDSPersonID,     kVSPairgateKeyAccountID,
        kVSPairgateKeyAlternateDSID,         kVSPairgateKeyStorefrontID,
        kVSPairgateKeyAccountScope,          kVSPairgateKeyCreditDisplay,
        kVSPairgateKeyDemoAccount,           kVSPairgateKeyFreeDownloadsPasswordSetting,
        kVSPairgateKeyPaidPurchasesPasswordSetting};
    return keys;
}

namespace {
std::string textAt(const OBValue& encoding, std::string_view key) {
    const OBValue& value = encoding[key];
    return value.isString() ? value.string() : std::string();
}

// Sets the field when the other side has a value; whether it changed.
template <class T>
bool takeIf(T& field, const T& value, bool has) {
    if (!has || field == value) return false;
    field = value;
    return true;
}
}  // namespace

Ref<VSAccount> VSAccount::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["uniqueIdentifier"].isInteger()) return nullptr;
    auto account = make();
    account->_uniqueIdentifier = encoding["uniqueIdentifier"].longLongValue();
    account->_accountName = textAt(encoding, "accountName");
    account->_storeFrontIdentifier = textAt(encoding, "storeFrontIdentifier");
    account->_secureToken = textAt(encoding, "secureToken");
    account->_alternateDSID = textAt(encoding, "alternateDSID");
    account->_creditsString = textAt(encoding, "creditsString");
    account->_active = encoding["active"].boolValue();
    account->_authenticated = encoding["authenticated"].boolValue();
    account->_newCustomer = encoding["newCustomer"].boolValue();
    account->_activeLocker = encoding["activeLocker"].boolValue();
    account->_demoAccount = encoding["demoAccount"].boolValue();
    account->_accountScope = encoding["accountScope"].longLongValue();
    account->_freeDownloadsPasswordSetting = encoding["freeDownloadsPasswordSetting"].longLongValue();
    account->_paidPurchasesPasswordSetting = encoding["paidPurchasesPasswordSetting"].longLongValue();
    return account;
}

OBValue VSAccount::copyWyreEncoding() const {
    OBDictionary encoding{{"uniqueIdentifier", _uniqueIdentifier}, {"active", _active}, {"authenticated", _authenticated}};
    auto setText = [&](const char* key, const std::string& text) {
        if (!text.empty()) encoding.set(key, text);
    };
    setText("accountName", _accountName);
    setText("storeFrontIdentifier", _storeFrontIdentifier);
    setText("secureToken", _secureToken);
    setText("alternateDSID", _alternateDSID);
    setText("creditsString", _creditsString);
    if (_newCustomer) encoding.set("newCustomer", true);
    if (_activeLocker) encoding.set("activeLocker", true);
    if (_demoAccount) encoding.set("demoAccount", true);
    if (_accountScope) encoding.set("accountScope", _accountScope);
    if (_freeDownloadsPasswordSetting) encoding.set("freeDownloadsPasswordSetting", _freeDownloadsPasswordSetting);
    if (_paidPurchasesPasswordSetting) encoding.set("paidPurchasesPasswordSetting", _paidPurchasesPasswordSetting);
    return OBValue(encoding);
}

OBDictionary VSAccount::copyPairgateRepresentation() const {
    OBDictionary representation{{std::string(kVSPairgateKeyAccountDSPersonID), _uniqueIdentifier}};
    auto setText = [&](std::string_view key, const std::string& text) {
        if (!text.empty()) representation.set(std::string(key), text);
    };
    setText(kVSPairgateKeyAccountID, _accountName);
    setText(kVSPairgateKeyAlternateDSID, _alternateDSID);
    setText(kVSPairgateKeyStorefrontID, _storeFrontIdentifier);
    setText(kVSPairgateKeyCreditDisplay, _creditsString);
    if (_accountScope) representation.set(std::string(kVSPairgateKeyAccountScope), _accountScope);
    if (_demoAccount) representation.set(std::string(kVSPairgateKeyDemoAccount), true);
    if (_freeDownloadsPasswordSetting)
        representation.set(std::string(kVSPairgateKeyFreeDownloadsPasswordSetting), _freeDownloadsPasswordSetting);
    if (_paidPurchasesPasswordSetting)
        representation.set(std::string(kVSPairgateKeyPaidPurchasesPasswordSetting), _paidPurchasesPasswordSetting);
    return representation;
}

void VSAccount::setPairgateDictionary(const OBDictionary& dictionary) {
    VSTakeInteger(dictionary, kVSPairgateKeyAccountDSPersonID, _uniqueIdentifier);
    VSTakeString(dictionary, kVSPairgateKeyAccountID, _accountName);
    VSTakeString(dictionary, kVSPairgateKeyAlternateDSID, _alternateDSID);
    VSTakeString(dictionary, kVSPairgateKeyStorefrontID, _storeFrontIdentifier);
    VSTakeString(dictionary, kVSPairgateKeyCreditDisplay, _creditsString);
    VSTakeInteger(dictionary, kVSPairgateKeyAccountScope, _accountScope);
    VSTakeInteger(dictionary, kVSPairgateKeyFreeDownloadsPasswordSetting, _freeDownloadsPasswordSetting);
    VSTakeInteger(dictionary, kVSPairgateKeyPaidPurchasesPasswordSetting, _paidPurchasesPasswordSetting);
    VSTakeBool(dictionary, kVSPairgateKeyDemoAccount, _demoAccount);
}

bool VSAccount::mergeValuesFromAccount(const VSAccount* other) {
    if (!other || other == this) return false;
    bool changed = false;
    changed |= takeIf(_accountName, other->_accountName, !other->_accountName.empty());
    changed |= takeIf(_alternateDSID, other->_alternateDSID, !other->_alternateDSID.empty());
    changed |= takeIf(_storeFrontIdentifier, other->_storeFrontIdentifier, !other->_storeFrontIdentifier.empty());
    changed |= takeIf(_secureToken, other->_secureToken, !other->_secureToken.empty());
    changed |= takeIf(_creditsString, other->_creditsString, !other->_creditsString.empty());
    changed |= takeIf(_freeDownloadsPasswordSetting, other->_freeDownloadsPasswordSetting,
                      other->_freeDownloadsPasswordSetting != 0);
    changed |= takeIf(_paidPurchasesPasswordSetting, other->_paidPurchasesPasswordSetting,
                      other->_paidPurchasesPasswordSetting != 0);
    changed |= takeIf(_authenticated, true, other->_authenticated);
    changed |= takeIf(_newCustomer, other->_newCustomer, true);
    changed |= takeIf(_demoAccount, other->_demoAccount, true);
    return changed;
}

void VSAccount::resetTransientData() {
    _secureToken.clear();
    _authenticated = false;
    setBiometricToken({});
}

VSAccount::~VSAccount() { OBSymmetricKey::wipe(_biometricToken); }

void VSAccount::setBiometricToken(OBData token) {
    std::lock_guard guard(_biometricTokenLock);
    OBSymmetricKey::wipe(_biometricToken);
    _biometricToken = std::move(token);
}

std::optional<OBData> VSAccount::popBiometricToken() {
    std::lock_guard guard(_biometricTokenLock);
    if (_biometricToken.length() == 0) return std::nullopt;
    return std::exchange(_biometricToken, OBData());
}

bool VSAccount::isEqual(const OBObject* other) const {
    auto account = dynamic_cast<const VSAccount*>(other);
    return account && account->_uniqueIdentifier == _uniqueIdentifier && account->_accountScope == _accountScope;
}

size_t VSAccount::hash() const { return std::hash<int64_t>{}(_uniqueIdentifier) ^ size_t(_accountScope); }

// Never the token: descriptions end up in logs.
std::string VSAccount::description() const {
    return "<VSAccount " + std::to_string(_uniqueIdentifier) + " " + _accountName + (_active ? " active" : "") +
           (_activeLocker ? " locker" : "") + (_authenticated ? " authenticated" : "") + ">";
}

void VSAccount::obRegister(OBRegistry& r) {
    r.def<VSAccount, OBObject>("VSAccount")
        .exposed("uniqueIdentifier", &VSAccount::uniqueIdentifier)
        .exposed("accountName", &VSAccount::accountName)
        .exposed("isActive", &VSAccount::isActive)
        .exposed("alternateDSID", &VSAccount::alternateDSID)
        .exposed("accountScope", &VSAccount::accountScope)
        .exposed("isActiveLockerAccount", &VSAccount::isActiveLockerAccount)
        .exposed("isDemoAccount", &VSAccount::isDemoAccount)
        .exposed("copyPairgateRepresentation", &VSAccount::copyPairgateRepresentation)
        .exposed("setPairgateDictionary:", &VSAccount::setPairgateDictionary)
        .exposed("mergeValuesFromAccount:", &VSAccount::mergeValuesFromAccount);
}

int64_t VSAccountGetUniqueIdentifierFromValue(const OBValue& value) { return int64_t(VSGetItemIdentifierFromValue(value)); }
