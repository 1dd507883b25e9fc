#pragma once
// Builds the updates page's request before each load: the bag's
// "available-book-updates-html" page when the bag has one (else
// "available-book-updates"), posting the library's store books with their
// versions, in gzip unless the bag's "available-book-updates-compress-request"
// is false; the markup page gets no body when the bag's
// "available-book-updates-html-disable-plist-post" is true.

#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>

class FLLibraryAssetProvider;
class OBRegistry;
class VSURLRequestProperties;

class FLConstructUpdatesRequestOperation : public VIOperation {
public:
    static Ref<FLConstructUpdatesRequestOperation> initWithRequestProperties_libraryAssetProvider(VSURLRequestProperties* properties,
                                                                                                 FLLibraryAssetProvider* provider);
    // The built request, a copy; none until the operation succeeded.
    Ref<VSURLRequestProperties> updatesRequestProperties() const;
    Ref<FLLibraryAssetProvider> libraryAssetProvider() const;
    void setLibraryAssetProvider(FLLibraryAssetProvider* provider);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    FLConstructUpdatesRequestOperation(VSURLRequestProperties* properties, FLLibraryAssetProvider* provider);

    Ref<VSURLRequestProperties> _inputProperties;
    mutable std::mutex _outputLock;
    Ref<VSURLRequestProperties> _outputProperties;
    Weak<FLLibraryAssetProvider> _libraryAssetProvider;
};
