#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSURLRequestProperties);

Ref<VSURLRequestProperties> VSURLRequestProperties::initWithURL(std::string url) {
    Ref<VSURLRequestProperties> properties = make();
    properties->_URL = std::move(url);
    return properties;
}

OBValue VSURLRequestProperties::copyWyreEncoding() const {
    OBDictionary encoding;
    auto setString = [&](const char* key, const std::string& value) {
        if (!value.empty()) encoding.set(key, value);
    };
    setString("URL", _URL);
    setString("URLBagKey", _URLBagKey);
    setString("HTTPMethod", _HTTPMethod);
    setString("HTTPBodyFilePath", _HTTPBodyFilePath);
    if (_HTTPBody.isData()) encoding.set("HTTPBody", _HTTPBody);
    if (_HTTPHeaders.isDictionary()) encoding.set("HTTPHeaders", _HTTPHeaders);
    if (!_requestParameters.isNull()) encoding.set("requestParameters", _requestParameters);
    encoding.set("timeoutInterval", _timeoutInterval);
    encoding.set("allowedRetryCount", _allowedRetryCount);
    encoding.set("networkServiceType", _networkServiceType);
    encoding.set("isMelodexStoreRequest", _isMelodexStoreRequest);
    encoding.set("cachePolicy", _cachePolicy);
    encoding.set("URLBagType", _URLBagType);
    encoding.set("expectedContentLength", _expectedContentLength);
    encoding.set("requiresExtendedValidationCertificates", _requiresEV);
    return encoding;
}

Ref<VSURLRequestProperties> VSURLRequestProperties::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSURLRequestProperties> p = make();
    auto string = [&](const char* key, std::string& into) {
        if (encoding[key].isString()) into = encoding[key].string();
    };
    auto integer = [&](const char* key, int64_t& into) {
        if (encoding[key].isNumber()) into = encoding[key].longLongValue();
    };
    auto flag = [&](const char* key, bool& into) {
        if (encoding[key].isNumber()) into = encoding[key].boolValue();
    };
    string("URL", p->_URL);
    string("URLBagKey", p->_URLBagKey);
    string("HTTPMethod", p->_HTTPMethod);
    string("HTTPBodyFilePath", p->_HTTPBodyFilePath);
    if (encoding["HTTPBody"].isData()) p->_HTTPBody = encoding["HTTPBody"];
    if (encoding["HTTPHeaders"].isDictionary()) p->_HTTPHeaders = encoding["HTTPHeaders"];
    p->_requestParameters = encoding["requestParameters"];
    if (encoding["timeoutInterval"].isNumber()) p->_timeoutInterval = encoding["timeoutInterval"].doubleValue();
    integer("allowedRetryCount", p->_allowedRetryCount);
    integer("networkServiceType", p->_networkServiceType);
    flag("isMelodexStoreRequest", p->_isMelodexStoreRequest);
    integer("cachePolicy", p->_cachePolicy);
    integer("URLBagType", p->_URLBagType);
    integer("expectedContentLength", p->_expectedContentLength);
    flag("requiresExtendedValidationCertificates", p->_requiresEV);
    return p;
}

Ref<VSURLRequestProperties> VSURLRequestProperties::copy() const { return initWithWyreEncoding(copyWyreEncoding()); }

void VSURLRequestProperties::obRegister(OBRegistry& r) { r.def<VSURLRequestProperties, OBObject>("VSURLRequestProperties"); }
