/*
 * Copies a book's details from its helper into the library asset, filling only fields that hold
 * nothing yet. setMetadataForAssetID_withHelper() reads and writes the asset in one block on the
 * library's worker queue, waits for it, and then leaves any clearing of covers to a global queue.
 * layoutFill() decides about page progression and writing mode without touching the library. Text
 * is cut to a bound, and layout values are kept only when they are on fixed lists.
 */
#include "app/shell/presenting/FLBookCacheController.h"

#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"

#include <algorithm>
#include <array>

OB_REGISTERS(FLBookCacheController);

namespace {

// The library's text fields the helper fills, in the order they are filled.
constexpr std::array<std::pair<const char*, std::string_view>, 5> kTextFields{{
    {"author", DXHelperStringMetadataAuthorKey},
    {"title", DXHelperStringMetadataTitleKey},
    {"genre", DXHelperStringMetadataGenreKey},
    {kFLLibraryAssetEpubIDKey, DXHelperStringMetadataBookIdUrlIdentifierKey},
    {kFLLibraryAssetLanguageKey, DXHelperStringMetadataLanguageKey},
}};

// The characters pass through unsigned char because std::tolower is undefined for negative values
// other than EOF.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The helper's text for a key, or none (a value that is not text counts as none).
std::optional<std::string> helperText(DXHelper* helper, std::string_view key) {
    OBValue value = helper->helperMetadataForKey(std::string(key));
    if (!value.isString()) return std::nullopt;
    return value.stringValue();
}

// Only null counts as missing: a field that holds an empty string is not filled again.
bool hasValue(FLLibraryAsset* asset, const char* key) { return !asset->valueForKey(key).isNull(); }
void store(FLLibraryAsset* asset, const char* key, const std::string& text) { asset->setValue_forKey(OBValue(text), key); }

}  // namespace

// The leaked reference keeps the instance alive until the process ends, and the static is
// initialised once even if several threads ask first.
FLBookCacheController* FLBookCacheController::sharedInstance() {
    static FLBookCacheController* shared = adopt(new FLBookCacheController()).leak();
    return shared;
}

FLBookCacheController::FLBookCacheController()
    : _accessQueue(obDispatchQueueCreate("FLBookCacheController.access")),
      _serialQueue(obDispatchQueueCreate("FLBookCacheController.serial")) {}

std::string FLBookCacheController::boundedText(const std::string& text) {
    if (text.size() <= kMaximumMetadataBytes) return text;
    // Reading text[end] is in range because the text is longer than the limit. If a three-byte
    // character occupies bytes 1023 to 1025, byte 1024 is a continuation byte, so end drops to
    // 1023 and the whole character is left out.
    size_t end = kMaximumMetadataBytes;
    // Step back over continuation bytes so the cut falls between characters.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Case does not matter: "RTL" is accepted, and layoutFill() then stores it as "rtl".
bool FLBookCacheController::isKnownPageProgression(const std::string& value) {
    const std::string v = lowercased(value);
    return v == "ltr" || v == "rtl" || v == "default";
}

// Takes both the "vertical-" and the "tb" spellings. A match here is also what makes a newly
// learnt writing mode clear the covers.
bool FLBookCacheController::isVerticalWritingMode(const std::string& value) {
    const std::string v = lowercased(value);
    return v == "vertical-rl" || v == "vertical-lr" || v == "tb-rl" || v == "tb-lr" || v == "tb";
}

bool FLBookCacheController::isKnownWritingMode(const std::string& value) {
    const std::string v = lowercased(value);
    return isVerticalWritingMode(v) || v == "horizontal-tb" || v == "lr-tb" || v == "rl-tb" || v == "lr" || v == "rl";
}

// Suppose the helper reports "RTL" and "horizontal-tb". If the asset has neither value, both are
// stored and the covers stay, because the writing mode overrules the direction. If the asset
// already has a writing mode, only "rtl" is stored and the covers are cleared.
FLBookCacheController::LayoutFill FLBookCacheController::layoutFill(bool assetHasDirection,
                                                                   const std::optional<std::string>& helperDirection,
                                                                   bool assetHasWritingMode,
                                                                   const std::optional<std::string>& helperWritingMode) {
    LayoutFill fill;
    if (!assetHasDirection && helperDirection && isKnownPageProgression(*helperDirection)) fill.direction = lowercased(*helperDirection);
    // True only for a direction learnt in this call, since an empty optional never equals "rtl".
    // An asset already stored as right to left does not have its covers cleared at each opening.
    fill.refreshCover = fill.direction == "rtl";
    // A newly learnt writing mode decides alone; with one already stored the page progression does.
    if (!assetHasWritingMode && helperWritingMode && isKnownWritingMode(*helperWritingMode)) {
        fill.writingMode = lowercased(*helperWritingMode);
        fill.refreshCover = isVerticalWritingMode(*helperWritingMode);
    }
    return fill;
}

void FLBookCacheController::setMetadataForAssetID_withHelper(const std::string& assetID, OBObject* helperObject) {
    DXHelper* helper = DXHelper::of(helperObject);
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    if (assetID.empty() || !helper || !library) return;
    // Both results keep these defaults when the asset is not found, so nothing is cleared then.
    bool refreshCover = false;
    std::string temporaryID;
    // The block may capture locals by reference because the call waits for it to finish.
    library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(assetID, context);
        if (!asset) return;
        // Text the helper lacks is stored as an empty string, which counts as a value from then
        // on.
        for (const auto& [field, key] : kTextFields)
            if (!hasValue(asset.get(), field)) store(asset.get(), field, boundedText(helperText(helper, key).value_or(std::string())));
        // Both presence checks are made before either value is stored, so the decision rests on
        // the asset as it was.
        const LayoutFill fill = layoutFill(hasValue(asset.get(), kFLLibraryAssetPageProgressionDirectionKey),
                                           helperText(helper, DXHelperStringMetadataPageProgressionKey),
                                           hasValue(asset.get(), kFLLibraryAssetCoverWritingModeKey),
                                           helperText(helper, DXHelperStringMetadataCoverWritingModeKey));
        if (fill.direction) store(asset.get(), kFLLibraryAssetPageProgressionDirectionKey, *fill.direction);
        if (fill.writingMode) store(asset.get(), kFLLibraryAssetCoverWritingModeKey, *fill.writingMode);
        refreshCover = fill.refreshCover;
        // Copied out inside the block, so that the asset is not used outside its context's queue.
        temporaryID = asset->temporaryAssetID();
    });
    // The temporary identifier serves only as a condition; the cache is addressed by assetID,
    // which is captured by copy because the work outlives this call.
    if (refreshCover && !temporaryID.empty())
        obDispatchAsync(obDispatchGetGlobalQueue(0), [assetID] { BCCoverCache::sharedInstance()->clearCacheForBookID(assetID); });
}

// Going through the serial queue first hands requests on in the order they were made, though
// completions may still overlap on the global queue. The error passed is always null, and an empty
// completion is allowed.
void FLBookCacheController::cachedURLForAssetURL_completion(Ref<OBURL> url, std::function<void(Ref<OBURL>, Ref<OBError>)> completion) {
    obDispatchAsync(_serialQueue.get(), [url, completion] {
        obDispatchAsync(obDispatchGetGlobalQueue(0), [url, completion] {
            if (completion) completion(url, nullptr);
        });
    });
}

void FLBookCacheController::obRegister(OBRegistry& r) {
    using C = FLBookCacheController;
    r.def<C, OBObject>("FLBookCacheController")
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("setMetadataForAssetID:withHelper:", &C::setMetadataForAssetID_withHelper);
}
