#pragma once
// For the book-presenting tests and benchmark: a library source whose reader assets carry the file URL of
// each book (the unpacked EPUB its record names), as the library's own sources answer.

#include "app/reader/registry/DXAsset.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"

#include <map>
#include <string>
#include <vector>

namespace presentingtest {

// A source whose reader assets carry the file URL of each book ("path" of its record).
class TBookSource : public fltest::TSource {
public:
    static Ref<TBookSource> make(std::string name, int64_t rank) {
        static const bool once = [] {
            fltest::TSource::make("base", 0);
            OBRegistry::shared().def<TBookSource, fltest::TSource>("TPresentingBookSource");
            return true;
        }();
        (void)once;
        Ref<TBookSource> s = adopt(new TBookSource());
        s->name = std::move(name);
        s->sourceRank = rank;
        return s;
    }
    std::map<std::string, std::string> paths;
    // Books named by a URL of their own (a media-library audiobook's), by identifier.
    std::map<std::string, std::string> urls;
    // The identifiers the library asked this source to delete, in order.
    std::vector<std::string> deleted;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool, FLSuccessCompletion c) override {
        {
            std::lock_guard<std::mutex> hold(mutex);
            for (const auto& a : assets) deleted.push_back(a ? a->assetID() : std::string());
        }
        if (c) c(true, nullptr);
    }
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion c) override {
        const std::string id = asset ? asset->assetID() : std::string();
        std::string path, url;
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (auto it = paths.find(id); it != paths.end()) path = it->second;
            if (auto it = urls.find(id); it != urls.end()) url = it->second;
        }
        Ref<DXAsset> reader = !url.empty() ? DXAsset::makeWithAssetType_assetID_url("audiobook", id, OBURL::URLWithString(url))
                                           : DXAsset::makeWithAssetType_assetID_url("application/ePub", id, path.empty() ? nullptr : OBURL::fileURLWithPath(path));
        obDispatchAsync(queue.get(), [c, reader] {
            if (c) c(reader, nullptr);
        });
    }
};

}  // namespace presentingtest
