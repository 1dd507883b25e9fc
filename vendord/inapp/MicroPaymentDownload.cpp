/*
 * Holds the stored record of one downloadable asset and converts it between its forms. A server
 * asset dictionary is written into the record, and a VKDownload for the application is built from
 * it. The identifier drawn at insertion is the key by which the record is found again. The state
 * is stored as a phase index, which is translated on the way out.
 */
#include "vendord/inapp/MicroPaymentDownload.h"

#include <cstdint>

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/tradewell/VKDownload.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(MicroPaymentDownload);

// An empty phase counts as waiting, and a phase not named here gives 5. The numbers must stay in
// step with VKDownloadStateForPhaseIndex, which turns them into the states an application sees.
int64_t PhaseIndexForDownloadPhase(std::string_view phase) {
    if (phase.empty() || phase == VSDownloadPhaseWaiting) return 0;
    if (phase == VSDownloadPhaseCanceled) return 1;
    if (phase == VSDownloadPhaseFailed) return 2;
    if (phase == VSDownloadPhaseFinished) return 3;
    if (phase == VSDownloadPhasePaused) return 4;
    return 5;
}

// Mirrors the range 1 to 5: 1 gives 5, 2 gives 4 and 3 stays 3. Index 0 and values outside the
// range give 0.
int64_t VKDownloadStateForPhaseIndex(int64_t index) { return index >= 1 && index <= 5 ? 6 - index : 0; }

OBEntityDescription* MicroPaymentDownload::downloadEntityFromContext(OBManagedObjectContext* context) {
    return context ? OBEntityDescription::entityForName_inManagedObjectContext("MicroPaymentDownload", context) : nullptr;
}

Ref<MicroPaymentDownload> MicroPaymentDownload::insertIntoContext(OBManagedObjectContext* context) {
    return insertNewObjectInContext<MicroPaymentDownload>(context);
}

// Names the keys as a list for callers; version, localURL and error, which the record also uses,
// are not among them.
std::vector<std::string> MicroPaymentDownload::propertiesForDownloadEntities() {
    return {"contentLength", "downloadID", "downloadKey", "hashArrayData", "hashChunkSize", "remoteURL", "state"};
}

// The identifier is also the download row's, and the downloads database takes only positive row ids: the
// UUID's sign bit is dropped (and a zero drawn again).
void MicroPaymentDownload::impl_awakeFromInsert() {
    // Zero doubles as the mark for not drawn yet. The mask clears the sign bit, so -1 would become
    // INT64_MAX, while a draw with just the sign bit set becomes zero and is repeated.
    int64_t identifier = 0;
    while (identifier == 0) identifier = OBUUID::UUID()->firstEightBytesAsLittleEndianInteger() & INT64_MAX;
    setValue_forKey(OBValue(static_cast<long long>(identifier)), "downloadID");
}

std::optional<std::string> MicroPaymentDownload::remoteURL() {
    OBValue url = valueForKey("remoteURL");
    if (!url.isString()) return std::nullopt;
    return url.string();
}

// Reads back the property list that setValuesWithAssetDictionary stores. A record without hash
// data gives an empty list, and entries that are not strings are skipped.
std::vector<std::string> MicroPaymentDownload::hashes() {
    std::vector<std::string> list;
    OBValue data = valueForKey("hashArrayData");
    if (!data.isData()) return list;
    OBValue decoded = OBPropertyListSerialization::propertyListWithData_options_format_error(data.data(), 0, nullptr, nullptr);
    for (const auto& hash : decoded.array())
        if (hash.isString()) list.push_back(hash.string());
    return list;
}

void MicroPaymentDownload::setValuesWithAssetDictionary(const OBValue& asset) {
    const OBValue& key = asset["downloadKey"];
    // A string replaces the key and a missing entry clears it, but an entry of another type leaves
    // the stored key alone.
    if (key.isString() || !asset.dictionary().contains("downloadKey")) setValue_forKey(key, "downloadKey");
    // Without a numeric size the stored length is kept, unlike the URL and version below, which
    // are cleared when the asset has no string for them.
    if (asset["file-size"].isNumber()) setValue_forKey(OBValue(static_cast<long long>(asset["file-size"].longLongValue())), "contentLength");
    std::optional<OBArray> hashes;
    const OBValue& chunks = asset["chunks"];
    // A chunks dictionary takes precedence over md5, which is then not looked at.
    if (chunks.isDictionary()) {
        setValue_forKey(chunks["chunkSize"].isNumber() ? chunks["chunkSize"] : OBValue(), "hashChunkSize");
        if (chunks["hashes"].isArray()) hashes = chunks["hashes"].array();
    } else {
        // A single md5 is stored as a list of one hash with no chunk size, so hashes() reads both
        // forms the same way.
        if (asset["md5"].isString()) hashes = OBArray{asset["md5"]};
        setValue_forKey(OBValue(), "hashChunkSize");
    }
    // An empty hashes array is still stored as a list; the field is cleared only when the asset
    // gave no usable hashes at all.
    if (hashes) {
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(*hashes), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
        if (data) setValue_forKey(OBValue(std::move(*data)), "hashArrayData");
    } else {
        setValue_forKey(OBValue(), "hashArrayData");
    }
    setValue_forKey(asset["URL"].isString() ? asset["URL"] : OBValue(), "remoteURL");
    setValue_forKey(asset["version"].isString() ? asset["version"] : OBValue(), "version");
}

// Builds a separate object from the values stored now, so later changes to the record do not reach
// it. The state is set first, because the progress is decided from it.
Ref<VKDownload> MicroPaymentDownload::copyVKDownload() {
    auto download = VKDownload::make();
    download->_setDownloadID(valueForKey("downloadID"));
    download->_setDownloadState(VKDownloadStateForPhaseIndex(valueForKey("state").longLongValue()));
    // The record keeps no running progress (changesets carry it); a finished download is whole.
    if (download->downloadState() == VKDownloadStateFinished) download->_setProgress(1);
    OBValue version = valueForKey("version");
    if (version.isString()) download->_setVersion(version.string());
    download->_setContentLength(valueForKey("contentLength").longLongValue());
    OBValue local = valueForKey("localURL");
    if (local.isString()) download->_setContentURL(OBURL::URLWithString(local.string()));
    OBValue error = valueForKey("error");
    // The error is stored as data and has to be decoded into an error object first.
    if (error.isData()) download->_setError(VKGetErrorForData(&error.data()));
    return download;
}

Ref<MicroPaymentDownload> MicroPaymentDownload::downloadWithID_inContext(int64_t downloadID, OBManagedObjectContext* context) {
    if (!context || !downloadEntityFromContext(context)) return nullptr;
    auto request = OBFetchRequest::fetchRequestWithEntityName("MicroPaymentDownload");
    request->setPredicate(OBPredicate::predicateWithFormat("downloadID == %@", OBValue(static_cast<long long>(downloadID))));
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    // Exactly one match is required: none, a failed fetch or a duplicated identifier gives null
    // rather than an arbitrary record.
    if (!found.isArray() || found.array().size() != 1) return nullptr;
    return found.array().front().objectAs<MicroPaymentDownload>();
}

void MicroPaymentDownload::obRegister(OBRegistry& r) {
    r.def<MicroPaymentDownload, OBManagedObject>("MicroPaymentDownload")
        .classMethod("downloadEntityFromContext:", &MicroPaymentDownload::downloadEntityFromContext)
        .dispatched("awakeFromInsert", &MicroPaymentDownload::impl_awakeFromInsert);
}
