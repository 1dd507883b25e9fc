/*
 * Checks the helper in its two forms: with a proof, which answers for itself, and with a plain
 * URL, where metadata is merged from library and package. TProof plays the proofing helper and is
 * reached through selectors registered under the name TProofingHelper. Each test sets state on
 * shared objects, the plug-in's current proof or the engine's library, and resets it at the end.
 */
#include "HXDXHelper.h"

#include "HXPluginTesting.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXAssetHelper.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

using namespace hxplugintest;

namespace {

// The author-preview helper ("Textbook book view 2"): its asset, cover path and metadata.
class TProof : public OBObject {
public:
    // url() reads the proof's book URL from this asset.
    Ref<OBObject> record;
    // Left empty in these tests, so the cover code finds no path.
    std::string cover;
    Ref<OBObject> asset() { return record; }
    std::string coverImagePath() { return cover; }
    // The prefix marks an answer as the proof's own, so it cannot be mistaken for one from the
    // library or the description.
    OBValue helperMetadataForKey(const std::string& key) { return OBValue("proof:" + key); }
    static Ref<TProof> make(Ref<OBURL> url) {
        // The registry is shared by the whole process, so the static registers the class once,
        // however many proofs are made.
        static bool once = [] {
            OBRegistry::shared()
                .def<TProof, OBObject>("TProofingHelper")
                .exposed("asset", &TProof::asset)
                .exposed("coverImagePath", &TProof::coverImagePath)
                .exposed("helperMetadataForKey:", &TProof::helperMetadataForKey);
            return true;
        }();
        (void)once;
        Ref<TProof> proof = adopt(new TProof());
        proof->record = HXAsset::assetWithURL_assetID(std::move(url), "PROOF");
        return proof;
    }
};

}  // namespace

TEST(HXDXHelper, AProofAnswersForItsBookAndItsPathWithOrWithoutTheSlash) {
    OBTemporaryDeviceRoot root;
    installDoubles();
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    Ref<TProof> proof = TProof::make(OBURL::fileURLWithPath("/proofs/Draft.folians"));
    plugin->setCurrentProof(proof);
    // Both spellings must find the proof. The URL comes back without the slash either way, because
    // it is read from the proof's asset and not from the path asked for.
    for (const char* path : {"/proofs/Draft.folians", "/proofs/Draft.folians/"}) {
        Ref<HXDXHelper> helper = obCast<HXDXHelper>(plugin->helperForURL_withOptions(OBURL::fileURLWithPath(path).get(), {}));
        ASSERT_TRUE(helper) << path;
        EXPECT_EQ(helper->proofingHelper(), proof);
        EXPECT_EQ(helper->url()->path(), "/proofs/Draft.folians");
        EXPECT_EQ(helper->helperMetadataForKey(std::string(DXHelperStringMetadataTitleKey)).string(),
                  "proof:" + std::string(DXHelperStringMetadataTitleKey));
    }
    EXPECT_EQ(plugin->assetInfoForURL(OBURL::fileURLWithPath("/proofs/Draft.folians").get()), proof->record);
    Ref<HXAssetHelper> assets = obCast<HXAssetHelper>(plugin->assetHelperForAsset(proof->record.get()));
    ASSERT_TRUE(assets);
    EXPECT_EQ(assets->asset(), proof->record);
    EXPECT_EQ(assets->coverArtSources(), 0u);  // the proof has no cover image path
    // The plug-in is shared, so a proof left set here would still be current in later tests.
    plugin->setCurrentProof(nullptr);
}

TEST(HXDXHelper, MetadataComesFromTheLibraryThenTheDescription) {
    OBTemporaryDeviceRoot root;
    installDoubles();
    Ref<TLibrary> library = adopt(new TLibrary());
    DXAssetEngine::setLibraryMgr(library);
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    plugin->applicationDidReceiveMemoryWarning(nullptr);
    Ref<OBURL> url = OBURL::fileURLWithPath(makeBook(root.path() + "/Geo.folians",
                                                     "book-info-uuid=GEO\nbook-info-author=Pkg\nbook-info-genre=Earth\n"));
    // The entry has an artist but no title or genre, so those two must fall through to the
    // description.
    library->entries[url->path()] = {{"Artist", OBValue("Lib")}, {"s", OBValue(int64_t(5))}};
    Ref<HXDXHelper> helper = HXDXHelper::makeWithURL_withOptions(url, {});
    // Author Lib beats the package's Pkg. The asset ID is 5, from the entry's s, and not the
    // package's GEO. The helper does not answer the language key, so a null value is expected.
    struct Case {
        std::string_view key;
        OBValue expected;
    } cases[] = {{DXHelperStringMetadataAuthorKey, OBValue("Lib")},
                 {DXHelperStringMetadataGenreKey, OBValue("Earth")},
                 {DXHelperStringMetadataTitleKey, OBValue("Geo")},  // the file's display name
                 {DXHelperStringMetadataAssetIDKey, OBValue("5")},
                 {DXHelperStringMetadataLanguageKey, OBValue()}};
    for (const Case& c : cases) EXPECT_EQ(helper->helperMetadataForKey(std::string(c.key)), c.expected) << c.key;
    // An EPUB's cover comes from the EPUB side, even with artwork in the folder.
    Ref<OBURL> epub = OBURL::fileURLWithPath(makeBook(root.path() + "/Geo.EPUB", ""));
    std::ofstream(epub->path() + "/MelodexArtwork") << "not read";
    EXPECT_FALSE(HXDXHelper::makeWithURL_withOptions(epub, {})->helperCoverImage());
    // Set up before the call, so that the assertion raised for the empty asset ID can be checked
    // by its text.
    OBAssertionCapture capture;
    EXPECT_FALSE(helper->acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
        nullptr, "2.0", "", url.get()));
    EXPECT_TRUE(capture.contains("invalid nil value for 'assetID'"));
    DXAssetEngine::setLibraryMgr(nullptr);
    plugin->applicationDidReceiveMemoryWarning(nullptr);
}
