#pragma once
// The in-memory view of one asset of a download being finished: the values of
// its row that the finish steps read, and where it goes once installed.

#include "platform/frameworks/tradewell/VSMemoryEntity.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;

// The platform's file-protection attribute (kept as an extended attribute of the installed file).
inline constexpr std::string_view kFinishDownloadFileProtectionAttribute = "orivane.file-protection";

class FinishDownloadAssetMemoryEntity : public VSMemoryEntity {
public:
    static const std::vector<std::string>& defaultProperties();
    static Ref<FinishDownloadAssetMemoryEntity> initWithDatabaseID_values(int64_t databaseID, const OBArray& values);
    static Ref<FinishDownloadAssetMemoryEntity> make();
    ~FinishDownloadAssetMemoryEntity() override;
    const VSSQLiteEntityDescription* databaseEntityClass() const override;

    std::string assetType() const { return stringValue("asset_type"); }
    std::string destinationURLString() const { return stringValue("destination_url"); }
    std::string fileProtectionType() const { return stringValue("file_protection"); }
    bool isExternalAsset() const { return valueForProperty("is_external").boolValue(); }
    std::string localPath() const;
    std::string pathExtension() const { return stringValue("path_extension"); }
    uint64_t processingTypes() const { return uint64_t(valueForProperty("processing_types").longLongValue()); }
    std::string sourceURLString() const { return stringValue("url"); }
    std::string variantIdentifier() const { return stringValue("variant_id"); }

    // The name once installed: the destination file URL's last component, else the id with the extension of the
    // row, the local file or the URL. Only a plain name is taken from outside (no "/", "..", NUL): one that would
    // leave its folder, or an extension that would, gives the id's name.
    std::string destinationFileName() const;
    // The attributes to give the installed file: the protection class, empty for none.
    OBDictionary fileAttributes() const;

    // The path of a file URL's text, empty for anything else.
    static std::string pathOfFileURLString(const std::string& text);
    // The destination file URL's path when it lies where downloads may go (below), else empty: a row's
    // destination names no other place.
    std::string destinationPath() const;
    // Whether a path lies in the mobile user's folders or the containers once ".", ".." and existing links are
    // resolved, and is neither the downloads database nor one of its journals.
    static bool isPathInUserFolders(const std::string& path);

    Ref<VSMemoryEntity> copy() const override;
    static void obRegister(OBRegistry&);

private:
    FinishDownloadAssetMemoryEntity();
    std::string stringValue(std::string_view property) const;
};
