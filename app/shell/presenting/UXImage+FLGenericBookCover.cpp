#include "app/shell/presenting/UXImage+FLGenericBookCover.h"

#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/FLGenericBookCover.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

namespace {
constexpr int64_t kGenericCoverStyleWithoutBook = 7;
}  // namespace

Ref<UXImage> fl_genericCoverImageForLibraryAsset_size(FLLibraryAsset* book, GFSize size) {
    const GFFloat scale = UXScreen::mainScreen()->scale();
    FLGenericBookCoverOptions options;
    options.scale = scale;
    if (book) {
        options.rightToLeft = isRightToLeft(book);
        options.preorder = isPreorderBook(book);
        options.audiobook = isAudiobook(book);
    }
    // The drawing works in pixels: 100 by 150 points at scale 2 asks for 200 by 300.
    const GFSize pixels{size.width * scale, size.height * scale};
    Ref<GFImage> drawn;
    if (!book) drawn = FLGenericBookCoverCreateImageWithStyle({}, {}, options, 0, 0, kGenericCoverStyleWithoutBook, pixels);
    // Reached with a book, and also as the fallback when the fixed style yielded no image.
    if (!drawn) drawn = FLGenericBookCoverCreateImage({}, {}, options, pixels);
    return drawn ? UXImage::imageWithGFImage(drawn) : nullptr;
}
