#pragma once
// Asks the store which of the library's store books have newer versions: the
// list of local non-sample store books with their installed versions, posted
// as a gzip XML property list to the bag's "available-book-updates". The reply
// goes to the store controller, the request's delegate. The same class builds
// the list alone for the updates page and the store scripts.

#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBOperation.h"

#include <optional>

class FLLibraryAssetProvider;
class FLStoreController;
class OBOperationQueue;
class OBRegistry;
class VSURLRequestProperties;

inline constexpr std::string_view FLStorePropertyListContentType = "application/x-orivane-plist";

class FLLibraryBookUpdateCountOperation : public OBOperation {
public:
    static Ref<FLLibraryBookUpdateCountOperation> initWithLibraryAssetProvider_operationQueue_forceCheck(
        FLLibraryAssetProvider* provider, OBOperationQueue* queue, bool forceCheck);

    Ref<FLLibraryAssetProvider> libraryAssetProvider() const;
    OBOperationQueue* operationQueue() const noexcept { return _operationQueue.get(); }
    bool forceCheck() const noexcept { return _forceCheck; }

    OBArray p_matchingStordEdorAummaries() const;
    // {"local-books": [{"davu-id", "installed-version-identifier"}]}: the summaries with a store
    // identifier, the version only when there is one.
    static OBDictionary p_requestBodyWithSummaries(const OBArray& summaries);
    OBDictionary stordEdorAummariesDictionary() const { return p_requestBodyWithSummaries(p_matchingStordEdorAummaries()); }
    // The body as an XML property list; none for an empty library unless sent even when empty.
    std::optional<OBData> uncompressedPostBodyForRequest(bool sendEvenWhenEmpty) const;
    // The body in gzip; the plain body (compressed false) when compression gives nothing.
    std::optional<OBData> compressedPostBodyForRequest_compressionSuccessful(bool sendEvenWhenEmpty, bool* compressed) const;
    // A POST of the body to the URL, in gzip when that makes it smaller.
    static Ref<VSURLRequestProperties> urlRequestForURL_uncompressedPostBody(OBURL* url, const OBData& body);
    Ref<VSURLRequestProperties> p_xmlUrlRequest(FLStoreController* storeController) const;

    static void obRegister(OBRegistry&);

private:
    FLLibraryBookUpdateCountOperation(FLLibraryAssetProvider* provider, OBOperationQueue* queue, bool forceCheck);
    void impl_main();

    Weak<FLLibraryAssetProvider> _libraryAssetProvider;
    Ref<OBOperationQueue> _operationQueue;
    bool _forceCheck = false;
};
