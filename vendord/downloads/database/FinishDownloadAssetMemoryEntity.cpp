#include "vendord/downloads/database/FinishDownloadAssetMemoryEntity.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/system/PSDeviceServiceState.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"

#include <filesystem>

OB_REGISTERS(FinishDownloadAssetMemoryEntity);

namespace {

constexpr std::string_view kLocalPathProperty = "IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))";

// An extension that keeps the name one plain file name.
std::string plainExtension(std::string extension) {
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    return PSDeviceServiceState::isPlainFileName(extension) ? extension : std::string();
}

}  // namespace

const std::vector<std::string>& FinishDownloadAssetMemoryEntity::defaultProperties() {
    static const std::vector<std::string> properties{"destination_url", "file_protection", "is_external", "path_extension", "processing_types",
                                                     std::string(kLocalPathProperty), "asset_type", "url", "variant_id", "bytes_total",
                                                     "is_zip_streamable"};
    return properties;
}

Ref<FinishDownloadAssetMemoryEntity> FinishDownloadAssetMemoryEntity::make() { return adopt(new FinishDownloadAssetMemoryEntity()); }
FinishDownloadAssetMemoryEntity::FinishDownloadAssetMemoryEntity() = default;
FinishDownloadAssetMemoryEntity::~FinishDownloadAssetMemoryEntity() = default;

Ref<FinishDownloadAssetMemoryEntity> FinishDownloadAssetMemoryEntity::initWithDatabaseID_values(int64_t databaseID, const OBArray& values) {
    Ref<VSMemoryEntity> plain = VSMemoryEntity::snapshotWithDatabaseID_properties_values(databaseID, defaultProperties(), values);
    Ref<FinishDownloadAssetMemoryEntity> asset = make();
    asset->setDatabaseID(databaseID);
    asset->setPropertyValues(plain->propertyValues());
    return asset;
}

const VSSQLiteEntityDescription* FinishDownloadAssetMemoryEntity::databaseEntityClass() const { return DownloadAssetEntity::entityClass(); }

std::string FinishDownloadAssetMemoryEntity::stringValue(std::string_view property) const {
    OBValue value = valueForProperty(property);
    return value.isString() ? value.string() : std::string();
}

std::string FinishDownloadAssetMemoryEntity::localPath() const { return stringValue(kLocalPathProperty); }

std::string FinishDownloadAssetMemoryEntity::pathOfFileURLString(const std::string& text) {
    Ref<OBURL> url = text.empty() ? nullptr : OBURL::URLWithString(text);
    return url && url->isFileURL() ? url->path() : std::string();
}

bool FinishDownloadAssetMemoryEntity::isPathInUserFolders(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    auto below = [&](std::string_view devicePath) {
        std::error_code ignored;
        std::filesystem::path folder = std::filesystem::weakly_canonical(OBDeviceRoot::hostPath(devicePath), ignored);
        std::filesystem::path relative = resolved.lexically_relative(folder);
        return !ignored && !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
    };
    if (!below("/var/mobile") && !below("/var/containers")) return false;
    std::string database = std::filesystem::weakly_canonical(DownloadDatabaseSchema::databasePath(), error).string();
    return error || resolved.string().compare(0, database.size(), database) != 0;
}

std::string FinishDownloadAssetMemoryEntity::destinationPath() const {
    std::string path = pathOfFileURLString(destinationURLString());
    return isPathInUserFolders(path) ? path : std::string();
}

std::string FinishDownloadAssetMemoryEntity::destinationFileName() const {
    std::string name = std::filesystem::path(pathOfFileURLString(destinationURLString())).filename().string();
    if (PSDeviceServiceState::isPlainFileName(name)) return name;
    std::string extension = plainExtension(pathExtension());
    if (extension.empty()) extension = plainExtension(std::filesystem::path(localPath()).extension().string());
    if (extension.empty()) {
        Ref<OBURL> url = OBURL::URLWithString(sourceURLString());
        if (url) extension = plainExtension(std::filesystem::path(url->path()).extension().string());
    }
    name = std::to_string(databaseID());
    return extension.empty() ? name : name + "." + extension;
}

OBDictionary FinishDownloadAssetMemoryEntity::fileAttributes() const {
    std::string protection = fileProtectionType();
    if (protection.empty()) return {};
    return OBDictionary{{std::string(kFinishDownloadFileProtectionAttribute), protection}};
}

Ref<VSMemoryEntity> FinishDownloadAssetMemoryEntity::copy() const {
    Ref<FinishDownloadAssetMemoryEntity> other = make();
    copyValuesInto(other.get());
    return other;
}

void FinishDownloadAssetMemoryEntity::obRegister(OBRegistry& r) {
    r.def<FinishDownloadAssetMemoryEntity, VSMemoryEntity>("FinishDownloadAssetMemoryEntity")
        .exposed("assetType", &FinishDownloadAssetMemoryEntity::assetType)
        .exposed("destinationURLString", &FinishDownloadAssetMemoryEntity::destinationURLString)
        .exposed("fileProtectionType", &FinishDownloadAssetMemoryEntity::fileProtectionType)
        .exposed("isExternalAsset", &FinishDownloadAssetMemoryEntity::isExternalAsset)
        .exposed("localPath", &FinishDownloadAssetMemoryEntity::localPath)
        .exposed("pathExtension", &FinishDownloadAssetMemoryEntity::pathExtension)
        .exposed("sourceURLString", &FinishDownloadAssetMemoryEntity::sourceURLString)
        .exposed("variantIdentifier", &FinishDownloadAssetMemoryEntity::variantIdentifier)
        .exposed("destinationFileName", &FinishDownloadAssetMemoryEntity::destinationFileName);
}
