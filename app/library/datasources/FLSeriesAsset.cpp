/*
 * Builds a library record from a series item, which may be a book of the series or the series
 * container itself. The plain fields go into the base class through update, and the series fields
 * into a second struct with its own lock. Each series getter copies that struct under the lock and
 * returns one member. The description joins both sets.
 */
#include "FLSeriesAsset.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"

#include <cstdio>

OB_REGISTERS(FLSeriesAsset);

Ref<FLSeriesAsset> FLSeriesAsset::initWithSeriesInfo_dataSourceIdentifier(FLSeriesItem* item, const std::string& dataSourceIdentifier) {
    if (!item || item->davuId().empty()) return nullptr;
    Ref<FLSeriesAsset> asset = adopt(new FLSeriesAsset());
    asset->update([&](FLAssetRecordFields& f) {
        // The davu id serves as both asset id and store id, which is why an item without one is
        // refused above.
        f.assetID = f.storeID = item->davuId();
        f.author = item->author();
        // The series item supplies no separate sort title here, so the display title is used for
        // sorting too.
        f.title = f.sortTitle = item->title();
        f.genre = item->genre();
        f.state = FLAssetStateSeries;
        f.contentType = item->isContainer() ? FLAssetContentTypeContainer : FLAssetContentTypeUnknown;
        f.dataSourceIdentifier = dataSourceIdentifier;
    });
    // seriesIsCloudOnly and pageProgressionDirection are not set here and keep their defaults
    // until a later updateSeriesFields call.
    asset->updateSeriesFields([&](FLSeriesAssetFields& s) {
        s.sequenceDisplayName = item->sequenceDisplayName();
        s.seriesID = item->seriesId();
        // The store's sequence numbers are whole and never negative; anything else sorts first.
        const OBValue& number = item->sequenceNumber();
        const double n = number.isNumber() ? number.doubleValue() : 0;
        // 3 gives 3 and 2.7 is cut to 2, while -1, NaN and 1e18 give 0. The bounds must be tested
        // before the cast, because converting a negative or too large double to uint64_t is
        // undefined.
        s.seriesSortKey = OBValue(uint64_t(n > 0 && n < 1e18 ? n : 0));
        // Books of a series start hidden and the container starts visible.
        s.seriesIsHidden = OBValue(!item->isContainer());
    });
    return asset;
}

FLSeriesAssetFields FLSeriesAsset::seriesFields() const {
    std::lock_guard hold(_seriesLock);
    return _series;
}

// The callback runs with _seriesLock held, so it must not call the series getters or this method
// on the same asset.
void FLSeriesAsset::updateSeriesFields(const std::function<void(FLSeriesAssetFields&)>& change) {
    std::lock_guard hold(_seriesLock);
    change(_series);
}

OBValue FLSeriesAsset::seriesIsHidden() const { return seriesFields().seriesIsHidden; }
OBValue FLSeriesAsset::seriesIsCloudOnly() const { return seriesFields().seriesIsCloudOnly; }
std::string FLSeriesAsset::sequenceDisplayName() const { return seriesFields().sequenceDisplayName; }
std::string FLSeriesAsset::seriesID() const { return seriesFields().seriesID; }
OBValue FLSeriesAsset::seriesSortKey() const { return seriesFields().seriesSortKey; }
std::string FLSeriesAsset::pageProgressionDirection() const { return seriesFields().pageProgressionDirection; }

std::string FLSeriesAsset::description() const {
    // The two copies are taken one after the other under different locks, so neither lock is held
    // while waiting for the other.
    const FLAssetRecordFields f = fields();
    const FLSeriesAssetFields s = seriesFields();
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", static_cast<const void*>(this));
    // Fields are separated by carriage returns, not newlines, which matters to code that splits
    // the text.
    return std::string("FLSeriesAsset") + (f.contentType == FLAssetContentTypeContainer ? " (container)" : "") + " <" + pointer +
           ">\rassetID: " + f.assetID + "\rseriesID: " + s.seriesID + "\rstoreID: " + f.storeID + "\rtitle: " + f.title +
           "\rauthor: " + f.author + "\rsequenceDisplayName: " + s.sequenceDisplayName +
           "\rseriesIsHidden: " + (s.seriesIsHidden.boolValue() ? "YES" : "NO") + "\rcontentType: " + std::to_string(f.contentType) +
           "\rstate: " + std::to_string(f.state);
}

void FLSeriesAsset::obRegister(OBRegistry& r) {
    r.def<FLSeriesAsset, FLFieldsAsset>("FLSeriesAsset")
        .exposed("seriesIsHidden", &FLSeriesAsset::seriesIsHidden)
        .exposed("seriesIsCloudOnly", &FLSeriesAsset::seriesIsCloudOnly)
        .exposed("sequenceDisplayName", &FLSeriesAsset::sequenceDisplayName)
        .exposed("seriesID", &FLSeriesAsset::seriesID)
        .exposed("seriesSortKey", &FLSeriesAsset::seriesSortKey)
        .exposed("pageProgressionDirection", &FLSeriesAsset::pageProgressionDirection);
}
