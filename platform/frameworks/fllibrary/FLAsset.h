#pragma once
// The asset record: what a data source reports about one book. Every source
// has a record class of its own adopting this protocol; the library reads a
// record once, when it is reported, into a snapshot it merges.

#include "FLAssetFields.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;
class OBValueArena;

enum FLAssetState : int16_t {
    FLAssetStateUnknown = 0,
    FLAssetStateLocal = 1,
    FLAssetStateDownloading = 2,
    FLAssetStateCloud = 3,
    FLAssetStateImporting = 4,
    FLAssetStateSeries = 5,
};

enum FLAssetContentType : int16_t {
    FLAssetContentTypeUnknown = 0,
    FLAssetContentTypeEPUB = 1,
    FLAssetContentTypeTXT = 2,
    FLAssetContentTypePDF = 3,
    FLAssetContentTypeTXB = 4,
    FLAssetContentTypeContainer = 5,
    FLAssetContentTypeAudiobook = 6,
};

namespace fl_asset_detail {
using String = std::string;
using URL = Ref<OBURL>;
using Bool = bool;
using Int64 = int64_t;
using Int16 = int16_t;
using UInt64 = uint64_t;
using Number = OBValue;
using Date = std::optional<OBDate>;
}  // namespace fl_asset_detail

class FLAsset {
public:
    virtual ~FLAsset() = default;

#define FL_ASSET_REQUIRED(kind, getter, key) virtual fl_asset_detail::kind getter() const = 0;
    FL_ASSET_REQUIRED_FIELDS(FL_ASSET_REQUIRED)
#undef FL_ASSET_REQUIRED

    // Optional: a record class that has one registers its getter by name.
#define FL_ASSET_OPTIONAL(kind, getter, key) \
    virtual fl_asset_detail::kind getter() const { return {}; }
    FL_ASSET_OPTIONAL_FIELDS(FL_ASSET_OPTIONAL)
#undef FL_ASSET_OPTIONAL

    // The url's absolute string, none without a url; a record that holds its url as text
    // answers without making the URL.
    virtual std::optional<std::string> urlString() const;

    // The record as the library keeps it: every field that has a value, by
    // its stored key (URLs as their absolute strings). An object that is not
    // a record answers an empty dictionary. The texts' parts come from `arena`
    // where there is one (a source's whole answer shares one).
    static OBDictionary snapshotOfRecord(OBObject* record, OBValueArena* arena = nullptr);
    // The same as a dictionary value made in one part (in `arena` where there is one), which the
    // library's records keep as they are.
    static OBValue snapshotValueOfRecord(OBObject* record, OBValueArena* arena = nullptr);

};
