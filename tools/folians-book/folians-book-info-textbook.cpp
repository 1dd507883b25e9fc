/*
 * Parses the command line into a package path and an optional picture path, has the shared plug-in
 * describe the package, and prints the resulting summary as JSON. The usage text, the parser and
 * the action are handed to foliansBookRunCommand together. The summary is built up in a local
 * dictionary and printed last, so a package that cannot be described or a cover that cannot be
 * written ends the run with an error and no JSON.
 */
#include "tools/folians-book/folians-book-info-textbook.h"

#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXBookCoverDescription.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageSource.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/support/ToolArguments.h"

namespace {

constexpr const char* kInfoTextbookUsage = "usage: folians-book info PACKAGE [--cover FILE]";

struct InfoOptions {
    std::string book;
    std::string cover;
};

InfoOptions parseInfo(ToolArguments& args) {
    InfoOptions o;
    while (!args.atEnd()) {
        // A second bare word finds book already filled and falls through to failUnexpected, while
        // a repeated --cover replaces the earlier name.
        if (args.take("--cover")) o.cover = args.takeName("FILE");
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("PACKAGE");
        else args.failUnexpected();
    }
    if (o.book.empty()) ToolArguments::fail("info needs a PACKAGE");
    return o;
}

Ref<OBError> infoError(const std::string& message) { return OBError::make("folians-book", 1, message); }

int info(const InfoOptions& o) {
    Ref<OBURL> url = OBURL::fileURLWithPath(o.book);
    Ref<HXBookCoverDescription> cover = obCast<HXBookCoverDescription>(HXOrivanePubAssetPlugin::sharedPlugin()->coverDescriptionForURL(url.get()));
    if (!cover) return foliansBookFailed(infoError("The package could not be described: " + o.book));
    OBDictionary summary = cover->bookSummary();
    if (!o.cover.empty()) {
        Ref<GFImageSource> source = cover->embeddedArtImageSource();
        // A description without an image source and a source that yields no image both end as
        // null, so one check covers them before any file is written.
        Ref<GFImage> image = source ? source->createImageAtIndex(0) : nullptr;
        if (!image) return foliansBookFailed(infoError("The package has no cover picture to write: " + o.book));
        if (!image->writeToFile(o.cover, GFImageFileType::PNG)) return foliansBookFailed(OBError::posix(errno, o.cover));
        summary.set("cover", OBValue(OBDictionary{{"width", OBValue(int64_t(image->width()))},
                                                  {"height", OBValue(int64_t(image->height()))}}));
    }
    // Without an asset the key is left out rather than set empty.
    if (cover->asset()) summary.set("assetID", OBValue(cover->asset()->assetID()));
    return foliansBookPrintIndentedJSON(OBValue(summary));
}

}  // namespace

int foliansBookTextbookInfo(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kInfoTextbookUsage, &parseInfo, &info);
}
