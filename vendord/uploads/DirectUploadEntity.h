#pragma once
// One file to transfer ("upload" of the uploads database): its state, last
// error and failure count, the asset token once transferred, and whether the
// daemon owns (and so deletes) the file.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

#include <functional>
#include <string>
#include <vector>

#include "vendord/uploads/DirectUploadArtistEntity.h"
class MediaSocialPostEntity;
class OBError;
class OBRegistry;
class VSVDirectUpload;

class DirectUploadEntity : public VSSQLiteEntityOf<DirectUploadEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    // The columns of an attachment; always "owns_asset", "is_explicit", "preview_frame_time" and "kind".
    static OBDictionary newEntityValuesWithMediaSocialAttachment(const OBValue& attachment);

    // {identifier, name} in "order_index" order.
    OBArray artists();
    std::vector<Ref<DirectUploadArtistEntity>> insertEntitiesForArtists_withProperties(const OBArray& artists,
                                                                                      const OBDictionary& properties);
    Ref<MediaSocialPostEntity> postEntity();
    bool resetStatusProperties();
    // State 4, the error's domain, message and code (100 in VSErrorDomain without one); the new failure count.
    int64_t setFailedWithError(const OBError* error);
    bool setProcessingWithAssetToken_tokenType(const std::string& token, const std::string& tokenType);
    // Only a file the row owns, inside the daemon's uploads folder, never through a link.
    void deleteAssetFile();
    bool deleteFromDatabase() override;

    // The query's rows as client records.
    static bool enumerateVSVDirectUploads(VSSQLiteQuery* query,
                                          const std::function<void(VSVDirectUpload* upload, bool* stop)>& block);

    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<DirectUploadEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
