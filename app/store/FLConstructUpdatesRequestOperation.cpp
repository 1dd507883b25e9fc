/*
 * Works out which address the updates page loads from and what is posted to it. run() copies the
 * caller's properties, falls back to the URL bag's keys when they lead nowhere, and lets
 * FLLibraryBookUpdateCountOperation build the body from the library. The finished request is
 * stored under _outputLock, where updatesRequestProperties() picks it up. A run that finds no
 * address or gets no body ends with success false and stores nothing.
 */
#include "FLConstructUpdatesRequestOperation.h"

#include "FLLibraryBookUpdateCountOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

OB_REGISTERS(FLConstructUpdatesRequestOperation);

namespace {
constexpr const char* kUpdatesKey = "available-book-updates";
constexpr const char* kUpdatesHTMLKey = "available-book-updates-html";

bool canBeResolved(const VSURLRequestProperties* properties, const VIURLBag* bag) {
    // The caller's own URL wins without a look at the bag; a bag key counts only when the bag has
    // an address for it.
    if (!properties->URL().empty()) return true;
    return !properties->URLBagKey().empty() && bag && bag->urlForKey(properties->URLBagKey());
}
}  // namespace

FLConstructUpdatesRequestOperation::FLConstructUpdatesRequestOperation(VSURLRequestProperties* properties, FLLibraryAssetProvider* provider)
    : _inputProperties(properties ? properties->copy() : nullptr), _libraryAssetProvider(provider) {}

Ref<FLConstructUpdatesRequestOperation> FLConstructUpdatesRequestOperation::initWithRequestProperties_libraryAssetProvider(
    VSURLRequestProperties* properties, FLLibraryAssetProvider* provider) {
    return adopt(new FLConstructUpdatesRequestOperation(properties, provider));
}

Ref<VSURLRequestProperties> FLConstructUpdatesRequestOperation::updatesRequestProperties() const {
    std::lock_guard hold(_outputLock);
    return _outputProperties ? _outputProperties->copy() : nullptr;
}

Ref<FLLibraryAssetProvider> FLConstructUpdatesRequestOperation::libraryAssetProvider() const { return _libraryAssetProvider.lock(); }
void FLConstructUpdatesRequestOperation::setLibraryAssetProvider(FLLibraryAssetProvider* provider) {
    _libraryAssetProvider = Weak<FLLibraryAssetProvider>(provider);
}

void FLConstructUpdatesRequestOperation::run() {
    // Work goes on a copy, so the properties given at construction stay as they were; null ones
    // start out empty.
    Ref<VSURLRequestProperties> properties = _inputProperties ? _inputProperties->copy() : VSURLRequestProperties::make();
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(context.get(), &error);
    if (properties->URL().empty() && !canBeResolved(properties.get(), bag.get()) && bag) {
        // With both keys in the bag the HTML one wins. With neither, the plain key is set all the
        // same and the check below fails the run.
        properties->setURLBagKey(kUpdatesKey);
        if (bag->urlForKey(kUpdatesHTMLKey)) properties->setURLBagKey(kUpdatesHTMLKey);
    }
    if (!canBeResolved(properties.get(), bag.get())) {
        setError(error);
        setSuccess(false);
        return;
    }
    const bool markup = !properties->URL().empty() || properties->URLBagKey() == kUpdatesHTMLKey;
    if (!(markup && bag && bag->valueForKey("available-book-updates-html-disable-plist-post").boolValue())) {
        const OBValue compressSetting = bag ? bag->valueForKey("available-book-updates-compress-request") : OBValue();
        // A missing setting means compress; only a value that reads as false turns it off.
        const bool compress = compressSetting.isNull() || compressSetting.boolValue();
        // The counter only builds the body here and is never queued, hence the null queue. If the
        // provider is gone, an empty list is still posted, since true is passed for sending even
        // when empty.
        auto counter = FLLibraryBookUpdateCountOperation::initWithLibraryAssetProvider_operationQueue_forceCheck(
            libraryAssetProvider().get(), nullptr, false);
        bool compressed = false;
        std::optional<OBData> body = compress ? counter->compressedPostBodyForRequest_compressionSuccessful(true, &compressed)
                                              : counter->uncompressedPostBodyForRequest(true);
        if (!body) {
            setSuccess(false);
            return;
        }
        // If gzip gave nothing, the body is plain and must not be labelled.
        if (compressed) properties->setValue_forHTTPHeaderField("gzip", "Content-Encoding");
        properties->setHTTPBody(OBValue(std::move(*body)));
        properties->setHTTPMethod("POST");
        properties->setValue_forHTTPHeaderField(std::string(FLStorePropertyListContentType), "Content-Type");
    }
    {
        std::lock_guard hold(_outputLock);
        _outputProperties = properties->copy();
    }
    setSuccess(true);
}

void FLConstructUpdatesRequestOperation::obRegister(OBRegistry& r) {
    r.def<FLConstructUpdatesRequestOperation, VIOperation>("FLConstructUpdatesRequestOperation")
        .exposed("updatesRequestProperties", &FLConstructUpdatesRequestOperation::updatesRequestProperties);
}
