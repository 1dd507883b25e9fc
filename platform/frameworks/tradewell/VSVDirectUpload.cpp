#include "platform/frameworks/tradewell/VSVDirectUpload.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVDirectUpload);

namespace {

void setString(OBDictionary& d, const char* key, const std::string& value) {
    if (!value.empty()) d.set(key, OBValue(value));
}

std::string stringAt(const OBValue& encoding, const char* key) {
    const OBValue& value = encoding[key];
    return value.isString() ? value.string() : std::string();
}

int64_t integerAt(const OBValue& encoding, const char* key) {
    const OBValue& value = encoding[key];
    return value.isNumber() ? value.longLongValue() : 0;
}

}  // namespace

Ref<VSVDirectUpload> VSVDirectUpload::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSVDirectUpload> upload = init();
    upload->_persistentIdentifier = integerAt(encoding, "pid");
    upload->_state = integerAt(encoding, "state");
    upload->_bytesExpected = integerAt(encoding, "bytesExpected");
    upload->_bytesSent = integerAt(encoding, "bytesSent");
    upload->_categoryName = stringAt(encoding, "category");
    upload->_explicit = encoding["explicit"].boolValue();
    upload->_subtitle = stringAt(encoding, "subtitle");
    upload->_title = stringAt(encoding, "title");
    upload->_thumbnailImageURL = stringAt(encoding, "thumbnailURL");
    upload->_uploadKind = stringAt(encoding, "kind");
    upload->_typeIdentifier = stringAt(encoding, "uti");
    const OBValue& error = encoding["error"];
    if (error["domain"].isString())
        upload->_error = OBError::make(error["domain"].string(), integerAt(error, "code"), stringAt(error, "message"));
    return upload;
}

OBValue VSVDirectUpload::copyWyreEncoding() const {
    OBDictionary d{{"pid", OBValue(_persistentIdentifier)},
                   {"state", OBValue(_state)},
                   {"bytesExpected", OBValue(_bytesExpected)},
                   {"bytesSent", OBValue(_bytesSent)},
                   {"explicit", OBValue(_explicit)}};
    setString(d, "category", _categoryName);
    setString(d, "subtitle", _subtitle);
    setString(d, "title", _title);
    setString(d, "thumbnailURL", _thumbnailImageURL);
    setString(d, "kind", _uploadKind);
    setString(d, "uti", _typeIdentifier);
    if (_error) {
        OBDictionary error{{"domain", OBValue(_error->domain())}, {"code", OBValue(_error->code())}};
        std::string message = _error->localizedDescription();
        if (!message.empty()) error.set("message", OBValue(message));
        d.set("error", OBValue(std::move(error)));
    }
    return OBValue(std::move(d));
}

std::string VSVDirectUpload::description() const {
    return "<VSVDirectUpload " + std::to_string(_persistentIdentifier) + " state " + std::to_string(_state) + " " +
           std::to_string(_bytesSent) + "/" + std::to_string(_bytesExpected) + ">";
}

void VSVDirectUpload::obRegister(OBRegistry& r) {
    r.def<VSVDirectUpload, OBObject>("VSVDirectUpload")
        .classMethod("initWithWyreEncoding:", &VSVDirectUpload::initWithWyreEncoding)
        .exposed("copyWyreEncoding", &VSVDirectUpload::copyWyreEncoding);
}
