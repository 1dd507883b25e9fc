/*
 * Checks bundles against folders written under a temporary device root: resource lookup, string
 * tables, loading errors and a library's own texts. Most tests build the same sample bundle and
 * then choose the language through setLanguages(), which writes the global domain that
 * preferredLocalizations() reads. The last test also changes state shared by the process, namely
 * an environment variable and the main bundle, and puts both back.
 */
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Creates the parent folder first, so callers can name files in language folders that do not exist
// yet. The function returns void because ASSERT_TRUE needs that; a failed write ends this helper,
// not the calling test.
void writePlist(const std::string& path, const OBValue& value) {
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(value, path,
                                                                                 OBPropertyListXMLFormat_v1_0, nullptr));
}

// The two languages differ on purpose: "Store" exists only in English, the Reader table only in
// French, and cover.png both in French and at the top level. Each gap exercises one fallback.
std::string makeBundle(const OBTemporaryDeviceRoot& root) {
    std::string path = root.makeFolder("/Applications/Reader.app");
    writePlist(path + "/Info.plist", OBValue::dictionary({{"OBBundleIdentifier", "com.orivane.reader"},
                                                           {"OBBundleShortVersionString", "5.2"},
                                                           {"OBBundleVersion", "3417"}}));
    writePlist(path + "/en.lproj/Localizable.strings",
               OBValue::dictionary({{"Library", "Library"}, {"Store", "Book Store"}}));
    writePlist(path + "/fr.lproj/Localizable.strings", OBValue::dictionary({{"Library", "Bibliothèque"}}));
    writePlist(path + "/fr.lproj/Reader.strings", OBValue::dictionary({{"Next", "Suivant"}}));
    OBFileManager::defaultManager()->createFileAtPath(path + "/cover.png", OBData::fromString("png"));
    OBFileManager::defaultManager()->createFileAtPath(path + "/fr.lproj/cover.png", OBData::fromString("png fr"));
    return path;
}

// Writes through a separate defaults object, so the lookup has to notice the changed domain by
// itself.
void setLanguages(const OBArray& languages) {
    OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain))->setObject(OBValue(languages), OBLanguagesKey);
}

}  // namespace

TEST(OBBundle, InfoDictionaryAndResources) {
    OBTemporaryDeviceRoot root;
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(makeBundle(root));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), "com.orivane.reader");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey(OBBundleShortVersionStringKey).string(), "5.2");
    setLanguages({"en"});
    EXPECT_EQ(bundle->pathForResource("cover", "png"), bundle->bundlePath() + "/cover.png");
    // The language folders hold no plist, so the search falls through to the bundle's own folder.
    EXPECT_EQ(bundle->pathForResource("", "plist"), bundle->bundlePath() + "/Info.plist");  // the first of a type
    EXPECT_EQ(bundle->pathForResource("missing", "png"), "");
    setLanguages({"fr"});
    // The same call now finds the French file, because language folders come before the bundle's
    // own.
    EXPECT_EQ(bundle->pathForResource("cover", "png"), bundle->bundlePath() + "/fr.lproj/cover.png");
    EXPECT_FALSE(OBBundle::bundleWithPath(root.path() + "/nowhere"));
}

// Each case sets one language and asks for one key; an empty table name means "Localizable".
TEST(OBBundle, StringTablesInTwoLanguagesWithMissingKeysShownAsThemselves) {
    OBTemporaryDeviceRoot root;
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(makeBundle(root));
    struct Case {
        const char* language;
        const char* key;
        const char* table;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "Library", "", "Library"},     {"fr", "Library", "", "Bibliothèque"},
        {"fr", "Store", "", "Book Store"},    // missing in French: the English table answers
        {"fr", "Next", "Reader", "Suivant"},  {"en", "Next", "Reader", "Next"},
        {"en", "No such key", "", "No such key"},
    };
    for (const auto& c : cases) {
        setLanguages({c.language});
        // Tables stay cached by language and name, so the flush makes each case read its file
        // afresh.
        bundle->flushStringTables();
        EXPECT_EQ(bundle->localizedStringForKey(c.key, "", c.table), c.expected) << c.language << " " << c.key;
    }
    // The given value takes precedence over the key when no table has the string.
    EXPECT_EQ(bundle->localizedStringForKey("No such key", "Fallback"), "Fallback");
}

// Covers the weak list behind bundleWithIdentifier() and two ways for loading to fail: no module
// named, and a file that is not a module.
TEST(OBBundle, FoundByIdentifierWhileAliveAndRefusingToLoadWithoutAModule) {
    OBTemporaryDeviceRoot root;
    std::string path = makeBundle(root);
    // Nothing has made the bundle yet; its folder on disk alone does not make it findable.
    EXPECT_EQ(OBBundle::bundleWithIdentifier("com.orivane.reader"), nullptr);
    {
        Ref<OBBundle> bundle = OBBundle::bundleWithPath(path);
        EXPECT_EQ(OBBundle::bundleWithIdentifier("com.orivane.reader"), bundle.get());
        Ref<OBError> error;
        EXPECT_FALSE(bundle->loadAndReturnError(&error));  // no "OBBundleExecutable"
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), OBExecutableLoadError);
        EXPECT_FALSE(bundle->isLoaded());
        // The class lookup tries to load first, and so ends in null for the same reason.
        EXPECT_EQ(bundle->principalClass(), nullptr);
    }
    // The only strong reference ended with the block, so the list's weak entry no longer leads to
    // a bundle.
    EXPECT_EQ(OBBundle::bundleWithIdentifier("com.orivane.reader"), nullptr);

    std::string broken = root.makeFolder("/Applications/Broken.bundle");
    writePlist(broken + "/Info.plist", OBValue::dictionary({{"OBBundleIdentifier", "com.orivane.broken"},
                                                             {"OBBundleExecutable", "Broken.so"}}));
    // The file exists and its name is accepted, so this failure comes from dlopen rather than from
    // the check of the name.
    OBFileManager::defaultManager()->createFileAtPath(broken + "/Broken.so", OBData::fromString("not a module"));
    Ref<OBError> error;
    EXPECT_FALSE(OBBundle::bundleWithPath(broken)->loadAndReturnError(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBExecutableLoadError);
}

namespace {
// A class of a library of its own, whose bundle only the test below makes.
class OBBundleTextsOwner : public OBObject {};
}  // namespace

// Looks up texts for a class whose library has its own bundle, with a main bundle that defines
// only "Shared".
TEST(OBBundle, ALibrarysTextsComeFromItsOwnBundleUnlessTheMainBundleReplacesThem) {
    OBTemporaryDeviceRoot root;
    const std::string library = "obbundle_test_texts";
    OBRegistry& registry = OBRegistry::shared();
    // Defining the class between beginLibrary and endLibrary ties it to this library name, from
    // which bundleForClass() builds the folder name.
    if (registry.beginLibrary(library)) {
        registry.def<OBBundleTextsOwner, OBObject>("OBBundleTextsOwner");
        registry.endLibrary(library);
    }
    // A library's bundle is found once a process: its folder is the process's own, made again each run.
    const std::string bundles = (std::filesystem::temp_directory_path() / ("obbundle-texts-" + std::to_string(::getpid()))).string();
    writePlist(bundles + "/" + library + ".bundle/en.lproj/Localizable.strings",
               OBValue::dictionary({{"Library_Edit", "Edit"}, {"Shared", "The library's"}}));
    writePlist(bundles + "/" + library + ".bundle/en.lproj/Screen.strings", OBValue::dictionary({{"Title", "All Books"}}));
    const std::string app = root.makeFolder("/Applications/App.app");
    // This folder has no Info.plist; its string tables work without one.
    writePlist(app + "/en.lproj/Localizable.strings", OBValue::dictionary({{"Shared", "The app's"}}));

    // The value is copied because setenv may invalidate the pointer from getenv. The pointer
    // itself is later only tested for null, to tell an unset variable from an empty one.
    const char* saved = std::getenv("VYN_BUNDLES_DIR");
    const std::string previous = saved ? saved : "";
    ::setenv("VYN_BUNDLES_DIR", bundles.c_str(), 1);
    OBClass* owner = obClassOf<OBBundleTextsOwner>();
    // This first lookup must happen while the variable is set. The bundle is then kept for the
    // process, so the variable can be restored at once and the later lookups still find it.
    ASSERT_EQ(OBBundle::bundleForClass(owner)->bundlePath(), bundles + "/" + library + ".bundle");
    saved ? ::setenv("VYN_BUNDLES_DIR", previous.c_str(), 1) : ::unsetenv("VYN_BUNDLES_DIR");

    Ref<OBBundle> main(OBBundle::mainBundle());  // held: replacing it drops the slot's hold
    OBBundle::setMainBundle(OBBundle::bundleWithPath(app));
    setLanguages({"en"});
    // The app's table lacks this key, so the search moves on to the library's bundle.
    EXPECT_EQ(OBBundle::localizedStringForClass(owner, "Library_Edit"), "Edit");
    EXPECT_EQ(OBBundle::localizedStringForClass(owner, "Shared"), "The app's") << "the main bundle replaces any text";
    EXPECT_EQ(OBBundle::localizedStringForClass(owner, "Title", {}, "Screen"), "All Books");
    EXPECT_EQ(OBBundle::localizedStringForClass(owner, "Missing"), "Missing");
    EXPECT_EQ(OBBundle::localizedStringForClass(owner, "Missing", "Fallback"), "Fallback");
    // Unlike the calls above, this one reports a missing key as no value, so a caller can tell it
    // from a found text.
    EXPECT_EQ(OBBundle::bundleForClass(owner)->localizedStringIfPresent("Missing"), std::nullopt);
    EXPECT_EQ(OBBundle::bundleForClass(owner)->localizedStringIfPresent("Library_Edit"), "Edit");
    // Puts the earlier main bundle back for tests that run later in the same process.
    OBBundle::setMainBundle(main);
    std::error_code ec;
    // With an error code passed in, a failed clean-up does not throw.
    std::filesystem::remove_all(bundles, ec);
}
