/*
 * Answers questions about one book's cover and supplies the image from the book itself. The text
 * answers are read from the book at each call and are empty strings once it is gone. An image
 * request goes to the plugin for the book's file, or reads the file as an image if no plugin takes
 * it, and falls back to a drawn generic cover.
 */
#include "app/reader/pageturning/FLSampleCoverProvider.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPluginRegistry.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/FLGenericBookCover.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(FLSampleCoverProvider);

Ref<FLSampleCoverProvider> FLSampleCoverProvider::makeWithBook(DXBookInfo* book) {
    Ref<FLSampleCoverProvider> provider = adopt(new FLSampleCoverProvider());
    // The book is held weakly, so the provider does not keep it alive and the methods here check
    // it before use.
    provider->_book = Weak<DXBookInfo>(book);
    return provider;
}

std::string FLSampleCoverProvider::bookCoverIdentifier() { return book() ? book()->bookUniqueId() : std::string(); }
std::string FLSampleCoverProvider::bookCoverTitle() { return book() ? book()->bookTitle() : std::string(); }
std::string FLSampleCoverProvider::bookCoverAuthor() { return book() ? book()->bookAuthor() : std::string(); }
std::string FLSampleCoverProvider::bookCoverLanguage() { return book() ? book()->bookLanguage() : std::string(); }
std::string FLSampleCoverProvider::bookCoverWritingMode() { return book() ? book()->coverWritingModeString() : std::string(); }

std::string FLSampleCoverProvider::bookCoverArtworkURLTemplate() {
    // The answer is the path of the embedded art, not a full URL; a book without any gives an
    // empty string.
    Ref<OBURL> art = book() ? book()->embeddedArtURL() : nullptr;
    return art ? art->path() : std::string();
}

// The identifier and template passed in are not used, since the provider serves its own book
// alone. The size matters only to the generic cover; an image found in the book is handed over at
// its own size. The completion runs before this returns.
void FLSampleCoverProvider::fetchImageForBook_artworkURLTemplate_size_completion(const std::string&, const std::string&,
                                                                                 GFSize size, Completion completion) {
    Ref<GFImage> image;
    DXBookInfo* book = this->book();
    const std::string path = book ? book->bookBundlePath() : std::string();
    if (!path.empty()) {
        Ref<OBURL> url = OBURL::fileURLWithPath(path);
        // Once a plugin takes the file, the file is no longer tried as an image: a plugin without
        // a cover leads to the generic one.
        if (Ref<OBObject> plugin = DXPluginRegistry::sharedInstance()->pluginForURL(url.get())) {
            Ref<OBObject> helper = obSendBoxed(plugin.get(), OB_SEL("helperForURL:withOptions:"), {OBValue(url), OBValue(OBDictionary())}).object();
            auto* cover = helper ? dynamic_cast<DXHelper*>(helper.get()) : nullptr;
            Ref<OBObject> art = cover ? cover->helperCoverImage() : nullptr;
            // The helper's cover may be a UXImage, whose inner image is taken out, or a GFImage
            // already.
            if (auto* ux = dynamic_cast<UXImage*>(art.get())) image = ux->gfImage();
            else image = obCast<GFImage>(art);
        } else if (Ref<UXImage> file = UXImage::imageWithContentsOfFile(path)) {
            image = file->gfImage();
        }
    }
    // Without a book this gives null too, and the completion is still called, with null.
    if (!image) image = generateGenericCoverImageOfSize(size);
    if (completion) completion(image);
}

Ref<GFImage> FLSampleCoverProvider::generateGenericCoverImageOfSize(GFSize size) {
    DXBookInfo* book = this->book();
    if (!book) return nullptr;
    const GFFloat scale = UXScreen::mainScreen()->scale();
    FLGenericBookCoverOptions options;
    options.scale = scale;
    options.rightToLeft = book->pageProgressionDirection() == "rtl";
    // The size comes in points and the drawing is in pixels: 100 by 150 at scale 2 becomes 200 by
    // 300.
    const GFSize pixels{size.width * scale, size.height * scale};
    // A template the library knows is one of its styles by number.
    const std::string templ = book->genericCoverTemplate();
    // Just one digit from 0 to 7 picks a style, so "3" is style 3, while "8", "12" or an empty
    // template goes to the call without a style.
    if (templ.size() == 1 && templ[0] >= '0' && templ[0] <= '7')
        return FLGenericBookCoverCreateImageWithStyle(book->shortBookTitle(), book->bookAuthor(), options, 0, 0, templ[0] - '0', pixels);
    return FLGenericBookCoverCreateImage(book->shortBookTitle(), book->bookAuthor(), options, pixels);
}

void FLSampleCoverProvider::obRegister(OBRegistry& r) {
    using C = FLSampleCoverProvider;
    r.def<C, OBObject>("FLSampleCoverProvider")
        .adopts("FLBookCoverInfo")
        .adopts("FLBookCoverResolving")
        .exposed("book", &C::book)
        .exposed("bookCoverIdentifier", &C::bookCoverIdentifier)
        .exposed("bookCoverTitle", &C::bookCoverTitle)
        .exposed("bookCoverAuthor", &C::bookCoverAuthor)
        .exposed("bookCoverArtworkURLTemplate", &C::bookCoverArtworkURLTemplate)
        .exposed("bookCoverLanguage", &C::bookCoverLanguage)
        .exposed("bookCoverWritingMode", &C::bookCoverWritingMode)
        .exposed("bookCoverIsLocal", &C::bookCoverIsLocal)
        .exposed("bookCoverIsDownloading", &C::bookCoverIsDownloading)
        .exposed("generateGenericCoverImageOfSize:", &C::generateGenericCoverImageOfSize);
}
