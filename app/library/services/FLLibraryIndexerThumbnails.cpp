/*
 * Turns a book's cover into a small PNG on disk and returns its file address, doing the costly
 * part only while no file is there. For a missing file it asks the book's source for the cover,
 * blocks the calling thread until the answer comes or the wait runs out, shrinks the image and
 * writes it. The digest of the asset id is the one link between book and file, so making and
 * removing agree without a shared table.
 */
#include "FLLibraryIndexerThumbnails.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"
#include "platform/ui/UXImage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// The cover the book's winning source gives, waited for a bounded time.
Ref<GFImage> coverOfBook(FLLibrary* library, FLLibraryAsset* book) {
    Ref<OBObject> source = library ? library->dataSourceWithIdentifier(book->dataSourceIdentifier()) : nullptr;
    auto* covers = dynamic_cast<FLLibraryDataSourceProtocol*>(source.get());
    if (!covers) return nullptr;
    struct Wait {
        std::mutex lock;
        std::condition_variable arrived;
        bool answered = false;
        Ref<GFImage> image;
    };
    // Shared with the completion, which may run after the wait below has given up and must still
    // find this memory alive.
    auto wait = std::make_shared<Wait>();
    covers->bookCoverForLibraryAssetProperties_size_completion(
        FLLibraryAssetCoverProperties(book), FLLibraryIndexerThumbnails::kWidth, FLLibraryIndexerThumbnails::kHeight,
        [wait](Ref<OBObject> image, Ref<OBObject>, Ref<OBError>) {
            Ref<UXImage> ui = obCast<UXImage>(image);
            std::lock_guard hold(wait->lock);
            wait->image = ui ? ui->gfImage() : obCast<GFImage>(image);
            wait->answered = true;
            wait->arrived.notify_all();
        });
    // Locked only after the request, so a source that answers at once on this thread can take the
    // mutex itself. A timeout leaves the image null, just like a source without a cover.
    std::unique_lock hold(wait->lock);
    wait->arrived.wait_for(hold, std::chrono::duration<double>(FLLibraryIndexerThumbnails::kCoverWait), [&] { return wait->answered; });
    return wait->image;
}

// The cover made at most 90 × 60 pixels, its proportions kept.
Ref<GFImage> fitted(GFImage* cover) {
    if (!cover || cover->width() == 0 || cover->height() == 0) return nullptr;
    const double ratio = std::min({1.0, FLLibraryIndexerThumbnails::kWidth / double(cover->width()),
                                   FLLibraryIndexerThumbnails::kHeight / double(cover->height())});
    if (ratio >= 1) return Ref<GFImage>(cover);
    // A 3,000 × 10 cover has ratio 0.03: its height of 0.3 rounds to 0 and is raised to 1, so no
    // side is empty.
    return cover->scaledToPixelSize(std::max<size_t>(1, size_t(std::lround(double(cover->width()) * ratio))),
                                    std::max<size_t>(1, size_t(std::lround(double(cover->height()) * ratio))));
}

}  // namespace

namespace FLLibraryIndexerThumbnails {

std::string directory() { return OBProcessInfo::processInfo()->cachesDirectory() + "/FLLibraryIndexer/Thumbnails"; }

std::string pathForAssetID(const std::string& assetID) {
    OBDigest digest(OBDigest::Algorithm::SHA256);
    digest.update(assetID.data(), assetID.size());
    return directory() + "/" + digest.finish().hexadecimalString() + ".png";
}

Ref<OBURL> thumbnailURLForBook(FLLibrary* library, FLLibraryAsset* book) {
    if (!book) return nullptr;
    const std::string path = pathForAssetID(book->assetID());
    std::error_code ec;
    // An existing file is returned without asking for the cover, so a changed cover shows only
    // once the old file is removed. A failure leaves no file, and the next call asks the source
    // again.
    if (!fs::is_regular_file(path, ec)) {
        Ref<GFImage> cover = coverOfBook(library, book);
        Ref<GFImage> thumbnail = fitted(cover.get());
        if (!thumbnail) return nullptr;
        const OBData png = thumbnail->pngData();
        fs::create_directories(directory(), ec);
        // Written beside its place and renamed over it: the index never reads half a file.
        if (png.length() == 0 || !png.writeToFile_atomically(path, true)) return nullptr;
    }
    return OBURL::fileURLWithPath(path);
}

void removeForAssetIDs(const std::vector<std::string>& assetIDs) {
    std::error_code ec;
    // An id without a file, or a file that can't be removed, doesn't stop the rest.
    for (const std::string& id : assetIDs) fs::remove(pathForAssetID(id), ec);
}

void removeAll() {
    std::error_code ec;
    fs::remove_all(directory(), ec);
}

}  // namespace FLLibraryIndexerThumbnails
