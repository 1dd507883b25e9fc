#pragma once
// A backup's properties, kept as "Manifest.plist" (a binary property list):
// whether the backup is encrypted, its key bag, the device it came from,
// whether its file records live in "Manifest.db", and any other value under its key.

#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;
class RKContainer;

inline constexpr std::string_view RKPropertiesEncryptedKey = "IsEncrypted";
inline constexpr std::string_view RKPropertiesKeybagKey = "BackupKeyBag";
inline constexpr std::string_view RKPropertiesDeviceIDKey = "UniqueDeviceID";
inline constexpr std::string_view RKPropertiesManifestDBKey = "HasManifestDB";
inline constexpr std::string_view RKPropertiesCorruptManifestDBKey = "ManifestDBIsCorrupt";
inline constexpr std::string_view RKPropertiesCorruptSQLiteDBsKey = "HasCorruptSQLiteDBs";
inline constexpr std::string_view RKPropertiesVersionKey = "Version";
inline constexpr std::string_view RKPropertiesContainersKey = "Containers";
// The device a backup was made on and when.
inline constexpr std::string_view RKPropertiesBuildVersionKey = "BuildVersion";
inline constexpr std::string_view RKPropertiesProductTypeKey = "ProductType";
inline constexpr std::string_view RKPropertiesDeviceNameKey = "DeviceName";
inline constexpr std::string_view RKPropertiesDateKey = "Date";
inline constexpr std::string_view RKPropertiesPasscodeSetKey = "WasPasscodeSet";
// The pairing-service values a backup carries.
inline constexpr std::string_view RKPropertiesPairgateKeysKey = "PairgateKeys";

class RKProperties : public OBObject {
public:
    static Ref<RKProperties> properties();
    static Ref<RKProperties> propertiesWithDictionary(OBDictionary dictionary);
    // None with *outError (code 11) when the bytes are no dictionary property list.
    static Ref<RKProperties> propertiesWithData_error(const OBData& data, Ref<OBError>* outError);
    static Ref<RKProperties> propertiesWithContentsOfFile_error(std::string_view devicePath, Ref<OBError>* outError);

    std::optional<OBData> dataWithError(Ref<OBError>* outError) const;
    // Writes atomically to the device path.
    bool writeToFile_error(std::string_view devicePath, Ref<OBError>* outError) const;

    bool isEncrypted() const;
    void setEncrypted(bool encrypted);
    std::optional<OBData> keybagData() const;
    void setKeybagData(std::optional<OBData> data);
    std::string deviceID() const;
    void setDeviceID(std::string deviceID);
    bool hasManifestDB() const;
    void setHasManifestDB(bool has);
    bool hasCorruptManifestDB() const;
    void setHasCorruptManifestDB(bool corrupt);
    // Databases of the device that were damaged when they were backed up (a full backup replaces them).
    bool hasCorruptSQLiteDBs() const;
    void setHasCorruptSQLiteDBs(bool corrupt);

    // The device's build, product type and name when the backup was made, and when it was made
    // (the distant past when unknown).
    std::string buildVersion() const;
    void setBuildVersion(std::string buildVersion);
    std::string productType() const;
    void setProductType(std::string productType);
    std::string deviceName() const;
    void setDeviceName(std::string deviceName);
    OBDate date() const;
    void setDate(OBDate date);
    bool wasPasscodeSet() const;
    void setPasscodeSet(bool set);
    // The saved pairing-service values (whole domains and device values by name); none when absent.
    std::optional<OBDictionary> pairgateKeys() const;
    void setPairgateKeys(std::optional<OBDictionary> keys);

    // The containers of the device's applications when the backup was made (under "Containers").
    void removeAllContainers();
    void addContainersFromArray(const OBArray& containers);
    OBArray containers() const;
    // The backup's container of the identifier; none when the properties keep none.
    Ref<RKContainer> containerWithIdentifier(const std::string& identifier) const;

    OBValue valueForKey(std::string_view key) const;
    void setValueForKey(std::string_view key, OBValue value);
    const OBDictionary& dictionary() const noexcept { return _dictionary; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    explicit RKProperties(OBDictionary dictionary) : _dictionary(std::move(dictionary)) {}

private:
    OBDictionary _dictionary;
};
