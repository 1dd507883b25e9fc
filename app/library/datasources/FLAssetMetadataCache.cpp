/*
 * Forwards metadata reads and saves to a DXAssetMetadataCache made for the call, and finds covers
 * through the plug-in registry or by reading the file as an image. The optional source and
 * registry are fixed at construction. A null source is passed on as it is, whereas a null registry
 * is resolved here at each use.
 */
#include "FLAssetMetadataCache.h"

#include "app/reader/bookmodel/DXAssetMetadataCache.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLAssetMetadataCache);

Ref<FLAssetMetadataCache> FLAssetMetadataCache::make() { return makeWithInfoSource_registry(nullptr, nullptr); }

Ref<FLAssetMetadataCache> FLAssetMetadataCache::makeWithInfoSource_registry(Ref<DXEpubInfoSource> source,
                                                                           Ref<DXPluginRegistry> registry) {
    return adopt(new FLAssetMetadataCache(std::move(source), std::move(registry)));
}

FLAssetMetadataCache::FLAssetMetadataCache(Ref<DXEpubInfoSource> source, Ref<DXPluginRegistry> registry)
    : _source(std::move(source)), _registry(std::move(registry)) {}

// Defined here because the header only forward-declares the two classes its Ref members point to.
FLAssetMetadataCache::~FLAssetMetadataCache() = default;

DXPluginRegistry* FLAssetMetadataCache::registry() const {
    // The shared registry is looked up on each call and not stored, so _registry stays null for an
    // object made without one.
    return _registry ? _registry.get() : DXPluginRegistry::sharedInstance();
}

OBDictionary FLAssetMetadataCache::coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(
    const std::string& assetID) {
    return DXAssetMetadataCache::makeWithInfoSource(_source.get())
        ->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(assetID);
}

void FLAssetMetadataCache::saveTitle_author_genre_language_pageProgressionDirection_forAssetID(
    const std::string& title, const std::string& author, const std::string& genre, const std::string& language,
    const std::string& pageProgressionDirection, const std::string& assetID) {
    // Empty strings are handed on unfiltered; a caller that wants to change only the title passes
    // "" for the other fields.
    DXAssetMetadataCache::makeWithInfoSource(_source.get())
        ->saveTitle_author_genre_language_pageProgressionDirection_forAssetID(title, author, genre, language,
                                                                              pageProgressionDirection, assetID);
}

Ref<OBObject> FLAssetMetadataCache::rawCoverImageFromPath(const std::string& path) {
    // An empty path names no file, so it ends here before a URL is made from it.
    if (path.empty()) return nullptr;
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    Ref<OBObject> plugin = registry()->pluginForURL(url.get());
    // Once a plug-in claims the URL its answer is final. If it gives no helper, or the helper has
    // no cover, the result is null and the file is not tried as an image.
    if (DXPlugin* p = DXPlugin::of(plugin.get())) {
        Ref<OBObject> helper = p->helperForURL_withOptions(url.get(), {});
        DXHelper* h = DXHelper::of(helper.get());
        return h ? h->helperCoverImage() : nullptr;
    }
    // Reached when no plug-in takes the URL, as with a plain "cover.png"; a file that can't be
    // read as an image gives null.
    return UXImage::imageWithContentsOfFile(path);
}

void FLAssetMetadataCache::obRegister(OBRegistry& r) {
    r.def<FLAssetMetadataCache, OBObject>("FLAssetMetadataCache")
        .adopts("FLAssetMetadataProvider")
        .adopts("FLAssetMetadataCaching")
        .adopts("FLAssetCoverImageHelper")
        .exposed("rawCoverImageFromPath:", &FLAssetMetadataCache::rawCoverImageFromPath)
        .exposed("coverWritingModeLanguageAndPageProgressionDirectionFromAssetID:",
                 &FLAssetMetadataCache::coverWritingModeLanguageAndPageProgressionDirectionFromAssetID);
}
