#pragma once
// The one object through which the data sources read and save a book's
// descriptive metadata outside their own records, and get a book's cover from
// its file. It keeps nothing: it forwards to the book database and to the
// reader plug-in registry. Every operation blocks its caller while the book
// database is read or written.

#include "FLLibraryDataSourceCapabilities.h"

#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"

class DXEpubInfoSource;
class DXPluginRegistry;

class FLAssetMetadataCache : public OBObject,
                             public FLAssetMetadataProvider,
                             public FLAssetMetadataCaching,
                             public FLAssetCoverImageHelper {
public:
    // On the shared book database and the shared plug-in registry.
    static Ref<FLAssetMetadataCache> make();
    // Another book database or registry (tools, tests); null means the shared one.
    static Ref<FLAssetMetadataCache> makeWithInfoSource_registry(Ref<DXEpubInfoSource> source,
                                                                 Ref<DXPluginRegistry> registry);
    ~FLAssetMetadataCache() override;

    bool isThinnedFromAssetID(const std::string&) override { return false; }
    std::vector<std::string> storeIDsForThinnedBooks() override { return {}; }
    OBValue plistEntryAsDictionaryFromAssetID_path(const std::string&, const std::string&) override { return {}; }
    OBDictionary coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string& assetID) override;
    void saveTitle_author_genre_language_pageProgressionDirection_forAssetID(
        const std::string& title, const std::string& author, const std::string& genre, const std::string& language,
        const std::string& pageProgressionDirection, const std::string& assetID) override;
    // The cover the book's reader plug-in gives, else the file read as an image.
    Ref<OBObject> rawCoverImageFromPath(const std::string& path) override;

    static void obRegister(OBRegistry&);

private:
    FLAssetMetadataCache(Ref<DXEpubInfoSource> source, Ref<DXPluginRegistry> registry);
    DXPluginRegistry* registry() const;

    const Ref<DXEpubInfoSource> _source;
    const Ref<DXPluginRegistry> _registry;
};
