/*
 * Asks a cache for the thumbnail of each page, waits for those that must be rendered, writes them
 * as PNG files and prints a summary. A page at hand comes back from the call itself, and another
 * arrives later through the target's callback; both end up in the target's images, from which the
 * files are written.
 */
#include "tools/folians-book/folians-book-thumbnails.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/ui/UXImage.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-scratch.h"

#include <cstdio>
#include <map>

namespace {

// Bounds each of the two waits by itself, so together they may take twice as long.
constexpr double kThumbnailsBound = 300;

// Hears the thumbnails the cache renders.
class FoliansBookThumbnailTarget : public OBObject {
public:
    // Keyed by page number, so the files are written in page order whatever order the rendering
    // ends in.
    std::map<uint64_t, Ref<UXImage>> images;
    // Counts callbacks and not images: an answer without an image still lets the wait end, and the
    // page is then reported as not rendered.
    size_t answered = 0;
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject*, uint64_t page) {
        images[page] = Ref<UXImage>(image);
        ++answered;
    }
    static Ref<FoliansBookThumbnailTarget> make() {
        // A function's static is initialised once, so the class is registered a single time
        // however many targets are made.
        static bool once = [] {
            OBRegistry::shared().def<FoliansBookThumbnailTarget, OBObject>("FoliansBookThumbnailTarget")
                .exposed("renderingCacheCallbackImage:context:pageNumber:",
                         &FoliansBookThumbnailTarget::renderingCacheCallbackImage_context_pageNumber);
            return true;
        }();
        (void)once;
        return adopt(new FoliansBookThumbnailTarget());
    }
};

}  // namespace

int foliansBookWriteThumbnails(VXRenderingCache* cache, VXThumbnailRenderingCache* thumbnails, DXBookInfo* book,
                               int64_t pages, GFSize size, const std::string& dir, int64_t options) {
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(dir, true)) return foliansBookFailed(OBError::posix(errno, dir));
    Ref<FoliansBookThumbnailTarget> target = FoliansBookThumbnailTarget::make();
    size_t fromCache = 0, asked = 0;
    for (int64_t page = 1; page <= pages; ++page) {
        Ref<UXImage> image = thumbnails->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
            uint64_t(page), book, size, target.get(), nullptr, options, 0);
        if (image) {
            target->images[uint64_t(page)] = image;
            ++fromCache;
        } else {
            ++asked;
        }
    }
    // When every page was at hand, asked is 0 and the condition holds from the start.
    const bool ended = foliansBookRunUntil([&] { return target->answered >= asked; }, kThumbnailsBound);
    // Lets the cache finish its pending writes before the command ends, so a later run can find
    // the pages. Only the first wait decides whether the command fails.
    foliansBookRunUntil([&] { return cache->writeQueue()->operationCount() == 0; }, kThumbnailsBound);
    if (!ended) return foliansBookFailed(OBError::make("folians-book", 3, "The thumbnails did not render in time"));
    OBArray files;
    GFSize pixels{};
    for (const auto& [page, image] : target->images) {
        char name[32];
        // Page 7 becomes page-00007.png; the zeros keep names in page order up to 99999. Even a
        // 20-digit number makes 29 characters, which fit with the terminator.
        std::snprintf(name, sizeof name, "page-%05llu.png", static_cast<unsigned long long>(page));
        const std::string path = dir + "/" + name;
        // The first page without an image ends the command; files already written stay in the
        // folder.
        if (!image || !image->gfImage() || !image->gfImage()->writeToFile(path, GFImageFileType::PNG))
            return foliansBookFailed(OBError::make("folians-book", 4, "Page " + std::to_string(page) + " did not render"));
        // Overwritten on each pass, so the size printed is that of the last page.
        pixels = image->size();
        files.push_back(path);
    }
    // The fromCache flag is true only if no page had to be rendered.
    return foliansBookPrintJSON(OBValue::dictionary({{"pageCount", pages},
                                                     {"rendered", int64_t(asked)},
                                                     {"fromCache", fromCache == size_t(pages)},
                                                     {"size", OBValue(OBArray{int64_t(pixels.width), int64_t(pixels.height)})},
                                                     {"files", std::move(files)}}));
}
