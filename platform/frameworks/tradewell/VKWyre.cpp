#include "VKWyre.h"

#include "VSCoding.h"
#include "VSWyreDictionary.h"
#include "platform/core/OBError.h"
#include "platform/core/OBUUID.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::string_view TagKey = "$wyre";
constexpr double SecondsFrom1970To2001 = 978307200.0;
constexpr double LargestDateSeconds = 9223372036.0;

std::atomic<int> linkedReleaseCode{1010};

bool isValidUTF8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += length;
    }
    return true;
}

std::optional<OBValue> encodeDate(OBDate date) {
    const double seconds = date.timeIntervalSinceReferenceDate() + SecondsFrom1970To2001;
    if (!(seconds >= -LargestDateSeconds && seconds <= LargestDateSeconds)) return std::nullopt;
    const auto nanoseconds = static_cast<int64_t>(std::trunc(seconds * 1e9));
    return OBValue::dictionary({{std::string(TagKey), "OBDate"},
                                {"time", date.timeIntervalSinceReferenceDate()},
                                {"nanoseconds", nanoseconds}});
}

std::optional<OBValue> encodeNumber(const OBValue& number) {
    if (number.isReal()) return OBValue(number.doubleValue());
    if (number.isUnsigned() && number.longLongValue() < 0) return std::nullopt;
    return OBValue(static_cast<long long>(number.longLongValue()));
}

std::optional<OBValue> encodeObject(const OBValue& object) {
    OBObject* held = object.objectPointer();
    if (auto* uuid = dynamic_cast<OBUUID*>(held)) {
        const auto& bytes = uuid->UUIDBytes();
        return OBValue::dictionary({{std::string(TagKey), "OBUUID"}, {"bytes", OBData(bytes.data(), bytes.size())}});
    }
    if (auto* record = dynamic_cast<const VKWyreEncodable*>(held)) return record->copyWyreEncoding();
    return std::nullopt;
}

// A tagged date or UUID; nothing when the dictionary is an ordinary one.
std::optional<OBValue> decodeTagged(const OBValue& wyre) {
    const OBValue& tag = wyre[TagKey];
    if (tag.string() == "OBDate") {
        if (wyre["nanoseconds"].isInteger())
            return OBValue(OBDate::withTimeIntervalSinceReferenceDate(
                double(wyre["nanoseconds"].longLongValue()) / 1e9 - SecondsFrom1970To2001));
        if (wyre["time"].isNumber())
            return OBValue(OBDate::withTimeIntervalSinceReferenceDate(wyre["time"].doubleValue()));
    }
    if (tag.string() == "OBUUID" && wyre["bytes"].isData() && wyre["bytes"].data().size() == 16) {
        OBUUID::Bytes bytes{};
        const OBData& data = wyre["bytes"].data();
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = data.bytes()[i];
        return OBValue(OBUUID::makeWithUUIDBytes(bytes));
    }
    return std::nullopt;
}

}  // namespace

std::optional<OBValue> VKWyreCreateWyreObjectFromCFObject(const OBValue& object) {
    switch (object.kind()) {
    case OBValue::Kind::Null:
    case OBValue::Kind::Bool:
    case OBValue::Kind::Data: return object;
    case OBValue::Kind::Date: return encodeDate(object.date());
    case OBValue::Kind::String:
        if (!isValidUTF8(object.string())) return std::nullopt;
        return object;
    case OBValue::Kind::Integer:
    case OBValue::Kind::Real: return encodeNumber(object);
    case OBValue::Kind::Array: {
        OBArray encoded;
        encoded.reserve(object.array().size());
        for (const auto& element : object.array())
            if (auto value = VKWyreCreateWyreObjectFromCFObject(element)) encoded.push_back(std::move(*value));
        return OBValue(std::move(encoded));
    }
    case OBValue::Kind::Dictionary: {
        OBDictionary encoded;
        for (const auto& [key, value] : object.dictionary()) {
            if (!isValidUTF8(key)) continue;
            if (auto coded = VKWyreCreateWyreObjectFromCFObject(value)) encoded.set(key, std::move(*coded));
        }
        return OBValue(std::move(encoded));
    }
    case OBValue::Kind::Object: return encodeObject(object);
    case OBValue::Kind::Struct: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<OBValue> VKWyreCreateCFObjectFromWyreObject(const OBValue& wyre) {
    switch (wyre.kind()) {
    case OBValue::Kind::Null:
    case OBValue::Kind::Bool:
    case OBValue::Kind::Data:
    case OBValue::Kind::Real: return wyre;
    case OBValue::Kind::Integer:
        if (wyre.isUnsigned()) return std::nullopt;
        return wyre;
    case OBValue::Kind::String:
        if (!isValidUTF8(wyre.string())) return std::nullopt;
        return wyre;
    case OBValue::Kind::Array: {
        OBArray decoded;
        decoded.reserve(wyre.array().size());
        for (const auto& element : wyre.array()) {
            auto value = VKWyreCreateCFObjectFromWyreObject(element);
            if (!value) return std::nullopt;
            decoded.push_back(std::move(*value));
        }
        return OBValue(std::move(decoded));
    }
    case OBValue::Kind::Dictionary: {
        if (auto tagged = decodeTagged(wyre)) return tagged;
        OBDictionary decoded;
        for (const auto& [key, value] : wyre.dictionary()) {
            auto coded = VKWyreCreateCFObjectFromWyreObject(value);
            if (!coded || !isValidUTF8(key)) return std::nullopt;
            decoded.set(key, std::move(*coded));
        }
        return OBValue(std::move(decoded));
    }
    case OBValue::Kind::Date:
    case OBValue::Kind::Object:
    case OBValue::Kind::Struct: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<OBValue> VKWyreDictionaryCopyCFObject(const OBValue& dictionary, std::string_view key) {
    if (!dictionary.isDictionary()) return std::nullopt;
    const OBValue* stored = dictionary.dictionary().find(key);
    if (!stored) return std::nullopt;
    return VKWyreCreateCFObjectFromWyreObject(*stored);
}

std::optional<OBValue> VKWyreDictionaryCopyCFObjectWithClass(const OBValue& dictionary, std::string_view key,
                                                             std::string_view className) {
    auto value = VKWyreDictionaryCopyCFObject(dictionary, key);
    if (!value) return std::nullopt;
    if (className == "OBUUID") {
        if (value->objectAs<OBUUID>()) return value;
        return std::nullopt;
    }
    if (className == "OBNumber" && value->isBool()) return value;
    if (!VSWyreValueIsOfClass(*value, className)) return std::nullopt;
    return value;
}

void VKWyreDictionarySetCFObject(OBDictionary& dictionary, std::string key, const std::optional<OBValue>& object) {
    if (!object) return;
    if (auto encoded = VKWyreCreateWyreObjectFromCFObject(*object)) dictionary.set(std::move(key), std::move(*encoded));
}

std::optional<OBData> VKGetDataForError(const OBError* error) {
    if (!error) return std::nullopt;
    return VSCodingCreateArchivableData(OBValue(const_cast<OBError*>(error)));
}

Ref<OBError> VKGetErrorForData(const OBData* data) {
    if (!data) return nullptr;
    return VSCodingCreateObjectFromArchivableData(*data).objectAs<OBError>();
}

std::optional<int64_t> VKWyreIntegerReading(const std::optional<OBValue>& value) {
    if (!value) return std::nullopt;
    if (value->isNumber()) return value->longLongValue();
    if (!value->isString() || value->string().empty()) return std::nullopt;
    const std::string& text = value->string();
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return parsed;
}

std::optional<bool> VKWyreBooleanReading(const std::optional<OBValue>& value) {
    if (!value) return std::nullopt;
    if (value->isNumber()) return value->boolValue();
    if (!value->isString()) return std::nullopt;
    const std::string& text = value->string();
    if (text == "true" || text == "YES" || text == "yes") return true;
    if (text == "false" || text == "NO" || text == "no") return false;
    if (auto number = VKWyreIntegerReading(value)) return *number != 0;
    return std::nullopt;
}

int VKProgramLinkedReleaseCode() { return linkedReleaseCode.load(); }
void VKSetProgramLinkedReleaseCodeForTesting(int releaseCode) { linkedReleaseCode.store(releaseCode); }

std::optional<std::string> VKWyreDictionaryCopyString(const OBValue& dictionary, std::string_view key) {
    auto value = VKWyreDictionaryCopyCFObjectWithClass(dictionary, key, "OBString");
    if (!value) return std::nullopt;
    return value->string();
}

std::optional<OBValue> VKWyreDictionaryCopyNumber(const OBValue& dictionary, std::string_view key) {
    auto value = VKWyreDictionaryCopyCFObjectWithClass(dictionary, key, "OBNumber");
    if (value && value->isBool()) return std::nullopt;
    return value;
}
