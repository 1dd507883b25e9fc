#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

namespace {

constexpr std::string_view TagKey = "$wyre";

}  // namespace

OBValue VSWyreCreateWyreObject(const OBValue& object) {
    switch (object.kind()) {
    case OBValue::Kind::Date:
        return OBValue::dictionary({{std::string(TagKey), "OBDate"}, {"time", object.date().timeIntervalSinceReferenceDate()}});
    case OBValue::Kind::Array: {
        OBArray items;
        for (const auto& element : object.array()) items.push_back(VSWyreCreateWyreObject(element));
        return items;
    }
    case OBValue::Kind::Dictionary: {
        OBDictionary entries;
        for (const auto& [key, element] : object.dictionary()) entries.set(key, VSWyreCreateWyreObject(element));
        return entries;
    }
    case OBValue::Kind::Object: {
        if (auto error = object.objectAs<OBError>()) {
            OBDictionary userInfo;
            for (const auto& [key, element] : error->userInfo()) {
                OBValue coded = VSWyreCreateWyreObject(element);
                if (!coded.isNull()) userInfo.set(key, std::move(coded));
            }
            return OBValue::dictionary({{std::string(TagKey), "OBError"},
                                        {"domain", error->domain()},
                                        {"code", error->code()},
                                        {"userInfo", userInfo}});
        }
        if (object.objectAs<VSWyreEndpoint>()) return object;
        return {};
    }
    case OBValue::Kind::Struct: return {};
    default: return object;
    }
}

OBValue VSWyreCreateCFObjectFromWyreObject(const OBValue& wyre) {
    if (wyre.isArray()) {
        OBArray items;
        for (const auto& element : wyre.array()) items.push_back(VSWyreCreateCFObjectFromWyreObject(element));
        return items;
    }
    if (!wyre.isDictionary()) return wyre;
    const OBValue& tag = wyre[TagKey];
    if (tag.string() == "OBDate" && wyre["time"].isNumber())
        return OBDate::withTimeIntervalSinceReferenceDate(wyre["time"].doubleValue());
    if (tag.string() == "OBError" && wyre["domain"].isString() && wyre["code"].isInteger()) {
        OBValue userInfo = VSWyreCreateCFObjectFromWyreObject(wyre["userInfo"]);
        return OBValue(OBError::make(wyre["domain"].string(), wyre["code"].longLongValue(), userInfo.dictionary()));
    }
    OBDictionary entries;
    for (const auto& [key, element] : wyre.dictionary()) entries.set(key, VSWyreCreateCFObjectFromWyreObject(element));
    return entries;
}

bool VSWyreValueIsOfClass(const OBValue& value, std::string_view className) {
    if (value.isNull()) return false;
    if (className.empty()) return true;
    if (className == "OBString") return value.isString();
    if (className == "OBNumber") return value.isNumber();
    if (className == "OBData") return value.isData();
    if (className == "OBDate") return value.isDate();
    if (className == "OBArray") return value.isArray();
    if (className == "OBDictionary") return value.isDictionary();
    if (className == "OBError") return bool(value.objectAs<OBError>());
    if (className == "VSWyreEndpoint") return bool(value.objectAs<VSWyreEndpoint>());
    return false;
}

void VSWyreDictionarySetObject(VSWyreMessage* message, std::string key, const OBValue& object) {
    if (!message) return;
    message->setValue(std::move(key), VSWyreCreateWyreObject(object));
}

OBValue VSWyreDictionaryCopyObjectWithClass(const VSWyreMessage* message, std::string_view key, std::string_view className) {
    if (!message) return {};
    OBValue value = VSWyreCreateCFObjectFromWyreObject(message->valueForKey(key));
    return VSWyreValueIsOfClass(value, className) ? value : OBValue();
}

OBArray VSWyreCreateOBArrayFromWyreEncodedArray(const OBValue& wyreArray, std::string_view elementClass) {
    OBArray items;
    for (const auto& element : wyreArray.array()) {
        OBValue value = VSWyreCreateCFObjectFromWyreObject(element);
        if (VSWyreValueIsOfClass(value, elementClass)) items.push_back(std::move(value));
    }
    return items;
}

OBValue VSWyreCreateMessageDictionary(int64_t number) { return OBValue::dictionary({{"0", number}}); }
