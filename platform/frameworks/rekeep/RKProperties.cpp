/*
 * Wraps one dictionary and gives typed access to a backup's properties. Loading parses a property
 * list into that dictionary and saving serializes the whole of it, so values under keys this class
 * has no accessor for are carried along. Most accessors go through valueForKey and setValueForKey,
 * where a null value removes its key; the container methods work on the dictionary directly.
 * Nothing reaches the disk until writeToFile_error is called.
 */
#include "platform/frameworks/rekeep/RKProperties.h"

#include "platform/frameworks/rekeep/RKContainer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

// Searches in stored order and the first match wins. Entries that are not dictionaries are
// skipped, so one odd entry does not hide the others.
Ref<RKContainer> RKProperties::containerWithIdentifier(const std::string& identifier) const {
    for (const OBValue& value : containers())
        if (value.isDictionary() && value["BundleIdentifier"].stringValue() == identifier)
            return RKContainer::containerWithDictionary(value.dictionary());
    return nullptr;
}

OB_REGISTERS(RKProperties);

Ref<RKProperties> RKProperties::properties() { return adopt(new RKProperties({})); }

Ref<RKProperties> RKProperties::propertiesWithDictionary(OBDictionary dictionary) {
    return adopt(new RKProperties(std::move(dictionary)));
}

Ref<RKProperties> RKProperties::propertiesWithData_error(const OBData& data, Ref<OBError>* outError) {
    Ref<OBError> error;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, &error);
    // Catches both bytes that do not parse and a valid list with another kind of root, such as an
    // array. The parser's error is passed along as the cause.
    if (!plist.isDictionary()) {
        obSetError(outError, RKError::errorWithCode(RKErrorCodeMalformed, "Error deserializing properties", error));
        return nullptr;
    }
    return propertiesWithDictionary(plist.dictionary());
}

Ref<RKProperties> RKProperties::propertiesWithContentsOfFile_error(std::string_view devicePath, Ref<OBError>* outError) {
    // A file that cannot be read reports the reading error as it is; only bytes that were read and
    // turn out wrong get the malformed code.
    auto data = OBData::dataWithContentsOfFile_options_error(RKFileSystemRepresentation(devicePath), 0, outError);
    return data ? propertiesWithData_error(*data, outError) : nullptr;
}

std::optional<OBData> RKProperties::dataWithError(Ref<OBError>* outError) const {
    Ref<OBError> error;
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(_dictionary), OBPropertyListBinaryFormat_v1_0, 0, &error);
    if (!data) obSetError(outError, RKError::errorWithCode(RKErrorCodeSerialization, "Error serializing properties", error));
    return data;
}

bool RKProperties::writeToFile_error(std::string_view devicePath, Ref<OBError>* outError) const {
    auto data = dataWithError(outError);
    // When serializing fails, nothing is written and an existing file stays as it was. The error
    // then comes from whichever step failed.
    return data && data->writeToFile_options_error(RKFileSystemRepresentation(devicePath), OBDataWritingAtomic, outError);
}

// Removes the key itself, so a list saved afterwards has no entry for containers rather than an
// empty one.
void RKProperties::removeAllContainers() { _dictionary.erase(RKPropertiesContainersKey); }

// Adds to what is there without looking for duplicates. If an identifier is added twice, both
// entries are saved but containerWithIdentifier finds the earlier one; to replace the list, call
// removeAllContainers first.
void RKProperties::addContainersFromArray(const OBArray& containers) {
    OBArray all = this->containers();
    // containers() hands out a copy, so the extended array has to be stored back to take effect.
    for (const OBValue& container : containers) all.push_back(container);
    _dictionary.set(std::string(RKPropertiesContainersKey), OBValue(std::move(all)));
}

OBArray RKProperties::containers() const { return _dictionary[RKPropertiesContainersKey].array(); }

OBValue RKProperties::valueForKey(std::string_view key) const { return _dictionary[key]; }
// Null means "no such property" and removes the key. The setters that take an optional rely on
// this to clear their value.
void RKProperties::setValueForKey(std::string_view key, OBValue value) {
    if (value.isNull()) _dictionary.erase(key);
    else _dictionary.set(std::string(key), std::move(value));
}

bool RKProperties::isEncrypted() const { return valueForKey(RKPropertiesEncryptedKey).boolValue(); }
// False is a value and not null, so the key stays in the dictionary with false under it.
void RKProperties::setEncrypted(bool encrypted) { setValueForKey(RKPropertiesEncryptedKey, encrypted); }

std::optional<OBData> RKProperties::keybagData() const {
    OBValue v = valueForKey(RKPropertiesKeybagKey);
    // A value of another kind under the key counts as no key bag, so callers get either bytes or
    // nothing.
    return v.isData() ? std::optional<OBData>(v.data()) : std::nullopt;
}
void RKProperties::setKeybagData(std::optional<OBData> data) {
    setValueForKey(RKPropertiesKeybagKey, data ? OBValue(std::move(*data)) : OBValue());
}

std::string RKProperties::deviceID() const {
    OBValue v = valueForKey(RKPropertiesDeviceIDKey);
    // Only a real string counts: a number stored under the key reads as an empty ID, the same as a
    // missing one.
    return v.isString() ? v.string() : std::string();
}
void RKProperties::setDeviceID(std::string deviceID) { setValueForKey(RKPropertiesDeviceIDKey, std::move(deviceID)); }

bool RKProperties::hasManifestDB() const { return valueForKey(RKPropertiesManifestDBKey).boolValue(); }
void RKProperties::setHasManifestDB(bool has) { setValueForKey(RKPropertiesManifestDBKey, has); }
bool RKProperties::hasCorruptManifestDB() const { return valueForKey(RKPropertiesCorruptManifestDBKey).boolValue(); }
// Changes this flag alone. hasManifestDB keeps its own value, so a backup can be marked as having
// a database and that database as corrupt.
void RKProperties::setHasCorruptManifestDB(bool corrupt) { setValueForKey(RKPropertiesCorruptManifestDBKey, corrupt); }
bool RKProperties::hasCorruptSQLiteDBs() const { return valueForKey(RKPropertiesCorruptSQLiteDBsKey).boolValue(); }
void RKProperties::setHasCorruptSQLiteDBs(bool corrupt) { setValueForKey(RKPropertiesCorruptSQLiteDBsKey, corrupt); }

std::string RKProperties::description() const {
    // The key bag is binary and of no use in a log line: only its presence is shown.
    return obStringWithFormat("<RKProperties: encrypted=%d, keybag=%@, deviceID=%@, hasManifestDB=%d>", isEncrypted(),
                              keybagData() ? "yes" : "no", deviceID(), hasManifestDB());
}

void RKProperties::obRegister(OBRegistry& r) { r.def<RKProperties, OBObject>("RKProperties").factory({}); }

std::string RKProperties::buildVersion() const { return valueForKey(RKPropertiesBuildVersionKey).stringValue(); }
void RKProperties::setBuildVersion(std::string buildVersion) {
    setValueForKey(RKPropertiesBuildVersionKey, std::move(buildVersion));
}
std::string RKProperties::productType() const { return valueForKey(RKPropertiesProductTypeKey).stringValue(); }
void RKProperties::setProductType(std::string productType) {
    setValueForKey(RKPropertiesProductTypeKey, std::move(productType));
}
std::string RKProperties::deviceName() const { return valueForKey(RKPropertiesDeviceNameKey).stringValue(); }
void RKProperties::setDeviceName(std::string deviceName) {
    setValueForKey(RKPropertiesDeviceNameKey, std::move(deviceName));
}
OBDate RKProperties::date() const {
    OBValue v = valueForKey(RKPropertiesDateKey);
    // A missing date and a value that is no date both give the distant past, so such a backup
    // sorts before any with a real date.
    return v.isDate() ? v.date() : OBDate::distantPast();
}
void RKProperties::setDate(OBDate date) { setValueForKey(RKPropertiesDateKey, date); }
bool RKProperties::wasPasscodeSet() const { return valueForKey(RKPropertiesPasscodeSetKey).boolValue(); }
void RKProperties::setPasscodeSet(bool set) { setValueForKey(RKPropertiesPasscodeSetKey, set); }
std::optional<OBDictionary> RKProperties::pairgateKeys() const {
    OBValue v = valueForKey(RKPropertiesPairgateKeysKey);
    // The optional keeps two cases apart: a stored empty dictionary comes back as an empty
    // dictionary, while a missing key or another kind of value gives none.
    return v.isDictionary() ? std::optional<OBDictionary>(v.dictionary()) : std::nullopt;
}
// Passing none removes the key; passing an empty dictionary keeps the key with nothing in it.
void RKProperties::setPairgateKeys(std::optional<OBDictionary> keys) {
    setValueForKey(RKPropertiesPairgateKeysKey, keys ? OBValue(std::move(*keys)) : OBValue());
}
