/*
 * Exercises the delegate's folder rules, the one-time upgrade, the engine's questions, link
 * opening and the description cache, and ends with deletion through the plug-in. Each test sets up
 * its own temporary device root, which matters because the delegate remembers upgraded folders by
 * path for the whole process. Refusals are checked in two ways: the captured assertion reports,
 * and a listing of the tree before and after the call. Tests that alter shared state, such as the
 * replaced engine method, have to put it back before they end.
 */
#include "HXApplicationDelegate.h"

#include "HXPluginTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXDXHelper.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace hxplugintest;

namespace {

// Uses lstat so that a link counts as present by itself, whatever its target; the deletion test
// relies on this.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Asked afresh on each call, because the folder follows the device root in force at that moment.
std::string documents() { return HXApplicationDelegate::documentDirectoryPath(); }
std::string support() { return OBFileManager::defaultManager()->pathForDirectory(OBApplicationSupportDirectory); }
// The URL can be null because the folder methods read nothing but the identifier.
Ref<HXAsset> asset(const std::string& id) { return HXAsset::assetWithURL_assetID(nullptr, id); }

// Every path under a folder, links not followed, so a test can tell nothing else changed.
std::vector<std::string> tree(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder)) paths.push_back(entry.relativePath);
    // Sorted so that two listings compare equal whatever order the enumeration gives.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The constructor is protected, so the instance comes from the factory set up in obRegister.
Ref<HXApplicationDelegate> makeDelegate() {
    return obCast<HXApplicationDelegate>(obClassNamed("HXApplicationDelegate")->makeInstance());
}

}  // namespace

TEST(HXApplicationDelegate, FoldersAreThePlainIdentifierInsideTheirBase) {
    OBTemporaryDeviceRoot root;
    EXPECT_EQ(HXApplicationDelegate::contextDirectoryForAsset(asset("BOOK-1").get()), documents() + "/BOOK-1");
    EXPECT_EQ(HXApplicationDelegate::cacheDirectoryForAsset(asset("BOOK-1").get()),
              OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory) + "/BOOK-1");
    // Gives the documents folder some content before the listing, so a removal would show up as
    // well as an addition.
    OBFileManager::defaultManager()->createDirectoryAtPath(documents() + "/kept", true);
    const std::vector<std::string> before = tree(root.path());
    OBAssertionCapture capture;
    // The explicit length 3 keeps the NUL inside the string; from the bare literal it would be
    // "a", which is a valid name.
    const std::string hostile[] = {"", ".", "..", "/", "../escape", "a/b", std::string("a\0b", 3), "/etc"};
    for (const std::string& id : hostile) {
        EXPECT_EQ(HXApplicationDelegate::contextDirectoryForAsset(asset(id).get()), "") << id;
        EXPECT_EQ(HXApplicationDelegate::cacheDirectoryForAsset(asset(id).get()), "") << id;
        HXApplicationDelegate::ensureContextDirectoryExists(asset(id).get());
        HXApplicationDelegate::ensureCacheDirectory(asset(id).get());
    }
    // Each of the four calls reports once, so eight identifiers give 32 reports. The two ensuring
    // calls add none of their own, because an empty path makes them return early.
    EXPECT_EQ(capture.reports().size(), 4 * std::size(hostile));
    // Asked after the reports are counted, since a missing asset is reported too.
    EXPECT_EQ(HXApplicationDelegate::contextDirectoryForAsset(nullptr), "");
    // Neither the refused identifiers nor the missing asset may create or remove anything.
    EXPECT_EQ(tree(root.path()), before);
}

TEST(HXApplicationDelegate, EnsuringMakesTheChainOnceAndReportsAFailure) {
    OBTemporaryDeviceRoot root;
    OBFileManager* files = OBFileManager::defaultManager();
    HXApplicationDelegate::ensureContextDirectoryExists(asset("NEW-1").get());
    HXApplicationDelegate::ensureCacheDirectory(asset("NEW-1").get());
    bool isFolder = false;
    EXPECT_TRUE(files->fileExistsAtPath(documents() + "/NEW-1", &isFolder) && isFolder);
    EXPECT_TRUE(files->fileExistsAtPath(HXApplicationDelegate::cacheDirectoryForAsset(asset("NEW-1").get()), &isFolder) && isFolder);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // second ensuring call.
    std::ofstream(documents() + "/NEW-1/kept") << "data";
    // The folder exists by now, so this call returns before creating anything and the file inside
    // survives.
    HXApplicationDelegate::ensureContextDirectoryExists(asset("NEW-1").get());
    EXPECT_TRUE(exists(documents() + "/NEW-1/kept"));
    // A name longer than the file system takes: the folder cannot be made, which is reported and
    // nothing more.
    OBAssertionCapture capture;
    // 300 characters exceed the usual limit of 255 bytes for a name, yet the name is plain. It
    // passes the identifier check and fails later, when the folder is created.
    HXApplicationDelegate::ensureCacheDirectory(asset(std::string(300, 'X')).get());
    HXApplicationDelegate::ensureContextDirectoryExists(asset(std::string(300, 'Y')).get());
    EXPECT_TRUE(capture.contains("ensureCacheDirectory error: "));
    EXPECT_TRUE(capture.contains("ensureContextDirectoryExists error: "));
    // One report per call: looking for an older folder under the overlong name finds nothing and
    // reports nothing.
    EXPECT_EQ(capture.reports().size(), 2u);
}

// One move that succeeds, then a table of moves that must be refused with a report and leave every
// path where it was.
TEST(HXApplicationDelegate, TheOlderFolderMovesOnlyWhenItIsSafe) {
    OBTemporaryDeviceRoot root;
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string older = support() + "/Documents";
    // The documents folder must exist first, because the move resolves it with realpath and
    // refuses when that fails.
    files->createDirectoryAtPath(documents(), true);
    files->createDirectoryAtPath(root.path() + "/elsewhere/target", true);
    // A real folder moves, with its contents.
    files->createDirectoryAtPath(older + "/A/database", true);
    // The move is called directly, without the once-per-book guard, so its result can be checked
    // each time.
    EXPECT_TRUE(HXApplicationDelegate::moveOlderContextDirectory(older + "/A", documents() + "/A"));
    EXPECT_TRUE(exists(documents() + "/A/database"));
    EXPECT_FALSE(exists(older + "/A"));

    // The name serves as the older folder's name and as the label in failures; setUp receives the
    // older path it has to prepare, and "to" is the requested new path.
    struct Case {
        const char* name;
        std::function<void(const std::string& from)> setUp;
        std::string to;
    };
    const Case cases[] = {
        // The new folder exists already: both are kept.
        {"existing", [&](const std::string& from) {
             files->createDirectoryAtPath(from + "/old", true);
             files->createDirectoryAtPath(documents() + "/existing/new", true);
         }, documents() + "/existing"},
        // An older "folder" that is a link is never followed, nor moved.
        {"link", [&](const std::string& from) { ASSERT_EQ(::symlink((root.path() + "/elsewhere").c_str(), from.c_str()), 0); },
         documents() + "/link"},
        // A new path outside the documents folder, directly or through "..", is refused.
        {"outside", [&](const std::string& from) { files->createDirectoryAtPath(from, true); }, root.path() + "/elsewhere/outside"},
        {"climbing", [&](const std::string& from) { files->createDirectoryAtPath(from, true); }, documents() + "/../climbing"},
    };
    for (const Case& c : cases) {
        const std::string from = older + "/" + c.name;
        c.setUp(from);
        // Listed after setUp, so any difference comes from the move alone.
        const std::vector<std::string> before = tree(root.path());
        OBAssertionCapture capture;
        // For "climbing" the parent of the new path resolves to the folder above the documents
        // folder, so the move is refused although the text begins with the documents path.
        EXPECT_FALSE(HXApplicationDelegate::moveOlderContextDirectory(from, c.to)) << c.name;
        EXPECT_TRUE(capture.contains("failed to move old context directory to new path with error: ")) << c.name;
        EXPECT_EQ(tree(root.path()), before) << c.name;
    }
    // The "old" and "new" folders show which side each came from, so merged or replaced contents
    // would be noticed.
    EXPECT_TRUE(exists(older + "/existing/old"));
    EXPECT_TRUE(exists(documents() + "/existing/new"));
}

TEST(HXApplicationDelegate, TheUpgradeRunsOncePerBookOfTheRun) {
    // A fresh root gives older paths that are not yet in the process-wide set, so earlier tests
    // cannot use up these upgrades.
    OBTemporaryDeviceRoot root;
    OBFileManager* files = OBFileManager::defaultManager();
    // Another book's older folder moves too, the first time that book's folder is asked for.
    HXApplicationDelegate::contextDirectoryForAsset(asset("FIRST").get());
    // Made after FIRST was asked for, so a guard that covered the whole process would leave this
    // folder behind.
    files->createDirectoryAtPath(support() + "/Documents/SECOND/database", true);
    // The returned path is the same whether or not the move worked, which is why the next two
    // checks look at the disk.
    EXPECT_EQ(HXApplicationDelegate::contextDirectoryForAsset(asset("SECOND").get()), documents() + "/SECOND");
    EXPECT_TRUE(exists(documents() + "/SECOND/database"));
    EXPECT_FALSE(exists(support() + "/Documents/SECOND"));
    // Later calls for the same book move nothing.
    files->createDirectoryAtPath(support() + "/Documents/SECOND/again", true);
    // The older path is already in the set, so this returns before it looks at the disk, although
    // an older folder is there again.
    HXApplicationDelegate::p_upgradeContextDirectoryForAsset_newPath(asset("SECOND").get(), documents() + "/SECOND");
    EXPECT_TRUE(exists(support() + "/Documents/SECOND/again"));
    EXPECT_FALSE(exists(documents() + "/SECOND/again"));
}

TEST(HXApplicationDelegate, AnswersTheEnginesQuestions) {
    OBTemporaryDeviceRoot root;
    Ref<HXApplicationDelegate> delegate = makeDelegate();
    ASSERT_TRUE(delegate);
    // Sent by selector, so the registered name is tested along with the answer.
    EXPECT_EQ(obSend<std::string>(delegate.get(), obSel("applicationName")), "Glimfin");
    EXPECT_EQ(obSend<OBClass*>(delegate.get(), obSel("documentRootClass")), obClassOf<HXDocumentRoot>());
    EXPECT_EQ(delegate->nativeDocumentType(), "com.orivane.folians");
    EXPECT_EQ(delegate->templateDocumentType(), "");
    EXPECT_FALSE(delegate->createCompatibilityDelegate());
    const std::set<std::string> store{"mdxs", "mdxss", "mdxs-books", "mdxs-bookss", "mdxs-melodexu"};
    EXPECT_EQ(delegate->validStoreURLSchemes(), store);
    std::set<std::string> all{"http", "https", "mailto", "urn", "folians"};
    all.insert(store.begin(), store.end());
    // The call goes through the inherited method and reaches the private implementation by its
    // registered selector.
    EXPECT_EQ(delegate->validURLSchemes(), all);

    // The engine's shared delegate is a textbook one once set up.
    HXApplicationDelegate::setupSurrogateDelegate();
    // Held as the base type, so the scheme check below also shows that dispatch reaches the
    // textbook answer from a base pointer.
    Ref<RVAApplicationDelegate> shared = RVKApplicationDelegate::sharedDelegate();
    EXPECT_TRUE(obCast<HXApplicationDelegate>(shared));
    EXPECT_TRUE(shared->validURLSchemes().contains("folians"));
}

TEST(HXApplicationDelegate, StoreWebLinksReachTheEngineAsHTTP) {
    OBTemporaryDeviceRoot root;
    std::vector<std::string> reached;
    // Stand in for the engine's opening, which needs the running application.
    OBClass* engine = obClassOf<RVKApplicationDelegate>();
    const OBSel openSel = obSel("openURL:");
    // The delegate passes links to its superclass by selector, so a replacement on that class
    // receives the URL after any rewriting.
    const OBImp* before = engine->replaceMethod(openSel, obImpFromClosure(std::function<bool(OBObject*, OBURL*)>([&](OBObject*, OBURL* url) {
        reached.push_back(url ? url->absoluteString() : "(none)");
        return true;
    })));
    Ref<HXApplicationDelegate> delegate = makeDelegate();
    // The capitals in the first link show that the scheme is compared in lower case. The second
    // has no "//", so its specifier is just "page" and the result is "http:page". The last two
    // have other schemes and pass unchanged.
    for (const char* link : {"MDXS-MelodexU://store.example/item?id=7", "mdxs-melodexu:page", "mdxs://store.example/x",
                             "https://example.org/a"})
        EXPECT_TRUE(delegate->openURL(OBURL::URLWithString(link).get())) << link;
    // Restored before the closure's captured vector goes out of scope; a later call through the
    // replacement would otherwise write to a dead object.
    engine->replaceMethod(openSel, before);
    EXPECT_EQ(reached, (std::vector<std::string>{"http://store.example/item?id=7", "http:page", "mdxs://store.example/x",
                                                 "https://example.org/a"}));
}

TEST(HXApplicationDelegate, TheDescriptionCacheHoldsTheLastBook) {
    OBTemporaryDeviceRoot root;
    installDoubles();
    Ref<HXApplicationDelegate> delegate = makeDelegate();
    Ref<OBURL> a = OBURL::fileURLWithPath(makeBook(root.path() + "/books/A.folians", "book-info-uuid=A\n"));
    Ref<OBURL> b = OBURL::fileURLWithPath(makeBook(root.path() + "/books/B.folians", "book-info-uuid=B\n"));
    Ref<HXBookDescription> first = delegate->descriptionForURL(a.get());
    ASSERT_TRUE(first);
    // The same object, not merely an equal one, shows that the answer came from the cache.
    EXPECT_EQ(delegate->descriptionForURL(a.get()), first);
    Ref<HXBookDescription> second = delegate->descriptionForURL(b.get());
    ASSERT_TRUE(second);
    // Describing B cleared the map, so A is gone although nothing removed it by name.
    EXPECT_FALSE(delegate->cachedBookDescriptionForURL(a.get()));
    Ref<HXBookDescription> third = delegate->descriptionForURL(a.get());
    ASSERT_TRUE(third);
    // "first" is still held here, so a newly made description cannot share its address and the
    // comparison is reliable.
    EXPECT_NE(third, first);
    EXPECT_EQ(third->databaseKey(), "A");
    // A path that is no book leaves the cache alone.
    EXPECT_FALSE(delegate->descriptionForURL(OBURL::fileURLWithPath(root.path() + "/books/none.txt").get()));
    // The refusal comes before the clearing, so A's entry is still the same object.
    EXPECT_EQ(delegate->cachedBookDescriptionForURL(a.get()), third);
}

// Deleting a book's cache removes its own context folder and nothing else: not a link's target,
// not a folder outside the documents folder.
TEST(HXApplicationDelegate, DeletingTheCacheRemovesOnlyTheBooksOwnFolder) {
    OBTemporaryDeviceRoot root;
    installDoubles();
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    plugin->applicationDidReceiveMemoryWarning(nullptr);
    OBFileManager* files = OBFileManager::defaultManager();
    Ref<OBURL> url = OBURL::fileURLWithPath(makeBook(root.path() + "/books/Bio.folians", "book-info-uuid=BIO-9\n"));
    // The folder carries the book's identifier from its info text, not the file name "Bio".
    const std::string own = documents() + "/BIO-9";
    files->createDirectoryAtPath(own + "/database", true);
    // A sibling folder, to show that deletion stops at the book's own folder.
    files->createDirectoryAtPath(documents() + "/NEIGHBOUR", true);
    plugin->helper_deletePersistentCacheForURL(nullptr, url.get());
    EXPECT_FALSE(exists(own));
    EXPECT_TRUE(exists(documents() + "/NEIGHBOUR"));

    // The context folder is a link to another book's data: the link is left and so is its target.
    const std::string elsewhere = root.path() + "/precious";
    files->createDirectoryAtPath(elsewhere, true);
    // Possible because the real folder was just removed; the link now stands exactly where the
    // context folder would be.
    ASSERT_EQ(::symlink(elsewhere.c_str(), own.c_str()), 0);
    Ref<HXDXHelper> helper = HXDXHelper::makeWithURL_withOptions(url, {});
    // Deletion is tried from the helper itself and then through the plug-in with that helper, and
    // neither may touch the link.
    helper->helperDeletePersistentCache();
    plugin->helper_deletePersistentCacheForURL(helper.get(), url.get());
    EXPECT_TRUE(exists(elsewhere));
    // This sees the link itself, so it would fail if the link had been removed and its target
    // kept.
    EXPECT_TRUE(exists(own));

    // A folder outside the documents folder, or an identifier that climbs, is never removed.
    HXApplicationDelegate::removeContextDirectory(elsewhere);
    // The last part is "..", which is no plain name, so the call returns before anything is
    // resolved.
    HXApplicationDelegate::removeContextDirectory(documents() + "/../Documents/NEIGHBOUR/..");
    // The name is plain and the folder is real, but its parent is not the documents folder, so it
    // stays.
    HXApplicationDelegate::removeContextDirectory(documents());
    EXPECT_TRUE(exists(elsewhere));
    EXPECT_TRUE(exists(documents() + "/NEIGHBOUR"));
    // The same folder given by its direct path is removed, so the refusals above came from the
    // paths and not from a call that never removes anything.
    HXApplicationDelegate::removeContextDirectory(documents() + "/NEIGHBOUR");
    EXPECT_FALSE(exists(documents() + "/NEIGHBOUR"));
    plugin->applicationDidReceiveMemoryWarning(nullptr);
}
