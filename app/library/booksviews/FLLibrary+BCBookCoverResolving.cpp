/*
 * Answers a request for a book's cover by going from identifier to asset, from asset to data
 * source, and from source to image. The lookup runs in a background block of the library, which
 * then hands the asset to rawBookCoverForLibraryAsset_completion. Each early exit completes with
 * null, so a caller sees "no cover" and not silence. The library is held weakly and locked anew in
 * both methods.
 */
#include "app/library/booksviews/FLLibrary+BCBookCoverResolving.h"

#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBPredicate.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"
#include "platform/core/OBURL.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXImage.h"


OB_REGISTERS(FLLibraryBookCoverResolver);

namespace {
// A source may answer with either image class; an object of neither kind becomes null.
Ref<GFImage> gfImageOf(const Ref<OBObject>& object) {
    if (Ref<UXImage> image = obCast<UXImage>(object)) return image->gfImage();
    return obCast<GFImage>(object);
}
}  // namespace

Ref<FLLibraryBookCoverResolver> FLLibraryBookCoverResolver::makeWithLibrary(FLLibrary* library) {
    Ref<FLLibraryBookCoverResolver> r = adopt(new FLLibraryBookCoverResolver());
    r->_library = Weak<FLLibrary>(library);
    return r;
}

Ref<OBObject> bookCoverResolverForLibrary(FLLibrary* library) { return FLLibraryBookCoverResolver::makeWithLibrary(library); }

void FLLibraryBookCoverResolver::fetchImageForBook_artworkURLTemplate_size_completion(const std::string& bookID,
                                                                                      const std::string&, GFSize,
                                                                                      Completion completion) {
    Ref<FLLibrary> library = _library.lock();
    // This completion runs before the method returns, so callers must be ready for it inside their
    // own call.
    if (!isPlainIdentifier(bookID) || !library) {
        if (completion) completion(nullptr);
        return;
    }
    // The block holds the library strongly, so it outlives the lookup, but the resolver weakly: if
    // that is released meanwhile, the request completes with null.
    Weak<FLLibraryBookCoverResolver> weak(this);
    library->performBackgroundReadOnlyBlock([weak, library, bookID, completion](OBManagedObjectContext* context) {
        Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(bookID, context);
        if (!asset) {
            // Tried when the asset ID finds nothing, as for a download known by its temporary ID;
            // the first match is taken.
            auto found = library->libraryAssetsMatchingPredicate_inManagedObjectContext(
                FLLibraryAsset::predicateForTemporaryAssetIDsTaggedLibraryAssets({bookID}), context);
            if (!found.empty()) asset = found.front();
        }
        Ref<FLLibraryBookCoverResolver> self = weak.lock();
        if (!asset || !self) {
            if (completion) completion(nullptr);
            return;
        }
        // Called inside the block, so the asset is read on the queue of the context it came from.
        self->rawBookCoverForLibraryAsset_completion(asset.get(), completion);
    });
}

void FLLibraryBookCoverResolver::rawBookCoverForLibraryAsset_completion(FLLibraryAsset* asset, const Completion& completion) {
    Ref<FLLibrary> library = _library.lock();
    Ref<OBObject> source = asset && library ? library->dataSourceWithIdentifier(asset->dataSourceIdentifier()) : nullptr;
    // The cast of a null source is null, so one test covers a missing asset, library or source and
    // a source that gives no covers.
    auto* covers = dynamic_cast<FLLibraryDataSourceProtocol*>(source.get());
    if (!covers) {
        if (completion) completion(nullptr);
        return;
    }
    // The callback captures just the caller's completion, so it needs neither the resolver nor the
    // asset to be alive. The error is dropped: a failed read looks like a book without a cover.
    covers->bookCoverForLibraryAssetProperties_size_completion(FLLibraryAssetCoverProperties(asset), 0, 0,
                                                               [completion](Ref<OBObject> image, Ref<OBObject>, Ref<OBError>) {
                                                                   if (completion) completion(gfImageOf(image));
                                                               });
}

void FLLibraryBookCoverResolver::obRegister(OBRegistry& r) {
    r.def<FLLibraryBookCoverResolver, OBObject>("FLLibraryBookCoverResolver").adopts("FLBookCoverResolving");
}
