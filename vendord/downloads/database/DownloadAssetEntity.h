#pragma once
// The row of table "asset": one file a download transfers, with the request
// that fetches it and the place it lands. An asset without its own local path
// lives in its download's folder under its row id (VNDDGetAssetPath).

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;
class VSURLRequestProperties;

inline constexpr std::string_view DownloadAssetEntityPropertyLocalPath =
    "IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))";

class DownloadAssetEntity : public VSSQLiteEntityOf<DownloadAssetEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();

    // Asset columns for a request description (empty for none).
    static OBDictionary copyDatabaseDictionaryWithRequestProperties(const VSURLRequestProperties* properties);
    // The cookie that lets a store asset's transfer in: {name "downloadKey", value, domain, path,
    // origin URL, maximum age 604800}.
    static OBValue newDownloadKeyCookieWithValue_URL(const std::string& value, const std::string& url);
    OBValue copyStoreDownloadKeyCookie();
    Ref<VSURLRequestProperties> copyURLRequestProperties();
    bool deleteFromDatabase() override;

    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<DownloadAssetEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
