// The flags the library's screens derive from a library asset, over a real library fed by a real
// purchases plist.
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"

#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/ui/UXTesting.h"

#include <filesystem>

namespace {
namespace fs = std::filesystem;

class FLLibraryAssetBookshelfFlags : public UXToolkitTest {
protected:
    // The default library is shared by the whole process. Clearing it here also covers a test that
    // an ASSERT ends early, so the next test does not inherit this one's library.
    void TearDown() override {
        FLLibrary::setDefaultLibrary(nullptr);
        UXToolkitTest::TearDown();
    }
};

}  // namespace

TEST_F(FLLibraryAssetBookshelfFlags, ReadingDirectionComesFromTheWinningSourcesPageProgression) {
    // The folder of the sync lock file has to exist before a lock file can be created in it.
    fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
    ASSERT_TRUE(library);
    library->cleanupDefaultCollections();
    struct Book { int64_t storeID; const char* direction; bool rightToLeft; };
    // The third book has no direction entry at all, which must read the same as "ltr".
    const Book books[] = {{2001, "rtl", true}, {2002, "ltr", false}, {2003, nullptr, false}};
    OBArray entries;
    for (const Book& b : books) {
        const std::string name = "Book" + std::to_string(b.storeID) + ".epub";
        // Each book is an empty folder with an .epub name in the purchases repository, at the path
        // its entry gives.
        fs::create_directories(fs::path(VXLibraryPlist::purchasesRepositoryPath()) / name);
        // The store ID comes back as the asset ID in text form: 2001 is looked up below as "2001".
        OBDictionary entry{{"s", b.storeID}, {"Path", name}, {"Name", name}};
        if (b.direction) entry.set("Page Progression Direction", std::string(b.direction));
        entries.push_back(OBValue(entry));
    }
    const std::string plistPath = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist");
    fs::create_directories(fs::path(plistPath).parent_path());
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", OBValue(entries)}}), plistPath, OBPropertyListXMLFormat_v1_0, nullptr));
    Ref<FLLibraryDataSourcePlist> source = FLLibraryDataSourcePlist::initWithTestPlist(
        VXLibraryPlist::makeWithPath(plistPath).get(), "com.orivane.folians.plist.untethered", nullptr, nullptr, nullptr);
    library->sortAndInitializeDataSources({Ref<OBObject>(source)});
    bool done = false;
    library->reloadDataSource_completion(source.get(), [&] { done = true; });
    // The reload finishes later, so the test pumps until its completion has run and the library is
    // idle; looking for the assets sooner could miss them.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));

    // isRightToLeft asks the default library, not the one the asset was fetched from, so this must
    // be set before the checks.
    FLLibrary::setDefaultLibrary(library.get());
    for (const Book& b : books) {
        Ref<FLLibraryAsset> asset =
            library->libraryAssetWithAssetID_inManagedObjectContext(std::to_string(b.storeID), library->uiChildContext());
        ASSERT_TRUE(asset) << b.storeID;
        EXPECT_EQ(isRightToLeft(asset.get()), b.rightToLeft) << b.storeID;
        // The plist entries carry neither an open date nor an expected date, so the books count as
        // new and not as preorders.
        EXPECT_TRUE(isNew(asset.get())) << b.storeID;  // never opened
        EXPECT_FALSE(isPreorderBook(asset.get())) << b.storeID;
        EXPECT_FALSE(seriesNextFlag(asset.get())) << b.storeID;
    }
    // Without a library to ask, the book reads left to right.
    Ref<FLLibraryAsset> rtl = library->libraryAssetWithAssetID_inManagedObjectContext("2001", library->uiChildContext());
    // The same asset answered true above. With the default library cleared it answers false, which
    // shows that the direction comes from the source's record and not from the asset's own scroll
    // direction.
    FLLibrary::setDefaultLibrary(nullptr);
    EXPECT_FALSE(isRightToLeft(rtl.get()));
    EXPECT_FALSE(isRightToLeft(nullptr));
}
