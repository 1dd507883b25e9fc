#pragma once
// The library as the cover cache's resolver of book artwork: a book's raw cover, found by its
// asset ID or temporary asset ID on a background context of the library, from the source whose
// record of the book wins.
#include "platform/frameworks/vxcommoncore/FLBookCoverResolving.h"

#include "platform/core/OBObject.h"

class FLLibrary;
class FLLibraryAsset;

class FLLibraryBookCoverResolver : public OBObject, public FLBookCoverResolving {
public:
    static Ref<FLLibraryBookCoverResolver> makeWithLibrary(FLLibrary* library);

    // "fetchImageForBook:artworkURLTemplate:size:completion:": the template and size are not used. An
    // identifier that is not one plain name completes with none and looks nothing up.
    void fetchImageForBook_artworkURLTemplate_size_completion(const std::string& bookID, const std::string& artworkURLTemplate,
                                                              GFSize size, Completion completion) override;
    // "rawBookCoverForLibraryAsset:completion:": the cover the book's winning source gives for its file,
    // asked on the asset's context's queue.
    void rawBookCoverForLibraryAsset_completion(FLLibraryAsset* asset, const Completion& completion);

    static void obRegister(OBRegistry&);

private:
    FLLibraryBookCoverResolver() = default;
    Weak<FLLibrary> _library;
};

// The resolver of the library's covers (made anew; it holds the library weakly).
Ref<OBObject> bookCoverResolverForLibrary(FLLibrary* library);
