#pragma once
// For the bookshelf's tests, tools and benchmark: a main bundle holding the bookshelf's images and
// texts, and cover info and a resolver that answers each book's artwork when asked to.
#include "platform/core/OBBundle.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverInfo.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverResolving.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bookshelftest {

// A flat image of a size and colour, as PNG bytes.
inline OBData pngOfSize(GFSize size, GFFloat red, GFFloat green, GFFloat blue, GFFloat alpha = 1) {
    UXGraphicsBeginImageContextWithOptions(size, false, 1);
    GFContext* c = UXGraphicsGetCurrentContext();
    c->setFillColorRGBA(red, green, blue, alpha);
    c->fillRect({{0, 0}, size});
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return UXImagePNGRepresentation(image.get());
}

// The sash and badge images the cells ask for by name, with their texts, in a bundle folder; it
// becomes the main bundle while the object lives.
class TResourcesBundle {
public:
    explicit TResourcesBundle(const std::string& folder, GFSize sash = {60, 60}) : _previous(OBBundle::mainBundle()) {
        namespace fs = std::filesystem;
        fs::create_directories(folder + "/Base.lproj");
        const std::pair<const char*, GFFloat> images[] = {
            {"fl_sash_newbook", 0.1},  {"fl_sash_sample", 0.2},   {"fl_sash_proof", 0.3},       {"fl_sash_series", 0.4},
            {"fl_sash_next", 0.5},     {"fl_sash_preorder", 0.6}, {"fl_sash_waiting", 0.7},     {"fl_sash_waiting_rtl", 0.75},
            {"fl_sash_skyvault", 0.8}, {"fl_sash_skyvault_rtl", 0.85}};
        for (const auto& [name, shade] : images) write(folder + "/" + name + ".png", pngOfSize(sash, shade, 0.2, 0.6));
        write(folder + "/fl_audiobooks_library_grid_icon.png", pngOfSize({16, 16}, 1, 1, 1));
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"Book_New", "NEW"}, {"Book_Sample", "SAMPLE"}, {"Book_Proof", "PROOF"},
                                 {"Book_Series_Next", "NEXT"}, {"Book_Preorder", "PRE-ORDER"},
                                 {"Book_Preorder_Sample", "PRE-ORDER SAMPLE"}, {"THIS_DOWNLOAD_IS_PAUSED", "Paused"}}),
            folder + "/Base.lproj/Localizable.strings", OBPropertyListXMLFormat_v1_0, nullptr);
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    }
    ~TResourcesBundle() { OBBundle::setMainBundle(_previous); }

private:
    static void write(const std::string& path, const OBData& data) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.bytes()), std::streamsize(data.length()));
    }
    Ref<OBBundle> _previous;
};

// One book for the cover cache.
class TCoverBook : public OBObject, public FLBookCoverInfo {
public:
    static Ref<TCoverBook> make(std::string id) {
        static const bool once = [] {
            OBRegistry::shared().def<TCoverBook, OBObject>("TBookshelfCoverBook").adopts("FLBookCoverInfo");
            return true;
        }();
        (void)once;
        Ref<TCoverBook> b = ::make<TCoverBook>();
        b->id = std::move(id);
        return b;
    }
    std::string bookCoverIdentifier() override { return id; }
    std::string id;
};

// Answers artwork requests when the test says so, on a worker queue, as the library does.
class TCoverResolver : public OBObject, public FLBookCoverResolving {
public:
    static Ref<TCoverResolver> make() {
        static const bool once = [] {
            OBRegistry::shared().def<TCoverResolver, OBObject>("TBookshelfCoverResolver").adopts("FLBookCoverResolving");
            return true;
        }();
        (void)once;
        return ::make<TCoverResolver>();
    }
    void fetchImageForBook_artworkURLTemplate_size_completion(const std::string& id, const std::string&, GFSize,
                                                              Completion completion) override {
        std::lock_guard<std::mutex> hold(lock);
        if (immediate) {
            completion(artwork(id));
            return;
        }
        pending.emplace_back(id, std::move(completion));
    }
    void answerAll() {
        std::vector<std::pair<std::string, Completion>> now;
        {
            std::lock_guard<std::mutex> hold(lock);
            now.swap(pending);
        }
        for (auto& [id, completion] : now) obDispatchAsync(worker.get(), [completion, id] { completion(artwork(id)); });
    }
    // A cover of 2 × 3 proportions whose shade tells the books apart.
    static Ref<GFImage> artwork(const std::string& id) {
        const GFFloat shade = GFFloat(std::hash<std::string>{}(id) % 200) / 255.0;
        Ref<UXImage> image = UXImage::imageWithData(pngOfSize({60, 90}, shade, 0.4, 0.3));
        return image ? image->gfImage() : nullptr;
    }
    std::mutex lock;
    bool immediate = false;
    std::vector<std::pair<std::string, Completion>> pending;
    Ref<OBDispatchQueue> worker = obDispatchQueueCreate("TBookshelfCoverResolver");
};

}  // namespace bookshelftest
