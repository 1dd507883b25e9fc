#pragma once
// The record of one series item or series container the series manager knows:
// the plain record fields, the series fields the library merges into the books
// of the series, and the book's page direction.

#include "FLFieldsAsset.h"

#include <mutex>
#include <string>

class FLSeriesItem;
class OBRegistry;

struct FLSeriesAssetFields {
    OBValue seriesIsHidden;
    OBValue seriesIsCloudOnly;
    std::string sequenceDisplayName;
    std::string seriesID;
    OBValue seriesSortKey;
    std::string pageProgressionDirection;
};

class FLSeriesAsset : public FLFieldsAsset {
public:
    // "initWithSeriesInfo:dataSourceIdentifier:": none without an item or with an item without a davu id.
    static Ref<FLSeriesAsset> initWithSeriesInfo_dataSourceIdentifier(FLSeriesItem* item, const std::string& dataSourceIdentifier);

    OBValue seriesIsHidden() const override;
    OBValue seriesIsCloudOnly() const override;
    std::string sequenceDisplayName() const override;
    std::string seriesID() const override;
    OBValue seriesSortKey() const override;
    std::string pageProgressionDirection() const;
    FLSeriesAssetFields seriesFields() const;
    void updateSeriesFields(const std::function<void(FLSeriesAssetFields&)>& change);

    bool isContainer() const { return contentType() == FLAssetContentTypeContainer; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    FLSeriesAsset() = default;
    mutable std::mutex _seriesLock;
    FLSeriesAssetFields _series;
};
