#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDictionaryReading.h"

OB_REGISTERS(VSAuthenticationContext);

namespace {
// The flags by their encoding names, with their defaults.
struct Flag {
    const char* key;
    bool VSAuthenticationContext::*field;
};
}  // namespace

Ref<VSAuthenticationContext> VSAuthenticationContext::initWithAccount(const VSAccount* account) {
    Ref<VSAuthenticationContext> context = make();
    if (!account) return context;
    if (account->uniqueIdentifier()) context->_requiredUniqueIdentifier = account->uniqueIdentifier();
    context->_accountScope = account->accountScope();
    context->_altDSID = account->alternateDSID();
    context->_accountName = account->accountName();
    context->_demoAccount = account->isDemoAccount();
    return context;
}

Ref<VSAuthenticationContext> VSAuthenticationContext::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSAuthenticationContext> context = make();
    if (encoding["requiredUniqueIdentifier"].isInteger())
        context->_requiredUniqueIdentifier = encoding["requiredUniqueIdentifier"].longLongValue();
    VSTakeInteger(encoding, "accountScope", context->_accountScope);
    VSTakeInteger(encoding, "tokenType", context->_tokenType);
    VSTakeInteger(encoding, "promptStyle", context->_promptStyle);
    VSTakeString(encoding, "altDSID", context->_altDSID);
    VSTakeString(encoding, "accountName", context->_accountName);
    VSTakeString(encoding, "initialPassword", context->_initialPassword);
    VSTakeString(encoding, "reasonDescription", context->_reasonDescription);
    VSTakeDictionary(encoding, "requestParameters", context->_requestParameters);
    VSTakeDictionary(encoding, "HTTPHeaders", context->_HTTPHeaders);
    VSTakeDictionary(encoding, "signupRequestParameters", context->_signupRequestParameters);
    VSTakeString(encoding, "preferredMelodexStoreClient", context->_preferredMelodexStoreClient);
    static const Flag flags[] = {
        {"canCreateNewAccount", &VSAuthenticationContext::_canCreateNewAccount},
        {"canSetActiveAccount", &VSAuthenticationContext::_canSetActiveAccount},
        {"allowsRetry", &VSAuthenticationContext::_allowsRetry},
        {"shouldSuppressDialogs", &VSAuthenticationContext::_shouldSuppressDialogs},
        {"displaysOnLockScreen", &VSAuthenticationContext::_displaysOnLockScreen},
        {"allowsBiometricAuthentication", &VSAuthenticationContext::_allowsBiometricAuthentication},
        {"persistsPasswordFallback", &VSAuthenticationContext::_persistsPasswordFallback},
        {"isDemoAccount", &VSAuthenticationContext::_demoAccount},
    };
    for (const Flag& flag : flags) VSTakeBool(encoding, flag.key, context.get()->*flag.field);
    return context;
}

OBValue VSAuthenticationContext::copyWyreEncoding() const {
    OBDictionary encoding{{"accountScope", _accountScope},
                          {"tokenType", _tokenType},
                          {"promptStyle", _promptStyle},
                          {"canCreateNewAccount", _canCreateNewAccount},
                          {"canSetActiveAccount", _canSetActiveAccount},
                          {"allowsRetry", _allowsRetry},
                          {"shouldSuppressDialogs", _shouldSuppressDialogs},
                          {"displaysOnLockScreen", _displaysOnLockScreen},
                          {"allowsBiometricAuthentication", _allowsBiometricAuthentication},
                          {"persistsPasswordFallback", _persistsPasswordFallback},
                          {"isDemoAccount", _demoAccount}};
    if (_requiredUniqueIdentifier) encoding.set("requiredUniqueIdentifier", *_requiredUniqueIdentifier);
    auto setText = [&](const char* key, const std::string& text) {
        if (!text.empty()) encoding.set(key, text);
    };
    setText("altDSID", _altDSID);
    setText("accountName", _accountName);
    setText("initialPassword", _initialPassword);
    setText("reasonDescription", _reasonDescription);
    if (!_requestParameters.empty()) encoding.set("requestParameters", _requestParameters);
    if (!_HTTPHeaders.empty()) encoding.set("HTTPHeaders", _HTTPHeaders);
    if (!_signupRequestParameters.empty()) encoding.set("signupRequestParameters", _signupRequestParameters);
    setText("preferredMelodexStoreClient", _preferredMelodexStoreClient);
    return OBValue(encoding);
}

// Never the initial password: descriptions end up in logs.
std::string VSAuthenticationContext::description() const {
    std::string text = "<VSAuthenticationContext ";
    text += _requiredUniqueIdentifier ? std::to_string(*_requiredUniqueIdentifier) : std::string("nil");
    if (!_accountName.empty()) text += " " + _accountName;
    if (!_initialPassword.empty()) text += " password ****";
    return text + " prompt " + std::to_string(_promptStyle) + ">";
}

void VSAuthenticationContext::obRegister(OBRegistry& r) {
    r.def<VSAuthenticationContext, OBObject>("VSAuthenticationContext")
        .exposed("accountName", &VSAuthenticationContext::accountName)
        .exposed("promptStyle", &VSAuthenticationContext::promptStyle)
        .exposed("tokenType", &VSAuthenticationContext::tokenType);
}
