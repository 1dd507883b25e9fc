/*
 * Converts values to and from the form messages can carry, by two recursive walks: wyreObject()
 * tags dates and errors on the way out, and objectFromWyre() rebuilds them on the way in. Both
 * share the container helpers, which copy an array or dictionary only from the first changed
 * element on. The message functions at the end apply these walks to a single key or array and
 * filter what comes back by class name.
 */
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSWyreEncodedValue.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <optional>

namespace {

// Written by wyreObject() and looked for by objectFromWyre(), so both sides of a connection must
// agree on it.
constexpr std::string_view TagKey = "$wyre";

// Each conversion answers nothing when a value stays as it is, so a container is copied only
// when something inside it changes: a long list of plain values is read, never rebuilt.
using Converted = std::optional<OBValue>;

// Looks for the first element that changes and only then builds a copy. For [1, date, 2] the 1
// answers nothing, the date at index 1 starts the copy with [1] and its tagged form, and the 2 is
// then added as it is.
template <class Convert>
Converted convertArray(const OBArray& array, Convert convert) {
    for (size_t i = 0; i < array.size(); ++i) {
        Converted first = convert(array[i]);
        if (!first) continue;
        OBArray items(array.begin(), array.begin() + ptrdiff_t(i));
        items.reserve(array.size());
        items.push_back(std::move(*first));
        // Elements before i have already answered nothing and were copied without a second
        // conversion; those after it have not been tried yet.
        for (size_t j = i + 1; j < array.size(); ++j) items.push_back(convert(array[j]).value_or(array[j]));
        return OBValue(std::move(items));
    }
    return std::nullopt;
}

// The same scheme as convertArray(), by iterator: entries before `at` are known to be unchanged,
// and those after it are converted as they are copied.
template <class Convert>
Converted convertDictionary(const OBDictionary& dictionary, Convert convert) {
    for (auto at = dictionary.begin(); at != dictionary.end(); ++at) {
        Converted first = convert(at->second);
        if (!first) continue;
        OBDictionary entries;
        entries.reserve(dictionary.size());
        for (auto kept = dictionary.begin(); kept != at; ++kept) entries.set(kept->first, kept->second);
        entries.set(at->first, std::move(*first));
        for (auto rest = std::next(at); rest != dictionary.end(); ++rest) entries.set(rest->first, convert(rest->second).value_or(rest->second));
        return OBValue(std::move(entries));
    }
    return std::nullopt;
}

// Two answers must be kept apart: nothing means the value travels as it is, while a null OBValue
// means it cannot travel and null takes its place. An unsupported object inside an array therefore
// becomes a null element, and the elements after it keep their indexes.
Converted wyreObject(const OBValue& object) {
    switch (object.kind()) {
    case OBValue::Kind::Date:
        return OBValue::dictionary({{std::string(TagKey), "OBDate"}, {"time", object.date().timeIntervalSinceReferenceDate()}});
    case OBValue::Kind::Array: return convertArray(object.array(), wyreObject);
    case OBValue::Kind::Dictionary: return convertDictionary(object.dictionary(), wyreObject);
    case OBValue::Kind::Object: {
        if (auto error = object.objectAs<OBError>()) {
            OBDictionary userInfo;
            for (const auto& [key, element] : error->userInfo()) {
                // An error's details are coded recursively, so an error held inside another is
                // tagged too. Entries that come out null are left out, so one detail that cannot
                // travel does not stop the error from being sent.
                OBValue coded = wyreObject(element).value_or(element);
                if (!coded.isNull()) userInfo.set(key, std::move(coded));
            }
            return OBValue::dictionary({{std::string(TagKey), "OBError"},
                                        {"domain", error->domain()},
                                        {"code", error->code()},
                                        {"userInfo", userInfo}});
        }
        // The value writer handles these two itself, so they are passed on untouched instead of
        // becoming null.
        if (object.objectAs<VSWyreEndpoint>() || object.objectAs<VSWyreEncodedValue>()) return std::nullopt;
        return OBValue();
    }
    case OBValue::Kind::Struct: return OBValue();
    default: return std::nullopt;
    }
}

// Undoes wyreObject(). A tag counts only when the fields it needs have the right kinds; a
// dictionary tagged "OBDate" whose "time" is no number falls through and is walked like a plain
// one.
Converted objectFromWyre(const OBValue& wyre) {
    if (wyre.isArray()) return convertArray(wyre.array(), objectFromWyre);
    if (!wyre.isDictionary()) return std::nullopt;
    const OBValue& tag = wyre[TagKey];
    if (tag.string() == "OBDate" && wyre["time"].isNumber())
        return OBValue(OBDate::withTimeIntervalSinceReferenceDate(wyre["time"].doubleValue()));
    if (tag.string() == "OBError" && wyre["domain"].isString() && wyre["code"].isInteger()) {
        const OBValue& coded = wyre["userInfo"];
        // The details are rebuilt before the error that holds them, so nested errors and dates are
        // objects again when it is made.
        OBValue userInfo = objectFromWyre(coded).value_or(coded);
        return OBValue(OBError::make(wyre["domain"].string(), wyre["code"].longLongValue(), userInfo.dictionary()));
    }
    return convertDictionary(wyre.dictionary(), objectFromWyre);
}

}  // namespace

OBValue VSWyreCreateWyreObject(const OBValue& object) { return wyreObject(object).value_or(object); }

OBValue VSWyreCreateCFObjectFromWyreObject(const OBValue& wyre) { return objectFromWyre(wyre).value_or(wyre); }

// Null belongs to no class, not even to the empty name that accepts everything else, and an
// unknown class name matches nothing.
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
    // An object that cannot travel reaches setValue() as null, the same as a null object.
    message->setValue(std::move(key), VSWyreCreateWyreObject(object));
}

OBValue VSWyreDictionaryCopyObjectWithClass(const VSWyreMessage* message, std::string_view key, std::string_view className) {
    if (!message) return {};
    // The conversion comes before the class check, because on the wire a date or an error is still
    // a dictionary and would fail a test for "OBDate" or "OBError".
    OBValue value = VSWyreCreateCFObjectFromWyreObject(message->valueForKey(key));
    return VSWyreValueIsOfClass(value, className) ? value : OBValue();
}

OBArray VSWyreCreateOBArrayFromWyreEncodedArray(const OBValue& wyreArray, std::string_view elementClass) {
    OBArray items;
    for (const auto& element : wyreArray.array()) {
        OBValue value = VSWyreCreateCFObjectFromWyreObject(element);
        // Elements of another class are skipped, not replaced by null, so indexes can shift: ["a",
        // 5, "b"] read as "OBString" gives ["a", "b"].
        if (VSWyreValueIsOfClass(value, elementClass)) items.push_back(std::move(value));
    }
    return items;
}

OBValue VSWyreCreateMessageDictionary(int64_t number) { return OBValue::dictionary({{"0", number}}); }
