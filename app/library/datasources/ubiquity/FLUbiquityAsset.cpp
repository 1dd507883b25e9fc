/*
 * Carries the record of a cloud book file through its life: made from the file's metadata,
 * archived and read back, copied, and printed. The record fields are read as a whole with fields()
 * and written through update(), while the hidden flag is kept apart under its own lock. That flag
 * takes no part in archiving or copying, so it is null on a record that comes from either. The
 * typing and description helpers are static and need no record of this class.
 */
#include "FLUbiquityAsset.h"

#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"

#include <array>
#include <cstdio>

OB_REGISTERS(FLUbiquityAsset);

namespace {

constexpr const char* kMaker =
    "+[FLUbiquityAsset newAssetFromMetadata:url:downloaded:downloading:filesize:dataSourceIdentifier:insertionDate:]";

// An absent key and a value that is not a string both give an empty string, so a caller that must
// tell them apart looks the key up itself.
std::string metadataString(const OBDictionary& metadata, std::string_view key) {
    const OBValue* value = metadata.find(key);
    return value && value->isString() ? value->string() : std::string();
}

// Empty text is archived as null, and decodedString turns null back into empty text, so the two
// undo each other.
OBValue optionalString(const std::string& text) { return text.empty() ? OBValue() : OBValue(text); }

std::string decodedString(OBCoder* coder, std::string_view key) {
    const OBValue value = coder->decodeObjectOfClasses_forKey({"OBString"}, key);
    return value.isString() ? value.string() : std::string();
}

}  // namespace

// Where an assertion report returns, the work goes on: a null url or absent date is stored as
// none, but absent metadata or an empty asset ID ends with no record.
Ref<FLUbiquityAsset>
FLUbiquityAsset::newAssetFromMetadata_url_downloaded_downloading_filesize_dataSourceIdentifier_insertionDate(
    const std::optional<OBDictionary>& metadata, OBURL* url, bool downloaded, bool downloading, int64_t fileSize,
    const std::string& dataSourceIdentifier, const std::optional<OBDate>& insertionDate) {
    if (!url) VX_ASSERT_FAILURE(kMaker, "Invalid parameter not satisfying: %@", "url");
    if (dataSourceIdentifier.empty()) VX_ASSERT_FAILURE(kMaker, "Invalid parameter not satisfying: %@", "dataSourceIdentifier");
    if (!insertionDate) VX_ASSERT_FAILURE(kMaker, "invalid nil value for '%s'", "insertionDate");
    if (!metadata) return nullptr;
    const std::string assetID = metadataString(*metadata, FLUbiquityExtendedAttributeNamePluginAssetId);
    // Only an absent key is reported. A key that is present with an empty or non-string value
    // gives no record and no report.
    if (!metadata->find(FLUbiquityExtendedAttributeNamePluginAssetId))
        VX_ASSERT_FAILURE(kMaker, "Invalid parameter not satisfying: %@", "assetID");
    if (assetID.empty()) return nullptr;

    Ref<FLUbiquityAsset> asset = make();
    // Downloading is tested first, so true for both flags gives Downloading, and false for both
    // gives Cloud.
    const int16_t state = downloading ? FLAssetStateDownloading : downloaded ? FLAssetStateLocal : FLAssetStateCloud;
    asset->update([&](FLAssetRecordFields& f) {
        f.assetID = assetID;
        f.title = metadataString(*metadata, FLUbiquityExtendedAttributeNameTitle);
        f.author = metadataString(*metadata, FLUbiquityExtendedAttributeNameAuthor);
        f.genre = metadataString(*metadata, FLUbiquityExtendedAttributeNameGenre);
        f.url = Ref<OBURL>(url);
        f.fileSize = fileSize;
        f.contentType = url ? p_assetContentTypeFromFileName(url->path()) : int16_t(FLAssetContentTypeUnknown);
        f.state = state;
        // One date serves as both insertion and purchase date. The archive relies on this and
        // stores it once.
        f.dataSourceInsertionDate = f.purchaseDate = insertionDate;
        f.dataSourceIdentifier = dataSourceIdentifier;
        f.generation = INT64_MAX;
    });
    // Only a local record gets a definite false; in the other two states the flag stays null,
    // meaning not set.
    if (state == FLAssetStateLocal) asset->setAssetIsHidden(OBValue(false));
    return asset;
}

int16_t FLUbiquityAsset::p_assetContentTypeFromFileName(const std::string& path) {
    const std::string suffix = "." + std::string(kFLUbiquityAssetPlaceholderExtension);
    std::string item = path;
    // For "Scan.pdf.skyvault" the 17 characters lose the 9 of ".skyvault", and "Scan.pdf" is typed
    // as a PDF. A path that is nothing but the suffix is left whole.
    if (item.size() > suffix.size() && item.ends_with(suffix)) item.resize(item.size() - suffix.size());
    return FLAssetUtilities::contentTypeForPath(item);
}

// Returns a copy made under the lock, so the caller can go on reading it while another thread sets
// a new value.
OBValue FLUbiquityAsset::assetIsHidden() const {
    std::lock_guard hold(_hiddenLock);
    return _assetIsHidden;
}

void FLUbiquityAsset::setAssetIsHidden(OBValue hidden) {
    std::lock_guard hold(_hiddenLock);
    _assetIsHidden = std::move(hidden);
}

Ref<FLUbiquityAsset> FLUbiquityAsset::copy() const {
    const FLAssetRecordFields from = fields();
    Ref<FLUbiquityAsset> asset = make();
    asset->update([&](FLAssetRecordFields& f) {
        f.assetID = from.assetID;
        f.author = from.author;
        f.title = from.title;
        // The URL is rebuilt from its absolute string, the same form the archive keeps.
        f.url = from.url ? OBURL::URLWithString(from.url->absoluteString()) : nullptr;
        f.genre = from.genre;
        f.dataSourceInsertionDate = from.dataSourceInsertionDate;
        f.purchaseDate = from.purchaseDate;
        f.dataSourceIdentifier = from.dataSourceIdentifier;
        f.fileSize = from.fileSize;
        f.contentType = from.contentType;
        f.state = from.state;
        f.generation = from.generation;
    });
    return asset;
}

// Writes from one local copy of the fields, so a later change to the record cannot mix into the
// archive. The keys must match those in initWithCoder. The purchase date and generation are not
// written, because decoding sets them itself.
void FLUbiquityAsset::encodeWithCoder(OBCoder* coder) {
    const FLAssetRecordFields f = fields();
    coder->encodeObject_forKey(optionalString(f.assetID), "assetID");
    coder->encodeObject_forKey(optionalString(f.author), "author");
    coder->encodeObject_forKey(optionalString(f.title), "title");
    // A URL is kept as its absolute string.
    coder->encodeObject_forKey(f.url ? OBValue(f.url->absoluteString()) : OBValue(), "URL");
    coder->encodeInt64_forKey(f.fileSize, "fileSize");
    coder->encodeObject_forKey(optionalString(f.genre), "genre");
    coder->encodeInt32_forKey(f.contentType, "contentType");
    coder->encodeInt32_forKey(f.state, "state");
    coder->encodeObject_forKey(f.dataSourceInsertionDate ? OBValue(*f.dataSourceInsertionDate) : OBValue(), "insertionDate");
    coder->encodeObject_forKey(optionalString(f.dataSourceIdentifier), "dataSourceIdentifier");
}

bool FLUbiquityAsset::initWithCoder(OBCoder* coder) {
    const OBValue inserted = coder->decodeObjectOfClasses_forKey({"OBDate"}, "insertionDate");
    const std::string url = decodedString(coder, "URL");
    update([&](FLAssetRecordFields& f) {
        f.assetID = decodedString(coder, "assetID");
        f.author = decodedString(coder, "author");
        f.title = decodedString(coder, "title");
        f.url = url.empty() ? nullptr : OBURL::URLWithString(url);
        f.fileSize = coder->decodeInt64ForKey("fileSize");
        f.genre = decodedString(coder, "genre");
        f.contentType = int16_t(coder->decodeInt32ForKey("contentType"));
        f.state = int16_t(coder->decodeInt32ForKey("state"));
        // An absent date, or a value of another kind, leaves both dates unset.
        f.dataSourceInsertionDate = f.purchaseDate = inserted.isDate() ? std::optional(inserted.date()) : std::nullopt;
        f.dataSourceIdentifier = decodedString(coder, "dataSourceIdentifier");
        // The generation is not in the archive, so a decoded record gets the same value the
        // factory gives.
        f.generation = INT64_MAX;
    });
    // The fields are already filled when an error is found, so the caller must check this result
    // before using the record.
    return !coder->error();
}

std::string_view FLUbiquityAsset::stateName(int64_t state) {
    // The position in the table is the state's number, so the order must follow the state
    // constants: 1 gives "FLAssetStateLocal".
    static constexpr std::array<std::string_view, 6> names{"FLAssetStateUnknown",     "FLAssetStateLocal",
                                                           "FLAssetStateDownloading", "FLAssetStateCloud",
                                                           "FLAssetStateImporting",   "FLAssetStateSeries"};
    // A number outside 0 to 5 gives an empty view, and describe then leaves the state line out.
    return state >= 0 && state < int64_t(names.size()) ? names[size_t(state)] : std::string_view();
}

std::string_view FLUbiquityAsset::contentTypeName(int64_t contentType) {
    // Indexed like the state names, here for 0 to 6: 3 gives "FLAssetContentTypePDF", and 7 gives
    // an empty view.
    static constexpr std::array<std::string_view, 7> names{
        "FLAssetContentTypeUnknown", "FLAssetContentTypeEPUB",      "FLAssetContentTypeTXT",      "FLAssetContentTypePDF",
        "FLAssetContentTypeTXB",     "FLAssetContentTypeContainer", "FLAssetContentTypeAudiobook"};
    return contentType >= 0 && contentType < int64_t(names.size()) ? names[size_t(contentType)] : std::string_view();
}

std::string FLUbiquityAsset::description() const {
    const OBValue hidden = assetIsHidden();
    return describe("FLUbiquityAsset", this, fields(), &hidden, false);
}

std::string FLUbiquityAsset::describe(std::string_view className, const void* address, const FLAssetRecordFields& f,
                                      const OBValue* hidden, bool temporaryIDFirst) {
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", address);
    std::string text = "\n" + std::string(className) + ": <" + pointer + ">";
    // Skipping empty values here is what keeps unset texts, an absent URL and numbers without a
    // name out of the result.
    auto line = [&](std::string_view name, const std::string& value) {
        if (!value.empty()) text += "\n\t" + std::string(name) + " - " + value;
    };
    line("assetID", f.assetID);
    // The flag only moves the temporary ID, to just after assetID or just after storeID. The two
    // tests are opposites, so it is printed at most once.
    if (temporaryIDFirst) line("temporaryAssetID", f.temporaryAssetID);
    line("title", f.title);
    line("author", f.author);
    line("storeID", f.storeID);
    if (!temporaryIDFirst) line("temporaryAssetID", f.temporaryAssetID);
    line("accountID", f.accountID);
    // Zero has a name in the table, so without this test an untyped record would print
    // "FLAssetContentTypeUnknown".
    if (f.contentType != 0) line("contentType", std::string(contentTypeName(f.contentType)));
    if (f.state != 0) line("state", std::string(stateName(f.state)));
    // A flag set to false prints "0"; a null pointer or a null value prints nothing.
    if (hidden && !hidden->isNull()) line("assetIsHidden", hidden->boolValue() ? "1" : "0");
    line("url", f.url ? f.url->absoluteString() : std::string());
    line("genre", f.genre);
    line("dataSourceIdentifier", f.dataSourceIdentifier);
    line("bookDescription", f.bookDescription);
    line("comments", f.comments);
    line("kind", f.kind);
    line("year", f.year);
    return text + "\n";
}

void FLUbiquityAsset::obRegister(OBRegistry& r) {
    r.def<FLUbiquityAsset, FLFieldsAsset>("FLUbiquityAsset")
        .adopts("OBSecureCoding")
        .classMethod("supportsSecureCoding", &OBSecureCoding::supportsSecureCoding)
        .classMethod("p_assetContentTypeFromFileName:", &FLUbiquityAsset::p_assetContentTypeFromFileName)
        .exposed("assetIsHidden", &FLUbiquityAsset::assetIsHidden)
        .exposed("setAssetIsHidden:", &FLUbiquityAsset::setAssetIsHidden)
        .exposed("copy", &FLUbiquityAsset::copy)
        .exposed("encodeWithCoder:", &FLUbiquityAsset::encodeWithCoder)
        .exposed("initWithCoder:", &FLUbiquityAsset::initWithCoder);
}
