/*
 * Checks both sides of the course container, its plist and its cloud folder, and the SYLibrary
 * calls for shared and course books. Tests that write files do so under a temporary device root.
 * The device model is shared by the whole process, so the tests that change it save it first and
 * put it back. The cloud tests share a fixture that signs in an account and makes the documents
 * folder.
 */
#include "SYEduCloudContainer.h"

#include "SYEduCloudBookItem.h"
#include "SYLibrary.h"
#include "SYPathExtensionFromBookType.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/system/PSDevice.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

TEST(SYEduCloudContainer, BookItemsKeepTheirAssetAndCoverAcrossContainers) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/items.plist";
    auto container = SYEduCloudContainer::makeWithPath(path);
    // A permlink nobody has saved gives no item, which makes the add below create one.
    EXPECT_FALSE(container->bookItemForPermlink("https://courses.example/1"));
    auto item = container->addBookItemWithPermlink("https://courses.example/1");
    item->setMelodexuAssetID("A1");
    item->setCloudCoverImageData(OBData::fromString("jpeg"));
    ASSERT_TRUE(container->updateBookItem_error(item.get(), nullptr));

    // A second container on the same path shares no memory with the first, so the values can only
    // come from the saved plist.
    auto again = SYEduCloudContainer::makeWithPath(path)->bookItemForPermlink("https://courses.example/1");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->melodexuAssetID(), "A1");
    EXPECT_EQ(again->cloudCoverImageData(), OBData::fromString("jpeg"));
    // A null item is refused before the plist is read or written.
    EXPECT_FALSE(container->updateBookItem_error(nullptr, nullptr));
}

TEST(SYEduCloudContainer, StoredItemsOfTheWrongKindReadAsEmpty) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/items.plist";
    // Written directly, because dictionaryRepresentation cannot produce these kinds. Bad fields
    // are dropped one by one, so "p" is still an item, with an empty ID and cover, while "q" is a
    // string instead of a dictionary and gives none.
    OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"p", OBValue::dictionary({{"melodexuAssetID", 5}, {"cloudCoverImageData", "text"}})},
                             {"q", "not an item"}}),
        path, OBPropertyListBinaryFormat_v1_0, nullptr);
    auto container = SYEduCloudContainer::makeWithPath(path);
    auto item = container->bookItemForPermlink("p");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->melodexuAssetID(), "");
    EXPECT_EQ(item->cloudCoverImageData().length(), 0u);
    EXPECT_FALSE(container->bookItemForPermlink("q"));
}

TEST(SYLibrary, MultiUserFollowsTheDeviceAndStoreBooksAreShareable) {
    auto device = PSDevice::currentDevice();
    // Kept so that the model can be restored for the tests that follow.
    const PSDeviceModel before = device->model();
    PSDeviceModel shared = before;
    shared.multiUser = true;
    device->setModel(shared);
    EXPECT_TRUE(SYLibrary::defaultLibrary()->isMultiUser());
    device->setModel(before);
    // Compared with the saved flag and not with false, since the test does not choose the starting
    // model.
    EXPECT_EQ(SYLibrary::defaultLibrary()->isMultiUser(), before.multiUser);
    struct Case { OBDictionary entry; bool shareable; };
    // The second case differs from the first only in isSample, so that flag alone must make it
    // unshareable; the third has no "s" key at all.
    const Case cases[] = {{{{"s", 12}}, true}, {{{"s", 12}, {"isSample", true}}, false}, {{{"Path", "x"}}, false}};
    for (const auto& c : cases) EXPECT_EQ(SYLibrary::defaultLibrary()->isShareableBook(c.entry), c.shareable);
    auto container = SYLibrary::defaultLibrary()->sharedBooksContainerPath();
    ASSERT_TRUE(container);
    EXPECT_EQ(*container, OBDeviceRoot::hostPath("/var/containers/Shared/SystemGroup/systemgroup.com.orivane.media.shared.books/Library"));
}

// A book kept once for all users has each user's own copy under their Library; any other book is theirs already.
TEST(SYLibrary, ASharedBookHasAPerUserPlaceAndAnyOtherKeepsItsOwn) {
    OBTemporaryDeviceRoot root;
    auto device = PSDevice::currentDevice();
    const PSDeviceModel before = device->model();
    Ref<SYLibrary> library = SYLibrary::defaultBookLibrary();
    EXPECT_EQ(library, SYLibrary::defaultLibrary());
    const std::string sharedBook = *library->sharedBooksContainerPath() + "/Book.epub";
    const std::string ownBook = root.path() + "/Books/Own.epub";
    // Asked by name, as the package readers ask.
    const Ref<OBObject> byName = obSendBoxed(obClassNamed("SYLibrary"), obSel("defaultBookLibrary")).object();
    ASSERT_EQ(byName.get(), library.get());
    // Calls through the selector with a boxed URL. A null result becomes "(none)", which matches
    // no expected path, so the comparison fails readably instead of dereferencing null.
    auto perUser = [&](const std::string& path) {
        Ref<OBURL> url = obSendBoxed(byName.get(), obSel("perUserBookURLForBookURL:"),
                                     {OBValue(OBURL::fileURLWithPath_isDirectory(path, true))})
                             .objectAs<OBURL>();
        return url ? url->path() : std::string("(none)");
    };
    PSDeviceModel shared = before;
    shared.multiUser = true;
    device->setModel(shared);
    const std::string userLibrary = OBFileManager::defaultManager()->pathForDirectory(OBLibraryDirectory);
    // The book keeps its name but moves from the shared container to PerUserBooks in the user's
    // Library.
    EXPECT_EQ(perUser(sharedBook), userLibrary + "/PerUserBooks/Book.epub");
    EXPECT_EQ(perUser(ownBook), ownBook);
    // Adding "Other" to the container path names a sibling folder with the same leading text. A
    // plain prefix comparison would take it for a shared book; the path must come back unchanged.
    EXPECT_EQ(perUser(*library->sharedBooksContainerPath() + "Other/Book.epub"),
              *library->sharedBooksContainerPath() + "Other/Book.epub") << "beside the container, not in it";
    device->setModel(before);
    // The same copy with one flag turned off, so the different answer can only come from
    // multiUser.
    shared.multiUser = false;
    device->setModel(shared);
    EXPECT_EQ(perUser(sharedBook), sharedBook) << "one user: every book is theirs";
    device->setModel(before);
}

TEST(SYLibrary, ACourseBookIsRecordedInTheCourseContainer) {
    OBTemporaryDeviceRoot root;
    // Read right after the call, so the test expects the result block to have run before the
    // method returns.
    bool saved = false;
    SYLibrary::defaultLibrary()->addMelodexUBookToLibraryWithPermlink_title_result(
        "https://courses.example/7", "Course Seven", [&](bool ok, Ref<OBError>) { saved = ok; });
    EXPECT_TRUE(saved);
    // The shared container is chosen by resolved path, so under this temporary root it reads the
    // plist the library has just written.
    auto item = SYEduCloudContainer::sharedEduCloudContainer()->bookItemForPermlink("https://courses.example/7");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), "Course Seven");
    Ref<OBError> error;
    // saved is still true from the first call, so it turns false only if this block runs and
    // reports the failure.
    SYLibrary::defaultLibrary()->addMelodexUBookToLibraryWithPermlink_title_result("", "", [&](bool ok, Ref<OBError> e) {
        saved = ok;
        error = e;
    });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error);
}

namespace {

namespace fs = std::filesystem;

// The file is written and closed in the first statement, since attributes need an existing file.
// Passing data and size keeps a NUL inside a value. A failed ASSERT here ends this helper only,
// not the test that called it.
void courseFile(const std::string& path, const std::map<std::string_view, std::string>& attributes) {
    std::ofstream(path) << "course book";
    for (const auto& [name, value] : attributes)
        ASSERT_TRUE(OBFileManager::defaultManager()->setExtendedAttribute(path, name, OBData(value.data(), value.size())));
}

// Gives each cloud test a signed-in account and an empty plist path. The root is a member, so it
// exists before SetUp sets the account, and, being declared first, it is destroyed after the
// container.
struct CourseCloudTest : ::testing::Test {
    void SetUp() override {
        Ref<PSSkyvaultDevice> device = PSSkyvaultDevice::defaultDevice();
        device->setApplicationIdentifier("com.orivane.folians");
        ASSERT_TRUE(device->setAccount(std::string("reader")));
        container = SYEduCloudContainer::makeWithPath(root.path() + "/items.plist");
        ASSERT_TRUE(container->documentsPath());
        documents = *container->documentsPath();
        // documentsPath only names the folder, so the tests make sure it exists before putting
        // files in it.
        fs::create_directories(documents);
    }
    OBTemporaryDeviceRoot root;
    Ref<SYEduCloudContainer> container;
    std::string documents;
};

}  // namespace

TEST_F(CourseCloudTest, EveryFileWithAPermlinkIsABookAndPlaceholdersStandForTheirItems) {
    courseFile(documents + "/Algebra.epub", {{kSYEduCloudBookItemPermlinkAttribute, "https://courses.example/algebra"},
                                             {kSYEduCloudBookItemTitleAttribute, "Algebra"},
                                             {kSYEduCloudBookItemAuthorAttribute, "E. Noether"},
                                             {kSYEduCloudBookItemBookTypeAttribute, "1"}});
    // Only the placeholder exists, without a Far.pdf beside it, yet the item must report Far.pdf
    // as its path.
    courseFile(documents + "/Far.pdf.skyvault", {{kSYEduCloudBookItemPermlinkAttribute, "https://courses.example/far"},
                                                 {kSYEduCloudBookItemBookTypeAttribute, "2"}});
    courseFile(documents + "/Plain.epub", {});                                                       // no permlink
    courseFile(documents + "/.Hidden.epub", {{kSYEduCloudBookItemPermlinkAttribute, "https://courses.example/h"}});
    // The good permlink keeps this a book while its other attributes are dropped: "12" has two
    // characters and so is no type, and the author contains a NUL. The length 3 is needed because
    // a string literal alone would end at that NUL.
    courseFile(documents + "/Odd.epub", {{kSYEduCloudBookItemPermlinkAttribute, "https://courses.example/odd"},
                                         {kSYEduCloudBookItemBookTypeAttribute, "12"},
                                         {kSYEduCloudBookItemAuthorAttribute, std::string("a\0b", 3)}});
    courseFile(root.path() + "/outside.epub", {{kSYEduCloudBookItemPermlinkAttribute, "https://courses.example/out"}});
    // The target is a regular file with a permlink, so it is being a link that keeps it out.
    fs::create_symlink(root.path() + "/outside.epub", documents + "/Link.epub");
    // The plist keeps the library's side of a book by permlink.
    auto kept = container->addBookItemWithPermlink("https://courses.example/far");
    // The placeholder has no title attribute, so the title stored here must show through, along
    // with the asset ID.
    kept->setMelodexuAssetID("A-FAR");
    kept->setTitle("Far Away");
    ASSERT_TRUE(container->updateBookItem_error(kept.get(), nullptr));

    auto items = container->allBookItems();
    // Six entries lie in the folder. Plain.epub has no permlink, .Hidden.epub starts with a dot
    // and Link.epub is a link, which leaves Algebra, Far and Odd, in that order.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->path(), documents + "/Algebra.epub");
    EXPECT_EQ(items[0]->title(), "Algebra");
    EXPECT_EQ(items[0]->author(), "E. Noether");
    EXPECT_EQ(SYPathExtensionFromBookType(items[0]->bookType()), "epub");
    EXPECT_EQ(items[1]->path(), documents + "/Far.pdf");
    EXPECT_EQ(items[1]->title(), "Far Away");
    EXPECT_EQ(items[1]->melodexuAssetID(), "A-FAR");
    EXPECT_EQ(SYPathExtensionFromBookType(items[1]->bookType()), "pdf");
    EXPECT_EQ(items[2]->bookType(), SYBookTypeUnknown);  // not a type
    EXPECT_EQ(items[2]->author(), "");                   // not text

    // Asked for with odd first, but algebra comes back first because the folder's order holds;
    // "none" matches no book, so two remain.
    auto some = container->bookItemsForPermlinks({"https://courses.example/odd", "https://courses.example/algebra", "none"});
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0]->permlink(), "https://courses.example/algebra");

    struct Case { std::string path; bool found; };
    // Far.pdf is found under both its logical and its placeholder name. The path with ".." leads
    // to a real book but is refused as written, and outside.epub has a permlink but the wrong
    // parent.
    const Case cases[] = {{documents + "/Algebra.epub", true},        {documents + "/Far.pdf", true},
                          {documents + "/Far.pdf.skyvault", true},    {documents + "/Link.epub", false},
                          {documents + "/../Documents/Algebra.epub", false}, {root.path() + "/outside.epub", false},
                          {documents + "/Plain.epub", false},         {"", false}};
    for (const Case& c : cases) EXPECT_EQ(container->bookItemForPath(c.path) != nullptr, c.found) << c.path;
}

TEST_F(CourseCloudTest, RemovingABookDeletesItsFileAndForgetsItsItem) {
    courseFile(documents + "/Algebra.epub", {{kSYEduCloudBookItemPermlinkAttribute, "https://courses.example/algebra"}});
    auto kept = container->addBookItemWithPermlink("https://courses.example/algebra");
    kept->setMelodexuAssetID("A1");
    ASSERT_TRUE(container->updateBookItem_error(kept.get(), nullptr));
    // Removal needs an item with a path, which the plist does not store, so it is looked up by
    // file instead of using kept.
    auto item = container->bookItemForPath(documents + "/Algebra.epub");
    ASSERT_TRUE(item);
    ASSERT_TRUE(container->removeBookItem_error(item.get(), nullptr));
    // Both halves must be gone: the file in the documents folder and the entry in the plist.
    EXPECT_FALSE(fs::exists(documents + "/Algebra.epub"));
    EXPECT_FALSE(container->bookItemForPermlink("https://courses.example/algebra"));
    EXPECT_TRUE(container->allBookItems().empty());
    // An item whose path lies elsewhere removes nothing.
    auto stray = SYEduCloudBookItem::makeWithPermlink("https://courses.example/out");
    // Points at the container's own plist, a file that exists, so a wrong deletion would show in
    // the last check. Its parent is not the documents folder, so no book is found and the call
    // fails.
    stray->setPath(root.path() + "/items.plist");
    EXPECT_FALSE(container->removeBookItem_error(stray.get(), nullptr));
    EXPECT_TRUE(fs::exists(root.path() + "/items.plist"));
}
