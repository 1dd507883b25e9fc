/*
 * Checks three things: when two assets count as the same, what an asset and a book description
 * take from the library's entry, and how a book without an identifier gets one from a digest. The
 * books are folders written under a temporary root, and the library is a double whose entries are
 * keyed by path. Several steps rewrite a book or its entry and then build a new description, so
 * their order matters.
 */
#include "HXAsset.h"

#include "HXPluginTesting.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBStringFormat.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

using namespace hxplugintest;

TEST(HXAsset, SamenessComparesTypeAndIdentifier) {
    Ref<OBURL> url = OBURL::fileURLWithPath("/books/Bio.folians");
    Ref<HXAsset> a = HXAsset::assetWithURL_assetID(url, "ID");
    // Each row differs from the first asset in one respect: the URL, the identifier, the type, or
    // being null. Only the change of URL leaves the two the same.
    struct Case {
        Ref<OBObject> other;
        bool same;
    } cases[] = {{HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath("/elsewhere"), "ID"), true},
                 {HXAsset::assetWithURL_assetID(url, "OTHER"), false},
                 {HXAsset::assetWithURL_assetID_type(url, "ID", "application/pdf"), false},
                 {nullptr, false}};
    for (const Case& c : cases) EXPECT_EQ(HXAsset::asset_isSameAsAsset(a.get(), c.other.get()), c.same);
    // The table has null only on the right, so this covers the left side.
    EXPECT_FALSE(HXAsset::asset_isSameAsAsset(nullptr, a.get()));
    // The source is typed as an EPUB, yet the copy takes the textbook type and therefore equals
    // the first asset.
    Ref<HXAsset> copied = HXAsset::assetWithAsset(HXAsset::assetWithURL_assetID_type(url, "ID", "application/ePub").get());
    EXPECT_EQ(copied->assetType(), "application/folians");
    EXPECT_TRUE(HXAsset::asset_isSameAsAsset(a.get(), copied.get()));
    EXPECT_TRUE(HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath("/b/X.EPUB"), "E")->isEpub());
    EXPECT_FALSE(a->isEpub());
}

TEST(HXAsset, LibraryAnswersComeFromTheBooksEntry) {
    OBTemporaryDeviceRoot root;
    installDoubles();
    Ref<TLibrary> library = adopt(new TLibrary());
    // The engine holds this library for every caller until it is replaced, which is why the test
    // ends by setting it back to null.
    DXAssetEngine::setLibraryMgr(library);
    // The store identifier is an integer here, and storeID() is expected to give it as the string
    // "42".
    library->entries["/books/Bio.folians"] = {{"Artist", OBValue("Ada")}, {"Name", OBValue("Biology")},
                                              {"s", OBValue(int64_t(42))}, {"Genre", OBValue("Science")}};
    Ref<HXAsset> listed = HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath("/books/Bio.folians"), "ID");
    Ref<HXAsset> unlisted = HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath("/books/Other.folians"), "ID");
    EXPECT_EQ(listed->storeID(), "42");
    EXPECT_EQ(unlisted->storeID(), "");
    EXPECT_EQ(unlisted->title(), "");
    EXPECT_FALSE(unlisted->isSample());
    EXPECT_FALSE(unlisted->storeUrl());  // no identifier, no store URL

    // The description: the library's title first, the package's author first, the store identifier names it.
    Ref<OBURL> url = OBURL::fileURLWithPath(makeBook(root.path() + "/Chem.folians",
                                                     "book-info-uuid=PKG-UUID\nbook-info-author=Package Author\n"
                                                     "book-info-title=Package Title\n"));
    // The entry and the package disagree on title and author, so each expectation below shows
    // which of the two wins.
    library->entries[url->path()] = {{"Name", OBValue("Library Title")}, {"Artist", OBValue("Library Author")},
                                     {"s", OBValue(int64_t(7))}};
    Ref<HXBookDescription> description = HXBookDescription::descriptionWithURL(url.get());
    ASSERT_TRUE(description);
    // The store identifier 7 takes precedence over the package's own PKG-UUID.
    EXPECT_EQ(description->databaseKey(), "7");
    EXPECT_EQ(description->annotationID(), "7");
    EXPECT_EQ(description->bookTitle(), "Library Title");
    EXPECT_EQ(description->bookAuthor(), "Package Author");
    // With the entry gone, a newly built description falls back to the package's values, and its
    // database and user data paths are built on PKG-UUID.
    library->entries.erase(url->path());
    Ref<HXBookDescription> unlistedBook = HXBookDescription::descriptionWithURL(url.get());
    EXPECT_EQ(unlistedBook->databaseKey(), "PKG-UUID");
    EXPECT_EQ(unlistedBook->bookTitle(), "Package Title");
    EXPECT_EQ(unlistedBook->vizObjectContextPath(),
              OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory) + "/PKG-UUID/database");
    EXPECT_EQ(unlistedBook->userDataPath(),
              OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory) + "/PKG-UUID/userdata_v0.sqlite");
    DXAssetEngine::setLibraryMgr(nullptr);
}

TEST(HXAsset, WithoutAnIdentifierTheDescriptionNamesTheBookByItsDigest) {
    OBTemporaryDeviceRoot root;
    installDoubles();
    const std::string folder = makeBook(root.path() + "/Plain.folians", "book-info-title=Plain\n");
    Ref<HXBookDescription> description = HXBookDescription::descriptionWithURL(OBURL::fileURLWithPath(folder).get());
    ASSERT_TRUE(description);
    // The summary gives neither an identifier nor a package document, so the digest of the whole
    // book is left.
    EXPECT_EQ(description->databaseKey(), HXMD5StringForBookAtPath(folder).value());
    // The package document's digest (lower case) when the summary names one inside the package.
    std::ofstream(folder + "/content.opf") << "<package/>";
    // Opening the stream replaces the old summary, and the temporary closes at the end of the
    // statement, so the next description reads the complete new text.
    std::ofstream(folder + "/summary") << "book-info-opf=content.opf\n";
    Ref<HXBookDescription> byOpf = HXBookDescription::descriptionWithURL(OBURL::fileURLWithPath(folder).get());
    OBDigest digest(OBDigest::Algorithm::MD5);
    digest.update(std::string("<package/>"));
    const OBData expected = digest.finish();
    std::string hex;
    // Two digits per byte keep leading zeros: 0x0a becomes "0a", not "a".
    for (size_t i = 0; i < expected.length(); ++i) hex += obStringWithFormat("%02x", unsigned(static_cast<const uint8_t*>(expected.bytes())[i]));
    EXPECT_EQ(byOpf->databaseKey(), hex);
    // This path climbs out of the package, so it is not digested and the key is again the whole
    // book's digest. The expected value is computed after the rewrite, from the folder as it now
    // stands.
    std::ofstream(folder + "/summary") << "book-info-opf=../outside.opf\n";
    EXPECT_EQ(HXBookDescription::descriptionWithURL(OBURL::fileURLWithPath(folder).get())->databaseKey(),
              HXMD5StringForBookAtPath(folder).value());
}
