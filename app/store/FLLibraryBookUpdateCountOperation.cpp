/*
 * Turns the library's store summaries into a request body and, when run as an operation, posts it
 * to the store. Summaries from the asset provider pass through p_requestBodyWithSummaries into an
 * XML property list, which is compressed when that gives something. impl_main takes the shared
 * store controller for the address and the permission to check, and names it delegate of the URL
 * operation it queues. The body methods need neither queue nor controller, so they also work on an
 * operation that is never run.
 */
#include "FLLibraryBookUpdateCountOperation.h"

#include "FLStoreController.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/storefw/VIGzip.h"
#include "platform/frameworks/storefw/VIPropertyListDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <charconv>
#include <climits>

OB_REGISTERS(FLLibraryBookUpdateCountOperation);

namespace {

// The leading whole number of a version text, clamped to 32 bits.
int32_t versionIdentifier(const std::string& text) {
    long long parsed = 0;
    const char* begin = text.data();
    while (begin < text.data() + text.size() && (*begin == ' ' || *begin == '+')) ++begin;
    // Reading stops at the first character that is no digit, so "3.2" gives 3; text that starts
    // with no number leaves the 0 set above.
    std::from_chars(begin, text.data() + text.size(), parsed);
    // "99999999999" fits the 64-bit value but not the result, so it becomes 2147483647 instead of
    // wrapping.
    return int32_t(std::clamp<long long>(parsed, INT32_MIN, INT32_MAX));
}

std::optional<OBData> xmlPropertyList(const OBDictionary& body) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(body), OBPropertyListXMLFormat_v1_0, 0,
                                                                                 nullptr);
}

Ref<FLStoreController> sharedStoreController() {
    Ref<VUClientApplicationController> shared = VUClientApplicationController::sharedController();
    // Null when there is no shared controller or it is of another class; impl_main copes with
    // both.
    return Ref<FLStoreController>(dynamic_cast<FLStoreController*>(shared.get()));
}

}  // namespace

FLLibraryBookUpdateCountOperation::FLLibraryBookUpdateCountOperation(FLLibraryAssetProvider* provider, OBOperationQueue* queue,
                                                                     bool forceCheck)
    : _libraryAssetProvider(provider), _operationQueue(queue), _forceCheck(forceCheck) {}

Ref<FLLibraryBookUpdateCountOperation> FLLibraryBookUpdateCountOperation::initWithLibraryAssetProvider_operationQueue_forceCheck(
    FLLibraryAssetProvider* provider, OBOperationQueue* queue, bool forceCheck) {
    return adopt(new FLLibraryBookUpdateCountOperation(provider, queue, forceCheck));
}

Ref<FLLibraryAssetProvider> FLLibraryBookUpdateCountOperation::libraryAssetProvider() const { return _libraryAssetProvider.lock(); }

OBArray FLLibraryBookUpdateCountOperation::p_matchingStordEdorAummaries() const {
    Ref<FLLibraryAssetProvider> provider = libraryAssetProvider();
    // A provider that has gone away reads as an empty library.
    return provider ? provider->localNonSampleLibraryAssetStoreSummaries() : OBArray();
}

OBDictionary FLLibraryBookUpdateCountOperation::p_requestBodyWithSummaries(const OBArray& summaries) {
    OBArray books;
    books.reserve(summaries.size());
    for (const OBValue& summary : summaries) {
        // A summary without a usable store identifier is left out; the others keep their order.
        const std::optional<uint64_t> id = FLLibraryAssetProvider::storeIdentifierValue(summary["storeId"]);
        if (!id) continue;
        OBDictionary entry{{"davu-id", OBValue(static_cast<unsigned long long>(*id))}};
        // Only a non-empty string counts as a version. Otherwise the key is left out and not sent
        // as 0.
        if (const OBValue& version = summary["publicationVersion"]; version.isString() && !version.string().empty())
            entry.set("installed-version-identifier", OBValue(int(versionIdentifier(version.string()))));
        books.emplace_back(std::move(entry));
    }
    return OBDictionary{{"local-books", OBValue(std::move(books))}};
}

std::optional<OBData> FLLibraryBookUpdateCountOperation::uncompressedPostBodyForRequest(bool sendEvenWhenEmpty) const {
    const OBArray summaries = p_matchingStordEdorAummaries();
    // Emptiness is judged on the summaries, before those without an identifier are dropped, so a
    // body with an empty list is possible even when false is passed.
    if (!sendEvenWhenEmpty && summaries.empty()) return std::nullopt;
    return xmlPropertyList(p_requestBodyWithSummaries(summaries));
}

std::optional<OBData> FLLibraryBookUpdateCountOperation::compressedPostBodyForRequest_compressionSuccessful(bool sendEvenWhenEmpty,
                                                                                                         bool* compressed) const {
    // Cleared first, so the flag is right on the paths that return no body or the plain one.
    if (compressed) *compressed = false;
    std::optional<OBData> plain = uncompressedPostBodyForRequest(sendEvenWhenEmpty);
    if (!plain) return plain;
    if (std::optional<OBData> gzipped = VICopyGzippedDataForData(*plain)) {
        if (compressed) *compressed = true;
        return gzipped;
    }
    return plain;
}

Ref<VSURLRequestProperties> FLLibraryBookUpdateCountOperation::urlRequestForURL_uncompressedPostBody(OBURL* url, const OBData& body) {
    if (!url) return nullptr;
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url->absoluteString());
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField(std::string(FLStorePropertyListContentType), "Content-Type");
    if (std::optional<OBData> gzipped = VICopyGzippedDataForData(body)) {
        properties->setHTTPBody(OBValue(std::move(*gzipped)));
        properties->setValue_forHTTPHeaderField("gzip", "Content-Encoding");
    } else {
        properties->setHTTPBody(OBValue(body));
    }
    return properties;
}

Ref<VSURLRequestProperties> FLLibraryBookUpdateCountOperation::p_xmlUrlRequest(FLStoreController* storeController) const {
    Ref<OBURL> url = storeController ? storeController->availableBookUpdatesUrl() : nullptr;
    // A null controller gives a null address, so testing the address first keeps the call on the
    // controller from being reached. A forced check skips the controller's permission, not the
    // need for an address.
    if (!url || (!_forceCheck && !storeController->canCheckForBookUpdates())) return nullptr;
    // With false passed, an empty library makes no request.
    std::optional<OBData> body = uncompressedPostBodyForRequest(false);
    return body ? urlRequestForURL_uncompressedPostBody(url.get(), *body) : nullptr;
}

void FLLibraryBookUpdateCountOperation::impl_main() {
    Ref<FLStoreController> storeController = sharedStoreController();
    Ref<VSURLRequestProperties> request = p_xmlUrlRequest(storeController.get());
    if (request && _operationQueue) {
        Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(request.get());
        // No dialogs, no downloads, no sign-in: a plain property-list reply for the controller.
        operation->setDataProvider(VIPropertyListDataProvider::make().get());
        operation->setDelegate(storeController.get());
        operation->setNeedsAuthentication(false);
        _operationQueue->addOperation(operation.get());
        return;
    }
    // A forced check that had nothing to send clears the known updates, since no reply will come
    // to replace them; an unforced one leaves them. The lambda's own reference keeps the
    // controller alive until the main queue runs it.
    if (!request && storeController && _forceCheck)
        obDispatchAsync(obDispatchGetMainQueue(), [storeController] { storeController->setStoreIDsWithAvailableUpdates(std::nullopt); });
}

void FLLibraryBookUpdateCountOperation::obRegister(OBRegistry& r) {
    r.def<FLLibraryBookUpdateCountOperation, OBOperation>("FLLibraryBookUpdateCountOperation")
        .exposed("forceCheck", &FLLibraryBookUpdateCountOperation::forceCheck)
        .exposed("stordEdorAummariesDictionary", &FLLibraryBookUpdateCountOperation::stordEdorAummariesDictionary)
        .dispatched("main", &FLLibraryBookUpdateCountOperation::impl_main);
}
