/*
 * Stores a book's ID, title, genre, author, explicit flag and cover on the cloud item itself, and
 * reads them back. Writing takes the values from a library asset, fetches its cover from the cover
 * cache and sets everything inside a coordinated write. Reading first turns a promised item into
 * its placeholder, then accepts only text and pictures within fixed limits, as they may come from
 * another device. One table of attribute names ties the two directions together through its order.
 */
#include "FLUbiquityMetadataHelper.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/OBURL+VXCoordination.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLUbiquityMetadataHelper);

namespace {

constexpr uint64_t kReadingImmediatelyAvailableMetadataOnly = 4;
constexpr uint64_t kWritingContentIndependentMetadataOnly = 16;
constexpr uint64_t kCoverOptions = 0x460;
// The size asked of the cover source; thumbnailData still shrinks a picture that comes back
// larger.
constexpr GFSize kThumbnailSize{1024, 1024};

const OBLog& log() {
    static const Ref<OBLog> l = OBLog::logWithSubsystem_category("com.orivane.folians", "SkyvaultSync");
    return *l;
}

// The order is a contract: entry i is chosen by bit i of the options in
// ubiquityMetadataForURL_options and is paired with values[i] in
// setUbiquityMetadataForURL_withLibraryAsset. A new name goes at the end, with a matching value
// there and a bit that FLUbiquityMetadataOptionThumbnail does not use.
constexpr std::string_view kTextAttributes[] = {
    FLUbiquityExtendedAttributeNamePluginAssetId, FLUbiquityExtendedAttributeNameTitle,
    FLUbiquityExtendedAttributeNameGenre, FLUbiquityExtendedAttributeNameAuthor,
    FLUbiquityExtendedAttributeNameExplicit};

// A promised item's attributes and thumbnail sit on its placeholder.
Ref<OBURL> readableURL(OBURL* url) {
    // A promise without a physical URL falls through and is read as it stands.
    if (psIsUbiquitousPromiseURL(url))
        if (Ref<OBURL> physical = psPhysicalURLForPromiseURL(url)) return physical;
    return Ref<OBURL>(url);
}

// Thumbnail bytes come from other devices: a bounded PNG or JPEG of at most 1024 × 1024
// pixels, its size read before anything is decoded.
Ref<UXImage> boundedThumbnail(const OBValue& value) {
    if (!value.isData()) return nullptr;
    const OBData& data = value.data();
    size_t width = 0, height = 0;
    // The byte count is tested first, so an oversized block is not even parsed for its dimensions;
    // the log then shows 0 x 0.
    if (data.length() > FLUbiquityMetadataHelper::maximumThumbnailBytes ||
        !GFImage::pixelSizeOfData(data, &width, &height) || width > FLUbiquityMetadataHelper::maximumThumbnailPixels ||
        height > FLUbiquityMetadataHelper::maximumThumbnailPixels) {
        log().error("[SkyvaultSync] Ignoring a thumbnail of %lu bytes (%lu x %lu)", data.length(), width, height);
        return nullptr;
    }
    return UXImage::imageWithData(data);
}

// The resource request on the URL; its answer is the request's success.
bool readThumbnail(OBURL* url, Ref<UXImage>* image) {
    auto thumbnails = psThumbnailDictionaryForURL(readableURL(url).get());
    if (!thumbnails) return false;
    if (Ref<UXImage> found = boundedThumbnail((*thumbnails)[PSThumbnail1024x1024SizeKey])) *image = found;
    return true;
}

// What goes out is what a reader takes in: at most 1024 pixels a side, in at most 1 MiB.
OBData thumbnailData(UXImage* image) {
    Ref<GFImage> pixels = image->gfImage();
    if (!pixels) return {};
    const size_t longer = std::max(pixels->width(), pixels->height());
    if (longer > FLUbiquityMetadataHelper::maximumThumbnailPixels) {
        // One factor for both sides keeps the proportions: 4096 x 2048 gives 0.25 and so 1024 x
        // 512. Fractions are cut off, and the minimum of 1 keeps a narrow strip alive: 8192 x 4
        // gives 0.125, and a height of 0.5 becomes 1 instead of 0.
        const double f = double(FLUbiquityMetadataHelper::maximumThumbnailPixels) / double(longer);
        pixels = pixels->scaledToPixelSize(std::max<size_t>(1, size_t(pixels->width() * f)),
                                           std::max<size_t>(1, size_t(pixels->height() * f)));
    }
    // The first quality whose result fits the byte limit wins. If even 0.35 is too large, or
    // scaling gave no picture, the data is empty and the caller stores nothing.
    for (GFFloat quality : {0.85, 0.6, 0.35}) {
        OBData data = pixels ? pixels->jpegData(quality) : OBData();
        if (data.length() && data.length() <= FLUbiquityMetadataHelper::maximumThumbnailBytes) return data;
    }
    return {};
}

}  // namespace

FLUbiquityMetadataHelper* FLUbiquityMetadataHelper::sharedInstance() {
    // Leaked on purpose of lifetime: it is never destroyed, so code running at process exit can
    // still use it.
    static FLUbiquityMetadataHelper* const shared = make().leak();
    return shared;
}

// The keys of the result are the attribute names themselves. A null URL and an item with nothing
// usable both give no value, so a caller does not receive an empty dictionary.
std::optional<OBDictionary> FLUbiquityMetadataHelper::ubiquityMetadataForURL_options(OBURL* url, uint64_t options) {
    if (!url) return std::nullopt;
    Ref<OBURL> readable = readableURL(url);
    OBDictionary metadata;
    // Options of 5, binary 00101, pick entries 0 and 2: the asset ID and the genre.
    for (size_t i = 0; i < std::size(kTextAttributes); ++i)
        if (options & (uint64_t(1) << i))
            _setValueInMutableDictionary_forKey_withValueForExtendedAttributeNamed_fromUrl(
                metadata, kTextAttributes[i], kTextAttributes[i], readable.get());
    // Gets the original URL and not the readable one, because readThumbnail does that step itself.
    if (options & FLUbiquityMetadataOptionThumbnail)
        _setThumbnailInMutableDictionary_forKey_fromUrl(metadata, FLUbiquityExtendedAttributeNameThumbnail, url);
    if (metadata.size() == 0) return std::nullopt;
    return metadata;
}

void FLUbiquityMetadataHelper::_setValueInMutableDictionary_forKey_withValueForExtendedAttributeNamed_fromUrl(
    OBDictionary& dictionary, std::string_view key, std::string_view name, OBURL* url) {
    std::optional<std::string> value = extendedAttributeNamed_skyvaultSyncable(url, name, true);
    // A missing or empty attribute leaves the key out, so an absent key means the value is not
    // known.
    if (!value || value->empty()) return;
    // Length is tested before the UTF-8 check, which limits the text that has to be scanned. The
    // log names the attribute and its size but not the rejected content.
    if (value->size() > maximumTextBytes || !obIsValidUTF8(*value)) {
        log().error("[SkyvaultSync] Ignoring the attribute %@ of %lu bytes: not bounded UTF-8 text", std::string(name),
                    value->size());
        return;
    }
    dictionary.set(std::string(key), std::move(*value));
}

void FLUbiquityMetadataHelper::_setThumbnailInMutableDictionary_forKey_fromUrl(OBDictionary& dictionary,
                                                                               std::string_view key, OBURL* url) {
    Ref<UXImage> image;
    if (!readThumbnail(url, &image)) return;
    if (image) dictionary.set(std::string(key), image);
    _removeMetadataThumbnailFromUrl(url);
}

// The result says whether a thumbnail dictionary could be read. outImage is written only when a
// picture was accepted, so the caller should set it beforehand. outError is filled only when the
// coordination fails; false without an error means a null URL or an item without thumbnails.
bool FLUbiquityMetadataHelper::retrieveThumbnailFromURL_outImage_outError_underFileCoordination(
    OBURL* url, Ref<UXImage>* outImage, Ref<OBError>* outError, bool coordinate) {
    bool succeeded = false;
    auto step = [&](const Ref<OBURL>& target) {
        Ref<UXImage> image;
        succeeded = readThumbnail(target.get(), &image);
        if (succeeded && image && outImage) *outImage = image;
        _removeMetadataThumbnailFromUrl(url);
    };
    if (!url) return false;
    if (!coordinate) {
        step(Ref<OBURL>(url));
        return succeeded;
    }
    Ref<OBError> error;
    // If the accessor does not run, succeeded keeps its initial false.
    if (!coordinateReadingItemAtURL_options_error_byAccessor(url, kReadingImmediatelyAvailableMetadataOnly, &error,
                                                             step) &&
        outError)
        *outError = error;
    return succeeded;
}

// Needs an asset with an ID and a title, and a URL or failing that the asset's own path. True
// means the coordinated write ran without an error; an attribute or thumbnail that could not be
// set is only logged and does not change the result.
bool FLUbiquityMetadataHelper::setUbiquityMetadataForURL_withLibraryAsset(OBURL* url, FLLibraryAsset* asset) {
    if (!asset) return false;
    const std::string assetID = asset->assetID();
    const std::string title = asset->title();
    Ref<OBURL> target(url);
    if (!target) {
        const std::string path = asset->path();
        if (!path.empty()) target = OBURL::fileURLWithPath(path);
        log().info("[SkyvaultSync] Warning: setUbiquityMetadataForURL:withLibraryAsset: came without a URL.  Using the "
                   "libraryAsset url: %@",
                   target ? target->absoluteString() : std::string("(null)"));
    }
    if (title.empty() || assetID.empty() || !target) {
        log().error("[SkyvaultSync] Unable to write metadata because asset had no assetUrl");
        return false;
    }
    const OBValue isExplicit = asset->isExplicit();
    // Same order as kTextAttributes. The explicit flag has three states: "1", "0", or empty when
    // the asset does not say. An empty value is refused by
    // _setExtendedAttributeNamed_toValue_forUrl, so it leaves an attribute already on the item as
    // it was.
    const std::string values[] = {assetID, title, asset->genre(), asset->author(),
                                  isExplicit.isNumber() ? (isExplicit.boolValue() ? "1" : "0") : ""};
    // Made before the coordinated write begins, so fetching the cover does not lengthen the time
    // the item is held.
    Ref<UXImage> thumbnail = _getOrGenerateThumbnailForBook(asset);
    Ref<OBError> error;
    const bool ran = coordinateWritingItemAtURL_options_error_byAccessor(
        target.get(), kWritingContentIndependentMetadataOnly, &error, [&](const Ref<OBURL>& writing) {
            log().info("[SkyvaultSync] Adding ubiquitous metadata to URL: %@", writing->absoluteString());
            for (size_t i = 0; i < std::size(kTextAttributes); ++i)
                _setExtendedAttributeNamed_toValue_forUrl(kTextAttributes[i], values[i], writing.get());
            if (thumbnail) setUbiquityMetadataThumbnail_forURL(thumbnail.get(), writing.get());
            // Reads the ID back as a check for the log; the outcome is not returned.
            if (!extendedAttributeNamed_skyvaultSyncable(writing.get(), FLUbiquityExtendedAttributeNamePluginAssetId,
                                                         true))
                log().error("[SkyvaultSync] unabled to set metadata assetID inside of the FLUbiquityMetadataHelper");
        });
    if (!ran || error) {
        log().error("[SkyvaultSync] Error coordinateWritingItemAtURL:, URL: %@, Error: %@", target->absoluteString(),
                    error ? error->description() : std::string("(null)"));
        return false;
    }
    return true;
}

bool FLUbiquityMetadataHelper::_setExtendedAttributeNamed_toValue_forUrl(std::string_view name, std::string_view value,
                                                                        OBURL* url) {
    const std::string where = url ? url->absoluteString() : std::string("(null)");
    if (value.empty() || !setExtendedAttributeNamed_value_skyvaultSyncable(url, name, value, true)) {
        log().error("Failed to set extended attribute: [%@ | %@]  for URL %@", std::string(name), std::string(value),
                    where);
        return false;
    }
    log().info("Successfully set extended attribute: [%@ | %@] for URL %@", std::string(name), std::string(value), where);
    return true;
}

void FLUbiquityMetadataHelper::setUbiquityMetadataThumbnail_forURL(UXImage* image, OBURL* url) {
    if (!image || !url) return;
    auto step = [&](const Ref<OBURL>&) {
        OBData data = thumbnailData(image);
        OBDictionary thumbnails;
        thumbnails.set(std::string(PSThumbnail1024x1024SizeKey), data);
        // With empty data the setter is not called at all, so a thumbnail already on the item is
        // kept and not replaced by nothing.
        if (data.length() && psSetThumbnailDictionaryForURL(url, thumbnails))
            log().notice("[SkyvaultSync] Succesfully set thumbnail resource value for %@ with image of size (%.0f, %.0f)",
                         url->absoluteString(), image->size().width, image->size().height);
        else
            log().error("[SkyvaultSync] Failed to set thumbnail resource value for %@", url->absoluteString());
    };
    // An item that is not in the cloud is written directly, without coordination.
    if (psIsUbiquitousItemAtURL(OBFileManager::defaultManager(), url))
        coordinateWritingItemAtURL_options_error_byAccessor(url, 0, nullptr, step);
    else
        step(Ref<OBURL>(url));
}

// Changes the title alone. An empty title is refused further down and the old one stays; the
// outcome is only logged.
void FLUbiquityMetadataHelper::setUbiquityMetadataTitle_forURL(std::string_view title, OBURL* url) {
    if (!url) return;
    coordinateWritingItemAtURL_options_error_byAccessor(
        url, kWritingContentIndependentMetadataOnly, nullptr, [&](const Ref<OBURL>& writing) {
            _setExtendedAttributeNamed_toValue_forUrl(FLUbiquityExtendedAttributeNameTitle, title, writing.get());
        });
}

void FLUbiquityMetadataHelper::clearUbiquityMetadataForURL(OBURL* url) {
    if (!url) return;
    // Goes through the shared table, so a name added there is cleared here too.
    for (std::string_view name : kTextAttributes) _removeExtendedAttributeNamed_forUrl(name, url);
    _removeMetadataThumbnailFromUrl(url);
}

void FLUbiquityMetadataHelper::_removeExtendedAttributeNamed_forUrl(std::string_view name, OBURL* url) {
    removeExtendedAttributeNamed_skyvaultSyncable(url, name, true);
}

// URLs here keep no cached resource values: the thumbnail is read afresh from the files on every ask.
void FLUbiquityMetadataHelper::_removeMetadataThumbnailFromUrl(OBURL*) {}

// Each failure gives null, which the caller takes as a book without a cover: the text attributes
// are written all the same.
Ref<UXImage> FLUbiquityMetadataHelper::_getOrGenerateThumbnailForBook(FLLibraryAsset* asset) {
    BCCoverCache* cache = BCCoverCache::sharedInstance();
    if (!cache || !asset) return nullptr;
    // The library screen's category makes a library book's source; without it there is no cover.
    static const OBSel coverSource = obSel("coverSourceForBook:size:options:identifier:");
    if (!obRespondsToSelector(cache, coverSource)) return nullptr;
    Ref<BCBookCoverSource> source = obCast<BCBookCoverSource>(obSend<Ref<OBObject>>(
        cache, coverSource, asset, kThumbnailSize, kCoverOptions, std::string()));
    if (!source) return nullptr;
    int32_t state = 0;
    Ref<GFImage> cover = source->coverImageState_flags(&state, 1);
    // State 2 is turned down even when an image came with it.
    if (state == 2 || !cover) return nullptr;
    return UXImage::imageWithGFImage(cover);
}

// The strings are the names used to reach these methods by selector, so renaming a C++ method must
// leave them as they are.
void FLUbiquityMetadataHelper::obRegister(OBRegistry& r) {
    r.def<FLUbiquityMetadataHelper, OBObject>("FLUbiquityMetadataHelper")
        .property("assetID", &FLUbiquityMetadataHelper::assetID, &FLUbiquityMetadataHelper::setAssetID)
        .exposed("setUbiquityMetadataForURL:withLibraryAsset:",
                 &FLUbiquityMetadataHelper::setUbiquityMetadataForURL_withLibraryAsset)
        .exposed("setUbiquityMetadataThumbnail:forURL:", &FLUbiquityMetadataHelper::setUbiquityMetadataThumbnail_forURL)
        .exposed("clearUbiquityMetadataForURL:", &FLUbiquityMetadataHelper::clearUbiquityMetadataForURL);
}
