#include "platform/system/keychain/PSBiometricSensor.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUUID.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/PSBiometricManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::pair<PSBiometricSensor::Outcome, std::string_view> kOutcomes[] = {
    {PSBiometricSensor::Outcome::Match, "match"},
    {PSBiometricSensor::Outcome::NoMatch, "nomatch"},
    {PSBiometricSensor::Outcome::Cancel, "cancel"},
};

std::string hostPath() { return OBDeviceRoot::hostPath(PSBiometricSensor::kPath); }

// Programs touching the sensor at once take turns on a lock file beside it.
class Turn {
public:
    Turn() {
        std::string path = hostPath();
        OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.rfind('/')), true);
        _fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (_fd >= 0) ::flock(_fd, LOCK_EX);
    }
    ~Turn() {
        if (_fd >= 0) ::close(_fd);
    }

private:
    int _fd = -1;
};

OBValue load() {
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(hostPath(), 0, nullptr, nullptr);
    return plist.isDictionary() ? plist : OBValue();
}

bool save(const OBValue& plist) {
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(plist, hostPath(),
                                                                             OBPropertyListBinaryFormat_v1_0, nullptr);
}

OBValue orEmptyDictionary(OBValue plist) { return plist.isNull() ? OBValue(OBDictionary()) : plist; }

}  // namespace

std::optional<PSBiometricSensor::Outcome> PSBiometricSensor::outcomeNamed(std::string_view name) {
    for (const auto& [outcome, text] : kOutcomes)
        if (text == name) return outcome;
    return std::nullopt;
}

std::string_view PSBiometricSensor::nameOf(Outcome outcome) {
    for (const auto& [o, text] : kOutcomes)
        if (o == outcome) return text;
    return "";
}

std::optional<std::string> PSBiometricSensor::enroll() {
    Turn turn;
    OBValue plist = orEmptyDictionary(load());
    std::string uuid = OBUUID::make()->UUIDString();
    OBValue identities = plist[kEnrolledIdentitiesKey].isArray() ? plist[kEnrolledIdentitiesKey] : OBValue(OBArray());
    identities.append(OBValue(uuid));
    plist.set(std::string(kEnrolledIdentitiesKey), identities);
    if (!save(plist)) return std::nullopt;
    PSNotifyCenter::shared()->post(PSBiometricSensorChangedNotification);
    return uuid;
}

std::vector<std::string> PSBiometricSensor::enrolledIdentities() {
    Turn turn;
    std::vector<std::string> out;
    OBValue plist = load();
    if (plist[kEnrolledIdentitiesKey].isArray())
        for (const OBValue& v : plist[kEnrolledIdentitiesKey].array())
            if (v.isString()) out.push_back(v.string());
    return out;
}

bool PSBiometricSensor::scriptNextOutcome(Outcome outcome) {
    {
        Turn turn;
        OBValue plist = orEmptyDictionary(load());
        plist.set(std::string(kNextOutcomeKey), OBValue(nameOf(outcome)));
        if (!save(plist)) return false;
    }
    PSNotifyCenter::shared()->post(PSBiometricSensorChangedNotification);
    return true;
}

OBValue PSBiometricSensor::value(std::string_view key) {
    Turn turn;
    return load()[key];
}

bool PSBiometricSensor::setValue(std::string_view key, const OBValue& value) {
    Turn turn;
    OBValue plist = orEmptyDictionary(load());
    if (value.isNull())
        plist.mutableDictionary().erase(key);
    else
        plist.set(std::string(key), value);
    return save(plist);
}

bool PSBiometricSensor::clear() {
    Turn turn;
    return OBFileManager::defaultManager()->removeItemAtPath(hostPath()) || load().isNull();
}

PSBiometricSensor::Reading PSBiometricSensor::touch() {
    Turn turn;
    OBValue plist = load();
    auto outcome = plist[kNextOutcomeKey].isString() ? outcomeNamed(plist[kNextOutcomeKey].string()) : std::nullopt;
    if (!outcome) return Reading::NoSensor;
    OBValue rest = plist;
    rest.mutableDictionary().erase(kNextOutcomeKey);
    if (!save(rest)) return Reading::NoSensor;
    if (!plist[kEnrolledIdentitiesKey].isArray() || plist[kEnrolledIdentitiesKey].count() == 0)
        return Reading::NoneEnrolled;
    switch (*outcome) {
    case Outcome::Match: return Reading::Match;
    case Outcome::NoMatch: return Reading::NoMatch;
    case Outcome::Cancel: return Reading::Cancel;
    }
    return Reading::NoSensor;
}
