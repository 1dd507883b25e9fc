/*
 * Checks the plug-in registry's lookup order, its aggregation of shared keys, its asset-type map
 * and its empty state. The tests fill registries of their own rather than the shared one, so
 * registrations do not carry over from one test to the next.
 */
#include "DXPluginRegistry.h"

#include "DXAggregationPlugin.h"
#include "DXRegistryTesting.h"

#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

using namespace registrytest;

namespace {

// Five plug-ins chosen to overlap: three claim "epub", audio has a scheme but no extension, and
// textbook has two extensions.
struct Shelf {
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    Ref<TPlugin> pdf = TPlugin::make("pdf", "application/pdf", {"pdf"});
    Ref<TPlugin> epub = TPlugin::make("epub", "application/ePub", {"epub"});
    Ref<TPlugin> picture = TPlugin::make("picture", "application/ePubPictureBook", {"epub"});
    Ref<TPlugin> audio = TPlugin::make("audio", "audiobook", {}, {"audiobook"});
    Ref<TPlugin> textbook = TPlugin::make("textbook", "application/folians", {"folians", "epub"});
    Shelf() {
        // The order of this list matters, as the aggregation test expects its members in the same
        // order.
        for (auto* p : {pdf.get(), epub.get(), picture.get(), audio.get(), textbook.get()})
            registry->registerAssetEnginePlugin(p);
    }
};

Ref<OBURL> url(const std::string& s) { return OBURL::URLWithString(s); }

}  // namespace

TEST(DXPluginRegistry, URLsFindTheirPluginByLowerCasedExtensionThenByExactScheme) {
    Shelf shelf;
    struct Case { std::string url; OBObject* expected; };
    const Case cases[] = {
        {"file:///books/Guide.PDF", shelf.pdf.get()},
        {"audiobook:///Guide.pdf", shelf.pdf.get()},  // the extension wins over the scheme
        {"audiobook://12345", shelf.audio.get()},
        {"Audiobook://12345", nullptr},  // schemes keep their case
        {"file:///books/Course.folians", shelf.textbook.get()},
        {"file:///books/notes.txt", nullptr},
        {"file:///books/noextension", nullptr},
    };
    // The temporary reference made by url() lives until the end of the whole expression, so the
    // raw pointer stays valid during the lookup.
    for (const Case& c : cases) EXPECT_EQ(shelf.registry->pluginForURL(url(c.url).get()).get(), c.expected) << c.url;
    EXPECT_EQ(shelf.registry->pluginForExtension("").get(), nullptr);
    // Registering prewarms the plug-in once, and the lookups above add nothing to the count.
    EXPECT_EQ(shelf.pdf->prewarms.load(), 1);
}

TEST(DXPluginRegistry, AKeyClaimedTwiceHoldsOneAggregationOfItsClaimantsInOrder) {
    Shelf shelf;
    // Asking in capitals shows that the lookup lower-cases too. The raw pointer outlives the
    // returned reference because the registry's map still holds the aggregation.
    auto* aggregation = dynamic_cast<DXAggregationPlugin*>(shelf.registry->pluginForExtension("EPUB").get());
    ASSERT_NE(aggregation, nullptr);
    EXPECT_EQ(aggregation->extension(), "epub");
    // The aggregation reports only the key it was made for, although textbook also claims
    // "folians".
    EXPECT_EQ(aggregation->supportedFileExtensions(), std::vector<std::string>{"epub"});
    EXPECT_TRUE(aggregation->supportedUrlSchemes().empty());
    std::vector<Ref<OBObject>> members = aggregation->plugins();
    // The size is asserted first because the lines below index the vector.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].get(), shelf.epub.get());
    EXPECT_EQ(members[1].get(), shelf.picture.get());
    EXPECT_EQ(members[2].get(), shelf.textbook.get());
    // A single claimant stays itself.
    EXPECT_EQ(shelf.registry->pluginForExtension("pdf").get(), shelf.pdf.get());
}

TEST(DXPluginRegistry, AssetTypesNameOnlyPluginsThatClaimAnExtension) {
    Shelf shelf;
    EXPECT_EQ(shelf.registry->pluginForAssetType("application/ePub").get(), shelf.epub.get());
    // Textbook's type is written once for each of its two extensions, both times with the same
    // plug-in.
    EXPECT_EQ(shelf.registry->pluginForAssetType("application/folians").get(), shelf.textbook.get());
    // Audio was registered by scheme alone, and only the extension path records asset types.
    EXPECT_EQ(shelf.registry->pluginForAssetType("audiobook").get(), nullptr);
    // Unregistering leaves the maps alone.
    shelf.registry->unregisterAssetEnginePlugin(shelf.pdf.get());
    // Still found, since unregistering has an empty body.
    EXPECT_EQ(shelf.registry->pluginForAssetType("application/pdf").get(), shelf.pdf.get());
}

TEST(DXPluginRegistry, AnEmptyRegistryFindsNothing) {
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    EXPECT_EQ(registry->pluginForURL(url("file:///a.epub").get()).get(), nullptr);
    EXPECT_EQ(registry->pluginForURL(url("audiobook://1").get()).get(), nullptr);
    // Compares two calls for the same instance and looks up nothing in it, so the check holds
    // whatever else has been registered there.
    EXPECT_EQ(DXPluginRegistry::sharedInstance(), DXPluginRegistry::sharedInstance());
}
