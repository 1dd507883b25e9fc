/*
 * Holds the one current now-playing dictionary behind a lock and tells observers whenever it is
 * set. Readers get a copy, and the device's JSON text is built from such a copy rather than from
 * the shared field.
 */
#include "OBNowPlayingInfoCenter.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBNowPlayingInfoCenter);

OBNowPlayingInfoCenter* OBNowPlayingInfoCenter::defaultCenter() {
    static OBNowPlayingInfoCenter* center = adopt(new OBNowPlayingInfoCenter).leak();
    return center;
}

std::optional<OBDictionary> OBNowPlayingInfoCenter::nowPlayingInfo() const {
    std::lock_guard g(_lock);
    return _info;
}

void OBNowPlayingInfoCenter::setNowPlayingInfo(std::optional<OBDictionary> info) {
    {
        std::lock_guard g(_lock);
        _info = std::move(info);
    }
    // Posted after the lock is released: an observer that reads nowPlayingInfo() during the post
    // would otherwise block on the same mutex.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(OBNowPlayingInfoDidChangeNotification, this);
}

std::string OBNowPlayingInfoCenter::descriptionForDevice() const {
    std::optional<OBDictionary> info = nowPlayingInfo();
    if (!info) return "null";
    OBDictionary plain;
    // Objects such as artwork and structs are left out, and a date becomes its seconds since the
    // reference date, since JSON has no form for them.
    for (const auto& [key, value] : *info)
        if (!value.isObject() && !value.isStruct()) plain.set(key, value.isDate() ? OBValue(value.date().timeIntervalSinceReferenceDate()) : value);
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(plain), 2, nullptr);
    return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : "null";
}

void OBNowPlayingInfoCenter::obRegister(OBRegistry& r) {
    r.def<OBNowPlayingInfoCenter, OBObject>("OBNowPlayingInfoCenter")
        .factory(nullptr)
        .classMethod("defaultCenter", &OBNowPlayingInfoCenter::defaultCenter);
}
